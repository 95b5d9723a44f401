// The stable-continent and volcanic models: their refusals, branch rules and deviations, and their
// coefficient tables against the published ones. The printed examples and the independent
// evaluations are in tests/data/gmpe.

#include "velmora/gmpe/international/stable_continent_volcanic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gmpe/national/published_rows.hpp"
#include "support/expect_error.hpp"

namespace velmora {
namespace stable_continent_volcanic_cases {

// Checks four ground-motion models against their own rules: which distance measure and site they
// refuse, where a formula changes with magnitude, distance or Vs30, and whether the stored
// coefficients equal the printed ones. The tests build an input, call the models for PGA or SA,
// and compare the result either with a value recomputed from a coefficient row or with a second
// call across a limit. Such comparisons cannot reveal a wrong coefficient, so the table test at
// the end supports the others. An input without a distance measure is accepted by the models,
// which lets the branch tests leave it out.
GmpeInput input(double magnitude, double distance_km, double vs30_m_s,
                std::optional<DistanceMeasureValue> measure = std::nullopt) {
  return GmpeInput({.magnitude = magnitude,
                    .distance_km = distance_km,
                    .vs30_m_s = vs30_m_s,
                    .distance_measure = std::move(measure)});
}

// Shared by the two cases at the ends of the refused range, where 180 m/s is refused and 360 m/s
// is not.
const std::string TL16_CLASS_C = "Tusa & Langer (2016) does not define site class C (Vs30 180-360 m/s).";

// Another distance measure is refused for PGA and SA; Tusa and Langer (2016) then refuse the Vs30
// range of the site class they do not define, and take sites on both sides of it.
TEST(StableContinentVolcanic, Refusals) {
  // The models are declared ahead of the cases, which refer to them.
  const ToroEtAl2002 toro;
  const AtkinsonBoore2006 ab06;
  const Campbell2003 campbell;
  const TusaLanger2016 tusa;
  // Holds the model by reference and takes the measure as plain text, which is converted when the
  // input is built.
  struct Case {
    const SaGmpe& model;
    double vs30_m_s;
    std::string measure;
    std::string message;
  };
  // The Tusa and Langer row with 200 m/s and Repi breaks both rules at once and must report the
  // distance, so it fixes the order of the checks. The next two rows have the right measure and
  // sit on the first and last doubles of the refused Vs30 range.
  for (const Case& c : std::vector<Case>{
           {toro, 760.0, "Rrup", "Toro et al. (2002) requires Rjb distance."},
           {ab06, 760.0, "Rjb", "Atkinson & Boore (2006) requires Rrup distance."},
           {campbell, 760.0, "Rhypo", "Campbell (2003) requires Rrup distance."},
           {tusa, 200.0, "Repi", "Tusa & Langer (2016) requires hypocentral distance."},
           {tusa, 180.0, "Rhypo", TL16_CLASS_C},
           {tusa, std::nextafter(360.0, 0.0), "Rhypo", TL16_CLASS_C},
       }) {
    SCOPED_TRACE(c.message);
    // Constructed before the lambdas run, so the error that is caught comes from the model call.
    const GmpeInput in = input(3.0, 10.0, c.vs30_m_s, c.measure);
    EXPECT_THAT([&] { c.model.pga(in); }, test::throws_validation_error(c.message));
    // 0.1 s is in the tables of all four models, so the refusal cannot be about the period.
    EXPECT_THAT([&] { c.model.sa(in, 0.1); }, test::throws_validation_error(c.message));
  }
  // One double below 180 m/s already belongs to class D and is accepted.
  EXPECT_NO_THROW(tusa.pga(input(3.0, 10.0, std::nextafter(180.0, 0.0))));
  // The upper limit belongs to class B. 1.25 s is one of the periods in this model's table.
  EXPECT_NO_THROW(tusa.sa(input(3.0, 10.0, 360.0), 1.25));
  // 0.5 s lies between the rows for 0.4 s and 1 s, and no interpolation is offered. PGA, stored as
  // period 0, is not listed among the supported periods.
  EXPECT_THAT([&] { toro.sa(input(6.0, 10.0, 760.0), 0.5); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.5 s). Supported periods (s): 0.03, 0.04, 0.1, 0.2, 0.4, 1, 2."));
}

// Toro et al. (2002): the magnitude part of the deviation runs along two lines meeting at M 5.5
// (the first continued below M 5) and holds above M 8; the distance part moves from its 5 km to its
// 20 km value; the third part changes its line at 1 s.
TEST(StableContinentVolcanic, ToroDeviationParts) {
  const ToroEtAl2002 model;
  // The rows are taken by position, with PGA at index 0. The assertions on the periods end the
  // test if the table order changes, before coefficients of another period are used.
  const std::span<const ToroEtAl2002Coefficients> table = ToroEtAl2002::coefficient_table();
  const ToroEtAl2002Coefficients& short_row = table[5];
  const ToroEtAl2002Coefficients& long_row = table[6];
  ASSERT_EQ(short_row.period_s, 0.4);
  ASSERT_EQ(long_row.period_s, 1.0);
  // Carries the expected magnitude and distance parts; the third part depends on magnitude alone
  // and is computed in the loop.
  struct Case {
    double magnitude;
    double rjb_km;
    double sigma_m;
    double sigma_r;
  };
  const ToroEtAl2002Coefficients& r = short_row;
  // At M 4.5 the line through M 5 and M 5.5 is extended downward: 2 x 0.63 - 0.68 = 0.58. 12.5 km
  // is the midpoint of 5 and 20 km, giving (0.45 + 0.12) / 2 = 0.285, and M 6.75 is the midpoint
  // of 5.5 and 8, giving 0.66. The 1 km and 300 km cases show that the distance part is constant
  // outside its range.
  for (const Case& c : std::vector<Case>{{5.0, 1.0, r.m50, r.r5},
                                         {4.5, 5.0, 2.0 * r.m50 - r.m55, r.r5},
                                         {5.5, 12.5, r.m55, (r.r5 + r.r20) / 2.0},
                                         {6.75, 20.0, (r.m55 + r.m80) / 2.0, r.r20},
                                         {8.0, 300.0, r.m80, r.r20},
                                         {9.0, 300.0, r.m80, r.r20}}) {
    SCOPED_TRACE(c.magnitude);
    // The line used below 1 s. It is not held at M 8 as the magnitude part is: M 8 gives 0.50 and
    // M 9 gives 0.57.
    const double sigma_e = 0.36 + 0.07 * (c.magnitude - 6.0);
    // The three parts combine as a root of summed squares. For M 5.5 at 12.5 km they are 0.68,
    // 0.285 and 0.325, which gives about 0.806.
    EXPECT_NEAR(model.sa(input(c.magnitude, c.rjb_km, 760.0), 0.4).sigma_ln(),
                std::sqrt(c.sigma_m * c.sigma_m + c.sigma_r * c.sigma_r + sigma_e * sigma_e), 1e-14);
  }
  // From 1 s on the third part has its own intercept and slope; M 7 is one unit above the
  // reference M 6, so it is 0.40.
  const double sigma_e = 0.34 + 0.06 * 1.0;
  // M 7 lies 1.5 of the 2.5 units from M 5.5 to M 8, so the magnitude part is 0.64 + 0.6 x 0.03 =
  // 0.658. With 0.12 and 0.40 the total is about 0.779.
  EXPECT_NEAR(model.sa(input(7.0, 300.0, 760.0), 1.0).sigma_ln(),
              std::hypot(long_row.m55 + 1.5 * (long_row.m80 - long_row.m55) / 2.5, long_row.r20, sigma_e), 1e-14);
}

// Atkinson and Boore (2006): distances below 1 km are read as 1 km; the hard-rock set from 2000 m/s
// up (no site term), the B/C set below it; one deviation at every period.
TEST(StableContinentVolcanic, AtkinsonBooreDistanceFloorAndSiteSets) {
  const AtkinsonBoore2006 model;
  // Exact equality shows that the distance is replaced by 1 km, not merely damped near the source.
  EXPECT_EQ(model.pga(input(6.0, 0.3, 760.0)).mean_ln_g(), model.pga(input(6.0, 1.0, 760.0)).mean_ln_g());
  // 2000 m/s is the first velocity that reads the hard-rock set.
  const double hard_rock = model.sa(input(6.0, 20.0, 2000.0), 0.5).mean_ln_g();
  // Equal means at two velocities show that no Vs30 term is applied to this set.
  EXPECT_EQ(model.sa(input(6.0, 20.0, 2500.0), 0.5).mean_ln_g(), hard_rock);
  // One double lower the other set and its site term take over, so the mean has to change.
  EXPECT_NE(model.sa(input(6.0, 20.0, std::nextafter(2000.0, 0.0)), 0.5).mean_ln_g(), hard_rock);
  for (const double period_s : {0.1, 2.0}) {
    // The model states its deviation in log10 units as 0.3, and the conversion to natural log
    // gives about 0.691.
    EXPECT_EQ(model.sa(input(5.0, 50.0, 300.0), period_s).sigma_ln(), 0.3 * std::numbers::ln10);
  }
}

// Campbell (2003): the deviation follows c11 + c12 M below M 7.16 and is c13 from it on; the far
// distance term starts at 70 km and bends again at 130 km without a jump.
TEST(StableContinentVolcanic, CampbellDeviationStepAndDistanceSegments) {
  const Campbell2003 model;
  const Campbell2003Coefficients& row = test::row_at(Campbell2003::coefficient_table(), 1.0);
  // The step at M 7.16 is tiny in this row: 1.11 - 0.0793 x 7.15 is 0.543005 against c13 = 0.543.
  // Exact comparison is what separates the two branches; a tolerance of 1e-5 would accept either.
  EXPECT_EQ(model.sa(input(7.15, 50.0, 760.0), 1.0).sigma_ln(), row.c11 + row.c12 * 7.15);
  EXPECT_EQ(model.sa(input(7.16, 50.0, 760.0), 1.0).sigma_ln(), row.c13);
  // Magnitude and site stay fixed, so differences between these means come from distance alone.
  const auto mean = [&](double r_km) { return model.sa(input(6.0, r_km, 760.0), 1.0).mean_ln_g(); };
  // Both breaks are approached from below and from above by one double. A term that did not start
  // from zero at its break would show as a jump far larger than the tolerance.
  for (const double break_km : {70.0, 130.0}) {
    SCOPED_TRACE(break_km);
    EXPECT_NEAR(mean(std::nextafter(break_km, 0.0)), mean(break_km), 1e-12);
    EXPECT_NEAR(mean(std::nextafter(break_km, 1e3)), mean(break_km), 1e-12);
  }
}

// Tusa and Langer (2016): class A from 800 m/s, class B from 360 m/s, class D below 180 m/s.
TEST(StableContinentVolcanic, TusaLangerSiteClasses) {
  const TusaLanger2016 model;
  // The 0.25 s row is used both for the calls and for the expected site terms, so the two have to
  // stay at the same period.
  const TusaLanger2016Coefficients& row = test::row_at(TusaLanger2016::coefficient_table(), 0.25);
  const auto mean = [&](double vs30) { return model.sa(input(3.0, 10.0, vs30), 0.25).mean_ln_g(); };
  // Class A is the baseline because its site term is zero in the table.
  const double class_a = mean(800.0);
  EXPECT_EQ(mean(1500.0), class_a);
  // The site terms are stored in log10 units while the mean is in natural log, hence the factor ln
  // 10: 0.47069 becomes about 1.084.
  EXPECT_NEAR(mean(std::nextafter(800.0, 0.0)) - class_a, row.s_b * std::numbers::ln10, 1e-13);
  // The lower end of class B gives the same term as its upper end, since the term is constant
  // within a class.
  EXPECT_NEAR(mean(360.0) - class_a, row.s_b * std::numbers::ln10, 1e-13);
  // Class D, reached just below 180 m/s, adds 0.51751 in log10 units, about 1.192 in natural log.
  EXPECT_NEAR(mean(std::nextafter(180.0, 0.0)) - class_a, row.s_d * std::numbers::ln10, 1e-13);
}

// Collects the periods in table order, so comparing the result with a list checks their values,
// their number and their order together. An empty table gives an empty list.
template <typename Row>
std::vector<double> periods_of(std::span<const Row> table) {
  std::vector<double> periods;
  for (const Row& row : table) periods.push_back(row.period_s);
  return periods;
}

// The tables against their published lines: one line per coefficient and one column per period,
// except Campbell (2003), printed one line per period.
TEST(StableContinentVolcanic, CoefficientTablesAsPublished) {
  using T = ToroEtAl2002Coefficients;
  // The periods are checked first because the printed lines carry no periods of their own: a
  // column has meaning only through its position.
  EXPECT_EQ(periods_of(ToroEtAl2002::coefficient_table()),
            (std::vector<double>{0.0, 0.03, 0.04, 0.1, 0.2, 0.4, 1.0, 2.0}));
  // Each line has eight numbers, one for each period listed above, PGA first.
  test::expect_columns_as_published<T>(
      ToroEtAl2002::coefficient_table(),
      {{&T::c1, "| c1 | 2.2 | 4.0 | 3.68 | 2.37 | 1.73 | 1.07 | 0.09 | -0.74 |"},
       {&T::c2, "| c2 | 0.81 | 0.79 | 0.8 | 0.81 | 0.84 | 1.05 | 1.42 | 1.86 |"},
       {&T::c3, "| c3 | 0.0 | 0.0 | 0.0 | 0.0 | 0.0 | -0.1 | -0.2 | -0.31 |"},
       {&T::c4, "| c4 | 1.27 | 1.57 | 1.46 | 1.1 | 0.98 | 0.93 | 0.9 | 0.92 |"},
       {&T::c5, "| c5 | 1.16 | 1.83 | 1.77 | 1.02 | 0.66 | 0.56 | 0.49 | 0.46 |"},
       {&T::c6, "| c6 | 0.0021 | 0.0008 | 0.0013 | 0.004 | 0.0042 | 0.0033 | 0.0023 | 0.0017 |"},
       {&T::c7, "| c7 | 9.3 | 11.1 | 10.5 | 8.3 | 7.5 | 7.1 | 6.8 | 6.9 |"},
       {&T::m50, "| m50 | 0.55 | 0.62 | 0.62 | 0.59 | 0.6 | 0.63 | 0.63 | 0.61 |"},
       {&T::m55, "| m55 | 0.59 | 0.63 | 0.63 | 0.61 | 0.64 | 0.68 | 0.64 | 0.62 |"},
       {&T::m80, "| m80 | 0.5 | 0.5 | 0.5 | 0.5 | 0.56 | 0.64 | 0.67 | 0.66 |"},
       {&T::r5, "| r5 | 0.54 | 0.62 | 0.57 | 0.5 | 0.45 | 0.45 | 0.45 | 0.45 |"},
       {&T::r20, "| r20 | 0.2 | 0.35 | 0.29 | 0.17 | 0.12 | 0.12 | 0.12 | 0.12 |"}});

  // Atkinson and Boore (2006): each of the three published tables against its part of the rows at
  // the printed periods.
  using S = AtkinsonBoore2006Set;
  using SC = SiteAmplificationCoefficients;
  // The rows are gathered in the order of the printed columns, because they are later compared by
  // position.
  std::vector<AtkinsonBoore2006Coefficients> ab06;
  for (const double period_s : {0.0, 0.1, 0.2, 0.5, 1.0, 2.0}) {
    ab06.push_back(test::row_at(AtkinsonBoore2006::coefficient_table(), period_s));
  }
  // Copies one nested coefficient group out of each gathered row. The reference has to be stripped
  // from the decltype result, since a vector cannot hold references.
  const auto part = [&](auto AtkinsonBoore2006Coefficients::*member) {
    std::vector<std::remove_cvref_t<decltype(ab06.front().*member)>> rows;
    for (const AtkinsonBoore2006Coefficients& row : ab06) rows.push_back(row.*member);
    return rows;
  };
  const auto hard_rock = part(&AtkinsonBoore2006Coefficients::hard_rock);
  const auto bc_boundary = part(&AtkinsonBoore2006Coefficients::bc_boundary);
  const auto site = part(&AtkinsonBoore2006Coefficients::site);
  // Reads one field across the rows and compares it with the numbers of its printed line. It takes
  // any group of rows whose fields are doubles, so it serves both the mean coefficients and the
  // site terms.
  const auto expect_part = [](const auto& rows, const auto& lines) {
    for (const auto& [member, line] : lines) {
      std::vector<double> stored;
      stored.reserve(rows.size());
      for (const auto& row : rows) stored.push_back(row.*member);
      // The search starts at index 1 to pass the leading bar and find the one that closes the
      // label, so the digits in a label such as c10 are not read as a value. Comparing the vectors
      // also catches a missing or extra number.
      EXPECT_EQ(stored, test::published_numbers(line.substr(line.find('|', 1)))) << line;
    }
  };
  // The pair type is written out because a generic lambda parameter cannot be deduced from a
  // braced list.
  expect_part(hard_rock,
              std::vector<std::pair<double S::*, std::string_view>>{
                  {&S::c1, "| c1 | 0.9069 | 0.4797 | -0.6153 | -3.216 | -5.272 | -6.183 |"},
                  {&S::c2, "| c2 | 0.983 | 1.017 | 1.227 | 1.826 | 2.264 | 2.302 |"},
                  {&S::c3, "| c3 | -0.06595 | -0.06404 | -0.07886 | -0.1201 | -0.1483 | -0.1442 |"},
                  {&S::c4, "| c4 | -2.698 | -2.201 | -2.087 | -2.018 | -2.069 | -2.223 |"},
                  {&S::c5, "| c5 | 0.1594 | 0.127 | 0.1312 | 0.1344 | 0.1497 | 0.177 |"},
                  {&S::c6, "| c6 | -2.795 | -2.007 | -1.12 | -0.8134 | -0.8132 | -0.937 |"},
                  {&S::c7, "| c7 | 0.212 | 0.1326 | 0.06788 | 0.04437 | 0.04666 | 0.07067 |"},
                  {&S::c8, "| c8 | -0.3011 | 0.3371 | 0.6055 | 0.8839 | 0.8262 | 0.9518 |"},
                  {&S::c9, "| c9 | -0.06532 | -0.1266 | -0.1459 | -0.1751 | -0.1622 | -0.1768 |"},
                  {&S::c10, "| c10 | -0.0004484 | -0.001047 | -0.001125 | -0.0007704 | -0.0004862 | -0.000322 |"}});
  // The field names repeat those of the hard-rock set, so the rows passed in decide which table is
  // tested. The first c1 already differs, 0.5233 here against 0.9069.
  expect_part(bc_boundary,
              std::vector<std::pair<double S::*, std::string_view>>{
                  {&S::c1, "| c1 | 0.5233 | 0.7818 | -0.3056 | -3.007 | -5.058 | -5.853 |"},
                  {&S::c2, "| c2 | 0.9686 | 0.9235 | 1.156 | 1.803 | 2.233 | 2.233 |"},
                  {&S::c3, "| c3 | -0.06196 | -0.05555 | -0.07211 | -0.1178 | -0.1454 | -0.1385 |"},
                  {&S::c4, "| c4 | -2.439 | -2.165 | -2.038 | -1.982 | -2.03 | -2.195 |"},
                  {&S::c5, "| c5 | 0.1465 | 0.1191 | 0.122 | 0.1274 | 0.1408 | 0.1688 |"},
                  {&S::c6, "| c6 | -2.335 | -2.097 | -1.147 | -0.8466 | -0.8744 | -1.037 |"},
                  {&S::c7, "| c7 | 0.1912 | 0.1483 | 0.07375 | 0.04698 | 0.05412 | 0.08002 |"},
                  {&S::c8, "| c8 | -0.08695 | 0.2847 | 0.5082 | 0.667 | 0.7922 | 0.8666 |"},
                  {&S::c9, "| c9 | -0.08285 | -0.1319 | -0.143 | -0.1546 | -0.1697 | -0.179 |"},
                  {&S::c10, "| c10 | -0.0006304 | -0.0009897 | -0.00114 | -0.0007676 | -0.0004886 | -0.000286 |"}});
  // These site terms belong to the B/C set; the hard-rock set has none. The zeros of b2 in the
  // last two columns are printed values.
  expect_part(site, std::vector<std::pair<double SC::*, std::string_view>>{
                        {&SC::b_lin, "| blin | -0.36 | -0.25 | -0.31 | -0.6 | -0.7 | -0.73 |"},
                        {&SC::b1, "| b1 | -0.64 | -0.6 | -0.52 | -0.5 | -0.44 | -0.38 |"},
                        {&SC::b2, "| b2 | -0.14 | -0.13 | -0.19 | -0.06 | 0.0 | 0.0 |"}});

  // Campbell (2003): each line is a period (PGA first) and its 13 coefficients.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma): a long row is split into adjacent literals on purpose.
  const std::vector<std::string_view> campbell_lines{
      "| PGA | 0.0305 | 0.633 | -0.0427 | -1.591 | -0.00428 | 0.000483 | 0.683 | 0.416 | 1.14 | -0.873 | 1.03 | -0.086 "
      "| 0.414 |",
      "| 0.02 | 1.3535 | 0.63 | -0.0404 | -1.787 | -0.00388 | 0.000497 | 1.02 | 0.363 | 0.851 | -0.715 | 1.03 | -0.086 "
      "| 0.414 |",
      "| 0.03 | 1.186 | 0.622 | -0.0362 | -1.691 | -0.00367 | 0.000501 | 0.922 | 0.376 | 0.759 | -0.922 | 1.03 | "
      "-0.086 | 0.414 |",
      "| 0.05 | 0.3736 | 0.616 | -0.0353 | -1.469 | -0.00378 | 0.0005 | 0.63 | 0.423 | 0.771 | -1.239 | 1.042 | "
      "-0.0838 | 0.443 |",
      "| 0.075 | -0.0395 | 0.615 | -0.0353 | -1.383 | -0.00421 | 0.000486 | 0.491 | 0.463 | 0.955 | -1.349 | 1.052 | "
      "-0.0838 | 0.453 |",
      "| 0.1 | -0.1475 | 0.613 | -0.0353 | -1.369 | -0.00454 | 0.00046 | 0.484 | 0.467 | 1.096 | -1.284 | 1.059 | "
      "-0.0838 | 0.46 |",
      "| 0.15 | -0.1901 | 0.616 | -0.0478 | -1.368 | -0.00473 | 0.000393 | 0.461 | 0.478 | 1.239 | -1.079 | 1.068 | "
      "-0.0838 | 0.469 |",
      "| 0.2 | -0.4328 | 0.617 | -0.0586 | -1.32 | -0.0046 | 0.000337 | 0.399 | 0.493 | 1.25 | -0.928 | 1.077 | "
      "-0.0838 | 0.478 |",
      "| 0.3 | -0.6906 | 0.609 | -0.0786 | -1.28 | -0.00414 | 0.000263 | 0.349 | 0.502 | 1.241 | -0.753 | 1.081 | "
      "-0.0838 | 0.482 |",
      "| 0.5 | -0.5907 | 0.534 | -0.1379 | -1.216 | -0.00341 | 0.000194 | 0.318 | 0.503 | 1.166 | -0.606 | 1.098 | "
      "-0.0824 | 0.508 |",
      "| 0.75 | -0.5429 | 0.48 | -0.1806 | -1.184 | -0.00288 | 0.00016 | 0.304 | 0.504 | 1.11 | -0.526 | 1.105 | "
      "-0.0806 | 0.528 |",
      "| 1.0 | -0.6104 | 0.451 | -0.209 | -1.158 | -0.00255 | 0.000141 | 0.299 | 0.503 | 1.067 | -0.482 | 1.11 | "
      "-0.0793 | 0.543 |",
      "| 1.5 | -0.9666 | 0.441 | -0.2405 | -1.135 | -0.00213 | 0.000119 | 0.304 | 0.5 | 1.029 | -0.438 | 1.099 | "
      "-0.0771 | 0.547 |",
      "| 2.0 | -1.4306 | 0.459 | -0.2552 | -1.124 | -0.00187 | 0.000103 | 0.31 | 0.499 | 1.015 | -0.417 | 1.093 | "
      "-0.0758 | 0.551 |",
      "| 3.0 | -2.2331 | 0.492 | -0.2646 | -1.121 | -0.00154 | 8.4e-05 | 0.31 | 0.499 | 1.014 | -0.393 | 1.09 | "
      "-0.0737 | 0.562 |",
      "| 4.0 | -2.7975 | 0.507 | -0.2738 | -1.119 | -0.00135 | 7.4e-05 | 0.294 | 0.506 | 1.018 | -0.386 | 1.092 | "
      "-0.0722 | 0.575 |"};
  // NOLINTEND(bugprone-suspicious-missing-comma)
  const std::span<const Campbell2003Coefficients> campbell = Campbell2003::coefficient_table();
  // The loop below indexes both sequences with one counter, so a difference in length has to end
  // the test first.
  ASSERT_EQ(campbell.size(), campbell_lines.size());
  for (std::size_t i = 0; i < campbell.size(); ++i) {
    const Campbell2003Coefficients& r = campbell[i];
    const std::string_view line = campbell_lines[i];
    // The first line has the word PGA where the others have a period, so 0 is expected there
    // instead of a number read from the line.
    EXPECT_EQ(r.period_s, i == 0 ? 0.0 : test::published_numbers(line).front()) << line;
    // The fields are listed in printed order, and cutting the line at its second bar drops the
    // period cell, leaving the 13 coefficients.
    EXPECT_EQ((std::vector<double>{r.c1, r.c2, r.c3, r.c4, r.c5, r.c6, r.c7, r.c8, r.c9, r.c10, r.c11, r.c12, r.c13}),
              test::published_numbers(line.substr(line.find('|', 1))))
        << line;
  }

  using TL = TusaLanger2016Coefficients;
  // Nine periods, in the order in which the lines below are printed.
  EXPECT_EQ(periods_of(TusaLanger2016::coefficient_table()),
            (std::vector<double>{0.0, 0.1, 0.2, 0.25, 0.4, 0.5, 1.0, 1.25, 2.0}));
  // The zeros of s_a are checked as well; the site class test relies on them when it takes class A
  // as the mean without a site term.
  test::expect_columns_as_published<TL>(
      TusaLanger2016::coefficient_table(),
      {{&TL::a, "| a | 0.329 | 0.8594 | 1.0619 | 0.9928 | -1.8031 | -1.4907 | -0.6283 | -1.8557 | -4.8586 |"},
       {&TL::b1, "| b1 | 0.105 | 0.0525 | 0.0418 | 0.0316 | 1.4272 | 1.239 | 0.3082 | 0.7888 | 1.7503 |"},
       {&TL::b2, "| b2 | 0.076 | 0.079 | 0.0804 | 0.0904 | -0.1051 | -0.0806 | 0.0638 | 0.0174 | -0.061 |"},
       {&TL::c1, "| c1 | -2.111 | -2.2258 | -2.2684 | -2.2318 | -1.9414 | -1.9292 | -1.5327 | -1.4873 | -1.1999 |"},
       {&TL::c2, "| c2 | 0.039 | 0.0066 | 0.0194 | 0.0067 | 0.0496 | 0.1235 | 0.2391 | 0.1883 | 0.0767 |"},
       {&TL::h_km, "| h (km) | 1.553 | 1.8689 | 2.6969 | 3.1724 | 3.0608 | 3.3918 | 2.7319 | 3.0522 | 2.847 |"},
       {&TL::c3,
        "| c3 | 0.006 | 0.006867 | 0.007245 | 0.006746 | 0.004712 | 0.004911 | 0.0005733 | -0.0006545 | -0.004367 |"},
       {&TL::s_a, "| sA | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 |"},
       {&TL::s_b, "| sB | 0.45 | 0.41397 | 0.47176 | 0.47069 | 0.49105 | 0.48505 | 0.46483 | 0.43149 | 0.36832 |"},
       {&TL::s_d, "| sD | 0.457 | 0.4212 | 0.56672 | 0.51751 | 0.54594 | 0.50924 | 0.40585 | 0.36715 | 0.34906 |"},
       {&TL::sigma, "| σ | 0.394 | 0.4424 | 0.396 | 0.3779 | 0.3353 | 0.3401 | 0.3549 | 0.3426 | 0.3567 |"}});
}

}  // namespace stable_continent_volcanic_cases
}  // namespace velmora
