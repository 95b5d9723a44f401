// The European crustal models: their refusals, branch rules and deviations, and their coefficient
// tables against the published ones. The printed examples and the independent evaluations are in
// tests/data/gmpe.

#include "velmora/gmpe/international/european_crustal.hpp"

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
namespace european_crustal_cases {

using std::numbers::ln10;

// The defaults make a complete input for the models here: rake 0 is strike-slip, the depth is 10
// km, and no measure is named. A test that needs a missing value must pass std::nullopt itself,
// since leaving the argument out supplies the default.
GmpeInput input(double magnitude, double distance_km, double vs30_m_s, std::optional<double> rake = 0.0,
                std::optional<DistanceMeasureValue> measure = std::nullopt,
                std::optional<double> hypocentral_depth_km = 10.0) {
  return GmpeInput({.magnitude = magnitude,
                    .distance_km = distance_km,
                    .vs30_m_s = vs30_m_s,
                    .distance_measure = std::move(measure),
                    .rake_degrees = rake,
                    .hypocentral_depth_km = hypocentral_depth_km});
}

// Each model refuses another distance measure before an absent required input, for PGA and SA.
TEST(EuropeanCrustal, RefusalsNameTheModel) {
  struct Case {
    // A reference, so the models below have to be declared before the cases and outlive them.
    const SaGmpe& model;
    std::optional<double> rake;
    std::optional<double> depth_km;
    std::optional<DistanceMeasureValue> measure;
    std::string message;
  };
  const AkkarBommer2010 ab10;
  const AkkarSandikkayaBommer2014 asb14;
  const BindiEtAl2014Rjb bindi;
  const LanzanoEtAl2019Rjb lanzano;
  const CauzziFaccioli2008 cf08;
  const KothaEtAl2020 kotha;
  // The rows come in pairs for each model. The first has both a foreign measure and a missing
  // input and must report the measure; the second has an acceptable measure, so the missing input
  // shows. The second row of asb14 names no measure at all, which passes the measure check. Kotha
  // et al. lack the depth instead of the rake, because that is the input they need.
  const std::vector<Case> cases{
      {ab10, std::nullopt, 10.0, "Rrup", "Akkar & Bommer (2010) requires Rjb distance."},
      {ab10, std::nullopt, 10.0, "Rjb", "Akkar & Bommer (2010) requires rake_degrees."},
      {asb14, std::nullopt, 10.0, "Rhypo", "Akkar, Sandikkaya & Bommer (2014) requires Rjb distance."},
      {asb14, std::nullopt, 10.0, std::nullopt, "Akkar, Sandikkaya & Bommer (2014) requires rake_degrees."},
      {bindi, std::nullopt, 10.0, "Repi", "Bindi et al. (2014) requires Rjb distance."},
      {bindi, std::nullopt, 10.0, "Rjb", "Bindi et al. (2014) requires rake_degrees."},
      {lanzano, std::nullopt, 10.0, "Rrup", "Lanzano et al. (2019) requires Rjb distance."},
      {lanzano, std::nullopt, 10.0, "Rjb", "Lanzano et al. (2019) requires rake_degrees."},
      {cf08, std::nullopt, 10.0, "Rjb", "Cauzzi & Faccioli (2008) requires Rhypo distance."},
      {cf08, std::nullopt, 10.0, "Rhypo", "Cauzzi & Faccioli (2008) requires rake_degrees."},
      {kotha, 0.0, std::nullopt, "Rhypo", "Kotha et al. (2020) requires Rjb distance."},
      {kotha, 0.0, std::nullopt, "Rjb", "Kotha et al. (2020) requires hypocentral_depth_km."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const GmpeInput in = input(6.0, 20.0, 400.0, c.rake, c.measure, c.depth_km);
    EXPECT_THAT([&] { c.model.pga(in); }, test::throws_validation_error(c.message));
    // SA must refuse with the same message as PGA, so the text cannot depend on the intensity
    // measure asked for.
    EXPECT_THAT([&] { c.model.sa(in, 2.0); }, test::throws_validation_error(c.message));
  }
  // This input is complete for the model, which leaves the period as the only reason to refuse.
  // 0.33 s lies between the tabulated 0.3 and 0.35 s and is not interpolated.
  EXPECT_THAT([&] { kotha.sa(input(6.0, 20.0, 400.0), 0.33); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.33 s). Supported periods (s): 0.01, 0.025, 0.04, 0.05, 0.07, 0.1, "
                  "0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 0.9, 1, 1.2, 1.4, 1.6, 1.8, 2, "
                  "2.5, 3, 3.5, 4, 4.5, 5, 6, 7, 8."));
}

// Akkar and Bommer (2010) count the rakes 45 and 135 degrees off horizontal as dip-slip; Akkar,
// Sandikkaya and Bommer (2014) count them as strike-slip. Away from the bounds both agree on the
// style. On rock the site terms vanish, so the mean moves by exactly the style coefficient.
TEST(EuropeanCrustal, DipSlipRakeBoundsIncludedByAkkarBommerExcludedByTheirSuccessor) {
  const AkkarBommer2010 ab10;
  const AkkarSandikkayaBommer2014 asb14;
  const AkkarBommer2010Coefficients& ab = test::row_at(AkkarBommer2010::coefficient_table(), 0.1);
  const AkkarSandikkayaBommer2014Coefficients& asb = test::row_at(AkkarSandikkayaBommer2014::coefficient_table(), 0.1);
  // Subtracting the mean at rake 0 cancels the magnitude, distance and site terms and leaves the
  // style term alone. At 800 m/s the site counts as rock, above the 750 m/s bound.
  const auto ab_shift = [&](double rake) {
    return ab10.sa(input(6.0, 20.0, 800.0, rake), 0.1).mean_ln_g() - ab10.sa(input(6.0, 20.0, 800.0), 0.1).mean_ln_g();
  };
  // Vs30 is exactly 750 m/s because the logarithm in the site term is zero there. Below it the
  // site term depends on the rock PGA, which itself moves with the style, so the difference would
  // no longer be the bare coefficient.
  const auto asb_shift = [&](double rake) {
    return asb14.sa(input(6.0, 20.0, 750.0, rake), 0.1).mean_ln_g() -
           asb14.sa(input(6.0, 20.0, 750.0), 0.1).mean_ln_g();
  };
  struct Case {
    double rake;
    // The two expected shifts are in different units: this one is in log10 and is multiplied by ln
    // 10 before the comparison, while the next is already a natural logarithm.
    double ab10_log10_shift;
    double asb14_ln_shift;
  };
  // Negative rakes around -90 are normal faulting and select b9 or a8; positive ones around 90 are
  // reverse and select b10 or a9. The first pairs sit exactly on the 45 and 135 degree bounds,
  // where the models differ. The rakes -135.5 and 44.5 are half a degree outside, so both models
  // give no shift, as at 180.
  for (const Case& c : std::vector<Case>{{-135.0, ab.b9, 0.0},
                                         {-45.0, ab.b9, 0.0},
                                         {-90.0, ab.b9, asb.a8},
                                         {45.0, ab.b10, 0.0},
                                         {135.0, ab.b10, 0.0},
                                         {90.0, ab.b10, asb.a9},
                                         {-135.5, 0.0, 0.0},
                                         {44.5, 0.0, 0.0},
                                         {180.0, 0.0, 0.0}}) {
    SCOPED_TRACE(c.rake);
    // A shift of b in log10 multiplies the motion by 10^b, which adds b times ln 10 to the mean in
    // natural logarithms.
    EXPECT_NEAR(ab_shift(c.rake), c.ab10_log10_shift * ln10, 1e-14);
    EXPECT_NEAR(asb_shift(c.rake), c.asb14_ln_shift, 1e-14);
  }
}

// Akkar and Bommer (2010): soft soil below 360 m/s, stiff soil from 360 to 750 m/s (both
// included), rock above.
TEST(EuropeanCrustal, AkkarBommerSiteClassesByVs30) {
  const AkkarBommer2010 model;
  const AkkarBommer2010Coefficients& row = test::row_at(AkkarBommer2010::coefficient_table(), 1.0);
  const auto mean = [&](double vs30) { return model.sa(input(6.0, 20.0, vs30), 1.0).mean_ln_g(); };
  // Half a metre per second above the upper bound is already rock, which carries no site
  // coefficient and serves as the baseline for the checks below.
  const double rock = mean(750.5);
  // Exact equality is right here, because within a class the value of Vs30 does not enter the
  // mean.
  EXPECT_EQ(mean(3000.0), rock);
  // Both ends of the stiff class must give the same b8; a strict comparison at either 750 or 360
  // in the model would fail one of these two lines.
  EXPECT_NEAR(mean(750.0) - rock, row.b8 * ln10, 1e-14);
  EXPECT_NEAR(mean(360.0) - rock, row.b8 * ln10, 1e-14);
  // Just under 360 the coefficient changes at once from b8 to b7, with no blending between the
  // classes.
  EXPECT_NEAR(mean(359.9) - rock, row.b7 * ln10, 1e-14);
}

// Akkar, Sandikkaya and Bommer (2014): the site term is linear from 750 m/s and holds its 1000 m/s
// value above; below 750 m/s it grows nonlinear with the rock PGA.
TEST(EuropeanCrustal, AkkarSandikkayaBommerSiteTermLimits) {
  const AkkarSandikkayaBommer2014 model;
  const AkkarSandikkayaBommer2014Coefficients& row = test::row_at(AkkarSandikkayaBommer2014::coefficient_table(), 0.5);
  const auto mean = [&](double vs30) { return model.sa(input(6.0, 10.0, vs30), 0.5).mean_ln_g(); };
  // Vs30 is capped at 1000 in the site term, so both calls compute with the same number and agree
  // exactly.
  EXPECT_EQ(mean(1200.0), mean(1000.0));
  // The term at 750 is b1 times ln 1, which is zero, so the difference is the whole term at 1000:
  // b1 times about 0.2877.
  EXPECT_NEAR(mean(1000.0) - mean(750.0), row.b1 * std::log(1000.0 / 750.0), 1e-14);
  // Just below 750 m/s the nonlinear term starts from zero: the mean is continuous there.
  EXPECT_NEAR(mean(std::nextafter(750.0, 0.0)), mean(750.0), 1e-12);
}

// Cauzzi and Faccioli (2008) read the hypocentral distance from 15 km on; their SA is the
// displacement spectrum turned into pseudo-acceleration. A total deviation, no components.
TEST(EuropeanCrustal, CauzziFaccioliDistanceFloorAndSpectralConversion) {
  const CauzziFaccioli2008 model;
  const LognormalGroundMotion at_floor = model.pga(input(6.0, 15.0, 400.0));
  // Even a distance of zero has to give the value at 15 km, so the logarithm of the distance never
  // sees zero.
  for (const double rhypo_km : {0.0, 3.0, 14.999}) {
    EXPECT_EQ(model.pga(input(6.0, rhypo_km, 400.0)).mean_ln_g(), at_floor.mean_ln_g()) << rhypo_km;
  }
  // Just past the floor the mean must move again, which shows that 15 km is a lower limit and not
  // a wider constant zone.
  EXPECT_NE(model.pga(input(6.0, 15.001, 400.0)).mean_ln_g(), at_floor.mean_ln_g());
  EXPECT_FALSE(at_floor.has_sigma_components());
  // 0.341 is the PGA deviation in log10 units, the first cell of the sigma line in the table test
  // below; in natural logarithms it is about 0.785.
  EXPECT_EQ(at_floor.sigma_ln(), 0.341 * ln10);

  // log10 of the displacement (cm) at M 6, 30 km, reverse, rock; then times (2 pi / T)^2.
  const CauzziFaccioli2008Coefficients& row = test::row_at(CauzziFaccioli2008::coefficient_table(), 2.0);
  // The remaining terms are zero: 900 m/s is rock, so none of the site coefficients a_b, a_c and
  // a_d enters, and rake 90 selects a_r out of the three style coefficients.
  const double log10_displacement_cm = row.a1 + row.a2 * 6.0 + row.a3 * std::log10(30.0) + row.a_r;
  // At T = 2 s the factor (2 pi / T)^2 is just pi^2. The 0.01 turns centimetres into metres and
  // 9.80665 turns m/s^2 into g. The tolerance is wider than elsewhere because the value passes
  // through a power and back through a logarithm.
  EXPECT_NEAR(model.sa(input(6.0, 30.0, 900.0, 90.0), 2.0).mean_ln_g(),
              std::log(std::pow(10.0, log10_displacement_cm) * std::pow(std::numbers::pi, 2) * 0.01 / 9.80665), 1e-12);
}

// Kotha et al. (2020) read neither Vs30 nor the rake; the pseudo-depth steps from 4 to 8 km above a
// 10 km hypocentre and to 12 km above 20 km. tau as tabulated; phi combines its two parts.
TEST(EuropeanCrustal, KothaIgnoresSiteAndStyleAndStepsWithDepth) {
  const KothaEtAl2020 model;
  // The measure is passed as std::nullopt only to reach the depth, which is the last argument of
  // input.
  const auto motion = [&](double vs30, double rake, double depth_km) {
    return model.sa(input(6.0, 20.0, vs30, rake, std::nullopt, depth_km), 1.0);
  };
  const double shallow = motion(400.0, 0.0, 10.0).mean_ln_g();
  // Vs30 and the rake change together at a fixed depth, so equality shows that neither is read.
  EXPECT_EQ(motion(180.0, 90.0, 10.0).mean_ln_g(), shallow);
  // The depth also drops to 0 here: everything from the surface down to 10 km shares one
  // pseudo-depth.
  EXPECT_EQ(motion(1500.0, -90.0, 0.0).mean_ln_g(), shallow);
  // 10.5 km is in the middle class. Together with the checks at 20 and 20.5 km this places both
  // bounds in the shallower class: 10 still counts as shallow and 20 still as middle.
  const double middle = motion(400.0, 0.0, 10.5).mean_ln_g();
  EXPECT_NE(middle, shallow);
  EXPECT_EQ(motion(400.0, 0.0, 20.0).mean_ln_g(), middle);
  EXPECT_NE(motion(400.0, 0.0, 20.5).mean_ln_g(), middle);

  const KothaEtAl2020Coefficients& row = test::row_at(KothaEtAl2020::coefficient_table(), 1.0);
  const LognormalGroundMotion deep = motion(400.0, 0.0, 30.0);
  // No factor of ln 10 appears, unlike for Cauzzi and Faccioli: this table is already in natural
  // logarithms.
  EXPECT_EQ(deep.tau_ln(), row.tau);
  // The parts are independent deviations, so they add as squares; a plain sum would overstate phi.
  EXPECT_EQ(deep.phi_ln(), std::hypot(row.phi_a, row.phi_b));
}

TEST(EuropeanCrustal, CoefficientTablesAsPublished) {
  using AB = AkkarBommer2010Coefficients;
  // Each entry pairs a field with its line of the published table, the label followed by six
  // cells. The pointer decides which coefficient is compared, so pointer and text must be moved or
  // edited together. The type is named in angle brackets because a nested braced list gives the
  // compiler nothing to deduce it from.
  test::expect_table_as_published<AB>(
      AkkarBommer2010::coefficient_table(),
      {{&AB::b1, "| b1 | 1.43525 | 2.11994 | 0.92065 | -2.76925 | -6.17066 | -7.50404 |"},
       {&AB::b2, "| b2 | 0.74866 | 0.75179 | 0.96815 | 1.83268 | 2.58558 | 2.71004 |"},
       {&AB::b3, "| b3 | -0.0652 | -0.07448 | -0.07903 | -0.13202 | -0.17938 | -0.1713 |"},
       {&AB::b4, "| b4 | -2.7295 | -3.10538 | -2.49264 | -2.12969 | -1.80717 | -1.44395 |"},
       {&AB::b5, "| b5 | 0.25139 | 0.30253 | 0.2179 | 0.16877 | 0.13599 | 0.06602 |"},
       {&AB::b6_km, "| b6 (km) | 7.74959 | 8.21405 | 8.21914 | 7.17423 | 4.97596 | 7.26059 |"},
       {&AB::b7, "| b7 | 0.0832 | 0.02667 | 0.06557 | 0.25944 | 0.36619 | 0.33298 |"},
       {&AB::b8, "| b8 | 0.00766 | -0.00062 | 0.02105 | 0.13562 | 0.19519 | 0.15839 |"},
       {&AB::b9, "| b9 | -0.05823 | -0.04906 | -0.02098 | -0.04283 | -0.02269 | -0.02258 |"},
       {&AB::b10, "| b10 | 0.07087 | 0.0791 | 0.08438 | 0.08579 | 0.02121 | -0.00486 |"},
       {&AB::sigma1, "| σ1 | 0.2611 | 0.2728 | 0.2821 | 0.3078 | 0.2895 | 0.2835 |"},
       {&AB::tau, "| τ | 0.1056 | 0.1167 | 0.1081 | 0.1163 | 0.1483 | 0.1657 |"}});
  using ASB = AkkarSandikkayaBommer2014Coefficients;
  // A zero in the a8 and a9 lines means that the style has no effect at that period, so a style
  // check like the one above needs a period whose cells are not zero.
  test::expect_table_as_published<ASB>(
      AkkarSandikkayaBommer2014::coefficient_table(),
      {{&ASB::a1, "| a1 | 1.85329 | 2.85412 | 2.73872 | 1.67127 | 0.52349 | -0.42891 |"},
       {&ASB::a2, "| a2 | 0.0029 | 0.0029 | 0.0029 | 0.0029 | 0.0029 | 0.0029 |"},
       {&ASB::a3, "| a3 | -0.02807 | -0.00925 | -0.03462 | -0.0949 | -0.14345 | -0.19029 |"},
       {&ASB::a4, "| a4 | -1.23452 | -1.38182 | -1.28877 | -1.01909 | -0.81838 | -0.72033 |"},
       {&ASB::a5, "| a5 | 0.2529 | 0.2529 | 0.2529 | 0.2529 | 0.2529 | 0.2529 |"},
       {&ASB::a6_km, "| a6 (km) | 7.5 | 7.5 | 7.5 | 7.5 | 7.5 | 7.5 |"},
       {&ASB::a7, "| a7 | -0.5096 | -0.5096 | -0.5096 | -0.5096 | -0.5096 | -0.5096 |"},
       {&ASB::a8, "| a8 | -0.1091 | -0.0749 | 0.0 | 0.0 | 0.0 | 0.0 |"},
       {&ASB::a9, "| a9 | 0.0937 | 0.0761 | 0.0493 | 0.0271 | 0.0 | -0.009 |"},
       {&ASB::b1, "| b1 | -0.41997 | -0.27064 | -0.65315 | -0.94614 | -1.01331 | -0.91007 |"},
       {&ASB::b2, "| b2 | -0.28846 | -0.29293 | -0.44644 | -0.37408 | -0.28702 | -0.17336 |"},
       {&ASB::phi, "| φ | 0.6201 | 0.667 | 0.6645 | 0.6512 | 0.6787 | 0.7254 |"},
       {&ASB::tau, "| τ | 0.3501 | 0.4067 | 0.3842 | 0.4021 | 0.3943 | 0.3717 |"}});
  using B = BindiEtAl2014RjbCoefficients;
  // The three style lines offer a check when a cell is edited: in each column they add up to zero
  // within about 1e-6. In the first, -0.0397695 + 0.0775253 - 0.0377558 = 0.
  test::expect_table_as_published<B>(
      BindiEtAl2014Rjb::coefficient_table(),
      {{&B::e1, "| e1 | 3.32819 | 3.68638 | 3.68262 | 3.40554 | 3.12474 | 2.60171 |"},
       {&B::c1, "| c1 | -1.2398 | -1.28178 | -1.10301 | -1.05767 | -1.0527 | -0.979215 |"},
       {&B::c2, "| c2 | 0.21732 | 0.219406 | 0.133154 | 0.112197 | 0.103471 | 0.163344 |"},
       {&B::h_km, "| h (km) | 5.26486 | 6.12146 | 5.31998 | 4.43205 | 4.41613 | 4.58186 |"},
       {&B::c3, "| c3 | 0.00118624 | 0.00211443 | 0.00242089 | 0.000788528 | 0.0 | 0.0 |"},
       {&B::b1, "| b1 | -0.0855045 | -0.11355 | 0.0100857 | 0.0883189 | 0.306569 | 0.331747 |"},
       {&B::b2, "| b2 | -0.0925639 | -0.0753325 | -0.105184 | -0.164108 | -0.147558 | -0.148282 |"},
       {&B::b3, "| b3 | 0.0 | 0.0 | 0.150461 | 0.15475 | 0.0928373 | 0.0 |"},
       {&B::gamma, "| γ | -0.301899 | -0.173237 | -0.291228 | -0.596196 | -0.826584 | -0.769243 |"},
       {&B::sof_n, "| sofN | -0.0397695 | -0.0380528 | -0.0326537 | -0.0174194 | 0.0263071 | 0.00553545 |"},
       {&B::sof_r, "| sofR | 0.0775253 | 0.0847103 | 0.0759769 | 0.0602826 | 0.0186043 | 0.0198566 |"},
       {&B::sof_s, "| sofS | -0.0377558 | -0.0466585 | -0.0433232 | -0.0428632 | -0.0449111 | -0.025392 |"},
       {&B::tau, "| τ | 0.149977 | 0.169691 | 0.150055 | 0.18082 | 0.195026 | 0.164958 |"},
       {&B::phi, "| φ | 0.282398 | 0.301967 | 0.300109 | 0.289957 | 0.297907 | 0.329916 |"}});
  using L = LanzanoEtAl2019RjbCoefficients;
  // Mh and Mref vary by column, unlike a fixed hinge: Mh goes from 5.5 to 5.8 between the third
  // and fourth cells. They are therefore compared as coefficients like the rest. Phi is held as
  // two parts.
  test::expect_table_as_published<L>(
      LanzanoEtAl2019Rjb::coefficient_table(),
      {{&L::a, "| a | 3.421046409 | 3.804216981 | 3.544107685 | 3.360850467 | 2.932956282 | 2.406017679 |"},
       {&L::b1, "| b1 | 0.19395409 | 0.136010968 | 0.35614778 | 0.559515875 | 0.716256926 | 0.777734812 |"},
       {&L::b2, "| b2 | -0.021982777 | -0.069220333 | 0.093492275 | 0.200209148 | 0.299208561 | 0.319950908 |"},
       {&L::c1, "| c1 | 0.287149291 | 0.290860172 | 0.198357568 | 0.144588955 | 0.133022152 | 0.168479315 |"},
       {&L::c2, "| c2 | -1.405635476 | -1.401662752 | -1.280908575 | -1.357763194 | -1.3581003 | -1.328265515 |"},
       {&L::c3, "| c3 | -0.002911264 | -0.004300578 | -0.004512227 | -0.001821429 | -0.000348128 | 0.0 |"},
       {&L::k, "| k | -0.39457597 | -0.268674388 | -0.376813964 | -0.61750213 | -0.701038078 | -0.747200144 |"},
       {&L::f1, "| f1 | 0.085983743 | 0.114782454 | 0.094213006 | 0.064333658 | 0.018783609 | -0.011136997 |"},
       {&L::f2, "| f2 | 0.010500239 | 0.024826935 | 0.011664018 | 0.004934471 | -0.002683827 | -0.037530039 |"},
       {&L::tau, "| τ | 0.155987833 | 0.178747872 | 0.161161328 | 0.129255315 | 0.149879988 | 0.153344626 |"},
       {&L::phi_a, "| φa | 0.220581579 | 0.263745845 | 0.249359375 | 0.210148637 | 0.209974067 | 0.211226209 |"},
       {&L::phi_b, "| φb | 0.200099141 | 0.211396158 | 0.208519927 | 0.202137846 | 0.195270635 | 0.185543006 |"},
       {&L::mh, "| Mh | 5.5 | 5.5 | 5.5 | 5.8 | 5.8 | 5.8 |"},
       {&L::mref, "| Mref | 5.323972714 | 5.379704457 | 4.801642244 | 4.306171827 | 4.006876496 | 4.217477014 |"},
       {&L::h_km, "| h (km) | 6.923742944 | 7.274255576 | 6.127399588 | 6.082763315 | 5.426534761 | 5.391098752 |"}});
  using CF = CauzziFaccioli2008Coefficients;
  // The first column is PGA and the others belong to the displacement spectrum, so the two kinds
  // of cell are not in the same units. There is one sigma line and none for tau or phi, which
  // matches the missing components checked above.
  test::expect_table_as_published<CF>(
      CauzziFaccioli2008::coefficient_table(),
      {{&CF::a1, "| a1 | -1.296 | -1.9083649 | -2.1855097 | -2.5409604 | -2.8634011 | -3.1421699 |"},
       {&CF::a2, "| a2 | 0.556 | 0.4879421 | 0.5575823 | 0.6736385 | 0.7772102 | 0.8685196 |"},
       {&CF::a_n, "| aN | -0.06 | -0.0893446 | -0.0410869 | -0.0050996 | 0.0201847 | -0.0344938 |"},
       {&CF::a_r, "| aR | 0.094 | 0.1273364 | 0.1014822 | 0.0283795 | -0.0026251 | 0.00957 |"},
       {&CF::a_s, "| aS | -0.013 | -0.014194 | -0.0242622 | -0.009562 | -0.0063816 | 0.0088897 |"},
       {&CF::a3, "| a3 | -1.582 | -1.7141846 | -1.5157781 | -1.3894703 | -1.3692034 | -1.3693361 |"},
       {&CF::a_b, "| aB | 0.22 | 0.2191124 | 0.2795653 | 0.1855959 | 0.1464775 | 0.0834894 |"},
       {&CF::a_c, "| aC | 0.304 | 0.2180647 | 0.4209394 | 0.4482634 | 0.406613 | 0.2950648 |"},
       {&CF::a_d, "| aD | 0.332 | 0.1599583 | 0.3950845 | 0.6360733 | 0.6863604 | 0.4603763 |"},
       {&CF::sigma, "| σ | 0.341 | 0.369882 | 0.3735782 | 0.3585923 | 0.3558715 | 0.3298747 |"}});
  using K = KothaEtAl2020Coefficients;
  // Most lines are split over two adjacent literals, which the compiler joins without adding
  // anything. The space and the bar at the split must therefore appear exactly once, at the end of
  // the first part or the start of the second, or two cells would run together.
  test::expect_table_as_published<K>(
      KothaEtAl2020::coefficient_table(),
      {{&K::e1,
        "| e1 | 3.93782347219377 | 4.60722959404894 | 4.81847463780069 | 4.23507897753587 | "
        "3.36982044793917 | 2.24716354703519 |"},
       {&K::b1,
        "| b1 | 2.0657316710144 | 1.90125096928647 | 1.97006598187863 | 2.35399193121686 | "
        "2.74249776483975 | 3.11067747935049 |"},
       {&K::b2,
        "| b2 | 0.304988012209292 | 0.298805051330753 | 0.2187228833232 | 0.218088423514177 | "
        "0.256784133033388 | 0.32677452769555 |"},
       {&K::b3,
        "| b3 | 0.444773874960317 | 0.393002352641809 | 0.469713318293785 | 0.658541873692286 "
        "| 0.896648260528882 | 1.13247922121806 |"},
       {&K::c1,
        "| c1 | -1.49787542346412 | -1.54339428982169 | -1.30697558633587 | -1.17726165949601 "
        "| -1.12443352348542 | -1.16620971948721 |"},
       {&K::c2,
        "| c2 | 0.281241474631338 | 0.284939573977668 | 0.182653319480423 | 0.102697814618672 "
        "| 0.0854384622609198 | 0.116299030093171 |"},
       {&K::c3,
        "| c3 | -0.609876182476899 | -0.744270750619733 | -0.773372802995208 | "
        "-0.519413341065942 | -0.317465939881623 | -0.140731664063789 |"},
       {&K::phi_a,
        "| φa | 0.606771946180224 | 0.663309669119995 | 0.643585009231006 | 0.624993564560933 "
        "| 0.638429444564638 | 0.647763389017009 |"},
       {&K::tau,
        "| τ | 0.441761487685862 | 0.458382304191096 | 0.464006126996261 | 0.428500398327627 "
        "| 0.444086895369946 | 0.476577198889343 |"},
       {&K::phi_b,
        "| φb | 0.467151252053241 | 0.496152397155402 | 0.494075956910651 | 0.46316502713289 "
        "| 0.426703815544157 | 0.396502973620567 |"}});
}

}  // namespace european_crustal_cases
}  // namespace velmora
