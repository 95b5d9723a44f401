#pragma once

// What the three national (Türkiye) models share: the faulting style, their catalogue names, the
// published-range checks every evaluation starts with, and the layout of their coefficient tables.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmora/gmpe/builtin_limits.hpp"
#include "velmora/gmpe/capabilities.hpp"
#include "velmora/gmpe/gmpe_input.hpp"

namespace velmora {

enum class FaultingStyle { STRIKE_SLIP, NORMAL, REVERSE, UNSPECIFIED };

// "strike_slip", "normal", "reverse", "unspecified".
std::string_view to_text(FaultingStyle style) noexcept;

// A faulting style given either as the enumerator or as its text value ("normal").
using FaultingStyleValue = std::variant<FaultingStyle, std::string>;

// The enumerator a faulting-style value stands for; an unknown text, or an enumerator value outside
// the enumeration, raises ValidationError "Unsupported faulting style.".
FaultingStyle to_faulting_style(const FaultingStyleValue& style);

// Type names of the national models, in the order the catalogue lists them.
inline constexpr std::array<std::string_view, 3> TURKIYE_BUILTIN_GMPE_NAMES{
    "KayabaliBeyaz2011Revised", "GulkanKalkan2002", "AkkarCagnan2010"};

// The distance measure and the magnitude and distance ranges a model was derived for. Both ranges
// include their ends; nothing outside them is clamped.
struct PublishedRanges {
  DistanceMeasureType distance_measure;
  LimitRange magnitude;
  LimitRange distance_km;
  std::string_view distance_label;  // "Epicentral distance (km)", "Joyner-Boore distance (km)"
};

// In this order: a distance measure other than the declared one ("This GMPE requires Rjb
// distance."), then the magnitude range, then the distance range ("{label} must be within the
// published range [{low}, {high}]."). An input without a distance measure is read in the declared one.
void check_published_ranges(const GmpeInput& inputs, const PublishedRanges& ranges);

// Coefficient tables are arrays of rows with a `period_s` key: the PGA row under 0.0 first, then
// the SA periods ascending.

// The SA ordinates a table declares: every key above zero, 5 % damping.
template <typename Row>
std::vector<SpectralAcceleration> sa_ordinates(std::span<const Row> table) {
  std::vector<SpectralAcceleration> ordinates;
  for (const Row& row : table) {
    if (row.period_s > 0.0) ordinates.emplace_back(row.period_s);
  }
  return ordinates;
}

// The row of an SA period: the key within 1e-12 s of the period, never an interpolation. A period
// without a row is refused by `require_sa`, with its message. Keys are at least 0.01 s apart, so a
// binary search finds the only candidate; the engine calls this once per event.
template <typename Row>
const Row& sa_row(std::span<const Row> table, const GmpeCapabilities& capabilities, double period_s) {
  constexpr double tolerance_s = 1e-12;
  const auto row = std::lower_bound(table.begin(), table.end(), period_s - tolerance_s,
                                    [](const Row& candidate, double key) { return candidate.period_s < key; });
  if (row != table.end() && row->period_s > 0.0 && std::fabs(row->period_s - period_s) <= tolerance_s) return *row;
  capabilities.require_sa(period_s);
  // The capabilities are built from the same table, so require_sa refuses every period without a row.
  throw std::logic_error("Coefficient table lacks a declared SA period.");
}

}  // namespace velmora
