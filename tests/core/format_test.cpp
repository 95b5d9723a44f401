/*
 * The tests compare three number formatters with tables of expected text and with other
 * conversions. format_general and format_fixed must agree with snprintf's %g and %f, for which
 * c_format supplies the reference text. format_shortest has no such counterpart, so its text is
 * read back and must give the same bits. The random generators have fixed seeds, so a failure
 * repeats.
 */
#include "velmora/core/format.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "support/special_values.hpp"

namespace velmora {
namespace {

using test::INF;
using test::NaN;

// The format must take its precision through "*" and then one double. snprintf returns the full
// length even when it cuts the text short, so the result must stay below 1200 characters; the
// longest request here, 5e-324 with 1074 decimals, takes 1076.
std::string c_format(const char* format, int precision, double value) {
  char buffer[1200];
  const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
  return std::string(buffer, static_cast<std::size_t>(n));
}

TEST(FormatGeneral, Table) {
  struct Case {
    double value;
    int digits;
    const char* expected;
  };
  // The notation depends on the decimal exponent after rounding: fixed from -4 up to, but not
  // including, the precision. So 999999.5 at six digits rounds to 1000000, whose exponent 6 is too
  // large, and gives "1e+06"; at two digits 10 stays fixed and 100 does not.
  for (const Case& c : {
           Case{0.2, 6, "0.2"},
           Case{1.0, 6, "1"},
           Case{1e-05, 6, "1e-05"},
           Case{0.075, 6, "0.075"},
           Case{0.0001, 6, "0.0001"},
           Case{1e6, 6, "1e+06"},
           Case{999999.0, 6, "999999"},
           Case{999999.5, 6, "1e+06"},
           Case{123456789.0, 6, "1.23457e+08"},
           Case{0.5 + 0.4, 17, "0.90000000000000002"},
           Case{0.1, 17, "0.10000000000000001"},
           Case{0.1, 15, "0.1"},
           Case{10.0, 2, "10"},
           Case{100.0, 2, "1e+02"},
           Case{-2.5, 6, "-2.5"},
           Case{0.0, 6, "0"},
           Case{-0.0, 6, "-0"},
           Case{1e100, 6, "1e+100"},
           Case{5e-324, 6, "4.94066e-324"},
           Case{1.5, 0, "2"},  // precision 0 counts as 1 (round half even of 1.5 -> 2)
           Case{2.5, 1, "2"},
           Case{3.14159, -1, "3.14159"},  // negative precision counts as omitted: 6
           Case{INF, 6, "inf"},
           Case{-INF, 6, "-inf"},
           Case{NaN, 6, "nan"},
           Case{-NaN, 6, "nan"},
       }) {
    EXPECT_EQ(c.expected, format_general(c.value, c.digits)) << c.value << " at " << c.digits;
  }
  EXPECT_EQ("0.2", format_general(0.2));  // six digits by default
}

TEST(FormatGeneral, HugePrecisionGivesTheExactDecimal) {
  // The precisions may differ because %g drops trailing zeros: 0.1 as a double has 55 significant
  // digits, and 5e-324 has 751, so 800 already shows every digit.
  EXPECT_EQ(c_format("%.*g", 800, 0.1), format_general(0.1, 5000));
  EXPECT_EQ(c_format("%.*g", 800, 5e-324), format_general(5e-324, 800));
  EXPECT_EQ(c_format("%.*g", 800, std::numeric_limits<double>::max()),
            format_general(std::numeric_limits<double>::max(), 900));
}

TEST(FormatGeneral, MatchesSnprintfOnRandomDoubles) {
  // snprintf takes its decimal point from the locale, so the comparison needs the "C" locale.
  ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, "C"));
  std::mt19937_64 rng(99);
  std::uniform_int_distribution<int> digits(1, 20);
  std::uniform_real_distribution<double> log_magnitude(-30.0, 30.0);
  for (int i = 0; i < 200000; ++i) {
    double x;
    if (i % 2 == 0) {
      do {
        // Random bit patterns spread over the whole exponent range, so most are far too large or
        // small for fixed notation; the other branch covers that.
        x = std::bit_cast<double>(rng());
      } while (!std::isfinite(x));
    } else {
      x = std::pow(10.0, log_magnitude(rng));  // the everyday range, near the notation switches
      // Values with at most three decimals have short texts, which exercises the dropping of
      // trailing zeros.
      if (i % 4 == 1) x = std::round(x * 1e3) / 1e3;
    }
    const int d = (i % 5 == 0) ? 6 : digits(rng);
    ASSERT_EQ(c_format("%.*g", d, x), format_general(x, d)) << std::hexfloat << x << " at " << d;
  }
}

