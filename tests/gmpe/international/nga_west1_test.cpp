// Boore and Atkinson (2008): refusals, the style from the rake or the model, the magnitude range
// and the coefficient table. Abrahamson and Silva (2008): the order of its refusals, the terms that
// switch on with the geometry, and the coefficient table. The printed examples and the independent evaluations are in
// tests/data/gmpe.

#include "velmora/gmpe/international/nga_west1.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "gmpe/national/published_rows.hpp"
#include "support/expect_error.hpp"

namespace velmora {
namespace nga_west1_cases {

// Builds the input for the Boore and Atkinson tests, with rjb_km stored as the plain distance_km.
// The two trailing arguments choose the path under test: with no rake the model falls back on its
// own style setting, and with no measure it takes the distance as given, since the accepting calls
// below pass none.
GmpeInput input(double magnitude, double rjb_km, double vs30_m_s, std::optional<double> rake = std::nullopt,
                std::optional<DistanceMeasureValue> measure = std::nullopt) {
  return GmpeInput({.magnitude = magnitude,
                    .distance_km = rjb_km,
                    .vs30_m_s = vs30_m_s,
                    .distance_measure = std::move(measure),
                    .rake_degrees = rake});
}

// The style can come from the default, from text, from an enumerator or from an options map, and
// the tests compare against the enumerator whichever way it came in.
TEST(BooreAtkinson2008, StyleSettingAsEnumeratorOrText) {
  EXPECT_EQ(BooreAtkinson2008().faulting_style(), BA08FaultingStyle::UNSPECIFIED);
  EXPECT_EQ(BooreAtkinson2008("reverse").faulting_style(), BA08FaultingStyle::REVERSE);
  EXPECT_EQ(BooreAtkinson2008(BA08FaultingStyle::NORMAL).faulting_style(), BA08FaultingStyle::NORMAL);
  EXPECT_EQ(BooreAtkinson2008().name(), "Boore & Atkinson (2008)");
  EXPECT_EQ(BooreAtkinson2008::from_options({{"faulting_style", "strike_slip"}})->type_name(), "BooreAtkinson2008");
  // The two bad values cover both ways into the variant, text that names no style and a number
  // cast to FaultingStyle, and both must end in the same message.
  for (const FaultingStyleValue& bad :
       {FaultingStyleValue("thrust"), FaultingStyleValue(static_cast<FaultingStyle>(9))}) {
    // The variable needs its name: BooreAtkinson2008(bad); on its own would declare a new
    // default-built model called bad, and nothing would throw.
    EXPECT_THAT([&] { BooreAtkinson2008 model(bad); },
                test::throws_validation_error("Unsupported Boore-Atkinson faulting style."));
  }
  // An option of the wrong type, an integer in place of text, must give the same validation error
  // as an unknown style.
  EXPECT_THAT(
      [] {
        BooreAtkinson2008::from_options({{"faulting_style", 3}});
      },
      test::throws_validation_error("Unsupported Boore-Atkinson faulting style."));
}

// The measure first, then the magnitude range [5, 8] with its ends; SA at 0.5 s only.
TEST(BooreAtkinson2008, RefusalsInOrder) {
  const BooreAtkinson2008 model;
  // Magnitude 9 is out of range as well, so getting the distance message shows that the measure is
  // checked first.
  EXPECT_THAT([&] { model.pga(input(9.0, 10.0, 400.0, std::nullopt, "Rrup")); },
              test::throws_validation_error("Boore & Atkinson (2008) requires Joyner-Boore distance."));
  // The nextafter value is the largest double below 5, so a lower bound with any tolerance would
  // fail here.
  for (const double magnitude : {4.9, 8.1, std::nextafter(5.0, 0.0)}) {
    // PGA is tried with the measure named and SA with it left out; both pass the measure check and
    // must reach the magnitude check.
    EXPECT_THAT([&] { model.pga(input(magnitude, 10.0, 400.0, std::nullopt, "Rjb")); },
                test::throws_validation_error("Boore & Atkinson (2008) magnitude must be within [5, 8]."));
    EXPECT_THAT([&] { model.sa(input(magnitude, 10.0, 400.0), 0.5); },
                test::throws_validation_error("Boore & Atkinson (2008) magnitude must be within [5, 8]."));
  }
  // Both ends of the range are accepted, one through PGA and the other through SA.
  EXPECT_NO_THROW(model.pga(input(5.0, 10.0, 400.0)));
  EXPECT_NO_THROW(model.sa(input(8.0, 10.0, 400.0), 0.5));
  // The magnitude is valid and no measure is given, which leaves the period as the only thing to
  // refuse. 0.33 s lies between the tabulated 0.3 and 0.4 s and is not interpolated.
  EXPECT_THAT([&] { model.sa(input(6.0, 10.0, 400.0), 0.33); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.33 s). Supported periods (s): 0.01, 0.02, 0.03, 0.05, 0.075, 0.1, "
                  "0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 7.5, 10."));
}

// On 760 m/s rock the site term vanishes, so the style moves the mean by exactly the difference of
// the intercepts: the rake decides when present (dip-slip bounds excluded), the setting otherwise.
TEST(BooreAtkinson2008, StyleFromTheRakeElseTheSetting) {
  // The row must be of the same period as the SA evaluated in the lambda below, because its
  // intercepts supply the expected differences.
  const BooreAtkinson2008Coefficients& row = test::row_at(BooreAtkinson2008::coefficient_table(), 0.5);
  // Magnitude, distance and Vs30 stay fixed, so the difference of two means leaves only what the
  // style changes.
  const auto mean = [](const BooreAtkinson2008& model, std::optional<double> rake) {
    return model.sa(input(6.0, 20.0, 760.0, rake), 0.5).mean_ln_g();
  };
  const BooreAtkinson2008 unspecified;
  const double base = mean(unspecified, std::nullopt);
  // Rakes of exactly 30 and 150 degrees, of either sign, still take the strike-slip e2; a tenth of
  // a degree further in takes e4 for positive and e3 for negative rakes. With the 0.5 s values,
  // rake 30 shifts the mean by 0.19878 - 0.18957 = 0.00921 and rake 30.1 by 0.26337 - 0.18957 =
  // 0.0738.
  const std::vector<std::pair<std::optional<double>, double>> intercept_by_rake{
      {0.0, row.e2},  {30.0, row.e2}, {-30.0, row.e2}, {150.0, row.e2}, {-150.0, row.e2}, {180.0, row.e2},
      {30.1, row.e4}, {90.0, row.e4}, {149.9, row.e4}, {-30.1, row.e3}, {-90.0, row.e3},  {-149.9, row.e3}};
  for (const auto& [rake, intercept] : intercept_by_rake) {
    // Dereferencing is fine because each entry of the list holds a rake.
    SCOPED_TRACE(*rake);
    // The base mean carries e1, hence the subtraction; the tolerance only absorbs the rounding of
    // the sums.
    EXPECT_NEAR(mean(unspecified, rake) - base, intercept - row.e1, 1e-14);
    // A model set to NORMAL must agree exactly with the unspecified one, which shows that a
    // present rake overrides the setting instead of adding to it.
    EXPECT_EQ(mean(BooreAtkinson2008(BA08FaultingStyle::NORMAL), rake), mean(unspecified, rake));
  }
  // Without a rake the setting alone selects the intercept, here e4.
  EXPECT_NEAR(mean(BooreAtkinson2008(BA08FaultingStyle::REVERSE), std::nullopt) - base, row.e4 - row.e1, 1e-14);
  EXPECT_EQ(unspecified.pga(input(6.0, 20.0, 400.0)).sigma_ln(), 0.564);
}

// Each line pairs a member of the coefficient struct with its printed row, so a value stored under
// the wrong name shows up as a mismatch.
TEST(BooreAtkinson2008, CoefficientTableAsPublished) {
  using B = BooreAtkinson2008Coefficients;
  const std::span<const B> table = BooreAtkinson2008::coefficient_table();
  const std::vector<std::pair<double B::*, std::string_view>> lines{{&B::c1, "| c1 | -0.6605 | -0.6914 |"},
                                                                    {&B::c2, "| c2 | 0.1197 | 0.0608 |"},
                                                                    {&B::c3, "| c3 | -0.01151 | -0.0054 |"},
                                                                    {&B::h_km, "| h (km) | 1.35 | 2.32 |"},
                                                                    {&B::e1, "| e1 | -0.53804 | 0.18957 |"},
                                                                    {&B::e2, "| e2 | -0.5035 | 0.19878 |"},
                                                                    {&B::e3, "| e3 | -0.75472 | 0.00967 |"},
                                                                    {&B::e4, "| e4 | -0.5097 | 0.26337 |"},
                                                                    {&B::e5, "| e5 | 0.28805 | 0.76837 |"},
                                                                    {&B::e6, "| e6 | -0.10164 | -0.09054 |"},
                                                                    {&B::e7, "| e7 | 0.0 | 0.0 |"},
                                                                    {&B::mh, "| mh | 6.75 | 6.75 |"},
                                                                    {&B::sigma_ln, "| sigma | 0.564 | 0.615 |"},
                                                                    {&B::b_lin, "| blin | -0.36 | -0.6 |"},
                                                                    {&B::b1, "| b1 | -0.64 | -0.5 |"},
                                                                    {&B::b2, "| b2 | -0.14 | -0.06 |"}};
  // The periods name the printed columns from left to right: in the c1 line, -0.6605 belongs to
  // PGA (period 0) and -0.6914 to 0.5 s.
  test::expect_table_as_published(table, lines, {0.0, 0.5});
}

// The printed scenario: M 6.5 reverse on a rupture dipping 45 degrees, 2 km below the surface and
// 10 km wide; the site 5 km out over the hanging wall; Z1.0 100 m, Vs30 400 m/s inferred.
GmpeInput::Fields as08_scenario(double rrup_km = 10.0, double rjb_km = 8.0, double rx_km = 5.0) {
  // Rrup goes into both distance_km and the distance set, so the two agree. No measure is named,
  // which the model accepts. Positive Rx places the site over the hanging wall, and negative Rx on
  // the footwall.
  return {.magnitude = 6.5,
          .distance_km = rrup_km,
          .vs30_m_s = 400.0,
          .distances = DistanceMeasures(rjb_km, rrup_km, rjb_km, rrup_km, rx_km),
          .rake_degrees = 90.0,
          .dip_degrees = 45.0,
          .ztor_km = 2.0,
          .width_km = 10.0,
          .z1pt0_m = 100.0,
          .vs30_measured = false};
}

// The measure first, then the distances, then every absent input in order.
TEST(AbrahamsonSilva2008, RefusalsInOrder) {
  const AbrahamsonSilva2008 model;
  // Three things are wrong here, the measure, the missing distances and the missing rake, yet only
  // the measure may be reported.
  auto other_measure = as08_scenario();
  other_measure.distance_measure = "Rjb";
  other_measure.distances.reset();
  other_measure.rake_degrees.reset();
  // The three-argument form leaves Rrup and Rx unset. The rake is absent too, but the distance
  // message must come before the list of absent inputs.
  auto point_distances = as08_scenario();
  point_distances.distances = DistanceMeasures(8.0, 10.0, 8.0);
  point_distances.rake_degrees.reset();
  // The two inputs removed are not neighbours in the fixed order, so the message must skip the
  // ones between them that are present.
  auto lacking = as08_scenario();
  lacking.ztor_km.reset();
  lacking.vs30_measured.reset();
  // The distances are complete, with an Rx of 0 counting as present, so the check goes on to the
  // list of inputs and names all six.
  const GmpeInput::Fields bare{.magnitude = 6.0,
                               .distance_km = 10.0,
                               .vs30_m_s = 400.0,
                               .distances = DistanceMeasures(8.0, 10.0, 8.0, 10.0, 0.0)};
  const std::vector<std::pair<GmpeInput::Fields, std::string>> cases{
      {other_measure, "Abrahamson & Silva (2008) requires Rrup as primary distance."},
      {point_distances, "Abrahamson & Silva (2008) requires Rrup, Rjb and Rx."},
      {lacking, "Abrahamson & Silva (2008) requires ztor_km, vs30_measured."},
      {bare,
       "Abrahamson & Silva (2008) requires rake_degrees, dip_degrees, ztor_km, width_km, z1pt0_m, vs30_measured."}};
  for (const auto& [fields, message] : cases) {
    SCOPED_TRACE(message);
    // The input is built outside the lambdas, so an exception from its own construction cannot
    // pass for a refusal by the model.
    const GmpeInput in(fields);
    EXPECT_THAT([&] { model.pga(in); }, test::throws_validation_error(message));
    EXPECT_THAT([&] { model.sa(in, 2.0); }, test::throws_validation_error(message));
  }
  // The scenario is complete, so only the period can be refused. This model's list has 0.04 s,
  // which the Boore and Atkinson list lacks.
  EXPECT_THAT([&] { model.sa(GmpeInput(as08_scenario()), 0.33); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.33 s). Supported periods (s): 0.01, 0.02, 0.03, 0.04, 0.05, 0.075, "
                  "0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 7.5, 10."));
}

