// Boore and Atkinson (2008): refusals, the style from the rake or the model, the magnitude range
// and the coefficient table. The printed examples and the independent evaluations are in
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
namespace {

GmpeInput input(double magnitude, double rjb_km, double vs30_m_s, std::optional<double> rake = std::nullopt,
                std::optional<DistanceMeasureValue> measure = std::nullopt) {
  return GmpeInput({.magnitude = magnitude,
                    .distance_km = rjb_km,
                    .vs30_m_s = vs30_m_s,
                    .distance_measure = measure,
                    .rake_degrees = rake});
}

TEST(BooreAtkinson2008, StyleSettingAsEnumeratorOrText) {
  EXPECT_EQ(BooreAtkinson2008().faulting_style(), BA08FaultingStyle::UNSPECIFIED);
  EXPECT_EQ(BooreAtkinson2008("reverse").faulting_style(), BA08FaultingStyle::REVERSE);
  EXPECT_EQ(BooreAtkinson2008(BA08FaultingStyle::NORMAL).faulting_style(), BA08FaultingStyle::NORMAL);
  EXPECT_EQ(BooreAtkinson2008().name(), "Boore & Atkinson (2008)");
  EXPECT_EQ(BooreAtkinson2008::from_options({{"faulting_style", "strike_slip"}})->type_name(), "BooreAtkinson2008");
  for (const FaultingStyleValue& bad :
       {FaultingStyleValue("thrust"), FaultingStyleValue(static_cast<FaultingStyle>(9))}) {
    EXPECT_THAT([&] { BooreAtkinson2008 model(bad); },
                test::throws_validation_error("Unsupported Boore-Atkinson faulting style."));
  }
  EXPECT_THAT(
      [] {
        BooreAtkinson2008::from_options({{"faulting_style", 3}});
      },
      test::throws_validation_error("Unsupported Boore-Atkinson faulting style."));
}

// The measure first, then the magnitude range [5, 8] with its ends; SA at 0.5 s only.
TEST(BooreAtkinson2008, RefusalsInOrder) {
  const BooreAtkinson2008 model;
  EXPECT_THAT([&] { model.pga(input(9.0, 10.0, 400.0, std::nullopt, "Rrup")); },
              test::throws_validation_error("Boore & Atkinson (2008) requires Joyner-Boore distance."));
  for (const double magnitude : {4.9, 8.1, std::nextafter(5.0, 0.0)}) {
    EXPECT_THAT([&] { model.pga(input(magnitude, 10.0, 400.0, std::nullopt, "Rjb")); },
                test::throws_validation_error("Boore & Atkinson (2008) magnitude must be within [5, 8]."));
    EXPECT_THAT([&] { model.sa(input(magnitude, 10.0, 400.0), 0.5); },
                test::throws_validation_error("Boore & Atkinson (2008) magnitude must be within [5, 8]."));
  }
  EXPECT_NO_THROW(model.pga(input(5.0, 10.0, 400.0)));
  EXPECT_NO_THROW(model.sa(input(8.0, 10.0, 400.0), 0.5));
  EXPECT_THAT([&] { model.sa(input(6.0, 10.0, 400.0), 1.0); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(1 s). Supported periods (s): 0.5."));
}

// On 760 m/s rock the site term vanishes, so the style moves the mean by exactly the difference of
// the intercepts: the rake decides when present (dip-slip bounds excluded), the setting otherwise.
TEST(BooreAtkinson2008, StyleFromTheRakeElseTheSetting) {
  const BooreAtkinson2008Coefficients& row = BooreAtkinson2008::coefficient_table()[1];
  ASSERT_EQ(row.period_s, 0.5);
  const auto mean = [](const BooreAtkinson2008& model, std::optional<double> rake) {
    return model.sa(input(6.0, 20.0, 760.0, rake), 0.5).mean_ln_g();
  };
  const BooreAtkinson2008 unspecified;
  const double base = mean(unspecified, std::nullopt);
  const std::vector<std::pair<std::optional<double>, double>> intercept_by_rake{
      {0.0, row.e2},  {30.0, row.e2}, {-30.0, row.e2}, {150.0, row.e2}, {-150.0, row.e2}, {180.0, row.e2},
      {30.1, row.e4}, {90.0, row.e4}, {149.9, row.e4}, {-30.1, row.e3}, {-90.0, row.e3},  {-149.9, row.e3}};
  for (const auto& [rake, intercept] : intercept_by_rake) {
    SCOPED_TRACE(*rake);
    EXPECT_NEAR(mean(unspecified, rake) - base, intercept - row.e1, 1e-14);
    EXPECT_EQ(mean(BooreAtkinson2008(BA08FaultingStyle::NORMAL), rake), mean(unspecified, rake));
  }
  EXPECT_NEAR(mean(BooreAtkinson2008(BA08FaultingStyle::REVERSE), std::nullopt) - base, row.e4 - row.e1, 1e-14);
  EXPECT_EQ(unspecified.pga(input(6.0, 20.0, 400.0)).sigma_ln(), 0.564);
}

TEST(BooreAtkinson2008, CoefficientTableAsPublished) {
  using B = BooreAtkinson2008Coefficients;
  const std::span<const B> table = BooreAtkinson2008::coefficient_table();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].period_s, 0.0);
  EXPECT_EQ(table[1].period_s, 0.5);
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
  test::expect_columns_as_published(table, lines);
}

}  // namespace
}  // namespace velmora
