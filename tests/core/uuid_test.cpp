/*
 * Checks which spellings of a UUID the validator accepts, and that generated ones are well formed,
 * accepted by that validator and distinct.
 */
#include "velmora/core/uuid.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace velmora {
namespace {

TEST(Uuid, AcceptsThe32HexDigitsBehindPrefixesBracesAndHyphens) {
  // Hyphens may stand anywhere, even doubled, as long as 32 hex digits remain.
  for (const char* text : {"123e4567-e89b-12d3-a456-426614174000", "123E4567E89B12D3A456426614174000",
                           "{123e4567-e89b-12d3-a456-426614174000}", "urn:uuid:123e4567-e89b-12d3-a456-426614174000",
                           "uuid:{123e4567e89b12d3a456426614174000}", "urn:123e4567e89b12d3a456426614174000",
                           "1-2-3e4567e89b12d3a45642661417400--0"}) {
    EXPECT_TRUE(is_valid_uuid(text)) << text;
  }
  // Prefixes are lower case and in the order urn:, uuid:, and braces come in pairs. The "+" text
  // has 31 digits, so its length is 32 and only a check of each character refuses it.
  for (const char* text : {"", "123e4567-e89b-12d3-a456-42661417400", "123e4567-e89b-12d3-a456-4266141740000",
                           "123e4567-e89b-12d3-a456-42661417400g", " 123e4567e89b12d3a456426614174000",
                           "123e4567e89b12d3a456426614174000 ", "{123e4567e89b12d3a456426614174000",
                           "uuid:urn:123e4567e89b12d3a456426614174000", "URN:123e4567e89b12d3a456426614174000",
                           "+123e4567e89b12d3a45642661417400", "123e4567_e89b12d3a456426614174000"}) {
    EXPECT_FALSE(is_valid_uuid(text)) << text;
  }
}

TEST(Uuid, GeneratesDistinctVersion4Texts) {
  // The fixed 4 is the version digit, and [89ab] holds the variant, whose top two bits are 10.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string uuid = new_uuid_v4();
    EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
    EXPECT_TRUE(is_valid_uuid(uuid));
    seen.insert(uuid);
  }
  // The set drops repeats, so a single duplicate would leave fewer than 200.
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace velmora
