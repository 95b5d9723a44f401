#include "velmora/core/timestamp.hpp"

#include <fmt/format.h>

namespace velmora {
namespace {

// Reads the grammar of parse_iso8601 left to right; every reader either consumes what it expects
// or reports that it is not there.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }
  bool next_is_digit() const { return !at_end() && text_[pos_] >= '0' && text_[pos_] <= '9'; }

  bool take(char expected) {
    if (at_end() || text_[pos_] != expected) return false;
    ++pos_;
    return true;
  }

  bool take_any_of(std::string_view choices) {
    if (at_end() || choices.find(text_[pos_]) == std::string_view::npos) return false;
    ++pos_;
    return true;
  }

  // Exactly `count` digits as a number within [low, high].
  std::optional<int> number(int count, int low, int high) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (!next_is_digit()) return std::nullopt;
      value = value * 10 + (text_[pos_++] - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
  }

  // 1 to 6 digits of a decimal fraction, as microseconds.
  std::optional<int> microseconds() {
    int value = 0;
    int count = 0;
    while (next_is_digit()) {
      if (++count > 6) return std::nullopt;
      value = value * 10 + (text_[pos_++] - '0');
    }
    if (count == 0) return std::nullopt;
    for (; count < 6; ++count) value *= 10;
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : DAYS[month - 1];
}

// The calendar date, extended (with hyphens) or basic.
std::optional<Iso8601DateTime> read_date(Cursor& in) {
  const auto year = in.number(4, 1, 9999);
  if (!year) return std::nullopt;
  const bool extended = in.take('-');
  const auto month = in.number(2, 1, 12);
  if (!month || (extended && !in.take('-'))) return std::nullopt;
  const auto day = in.number(2, 1, days_in_month(*year, *month));
  if (!day) return std::nullopt;
  return Iso8601DateTime{.year = *year, .month = *month, .day = *day};
}

// The time of day after the separator, into `value`.
bool read_time(Cursor& in, Iso8601DateTime& value) {
  const auto hour = in.number(2, 0, 23);
  if (!hour) return false;
  value.hour = *hour;
  // Extended form takes a colon before each further field, basic form none.
  const bool extended = in.take(':');
  if (!extended && !in.next_is_digit()) return true;
  const auto minute = in.number(2, 0, 59);
  if (!minute) return false;
  value.minute = *minute;
  if (extended ? !in.take(':') : !in.next_is_digit()) return true;
  const auto second = in.number(2, 0, 59);
  if (!second) return false;
  value.second = *second;
  if (in.take_any_of(".,")) {
    const auto fraction = in.microseconds();
    if (!fraction) return false;
    value.microsecond = *fraction;
  }
  return true;
}

// An offset from UTC in minutes, or none when the text has none here; false when it is malformed.
bool read_offset(Cursor& in, std::optional<int>& offset_minutes) {
  if (in.take_any_of("Zz")) {
    offset_minutes = 0;
    return true;
  }
  const bool east = in.take('+');
  if (!east && !in.take('-')) return true;
  const auto hours = in.number(2, 0, 23);
  if (!hours) return false;
  int minutes = 0;
  if (in.take(':') || in.next_is_digit()) {
    const auto read = in.number(2, 0, 59);
    if (!read) return false;
    minutes = *read;
  }
  offset_minutes = (east ? 1 : -1) * (*hours * 60 + minutes);
  return true;
}

}  // namespace

std::optional<Iso8601DateTime> parse_iso8601(std::string_view text) {
  Cursor in(text);
  std::optional<Iso8601DateTime> value = read_date(in);
  if (!value) return std::nullopt;
  if (in.at_end()) return value;
  if (!in.take_any_of("Tt ") || !read_time(in, *value) || !read_offset(in, value->utc_offset_minutes) || !in.at_end()) {
    return std::nullopt;
  }
  return value;
}

std::string format_utc_iso8601(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto micro = floor<microseconds>(time);
  const auto day = floor<days>(micro);
  const year_month_day date(day);
  const hh_mm_ss clock(micro - day);
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                                 static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                 clock.hours().count(), clock.minutes().count(), clock.seconds().count());
  if (const auto fraction = clock.subseconds().count(); fraction != 0) text += fmt::format(".{:06}", fraction);
  return text + "+00:00";
}

}  // namespace velmora
