/*
 * Supplies the starting source lists and turns the editors' text entries into typed inputs for the
 * session. Entries are maps of strings; the point, fault and area converters read them through
 * field, number and whole_number, and with_common_fields fills what the kinds share. Each
 * converter works in list order and throws std::invalid_argument at the first bad field, so the
 * caller gets either a complete list or none. Positions in messages count from 1. Declared corner
 * and vertex counts are checked only against the coordinate text, whose pairs are not parsed here.
 */
#include "velmora/gui/window/source_store.hpp"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

#include "velmora/core/text.hpp"
#include "velmora/gui/session/form_numbers.hpp"

namespace velmora::gui {

// The numbers are kept as text because they become editor entries and are parsed later like typed
// input. Pairs are separated by semicolons, the two values of a pair by a comma.
const std::array<ExampleAreaSource, 3> BUILTIN_TALORVIN_II_AREA_SOURCES{{
    {"Example Area Source 1", "EXAMPLE-S1", "5.0", "0.9", "4.0", "6.9", "0.25",
     "41.05,30.05;41.15,30.50;41.05,30.85;40.80,30.65;40.70,30.15"},
    {"Example Area Source 2", "EXAMPLE-S2", "4.0", "0.85", "4.0", "7.1", "0.25", "41.10,30.85;41.05,31.45;40.65,31.25"},
    {"Example Area Source 3", "EXAMPLE-S3", "4.5", "0.8", "4.0", "7.3", "0.25",
     "40.95,31.50;40.80,31.65;40.05,31.20;40.20,31.05"},
}};

std::vector<SourceEntry> example_area_entries() {
  std::vector<SourceEntry> entries;
  entries.reserve(BUILTIN_TALORVIN_II_AREA_SOURCES.size());
  for (const ExampleAreaSource& source : BUILTIN_TALORVIN_II_AREA_SOURCES) {
    // No corner_count is set, so area_source_inputs takes the count from the coordinates and has
    // nothing to compare.
    entries.push_back({{"name", std::string(source.name)},
                       {"source_id", std::string(source.source_id)},
                       {"a", std::string(source.a)},
                       {"b", std::string(source.b)},
                       {"mmin", std::string(source.mmin)},
                       {"mmax", std::string(source.mmax)},
                       {"dm", std::string(source.dm)},
                       {"coordinates", std::string(source.coordinates)}});
  }
  return entries;
}

// The fault's vertex_count must agree with the pairs in its coordinates, here 2 and 2; editing one
// without the other makes fault_source_inputs refuse the default entry.
SourceStore initial_source_store() {
  return {.point = {{{"name", "STEP 1 Point Source"},
                     {"source_id", "STEP1-POINT-001"},
                     {"latitude", "39.9300"},
                     {"longitude", "32.8500"},
                     {"depth", "10"},
                     {"a", "4.0"},
                     {"b", "1.0"},
                     {"mmin", "5.0"},
                     {"mmax", "7.0"},
                     {"dm", "0.1"},
                     {"rake", "0"}}},
          .fault = {{{"name", "Fault Source 1"},
                     {"source_id", "FAULT-001"},
                     {"coordinates", "40.10,30.10;40.40,30.50"},
                     {"vertex_count", "2"},
                     {"a", "4.0"},
                     {"b", "1.0"},
                     {"mmin", "5.0"},
                     {"mmax", "7.0"},
                     {"dm", "0.25"},
                     {"upper_depth", "1"},
                     {"lower_depth", "15"},
                     {"dip", "90"},
                     {"rake", "0"},
                     {"spacing", "5"}}},
          .area = example_area_entries()};
}

// Counts the non-blank pieces between semicolons without checking that they are number pairs.
// "40.10,30.10;40.40,30.50" gives 2, a trailing semicolon adds nothing, and empty text gives 0.
std::size_t corner_count(std::string_view coordinates) {
  std::size_t count = 0;
  while (true) {
    const std::size_t separator = coordinates.find(';');
    // On the last piece separator is npos, and substr then takes all the remaining text.
    if (!is_blank(coordinates.substr(0, separator))) ++count;
    if (separator == std::string_view::npos) return count;
    coordinates.remove_prefix(separator + 1);
  }
}

namespace {

// The entry's text of a key; a missing key reads as empty text, which no number parses from.
const std::string& field(const SourceEntry& entry, const std::string& key) {
  // Static because the function returns a reference, which must stay valid after the call when the
  // key is missing.
  static const std::string EMPTY;
  const auto found = entry.find(key);
  return found == entry.end() ? EMPTY : found->second;
}

// The caption the editors show for an entry key.
std::string_view field_label(std::string_view key) {
  static constexpr std::pair<std::string_view, std::string_view> LABELS[] = {
      {"latitude", "Latitude"},
      {"longitude", "Longitude"},
      {"depth", "Hypocentral depth"},
      {"a", "a-value"},
      {"b", "b-value"},
      {"mmin", "Mmin"},
      {"mmax", "Mmax"},
      {"dm", "Delta M"},
      {"rake", "Rake"},
      {"upper_depth", "Upper depth"},
      {"lower_depth", "Lower depth"},
      {"dip", "Dip"},
      {"spacing", "Integration spacing"},
      {"vertex_count", "Number of trace vertices"},
      {"corner_count", "Number of polygon corners"}};
  for (const auto& [entry_key, label] : LABELS) {
    if (entry_key == key) return label;
  }
  // A key without a caption is shown as it stands, so a new numeric field still gets a usable
  // message.
  return key;
}

// Which source of which list a field belongs to, for messages: "point source 2".
struct EntryPlace {
  std::string_view kind;
  std::size_t position;  // from 1
};

// A parse failure of the entry's field, named: "Latitude of point source 2: \"45o\" is not a number."
template <typename Parse>
auto parsed(const SourceEntry& entry, const std::string& key, const EntryPlace& place, Parse parse) {
  // Only std::invalid_argument is caught and given the field's name; other exceptions pass through
  // unchanged. A vertex_count of "2.5" in the first fault reads: Number of trace vertices of fault
  // source 1: "2.5" is not a whole number.
  try {
    return parse(field(entry, key));
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(
        fmt::format("{} of {} source {}: {}", field_label(key), place.kind, place.position, error.what()));
  }
}

double number(const SourceEntry& entry, const std::string& key, const EntryPlace& place) {
  return parsed(entry, key, place, [](const std::string& text) { return parse_form_number(text); });
}

std::size_t whole_number(const SourceEntry& entry, const std::string& key, const EntryPlace& place) {
  return parsed(entry, key, place, [](std::string_view text) {
    const std::string_view trimmed = trim(text);
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // from_chars stops at the first character it cannot use, so the end test is what refuses "3.0"
    // or "4 5". For an unsigned type it accepts no sign, so "-3" and "+3" fail, and a number too
    // large for std::size_t sets error and gets the same message.
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) {
      throw std::invalid_argument(fmt::format("\"{}\" is not a whole number.", trimmed));
    }
    return value;
  });
}

// The name, the ID and the magnitude-frequency numbers every kind of source input has.
template <typename Input>
Input with_common_fields(const SourceEntry& entry, const EntryPlace& place, Input input) {
  // Name and ID are copied without a check, even when missing and therefore empty; the numbers
  // below are required.
  input.name = field(entry, "name");
  input.source_id = field(entry, "source_id");
  input.a_value = number(entry, "a", place);
  input.b_value = number(entry, "b", place);
  input.min_magnitude = number(entry, "mmin", place);
  input.max_magnitude = number(entry, "mmax", place);
  input.bin_width = number(entry, "dm", place);
  return input;
}

}  // namespace

