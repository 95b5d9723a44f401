/*
 * Evaluates the model's PGA at one reference point, then varies the inputs around a second one to
 * show that magnitude and distance move the mean while Vs30, rake and hypocentral depth leave it
 * unchanged.
 */
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace kayabali_beyaz_2011_cases {

GmpeInput input(double magnitude, double epicentral_km, double vs30_m_s = 760.0) {
  return GmpeInput({.magnitude = magnitude, .distance_km = epicentral_km, .vs30_m_s = vs30_m_s});
}

// The published equation gives about -3.13 (0.0439 g) at M 6, Repi 20 km; the tolerances are
// those of the three published digits.
TEST(KayabaliBeyaz2011Revised, PgaAtM6AndTwentyKilometres) {
  const LognormalGroundMotion motion = KayabaliBeyaz2011Revised().pga(input(6.0, 20.0));
  EXPECT_NEAR(motion.mean_ln_g(), -3.13, 0.005);
  // The mean is a natural logarithm of g, so its exponential is the median in g. Half a unit of
  // the fourth decimal is a tighter bound here than the one on the logarithm.
  EXPECT_NEAR(std::exp(motion.mean_ln_g()), 0.0439, 0.00005);
  EXPECT_EQ(motion.sigma_ln(), 0.707);
  EXPECT_FALSE(motion.has_sigma_components());
}

TEST(KayabaliBeyaz2011Revised, ReadsOnlyMagnitudeAndDistance) {
  const KayabaliBeyaz2011Revised model;
  const double reference = model.pga(input(5.5, 30.0)).mean_ln_g();
  // Exact equality, with no tolerance: an input that took part in the arithmetic would shift the
  // result.
  EXPECT_EQ(model.pga(input(5.5, 30.0, 180.0)).mean_ln_g(), reference);
  EXPECT_EQ(model
                .pga(GmpeInput({.magnitude = 5.5,
                                .distance_km = 30.0,
                                .vs30_m_s = 760.0,
                                .rake_degrees = 90.0,
                                .hypocentral_depth_km = 12.0}))
                .mean_ln_g(),
            reference);
  EXPECT_GT(model.pga(input(6.5, 30.0)).mean_ln_g(), reference);
  EXPECT_LT(model.pga(input(5.5, 60.0)).mean_ln_g(), reference);
}

}  // namespace kayabali_beyaz_2011_cases
}  // namespace velmora
