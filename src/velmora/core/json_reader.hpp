#pragma once

#include <string_view>

#include "velmora/core/json_values.hpp"

namespace velmora {

// Containers nested deeper than this are refused while parsing. The JSON library parses without
// recursion, but every recursive walk over a document (writing it, copying it, quoting a value in
// a message) would otherwise go as deep as a hand-made file says, and overflow the stack.
inline constexpr int MAX_JSON_DEPTH = 256;

// Parses one complete JSON document, more strictly than the JSON library does by default: besides
// syntax errors, NaN and Infinity literals, numbers beyond the range of a double and ill-formed
// UTF-8, it refuses a leading byte-order mark (which the library skips), a key repeated within one
// object (of which the library would keep only the last value, unseen) and nesting deeper than
// MAX_JSON_DEPTH. Throws std::invalid_argument describing the first problem found.
Json parse_json_strict(std::string_view text);

}  // namespace velmora