// No hanging-wall term on the footwall (Rx <= 0) or under a vertical rupture: the mean is the same
// for any such Rx, and larger over the hanging wall of a dipping rupture. Beyond Rrup 100 km the
// large-distance term lowers the mean by a18 (Rrup - 100) T6 (at M 6.5, T6 = 0.5) on top of the
// geometric spreading.
TEST(AbrahamsonSilva2008, GeometryTerms) {
  const AbrahamsonSilva2008 model;
  const auto mean = [&](const GmpeInput::Fields& fields) { return model.pga(GmpeInput(fields)).mean_ln_g(); };
  const double footwall = mean(as08_scenario(10.0, 8.0, -5.0));
  // Rx = 0 belongs to the footwall in this model. Exact equality is expected because the term is
  // left out altogether, not merely small.
  EXPECT_EQ(mean(as08_scenario(10.0, 8.0, 0.0)), footwall);
  EXPECT_GT(mean(as08_scenario(10.0, 8.0, 5.0)), footwall);
  // The vertical rupture gets a footwall reference of its own, so that only Rx differs between the
  // two means compared.
  auto vertical = as08_scenario(10.0, 8.0, 5.0);
  vertical.dip_degrees = 90.0;
  auto vertical_footwall = as08_scenario(10.0, 8.0, -5.0);
  vertical_footwall.dip_degrees = 90.0;
  EXPECT_EQ(mean(vertical), mean(vertical_footwall));

  // On 1100 m/s rock the site and soil-depth terms do not depend on the distance; the PGA row's a2
  // and a18 give the spreading and the large-distance slope.
  const AbrahamsonSilva2008Coefficients& pga = AbrahamsonSilva2008::coefficient_table().front();
  // Rjb is set equal to Rrup, and Rx = -1 keeps the hanging-wall term out, so moving the site
  // changes only the distance terms.
  const auto rock_mean = [&](double rrup_km) {
    auto fields = as08_scenario(rrup_km, rrup_km, -1.0);
    // 1100 m/s is above the PGA row's vlin_m_s of 865.1, so the rock PGA, which falls with
    // distance, does not enter the site term.
    fields.vs30_m_s = 1100.0;
    return mean(fields);
  };
  // At M 6.5 the factor is -0.9679 + 0.265 * (-0.25) = -1.03415. The 4.5 km inside hypot keeps the
  // logarithm finite down to zero distance.
  const auto spreading = [&](double rrup_km) {
    return (pga.a2 + 0.265 * (6.5 - 6.75)) * std::log(std::hypot(rrup_km, 4.5));
  };
  // Both distances are below 100 km, so spreading alone must explain the change; terms that do not
  // depend on distance cancel.
  EXPECT_NEAR(rock_mean(99.0) - rock_mean(50.0), spreading(99.0) - spreading(50.0), 1e-13);
  // At 150 km the site is 50 km past the threshold, which adds -0.0067 * 50 * 0.5 = -0.1675 to the
  // spreading.
  EXPECT_NEAR(rock_mean(150.0) - rock_mean(50.0), spreading(150.0) - spreading(50.0) + pga.a18 * 50.0 * 0.5, 1e-13);
}

