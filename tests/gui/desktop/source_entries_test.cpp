/*
 * Checks how a typed source count resizes a list of source entries, and how typed coordinate lines
 * become one text. apply_source_count takes the list, the raw text, a rule that carries range and
 * message, and a template function that builds each added entry from its number; it edits the list
 * in place and returns the new count. Refusals come as std::invalid_argument and must leave the
 * list as it was.
 */
#include "velmora/gui/sources/source_entries.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmora::gui {
namespace {

// The fallback text makes a missing refusal show up as a plain message mismatch.
std::string message_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "no error";
}

TEST(SourceCountTest, GrowsWithNumberedTemplatesAndShrinksFromTheEnd) {
  std::vector<SourceEntry> points{{{"name", "STEP 1 Point Source"}}};
  // Numbers are 1-based positions: growing from one entry to three calls the template for 2 and 3,
  // while the renamed first entry is kept.
  EXPECT_EQ(apply_source_count(points, " 3 ", EDITOR_SOURCE_COUNT, new_point_entry), 3);
  ASSERT_EQ(points.size(), 3U);
  EXPECT_EQ(points[0].at("name"), "STEP 1 Point Source");
  EXPECT_EQ(points[1], new_point_entry(2));
  EXPECT_EQ(points[1].at("name"), "Point Source 2");
  EXPECT_EQ(points[1].at("source_id"), "POINT-002");
  EXPECT_EQ(points[2].at("source_id"), "POINT-003");

  apply_source_count(points, "1", EDITOR_SOURCE_COUNT, new_point_entry);
  ASSERT_EQ(points.size(), 1U);
  EXPECT_EQ(points[0].at("name"), "STEP 1 Point Source");
}

TEST(SourceCountTest, RefusesCountsOutsideTheRangeAndKeepsTheList) {
  struct Case {
    const char* text;
    SourceCountRule rule;
    const char* message;
  };
  const Case cases[] = {
      {"0", EDITOR_SOURCE_COUNT, "Source count must be between 1 and 50."},
      {"51", EDITOR_SOURCE_COUNT, "Source count must be between 1 and 50."},
      {"21", MANAGER_SOURCE_COUNT, "Area source count must be 1–20."},
      {"2.5", EDITOR_SOURCE_COUNT, "\"2.5\" is not a whole number."},
      {" ", EDITOR_SOURCE_COUNT, "\"\" is not a whole number."},
  };
  // The text is trimmed before it is parsed and quoted, so a single blank is reported as empty
  // quotes.
  for (const Case& c : cases) {
    std::vector<SourceEntry> areas{new_area_entry(1)};
    EXPECT_EQ(message_of([&] { apply_source_count(areas, c.text, c.rule, new_manager_area_entry); }), c.message)
        << c.text;
    EXPECT_EQ(areas.size(), 1U);
  }
}

TEST(SourceCountTest, TemplatesOfEachEditor) {
  EXPECT_EQ(new_fault_entry(12).at("source_id"), "FAULT-012");
  EXPECT_EQ(new_fault_entry(1).at("coordinates"), "40.0,30.0;40.2,30.3");
  EXPECT_EQ(new_fault_entry(1).size(), 14U);
  EXPECT_EQ(new_area_entry(2).at("coordinates"), "40.0,30.0;40.2,30.0;40.1,30.2");
  EXPECT_EQ(new_manager_area_entry(2).at("coordinates"), "40.0,30.0;40.1,30.2;39.9,30.2");
  EXPECT_EQ(new_manager_area_entry(2).at("name"), "Area Source 2");
  EXPECT_EQ(new_point_entry(1).size(), 11U);
}

TEST(SourceCoordinatesTest, OnePairPerLineBecomesOneSemicolonList) {
  // The final line break must not leave an empty pair behind a trailing semicolon.
  EXPECT_EQ(coordinates_from_lines("  40.0,30.0\n40.2,30.3\r\n40.1,30.2\n"), "40.0,30.0;40.2,30.3;40.1,30.2");
  EXPECT_EQ(coordinates_from_lines("40.0,30.0;40.2,30.3"), "40.0,30.0;40.2,30.3");
}

}  // namespace
}  // namespace velmora::gui
