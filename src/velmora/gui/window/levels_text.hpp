#pragma once

#include <string>
#include <string_view>

namespace velmora::gui {

// The intensity-level text with at most 6 decimals per value: split on ",", blank pieces dropped;
// a piece that is a number is written with 6 decimals (correctly rounded), then trailing zeros and
// a trailing point removed ("0" when nothing is left); any other piece kept as typed, trimmed;
// the pieces joined with ",".
std::string shorten_intensity_levels(std::string_view levels);

}  // namespace velmora::gui
