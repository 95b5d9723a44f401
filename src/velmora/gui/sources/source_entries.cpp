/*
 * Makes template source entries as maps of text values and resizes source lists to a typed count.
 * Each template gives its own keys, and a shared helper adds the recurrence values. Resizing
 * checks the count before it touches the list and takes the template as a function, so one routine
 * serves lists of different kinds.
 */
#include "velmora/gui/sources/source_entries.hpp"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

#include "velmora/core/text.hpp"

namespace velmora::gui {

namespace {

// Pads to at least three digits: 7 gives "007" and 1000 stays "1000".
std::string source_number(int k) { return fmt::format("{:03}", k); }

int parse_whole_number(std::string_view text) {
  const std::string_view trimmed = trim(text);
  int value = 0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be compared as well:
  // "12a" and "3.0" parse a number but leave a rest and are refused. A number too large for int is
  // reported through the error code.
  if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) {
    throw std::invalid_argument(fmt::format("\"{}\" is not a whole number.", trimmed));
  }
  return value;
}

SourceEntry with_recurrence(SourceEntry entry) {
  // insert leaves existing keys alone, so a template that sets one of these values itself keeps
  // its own.
  entry.insert({{"a", "4.0"}, {"b", "1.0"}, {"mmin", "5.0"}, {"mmax", "7.0"}, {"dm", "0.25"}});
  return entry;
}

}  // namespace

SourceEntry new_point_entry(int k) {
  return with_recurrence({{"name", fmt::format("Point Source {}", k)},
                          {"source_id", "POINT-" + source_number(k)},
                          {"latitude", "40.0"},
                          {"longitude", "30.0"},
                          {"depth", "10"},
                          {"rake", "0"}});
}

SourceEntry new_fault_entry(int k) {
  return with_recurrence({{"name", fmt::format("Fault Source {}", k)},
                          {"source_id", "FAULT-" + source_number(k)},
                          {"coordinates", "40.0,30.0;40.2,30.3"},
                          {"vertex_count", "2"},
                          {"upper_depth", "1"},
                          {"lower_depth", "15"},
                          {"dip", "90"},
                          {"rake", "0"},
                          {"spacing", "5"}});
}

SourceEntry new_area_entry(int k) {
  return with_recurrence({{"name", fmt::format("Area Source {}", k)},
                          {"source_id", "AREA-" + source_number(k)},
                          {"coordinates", "40.0,30.0;40.2,30.0;40.1,30.2"},
                          {"corner_count", "3"}});
}

SourceEntry new_manager_area_entry(int k) {
  SourceEntry entry = new_area_entry(k);
  // These are again three corners, so the corner count of "3" taken over from new_area_entry still
  // fits.
  entry["coordinates"] = "40.0,30.0;40.1,30.2;39.9,30.2";
  return entry;
}

int apply_source_count(std::vector<SourceEntry>& entries, std::string_view count_text, const SourceCountRule& rule,
                       NewSourceEntry new_entry) {
  const int count = parse_whole_number(count_text);
  if (count < 1 || count > rule.max_count) throw std::invalid_argument(std::string(rule.out_of_range_message));
  while (static_cast<int>(entries.size()) < count) entries.push_back(new_entry(static_cast<int>(entries.size()) + 1));
  // After growth the size already equals the count and nothing happens here. Going from 3 entries
  // to 5 appends positions 4 and 5 above; going from 5 to 2 removes the last three here.
  entries.resize(static_cast<std::size_t>(count));
  return count;
}

std::string coordinates_from_lines(std::string_view text) {
  // Trimming comes before the replacement, so whatever it strips from the ends cannot turn into a
  // stray ";".
  std::string coordinates(trim(text));
  std::string joined;
  for (std::size_t i = 0; i < coordinates.size(); ++i) {
    if (coordinates[i] == '\r') {
      // A "\r\n" pair is one line break; without the skip it would give two separators.
      if (i + 1 < coordinates.size() && coordinates[i + 1] == '\n') ++i;
      joined += ';';
    } else {
      joined += coordinates[i] == '\n' ? ';' : coordinates[i];
    }
  }
  return joined;
}

}  // namespace velmora::gui
