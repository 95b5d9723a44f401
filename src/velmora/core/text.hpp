#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Removes leading and trailing white space: ASCII blanks and the Unicode White_Space characters
// encoded in UTF-8 (no-break space, ideographic space, ...), which names typed in a form may hold.
std::string_view trim(std::string_view text);

// True when the text is empty after trimming.
bool is_blank(std::string_view text);

// Case mapping of ASCII letters only; the user's locale never changes a result.
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);

// Reads a decimal number: optional sign, digits, decimal point, exponent, surrounding white space
// ignored. The texts "inf", "infinity" and "nan" (any case, optional sign) give those values, which
// the finiteness rules of the caller then refuse. Hexadecimal, digit separators and empty text give
// no value. Independent of the locale.
std::optional<double> parse_decimal(std::string_view text);

}  // namespace velmora