std::vector<GuiPointSourceInput> point_source_inputs(const std::vector<SourceEntry>& entries) {
  std::vector<GuiPointSourceInput> inputs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SourceEntry& entry = entries[i];
    const EntryPlace place{"point", i + 1};
    // The braced values are evaluated before with_common_fields runs, so a bad latitude, longitude
    // or depth is reported ahead of a bad a-value.
    GuiPointSourceInput input = with_common_fields(entry, place,
                                                   GuiPointSourceInput{.latitude = number(entry, "latitude", place),
                                                                       .longitude = number(entry, "longitude", place),
                                                                       .depth_km = number(entry, "depth", place)});
    // Only an absent rake key means 0; a key that is present goes through number even when its
    // text is blank.
    input.rake_degrees = entry.contains("rake") ? number(entry, "rake", place) : 0.0;
    inputs.push_back(std::move(input));
  }
  return inputs;
}

std::vector<GuiFaultSourceInput> fault_source_inputs(const std::vector<SourceEntry>& entries) {
  std::vector<GuiFaultSourceInput> inputs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SourceEntry& entry = entries[i];
    const EntryPlace place{"fault", i + 1};
    const std::string& coordinates = field(entry, "coordinates");
    // Checked before the other numbers are read. Without the key there is no check, but a key with
    // blank text is refused by whole_number, unlike an empty corner_count in area_source_inputs.
    if (entry.contains("vertex_count") && whole_number(entry, "vertex_count", place) != corner_count(coordinates)) {
      throw std::invalid_argument("Fault source " + std::to_string(i + 1) +
                                  ": vertex count does not match coordinate count.");
    }
    GuiFaultSourceInput input = with_common_fields(entry, place, GuiFaultSourceInput{.coordinates_text = coordinates});
    input.upper_depth_km = number(entry, "upper_depth", place);
    input.lower_depth_km = number(entry, "lower_depth", place);
    input.dip_degrees = number(entry, "dip", place);
    // Required here, whereas a point source may leave the rake out.
    input.rake_degrees = number(entry, "rake", place);
    input.integration_spacing_km = number(entry, "spacing", place);
    inputs.push_back(std::move(input));
  }
  return inputs;
}

std::vector<GuiAreaSourceInput> area_source_inputs(const std::vector<SourceEntry>& entries,
                                                   const SharedAreaValues& shared) {
  std::vector<GuiAreaSourceInput> inputs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SourceEntry& entry = entries[i];
    const EntryPlace place{"area", i + 1};
    const std::string& coordinates = field(entry, "coordinates");
    const std::size_t actual = corner_count(coordinates);
    // A missing or empty count means undeclared and takes the actual one, so the comparison below
    // passes.
    const std::size_t declared =
        field(entry, "corner_count").empty() ? actual : whole_number(entry, "corner_count", place);
    // With 4 declared and three pairs entered, the first source gives: Source 1: corner count is
    // 4, but 3 coordinate pairs were entered.
    if (declared != actual) {
      throw std::invalid_argument("Source " + std::to_string(i + 1) + ": corner count is " + std::to_string(declared) +
                                  ", but " + std::to_string(actual) + " coordinate pairs were entered.");
    }
    // Every area source receives the same shared values, already parsed by the caller; only the
    // coordinates and the common fields come from the entry.
    inputs.push_back(
        with_common_fields(entry, place,
                           GuiAreaSourceInput{.coordinates_text = coordinates,
                                              .hypocentral_depth_km = shared.hypocentral_depth_km,
                                              .annulus_width_km = shared.annulus_width_km,
                                              .annulus_angular_step_degrees = shared.annulus_angular_step_degrees,
                                              .occurrence_model = shared.occurrence_model,
                                              .rake_degrees = shared.rake_degrees}));
  }
  return inputs;
}

}  // namespace velmora::gui
