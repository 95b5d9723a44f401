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

using Y97Row = YoungsEtAl1997Coefficients;

// Rows exactly as published (scripts/coefficient-rows --csv YoungsEtAl1997SInter.COEFFS_ROCK.csv):
// period_s, C1, C2, C3, C4, C5.
constexpr CoefficientTable Y97_ROCK{std::array<Y97Row, 12>{{
    {0.0, 0.0, 0.0, -2.552, 1.45, -0.1},
    {0.075, 1.275, 0.0, -2.707, 1.45, -0.1},
    {0.1, 1.188, -0.0011, -2.655, 1.45, -0.1},
    {0.2, 0.722, -0.0027, -2.528, 1.45, -0.1},
    {0.3, 0.246, -0.0036, -2.454, 1.45, -0.1},
    {0.4, -0.115, -0.0043, -2.401, 1.45, -0.1},
    {0.5, -0.4, -0.0048, -2.36, 1.45, -0.1},
    {0.75, -1.149, -0.0057, -2.286, 1.45, -0.1},
    {1.0, -1.736, -0.0064, -2.234, 1.45, -0.1},
    {1.5, -2.634, -0.0073, -2.16, 1.5, -0.1},
    {2.0, -3.328, -0.008, -2.107, 1.55, -0.1},
    {3.0, -4.511, -0.0089, -2.033, 1.65, -0.1},
}}};

constexpr CoefficientTable Y97_SOIL{std::array<Y97Row, 12>{{
    {0.0, 0.0, 0.0, -2.329, 1.45, -0.1},
    {0.075, 2.4, -0.0019, -2.697, 1.45, -0.1},
    {0.1, 2.516, -0.0019, -2.697, 1.45, -0.1},
    {0.2, 1.549, -0.002, -2.464, 1.45, -0.1},
    {0.3, 0.793, -0.002, -2.327, 1.45, -0.1},
    {0.4, 0.144, -0.0035, -2.23, 1.45, -0.1},
    {0.5, -0.438, -0.0048, -2.14, 1.45, -0.1},
    {0.75, -1.704, -0.0066, -1.952, 1.45, -0.1},
    {1.0, -2.87, -0.0114, -1.785, 1.45, -0.1},
    {1.5, -5.101, -0.0164, -1.47, 1.5, -0.1},
    {2.0, -6.433, -0.0221, -1.29, 1.55, -0.1},
    {3.0, -6.672, -0.0235, -1.347, 1.65, -0.1},
}}};

// The soil row of a period sits where its rock row does.
constexpr bool y97_same_periods() {
  const std::span<const Y97Row> rock = Y97_ROCK;
  const std::span<const Y97Row> soil = Y97_SOIL;
  if (rock.size() != soil.size()) return false;
  for (std::size_t i = 0; i < rock.size(); ++i) {
    if (rock[i].period_s != soil[i].period_s) return false;
  }
  return true;
}
static_assert(y97_same_periods(), "rock and soil rows at different periods");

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

std::span<const Y97Row> YoungsEtAl1997SInter::coefficient_table() noexcept { return Y97_ROCK; }

std::span<const Y97Row> YoungsEtAl1997SInter::soil_coefficient_table() noexcept { return Y97_SOIL; }

LognormalGroundMotion YoungsEtAl1997SInter::evaluate(const GmpeInput& inputs, const Y97Row& rock_row) const {
  const bool rock = inputs.vs30_m_s() >= Y97_ROCK_VS30_M_S;
  // The soil row at the rock row's place (y97_same_periods).
  const std::size_t index = static_cast<std::size_t>(&rock_row - coefficient_table().data());
  const Y97Row& row = rock ? rock_row : soil_coefficient_table()[index];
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
