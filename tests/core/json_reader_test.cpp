/*
 * Pins down which texts parse_json_strict accepts. Good text is judged by its dump and its number
 * kinds, while bad text must throw std::invalid_argument, with an exact message for byte-order
 * marks, repeated keys and excess depth. The cases share no state, so their order does not matter.
 */
#include "velmora/core/json_reader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect_error.hpp"

namespace velmora {
namespace {

using test::throws_error;

// A depth of 3 gives "[[[]]]", so the depth equals the number of nested containers.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReader, ReadsStrictJsonKeepingKeyOrderAndNumberKinds) {
  const Json document = parse_json_strict("{\"b\": 1, \"a\": [2.0, \"Türkiye\"], \"c\": {\"b\": null}}\r\n");
  EXPECT_EQ(document.dump(), "{\"b\":1,\"a\":[2.0,\"Türkiye\"],\"c\":{\"b\":null}}");
  EXPECT_TRUE(document["b"].is_number_integer());
  EXPECT_TRUE(document["a"][0].is_number_float());
}

TEST(JsonReader, RefusesWhatTheLibraryWouldLetThrough) {
  EXPECT_THAT([] { parse_json_strict("\xEF\xBB\xBF{}"); },
              throws_error<std::invalid_argument>("JSON text must not start with a byte-order mark."));
  // The inner "a" is legal beside the outer one; the second "c" within one object is what gets
  // refused.
  EXPECT_THAT([] { parse_json_strict(R"({"a": 1, "b": {"a": 2, "c": 3, "c": 4}})"); },
              throws_error<std::invalid_argument>("JSON object repeats the key \"c\"."));
  EXPECT_THAT([] { parse_json_strict(R"([{"a": 1}, {"a": 1, "a": 1}])"); },
              throws_error<std::invalid_argument>("JSON object repeats the key \"a\"."));
  // The same key in sibling and nested objects is no repetition.
  EXPECT_NO_THROW(parse_json_strict(R"({"a": {"a": {"a": 1}}, "b": [{"a": 1}, {"a": 2}]})"));
}

TEST(JsonReader, CapsNestingBeforeBuildingDeepDocuments) {
  EXPECT_NO_THROW(parse_json_strict(nested_arrays(MAX_JSON_DEPTH)));
  // Objects count as levels too: one object around 256 arrays makes 257. The last text is never
  // closed, yet must be refused for its depth, so the cap has to act before the parser reaches the
  // end of the text.
  for (const std::string& text : {nested_arrays(MAX_JSON_DEPTH + 1), "{\"a\":" + nested_arrays(MAX_JSON_DEPTH) + "}",
                                  nested_arrays(1'000'000), std::string(1'000'000, '[')}) {
    EXPECT_THAT([&] { parse_json_strict(text); },
                throws_error<std::invalid_argument>("JSON containers must not be nested more than 256 levels deep."));
  }
}

TEST(JsonReader, RefusesMalformedText) {
  for (const char* text :
       {"", "   ", "{", "{\"a\": 1,}", "[1 2]", "{} {}", "NaN", "[Infinity]", "[-Infinity]", "[1e400]", "[-1e400]",
        "[\"\xFF\"]", "[\"\xC3\"]", "\xFF", "{'a': 1}", "[1] // note", "[01]", "[0x10]", "[\"\x01\"]"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    EXPECT_THROW(parse_json_strict(text), std::invalid_argument);
  }
}

}  // namespace
}  // namespace velmora
