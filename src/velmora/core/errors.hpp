#pragma once

#include <stdexcept>
#include <string>

namespace velmora {

// Tag base of every error Velmora raises on its own account. It is deliberately not a
// std::exception: the concrete errors derive from one standard exception each, so that
// `catch (const std::exception&)` sees exactly one base.
class VelmoraError {
 public:
  virtual ~VelmoraError() = default;

 protected:
  VelmoraError() = default;
  VelmoraError(const VelmoraError&) = default;
  VelmoraError& operator=(const VelmoraError&) = default;
};

// An input or a derived value broke a rule. Catchable as std::invalid_argument, so one handler
// takes both number-parsing failures and broken domain rules. The message is one English sentence.
class ValidationError : public std::invalid_argument, public VelmoraError {
 public:
  explicit ValidationError(const std::string& message) : std::invalid_argument(message) {}
};

// A model was asked for an intensity measure it does not declare.
class UnsupportedIntensityMeasureError : public ValidationError {
 public:
  using ValidationError::ValidationError;
};

// A uniform hazard spectrum was asked for periods the model does not cover.
class UniformHazardSpectrumCoverageError : public ValidationError {
 public:
  using ValidationError::ValidationError;
};

// The geometry library reported an error; the message is the library's own.
class GeometryError : public std::runtime_error, public VelmoraError {
 public:
  explicit GeometryError(const std::string& message) : std::runtime_error(message) {}
};

// A name was looked up (a built-in model, a registered model) and not found.
class LookupError : public std::out_of_range, public VelmoraError {
 public:
  explicit LookupError(const std::string& message) : std::out_of_range(message) {}
};

}  // namespace velmora
