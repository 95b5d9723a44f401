/*
 * Checks reading ISO 8601 dates and times into separate fields, and writing time points back as
 * UTC text. Reading is tested with a table of accepted texts and a list of refused ones, which
 * together mark the edges of the grammar. The last test also feeds the formatter's output to the
 * parser, so the two have to agree on the form.
 */
#include "velmora/core/timestamp.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(Iso8601, ReadsDatesTimesAndOffsetsInExtendedAndBasicForm) {
  struct Case {
    const char* text;
    Iso8601DateTime expected;
  };
  // Offsets are signed minutes: -03:30 is -(3 x 60 + 30) = -210 and +0530 is 330. Fractions become
  // microseconds, so ",5" is 500000 and ".000001" is 1. Rows that stop early expect the defaults
  // of the remaining fields.
  for (const Case& c : std::vector<Case>{
           {"2024-02-29", {2024, 2, 29}},
           {"20240229", {2024, 2, 29}},
           {"2000-02-29T23:59:59Z", {2000, 2, 29, 23, 59, 59, 0, 0}},
           {"2024-05-01T12:30:45.123456+00:00", {2024, 5, 1, 12, 30, 45, 123456, 0}},
           {"2024-05-01 12:30:45,5-03:30", {2024, 5, 1, 12, 30, 45, 500000, -210}},
           {"20240501T123045.000001+0530", {2024, 5, 1, 12, 30, 45, 1, 330}},
           {"2024-05-01t0930z", {2024, 5, 1, 9, 30, 0, 0, 0}},
           {"2024-05-01T09+03", {2024, 5, 1, 9, 0, 0, 0, 180}},
           {"0001-01-01T00:00:00-23:59", {1, 1, 1, 0, 0, 0, 0, -1439}},
           {"2024-05-01T12:30", {2024, 5, 1, 12, 30}},  // a local time: no offset
       }) {
    SCOPED_TRACE(c.text);
    const std::optional<Iso8601DateTime> read = parse_iso8601(c.text);
    // Stops the test at the first refused text, because the lines below dereference the result.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::vector<int>(
                  {read->year, read->month, read->day, read->hour, read->minute, read->second, read->microsecond}),
              std::vector<int>({c.expected.year, c.expected.month, c.expected.day, c.expected.hour, c.expected.minute,
                                c.expected.second, c.expected.microsecond}));
    EXPECT_EQ(read->utc_offset_minutes, c.expected.utc_offset_minutes);
  }
}

TEST(Iso8601, RefusesTextsOutsideTheGrammar) {
  // Nothing is trimmed, so one space before or after is enough for a refusal. 1900 is no leap
  // year, being divisible by 100 but not by 400, while 2000 is accepted above.
  for (const char* text : {
           "",
           "2024",
           "2024-05",
           "202405",
           "24-05-01",  // incomplete dates
           "2023-02-29",
           "1900-02-29",
           "2024-04-31",
           "2024-13-01",
           "2024-00-10",
           "0000-01-01",  // out of range
           "2024-W18-3",
           "2024-122",
           "2024122",  // week and ordinal dates
           "2024-0501",
           "202405-01",  // mixed date forms
           "2024-05-01Z",
           "2024-05-01+03:00",  // an offset needs a time
           "2024-05-01T",
           "2024-05-01X12:00",
           "2024-05-01T1",
           "2024-05-01T24:00",
           "2024-05-01T12:60",
           "2024-05-01T12:30:60",
           "2024-05-01T12:3045",
           "2024-05-01T1230:45",
           "2024-05-01T12:30:",
           "2024-05-01T12.5",
           "2024-05-01T12:30.5",  // fractions of hours and minutes
           "2024-05-01T12:30:45.",
           "2024-05-01T12:30:45.1234567",
           "2024-05-01T12:30+24:00",
           "2024-05-01T12:30+03:60",
           "2024-05-01T12:30+3",
           "2024-05-01T12:30+03:",
           "2024-05-01T12:30+03:00:00",
           "2024-05-01T12:30Z ",
           " 2024-05-01",
           "2024-05-01T12:30:45Zjunk",
           "２０２４-05-01",
       }) {
    EXPECT_FALSE(parse_iso8601(text).has_value()) << text;
  }
}

TEST(Iso8601, FormatsUtcToTheMicrosecond) {
  using namespace std::chrono;
  const sys_days day = year{2024} / May / 1;
  EXPECT_EQ(format_utc_iso8601(day + 12h + 3min + 4s), "2024-05-01T12:03:04+00:00");
  // The fraction is padded to six digits: 56789 microseconds become .056789, not .56789. Whole
  // seconds, as in the line above, get no fraction.
  EXPECT_EQ(format_utc_iso8601(day + 12h + 3min + 4s + 56789us), "2024-05-01T12:03:04.056789+00:00");
  // Finer parts are cut off, also before 1970.
  EXPECT_EQ(format_utc_iso8601(day + 999999999ns), "2024-05-01T00:00:00.999999+00:00");
  // This is half a second before the epoch, a negative count. Splitting it needs rounding down;
  // rounding toward zero would land on 1970-01-01.
  EXPECT_EQ(format_utc_iso8601(sys_days(year{1969} / December / 31) + 23h + 59min + 59s + 500ms),
            "1969-12-31T23:59:59.500000+00:00");

  const std::string now = format_utc_iso8601(system_clock::now());
  // The fraction is optional here because the clock may happen to stand on a whole second.
  EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?\+00:00)"))) << now;
  EXPECT_EQ(parse_iso8601(now)->utc_offset_minutes, 0);
}

}  // namespace
}  // namespace velmora
