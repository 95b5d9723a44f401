/*
 * Produces the sites of a map either from CSV text or from a regular grid. The CSV reader cuts the
 * text into lines, splits each into fields, converts the numbers and lets the Site constructor
 * judge the values, adding the line number to errors about a line. The grid side derives its node
 * counts first and then places each node from its indices.
 */
#include "velmora/jobs/site_list.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

constexpr std::string_view SITE_LIST_HEADER = "site_name,latitude,longitude,vs30_m_s";

// The fields of one CSV line: commas separate, a field in double quotes may hold commas and doubled
// quotes. Returns nothing for a quote left open or text after a closing quote.
std::optional<std::vector<std::string>> csv_fields(std::string_view line) {
  // Starting with one empty field makes n commas give n + 1 fields, so a trailing comma counts as
  // an empty last field.
  std::vector<std::string> fields(1);
  std::size_t index = 0;
  while (index < line.size()) {
    const char c = line[index];
    if (c == ',') {
      fields.emplace_back();
      // A quote opens a quoted field only at the field's start; later in a plain field it is an
      // ordinary character. The line "North, ""A""",30,31,760 has four fields, the first being
      // North, "A".
      ++index;
    } else if (c == '"' && fields.back().empty()) {
      ++index;
      while (true) {
        if (index >= line.size()) return std::nullopt;
        if (line[index] == '"') {
          if (index + 1 < line.size() && line[index + 1] == '"') {
            fields.back() += '"';
            index += 2;
            continue;
          }
          ++index;
          break;
        }
        fields.back() += line[index++];
      }
      // Only a comma or the line's end may follow the closing quote.
      if (index < line.size() && line[index] != ',') return std::nullopt;
    } else {
      fields.back() += c;
      ++index;
    }
  }
  return fields;
}

double field_number(std::string_view name, const std::string& field, std::size_t line_number) {
  const std::optional<double> value = parse_decimal(field);
  if (!value) {
    throw ValidationError("line " + std::to_string(line_number) + ": " + std::string(name) + " \"" + field +
                          "\" is not a number.");
  }
  return *value;
}

}  // namespace

std::vector<Site> parse_site_list(std::string_view text, std::size_t max_sites) {
  std::vector<Site> sites;
  std::size_t line_number = 0;
  bool header_seen = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Lines are cut before quotes are looked at, so a quoted field cannot span lines: its first
    // part ends with an open quote and is refused.
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!header_seen) {
      // Some editors put a UTF-8 byte order mark before the text; left in place, it would make the
      // header comparison fail.
      if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
      if (line != SITE_LIST_HEADER) {
        throw ValidationError("line 1: the header must be \"" + std::string(SITE_LIST_HEADER) + "\".");
      }
      header_seen = true;
      continue;
    }
    if (!is_valid_utf8(line)) {
      throw ValidationError("line " + std::to_string(line_number) + ": the text is not valid UTF-8.");
    }
    if (is_blank(line)) continue;
    const std::optional<std::vector<std::string>> fields = csv_fields(line);
    if (!fields || fields->size() != 4) {
      throw ValidationError("line " + std::to_string(line_number) + ": a site needs 4 fields.");
    }
    // Exactly `max_sites` sites are accepted. The check precedes the conversion, so the list never
    // grows past the cap.
    if (sites.size() == max_sites) throw ValidationError("holds more than " + std::to_string(max_sites) + " sites.");
    const double latitude = field_number("latitude", (*fields)[1], line_number);
    const double longitude = field_number("longitude", (*fields)[2], line_number);
    const double vs30 = field_number("vs30_m_s", (*fields)[3], line_number);
    try {
      sites.emplace_back((*fields)[0], latitude, longitude, vs30);
    } catch (const ValidationError& error) {
      throw ValidationError("line " + std::to_string(line_number) + ": " + error.what());
    }
  }
  // Reached only for empty text, since a first line either matches the header or throws.
  if (!header_seen) throw ValidationError("line 1: the header must be \"" + std::string(SITE_LIST_HEADER) + "\".");
  if (sites.empty()) throw ValidationError("holds no site.");
  return sites;
}

double grid_node_count(double minimum, double maximum, double spacing) {
  // The small addition absorbs rounding: 0.3 / 0.1 comes out just below 3, and floor alone would
  // lose the last node. From 0 to 1 by 0.3 gives 3 + 1 = 4 nodes, the last at 0.9.
  return std::floor((maximum - minimum) / spacing + 1e-9) + 1.0;
}

std::vector<Site> grid_sites(const SiteGrid& grid) {
  // The casts need counts that are finite, not negative and small enough to allocate, so the grid
  // must be checked beforehand.
  const auto columns =
      static_cast<std::size_t>(grid_node_count(grid.longitude_min, grid.longitude_max, grid.spacing_deg));
  const auto rows = static_cast<std::size_t>(grid_node_count(grid.latitude_min, grid.latitude_max, grid.spacing_deg));
  std::vector<Site> sites;
  sites.reserve(rows * columns);
  for (std::size_t row = 0; row < rows; ++row) {
    const double latitude = grid.latitude_min + static_cast<double>(row) * grid.spacing_deg;
    for (std::size_t column = 0; column < columns; ++column) {
      // The name uses the count before insertion: with 11 columns, row 1 and column 2 (from 0)
      // give "grid-14".
      sites.emplace_back("grid-" + std::to_string(sites.size() + 1), latitude,
                         grid.longitude_min + static_cast<double>(column) * grid.spacing_deg, grid.vs30_m_s);
    }
  }
  return sites;
}

}  // namespace velmora
