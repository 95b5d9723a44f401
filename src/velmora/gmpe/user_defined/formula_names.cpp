/*
 * Holds the fixed vocabulary of the formula language and answers look-ups in it. Each look-up
 * compares the exact spelling and returns nullopt for an unknown name, so callers can try one
 * group after another. The function table also carries the argument counts that evaluation checks.
 */
#include "velmora/gmpe/user_defined/formula_names.hpp"

#include <array>
#include <limits>
#include <numbers>

namespace velmora {
namespace {

// The largest value a node's 32-bit child count can hold, so the upper check cannot fail for min
// and max.
constexpr std::uint32_t ANY_COUNT = std::numeric_limits<std::uint32_t>::max();

// In the order of the enumeration, so that an enumerator indexes its row.
constexpr std::array<FormulaFunctionInfo, 11> FUNCTIONS{{
    {"abs", FormulaFunction::ABS, 1, 1},
    {"exp", FormulaFunction::EXP, 1, 1},
    {"log", FormulaFunction::LOG, 1, 2},
    {"ln", FormulaFunction::LN, 1, 2},
    {"log10", FormulaFunction::LOG10, 1, 1},
    {"sqrt", FormulaFunction::SQRT, 1, 1},
    {"sin", FormulaFunction::SIN, 1, 1},
    {"cos", FormulaFunction::COS, 1, 1},
    {"tan", FormulaFunction::TAN, 1, 1},
    {"min", FormulaFunction::MIN, 2, ANY_COUNT},
    {"max", FormulaFunction::MAX, 2, ANY_COUNT},
}};

bool is_ascii_letter_or_underscore(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

// Case matters: "m" and "VS30" are not variables.
std::optional<FormulaVariable> formula_variable(std::string_view name) noexcept {
  if (name == "M") return FormulaVariable::MAGNITUDE;
  if (name == "R") return FormulaVariable::DISTANCE_KM;
  if (name == "Vs30") return FormulaVariable::VS30_M_S;
  return std::nullopt;
}

std::optional<double> formula_constant(std::string_view name) noexcept {
  if (name == "pi") return std::numbers::pi;
  if (name == "e") return std::numbers::e;
  return std::nullopt;
}

std::optional<FormulaFunction> formula_function(std::string_view name) noexcept {
  for (const FormulaFunctionInfo& info : FUNCTIONS) {
    if (info.name == name) return info.function;
  }
  return std::nullopt;
}

// The enumerators count from 0, so LOG10, the fifth, has value 4 and finds the "log10" row. A new
// function needs its enumerator and its row at the same position.
const FormulaFunctionInfo& function_info(FormulaFunction function) noexcept {
  return FUNCTIONS[static_cast<std::size_t>(function)];
}

// Tests whether a look-up found something, not the value it found.
bool is_reserved_formula_name(std::string_view name) noexcept {
  return formula_variable(name) || formula_constant(name) || formula_function(name);
}

// The empty check comes first because front() needs a character. "c_1" passes; "1c" does not.
bool is_formula_identifier(std::string_view text) noexcept {
  if (text.empty() || !is_ascii_letter_or_underscore(text.front())) return false;
  for (const char c : text) {
    if (!is_ascii_letter_or_underscore(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

}  // namespace velmora
