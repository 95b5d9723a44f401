#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/json_fwd.hpp"

namespace velmora {

// A value of a job file with its place in the document ("maps[0].grid.spacing_deg"), so that every
// refusal names the key it is about: ValidationError "{path}: {problem}.". Reading is strict: a value
// of the wrong JSON type is refused, never converted, and unknown keys are refused, so a misspelt
// key is never taken for an absent one. Holds a reference: the document must outlive it.
class JobValue {
 public:
  JobValue(const Json& value, std::string path);

  const Json& json() const noexcept { return *value_; }
  const std::string& path() const noexcept { return path_; }

  // Throws ValidationError "{path}: {problem}." (no path prefix at the document's root).
  [[noreturn]] void fail(std::string_view problem) const;

  // Requires an object whose keys are all among `keys` ("{path}.{key}: unknown key.").
  void require_object(std::initializer_list<std::string_view> keys) const;
  // The member `key` of an object, absent when missing or null.
  std::optional<JobValue> find(std::string_view key) const;
  // The member `key`, "{path}.{key}: is required." when missing or null.
  JobValue at(std::string_view key) const;

  double number() const;
  // A finite number above zero ("must be greater than 0").
  double positive_number() const;
  std::string text() const;
  bool boolean() const;
  // The elements of an array of 1 to `max_items` elements ("must not be empty", "must have at most
  // {max_items} items"), checked before anything is taken from them.
  std::vector<JobValue> items(std::size_t max_items) const;
  // An array of positive numbers in strictly increasing order.
  std::vector<double> increasing_positive_numbers(std::size_t max_items) const;

 private:
  const Json* value_;
  std::string path_;
};

}  // namespace velmora
