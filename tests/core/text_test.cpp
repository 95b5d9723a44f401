/*
 * Pins down how text is trimmed, changed in case and read as a decimal number, with the edge cases
 * written as raw UTF-8 bytes.
 */
#include "velmora/core/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

TEST(Trim, RemovesAsciiAndUnicodeWhiteSpace) {
  EXPECT_EQ(trim("  a b \t\r\n"), "a b");
  EXPECT_EQ(trim("\xC2\xA0name\xE3\x80\x80"), "name");  // no-break space, ideographic space
  EXPECT_EQ(trim("\xE2\x80\x83x\xE2\x80\xAF"), "x");    // em space, narrow no-break space
  EXPECT_EQ(trim("\xC3\xA7"), "\xC3\xA7");              // a letter that is not white space
  EXPECT_TRUE(is_blank(" \xC2\xA0\t"));
  EXPECT_FALSE(is_blank(" a "));
}

TEST(AsciiCase, TouchesOnlyAsciiLetters) {
  // The last two bytes are a dotless i, which has to pass through unchanged although its capital
  // is a plain I.
  EXPECT_EQ(ascii_upper("pga i\xC4\xB1"), "PGA I\xC4\xB1");
  EXPECT_EQ(ascii_lower("G I"), "g i");
}

TEST(ParseDecimal, AcceptsTheUsualNotation) {
  struct Case {
    const char* text;
    double expected;
  };
  // Overflow and underflow are not failures: 1e400 reads as infinity and -1e-400 as negative zero.
  for (const Case& c :
       {Case{"1", 1.0}, Case{" -2.5 ", -2.5}, Case{"+3e2", 300.0}, Case{".5", 0.5}, Case{"5.", 5.0}, Case{"1E-3", 1e-3},
        Case{"1e400", std::numeric_limits<double>::infinity()}, Case{"-1e-400", -0.0}}) {
    const auto value = parse_decimal(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.expected) << c.text;
  }
  // The loop can't see the sign, since -0.0 == 0.0.
  EXPECT_TRUE(std::signbit(*parse_decimal("-1e-400")));
}

TEST(ParseDecimal, ConvertsInfinityAndNanTexts) {
  EXPECT_EQ(*parse_decimal("inf"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(*parse_decimal("-Infinity"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(*parse_decimal("NaN")));
}

TEST(ParseDecimal, RefusesEverythingElse) {
  // The whole text has to be a number: "1e", "1 2" and "infinite" each start with something
  // readable and are still refused.
  for (const char* text : {"", "  ", "abc", "0x10", "1,5", "1_000", "+-1", "--1", "1e", "1 2", "infinite", "nan(1)"}) {
    EXPECT_FALSE(parse_decimal(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace velmora
