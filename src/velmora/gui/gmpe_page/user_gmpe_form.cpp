/*
 * Converts the editor's raw text into the JSON from which a GMPE definition is built, and prepares
 * a file name and error text for the dialogs. The functions share no state; malformed coefficient
 * text is reported by throwing, so the first bad line ends the conversion.
 */
#include "velmora/gui/gmpe_page/user_gmpe_form.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "velmora/core/json_values.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gui/session/form_numbers.hpp"

namespace velmora::gui {

namespace {

constexpr std::string_view BLANKS = " \t\f\v";

// The name and value of one coefficient line, or nothing when the line has no two parts.
std::optional<std::pair<std::string_view, std::string_view>> split_coefficient_line(std::string_view line) {
  // The whole line is searched for '=' before ':' is tried, so "a:b = 2" has the name "a:b".
  // Without either, blanks separate: "c0 -1.23" works, but "c0 1 2" is refused because its value
  // would have two parts.
  for (const char separator : {'=', ':'}) {
    const std::size_t at = line.find(separator);
    if (at != std::string_view::npos) return std::pair{line.substr(0, at), line.substr(at + 1)};
  }
  const std::size_t name_end = line.find_first_of(BLANKS);
  if (name_end == std::string_view::npos) return std::nullopt;
  const std::string_view rest = trim(line.substr(name_end));
  if (rest.find_first_of(BLANKS) != std::string_view::npos) return std::nullopt;
  return std::pair{line.substr(0, name_end), rest};
}

std::string text_or_user_defined(std::string_view text) {
  const std::string_view trimmed = trim(text);
  return trimmed.empty() ? std::string("User Defined") : std::string(trimmed);
}

}  // namespace

GmpeCoefficients parse_user_gmpe_coefficients(std::string_view text) {
  GmpeCoefficients coefficients;
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counts blank and comment lines too, so the number in an error matches the line in the
    // editor.
    ++line_number;
    // A '#' starts a comment only at the beginning of a line; after a value it becomes part of
    // that value.
    if (line.empty() || line.front() == '#') continue;
    const auto parts = split_coefficient_line(line);
    if (!parts) throw std::invalid_argument(fmt::format("Coefficient line {}: use c0 = -1.23", line_number));
    const std::string name(trim(parts->first));
    const std::string_view value = trim(parts->second);
    if (name.empty()) {
      throw std::invalid_argument(fmt::format("Coefficient line {}: coefficient name is empty.", line_number));
    }
    // A repeated name is refused here because the JSON object built later would silently keep only
    // the last value.
    if (std::any_of(coefficients.begin(), coefficients.end(), [&name](const auto& c) { return c.first == name; })) {
      throw std::invalid_argument(fmt::format("Coefficient \"{}\" is entered more than once.", name));
    }
    const std::optional<double> number = parse_decimal(value);
    if (!number)
      throw std::invalid_argument(fmt::format("Coefficient line {}: \"{}\" is not numeric.", line_number, value));
    coefficients.emplace_back(name, *number);
  }
  return coefficients;
}

Json user_gmpe_definition_data(const UserGmpeFormValues& form) {
  // Starts as an object so that a form without coefficients gives an empty object rather than
  // null.
  Json coefficients = Json::object();
  for (const auto& [name, value] : parse_user_gmpe_coefficients(form.coefficients)) coefficients[name] = value;
  return Json{
      {"schema", USER_GMPE_SCHEMA},
      {"name", trim(form.name)},
      {"region", text_or_user_defined(form.region)},
      {"tectonic_regime", text_or_user_defined(form.tectonic_regime)},
      {"distance_measure", trim(form.distance_measure)},
      {"magnitude_range", {parse_form_number(form.min_magnitude), parse_form_number(form.max_magnitude)}},
      {"distance_range_km", {parse_form_number(form.min_distance_km), parse_form_number(form.max_distance_km)}},
      {"coefficients", std::move(coefficients)},
      {"mean_expression", trim(form.mean_expression)},
      {"sigma_expression", trim(form.sigma_expression)},
      {"mean_space", trim(form.mean_space)},
      {"sigma_space", trim(form.sigma_space)},
  };
}

std::string proposed_user_gmpe_file_name(std::string_view name) {
  std::string file_name;
  for (const char c : name) {
    const bool reserved = std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    // "a/b:c" becomes "a_b_c.json". The cast matters where char is signed: bytes of non-ASCII
    // UTF-8 letters would be negative, compare below 0x20 and turn into underscores.
    file_name += reserved || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
  }
  return file_name + ".json";
}

// Follows nested exceptions recursively and puts each cause on its own line, outermost first. A
// cause not derived from std::exception ends the chain without adding text.
std::string message_with_causes(const std::exception& error) {
  std::string message = error.what();
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& cause) {
    message.append("\n").append(message_with_causes(cause));
  } catch (...) {
  }
  return message;
}

}  // namespace velmora::gui
