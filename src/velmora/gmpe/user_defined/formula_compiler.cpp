/*
 * Turns the text of one formula into the flat node array that evaluation walks. The text passes
 * the blank and length checks, parse_formula and validate_formula before lowering starts, and
 * lowering relies on that order: it indexes children and dereferences function look-ups without
 * checking them. Operator leaves and unary plus leave no node behind, while names become variable
 * numbers, constants, function values or coefficient positions.
 */
#include "velmora/gmpe/user_defined/formula_compiler.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/user_defined/formula_parser.hpp"
#include "velmora/gmpe/user_defined/formula_validator.hpp"

namespace velmora {
namespace {

// FLOOR_DIVIDE, MATRIX_MULTIPLY, the shifts and the bitwise operators have no FormulaOp. Meeting
// one here is treated as a programming error, hence logic_error instead of the ValidationError
// that reports bad input.
FormulaOp binary_op(SyntaxOperator op) {
  switch (op) {
    case SyntaxOperator::ADD:
      return FormulaOp::ADD;
    case SyntaxOperator::SUBTRACT:
      return FormulaOp::SUBTRACT;
    case SyntaxOperator::MULTIPLY:
      return FormulaOp::MULTIPLY;
    case SyntaxOperator::DIVIDE:
      return FormulaOp::DIVIDE;
    case SyntaxOperator::REMAINDER:
      return FormulaOp::REMAINDER;
    case SyntaxOperator::POWER:
      return FormulaOp::POWER;
    default:
      throw std::logic_error("A validated formula holds only arithmetic operators.");
  }
}

// Turns a validated syntax tree into evaluation nodes, the root first and the operands of each
// node side by side.
class Lowering {
 public:
  // Keeps a reference and a view, so the tree and the names must outlive this object.
  Lowering(const SyntaxTree& tree, std::span<const std::string> coefficient_names)
      : tree_(tree), coefficient_names_(coefficient_names) {}

  std::vector<FormulaNode> run() {
    // Slot 0 is reserved before anything is lowered because evaluation starts at index 0.
    nodes_.resize(1);
    lower(0, tree_.root);
    return std::move(nodes_);
  }

 private:
  void lower(std::uint32_t slot, std::uint32_t index) {
    const SyntaxNode& node = tree_.nodes[index];
    const std::vector<std::uint32_t>& children = node.children;
    switch (node.kind) {
      case SyntaxKind::NUMBER:
        nodes_[slot] = {.op = FormulaOp::CONSTANT, .value = node.number};
        return;
      case SyntaxKind::NAME:
        nodes_[slot] = name_node(node.name);
        return;
      case SyntaxKind::UNARY:
        // The operand of a unary plus is lowered straight into the slot meant for the plus.
        if (tree_.nodes[children[0]].op == SyntaxOperator::IDENTITY) return lower(slot, children[1]);
        return operation(slot, {.op = FormulaOp::NEGATE}, std::span(children).subspan(1));
      case SyntaxKind::BINARY:
        return operation(slot, {.op = binary_op(tree_.nodes[children[1]].op)},
                         std::array<std::uint32_t, 2>{children[0], children[2]});
      case SyntaxKind::CALL:
        return operation(slot, {.op = FormulaOp::CALL, .function = *formula_function(tree_.nodes[children[0]].name)},
                         std::span(children).subspan(1));
      default:
        throw std::logic_error("A validated formula holds only constructs of the formula language.");
    }
  }

  // Reserves all operand slots before lowering any operand, since lowering one appends its own
  // operands and would otherwise separate the siblings. For M + 2*R the sum is in slot 0, M and
  // the product in 1 and 2, and 2 and R in 3 and 4. Nodes are reached by index because resize may
  // move them.
  void operation(std::uint32_t slot, FormulaNode node, std::span<const std::uint32_t> operands) {
    node.first_child = static_cast<std::uint32_t>(nodes_.size());
    node.child_count = static_cast<std::uint32_t>(operands.size());
    nodes_.resize(nodes_.size() + operands.size());
    nodes_[slot] = node;
    for (std::uint32_t i = 0; i < node.child_count; ++i) lower(node.first_child + i, operands[i]);
  }

  // Reserved names are tried before coefficients. With coefficients {"a", "b"}, "b" gets slot 1.
  // The name must belong to one of the four groups: one found nowhere would get the position just
  // past the last coefficient.
  FormulaNode name_node(std::string_view name) const {
    if (const auto variable = formula_variable(name)) {
      return {.op = FormulaOp::VARIABLE, .slot = static_cast<std::uint32_t>(*variable)};
    }
    if (const auto constant = formula_constant(name)) return {.op = FormulaOp::CONSTANT, .value = *constant};
    if (const auto function = formula_function(name)) return {.op = FormulaOp::FUNCTION_VALUE, .function = *function};
    const auto position = std::find(coefficient_names_.begin(), coefficient_names_.end(), name);
    return {.op = FormulaOp::COEFFICIENT, .slot = static_cast<std::uint32_t>(position - coefficient_names_.begin())};
  }

  const SyntaxTree& tree_;
  std::span<const std::string> coefficient_names_;
  std::vector<FormulaNode> nodes_;
};

}  // namespace

CompiledFormula compile_formula(std::string_view text, std::span<const std::string> coefficient_names) {
  if (is_blank(text)) throw ValidationError("User-defined GMPE expression must not be empty.");
  if (text.size() > MAX_FORMULA_LENGTH) throw ValidationError("User-defined GMPE expression is too long.");
  const SyntaxTree tree = parse_formula(text);
  validate_formula(tree, coefficient_names);
  return CompiledFormula(Lowering(tree, coefficient_names).run(), coefficient_names.size());
}

}  // namespace velmora
