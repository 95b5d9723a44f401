#pragma once

#include <optional>
#include <string_view>

#include "velmora/gmpe/model_facts.hpp"

namespace velmora {

// Rows of the built-in distance and magnitude limit tables, looked up by model type name (exactly,
// case-sensitively: type names are identifiers, never user text): the limits of the listed models
// that have them. The engine reads every built-in limit through these functions.
std::optional<GmpeLimits> builtin_gmpe_limits(std::string_view type_name);
std::optional<LimitRange> builtin_gmpe_magnitude_limits(std::string_view type_name);
std::optional<LimitRange> builtin_gmpe_distance_limits(std::string_view type_name);

}  // namespace velmora
