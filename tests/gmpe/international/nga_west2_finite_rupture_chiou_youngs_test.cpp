// Chiou & Youngs (2014): its refusals, branch rules and coefficient table. The printed reference
// values and the independent evaluations are in tests/data/gmpe/ChiouYoungs2014.

#include "velmora/gmpe/international/nga_west2_finite_rupture_chiou_youngs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "gmpe/international/finite_rupture_scenario.hpp"
#include "gmpe/national/published_rows.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"

namespace velmora {
namespace nga_west2_finite_rupture_chiou_youngs_cases {

using test::finite_rupture_distances;
using test::printed_reverse_scenario;

const ChiouYoungs2014Coefficients& row_of(double period_s) { return test::coefficient_row<ChiouYoungs2014>(period_s); }

LognormalGroundMotion evaluate(const GmpeInput::Fields& fields, std::optional<double> period_s = std::nullopt) {
  return test::evaluate_model<ChiouYoungs2014>(fields, period_s);
}

// On rock at the reference Vs30 with no basin depth given, the mean is ln y_ref alone.
GmpeInput::Fields reference_rock(double magnitude) {
  GmpeInput::Fields fields = printed_reverse_scenario();
  fields.magnitude = magnitude;
  fields.vs30_m_s = 1130.0;
  fields.z1pt0_m = 0.0;
  return fields;
}

// The absent inputs are listed in one message in a fixed order, the distances last; the distance
// measure is not checked, since the model reads Rrup from the distances.
TEST(ChiouYoungs2014, RefusalsListEveryAbsentInput) {
  struct Case {
    GmpeInput::Fields fields;
    std::string message;
  };
  std::vector<Case> cases;
  GmpeInput::Fields bare = printed_reverse_scenario();
  bare.rake_degrees = bare.dip_degrees = bare.ztor_km = bare.z1pt0_m = std::nullopt;
  bare.vs30_measured = std::nullopt;
  bare.distances = std::nullopt;
  cases.push_back({bare,
                   "Chiou & Youngs (2014) requires rake_degrees, dip_degrees, ztor_km, z1pt0_m, vs30_measured, "
                   "Rrup/Rjb/Rx distances."});
  GmpeInput::Fields point_like = printed_reverse_scenario();
  point_like.distances = finite_rupture_distances(10.0, 8.0, std::nullopt);
  cases.push_back({point_like, "Chiou & Youngs (2014) requires Rrup/Rjb/Rx distances."});
  GmpeInput::Fields no_basin = printed_reverse_scenario();
  no_basin.z1pt0_m = std::nullopt;
  no_basin.vs30_measured = std::nullopt;
  cases.push_back({no_basin, "Chiou & Youngs (2014) requires z1pt0_m, vs30_measured."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT([&] { evaluate(c.fields); }, test::throws_validation_error(c.message));
    EXPECT_THAT([&] { evaluate(c.fields, 1.0); }, test::throws_validation_error(c.message));
  }

  GmpeInput::Fields other_measure = printed_reverse_scenario();
  other_measure.distance_measure = DistanceMeasureType::JOYNER_BOORE;
  other_measure.distance_km = 8.0;
  other_measure.width_km = std::nullopt;  // not read
  EXPECT_EQ(evaluate(other_measure).mean_ln_g(), evaluate(printed_reverse_scenario()).mean_ln_g());
  EXPECT_THAT([&] { evaluate(printed_reverse_scenario(), 0.33); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.33 s). Supported periods (s): 0.01, 0.02, 0.03, 0.04, 0.05, 0.075, "
                  "0.1, 0.12, 0.15, 0.17, 0.2, 0.25, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 7.5, 10."));
}

TEST(ChiouYoungs2014, Names) {
  EXPECT_EQ(ChiouYoungs2014().name(), "Chiou & Youngs (2014)");
  EXPECT_EQ(ChiouYoungs2014("mine").name(), "mine");
  EXPECT_EQ(ChiouYoungs2014().type_name(), "ChiouYoungs2014");
}

// Reverse from 30 to 150 and normal from -120 to -60, both ends included. From M 8.2 on the
// expected top depth is 0 for every style, so the rake moves only the style terms.
TEST(ChiouYoungs2014, StyleFromTheRakeWithItsBoundsIncluded) {
  const ChiouYoungs2014Coefficients& row = row_of(1.0);
  const double m = 8.2;
  const double h = std::cosh(2.0 * (m - 4.5));
  const double reverse = row.c1a + row.c1c / h;
  const double normal = row.c1b + row.c1d / h;
  const auto mean = [&](double rake) {
    GmpeInput::Fields fields = reference_rock(m);
    fields.rake_degrees = rake;
    return evaluate(fields, 1.0).mean_ln_g();
  };
  const double strike_slip = mean(0.0);
  const std::vector<std::pair<double, double>> style_by_rake{
      {30.0, reverse}, {90.0, reverse}, {150.0, reverse}, {29.9, 0.0},  {150.1, 0.0},  {180.0, 0.0},
      {-60.0, normal}, {-90.0, normal}, {-120.0, normal}, {-59.9, 0.0}, {-120.1, 0.0}, {-150.0, 0.0}};
  for (const auto& [rake, style] : style_by_rake) {
    SCOPED_TRACE(rake);
    EXPECT_NEAR(mean(rake) - strike_slip, style, 1e-13);
  }
}

// The hanging-wall term applies from Rx = 0 on: at Rx = 0 its tanh factor leaves c9a.
TEST(ChiouYoungs2014, HangingWallTermFromRxZeroOn) {
  const ChiouYoungs2014Coefficients& row = row_of(0.0);
  const auto mean = [](double rx_km) {
    GmpeInput::Fields fields = reference_rock(6.5);
    fields.distances = finite_rupture_distances(10.0, 8.0, rx_km);
    return evaluate(fields).mean_ln_g();
  };
  EXPECT_EQ(mean(-1e-9), mean(-20.0));
  const double at_zero = row.c9 * std::cos(std::numbers::pi / 4.0) * (1.0 - std::sqrt(68.0) / 11.0) * row.c9a;
  EXPECT_NEAR(mean(0.0) - mean(-1.0), at_zero, 1e-13);
}

// At the depth expected for the site's Vs30 (the engine's basin depth) the basin term is exactly
// zero, as it is for Z1.0 = 0; 300 m deeper it is phi5 (1 - 1/e).
TEST(ChiouYoungs2014, BasinTermVanishesAtTheExpectedDepth) {
  const auto mean = [](double z1pt0_m) {
    GmpeInput::Fields fields = printed_reverse_scenario();
    fields.z1pt0_m = z1pt0_m;
    return evaluate(fields, 2.0).mean_ln_g();
  };
  const double expected_m = california_z1pt0_m(400.0);
  EXPECT_EQ(mean(expected_m), mean(0.0));
  EXPECT_NEAR(mean(expected_m + 300.0) - mean(expected_m), row_of(2.0).phi5 * (1.0 - std::exp(-1.0)), 1e-13);
  EXPECT_LT(mean(expected_m - 200.0), mean(expected_m));
}

// The mean at 0.1 s (and 0.2 s) is held at least at the PGA mean: 300 km from an M 6.5 rupture
// it would lie below it. The deviations stay the period's own, and 0.5 s is not held: for small
// events near the site its mean lies below PGA.
TEST(ChiouYoungs2014, ShortPeriodMeansNeverBelowPga) {
  GmpeInput::Fields far = printed_reverse_scenario();
  far.distances = finite_rupture_distances(300.0, 298.0, 6.0);
  const LognormalGroundMotion pga = evaluate(far);
  const LognormalGroundMotion sa = evaluate(far, 0.1);
  EXPECT_EQ(sa.mean_ln_g(), pga.mean_ln_g());
  EXPECT_NE(sa.tau_ln(), pga.tau_ln());
  EXPECT_GT(evaluate(far, 0.2).mean_ln_g(), pga.mean_ln_g());
  GmpeInput::Fields small = printed_reverse_scenario();
  small.magnitude = 3.5;
  EXPECT_LT(evaluate(small, 0.5).mean_ln_g(), evaluate(small).mean_ln_g());
}

// On rock (Vs30 from 1130 m/s) the site is linear: tau and phi move with magnitude from M 5 to
// 6.5, phi with the factor of a measured or an inferred Vs30.
TEST(ChiouYoungs2014, DeviationsOnLinearRock) {
  const ChiouYoungs2014Coefficients& row = row_of(1.0);
  GmpeInput::Fields fields = reference_rock(5.75);
  const LognormalGroundMotion inferred = evaluate(fields, 1.0);
  EXPECT_NEAR(*inferred.tau_ln(), (row.t1 + row.t2) / 2.0, 1e-15);
  EXPECT_NEAR(*inferred.phi_ln(), (row.s1 + row.s2) / 2.0 * std::sqrt(row.s3 + 1.0), 1e-15);
  fields.vs30_measured = true;
  EXPECT_NEAR(*evaluate(fields, 1.0).phi_ln(), (row.s1 + row.s2) / 2.0 * std::sqrt(1.7), 1e-15);
  fields.magnitude = 4.0;
  EXPECT_EQ(evaluate(fields, 1.0).tau_ln(), row.t1);
  fields.magnitude = 7.0;
  EXPECT_EQ(evaluate(fields, 1.0).tau_ln(), row.t2);
}

// On a very soft site under strong rock motion the nonlinear factor 1 + NL0 turns negative: tau
// is the magnitude of (1 + NL0) tau_0, and phi reads the factor squared. NL0 follows from the rock
// motion y, which is the 0.2 s mean on the reference rock (above PGA there, so not raised).
TEST(ChiouYoungs2014, DeviationsWhereTheNonlinearFactorTurnsNegative) {
  const ChiouYoungs2014Coefficients& row = row_of(0.2);
  GmpeInput::Fields fields = reference_rock(7.5);
  fields.distances = finite_rupture_distances(1.0, 0.0, 6.0);
  const double rock_ln_g = evaluate(fields, 0.2).mean_ln_g();
  ASSERT_GT(rock_ln_g, evaluate(fields).mean_ln_g());
  const double y = std::exp(rock_ln_g);
  const double slope = row.phi2 * (std::exp(row.phi3 * (100.0 - 360.0)) - std::exp(row.phi3 * (1130.0 - 360.0)));
  const double factor = 1.0 + slope * y / (y + row.phi4);
  ASSERT_LT(factor, 0.0);
  fields.vs30_m_s = 100.0;
  const LognormalGroundMotion motion = evaluate(fields, 0.2);  // M 7.5: the large-magnitude deviations
  EXPECT_NEAR(*motion.tau_ln(), -factor * row.t2, 1e-12);
  EXPECT_NEAR(*motion.phi_ln(), row.s2 * std::sqrt(row.s3 + factor * factor), 1e-12);
}

TEST(ChiouYoungs2014, CoefficientTableAsPublished) {
  using C = ChiouYoungs2014Coefficients;
  test::expect_table_as_published<C>(
      ChiouYoungs2014::coefficient_table(),
      {
          {&C::c1, "| c1 | -1.5065 | -0.5613 | -0.6798 | -1.6508 | -2.5365 | -3.4148 |"},
          {&C::c1a, "| c1a | 0.165 | 0.165 | 0.165 | 0.165 | 0.165 | 0.1645 |"},
          {&C::c1b, "| c1b | -0.255 | -0.253 | -0.2449 | -0.1972 | -0.14 | -0.11 |"},
          {&C::c1c, "| c1c | -0.165 | -0.165 | -0.165 | -0.165 | -0.165 | -0.1645 |"},
          {&C::c1d, "| c1d | 0.255 | 0.253 | 0.2449 | 0.1972 | 0.14 | 0.11 |"},
          {&C::cn, "| cn | 16.0875 | 19.9992 | 13.7012 | 5.2305 | 3.3024 | 2.5417 |"},
          {&C::cm, "| cm | 4.9993 | 5.0172 | 5.0939 | 5.2893 | 5.5106 | 5.7981 |"},
          {&C::c3, "| c3 | 1.9636 | 1.9636 | 2.1521 | 2.5567 | 2.7474 | 2.8514 |"},
          {&C::c5, "| c5 | 6.4551 | 6.8305 | 7.4972 | 7.5778 | 7.5814 | 7.5818 |"},
          {&C::chm, "| chm | 3.0956 | 3.2381 | 3.5146 | 3.7401 | 3.8144 | 3.833 |"},
          {&C::c6, "| c6 | 0.4908 | 0.5048 | 0.5016 | 0.4707 | 0.4522 | 0.45 |"},
          {&C::c7, "| c7 | 0.0352 | 0.0352 | 0.0352 | 0.0352 | 0.0352 | 0.0352 |"},
          {&C::c7b, "| c7b | 0.0462 | 0.0532 | 0.0202 | -0.0278 | -0.0559 | -0.0665 |"},
          {&C::c9, "| c9 | 0.9228 | 1.0177 | 0.9459 | 0.7884 | 0.6196 | 0.3917 |"},
          {&C::c9a, "| c9a | 0.1202 | 0.1146 | 0.1208 | 0.1061 | 0.1 | 0.1 |"},
          {&C::c9b, "| c9b | 6.8607 | 7.2588 | 7.2988 | 6.526 | 6.5 | 6.5 |"},
          {&C::c11b, "| c11b | -0.4536 | -0.4536 | -0.444 | -0.1428 | -0.1062 | -0.1009 |"},
          {&C::cg1, "| cg1 | -0.007146 | -0.00983 | -0.009505 | -0.006492 | -0.004277 | -0.002301 |"},
          {&C::cg2, "| cg2 | -0.006758 | -0.005332 | -0.00269 | -0.001074 | -0.001197 | -0.002349 |"},
          {&C::cg3, "| cg3 | 4.2542 | 4.7603 | 5.188 | 4.7854 | 4.1667 | 3.8949 |"},
          {&C::phi1, "| phi1 | -0.521 | -0.444 | -0.6693 | -1.0044 | -1.0941 | -1.1154 |"},
          {&C::phi2, "| phi2 | -0.1417 | -0.2943 | -0.2927 | -0.1633 | -0.0699 | -0.0302 |"},
          {&C::phi3, "| phi3 | -0.00701 | -0.005604 | -0.006141 | -0.007435 | -0.008444 | -0.004792 |"},
          {&C::phi4, "| phi4 | 0.102151 | 0.230662 | 0.255253 | 0.133828 | 0.058595 | 0.019716 |"},
          {&C::phi5, "| phi5 | 0.0 | 0.0 | 0.0 | 0.01 | 0.067 | 0.203 |"},
          {&C::t1, "| t1 | 0.4 | 0.4219 | 0.4313 | 0.4419 | 0.4484 | 0.4534 |"},
          {&C::t2, "| t2 | 0.26 | 0.2913 | 0.3047 | 0.3199 | 0.3291 | 0.3363 |"},
          {&C::s1, "| s1 | 0.4912 | 0.5236 | 0.5351 | 0.5433 | 0.5105 | 0.4681 |"},
          {&C::s2, "| s2 | 0.3762 | 0.4104 | 0.4252 | 0.4446 | 0.4594 | 0.4681 |"},
          {&C::s3, "| s3 | 0.8 | 0.8 | 0.8 | 0.7966 | 0.7504 | 0.7035 |"},
      });
}

}  // namespace nga_west2_finite_rupture_chiou_youngs_cases
}  // namespace velmora
