#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "velmora/core/json_values.hpp"

namespace velmora {

// The style of faulting a model applies as its own setting (AkkarCagnan2010), independent of the
// event's rake.
enum class FaultingStyle { STRIKE_SLIP, NORMAL, REVERSE, UNSPECIFIED };

// "strike_slip", "normal", "reverse", "unspecified".
std::string_view to_text(FaultingStyle style) noexcept;

// A faulting style given either as the enumerator or as its text value ("normal").
using FaultingStyleValue = std::variant<FaultingStyle, std::string>;

// The enumerator a faulting-style value stands for; an unknown text, or an enumerator value outside
// the enumeration, raises ValidationError with `unsupported_message`.
FaultingStyle to_faulting_style(const FaultingStyleValue& style,
                                std::string_view unsupported_message = "Unsupported faulting style.");

// The "faulting_style" of a model's JSON options: `absent` when the key is missing or null; a value
// that is not one of the texts raises ValidationError with `unsupported_message`.
FaultingStyle faulting_style_option(const Json& options, FaultingStyle absent, std::string_view unsupported_message);

}  // namespace velmora
