#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/expect_error.hpp"

namespace velmora {
namespace akkar_cagnan_2010_cases {

GmpeInput input(double magnitude, double rjb_km, double vs30_m_s, std::optional<double> rake = std::nullopt) {
  return GmpeInput({.magnitude = magnitude, .distance_km = rjb_km, .vs30_m_s = vs30_m_s, .rake_degrees = rake});
}

double pga_mean(const AkkarCagnan2010& model, double magnitude, double rjb_km, double vs30_m_s) {
  return model.pga(input(magnitude, rjb_km, vs30_m_s)).mean_ln_g();
}

TEST(AkkarCagnan2010, TakesItsStyleFromItsFieldAsEnumeratorOrText) {
  EXPECT_EQ(AkkarCagnan2010().faulting_style(), FaultingStyle::STRIKE_SLIP);
  EXPECT_EQ(AkkarCagnan2010("normal").faulting_style(), FaultingStyle::NORMAL);
  EXPECT_EQ(AkkarCagnan2010(FaultingStyle::REVERSE).faulting_style(), FaultingStyle::REVERSE);
  EXPECT_THAT([] { AkkarCagnan2010("thrust"); }, test::throws_validation_error("Unsupported faulting style."));
}

// Published figures, to their three digits: PGA4nl about 0.105 g; -2.26 on rock (no site term),
// -1.93 at 300 m/s; sigma about 0.832 from its two stored parts.
TEST(AkkarCagnan2010, StrikeSlipPgaAtM6TenKilometres) {
  const AkkarCagnan2010 model;
  const LognormalGroundMotion rock = model.pga(input(6.0, 10.0, 760.0));
  EXPECT_NEAR(std::exp(rock.mean_ln_g()), 0.105, 0.0005);
  EXPECT_NEAR(rock.mean_ln_g(), -2.26, 0.005);
  EXPECT_NEAR(pga_mean(model, 6.0, 10.0, 300.0), -1.93, 0.005);
  EXPECT_EQ(rock.phi_ln(), 0.6527);
  EXPECT_EQ(rock.tau_ln(), 0.5163);
  EXPECT_NEAR(rock.sigma_ln(), 0.832, 0.0005);
}

// On rock (Vs30 >= 760) the site term is zero, so the style shifts the mean by exactly a8 (normal)
// or a9 (reverse), up to the rounding of the two means.
TEST(AkkarCagnan2010, StyleFactorsAndIgnoredRake) {
  const double strike_slip = pga_mean(AkkarCagnan2010(FaultingStyle::STRIKE_SLIP), 6.0, 30.0, 800.0);
  EXPECT_NEAR(pga_mean(AkkarCagnan2010(FaultingStyle::NORMAL), 6.0, 30.0, 800.0) - strike_slip, -0.02125, 1e-14);
  EXPECT_NEAR(pga_mean(AkkarCagnan2010(FaultingStyle::REVERSE), 6.0, 30.0, 800.0) - strike_slip, 0.01851, 1e-14);

  const AkkarCagnan2010 unspecified(FaultingStyle::UNSPECIFIED);
  const AkkarCagnan2010 strike_slip_model;
  const AkkarCagnan2010 normal(FaultingStyle::NORMAL);
  for (const double vs30 : {200.0, 450.0, 760.0}) {
    EXPECT_EQ(unspecified.sa(input(6.2, 15.0, vs30), 0.5).mean_ln_g(),
              strike_slip_model.sa(input(6.2, 15.0, vs30), 0.5).mean_ln_g());
    // A reverse rake does not make a normal-style model reverse.
    EXPECT_EQ(normal.sa(input(6.2, 15.0, vs30, 90.0), 0.5).mean_ln_g(),
              normal.sa(input(6.2, 15.0, vs30), 0.5).mean_ln_g());
    EXPECT_EQ(normal.sa(input(6.2, 15.0, vs30, -90.0), 0.5).mean_ln_g(),
              normal.sa(input(6.2, 15.0, vs30), 0.5).mean_ln_g());
  }
}

// M 6.5 takes the a2 branch and anything above it a3; both agree at the hinge, so the mean has no
// step there (the step just above is of the order of the magnitude's own rounding).
TEST(AkkarCagnan2010, MagnitudeHingeIsContinuous) {
  const AkkarCagnan2010 model;
  const double above = std::nextafter(6.5, 7.0);
  for (const double vs30 : {250.0, 760.0}) {
    EXPECT_NEAR(pga_mean(model, 6.5, 30.0, vs30), pga_mean(model, above, 30.0, vs30), 1e-12);
    EXPECT_NEAR(model.sa(input(6.5, 30.0, vs30), 1.0).mean_ln_g(), model.sa(input(above, 30.0, vs30), 1.0).mean_ln_g(),
                1e-12);
  }
}

// The nonlinear slope changes form at 180, 300 and 760 m/s; each piece meets the next, so the
// mean is continuous in Vs30 across every boundary (the tolerance covers the rounding of the
// logarithms on either side).
TEST(AkkarCagnan2010, SiteTermIsContinuousAcrossTheVelocityBoundaries) {
  const AkkarCagnan2010 model;
  for (const double boundary : {180.0, 300.0, 760.0}) {
    for (const double rjb : {2.0, 30.0, 150.0}) {
      SCOPED_TRACE(boundary);
      const double below = model.sa(input(6.0, rjb, std::nextafter(boundary, 0.0)), 0.2).mean_ln_g();
      const double above = model.sa(input(6.0, rjb, std::nextafter(boundary, 1e4)), 0.2).mean_ln_g();
      EXPECT_NEAR(below, above, 1e-12);
    }
  }
}

// The rock PGA decides the nonlinear part: constant up to 0.03 g, a cubic up to 0.09 g, then
// logarithmic. On rock the PGA mean is ln PGA4nl itself, which locates the distances where PGA4nl
// crosses each threshold; a soil site's mean must not jump there. The bisection stops at a gap of
// about 2e-10 km, wide enough to straddle the model's own threshold test despite rounding, across
// which the mean moves by less than 1e-10 (a wrong cubic would jump by several hundredths).
TEST(AkkarCagnan2010, NonlinearSiteTermIsContinuousAcrossTheRockPgaThresholds) {
  const AkkarCagnan2010 model;
  const double magnitude = 6.0;
  for (const double threshold_g : {0.03, 0.09}) {
    SCOPED_TRACE(threshold_g);
    double near_km = 0.0;   // rock PGA above the threshold
    double far_km = 200.0;  // below it
    ASSERT_GT(pga_mean(model, magnitude, near_km, 760.0), std::log(threshold_g));
    ASSERT_LT(pga_mean(model, magnitude, far_km, 760.0), std::log(threshold_g));
    for (int i = 0; i < 40; ++i) {
      const double mid = 0.5 * (near_km + far_km);
      (pga_mean(model, magnitude, mid, 760.0) > std::log(threshold_g) ? near_km : far_km) = mid;
    }
    for (const double vs30 : {200.0, 400.0}) {
      EXPECT_NEAR(pga_mean(model, magnitude, near_km, vs30), pga_mean(model, magnitude, far_km, vs30), 1e-9);
      EXPECT_NEAR(model.sa(input(magnitude, near_km, vs30), 1.0).mean_ln_g(),
                  model.sa(input(magnitude, far_km, vs30), 1.0).mean_ln_g(), 1e-9);
    }
  }
}

}  // namespace akkar_cagnan_2010_cases
}  // namespace velmora
