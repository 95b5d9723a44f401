#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

// Tokens of the formula language and of the common expression syntax around it, which the parser
// recognises only to name what a formula may not use.
enum class TokenKind : std::uint8_t {
  NUMBER,   // decimal literal
  NAME,     // identifier
  KEYWORD,  // and, or, not, if, else, lambda
  STRING,   // quoted literal
  SYMBOL,   // operator or punctuation
  END,
};

struct Token {
  TokenKind kind;
  std::string_view text;  // a view into the formula text
  double number = 0.0;    // NUMBER: its value
};

// Splits a formula into tokens, the last one END. Spaces and tabs separate tokens; any other
// character outside the recognised syntax (line breaks, comments, non-ASCII letters) makes the
// formula invalid.
std::vector<Token> tokenize(std::string_view text);

// Raises the ValidationError of a text that is not one expression of the grammar.
[[noreturn]] void throw_invalid_formula(std::string_view text);

}  // namespace velmora
