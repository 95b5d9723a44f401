// Boore et al. (2014) and Idriss (2014): their refusals, branch rules and coefficient tables. The
// printed examples and the independent evaluations are in tests/data/gmpe.

#include "velmora/gmpe/international/nga_west2_single_distance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gmpe/national/published_rows.hpp"
#include "support/expect_error.hpp"

namespace velmora {
namespace nga_west2_single_distance_cases {

// Exercises two ground-motion models from outside, checking their refusals, the branch a rake,
// magnitude, distance or Vs30 selects, and their stored coefficients. Each test builds inputs with
// the helper below, asks a model for PGA or SA, and compares the log mean or deviation with a
// value worked out from the model's own coefficient row, so a wrong table entry can pass there and
// is left to the table test. The helper supplies a rake of 0 and no distance measure by default; a
// test for a missing rake has to pass std::nullopt explicitly. The tests share no state and can
// run in any order.
GmpeInput input(double magnitude, double distance_km, double vs30_m_s, std::optional<double> rake = 0.0,
                std::optional<DistanceMeasureValue> measure = std::nullopt) {
  return GmpeInput({.magnitude = magnitude,
                    .distance_km = distance_km,
                    .vs30_m_s = vs30_m_s,
                    .distance_measure = std::move(measure),
                    .rake_degrees = rake});
}

// Each refusal in the order the models check: the distance measure before the rake.
TEST(NgaWest2SingleDistance, RefusalsNameTheModel) {
  // The model is held by reference, so it has to outlive the list of cases. The message serves
  // both as the expected error text and as the trace label.
  struct Case {
    const SaGmpe& model;
    std::optional<double> rake;
    std::optional<DistanceMeasureValue> measure;
    std::string message;
  };
  // Both models are declared before the list because its entries refer to them.
  const BooreEtAl2014 bssa;
  const Idriss2014 idriss;
  // Rows with a wrong measure and no rake must report the distance, which proves the order of the
  // two checks. The row without any measure gets as far as the rake, so an unstated measure is
  // accepted.
  const std::vector<Case> cases{
      {bssa, 0.0, "Rrup", "Boore et al. (2014) requires Rjb distance."},
      {bssa, std::nullopt, "Rrup", "Boore et al. (2014) requires Rjb distance."},
      {bssa, std::nullopt, "Rjb", "Boore et al. (2014) requires rake_degrees."},
      {bssa, std::nullopt, std::nullopt, "Boore et al. (2014) requires rake_degrees."},
      {idriss, 0.0, "Rjb", "Idriss (2014) requires Rrup distance."},
      {idriss, std::nullopt, "Repi", "Idriss (2014) requires Rrup distance."},
      {idriss, std::nullopt, "Rrup", "Idriss (2014) requires rake_degrees."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Built outside the lambdas, so an exception from constructing the input cannot be taken for
    // the model's refusal.
    const GmpeInput in = input(6.0, 20.0, 400.0, c.rake, c.measure);
    EXPECT_THAT([&] { c.model.pga(in); }, test::throws_validation_error(c.message));
    // 1.0 s is a supported period of both models, so an unsupported-period error cannot hide the
    // expected message.
    EXPECT_THAT([&] { c.model.sa(in, 1.0); }, test::throws_validation_error(c.message));
  }
  // The casts give both pointers one type; without them the braced list has no common element type
  // to deduce.
  for (const SaGmpe* model : {static_cast<const SaGmpe*>(&bssa), static_cast<const SaGmpe*>(&idriss)}) {
    // The input is complete here, so the period is the reason for the refusal. 0.33 s lies between
    // the supported 0.3 s and 0.4 s, which shows that the models do not interpolate between rows.
    EXPECT_THAT([&] { model->sa(input(6.0, 20.0, 400.0), 0.33); },
                test::throws_error<UnsupportedIntensityMeasureError>(
                    "This GMPE does not support SA(0.33 s). Supported periods (s): 0.01, 0.02, 0.03, 0.05, 0.075, 0.1, "
                    "0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 7.5, 10."));
  }
}

// The default name is the citation used in error messages, and a name given to the constructor
// replaces it. Idriss (2014) reports a total sigma without splitting it, so tau and phi must be
// empty rather than zero.
TEST(NgaWest2SingleDistance, NamesAndComponents) {
  EXPECT_EQ(BooreEtAl2014().name(), "Boore et al. (2014)");
  EXPECT_EQ(BooreEtAl2014().type_name(), "BooreEtAl2014");
  EXPECT_EQ(Idriss2014().name(), "Idriss (2014)");
  EXPECT_EQ(Idriss2014("mine").name(), "mine");
  EXPECT_EQ(Idriss2014().type_name(), "Idriss2014");
  const LognormalGroundMotion idriss = Idriss2014().pga(input(6.0, 20.0, 400.0));
  EXPECT_FALSE(idriss.tau_ln().has_value());
  EXPECT_FALSE(idriss.phi_ln().has_value());
}

// On the reference rock (760 m/s) both site terms vanish, so the rake moves the mean by exactly
// the difference of the style intercepts (up to the rounding of two sums).
TEST(BooreEtAl2014, StyleFromTheRakeWithItsBoundsStrikeSlip) {
  const BooreEtAl2014 model;
  const BooreEtAl2014Coefficients& row = test::row_at(BooreEtAl2014::coefficient_table(), 1.0);
  // The baseline for the differences below; it already contains e1.
  const double strike_slip = model.sa(input(6.0, 20.0, 760.0, 0.0), 1.0).mean_ln_g();
  // The limits themselves belong to strike-slip: 30 and 150 give e1 while 30.1 and 149.9 give e3,
  // and the negative side mirrors this with e2.
  const std::vector<std::pair<double, double>> intercept_by_rake{
      {-90.0, row.e2}, {-149.9, row.e2}, {-30.1, row.e2},  {90.0, row.e3},   {30.1, row.e3},
      {149.9, row.e3}, {0.0, row.e1},    {180.0, row.e1},  {-180.0, row.e1}, {30.0, row.e1},
      {-30.0, row.e1}, {150.0, row.e1},  {-150.0, row.e1}, {-150.1, row.e1}};
  for (const auto& [rake, intercept] : intercept_by_rake) {
    SCOPED_TRACE(rake);
    // Subtracting e1 matches the baseline, so a strike-slip rake expects a difference of 0.
    EXPECT_NEAR(model.sa(input(6.0, 20.0, 760.0, rake), 1.0).mean_ln_g() - strike_slip, intercept - row.e1, 1e-14);
  }
}

// Printed example: the rock PGA at M 6.5, 10 km, strike-slip is about 0.21 g; at 760 m/s the mean
// is that rock motion alone. Above Vc the linear term holds at c ln(Vc / 760) and the nonlinear
// term stays zero.
TEST(BooreEtAl2014, SiteTermsVanishOnReferenceRockAndStopAtVc) {
  const BooreEtAl2014 model;
  // The printed value has two decimals, so the tolerance accepts 0.205 to 0.215 g.
  EXPECT_NEAR(std::exp(model.pga(input(6.5, 10.0, 760.0)).mean_ln_g()), 0.21, 0.005);
  // The PGA row has Vc at 1500 m/s, which 1300 m/s would not reach; the 0.5 s row has a lower Vc,
  // so both velocities used below lie above it.
  const BooreEtAl2014Coefficients& row = test::row_at(BooreEtAl2014::coefficient_table(), 0.5);
  const double rock = model.sa(input(6.5, 10.0, 760.0), 0.5).mean_ln_g();
  const double above_vc = model.sa(input(6.5, 10.0, 1300.0), 0.5).mean_ln_g();
  // Exact equality is possible because the velocity is replaced by Vc before the logarithm is
  // taken.
  EXPECT_EQ(model.sa(input(6.5, 10.0, 3000.0), 0.5).mean_ln_g(), above_vc);
  EXPECT_NEAR(above_vc - rock, row.c * std::log(row.vc_m_s / 760.0), 1e-14);
}

// tau and phi move linearly from M 4.5 to 5.5; phi gains delta phi_R beyond R2 (part of it
// between R1 and R2) and loses delta phi_V at 225 m/s and below (part of it up to 300 m/s).
TEST(BooreEtAl2014, DeviationsByMagnitudeDistanceAndVs30) {
  const BooreEtAl2014 model;
  // The first row of the table is PGA.
  const BooreEtAl2014Coefficients& pga = BooreEtAl2014::coefficient_table().front();
  // Each value lies outside its transition range: M 4 is below 4.5, 300 km is beyond R2 = 270 km
  // and 200 m/s is below 225 m/s. Phi is therefore 0.695 + 0.1 - 0.07 = 0.725.
  const LognormalGroundMotion small = model.pga(input(4.0, 300.0, 200.0));
  EXPECT_EQ(small.tau_ln(), pga.tau1);
  EXPECT_EQ(small.phi_ln(), pga.phi1 + pga.delta_phi_r - pga.delta_phi_v);
  // At 50 km nothing is added for distance, so phi is 0.495 - 0.07 = 0.425.
  EXPECT_EQ(model.pga(input(7.0, 50.0, 225.0)).phi_ln(), pga.phi2 - pga.delta_phi_v);  // taken once at V1
  // M 5 is halfway between 4.5 and 5.5, and 50 km with 500 m/s leaves out both corrections, so tau
  // is 0.373 and phi is 0.595.
  const LognormalGroundMotion between = model.pga(input(5.0, 50.0, 500.0));
  EXPECT_NEAR(*between.tau_ln(), (pga.tau1 + pga.tau2) / 2.0, 1e-15);
  EXPECT_NEAR(*between.phi_ln(), (pga.phi1 + pga.phi2) / 2.0, 1e-15);
  // At the geometric mean of R1 and R2 half of delta phi_R is added.
  const LognormalGroundMotion large = model.pga(input(7.0, std::sqrt(110.0 * 270.0), 300.0));
  EXPECT_EQ(large.tau_ln(), pga.tau2);
  // The distance part is interpolated in ln R, and 300 m/s is where the Vs30 reduction has just
  // reached zero: 0.495 + 0.1 / 2 = 0.545.
  EXPECT_NEAR(*large.phi_ln(), pga.phi2 + pga.delta_phi_r / 2.0, 1e-15);
  // The total is the root of the summed squares, here about 0.647 from 0.348 and 0.545.
  EXPECT_NEAR(large.sigma_ln(), std::hypot(pga.tau2, pga.phi2 + pga.delta_phi_r / 2.0), 1e-15);
}

// The small-magnitude set below 6.75, the large one from it on; Vs30 is read up to 1200 m/s;
// sigma floors the magnitude at 5 and does not cap it.
TEST(Idriss2014, MagnitudeSetsVs30CapAndSigma) {
  const Idriss2014 model;
  const Idriss2014Coefficients& row = test::row_at(Idriss2014::coefficient_table(), 1.0);
  const auto mean = [&](double magnitude, double vs30, double rake) {
    return model.sa(input(magnitude, 30.0, vs30, rake), 1.0).mean_ln_g();
  };
  // The mean written out for 30 km, 760 m/s and strike-slip: the distance enters the logarithm as
  // 30 + 10 = 40, and the style term is absent.
  const auto expected = [&](double m, double a1, double a2, double b1, double b2) {
    return a1 + a2 * m + row.a3 * (8.5 - m) * (8.5 - m) - (b1 + b2 * m) * std::log(40.0) + row.gamma * 30.0 +
           row.xi * std::log(760.0);
  };
  EXPECT_NEAR(mean(6.75, 760.0, 0.0), expected(6.75, row.a1_large, row.a2_large, row.b1_large, row.b2_large), 1e-12);
  // The nearest double below the limit, so the change of set is tested without a noticeable change
  // in magnitude.
  const double below = std::nextafter(6.75, 0.0);
  // The two sets almost meet here: in the fifth printed column a1 + a2 M is 8.1253 for the small
  // set and 8.1251 for the large one. A loose tolerance could not tell which set was read.
  EXPECT_NEAR(mean(below, 760.0, 0.0), expected(below, row.a1_small, row.a2_small, row.b1_small, row.b2_small), 1e-12);
  EXPECT_NEAR(mean(7.0, 760.0, 90.0) - mean(7.0, 760.0, 0.0), row.phi, 1e-14);
  // The upper rake limit is excluded from the reverse style, so 150 degrees gets no phi term.
  EXPECT_EQ(mean(7.0, 760.0, 150.0), mean(7.0, 760.0, 0.0));
  EXPECT_EQ(mean(7.0, 1500.0, 0.0), mean(7.0, 1200.0, 0.0));
  // Guards the cap from the other side: 1100 m/s must still be read as given.
  EXPECT_NE(mean(7.0, 1100.0, 0.0), mean(7.0, 1200.0, 0.0));

  // An empty period selects PGA.
  const auto sigma = [&](double magnitude, std::optional<double> period_s) {
    const GmpeInput in = input(magnitude, 30.0, 760.0);
    return (period_s ? model.sa(in, *period_s) : model.pga(in)).sigma_ln();
  };
  EXPECT_EQ(sigma(4.0, std::nullopt), sigma(5.0, std::nullopt));
  // M 8 enters uncapped, giving about 0.724.
  EXPECT_EQ(sigma(8.0, 2.0), 1.18 + 0.035 * std::log(2.0) - 0.06 * 8.0);
  // PGA takes the period term at 0.05 s, giving about 0.715 for M 6.
  EXPECT_EQ(sigma(6.0, std::nullopt), 1.18 + 0.035 * std::log(0.05) - 0.06 * 6.0);
  EXPECT_EQ(sigma(6.0, 0.1), 1.18 + 0.035 * std::log(0.1) - 0.06 * 6.0);
}

// The tables against their published lines (one line per coefficient, one column per period).
TEST(NgaWest2SingleDistance, CoefficientTablesAsPublished) {
  using B = BooreEtAl2014Coefficients;
  // The pointer to member ties each printed line to the field that stores it, since labels and
  // field names differ in places, as with Vc (m/s) and vc_m_s.
  test::expect_table_as_published<B>(
      BooreEtAl2014::coefficient_table(),
      {{&B::e1, "| e1 | 0.4856 | 1.1669 | 1.359 | 0.99106 | 0.4218 | -0.55003 |"},
       {&B::e2, "| e2 | 0.2459 | 0.8871 | 1.122 | 0.7615 | 0.207 | -0.71466 |"},
       {&B::e3, "| e3 | 0.4539 | 1.1454 | 1.3414 | 1.012 | 0.4124 | -0.60658 |"},
       {&B::e4, "| e4 | 1.431 | 1.4293 | 1.1349 | 1.0384 | 1.5004 | 1.9152 |"},
       {&B::e5, "| e5 | 0.05053 | 0.055231 | -0.11096 | -0.23522 | -0.18983 | -0.11237 |"},
       {&B::e6, "| e6 | -0.1662 | -0.19838 | -0.15852 | 0.029119 | 0.17895 | 0.44788 |"},
       {&B::mh, "| Mh | 5.5 | 5.54 | 5.92 | 6.2 | 6.2 | 6.2 |"},
       {&B::c1, "| c1 | -1.134 | -1.0652 | -1.0607 | -1.1459 | -1.193 | -1.2159 |"},
       {&B::c2, "| c2 | 0.1917 | 0.17203 | 0.14489 | 0.12015 | 0.10248 | 0.096361 |"},
       {&B::c3, "| c3 | -0.008088 | -0.0102 | -0.007717 | -0.00322 | -0.00121 | 0.0 |"},
       {&B::h_km, "| h (km) | 4.5 | 4.13 | 4.61 | 5.34 | 5.74 | 6.54 |"},
       {&B::c, "| c | -0.6 | -0.48724 | -0.68762 | -0.9693 | -1.05 | -1.0392 |"},
       {&B::vc_m_s, "| Vc (m/s) | 1500.0 | 1479.12 | 1392.61 | 1203.91 | 1109.95 | 1009.49 |"},
       {&B::f4, "| f4 | -0.15 | -0.24916 | -0.24658 | -0.175 | -0.10521 | -0.036136 |"},
       {&B::f5, "| f5 | -0.00701 | -0.0056 | -0.00614 | -0.00744 | -0.00844 | -0.00479 |"},
       {&B::r1_km, "| R1 (km) | 110.0 | 79.59 | 90.91 | 105.54 | 116.39 | 130.37 |"},
       {&B::r2_km, "| R2 (km) | 270.0 | 270.09 | 270.0 | 265.0 | 270.0 | 240.14 |"},
       {&B::delta_phi_r, "| ΔφR | 0.1 | 0.087 | 0.136 | 0.109 | 0.098 | 0.105 |"},
       {&B::delta_phi_v, "| ΔφV | 0.07 | 0.014 | 0.045 | 0.06 | 0.02 | 0.008 |"},
       {&B::phi1, "| φ1 | 0.695 | 0.728 | 0.711 | 0.615 | 0.553 | 0.526 |"},
       {&B::phi2, "| φ2 | 0.495 | 0.541 | 0.539 | 0.599 | 0.625 | 0.618 |"},
       {&B::tau1, "| τ1 | 0.398 | 0.415 | 0.344 | 0.41 | 0.498 | 0.532 |"},
       {&B::tau2, "| τ2 | 0.348 | 0.458 | 0.309 | 0.224 | 0.298 | 0.329 |"}});
  using I = Idriss2014Coefficients;
  // The b1 and b2 values of the two magnitude sets agree in the first column, so swapped fields
  // would show up only from the second column on. Here phi is the style term added for a reverse
  // rake, not a deviation.
  test::expect_table_as_published<I>(
      Idriss2014::coefficient_table(),
      {{&I::a1_small, "| a1 (M < 6.75) | 7.0887 | 7.5791 | 9.2812 | 9.2142 | 7.0453 | 3.361 |"},
       {&I::a2_small, "| a2 (M < 6.75) | 0.2058 | 0.0848 | 0.1041 | 0.0399 | 0.16 | 0.3966 |"},
       {&I::b1_small, "| b1 (M < 6.75) | 2.9935 | 3.019 | 2.8611 | 2.856 | 2.7339 | 2.6837 |"},
       {&I::b2_small, "| b2 (M < 6.75) | -0.2287 | -0.2516 | -0.2229 | -0.2337 | -0.2398 | -0.245 |"},
       {&I::a1_large, "| a1 (M ≥ 6.75) | 9.0138 | 9.4252 | 11.13 | 11.4484 | 9.8565 | 6.8656 |"},
       {&I::a2_large, "| a2 (M ≥ 6.75) | -0.0794 | -0.1887 | -0.1698 | -0.2911 | -0.2565 | -0.1226 |"},
       {&I::b1_large, "| b1 (M ≥ 6.75) | 2.9935 | 2.8131 | 2.4938 | 2.3477 | 2.1493 | 2.0013 |"},
       {&I::b2_large, "| b2 (M ≥ 6.75) | -0.2287 | -0.2211 | -0.1685 | -0.1584 | -0.1532 | -0.1439 |"},
       {&I::a3, "| a3 | 0.0589 | 0.0442 | 0.0188 | -0.0224 | -0.0198 | -0.0291 |"},
       {&I::xi, "| ξ | -0.854 | -0.757 | -0.998 | -1.023 | -1.009 | -0.851 |"},
       {&I::gamma, "| γ | -0.0027 | -0.0042 | -0.003 | -0.0021 | -0.0032 | -0.0032 |"},
       {&I::phi, "| φ | 0.08 | 0.08 | 0.08 | 0.08 | 0.06 | 0.02 |"}});
}

}  // namespace nga_west2_single_distance_cases
}  // namespace velmora
