/*
 * Checks uniform hazard spectra, which give for each period the intensity level reached at one
 * common annual rate. The engine tests run a calculation over a small list of events and compare
 * it with curves computed one period at a time. The builder tests skip the engine and feed in
 * hand-made curves whose level at the rate is known. The remaining tests cover the request, its
 * check against the periods a model supports, and the spectrum records. Many rows of bad input
 * break several rules at once, so that the expected message fixes the order of the checks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gmpe/test_models.hpp"
#include "support/expect_error.hpp"
#include "support/list_source.hpp"
#include "support/special_values.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/hazard/engine.hpp"

namespace velmora {
namespace uniform_hazard_spectrum_cases {

using test::make_event;

using test::INF;
using test::NaN;

const Site SITE("Site", 41.0, 29.0, 760.0);
const std::vector<double> LEVELS{0.001, 0.01, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0};

// The annual rates add up to 0.02 + 0.004 + 0.0005 = 0.0245. That sum is the upper end of the
// curve range quoted in an error message below, so changing an event or the lowest level can
// change that text.
std::vector<SourcePtr> regional_sources() {
  return {std::make_shared<test::ListSource>(
      "s", std::vector<EarthquakeEvent>{make_event(5.5, 0.02, GeoPoint(41.1, 29.0, 8.0)),
                                        make_event(6.5, 0.004, GeoPoint(40.8, 29.3, 12.0)),
                                        make_event(7.2, 5e-4, GeoPoint(41.3, 28.7, 10.0))})};
}

const HazardEngine ENGINE(std::make_shared<test::TestSaGmpe>());

// Fills in a request that is valid apart from what the caller passes. The unit keeps its default,
// and a test that needs another one sets it afterwards. Both callers hold the sources in a local
// that outlives the request.
UniformHazardSpectrumCalculation calculation(const std::vector<SourcePtr>& sources, std::vector<double> periods,
                                             double rate = 1e-3) {
  return {.site = SITE,
          .sources = sources,
          .periods_s = std::move(periods),
          .intensity_levels = LEVELS,
          .annual_exceedance_rate = rate};
}

// A curve whose level at rate 1e-3 is `level_at_1e3` exactly: the rate is a stored ordinate.
SpectrumHazardCurve curve_at(double period_s, double level_at_1e3, std::string unit = "g") {
  // Levels double while rates fall tenfold, so the curve covers rates from 1e-4 to 1e-2 only. A
  // rate outside that range is an error, and one between the ordinates has to be interpolated.
  return SpectrumHazardCurve(period_s, HazardCurve({level_at_1e3 / 2, level_at_1e3, level_at_1e3 * 2},
                                                   {1e-2, 1e-3, 1e-4}, "SA", std::move(unit)));
}

TEST(UniformHazardSpectrum, ReadsEachPeriodsCurveAtTheRate) {
  const auto sources = regional_sources();
  const UniformHazardSpectrum spectrum = ENGINE.compute_uniform_hazard_spectrum(calculation(sources, {0.2, 1.0}));
  EXPECT_EQ(spectrum.periods_seconds(), (std::vector<double>{0.2, 1.0}));
  for (std::size_t i = 0; i < 2; ++i) {
    const double period = spectrum.points()[i].period_seconds();
    // The reference is an ordinary SA curve for the same period, sources and levels, read at the
    // same rate.
    const HazardCurve curve = ENGINE.compute_hazard_curve(
        {.site = SITE, .sources = sources, .intensity_levels = LEVELS, .intensity_measure = "SA", .period_s = period});
    // The comparison is exact, not within a tolerance: the spectrum has to give the very number
    // that the single curve gives.
    EXPECT_EQ(spectrum.intensity_levels()[i], curve.intensity_at_annual_rate(1e-3)) << period;
  }
  EXPECT_EQ(spectrum.annual_exceedance_rate(), 1e-3);
  EXPECT_EQ(spectrum.return_period_years(), 1000.0);
  EXPECT_EQ(spectrum.unit(), "g");
}

// The period rows also carry a wrong unit and a rate of 0, yet the periods are reported. The unit
// comes next, then the curves, then the rate. No periods at all gives the same message as a period
// that is not positive, and 0.0 after 0.2 counts as not positive rather than as out of order.
TEST(UniformHazardSpectrum, CalculationRefusesBadPeriodsFirstAndTheRateLast) {
  const auto sources = regional_sources();
  const std::string positive = "UHS periods must be finite and greater than zero.";
  const std::string increasing = "UHS periods must be strictly increasing.";
  struct Case {
    std::vector<double> periods;
    std::string unit;
    double rate;
    std::string message;
  };
  const std::vector<Case> cases{
      {{}, "cm", 0.0, positive},
      {{0.2, 0.0}, "cm", 0.0, positive},
      {{0.2, NaN}, "cm", 0.0, positive},
      {{INF}, "cm", 0.0, positive},
      {{1.0, 0.2}, "cm", 0.0, increasing},
      {{0.2, 0.2}, "cm", 0.0, increasing},
      {{0.2}, "cm", 0.0, "Ground-motion intensity levels must use unit 'g'."},
      // An unpublished period fails its curve before the rate is looked at.
      {{0.2, 0.3}, "g", 0.0, "This GMPE does not support SA(0.3 s). Supported periods (s): 0.1, 0.2, 0.5, 1, 2."},
      {{0.2, 1.0}, "g", 0.0, "Annual exceedance rate must be finite and greater than zero."},
      {{0.2, 1.0},
       "g",
       10.0,
       "Annual rate is outside the calculated hazard-curve range: SA(0.2) at return period 0.1 years (annual rate "
       "10); the curve's annual rates run from 4.91196e-06 to 0.0245."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    UniformHazardSpectrumCalculation request = calculation(sources, c.periods, c.rate);
    request.unit = c.unit;
    EXPECT_THAT([&] { ENGINE.compute_uniform_hazard_spectrum(request); }, test::throws_validation_error(c.message));
  }
}

TEST(UniformHazardSpectrumBuilder, SortsTheCurvesByPeriodAndKeepsTheFirstUnit) {
  // Units g and G agree once lower-cased; the spectrum keeps the text of the shortest period's curve.
  const std::vector<SpectrumHazardCurve> curves{curve_at(1.0, 0.1, "g"), curve_at(0.2, 0.4, " G")};
  const UniformHazardSpectrum spectrum = UniformHazardSpectrumBuilder::at_annual_rate(curves, 1e-3);
  EXPECT_EQ(spectrum.periods_seconds(), (std::vector<double>{0.2, 1.0}));
  // 1e-3 is a stored ordinate of both curves, so the levels come back exactly, in the order of the
  // sorted periods.
  EXPECT_EQ(spectrum.intensity_levels(), (std::vector<double>{0.4, 0.1}));
  EXPECT_EQ(spectrum.unit(), " G");
}

TEST(UniformHazardSpectrumBuilder, AtProbabilityUsesThePoissonRate) {
  const std::vector<SpectrumHazardCurve> curves{curve_at(0.2, 0.4), curve_at(1.0, 0.1)};
  const UniformHazardSpectrum by_probability = UniformHazardSpectrumBuilder::at_probability(curves, 0.1, 50.0);
  // About 0.105361 / 50 = 0.002107 per year. This lies between the stored rates 1e-3 and 1e-2, so
  // both curves are interpolated.
  const double rate = -std::log1p(-0.1) / 50.0;
  EXPECT_EQ(by_probability.annual_exceedance_rate(), rate);
  // Comparing with the other entry point avoids writing interpolated levels into the test;
  // at_probability has to add nothing but the conversion of the rate.
  EXPECT_EQ(by_probability.intensity_levels(),
            UniformHazardSpectrumBuilder::at_annual_rate(curves, rate).intensity_levels());
  EXPECT_NEAR(by_probability.return_period_years(), 474.56, 0.01);  // the familiar 475 years
}

TEST(UniformHazardSpectrumBuilder, RefusesCurvesThatDoNotFormASpectrum) {
  struct Case {
    std::vector<SpectrumHazardCurve> curves;
    double rate;
    std::string message;
  };
  // The rate is checked before the list of curves, as the empty lists with a bad rate show. The
  // two curves at 1.0 s are not neighbours in the input and the units differ too, yet the repeated
  // period is reported, so that check comes before the one on units. In the last row 0.5 lies
  // above 0.01, the largest rate of the curves.
  const std::vector<Case> cases{
      {{}, 0.0, "Annual exceedance rate must be finite and greater than zero."},
      {{}, NaN, "Annual exceedance rate must be finite and greater than zero."},
      {{}, 1e-3, "At least one period-specific hazard curve is required."},
      {{curve_at(1.0, 0.1, "cm/s2"), curve_at(0.2, 0.4), curve_at(1.0, 0.2)},
       1e-3,
       "Period-specific hazard curves must have unique periods."},
      {{curve_at(1.0, 0.1, "cm/s2"), curve_at(0.2, 0.4)},
       1e-3,
       "All hazard curves in a spectrum must use the same unit."},
      {{curve_at(1.0, 0.1), curve_at(0.2, 0.4)},
       0.5,
       "Annual rate is outside the calculated hazard-curve range: SA at return period 2 years (annual rate 0.5); the "
       "curve's annual rates run from 0.0001 to 0.01."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT([&] { UniformHazardSpectrumBuilder::at_annual_rate(c.curves, c.rate); },
                test::throws_validation_error(c.message));
  }
}

TEST(UniformHazardSpectrumRequest, ChecksThePeriodsInOrder) {
  // A period that is not positive wins over a wrong order: 0.5 followed by -0.2 breaks both rules.
  // The last row holds a repeat and, after it, a fall from 0.2 to 0.1. The fall is reported, so
  // the whole list is searched for falling periods before a repeat is named.
  const std::vector<std::pair<std::vector<double>, std::string>> cases{
      {{}, "A UHS request requires at least one SA period."},
      {{0.5, 0.0}, "UHS periods must be greater than zero."},
      {{0.5, -0.2}, "UHS periods must be greater than zero."},
      {{NaN}, "UHS periods must be greater than zero."},
      {{0.5, 0.2}, "UHS periods must be strictly increasing."},
      {{0.2, 0.2}, "UHS periods must not contain duplicates."},
      {{0.1, 0.2, 0.2, 0.1}, "UHS periods must be strictly increasing."},
  };
  for (const auto& [periods, message] : cases) {
    SCOPED_TRACE(message);
    // The braces matter: with parentheses this statement would declare a new variable called
    // periods instead of building a request from the list.
    EXPECT_THAT([&periods = periods] { UniformHazardSpectrumRequest{periods}; },
                test::throws_validation_error(message));
  }
}

// These requests are well formed, so the error comes from validate_against and has its own type,
// not the plain validation error expected of bad periods.
TEST(UniformHazardSpectrumRequest, CoverageCheckNamesMissingAndSupportedPeriods) {
  const GmpeCapabilities published(true,
                                   {SpectralAcceleration(0.1), SpectralAcceleration(0.2), SpectralAcceleration(0.5)});
  EXPECT_THAT(
      [&] {
        UniformHazardSpectrumRequest({0.2, 0.3}).validate_against(published);
      },
      test::throws_error<UniformHazardSpectrumCoverageError>(
          "UHS cannot be calculated because the GMPE does not support the requested period(s): 0.3 s. "
          "Supported SA periods (s): 0.1, 0.2, 0.5."));
  EXPECT_THAT(
      [&] {
        // The message gathers the missing periods instead of stopping at the first: 0.075 and 1
        // are listed, and 0.2 is left out because it is supported.
        UniformHazardSpectrumRequest({0.075, 0.2, 1.0}).validate_against(published);
      },
      test::throws_error<UniformHazardSpectrumCoverageError>(
          "UHS cannot be calculated because the GMPE does not support the requested period(s): 0.075, 1 s. "
          "Supported SA periods (s): 0.1, 0.2, 0.5."));
  // Capabilities without any listed period make the message say "none" instead of leaving the list
  // blank.
  EXPECT_THAT([] { UniformHazardSpectrumRequest({1.0}).validate_against(GmpeCapabilities(true)); },
              test::throws_error<UniformHazardSpectrumCoverageError>(
                  "UHS cannot be calculated because the GMPE does not support the requested period(s): 1 s. "
                  "Supported SA periods (s): none."));
  // Published periods match within 1e-12 s.
  EXPECT_NO_THROW(UniformHazardSpectrumRequest({0.1, 0.2 + 1e-13, 0.5}).validate_against(published));
}

TEST(UniformHazardSpectrumRecords, CheckTheirRulesInOrder) {
  const std::string period = "Spectrum period must be finite and greater than zero.";
  const std::string level = "Spectrum intensity level must be finite and greater than zero.";
  // Both values are bad here, and the period is reported first.
  EXPECT_THAT([] { UniformHazardSpectrumPoint(0.0, 0.0); }, test::throws_validation_error(period));
  EXPECT_THAT([] { UniformHazardSpectrumPoint(INF, 0.1); }, test::throws_validation_error(period));
  EXPECT_THAT([] { UniformHazardSpectrumPoint(0.2, NaN); }, test::throws_validation_error(level));
  EXPECT_THAT([] { UniformHazardSpectrumPoint(0.2, -0.1); }, test::throws_validation_error(level));
  // The hazard curve is built first, from valid numbers, so the error comes from the period check
  // of SpectrumHazardCurve.
  EXPECT_THAT([] { curve_at(NaN, 0.1); }, test::throws_validation_error(period));

  // Valid points, so that the rows below can break only the rules of the spectrum as a whole.
  const UniformHazardSpectrumPoint short_period(0.2, 0.4);
  const UniformHazardSpectrumPoint long_period(1.0, 0.1);
  struct Case {
    std::vector<UniformHazardSpectrumPoint> points;
    double rate;
    std::string unit;
    std::string message;
  };
  // The order is points, periods, rate, unit. Unlike the builder, the record does not sort: points
  // given from long to short period are refused. A unit of blanks counts as empty.
  const std::vector<Case> cases{
      {{}, 0.0, "", "A uniform hazard spectrum requires at least one point."},
      {{long_period, short_period}, 0.0, "", "Spectrum periods must be strictly increasing."},
      {{short_period, short_period}, 0.0, "", "Spectrum periods must be strictly increasing."},
      {{short_period, long_period}, INF, "", "Annual exceedance rate must be finite and greater than zero."},
      {{short_period, long_period}, 1e-3, " ", "Spectrum unit must not be empty."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT([&] { UniformHazardSpectrum(c.points, c.rate, c.unit); }, test::throws_validation_error(c.message));
  }
  // A single point is enough for a spectrum, and the unit defaults to g.
  EXPECT_EQ(UniformHazardSpectrum({short_period}, 1e-3).unit(), "g");
}

}  // namespace uniform_hazard_spectrum_cases
}  // namespace velmora