TEST(FormatShortest, Table) {
  struct Case {
    double value;
    const char* expected;
  };
  // Fixed notation holds from 1e-4 to just below 1e16, and whole numbers in it get ".0". The cases
  // sit on both sides of each limit: 9999999999999998.0 is fixed, 1e16 is not.
  for (const Case& c : {
           Case{475.0, "475.0"},
           Case{1e-05, "1e-05"},
           Case{1e16, "1e+16"},
           Case{0.0001, "0.0001"},
           Case{9.999999999999999e-05, "9.999999999999999e-05"},
           Case{2.5e-07, "2.5e-07"},
           Case{1e15, "1000000000000000.0"},
           Case{9999999999999998.0, "9999999999999998.0"},
           Case{0.1, "0.1"},
           Case{0.3, "0.3"},
           Case{0.1 + 0.2, "0.30000000000000004"},
           Case{1.0 / 3.0, "0.3333333333333333"},
           Case{123.456, "123.456"},
           Case{-42.0, "-42.0"},
           Case{0.0, "0.0"},
           Case{-0.0, "-0.0"},
           Case{1e100, "1e+100"},
           Case{-1.5e-300, "-1.5e-300"},
           Case{5e-324, "5e-324"},
           Case{std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
           Case{INF, "inf"},
           Case{-INF, "-inf"},
           Case{NaN, "nan"},
           Case{-NaN, "nan"},
       }) {
    EXPECT_EQ(c.expected, format_shortest(c.value)) << std::hexfloat << c.value;
  }
}

TEST(FormatShortest, ReadsBackToTheSameDouble) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 100000; ++i) {
    double x;
    do {
      x = std::bit_cast<double>(rng());
    } while (!std::isfinite(x));
    // Subtracting the binary exponent brings the magnitude into [1, 2), and the shift then scales
    // it. As i is odd here, the shift runs from -19 to 19, giving about 1.9e-6 to 1e6, which
    // straddles the lower limit 1e-4.
    if (i % 2 == 1) x = std::ldexp(x, -std::ilogb(x) + (i % 40) - 20);  // around the fixed range
    const std::string text = format_shortest(x);
    double back = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(std::errc{}, result.ec) << text;
    // The whole text must be consumed, since from_chars also succeeds on a valid prefix.
    ASSERT_EQ(text.data() + text.size(), result.ptr) << text;
    // Comparing bits also catches a lost sign of zero, which == would miss.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(back)) << text;
    const bool fixed = std::fabs(x) >= 1e-4 && std::fabs(x) < 1e16;
    ASSERT_EQ(fixed, text.find('e') == std::string::npos) << text;
    if (fixed) {
      ASSERT_NE(std::string::npos, text.find('.')) << text;
    }
  }
}

TEST(FormatFixed, Table) {
  EXPECT_EQ("0.20", format_fixed(0.2, 2));
  EXPECT_EQ("2", format_fixed(2.5, 0));  // an exact tie rounds to even, as C does
  EXPECT_EQ("-1.000", format_fixed(-1.0, 3));
  EXPECT_EQ("0.125", format_fixed(0.125, 3));
  // 0.125 is exact in binary, so two decimals are a true tie and go to the even 0.12; 0.1251 lies
  // above the tie and gives 0.13.
  EXPECT_EQ("0.12", format_fixed(0.125, 2));
  EXPECT_EQ("0.13", format_fixed(0.1251, 2));
  EXPECT_EQ("1000000.000000", format_fixed(1e6, 6));
  EXPECT_EQ("-0.0", format_fixed(-0.0, 1));
  // A negative count of decimals means six, as an omitted precision does in C.
  EXPECT_EQ("0.100000", format_fixed(0.1, -1));
  EXPECT_EQ("inf", format_fixed(INF, 2));
  EXPECT_EQ("-inf", format_fixed(-INF, 2));
  EXPECT_EQ("nan", format_fixed(NaN, 2));
}

TEST(FormatFixed, MatchesSnprintf) {
  std::mt19937_64 rng(17);
  std::uniform_int_distribution<int> decimals(0, 30);
  std::uniform_real_distribution<double> log_magnitude(-20.0, 25.0);
  for (int i = 0; i < 50000; ++i) {
    const double x = (i % 2 ? -1 : 1) * std::pow(10.0, log_magnitude(rng));
    const int n = decimals(rng);
    ASSERT_EQ(c_format("%.*f", n, x), format_fixed(x, n)) << std::hexfloat << x << " at " << n;
  }
  // 5e-324 is 2^-1074, whose exact decimal expansion ends at the 1074th decimal, so nothing is
  // rounded away.
  EXPECT_EQ(c_format("%.*f", 1074, 5e-324), format_fixed(5e-324, 1074));
  EXPECT_EQ(c_format("%.*f", 3, std::numeric_limits<double>::max()),
            format_fixed(std::numeric_limits<double>::max(), 3));
}

}  // namespace
}  // namespace velmora
