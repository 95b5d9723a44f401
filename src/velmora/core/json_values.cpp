#include "velmora/core/json_values.hpp"

#include <stdexcept>

#include "velmora/core/format.hpp"
#include "velmora/core/text.hpp"

namespace velmora {

double json_to_double(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    if (auto number = parse_decimal(value.get_ref<const std::string&>())) return *number;
  }
  throw std::invalid_argument("Value " + value.dump() + " is not a number.");
}

std::string json_to_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) return format_shortest(value.get<double>());
  throw std::invalid_argument("Value " + value.dump() + " is not a text.");
}

const Json& json_required(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw std::invalid_argument(std::string("Missing key \"") + key + "\".");
  return *found;
}

}  // namespace velmora
