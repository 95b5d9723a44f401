/*
 * Converts faulting styles between enumerator and text, and refuses inputs that do not fit a
 * model's published ranges. Both kinds of refusal are raised as `ValidationError`.
 */
#include "velmora/gmpe/national/national_gmpe.hpp"

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"

namespace velmora {
namespace {

// The accepted styles; one missing here would be refused by `to_faulting_style` even if `to_text`
// knows it.
constexpr std::array<FaultingStyle, 4> FAULTING_STYLES{FaultingStyle::STRIKE_SLIP, FaultingStyle::NORMAL,
                                                       FaultingStyle::REVERSE, FaultingStyle::UNSPECIFIED};

void check_range(double value, const LimitRange& range, std::string_view label) {
  // Written as a test for being inside, so a NaN fails both comparisons and is refused.
  if (range.lower <= value && value <= range.upper) return;
  throw ValidationError(std::string(label) + " must be within the published range [" +
                        format_general(range.lower) + ", " + format_general(range.upper) + "].");
}

}  // namespace

std::string_view to_text(FaultingStyle style) noexcept {
  switch (style) {
    case FaultingStyle::STRIKE_SLIP:
      return "strike_slip";
    case FaultingStyle::NORMAL:
      return "normal";
    case FaultingStyle::REVERSE:
      return "reverse";
    case FaultingStyle::UNSPECIFIED:
      return "unspecified";
  }
  // Reached only by a value outside the enumeration.
  return {};
}

FaultingStyle to_faulting_style(const FaultingStyleValue& style) {
  const auto matches = [&](FaultingStyle member) {
    // Text must match exactly, so "Normal" is refused.
    if (const auto* text = std::get_if<std::string>(&style)) return *text == to_text(member);
    return std::get<FaultingStyle>(style) == member;
  };
  const auto found = std::find_if(FAULTING_STYLES.begin(), FAULTING_STYLES.end(), matches);
  if (found == FAULTING_STYLES.end()) throw ValidationError("Unsupported faulting style.");
  return *found;
}

void check_published_ranges(const GmpeInput& inputs, const PublishedRanges& ranges) {
  // The measure is checked first, since a distance in another measure cannot be judged against
  // this range.
  if (inputs.distance_measure() && *inputs.distance_measure() != ranges.distance_measure) {
    throw ValidationError("This GMPE requires " + std::string(to_text(ranges.distance_measure)) + " distance.");
  }
  check_range(inputs.magnitude(), ranges.magnitude, "Moment magnitude");
  check_range(inputs.distance_km(), ranges.distance_km, ranges.distance_label);
}

}  // namespace velmora
