/*
 * Checks how a model's declaration of its intensity measures is built and then queried.
 * SpectralAcceleration values validate themselves, GmpeCapabilities validates the list of them
 * together with the distance measure, and require_pga and require_sa hold a request against the
 * result. Broken input must throw with an exact message, so rewording an error means changing
 * these strings too. Two kinds of error are kept apart: ValidationError for a malformed
 * declaration or request, and UnsupportedIntensityMeasureError for a sound request that the model
 * does not offer.
 */
#include "velmora/gmpe/capabilities.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "gmpe/test_models.hpp"
#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

using test::INF;
using test::NaN;

// Keeps the periods in the order given, without sorting or dropping repeats, so that a test can
// also build the lists the GmpeCapabilities constructor must refuse. All elements share one
// damping ratio; a list with mixed ratios has to be extended by hand.
std::vector<SpectralAcceleration> ordinates(std::initializer_list<double> periods_s, double damping_ratio = 0.05) {
  std::vector<SpectralAcceleration> result;
  for (double period_s : periods_s) result.emplace_back(period_s, damping_ratio);
  return result;
}

TEST(IntensityMeasureType, HasItsTextValues) {
  EXPECT_EQ(to_text(IntensityMeasureType::PGA), "PGA");
  EXPECT_EQ(to_text(IntensityMeasureType::SA), "SA");
}

TEST(SpectralAcceleration, DefaultsToFivePercentDampingAndOrdersByPeriodThenDamping) {
  EXPECT_EQ(SpectralAcceleration(0.2).damping_ratio(), 0.05);
  // The smaller period carries the larger damping ratio here, so this holds only if the period is
  // compared first.
  EXPECT_LT(SpectralAcceleration(0.1, 0.07), SpectralAcceleration(0.2, 0.01));
  EXPECT_LT(SpectralAcceleration(0.1, 0.05), SpectralAcceleration(0.1, 0.07));
  EXPECT_EQ(SpectralAcceleration(0.1), SpectralAcceleration(0.1, 0.05));
}

TEST(SpectralAcceleration, RefusesBadPeriodsAndDampingRatios) {
  for (double period_s : {0.0, -0.1, INF, NaN}) {
    test::expect_error<ValidationError>([&] { SpectralAcceleration{period_s}; },
                                        "SA period must be a finite value greater than zero.");
  }
  // The period is checked first.
  test::expect_error<ValidationError>([] { SpectralAcceleration(0.0, 2.0); },
                                      "SA period must be a finite value greater than zero.");
  // Both ends of the range are excluded: 0.0 and 1.0 are refused just as -0.05 is.
  for (double damping_ratio : {0.0, 1.0, -0.05, INF, NaN}) {
    test::expect_error<ValidationError>([&] { SpectralAcceleration(0.1, damping_ratio); },
                                        "Damping ratio must be between zero and one.");
  }
}

TEST(GmpeCapabilities, DerivesSaSupportAndConvertsATextMeasure) {
  const GmpeCapabilities pga_only(true);
  EXPECT_FALSE(pga_only.supports_sa());
  EXPECT_TRUE(pga_only.supported_sa_periods_s().empty());
  // No measure was passed, so this pins the constructor's default.
  EXPECT_EQ(pga_only.distance_measure(), DistanceMeasureType::HYPOCENTRAL);

  const GmpeCapabilities sa_only(false, ordinates({0.1, 0.5, 2.0}), std::string("Rjb"));
  EXPECT_TRUE(sa_only.supports_sa());
  EXPECT_FALSE(sa_only.supports_pga());
  EXPECT_EQ(sa_only.supported_sa_periods_s(), (std::vector<double>{0.1, 0.5, 2.0}));
  EXPECT_EQ(sa_only.distance_measure(), DistanceMeasureType::JOYNER_BOORE);
}

