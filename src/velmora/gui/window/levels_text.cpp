/*
 * Rewrites a comma-separated list of levels in one pass, cutting off a piece at each comma and
 * appending its shortened form, so the order and any duplicates are kept.
 */
#include "velmora/gui/window/levels_text.hpp"

#include <optional>

#include "velmora/core/format.hpp"
#include "velmora/core/text.hpp"

namespace velmora::gui {
namespace {

constexpr int SHOWN_DECIMALS = 6;

std::string shortened_piece(std::string_view piece) {
  const std::optional<double> value = parse_decimal(piece);
  if (!value) return std::string(piece);
  std::string text = format_fixed(*value, SHOWN_DECIMALS);
  // Zeros are stripped only after a decimal point, or 100 would turn into 1. For example, 0.25 is
  // written as 0.250000 and cut to 0.25, and 10 goes through 10.000000 and "10." to 10.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string shorten_intensity_levels(std::string_view levels) {
  std::string shortened;
  while (true) {
    const std::size_t comma = levels.find(',');
    const std::string_view piece = trim(levels.substr(0, comma));
    if (!piece.empty()) {
      if (!shortened.empty()) shortened += ',';
      shortened += shortened_piece(piece);
    }
    if (comma == std::string_view::npos) return shortened;
    levels.remove_prefix(comma + 1);
  }
}

}  // namespace velmora::gui
