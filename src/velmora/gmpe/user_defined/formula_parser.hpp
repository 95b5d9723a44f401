#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

// Longest formula text, in bytes, and deepest nesting of its syntax tree. Parsing, compiling and
// evaluating recurse along the tree, so the depth limit keeps every formula far from the end of
// any thread's stack.
inline constexpr std::size_t MAX_FORMULA_LENGTH = 10000;
inline constexpr int MAX_FORMULA_DEPTH = 200;

enum class SyntaxKind : std::uint8_t {
  // Constructs of the formula language.
  NUMBER,
  NAME,
  OPERATOR,  // leaf naming the operator of its BINARY or UNARY parent
  BINARY,    // children: left operand, OPERATOR, right operand
  UNARY,     // children: OPERATOR, operand
  CALL,      // children: callee, positional arguments, KEYWORD_ARGUMENTs
  KEYWORD_ARGUMENT,
  // Constructs of common expression syntax that formulas may not use; children in source order.
  COMPARISON,
  BOOLEAN,
  CONDITIONAL,
  SUBSCRIPT,
  ATTRIBUTE,
  COLLECTION,
  LAMBDA,
  STRING,
};

enum class SyntaxOperator : std::uint8_t {
  ADD,
  SUBTRACT,
  MULTIPLY,
  DIVIDE,
  REMAINDER,
  POWER,
  NEGATE,
  IDENTITY,  // unary plus
  // Outside the formula language.
  FLOOR_DIVIDE,
  MATRIX_MULTIPLY,
  BIT_AND,
  BIT_OR,
  BIT_XOR,
  SHIFT_LEFT,
  SHIFT_RIGHT,
  INVERT,
  NOT,
};

struct SyntaxNode {
  SyntaxKind kind;
  SyntaxOperator op = SyntaxOperator::ADD;  // OPERATOR
  double number = 0.0;                      // NUMBER
  std::string_view name;                    // NAME: a view into the formula text
  std::vector<std::uint32_t> children;
  int depth = 1;  // of the subtree this node roots
};

// One parsed expression. Views into the formula text: the tree must not outlive it.
struct SyntaxTree {
  std::vector<SyntaxNode> nodes;
  std::uint32_t root = 0;
};

// Parses one expression of the formula language or of the common syntax around it (integer
// division, bit operators, comparisons, boolean operators, conditionals, indexing, member access,
// collections, lambdas, keyword arguments, strings, "@"), with the usual precedences. Raises
// ValidationError "Invalid user-defined GMPE expression: {text}" for anything else, and the depth
// message for a tree nested deeper than MAX_FORMULA_DEPTH.
SyntaxTree parse_formula(std::string_view text);

}  // namespace velmora
