#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "velmora/core/json_fwd.hpp"

namespace velmora {

// Converts a JSON value given for a numeric field: a JSON number, or a text holding a decimal
// number (see parse_decimal; "inf"/"nan" texts convert and are then refused by finiteness rules).
// Anything else (null, boolean, array, object, other text) has no number.
std::optional<double> json_as_double(const Json& value);
// The same, throwing std::invalid_argument for a value without a number.
double json_to_double(const Json& value);

// Converts a JSON value given for a text field: a text as it is, a number as its decimal form
// (integers as integers, other numbers in the shortest form, so 0.3 becomes "0.3"). Null, booleans,
// arrays and objects have no text.
std::optional<std::string> json_as_text(const Json& value);
// The same, throwing std::invalid_argument for a value without a text.
std::string json_to_text(const Json& value);

// Looks up a required key of a JSON object; a missing key throws std::invalid_argument naming it.
const Json& json_required(const Json& object, const char* key);

}  // namespace velmora