TEST(AbrahamsonSilva2008, CoefficientTableAsPublished) {
  using C = AbrahamsonSilva2008Coefficients;
  const std::span<const C> table = AbrahamsonSilva2008::coefficient_table();
  // The first value in each line is that of PGA, the row the geometry test takes with front(): its
  // a2 of -0.9679 and a18 of -0.0067 are used there.
  const std::vector<std::pair<double C::*, std::string_view>> lines{
      {&C::vlin_m_s, "| VLIN (m/s) | 865.1 | 1032.5 | 748.2 | 456.6 | 400.0 | 400.0 |"},
      {&C::b, "| b | -1.186 | -1.624 | -2.188 | -2.669 | -1.955 | -0.299 |"},
      {&C::a1, "| a1 | 0.804 | 1.563 | 1.687 | 1.397 | 0.915 | 0.192 |"},
      {&C::a2, "| a2 | -0.9679 | -1.0833 | -0.97 | -0.8475 | -0.8088 | -0.796 |"},
      {&C::a8, "| a8 | -0.0372 | -0.0166 | -0.0396 | -0.0924 | -0.1289 | -0.1708 |"},
      {&C::a10, "| a10 | 0.9445 | 1.4613 | 2.0773 | 2.5395 | 1.5705 | -0.6072 |"},
      {&C::a12, "| a12 | 0.0 | 0.0 | 0.0309 | 0.0719 | 0.08 | 0.08 |"},
      {&C::a13, "| a13 | -0.06 | -0.06 | -0.06 | -0.06 | -0.06 | -0.06 |"},
      {&C::a14, "| a14 | 1.08 | 1.2 | 1.1274 | 0.9971 | 0.8985 | 0.8 |"},
      {&C::a16, "| a16 | 0.9 | 0.9 | 0.9 | 0.7458 | 0.446 | 0.1463 |"},
      {&C::a18, "| a18 | -0.0067 | -0.0093 | -0.0083 | -0.0025 | 0.0 | 0.0 |"},
      {&C::s1e, "| s1e | 0.59 | 0.63 | 0.63 | 0.63 | 0.63 | 0.604 |"},
      {&C::s2e, "| s2e | 0.47 | 0.501 | 0.514 | 0.532 | 0.545 | 0.558 |"},
      {&C::s1m, "| s1m | 0.576 | 0.617 | 0.614 | 0.606 | 0.594 | 0.544 |"},
      {&C::s2m, "| s2m | 0.453 | 0.485 | 0.495 | 0.504 | 0.503 | 0.491 |"},
      {&C::s3, "| s3 | 0.47 | 0.55 | 0.52 | 0.426 | 0.35 | 0.35 |"},
      {&C::s4, "| s4 | 0.3 | 0.321 | 0.329 | 0.341 | 0.35 | 0.35 |"},
      {&C::rho, "| ρ | 1.0 | 0.929 | 0.874 | 0.783 | 0.607 | 0.431 |"}};
  // No periods are passed, unlike in the Boore and Atkinson call, so the helper's own choice of
  // columns has to match the six values in each line.
  test::expect_table_as_published(table, lines);
}

}  // namespace nga_west1_cases
}  // namespace velmora
