#include "velmora/core/format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace velmora {
namespace {

// Non-finite values in the same words whatever the sign bit of a NaN.
std::string non_finite_text(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

// Runs std::to_chars into a buffer large enough for `capacity` characters.
template <typename... Args>
std::string to_chars_string(std::size_t capacity, double value, Args... args) {
  std::string text(capacity, '\0');
  const std::to_chars_result result = std::to_chars(text.data(), text.data() + text.size(), value, args...);
  // The capacities below are enough for every double; keep the text well formed regardless.
  if (result.ec != std::errc{}) return std::string{};
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

}  // namespace

std::string format_general(double value, int significant_digits) {
  if (!std::isfinite(value)) return non_finite_text(value);
  // As in C: a negative precision counts as omitted (6), zero as one. Beyond 800 digits the text
  // no longer changes: a double has at most 767 significant decimal digits, trailing zeros are
  // removed, and the decimal exponent is at most 308, so the choice of notation is settled too.
  if (significant_digits < 0) significant_digits = 6;
  significant_digits = std::clamp(significant_digits, 1, 800);
  return to_chars_string(static_cast<std::size_t>(significant_digits) + 32, value, std::chars_format::general,
                         significant_digits);
}

std::string format_shortest(double value) {
  if (!std::isfinite(value)) return non_finite_text(value);
  // Shortest round-trip digits in scientific form: [-]d[.ddd]e(+|-)XX[X].
  std::string scientific = to_chars_string(64, value, std::chars_format::scientific);
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                  exponent);
  if (exponent < -4 || exponent >= 16) return scientific;

  const bool negative = scientific[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (scientific[i] != '.') digits += scientific[i];
  }
  std::string text = negative ? "-" : "";
  if (exponent >= 0) {
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integer_digits) {
      text += digits;
      text.append(integer_digits - digits.size(), '0');
      text += ".0";
    } else {
      text.append(digits, 0, integer_digits);
      text += '.';
      text.append(digits, integer_digits);
    }
  } else {
    text += "0.";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += digits;
  }
  return text;
}

std::string format_fixed(double value, int decimals) {
  if (!std::isfinite(value)) return non_finite_text(value);
  if (decimals < 0) decimals = 6;  // as in C: a negative precision counts as omitted
  // Up to 309 integer digits, a sign and a point, then the decimals.
  return to_chars_string(static_cast<std::size_t>(decimals) + 320, value, std::chars_format::fixed, decimals);
}

}  // namespace velmora
