#pragma once

#include <string>
#include <string_view>

#include "velmora/core/json_values.hpp"

namespace velmora {

// How write_json lays out a document.
struct JsonWriteOptions {
  // Object keys in code-point order instead of their insertion order.
  bool sort_keys = false;
  // A line feed after the closing bracket of the document.
  bool final_newline = false;
  // Every character outside printable ASCII as a \uXXXX escape (lower-case hex, surrogate pairs
  // above U+FFFF); otherwise UTF-8 text is written as it is.
  bool ascii_only = false;
  // Non-finite doubles as the bare tokens Infinity, -Infinity and NaN, which many JSON readers
  // accept, instead of refusing them.
  bool non_finite_tokens = false;
  // No whitespace at all: separators "," and ":", no line feeds or indentation.
  bool compact = false;
};

// Writes the indented form of Velmora's files: two spaces per level, one member or element per
// line, ": " between key and value, "[]" and "{}" for empty containers, line feeds only. Doubles take
// the shortest text that reads back to the same double, with a decimal point or an exponent
// (format_shortest: 10.0, 1e-05); integers stay integers.
// Throws std::invalid_argument for a non-finite double (JSON has no form for it) unless
// non_finite_tokens is set, and for a text that is not valid UTF-8.
std::string write_json(const Json& document, const JsonWriteOptions& options = {});

// The canonical text that digests are taken over: compact, keys sorted in code-point order at every
// depth, UTF-8 written as it is, integers as integers, doubles in their shortest round-trip form.
// Throws std::invalid_argument for a non-finite double.
std::string canonical_json(const Json& document);

// Whether `text` is UTF-8 that write_json takes (no overlong form, surrogate or cut sequence): a
// reader of other text checks it so that its file is refused where it is read, not when written.
bool is_valid_utf8(std::string_view text);

}  // namespace velmora
