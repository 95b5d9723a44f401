// Cost of one evaluation of a user-defined ground-motion formula, beside the same formula written
// in C++, and of a whole user-model PGA call (both formulas and the unit conversion).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "velmora/gmpe/user_defined/formula_compiler.hpp"
#include "velmora/gmpe/user_defined/user_defined_gmpe.hpp"

namespace velmora {
namespace {

// With the values below, M = 4.5, R = 1 and Vs30 = 760 give -4.0 + 4.5 - 1.2 * ln(sqrt(26)) + 0,
// about -1.455.
constexpr const char* MEAN_FORMULA = "c0 + c1*M + c2*log(sqrt(R**2 + h**2)) + c3*log(Vs30/760)";
const std::vector<std::string> NAMES{"c0", "c1", "c2", "c3", "h"};
// Matched to NAMES by position, so both lists must keep the same order and length;
// BM_NativeFormula also indexes it directly, with h at 4.
constexpr std::array<double, 5> VALUES{-4.0, 1.0, -1.2, -0.5, 5.0};

// Inputs vary from call to call so that nothing is hoisted out of the loop.
FormulaVariables variables_at(long i) {
  // Magnitude runs from 4.5 to 7.49 and distance from 1 to 199 km, inside the ranges
  // BM_UserModelPga declares. The periods 300 and 397 share no factor, so a pair recurs only after
  // 119,100 calls.
  return {.magnitude = 4.5 + 0.01 * static_cast<double>(i % 300),
          .distance_km = 1.0 + 0.5 * static_cast<double>(i % 397),
          .vs30_m_s = 760.0};
}

void BM_CompiledFormula(benchmark::State& state) {
  const CompiledFormula formula = compile_formula(MEAN_FORMULA, NAMES);
  long i = 0;
  // Compilation stays outside the loop; the timing covers evaluation plus variables_at, which the
  // native loop pays for too.
  for (auto _ : state) benchmark::DoNotOptimize(formula.evaluate(variables_at(i++), VALUES));
}
BENCHMARK(BM_CompiledFormula);

void BM_NativeFormula(benchmark::State& state) {
  long i = 0;
  for (auto _ : state) {
    const FormulaVariables v = variables_at(i++);
    // A hand-written copy of MEAN_FORMULA: change both together, or the two timings no longer
    // compare the same arithmetic.
    benchmark::DoNotOptimize(VALUES[0] + VALUES[1] * v.magnitude +
                             VALUES[2] * std::log(std::sqrt(std::pow(v.distance_km, 2) + std::pow(VALUES[4], 2))) +
                             VALUES[3] * std::log(v.vs30_m_s / 760.0));
  }
}
BENCHMARK(BM_NativeFormula);

void BM_UserModelPga(benchmark::State& state) {
  std::vector<std::pair<std::string, double>> coefficients;
  for (std::size_t k = 0; k < NAMES.size(); ++k) coefficients.emplace_back(NAMES[k], VALUES[k]);
  // Built once, before timing. Over the magnitudes used, sigma falls from 0.63 at 4.5 to about
  // 0.57 at 7.49, so it stays positive.
  const UserDefinedPgaGmpe model{UserDefinedGmpeDefinition({.name = "Bench",
                                                            .distance_measure = "Rjb",
                                                            .magnitude_range = {4.0, 8.0},
                                                            .distance_range_km = {0.0, 300.0},
                                                            .coefficients = coefficients,
                                                            .mean_expression = MEAN_FORMULA,
                                                            .sigma_expression = "0.6 - 0.02*(M - 6)",
                                                            .mean_space = "log10_cm_s2"})};
  long i = 0;
  for (auto _ : state) {
    const FormulaVariables v = variables_at(i++);
    // Constructed anew on every pass, so its cost is part of the measured call.
    const GmpeInput input({.magnitude = v.magnitude, .distance_km = v.distance_km, .vs30_m_s = v.vs30_m_s});
    benchmark::DoNotOptimize(model.pga(input).mean_ln_g());
  }
}
BENCHMARK(BM_UserModelPga);

}  // namespace
}  // namespace velmora
