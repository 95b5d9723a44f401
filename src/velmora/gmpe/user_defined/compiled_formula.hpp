#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/gmpe/user_defined/formula_names.hpp"

namespace velmora {

// The inputs a ground-motion formula reads: M, R (km, in the model's distance measure), Vs30 (m/s).
struct FormulaVariables {
  double magnitude = 0.0;
  double distance_km = 0.0;
  double vs30_m_s = 0.0;
};

enum class FormulaOp : std::uint8_t {
  CONSTANT,
  VARIABLE,
  COEFFICIENT,
  FUNCTION_VALUE,  // a function name outside a call, which fails when evaluated
  NEGATE,
  ADD,
  SUBTRACT,
  MULTIPLY,
  DIVIDE,
  REMAINDER,
  POWER,
  CALL,
};

// One node of a compiled formula; its operands are the `child_count` nodes from `first_child` on.
struct FormulaNode {
  FormulaOp op;
  FormulaFunction function = FormulaFunction::ABS;  // CALL, FUNCTION_VALUE
  std::uint32_t slot = 0;  // VARIABLE: a FormulaVariable; COEFFICIENT: the coefficient's position
  std::uint32_t first_child = 0;
  std::uint32_t child_count = 0;
  double value = 0.0;  // CONSTANT
};

// A validated formula ready for evaluation, made only by compile_formula. Immutable: one formula
// may be evaluated from several threads at once.
class CompiledFormula {
 public:
  // The value of the formula in double arithmetic, operands left to right. `coefficients` holds
  // the coefficient values in the order of the names the formula was compiled with. Allocates
  // nothing unless it fails: ValidationError "User-defined GMPE expression evaluation failed:
  // {reason}" for a domain, overflow, division or arity fault, and "User-defined GMPE expression
  // returned a non-finite value." for a result that is not finite.
  double evaluate(const FormulaVariables& variables, std::span<const double> coefficients) const;

  std::size_t coefficient_count() const noexcept { return coefficient_count_; }

 private:
  friend CompiledFormula compile_formula(std::string_view text, std::span<const std::string> coefficient_names);
  CompiledFormula(std::vector<FormulaNode> nodes, std::size_t coefficient_count);

  std::vector<FormulaNode> nodes_;  // the root first
  std::size_t coefficient_count_;
};

}  // namespace velmora
