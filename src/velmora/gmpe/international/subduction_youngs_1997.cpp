// Youngs, R. R., Chiou, S.-J., Silva, W. J. and Humphrey, J. R. (1997). Strong ground motion
// attenuation relationships for subduction zone earthquakes. Seismological Research Letters 68(1),
// 58-73. doi:10.1785/gssrl.68.1.58 (interface events: no event-type term).

#include "velmora/gmpe/international/subduction_youngs_1997.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace velmora {
namespace {

using Row = YoungsEtAl1997Coefficients;

// Rows as published (scripts/coefficient-rows): period_s, C1, C2, C3, C4, C5.
constexpr CoefficientTable ROCK{std::array<Row, 6>{{
    {0.0, 0.0, 0.0, -2.552, 1.45, -0.1},
    {0.1, 1.188, -0.0011, -2.655, 1.45, -0.1},
    {0.2, 0.722, -0.0027, -2.528, 1.45, -0.1},
    {0.5, -0.4, -0.0048, -2.36, 1.45, -0.1},
    {1.0, -1.736, -0.0064, -2.234, 1.45, -0.1},
    {2.0, -3.328, -0.008, -2.107, 1.55, -0.1},
}}};

constexpr CoefficientTable SOIL{std::array<Row, 6>{{
    {0.0, 0.0, 0.0, -2.329, 1.45, -0.1},
    {0.1, 2.516, -0.0019, -2.697, 1.45, -0.1},
    {0.2, 1.549, -0.002, -2.464, 1.45, -0.1},
    {0.5, -0.438, -0.0048, -2.14, 1.45, -0.1},
    {1.0, -2.87, -0.0114, -1.785, 1.45, -0.1},
    {2.0, -6.433, -0.0221, -1.29, 1.55, -0.1},
}}};

// The soil row of a period sits where its rock row does.
constexpr bool same_periods() {
  const std::span<const Row> rock = ROCK;
  const std::span<const Row> soil = SOIL;
  if (rock.size() != soil.size()) return false;
  for (std::size_t i = 0; i < rock.size(); ++i) {
    if (rock[i].period_s != soil[i].period_s) return false;
  }
  return true;
}
static_assert(same_periods(), "rock and soil rows at different periods");

// The base constants A1 ... A6 of one site class.
struct BaseConstants {
  double a1;
  double a2;
  double a3;
  double a4;
  double a5;
  double a6;
};

constexpr BaseConstants ROCK_BASE{0.2418, 1.414, 10.0, 1.7818, 0.554, 0.00607};
constexpr BaseConstants SOIL_BASE{-0.6687, 1.438, 10.0, 1.097, 0.617, 0.00648};

// Rock from this Vs30 on (m/s); the magnitude range the standard deviation reads.
constexpr double Y97_ROCK_VS30_M_S = 760.0;
constexpr double SIGMA_MIN_MAGNITUDE = 0.0;
constexpr double SIGMA_MAX_MAGNITUDE = 8.0;

}  // namespace

std::span<const Row> YoungsEtAl1997SInter::coefficient_table() noexcept { return ROCK; }

std::span<const Row> YoungsEtAl1997SInter::soil_coefficient_table() noexcept { return SOIL; }

LognormalGroundMotion YoungsEtAl1997SInter::evaluate(const GmpeInput& inputs, const Row& rock_row) const {
  const bool rock = inputs.vs30_m_s() >= Y97_ROCK_VS30_M_S;
  // The soil row at the rock row's place (same_periods).
  const std::size_t index = static_cast<std::size_t>(&rock_row - coefficient_table().data());
  const Row& row = rock ? rock_row : soil_coefficient_table()[index];
  const BaseConstants& base = rock ? ROCK_BASE : SOIL_BASE;
  const double magnitude = inputs.magnitude();
  const double to_a3 = base.a3 - magnitude;
  const double mean_ln_g = base.a1 + base.a2 * magnitude + row.c1 + row.c2 * to_a3 * to_a3 * to_a3 +
                           row.c3 * std::log(inputs.distance_km() + base.a4 * std::exp(base.a5 * magnitude)) +
                           base.a6 * *inputs.hypocentral_depth_km();
  const double sigma_ln = row.c4 + row.c5 * std::clamp(magnitude, SIGMA_MIN_MAGNITUDE, SIGMA_MAX_MAGNITUDE);
  return {mean_ln_g, sigma_ln};
}

}  // namespace velmora
