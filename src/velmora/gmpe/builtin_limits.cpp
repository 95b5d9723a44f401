#include "velmora/gmpe/builtin_limits.hpp"

#include "velmora/gmpe/catalogue.hpp"

namespace velmora {

// A view over the catalogue's limit rows, so that the engine and the catalogue read one table.
// Type names match exactly and case-sensitively: they are identifiers, never user text.

std::optional<LimitRange> builtin_gmpe_magnitude_limits(std::string_view type_name) {
  const BuiltinGmpeLimitRow* row = find_builtin_gmpe_limits(type_name);
  if (row == nullptr) return std::nullopt;
  return row->limits.magnitude;
}

std::optional<LimitRange> builtin_gmpe_distance_limits(std::string_view type_name) {
  const BuiltinGmpeLimitRow* row = find_builtin_gmpe_limits(type_name);
  if (row == nullptr) return std::nullopt;
  return row->limits.distance_km;
}

}  // namespace velmora
