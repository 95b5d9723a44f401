// Abrahamson et al. (2014): the order of its refusals, its defaults, the basin coefficient over
// Vs30, the hanging-wall switch, the between-event deviation at very soft sites and the coefficient
// table. The printed examples and the independent evaluations are in tests/data/gmpe.

#include "velmora/gmpe/international/abrahamson_et_al_2014.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "gmpe/national/published_rows.hpp"
#include "support/expect_error.hpp"
#include "velmora/gmpe/catalogue.hpp"

namespace velmora {
namespace abrahamson_et_al_2014_cases {

// The printed reverse-faulting scenario: M 6.5 on a rupture dipping 45 degrees, 2 km below the
// surface and 12 km wide; the site 6 km out over the hanging wall, Rrup 10 km.
GmpeInput::Fields reverse_scenario() {
  return {.magnitude = 6.5,
          .distance_km = 10.0,
          .vs30_m_s = 400.0,
          .distances = DistanceMeasures(8.0, 11.3, 8.0, 10.0, 6.0, 0.0),
          .rake_degrees = 90.0,
          .dip_degrees = 45.0,
          .ztor_km = 2.0,
          .width_km = 12.0};
}

GmpeInput with_rx(GmpeInput::Fields fields, double rx_km) {
  fields.distances = DistanceMeasures(8.0, 11.3, 8.0, 10.0, rx_km, 0.0);
  return GmpeInput(fields);
}

// Absent inputs first (all of them, in order), then the measure, then the distances.
TEST(AbrahamsonEtAl2014, RefusalsInOrder) {
  const AbrahamsonEtAl2014 model;
  struct Case {
    GmpeInput::Fields fields;
    std::string_view message;
  };
  std::vector<Case> cases;
  auto lacking = reverse_scenario();
  lacking.dip_degrees.reset();
  lacking.width_km.reset();
  lacking.distance_measure = "Rjb";
  lacking.distances.reset();
  cases.push_back({lacking, "Abrahamson et al. (2014) requires dip_degrees, width_km."});
  auto bare = GmpeInput::Fields{.magnitude = 6.0, .distance_km = 10.0, .vs30_m_s = 400.0};
  cases.push_back({bare, "Abrahamson et al. (2014) requires rake_degrees, dip_degrees, ztor_km, width_km."});
  auto other_measure = reverse_scenario();
  other_measure.distance_measure = "Rjb";
  other_measure.distances.reset();
  cases.push_back({other_measure, "Abrahamson et al. (2014) requires Rrup as the primary distance."});
  auto point_distances = reverse_scenario();
  point_distances.distance_measure = "Rrup";
  point_distances.distances = DistanceMeasures(8.0, 11.3, 8.0);
  cases.push_back({point_distances, "Abrahamson et al. (2014) requires Rrup, Rjb, Rx, and Ry0 distance measures."});
  auto without_ry0 = reverse_scenario();
  without_ry0.distances = DistanceMeasures(8.0, 11.3, 8.0, 10.0, 6.0);
  cases.push_back({without_ry0, "Abrahamson et al. (2014) requires Rrup, Rjb, Rx, and Ry0 distance measures."});
  auto without_distances = reverse_scenario();
  without_distances.distances.reset();
  cases.push_back({without_distances, "Abrahamson et al. (2014) requires Rrup, Rjb, Rx, and Ry0 distance measures."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const GmpeInput in(c.fields);
    EXPECT_THAT([&] { model.pga(in); }, test::throws_validation_error(std::string(c.message)));
    EXPECT_THAT([&] { model.sa(in, 1.0); }, test::throws_validation_error(std::string(c.message)));
  }
  EXPECT_THAT([&] { model.sa(GmpeInput(reverse_scenario()), 0.33); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.33 s). Supported periods (s): 0.01, 0.02, 0.03, 0.05, 0.075, 0.1, "
                  "0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 6, 7.5, 10."));
}

// A catalogue model by its type name, with the finite-rupture fact the engine reads.
TEST(AbrahamsonEtAl2014, ChosenByName) {
  const GmpePtr model = get_builtin_gmpe("AbrahamsonEtAl2014");
  EXPECT_EQ(model->name(), "Abrahamson, Silva & Kamai (2014)");
  EXPECT_TRUE(AbrahamsonEtAl2014::FACTS.finite_rupture_context);
  EXPECT_EQ(model->pga(GmpeInput(reverse_scenario())).mean_ln_g(),
            AbrahamsonEtAl2014().pga(GmpeInput(reverse_scenario())).mean_ln_g());
}

// An absent measured flag is an inferred Vs30; a measured one moves only phi.
TEST(AbrahamsonEtAl2014, MeasuredFlagDefaultsToInferred) {
  const AbrahamsonEtAl2014 model;
  auto inferred = reverse_scenario();
  inferred.vs30_measured = false;
  auto measured = reverse_scenario();
  measured.vs30_measured = true;
  const LognormalGroundMotion absent = model.sa(GmpeInput(reverse_scenario()), 0.5);
  const LognormalGroundMotion given = model.sa(GmpeInput(inferred), 0.5);
  EXPECT_EQ(absent.mean_ln_g(), given.mean_ln_g());
  EXPECT_EQ(absent.phi_ln(), given.phi_ln());
  const LognormalGroundMotion from_measurement = model.sa(GmpeInput(measured), 0.5);
  EXPECT_EQ(from_measurement.mean_ln_g(), given.mean_ln_g());
  EXPECT_NE(from_measurement.phi_ln(), given.phi_ln());
}

// Between two depths whose (Z1.0 in km + 0.01) differ by a factor 2, the basin term moves by the
// coefficient times ln 2, whatever the reference depth: the coefficient is interpolated between
// the Vs30 knots and constant beyond them. Without Z1.0 the mean is that of the reference depth.
TEST(AbrahamsonEtAl2014, BasinCoefficientOverVs30) {
  const AbrahamsonEtAl2014 model;
  const std::vector<std::pair<double, double>> coefficient_by_vs30{
      {100.0, 0.26}, {150.0, 0.26}, {200.0, 0.255}, {325.0, 0.235}, {550.0, 0.19}, {850.0, 0.16}, {3000.0, 0.16}};
  for (const auto& [vs30_m_s, coefficient] : coefficient_by_vs30) {
    SCOPED_TRACE(vs30_m_s);
    auto deep = reverse_scenario();
    deep.vs30_m_s = vs30_m_s;
    deep.z1pt0_m = 1990.0;
    auto shallow = deep;
    shallow.z1pt0_m = 990.0;
    // Two evaluations each rounded to about 1e-16 of values near 1: the difference keeps 1e-14.
    EXPECT_NEAR(model.sa(GmpeInput(deep), 2.0).mean_ln_g() - model.sa(GmpeInput(shallow), 2.0).mean_ln_g(),
                coefficient * std::log(2.0), 1e-14);
  }
  auto reference = reverse_scenario();
  reference.z1pt0_m =
      1000.0 * std::exp(-1.9175 * std::log((std::pow(400.0, 4) + 138458410000.0) / 3559478570000.0)) / 1000.0;
  EXPECT_NEAR(model.sa(GmpeInput(reverse_scenario()), 2.0).mean_ln_g(), model.sa(GmpeInput(reference), 2.0).mean_ln_g(),
              1e-14);
}

// No hanging-wall term on the footwall (Rx <= 0) or under a vertical rupture: the mean is then the
// same for any Rx, and over the hanging wall of a dipping rupture it is larger.
TEST(AbrahamsonEtAl2014, HangingWallOnlyOverADippingRupture) {
  const AbrahamsonEtAl2014 model;
  const double footwall = model.pga(with_rx(reverse_scenario(), -6.0)).mean_ln_g();
  EXPECT_EQ(model.pga(with_rx(reverse_scenario(), 0.0)).mean_ln_g(), footwall);
  EXPECT_GT(model.pga(with_rx(reverse_scenario(), 6.0)).mean_ln_g(), footwall);
  auto vertical = reverse_scenario();
  vertical.dip_degrees = 90.0;
  EXPECT_EQ(model.pga(with_rx(vertical, 6.0)).mean_ln_g(), model.pga(with_rx(vertical, -6.0)).mean_ln_g());
}

// A very soft site under strong rock motion: the site term's slope d is below -1, so tauA (1 + d)
// is negative. The between-event deviation is its magnitude; mean and phi are those of the
// independent evaluation of the same scenario (tests/data/gmpe/AbrahamsonEtAl2014, which reports
// tau = -0.029663723479725047 and the total sigma below).
TEST(AbrahamsonEtAl2014, BetweenEventDeviationIsNeverNegative) {
  const GmpeInput soft(
      {.magnitude = 6.3,
       .distance_km = 5.65685424949238,
       .vs30_m_s = 120.0,
       .distances = DistanceMeasures(3.7910218661867185, 6.944673190626856, 0.0, 5.65685424949238, 6.0, 0.0),
       .distance_measure = "Rrup",
       .rake_degrees = 90.0,
       .dip_degrees = 45.0,
       .ztor_km = 2.0,
       .width_km = 10.800761357807621,
       .z1pt0_m = 521.6907918983627,
       .vs30_measured = false,
       .hypocentral_depth_km = 5.818645799041695});
  const LognormalGroundMotion motion = AbrahamsonEtAl2014().sa(soft, 0.2);
  EXPECT_NEAR(motion.mean_ln_g(), -0.9049673275658143, 1e-9);
  EXPECT_NEAR(*motion.tau_ln(), 0.029663723479725047, 1e-9);
  EXPECT_NEAR(*motion.phi_ln(), 0.40110133256277514, 1e-9);
  EXPECT_NEAR(motion.sigma_ln(), 0.40219673727457755, 1e-9);
}

TEST(AbrahamsonEtAl2014, CoefficientTableAsPublished) {
  using C = AbrahamsonEtAl2014Coefficients;
  const std::span<const C> table = AbrahamsonEtAl2014::coefficient_table();
  const std::vector<std::pair<double C::*, std::string_view>> lines{
      {&C::m1, "| m1 | 6.75 | 6.75 | 6.75 | 6.75 | 6.75 | 6.75 |"},
      {&C::vlin_m_s, "| vlin (m/s) | 660 | 910 | 590 | 340 | 330 | 330 |"},
      {&C::b, "| b | -1.47 | -1.23 | -2.01 | -3.6 | -3.5 | -1.0 |"},
      {&C::c, "| c | 2.4 | 2.4 | 2.4 | 2.4 | 2.4 | 2.4 |"},
      {&C::c4_km, "| c4 (km) | 4.5 | 4.5 | 4.5 | 4.5 | 4.5 | 4.5 |"},
      {&C::a1, "| a1 | 0.587 | 1.169 | 1.637 | 1.571 | 1.043 | 0.329 |"},
      {&C::a2, "| a2 | -0.79 | -0.79 | -0.79 | -0.79 | -0.79 | -0.79 |"},
      {&C::a3, "| a3 | 0.275 | 0.275 | 0.275 | 0.275 | 0.275 | 0.275 |"},
      {&C::a4, "| a4 | -0.1 | -0.1 | -0.1 | -0.1 | -0.1 | -0.1 |"},
      {&C::a5, "| a5 | -0.41 | -0.41 | -0.41 | -0.41 | -0.41 | -0.41 |"},
      {&C::a6, "| a6 | 2.154 | 2.041 | 2.224 | 2.559 | 2.763 | 2.897 |"},
      {&C::a7, "| a7 | 0.0 | 0.0 | 0.0 | 0.0 | 0.0 | 0.0 |"},
      {&C::a8, "| a8 | -0.015 | -0.015 | -0.03 | -0.065 | -0.11 | -0.138 |"},
      {&C::a10, "| a10 | 1.735 | 1.31 | 2.22 | 4.45 | 4.3 | 0.55 |"},
      {&C::a11, "| a11 | 0 | 0 | 0 | 0 | 0 | 0 |"},
      {&C::a12, "| a12 | -0.1 | -0.1 | -0.1 | -0.1 | -0.1 | -0.1 |"},
      {&C::a13, "| a13 | 0.6 | 0.6 | 0.6 | 0.56 | 0.5 | 0.35 |"},
      {&C::a15, "| a15 | 1.1 | 1.1 | 1.1 | 0.84 | 0.57 | 0.31 |"},
      {&C::a17, "| a17 | -0.0072 | -0.0095 | -0.0086 | -0.0032 | -0.0025 | -0.0019 |"},
      {&C::a43, "| a43 | 0.1 | 0.1 | 0.1 | 0.1 | 0.17 | 0.26 |"},
      {&C::a44, "| a44 | 0.05 | 0.05 | 0.05 | 0.1 | 0.17 | 0.25 |"},
      {&C::a45, "| a45 | 0 | 0 | 0 | 0.1 | 0.17 | 0.22 |"},
      {&C::a46, "| a46 | -0.05 | -0.05 | -0.03 | 0.09 | 0.14 | 0.16 |"},
      {&C::s1e, "| s1e | 0.754 | 0.81 | 0.789 | 0.676 | 0.609 | 0.555 |"},
      {&C::s2e, "| s2e | 0.52 | 0.55 | 0.565 | 0.6 | 0.63 | 0.65 |"},
      {&C::s3, "| s3 | 0.47 | 0.47 | 0.47 | 0.47 | 0.47 | 0.47 |"},
      {&C::s4, "| s4 | 0.36 | 0.36 | 0.36 | 0.36 | 0.36 | 0.36 |"},
      {&C::s1m, "| s1m | 0.741 | 0.795 | 0.753 | 0.616 | 0.541 | 0.48 |"},
      {&C::s2m, "| s2m | 0.501 | 0.527 | 0.514 | 0.532 | 0.565 | 0.587 |"}};
  test::expect_table_as_published(table, lines);
}

}  // namespace abrahamson_et_al_2014_cases
}  // namespace velmora