TEST(GmpeCapabilities, RefusesBrokenDeclarationsInOrder) {
  struct Case {
    bool supports_pga;
    std::vector<SpectralAcceleration> spectral_accelerations;
    DistanceMeasureValue distance_measure;
    const char* message;
  };
  // The periods 0.1 and 0.2 are increasing and distinct, so the second damping ratio is the only
  // rule this list breaks.
  std::vector<SpectralAcceleration> mixed_damping = ordinates({0.1});
  mixed_damping.emplace_back(0.2, 0.07);
  // Rows that break several rules fix the order of the checks. The first has an unknown measure as
  // well as falling periods, and must report the measure.
  const Case cases[] = {
      {false, ordinates({0.2, 0.1}), std::string("Rfoo"), "Unsupported GMPE distance measure."},
      {true, {}, static_cast<DistanceMeasureType>(-1), "Unsupported GMPE distance measure."},
      {true, ordinates({0.2, 0.1}), DistanceMeasureType::RUPTURE, "Supported SA periods must be strictly increasing."},
      // A later period below an earlier one is an ordering fault even when duplicates exist too.
      {true, ordinates({0.1, 0.2, 0.2, 0.1}), DistanceMeasureType::RUPTURE,
       "Supported SA periods must be strictly increasing."},
      {true, ordinates({0.1, 0.1}), DistanceMeasureType::RUPTURE, "Supported SA periods must not contain duplicates."},
      {true, ordinates({0.1, 0.5, 0.5, 1.0}), DistanceMeasureType::RUPTURE,
       "Supported SA periods must not contain duplicates."},
      {true, mixed_damping, DistanceMeasureType::RUPTURE, "A GMPE capability declaration must use one damping ratio."},
      {false, {}, DistanceMeasureType::RUPTURE, "A GMPE must support at least one intensity measure."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    test::expect_error<ValidationError>(
        [&] { GmpeCapabilities(c.supports_pga, c.spectral_accelerations, c.distance_measure); }, c.message);
  }
}

TEST(GmpeCapabilities, RequirePgaRefusesAModelWithoutIt) {
  EXPECT_NO_THROW(GmpeCapabilities(true).require_pga());
  test::expect_error<UnsupportedIntensityMeasureError>([] { GmpeCapabilities(false, ordinates({1.0})).require_pga(); },
                                                       "This GMPE does not support PGA.");
}

TEST(GmpeCapabilities, RequireSaMatchesPeriodsWithinAnAbsoluteTolerance) {
  const GmpeCapabilities capabilities = test::TestSaGmpe().capabilities();
  // The offset 5e-13 passes under the default tolerance while 1e-11 below fails, so the default
  // must lie between the two.
  EXPECT_NO_THROW(capabilities.require_sa(0.1 + 5e-13));
  EXPECT_NO_THROW(capabilities.require_sa(2.0));
  EXPECT_NO_THROW(capabilities.require_sa(0.3, 0.1));  // 0.2 lies within the wide tolerance
  EXPECT_NO_THROW(capabilities.require_sa(0.5, 0.0));  // tolerance 0: exact equality only
  // Periods are printed to six significant digits, so the refused 0.10000000001 reads as 0.1 in
  // the message, although 0.1 also stands in the list of supported periods.
  test::expect_error<UnsupportedIntensityMeasureError>(
      [&] { capabilities.require_sa(0.1 + 1e-11); },
      "This GMPE does not support SA(0.1 s). Supported periods (s): 0.1, 0.2, 0.5, 1, 2.");
  // The offset accepted above under the default tolerance is refused once the tolerance is zero.
  test::expect_error<UnsupportedIntensityMeasureError>(
      [&] { capabilities.require_sa(0.1 + 5e-13, 0.0); },
      "This GMPE does not support SA(0.1 s). Supported periods (s): 0.1, 0.2, 0.5, 1, 2.");
}

TEST(GmpeCapabilities, RequireSaNamesTheRequestAndTheDeclaredPeriods) {
  const GmpeCapabilities sa_model = test::TestSaGmpe().capabilities();
  test::expect_error<UnsupportedIntensityMeasureError>(
      [&] { sa_model.require_sa(0.3); },
      "This GMPE does not support SA(0.3 s). Supported periods (s): 0.1, 0.2, 0.5, 1, 2.");

  // With no SA periods declared, the message ends after the request instead of adding an empty
  // list.
  const GmpeCapabilities pga_model = test::TestPgaGmpe().capabilities();
  test::expect_error<UnsupportedIntensityMeasureError>([&] { pga_model.require_sa(1.0); },
                                                       "This GMPE does not support SA(1 s).");
  test::expect_error<UnsupportedIntensityMeasureError>([&] { pga_model.require_sa(0.075); },
                                                       "This GMPE does not support SA(0.075 s).");
  test::expect_error<UnsupportedIntensityMeasureError>([&] { pga_model.require_sa(1.23456789e-5); },
                                                       "This GMPE does not support SA(1.23457e-05 s).");

  // Declared periods are printed in the same number format as the request: 3.333333333 shortens to
  // 3.33333 and 2e6 becomes 2e+06.
  const GmpeCapabilities odd_periods(false, ordinates({1e-5, 0.075, 3.333333333, 2e6}));
  test::expect_error<UnsupportedIntensityMeasureError>(
      [&] { odd_periods.require_sa(10.0); },
      "This GMPE does not support SA(10 s). Supported periods (s): 1e-05, 0.075, 3.33333, 2e+06.");
}

TEST(GmpeCapabilities, RequireSaRefusesABadRequestAsAPlainValidationError) {
  const GmpeCapabilities capabilities = test::TestSaGmpe().capabilities();
  struct Case {
    double period_s, tolerance;
    const char* message;
  };
  // The first row has both a bad period and a bad tolerance and expects the period message, which
  // fixes the order of the two checks.
  for (const Case& c : {Case{0.0, -1.0, "Requested SA period must be greater than zero."},
                        Case{-0.1, 1e-12, "Requested SA period must be greater than zero."},
                        Case{INF, 1e-12, "Requested SA period must be greater than zero."},
                        Case{NaN, 1e-12, "Requested SA period must be greater than zero."},
                        Case{0.1, -1e-12, "SA period tolerance must be finite and non-negative."},
                        Case{0.1, INF, "SA period tolerance must be finite and non-negative."},
                        Case{0.1, NaN, "SA period tolerance must be finite and non-negative."}}) {
    SCOPED_TRACE(c.message);
    const auto error =
        test::expect_error<ValidationError>([&] { capabilities.require_sa(c.period_s, c.tolerance); }, c.message);
    // Rules out the narrower error type, so that a caller who handles unsupported periods, for
    // instance by trying another model, does not swallow a malformed request.
    EXPECT_FALSE(test::holds<UnsupportedIntensityMeasureError>(error));
  }
}

}  // namespace
}  // namespace velmora
