#include "velmora/gmpe/builtin_limits.hpp"

#include <array>
#include <span>

namespace velmora {
namespace {

// One row of a built-in limit table, keyed by the model's type name.
struct BuiltinLimitRow {
  std::string_view type_name;
  double lower;
  double upper;
};

// The rows are filled in with the model catalogue; a model without a row has no built-in limit.
constexpr std::array<BuiltinLimitRow, 0> MAGNITUDE_LIMITS{};
constexpr std::array<BuiltinLimitRow, 0> DISTANCE_LIMITS_KM{};

// Exact, case-sensitive match: type names are identifiers, never user text to be tidied.
std::optional<LimitRange> find_limits(std::span<const BuiltinLimitRow> table, std::string_view type_name) {
  for (const BuiltinLimitRow& row : table) {
    if (row.type_name == type_name) return LimitRange{row.lower, row.upper};
  }
  return std::nullopt;
}

}  // namespace

std::optional<LimitRange> builtin_gmpe_magnitude_limits(std::string_view type_name) {
  return find_limits(MAGNITUDE_LIMITS, type_name);
}

std::optional<LimitRange> builtin_gmpe_distance_limits(std::string_view type_name) {
  return find_limits(DISTANCE_LIMITS_KM, type_name);
}

}  // namespace velmora
