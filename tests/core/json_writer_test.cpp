/*
 * Fixes the exact text that write_json and canonical_json produce, since a changed space, digit or
 * key order alters the output. Documents are built in memory or parsed, written out and compared
 * as whole strings; random doubles are also parsed back and compared by their bits. Options select
 * ASCII escapes, sorted keys and a final newline. Values without a JSON form, and texts that are
 * not UTF-8, must throw std::invalid_argument.
 */
#include "velmora/core/json_writer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/expect_error.hpp"

namespace velmora {
namespace {

using test::throws_error;

TEST(JsonWriter, LaysOutOneMemberPerLineWithTwoSpaceIndent) {
  Json document = Json::object();
  document["name"] = "Türkiye";
  document["count"] = 5;
  document["ratio"] = 10.0;
  document["absent"] = nullptr;
  document["flags"] = Json::array({true, false});
  document["empty_list"] = Json::array();
  document["empty_object"] = Json::object();
  // Each container adds two spaces, whether array or object, so the innermost 2 lands after eight.
  document["nested"] = Json::array({Json::object({{"x", 0.5}}), Json::array({1, Json::array({2})})});
  EXPECT_EQ(write_json(document),
            "{\n"
            "  \"name\": \"Türkiye\",\n"
            "  \"count\": 5,\n"
            "  \"ratio\": 10.0,\n"
            "  \"absent\": null,\n"
            "  \"flags\": [\n"
            "    true,\n"
            "    false\n"
            "  ],\n"
            "  \"empty_list\": [],\n"
            "  \"empty_object\": {},\n"
            "  \"nested\": [\n"
            "    {\n"
            "      \"x\": 0.5\n"
            "    },\n"
            "    [\n"
            "      1,\n"
            "      [\n"
            "        2\n"
            "      ]\n"
            "    ]\n"
            "  ]\n"
            "}");
  EXPECT_EQ(write_json(Json::array()), "[]");
  EXPECT_EQ(write_json("text"), "\"text\"");
}

TEST(JsonWriter, WritesDoublesInShortestFormAndIntegersAsIntegers) {
  struct Case {
    Json value;
    const char* text;
  };
  // The cases sit on both sides of each switch of notation: 0.0001 stays positional while 1e-05
  // takes an exponent, and 1e15 is written out while 1e16 is not. Whole doubles keep ".0", so that
  // 10.0 does not read back as an integer. The unsigned maximum lies beyond the signed 64-bit
  // range and must not wrap to a negative number.
  for (const Case& c : std::vector<Case>{
           {10.0, "10.0"},
           {-0.0, "-0.0"},
           {0.1, "0.1"},
           {0.30000000000000004, "0.30000000000000004"},
           {0.0001, "0.0001"},
           {1e-05, "1e-05"},
           {1e15, "1000000000000000.0"},  // where the JSON library's own dump switches to exponents
           {1e16, "1e+16"},
           {5e-324, "5e-324"},
           {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
           {3, "3"},
           {-7, "-7"},
           {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
           {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
       }) {
    EXPECT_EQ(write_json(c.value), c.text);
  }
}

TEST(JsonWriter, EveryDoubleReadsBackBitForBit) {
  std::mt19937_64 random(20240501);
  for (int i = 0; i < 5000; ++i) {
    // Random bits rather than random values reach every magnitude, including tiny and huge
    // exponents. About one pattern in 2048 has all exponent bits set, which means infinity or NaN,
    // and is skipped because the writer refuses those.
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    const std::string text = write_json(value);
    const Json read = Json::parse(text);
    ASSERT_TRUE(read.is_number_float()) << text;  // a point or an exponent, never an integer text
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(read.get<double>()), std::bit_cast<std::uint64_t>(value)) << text;
  }
}

TEST(JsonWriter, RefusesNonFiniteNumbers) {
  EXPECT_THAT(
      [] {
        // The infinity comes second in an array, so the check must also reach numbers inside
        // containers.
        write_json(Json::array({1.0, std::numeric_limits<double>::infinity()}));
      },
      throws_error<std::invalid_argument>("JSON has no form for the number inf."));
  EXPECT_THAT([] { write_json(-std::numeric_limits<double>::infinity()); },
              throws_error<std::invalid_argument>("JSON has no form for the number -inf."));
  EXPECT_THAT([] { write_json(std::numeric_limits<double>::quiet_NaN()); },
              throws_error<std::invalid_argument>("JSON has no form for the number nan."));
}

TEST(JsonWriter, EscapesTextsInUtf8OrAsciiMode) {
  // Keys take the same escapes as values.
  const Json document = Json::object({{"k\"\\", "q\" b\\ \b\f\n\r\t \x01\x1f \x7f é 😀"}});
  EXPECT_EQ(write_json(document), "{\n  \"k\\\"\\\\\": \"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f \x7f é 😀\"\n}");
  // ASCII mode escapes 0x7f as well, which the default mode writes as it is. A code point above
  // U+FFFF needs a surrogate pair: for U+1F600, subtracting 0x10000 leaves 0xF600, whose upper ten
  // bits give d83d and lower ten bits de00.
  EXPECT_EQ(write_json(document, {.ascii_only = true}),
            "{\n  \"k\\\"\\\\\": \"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f \\u007f \\u00e9 \\ud83d\\ude00\"\n}");
  // U+FFFF is the last code point that fits a single escape, so it must not be split into a pair.
  EXPECT_EQ(write_json(Json("\xE2\x82\xAC \xEF\xBF\xBF"), {.ascii_only = true}), "\"\\u20ac \\uffff\"");
}

TEST(JsonWriter, RefusesTextsThatAreNotUtf8) {
  for (const char* text : {"\x80", "a\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xE2\x82",
                           "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xC3(", "\xF0\x9F\x98"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    EXPECT_THAT([&] { write_json(Json(text)); }, throws_error<std::invalid_argument>("JSON text must be valid UTF-8."));
    // The bad text now serves as a key in ASCII mode, where the call above used it as a value in
    // the default mode; both paths must validate.
    EXPECT_THAT(
        [&] {
          write_json(Json::object({{text, 1}}), {.ascii_only = true});
        },
        throws_error<std::invalid_argument>("JSON text must be valid UTF-8."));
  }
}

TEST(JsonWriter, SortsKeysByCodePointWhenAsked) {
  const Json document = Json::parse(R"({"b": 1, "é": 2, "Z": {"y": 1, "x": [{"d": 1, "c": 2}]}, "a": 3})");
  // Sorting applies at every level, including objects inside arrays. By code point, "Z" (U+005A)
  // comes before "a" (U+0061), and "é" (U+00E9) follows "b".
  EXPECT_EQ(write_json(document, {.sort_keys = true, .final_newline = true}),
            "{\n"
            "  \"Z\": {\n"
            "    \"x\": [\n"
            "      {\n"
            "        \"c\": 2,\n"
            "        \"d\": 1\n"
            "      }\n"
            "    ],\n"
            "    \"y\": 1\n"
            "  },\n"
            "  \"a\": 3,\n"
            "  \"b\": 1,\n"
            "  \"é\": 2\n"
            "}\n");
  // Without sorting, insertion order is kept.
  EXPECT_EQ(write_json(document).substr(0, 10), "{\n  \"b\": 1");
}

TEST(JsonWriter, CanonicalTextHasNoWhitespaceSortedKeysAndShortestNumbers) {
  const Json document = Json::parse(R"({"b": [1, 2.5, {"z": null, "a": true}], "é": "x\u0001\n", "a": {}, "c": []})");
  EXPECT_EQ(canonical_json(document),
            "{\"a\":{},\"b\":[1,2.5,{\"a\":true,\"z\":null}],\"c\":[],\"é\":\"x\\u0001\\n\"}");
  // Dropping whitespace does not shorten numbers further: 1.0 keeps its point, which separates it
  // from the integer 7.
  EXPECT_EQ(canonical_json(Json::array({1.0, 1e-05, 1.0 / 475.0, 7})), "[1.0,1e-05,0.002105263157894737,7]");
  EXPECT_THAT(
      [] {
        canonical_json(Json::object({{"x", std::numeric_limits<double>::infinity()}}));
      },
      throws_error<std::invalid_argument>("JSON has no form for the number inf."));
}

}  // namespace
}  // namespace velmora
