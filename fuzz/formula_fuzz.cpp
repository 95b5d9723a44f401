// Feeds arbitrary bytes to the formula compiler and evaluates whatever compiles, at a few points
// that reach the edges of the arithmetic. ValidationError is the one expected failure: any other
// exception escapes and ends the run, and the sanitizers catch memory faults, undefined behaviour
// and a recursion that would exhaust the stack.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/gmpe/user_defined/formula_compiler.hpp"

namespace {

using velmora::FormulaVariables;

const std::vector<std::string> COEFFICIENT_NAMES{"c0", "c1", "c2", "h"};
constexpr std::array<double, 4> COEFFICIENT_VALUES{-4.0, 1.0, -1.2, 5.0};
constexpr std::array<FormulaVariables, 4> POINTS{{
    {.magnitude = 6.0, .distance_km = 10.0, .vs30_m_s = 760.0},
    {.magnitude = 0.0, .distance_km = 0.0, .vs30_m_s = 1e-300},
    {.magnitude = -7.5, .distance_km = 1e300, .vs30_m_s = 3000.0},
    {.magnitude = 1e308, .distance_km = 5e-324, .vs30_m_s = std::numeric_limits<double>::max()},
}};

// Every message the compiler and evaluator may give starts with one of these.
bool is_documented_message(std::string_view message) {
  for (const std::string_view start : {"User-defined GMPE expression ", "Invalid user-defined GMPE expression: ",
                                       "Unsupported syntax in user-defined GMPE expression: ", "Unknown symbol \"",
                                       "Only approved mathematical functions may be called in a user-defined GMPE.",
                                       "Keyword arguments are not supported in user-defined GMPE expressions."}) {
    if (message.substr(0, start.size()) == start) return true;
  }
  return false;
}

void check(const velmora::ValidationError& error) {
  if (!is_documented_message(error.what())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const velmora::CompiledFormula formula = velmora::compile_formula(text, COEFFICIENT_NAMES);
    for (const FormulaVariables& point : POINTS) {
      try {
        formula.evaluate(point, COEFFICIENT_VALUES);
      } catch (const velmora::ValidationError& error) {
        check(error);
      }
    }
  } catch (const velmora::ValidationError& error) {
    check(error);
  }
  return 0;
}
