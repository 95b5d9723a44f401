#pragma once

#include <string>

namespace velmora {

// Number text, independent of the locale.

// General format with the given significant digits, trailing zeros and a trailing decimal point
// removed, exponent form (sign, at least two digits) when the decimal exponent is below -4 or at
// least the precision: the C "%.{digits}g". Six digits is the form of labels and messages
// (SA(0.2), SA(1e-05)); 15 and 17 digits serve spreadsheets and exact texts.
std::string format_general(double value, int significant_digits = 6);

// Shortest text that reads back to the same double, laid out as fixed notation with at least one
// decimal when 1e-4 <= |x| < 1e16 (475.0, 0.0001, -0.0) and as d.ddde+XX otherwise (1e-05, 1e+16,
// 2.5e-07); non-finite values give "inf", "-inf" and "nan".
std::string format_shortest(double value);

// Fixed notation with exactly `decimals` digits after the point, correctly rounded (C "%.{n}f").
std::string format_fixed(double value, int decimals);

}  // namespace velmora
