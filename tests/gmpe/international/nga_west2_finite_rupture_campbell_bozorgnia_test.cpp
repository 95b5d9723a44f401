// Campbell & Bozorgnia (2014): its refusals, branch rules and coefficient table. The printed
// reference values and the independent evaluations are in tests/data/gmpe/CampbellBozorgnia2014.

#include "velmora/gmpe/international/nga_west2_finite_rupture_campbell_bozorgnia.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gmpe/international/finite_rupture_scenario.hpp"
#include "gmpe/national/published_rows.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"

namespace velmora {
namespace nga_west2_finite_rupture_campbell_bozorgnia_cases {

using test::finite_rupture_distances;
using test::printed_reverse_scenario;

const CampbellBozorgnia2014Coefficients& row_of(double period_s) {
  return test::coefficient_row<CampbellBozorgnia2014>(period_s);
}

LognormalGroundMotion evaluate(const GmpeInput::Fields& fields, std::optional<double> period_s = std::nullopt) {
  return test::evaluate_model<CampbellBozorgnia2014>(fields, period_s);
}

// Vs30 1100 m/s lies above every row's k1, so the site term does not depend on the rock PGA.
GmpeInput::Fields linear_site() {
  GmpeInput::Fields fields = printed_reverse_scenario();
  fields.vs30_m_s = 1100.0;
  return fields;
}

// The absent inputs are listed in one message in a fixed order, the distances last; the distance
// measure, the basin depth Z1.0 and the Vs30 flag are not read.
TEST(CampbellBozorgnia2014, RefusalsListEveryAbsentInput) {
  struct Case {
    GmpeInput::Fields fields;
    std::string message;
  };
  std::vector<Case> cases;
  GmpeInput::Fields bare = printed_reverse_scenario();
  bare.rake_degrees = bare.dip_degrees = bare.ztor_km = bare.width_km = bare.hypocentral_depth_km = std::nullopt;
  bare.distances = std::nullopt;
  cases.push_back({bare,
                   "Campbell & Bozorgnia (2014) requires rake_degrees, dip_degrees, ztor_km, width_km, "
                   "hypocentral_depth_km, Rrup/Rjb/Rx distances."});
  GmpeInput::Fields point_like = printed_reverse_scenario();
  point_like.distances = finite_rupture_distances(10.0, 8.0, std::nullopt);
  cases.push_back({point_like, "Campbell & Bozorgnia (2014) requires Rrup/Rjb/Rx distances."});
  GmpeInput::Fields no_depths = printed_reverse_scenario();
  no_depths.width_km = no_depths.hypocentral_depth_km = std::nullopt;
  cases.push_back({no_depths, "Campbell & Bozorgnia (2014) requires width_km, hypocentral_depth_km."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT([&] { evaluate(c.fields); }, test::throws_validation_error(c.message));
    EXPECT_THAT([&] { evaluate(c.fields, 1.0); }, test::throws_validation_error(c.message));
  }

  GmpeInput::Fields other_measure = printed_reverse_scenario();
  other_measure.distance_measure = DistanceMeasureType::EPICENTRAL;
  other_measure.z1pt0_m = std::nullopt;
  other_measure.vs30_measured = std::nullopt;
  EXPECT_EQ(evaluate(other_measure).mean_ln_g(), evaluate(printed_reverse_scenario()).mean_ln_g());
  EXPECT_THAT([&] { evaluate(printed_reverse_scenario(), 0.33); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.33 s). Supported periods (s): 0.01, 0.02, 0.03, 0.05, 0.075, 0.1, "
                  "0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 7.5, 10."));
  EXPECT_EQ(CampbellBozorgnia2014().name(), "Campbell & Bozorgnia (2014)");
  EXPECT_EQ(CampbellBozorgnia2014().type_name(), "CampbellBozorgnia2014");
}

// Normal strictly between -150 and -30; the reverse coefficient c8 is zero in every row, so the
// other rakes share one mean.
TEST(CampbellBozorgnia2014, StyleFromTheRakeWithItsBoundsExcluded) {
  const CampbellBozorgnia2014Coefficients& row = row_of(1.0);
  const auto mean = [](double rake) {
    GmpeInput::Fields fields = linear_site();
    fields.rake_degrees = rake;
    return evaluate(fields, 1.0).mean_ln_g();
  };
  const double strike_slip = mean(0.0);
  const std::vector<std::pair<double, double>> style_by_rake{
      {-30.1, row.c9}, {-90.0, row.c9}, {-149.9, row.c9}, {-30.0, 0.0}, {-150.0, 0.0}, {90.0, 0.0}, {180.0, 0.0}};
  for (const auto& [rake, style] : style_by_rake) {
    SCOPED_TRACE(rake);
    EXPECT_NEAR(mean(rake) - strike_slip, style, 1e-13);
  }
}

// No hanging-wall term on the footwall (Rx < 0) or for a vertical rupture; at Rx = 0 it is
// c10 h1 f_Rrup f_M f_Z f_dip with f_Rrup = (10 - 8) / 10, f_M = 1 at M 6.5, f_Z = 1 - 0.06 * 2 and
// f_dip = 1 at 45 degrees.
TEST(CampbellBozorgnia2014, HangingWallTermFromRxZeroOnForDippingRuptures) {
  const CampbellBozorgnia2014Coefficients& row = row_of(1.0);
  const auto mean = [](double rx_km, double dip_degrees) {
    GmpeInput::Fields fields = linear_site();
    fields.distances = finite_rupture_distances(10.0, 8.0, rx_km);
    fields.dip_degrees = dip_degrees;
    return evaluate(fields, 1.0).mean_ln_g();
  };
  EXPECT_EQ(mean(-1e-9, 45.0), mean(-20.0, 45.0));
  EXPECT_EQ(mean(6.0, 90.0), mean(-20.0, 90.0));
  EXPECT_NEAR(mean(0.0, 45.0) - mean(-1.0, 45.0), row.c10 * row.h1 * 0.2 * 0.88, 1e-13);
}

// Z2.5 absent is its expectation for the Vs30; the sediment term is c14 (Z - 1) below 1 km, zero
// from 1 to 3 km and saturates beyond.
TEST(CampbellBozorgnia2014, SedimentDepthAndItsDefault) {
  const CampbellBozorgnia2014Coefficients& row = row_of(1.0);
  const auto mean = [](std::optional<double> z2pt5_km) {
    GmpeInput::Fields fields = printed_reverse_scenario();
    fields.z2pt5_km = z2pt5_km;
    return evaluate(fields, 1.0).mean_ln_g();
  };
  EXPECT_EQ(mean(std::nullopt), mean(std::exp(7.089 - 1.144 * std::log(400.0))));
  const double flat = mean(2.0);
  EXPECT_EQ(mean(1.0), flat);
  EXPECT_EQ(mean(3.0), flat);
  EXPECT_NEAR(mean(0.5) - flat, -0.5 * row.c14, 1e-13);
  EXPECT_NEAR(mean(5.0) - flat, row.c16 * row.k3 * std::exp(-0.75) * (1.0 - std::exp(-0.5)), 1e-13);
}

// The means at 0.1 and 0.2 s are held at least at the PGA mean: next to a rupture on a very soft
// site both would lie below it. The deviations stay the period's own, and 0.5 s is not held: for
// small events near the site its mean lies below PGA.
TEST(CampbellBozorgnia2014, ShortPeriodMeansNeverBelowPga) {
  GmpeInput::Fields soft = printed_reverse_scenario();
  soft.vs30_m_s = 100.0;
  soft.distances = finite_rupture_distances(0.5, 0.0, 6.0);
  const LognormalGroundMotion pga = evaluate(soft);
  for (const double period_s : {0.1, 0.2}) {
    SCOPED_TRACE(period_s);
    const LognormalGroundMotion sa = evaluate(soft, period_s);
    EXPECT_EQ(sa.mean_ln_g(), pga.mean_ln_g());
    EXPECT_NE(sa.tau_ln(), pga.tau_ln());
  }
  GmpeInput::Fields small = printed_reverse_scenario();
  small.magnitude = 3.5;
  EXPECT_LT(evaluate(small, 0.5).mean_ln_g(), evaluate(small).mean_ln_g());
}

// Where the site is linear (Vs30 at or above k1) the rock PGA's variability does not pass on: tau
// and phi are the period's own, interpolated in magnitude between M 4.5 and 5.5.
TEST(CampbellBozorgnia2014, DeviationsOnALinearSite) {
  const CampbellBozorgnia2014Coefficients& row = row_of(0.5);
  GmpeInput::Fields fields = linear_site();
  fields.magnitude = 5.0;
  const LognormalGroundMotion motion = evaluate(fields, 0.5);
  EXPECT_NEAR(*motion.tau_ln(), (row.tau1 + row.tau2) / 2.0, 1e-15);
  EXPECT_NEAR(*motion.phi_ln(), (row.phi1 + row.phi2) / 2.0, 1e-15);
  fields.magnitude = 4.0;
  EXPECT_EQ(evaluate(fields, 0.5).tau_ln(), row.tau1);
}

TEST(CampbellBozorgnia2014, CoefficientTableAsPublished) {
  using B = CampbellBozorgnia2014Coefficients;
  test::expect_table_as_published<B>(
      CampbellBozorgnia2014::coefficient_table(),
      {
          {&B::c0, "| c0 | -4.416 | -3.666 | -5.411 | -8.379 | -11.011 | -12.969 |"},
          {&B::c1, "| c1 | 0.984 | 0.993 | 1.366 | 1.872 | 2.18 | 2.271 |"},
          {&B::c2, "| c2 | 0.537 | 0.698 | 0.447 | -0.121 | -0.069 | 0.149 |"},
          {&B::c3, "| c3 | -1.499 | -1.572 | -1.75 | -1.577 | -1.707 | -1.512 |"},
          {&B::c4, "| c4 | -0.496 | -0.536 | -0.451 | -0.44 | -0.527 | -0.768 |"},
          {&B::c5, "| c5 | -2.773 | -2.633 | -2.421 | -2.296 | -2.158 | -2.104 |"},
          {&B::c6, "| c6 | 0.248 | 0.21 | 0.182 | 0.186 | 0.169 | 0.158 |"},
          {&B::c7_km, "| c7 (km) | 6.768 | 7.294 | 8.385 | 6.902 | 5.65 | 6.632 |"},
          {&B::c8, "| c8 | 0 | 0 | 0 | 0 | 0 | 0 |"},
          {&B::c9, "| c9 | -0.212 | -0.229 | -0.163 | -0.153 | -0.105 | -0.028 |"},
          {&B::c10, "| c10 | 0.72 | 0.831 | 0.764 | 0.718 | 0.556 | 0.401 |"},
          {&B::c11, "| c11 | 1.09 | 1.615 | 2.069 | 2.355 | 1.447 | -0.514 |"},
          {&B::c14, "| c14 | -0.0064 | -0.0294 | 0.0968 | 0.1474 | 0.2593 | 0.3112 |"},
          {&B::c16, "| c16 | 0.393 | 0.384 | 0.404 | 0.638 | 0.771 | 0.763 |"},
          {&B::c17, "| c17 | 0.0977 | 0.0998 | 0.0571 | 0.0092 | -0.0131 | -0.0258 |"},
          {&B::c18, "| c18 | 0.0333 | 0.0325 | 0.0437 | 0.0405 | 0.0426 | 0.0252 |"},
          {&B::c19, "| c19 | 0.00757 | 0.00744 | 0.00688 | 0.00388 | 0.00409 | 0.00448 |"},
          {&B::c20, "| c20 | -0.0055 | -0.0073 | -0.006 | -0.0027 | -0.0006 | 0 |"},
          {&B::delta_c20, "| Δc20 | 0 | 0 | 0 | 0 | 0 | 0 |"},
          {&B::a2, "| a2 | 0.167 | 0.174 | 0.204 | 0.184 | 0.596 | 0.596 |"},
          {&B::h1, "| h1 | 0.241 | 0.259 | 0.237 | 0.217 | 0.117 | 0.117 |"},
          {&B::h2, "| h2 | 1.474 | 1.449 | 1.484 | 1.554 | 1.616 | 1.616 |"},
          {&B::h3, "| h3 | -0.715 | -0.708 | -0.721 | -0.77 | -0.733 | -0.733 |"},
          {&B::h5, "| h5 | -0.337 | -0.391 | -0.393 | -0.407 | -0.128 | -0.128 |"},
          {&B::h6, "| h6 | -0.27 | -0.201 | -0.198 | -0.281 | -0.756 | -0.756 |"},
          {&B::k1_m_s, "| k1 (m/s) | 865 | 1032 | 748 | 457 | 400 | 400 |"},
          {&B::k2, "| k2 | -1.186 | -1.624 | -2.188 | -2.669 | -1.955 | -0.299 |"},
          {&B::k3, "| k3 | 1.839 | 1.847 | 1.856 | 1.883 | 1.929 | 2.019 |"},
          {&B::phi1, "| φ1 | 0.734 | 0.769 | 0.761 | 0.663 | 0.579 | 0.529 |"},
          {&B::phi2, "| φ2 | 0.492 | 0.543 | 0.552 | 0.611 | 0.628 | 0.588 |"},
          {&B::tau1, "| τ1 | 0.409 | 0.445 | 0.339 | 0.379 | 0.47 | 0.499 |"},
          {&B::tau2, "| τ2 | 0.322 | 0.426 | 0.338 | 0.263 | 0.353 | 0.4 |"},
          {&B::phi_ln_af, "| φlnAF | 0.3 | 0.3 | 0.3 | 0.3 | 0.3 | 0.3 |"},
          {&B::rho, "| ρ | 1 | 0.87 | 0.87 | 0.684 | 0.467 | 0.298 |"},
      });
}

}  // namespace nga_west2_finite_rupture_campbell_bozorgnia_cases
}  // namespace velmora
