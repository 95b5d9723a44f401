#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// A calendar date, or a date and time of day, read from ISO 8601 text.
struct Iso8601DateTime {
  int year;
  int month;
  int day;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;
  // Minutes east of UTC; absent for a time without an offset and for a date alone.
  std::optional<int> utc_offset_minutes;
};

// Reads an ISO 8601 calendar date, optionally followed by a time of day:
//   date    YYYY-MM-DD or YYYYMMDD (years 0001 to 9999)
//   time    after "T", "t" or a blank: HH, HH:MM, HH:MM:SS, HHMM or HHMMSS; the seconds may carry
//           a fraction of 1 to 6 digits after "." or ","
//   offset  after a time only: "Z", "z", +HH, +HH:MM or +HHMM (or with "-")
// Every field is checked against its range, leap years included (no hour 24, no leap second).
// Week dates, ordinal dates and anything else give no value.
std::optional<Iso8601DateTime> parse_iso8601(std::string_view text);

// The instant in UTC as YYYY-MM-DDTHH:MM:SS.ffffff+00:00, to the microsecond (truncated), the
// fraction left out when it is zero.
std::string format_utc_iso8601(std::chrono::system_clock::time_point time);

}  // namespace velmora
