#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace gulkan_kalkan_2002_cases {

GmpeInput input(double magnitude, double rjb_km, double vs30_m_s) {
  return GmpeInput({.magnitude = magnitude, .distance_km = rjb_km, .vs30_m_s = vs30_m_s});
}

// About -1.52 by the published equation; the tolerance is that of the three published digits.
TEST(GulkanKalkan2002, PgaAtM65TenKilometresOnStiffSoil) {
  const LognormalGroundMotion motion = GulkanKalkan2002().pga(input(6.5, 10.0, 400.0));
  EXPECT_NEAR(motion.mean_ln_g(), -1.52, 0.005);
  EXPECT_EQ(motion.sigma_ln(), 0.562);
  EXPECT_FALSE(motion.has_sigma_components());
}

// The site term bV ln(Vs30 / VA) vanishes at VA, so doubling Vs30 from there shifts the mean by
// exactly bV ln 2 up to rounding (PGA: bV = -0.297, VA = 1381 m/s).
TEST(GulkanKalkan2002, ScalesWithVs30ThroughItsPeriodCoefficients) {
  const GulkanKalkan2002 model;
  const double at_va = model.pga(input(6.0, 25.0, 1381.0)).mean_ln_g();
  const double doubled = model.pga(input(6.0, 25.0, 2762.0)).mean_ln_g();
  EXPECT_NEAR(doubled - at_va, -0.297 * std::log(2.0), 1e-14);
  // At 2 s bV is -0.019: soft soil amplifies long periods much less than PGA.
  const double soft_pga =
      model.pga(input(6.0, 25.0, 200.0)).mean_ln_g() - model.pga(input(6.0, 25.0, 760.0)).mean_ln_g();
  const double soft_2s =
      model.sa(input(6.0, 25.0, 200.0), 2.0).mean_ln_g() - model.sa(input(6.0, 25.0, 760.0), 2.0).mean_ln_g();
  EXPECT_NEAR(soft_pga, -0.297 * std::log(200.0 / 760.0), 1e-14);
  EXPECT_NEAR(soft_2s, -0.019 * std::log(200.0 / 760.0), 1e-14);
}

}  // namespace gulkan_kalkan_2002_cases
}  // namespace velmora
