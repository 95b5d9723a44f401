/*
 * Converts loosely typed JSON members to numbers and texts. The optional-returning functions
 * decide what converts; their throwing twins call them and quote the refused value in the error.
 */
#include "velmora/core/json_values.hpp"

#include <stdexcept>
#include <utility>

#include "velmora/core/format.hpp"
#include "velmora/core/text.hpp"

namespace velmora {

std::optional<double> json_as_double(const Json& value) {
  // Integers convert as well, but beyond 2^53 in magnitude they may be rounded to a nearby double.
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return parse_decimal(value.get_ref<const std::string&>());
  return std::nullopt;
}

double json_to_double(const Json& value) {
  if (const std::optional<double> number = json_as_double(value)) return *number;
  throw std::invalid_argument("Value " + value.dump() + " is not a number.");
}

std::optional<std::string> json_as_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  // True for unsigned integers too, so no integer loses digits by passing through a double.
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) return format_shortest(value.get<double>());
  return std::nullopt;
}

std::string json_to_text(const Json& value) {
  if (std::optional<std::string> text = json_as_text(value)) return std::move(*text);
  throw std::invalid_argument("Value " + value.dump() + " is not a text.");
}

const Json& json_required(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw std::invalid_argument(std::string("Missing key \"") + key + "\".");
  // The reference points into `object` and is valid only while that member exists.
  return *found;
}

}  // namespace velmora
