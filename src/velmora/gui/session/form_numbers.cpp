/*
 * Reads the numbers users type, singly or in lists, and compares computed values with a tolerance.
 */
#include "velmora/gui/session/form_numbers.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "velmora/core/text.hpp"

namespace velmora {

double parse_form_number(std::string_view text) {
  const std::string_view trimmed = trim(text);
  const std::optional<double> number = parse_decimal(trimmed);
  if (!number) throw std::invalid_argument("\"" + std::string(trimmed) + "\" is not a number.");
  return *number;
}

std::vector<double> parse_form_number_list(std::string_view text) {
  std::vector<double> numbers;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma the count is npos, so substr takes the whole remainder.
    const std::string_view item = text.substr(0, comma);
    if (!is_blank(item)) numbers.push_back(parse_form_number(item));
    if (comma == std::string_view::npos) return numbers;
    text.remove_prefix(comma + 1);
  }
}

// The tolerance never drops below 1e-9, which serves values near zero; at 1000 it grows to 1e-6.
bool nearly_equal(double a, double b) {
  return std::abs(a - b) <= std::max(1e-9 * std::max(std::abs(a), std::abs(b)), 1e-9);
}

}  // namespace velmora
