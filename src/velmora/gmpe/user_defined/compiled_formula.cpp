#include "velmora/gmpe/user_defined/compiled_formula.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

[[noreturn]] void fail(std::string_view reason) {
  throw ValidationError("User-defined GMPE expression evaluation failed: " + std::string(reason));
}

double quotient(double dividend, double divisor) {
  if (divisor == 0.0) fail("division by zero");
  return dividend / divisor;
}

// The remainder taking the sign of the divisor (-1 % 3 = 2, 1 % -3 = -2); a zero remainder
// carries the divisor's sign too.
double remainder_of(double dividend, double divisor) {
  if (divisor == 0.0) fail("remainder by zero");
  double remainder = std::fmod(dividend, divisor);
  if (remainder == 0.0) return std::copysign(0.0, divisor);
  if ((divisor < 0.0) != (remainder < 0.0)) remainder += divisor;
  return remainder;
}

double power(double base, double exponent) {
  if (base == 0.0 && exponent < 0.0) fail("zero raised to a negative power");
  if (base < 0.0 && std::isfinite(exponent) && exponent != std::trunc(exponent)) {
    fail("negative number raised to a non-integral power");
  }
  // Squares are common in ground-motion formulas (R² + h²); the product is the correctly rounded
  // square and costs a fraction of a general power.
  const double result = exponent == 2.0 ? base * base : std::pow(base, exponent);
  if (std::isinf(result) && std::isfinite(base) && std::isfinite(exponent)) fail("overflow in power");
  return result;
}

double exponential(double x) {
  const double result = std::exp(x);
  if (std::isinf(result) && std::isfinite(x)) fail("overflow in exp");
  return result;
}

// NaN passes the domain checks and comes out as NaN, which the final check refuses.
void check_logarithm_argument(double x) {
  if (x <= 0.0) fail("logarithm of a non-positive number");
}

double natural_log(double x) {
  check_logarithm_argument(x);
  return std::log(x);
}

double logarithm(double x, double base) {
  const double numerator = natural_log(x);
  if (base <= 0.0) fail("logarithm to a non-positive base");
  if (base == 1.0) fail("logarithm to base 1");
  return numerator / std::log(base);
}

// The two-operand operations.
double operation(FormulaOp op, double left, double right) {
  switch (op) {
    case FormulaOp::ADD:
      return left + right;
    case FormulaOp::SUBTRACT:
      return left - right;
    case FormulaOp::MULTIPLY:
      return left * right;
    case FormulaOp::DIVIDE:
      return quotient(left, right);
    case FormulaOp::REMAINDER:
      return remainder_of(left, right);
    default:
      break;  // POWER
  }
  return power(left, right);
}

double square_root(double x) {
  if (x < 0.0) fail("square root of a negative number");
  return std::sqrt(x);
}

// One evaluation: walks the tree from the root. The compiler bounds the tree's depth, and with it
// the recursion.
class Evaluation {
 public:
  Evaluation(std::span<const FormulaNode> nodes, const FormulaVariables& variables,
             std::span<const double> coefficients) noexcept
      : nodes_(nodes), variables_(variables), coefficients_(coefficients) {}

  double value(std::uint32_t index) const {
    const FormulaNode& node = nodes_[index];
    switch (node.op) {
      case FormulaOp::CONSTANT:
        return node.value;
      case FormulaOp::VARIABLE:
        return variable(static_cast<FormulaVariable>(node.slot));
      case FormulaOp::COEFFICIENT:
        return coefficients_[node.slot];
      case FormulaOp::FUNCTION_VALUE:
        fail("function " + std::string(function_info(node.function).name) + " used as a value");
      case FormulaOp::NEGATE:
        return -value(node.first_child);
      case FormulaOp::CALL:
        return call(node);
      default:
        break;
    }
    // Two operands, the left one evaluated first.
    const double left = value(node.first_child);
    return operation(node.op, left, value(node.first_child + 1));
  }

 private:
  double variable(FormulaVariable which) const noexcept {
    switch (which) {
      case FormulaVariable::MAGNITUDE:
        return variables_.magnitude;
      case FormulaVariable::DISTANCE_KM:
        return variables_.distance_km;
      case FormulaVariable::VS30_M_S:
        break;
    }
    return variables_.vs30_m_s;
  }

  // The arguments are evaluated, left to right, before the function checks their number; min and
  // max fold them as they come, so any count needs no storage.
  double call(const FormulaNode& node) const {
    const FormulaFunctionInfo& info = function_info(node.function);
    const bool smallest = node.function == FormulaFunction::MIN;
    double first = 0.0;
    double second = 0.0;
    double extreme = 0.0;
    for (std::uint32_t i = 0; i < node.child_count; ++i) {
      const double argument = value(node.first_child + i);
      if (i == 0) {
        first = extreme = argument;
        continue;
      }
      if (i == 1) second = argument;
      // The first of equal or unordered values is kept.
      if (smallest ? argument < extreme : argument > extreme) extreme = argument;
    }
    if (node.child_count < info.min_arguments || node.child_count > info.max_arguments) {
      fail("wrong number of arguments for " + std::string(info.name));
    }
    switch (node.function) {
      case FormulaFunction::ABS:
        return std::fabs(first);
      case FormulaFunction::EXP:
        return exponential(first);
      case FormulaFunction::LOG:
      case FormulaFunction::LN:
        return node.child_count == 1 ? natural_log(first) : logarithm(first, second);
      case FormulaFunction::LOG10:
        check_logarithm_argument(first);
        return std::log10(first);
      case FormulaFunction::SQRT:
        return square_root(first);
      case FormulaFunction::SIN:
        return std::sin(first);
      case FormulaFunction::COS:
        return std::cos(first);
      case FormulaFunction::TAN:
        return std::tan(first);
      case FormulaFunction::MIN:
      case FormulaFunction::MAX:
        break;
    }
    return extreme;
  }

  std::span<const FormulaNode> nodes_;
  const FormulaVariables& variables_;
  std::span<const double> coefficients_;
};

}  // namespace

CompiledFormula::CompiledFormula(std::vector<FormulaNode> nodes, std::size_t coefficient_count)
    : nodes_(std::move(nodes)), coefficient_count_(coefficient_count) {}

double CompiledFormula::evaluate(const FormulaVariables& variables, std::span<const double> coefficients) const {
  if (coefficients.size() != coefficient_count_) {
    throw std::invalid_argument("The coefficient values do not match the names the formula was compiled with.");
  }
  const double result = Evaluation(nodes_, variables, coefficients).value(0);
  if (!std::isfinite(result)) throw ValidationError("User-defined GMPE expression returned a non-finite value.");
  return result;
}

}  // namespace velmora
