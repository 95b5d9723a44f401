#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "velmora/core/json_fwd.hpp"

namespace velmora {

// Converts a JSON value given for a numeric field: a JSON number, or a text holding a decimal
// number (see parse_decimal; "inf"/"nan" texts convert and are then refused by finiteness rules).
// Anything else (null, boolean, array, object, other text) throws std::invalid_argument.
double json_to_double(const Json& value);

// Converts a JSON value given for a text field: a text as it is, a number as its decimal form
// (integers as integers, other numbers in the shortest form, so 0.3 becomes "0.3"). Null, booleans,
// arrays and objects throw std::invalid_argument.
std::string json_to_text(const Json& value);

// Looks up a required key of a JSON object; a missing key throws std::invalid_argument naming it.
const Json& json_required(const Json& object, const char* key);

}  // namespace velmora
