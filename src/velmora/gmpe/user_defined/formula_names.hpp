#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

// The names a ground-motion formula may use besides its coefficients: the variables, the two
// constants and the approved functions.

enum class FormulaVariable : std::uint8_t { MAGNITUDE, DISTANCE_KM, VS30_M_S };

enum class FormulaFunction : std::uint8_t { ABS, EXP, LOG, LN, LOG10, SQRT, SIN, COS, TAN, MIN, MAX };

struct FormulaFunctionInfo {
  std::string_view name;
  FormulaFunction function;
  std::uint32_t min_arguments;
  std::uint32_t max_arguments;
};

// "M", "R", "Vs30".
std::optional<FormulaVariable> formula_variable(std::string_view name) noexcept;
// pi and e as the nearest doubles.
std::optional<double> formula_constant(std::string_view name) noexcept;
std::optional<FormulaFunction> formula_function(std::string_view name) noexcept;
const FormulaFunctionInfo& function_info(FormulaFunction function) noexcept;

// A variable, constant or function name, which no coefficient may take.
bool is_reserved_formula_name(std::string_view name) noexcept;

// An ASCII letter or underscore, then ASCII letters, digits or underscores.
bool is_formula_identifier(std::string_view text) noexcept;

}  // namespace velmora
