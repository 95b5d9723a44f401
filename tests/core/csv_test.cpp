/*
 * These tests pin the exact bytes of CSV output, first for single fields through csv_field, then
 * for whole rows gathered in a CsvWriter and read back with text().
 */
#include "velmora/core/csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// A comma, a double quote, CR or LF causes quoting, and inner quotes are doubled, so a lone quote
// becomes four. Spaces, single quotes and UTF-8 bytes do not.
TEST(CsvField, QuotesOnlyWhenNeeded) {
  EXPECT_EQ("plain", csv_field("plain"));
  EXPECT_EQ("", csv_field(""));
  EXPECT_EQ("with space", csv_field("with space"));
  EXPECT_EQ("SA(0.2)", csv_field("SA(0.2)"));
  EXPECT_EQ("'single'", csv_field("'single'"));
  EXPECT_EQ("\"a,b\"", csv_field("a,b"));
  EXPECT_EQ("\"say \"\"hi\"\"\"", csv_field("say \"hi\""));
  EXPECT_EQ("\"\"\"\"", csv_field("\""));
  EXPECT_EQ("\"line\nbreak\"", csv_field("line\nbreak"));
  EXPECT_EQ("\"cr\rhere\"", csv_field("cr\rhere"));
  EXPECT_EQ("caf\xC3\xA9", csv_field("caf\xC3\xA9"));
}

TEST(CsvWriter, LfOnEveryLine) {
  CsvWriter writer(LineEnding::LF);
  writer.write_row({"site", "pga", "note"});
  const std::vector<std::string> row{"A", "0.25", "x,y"};
  writer.write_row(row);
  writer.write_row({"", "", ""});
  EXPECT_EQ("site,pga,note\nA,0.25,\"x,y\"\n,,\n", writer.text());
}

TEST(CsvWriter, CrLfOnEveryLine) {
  CsvWriter writer(LineEnding::CRLF);
  writer.write_row({"a", "b\r\nc"});
  writer.write_row(std::vector<std::string>{"1"});
  // The writer's line ending closes each row, while a line break inside a field is kept as given.
  EXPECT_EQ("a,\"b\r\nc\"\r\n1\r\n", writer.text());
}

TEST(CsvWriter, EmptyRowIsAnEmptyLine) {
  CsvWriter writer(LineEnding::LF);
  EXPECT_EQ("", writer.text());
  writer.write_row(std::vector<std::string>{});
  EXPECT_EQ("\n", writer.text());
}

}  // namespace
}  // namespace velmora
