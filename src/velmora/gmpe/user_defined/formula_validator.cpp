/*
 * Walks the syntax tree of a parsed formula and throws ValidationError at the first node the
 * language does not admit. validate_formula feeds nodes from a queue to check_node, which tests
 * the construct, then the name, then the call. Calls go on to check_call, which looks one level
 * down at the callee and the arguments. The tree and the coefficient names are only read, and no
 * state is kept between runs.
 */
#include "velmora/gmpe/user_defined/formula_validator.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/gmpe/user_defined/formula_names.hpp"

namespace velmora {
namespace {

// An empty result means the operator is admitted. The default takes the arithmetic and sign
// operators, so an enumerator added later counts as admitted until it gets a case here.
std::optional<std::string_view> unsupported_operator_kind(SyntaxOperator op) noexcept {
  switch (op) {
    case SyntaxOperator::FLOOR_DIVIDE:
      return "floor division";
    case SyntaxOperator::MATRIX_MULTIPLY:
      return "matrix multiplication";
    case SyntaxOperator::BIT_AND:
    case SyntaxOperator::BIT_OR:
    case SyntaxOperator::BIT_XOR:
    case SyntaxOperator::SHIFT_LEFT:
    case SyntaxOperator::SHIFT_RIGHT:
    case SyntaxOperator::INVERT:
      return "bitwise operator";
    case SyntaxOperator::NOT:
      return "boolean operator";
    default:
      return std::nullopt;
  }
}

// The name of the construct a node stands for when the language does not admit it.
std::optional<std::string_view> unsupported_kind(const SyntaxNode& node) noexcept {
  // KEYWORD_ARGUMENT also falls into the default: check_call refuses it while its parent CALL is
  // being checked, before the argument itself leaves the queue.
  switch (node.kind) {
    case SyntaxKind::OPERATOR:
      return unsupported_operator_kind(node.op);
    case SyntaxKind::COMPARISON:
      return "comparison";
    case SyntaxKind::BOOLEAN:
      return "boolean operator";
    case SyntaxKind::CONDITIONAL:
      return "conditional expression";
    case SyntaxKind::SUBSCRIPT:
      return "subscript";
    case SyntaxKind::ATTRIBUTE:
      return "attribute access";
    case SyntaxKind::COLLECTION:
      return "collection literal";
    case SyntaxKind::LAMBDA:
      return "lambda";
    case SyntaxKind::STRING:
      return "string literal";
    default:
      return std::nullopt;
  }
}

bool is_known_name(std::string_view name, std::span<const std::string> coefficient_names) {
  return is_reserved_formula_name(name) ||
         std::find(coefficient_names.begin(), coefficient_names.end(), name) != coefficient_names.end();
}

// Reads the callee as the first child, so a CALL node must have at least one. An unknown callee as
// in "foo(1)" gets the message about approved functions, not the one about unknown symbols,
// because the call is checked before its children are visited.
void check_call(const SyntaxTree& tree, const SyntaxNode& call) {
  const SyntaxNode& callee = tree.nodes[call.children.front()];
  if (callee.kind != SyntaxKind::NAME || !formula_function(callee.name)) {
    throw ValidationError("Only approved mathematical functions may be called in a user-defined GMPE.");
  }
  // The scan includes the callee, which is harmless: it is known to be a NAME by now.
  const auto is_keyword = [&](std::uint32_t child) { return tree.nodes[child].kind == SyntaxKind::KEYWORD_ARGUMENT; };
  if (std::any_of(call.children.begin(), call.children.end(), is_keyword)) {
    throw ValidationError("Keyword arguments are not supported in user-defined GMPE expressions.");
  }
}

void check_node(const SyntaxTree& tree, const SyntaxNode& node, std::span<const std::string> coefficient_names) {
  if (const auto kind = unsupported_kind(node)) {
    throw ValidationError("Unsupported syntax in user-defined GMPE expression: " + std::string(*kind) + ".");
  }
  if (node.kind == SyntaxKind::NAME && !is_known_name(node.name, coefficient_names)) {
    throw ValidationError("Unknown symbol \"" + std::string(node.name) + "\" in user-defined GMPE expression.");
  }
  if (node.kind == SyntaxKind::CALL) check_call(tree, node);
}

}  // namespace

void validate_formula(const SyntaxTree& tree, std::span<const std::string> coefficient_names) {
  std::vector<std::uint32_t> queue{tree.root};
  // The loop goes by index because the insert below may reallocate the queue and invalidate
  // iterators. The reference to the node stays valid, as it points into the tree. For "a + b * 2"
  // the order is the outer BINARY, a, +, the inner BINARY, b, *, 2.
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const SyntaxNode& node = tree.nodes[queue[next]];
    check_node(tree, node, coefficient_names);
    queue.insert(queue.end(), node.children.begin(), node.children.end());
  }
}

}  // namespace velmora
