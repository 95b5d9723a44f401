#pragma once

// Reference validation of the national ground-motion models: fixed cases with expected values from
// the published equations (gmpe_reference.hpp), a generic case runner, and one runner per model.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/function_ref.hpp"
#include "velmora/gmpe/gmpe_input.hpp"
#include "velmora/gmpe/ground_motion.hpp"

namespace velmora {

inline constexpr double DEFAULT_VALIDATION_TOLERANCE = 1e-12;

// One set of model inputs with the expected mean of ln(IM in g) and total sigma of ln IM.
class ValidationCase {
 public:
  struct Fields {
    std::string case_id;
    GmpeInput inputs;
    double expected_mean_ln_g;
    double expected_sigma_ln;
    std::string source_basis;                         // citation of the equations and units
    double tolerance = DEFAULT_VALIDATION_TOLERANCE;  // absolute, for both comparisons
  };

  explicit ValidationCase(Fields fields);

  const std::string& case_id() const noexcept { return fields_.case_id; }
  const GmpeInput& inputs() const noexcept { return fields_.inputs; }
  double expected_mean_ln_g() const noexcept { return fields_.expected_mean_ln_g; }
  double expected_sigma_ln() const noexcept { return fields_.expected_sigma_ln; }
  const std::string& source_basis() const noexcept { return fields_.source_basis; }
  double tolerance() const noexcept { return fields_.tolerance; }

 private:
  Fields fields_;
};

// The outcome of one case.
class ValidationResult {
 public:
  struct Fields {
    std::string case_id;
    bool passed;
    double calculated_mean_ln_g;
    double expected_mean_ln_g;
    double calculated_sigma_ln;
    double expected_sigma_ln;
    double absolute_mean_error;
    double absolute_sigma_error;
    std::string source_basis;
  };

  explicit ValidationResult(Fields fields);

  const std::string& case_id() const noexcept { return fields_.case_id; }
  bool passed() const noexcept { return fields_.passed; }
  double calculated_mean_ln_g() const noexcept { return fields_.calculated_mean_ln_g; }
  double expected_mean_ln_g() const noexcept { return fields_.expected_mean_ln_g; }
  double calculated_sigma_ln() const noexcept { return fields_.calculated_sigma_ln; }
  double expected_sigma_ln() const noexcept { return fields_.expected_sigma_ln; }
  double absolute_mean_error() const noexcept { return fields_.absolute_mean_error; }
  double absolute_sigma_error() const noexcept { return fields_.absolute_sigma_error; }
  const std::string& source_basis() const noexcept { return fields_.source_basis; }

 private:
  Fields fields_;
};

// Evaluates one model prediction (PGA, or SA at a fixed period) for an input.
using GroundMotionEvaluator = FunctionRef<LognormalGroundMotion(const GmpeInput&)>;

// Evaluates the case's inputs and compares: the case passes when both calculated values are finite
// and both absolute errors are at most the case tolerance. A failed comparison is a result, never an
// error; an error of the model itself propagates.
ValidationResult validate_gmpe_case(GroundMotionEvaluator evaluator, const ValidationCase& validation_case);

// The five reference cases of each national model, expected values computed when the set is built.
std::vector<ValidationCase> kayabali_beyaz_2011_cases();
std::vector<ValidationCase> gulkan_kalkan_2002_cases();
std::vector<ValidationCase> akkar_cagnan_2010_cases();

// Each model's cases run against a new instance of the model, in case order.
std::vector<ValidationResult> validate_kayabali_beyaz_2011();
std::vector<ValidationResult> validate_gulkan_kalkan_2002();
std::vector<ValidationResult> validate_akkar_cagnan_2010();

// The prediction the Gulkan-Kalkan runner makes for a case, chosen by the case ID's prefix: none
// (PGA) for "pga", SA at 0.1, 0.3 or 1.0 s for "sa010", "sa030" or "sa100", SA at 2.0 s for any
// other ID.
std::optional<double> gulkan_kalkan_2002_case_period_s(std::string_view case_id);

}  // namespace velmora
