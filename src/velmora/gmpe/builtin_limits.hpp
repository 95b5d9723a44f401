#pragma once

#include <optional>
#include <string_view>

namespace velmora {

// A (lower, upper) applicability range.
struct LimitRange {
  double lower;
  double upper;
};

// Rows of the built-in magnitude and distance limit tables, looked up by model type name. The
// engine reads every built-in limit through these two functions.
std::optional<LimitRange> builtin_gmpe_magnitude_limits(std::string_view type_name);
std::optional<LimitRange> builtin_gmpe_distance_limits(std::string_view type_name);

}  // namespace velmora
