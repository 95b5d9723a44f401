/*
 * Converts faulting styles between enumerators, their text and a model's JSON options. The texts
 * are spelled out in one switch, and parsing runs that switch over a list of the known styles
 * instead of keeping a second set of strings. The JSON reader settles missing, null and non-string
 * values itself, then hands the text to the same parser.
 */
#include "velmora/gmpe/faulting_style.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

// A style missing from this list is refused by the parser even when the switch below names it.
constexpr std::array<FaultingStyle, 4> FAULTING_STYLES{FaultingStyle::STRIKE_SLIP, FaultingStyle::NORMAL,
                                                       FaultingStyle::REVERSE, FaultingStyle::UNSPECIFIED};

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
  // Reached only by a value cast from outside the enumerators.
  return {};
}

FaultingStyle to_faulting_style(const FaultingStyleValue& style, std::string_view unsupported_message) {
  const auto matches = [&](FaultingStyle member) {
    if (const auto* text = std::get_if<std::string>(&style)) return *text == to_text(member);
    return std::get<FaultingStyle>(style) == member;
  };
  const auto found = std::find_if(FAULTING_STYLES.begin(), FAULTING_STYLES.end(), matches);
  if (found == FAULTING_STYLES.end()) throw ValidationError(std::string(unsupported_message));
  return *found;
}

FaultingStyle faulting_style_option(const Json& options, FaultingStyle absent, std::string_view unsupported_message) {
  const auto style = options.find("faulting_style");
  if (style == options.end() || style->is_null()) return absent;
  if (!style->is_string()) throw ValidationError(std::string(unsupported_message));
  return to_faulting_style(style->get<std::string>(), unsupported_message);
}

}  // namespace velmora
