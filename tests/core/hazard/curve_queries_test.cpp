/*
 * Exercises the queries on a calculated hazard curve: rate at a level, level at a rate, at a
 * probability or at a return period, plus the per-level views. Values between stored points are
 * compared with an independent base-10 log-log interpolation, while stored points must come back
 * bit for bit. The inverse queries share one path: a probability or a return period is first
 * turned into an annual rate, then looked up. The refusal cases fix both the message and the order
 * of the checks, so reordering checks in the curve breaks tests here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/hazard/hazard_curve.hpp"
#include "velmora/core/hazard/poisson.hpp"

namespace velmora {
namespace {

using test::expect_error;

using test::INF;
using test::NaN;

// Shared by the HazardCurvePoint constructor and annual_rate_at: both refuse a bad level with the
// same words.
const std::string LEVEL_MESSAGE = "Intensity level must be finite and greater than zero.";
const std::string RATE_MESSAGE = "Annual rate must be finite and greater than zero.";
const std::string LEVEL_RANGE_MESSAGE = "Intensity level is outside the calculated hazard-curve range.";
// Ends in a colon and a space because it is only a prefix. Tests either match the start of the
// message or append the full tail with the measure, return period and rates.
const std::string RATE_RANGE_MESSAGE = "Annual rate is outside the calculated hazard-curve range: ";
const std::string POSITIVE_MESSAGE = "Log-log interpolation requires positive values.";
// The start of the messages that then name the curve's measure and values.
const std::string TWO_RATES_MESSAGE = "At least two positive annual rates are required for interpolation: ";

// Expects `call` to throw a ValidationError whose message starts with `start`.
template <typename Call>
void expect_error_starting(Call&& call, const std::string& start) {
  // ThrowsMessage also fails when nothing is thrown or when the exception is of another type, so a
  // prefix match still checks the error class.
  EXPECT_THAT(call, ::testing::ThrowsMessage<ValidationError>(::testing::StartsWith(start)));
}

// A straight segment on log-log axes, evaluated in base 10 as an independent reference.
double log10_segment(double x, double x0, double x1, double y0, double y1) {
  // The fraction is the position of x between the ends in log space. It does not need x0 < x1, and
  // passing rates as x and levels as y gives the inverse query, as the plateau test does. For x =
  // 0.15 between 0.1 and 0.2 it is log10(1.5) / log10(2), about 0.585, so rates 1e-2 and 1e-3 give
  // 10^-2.585, about 2.6e-3.
  const double f = (std::log10(x) - std::log10(x0)) / (std::log10(x1) - std::log10(x0));
  return std::pow(10.0, std::log10(y0) + f * (std::log10(y1) - std::log10(y0)));
}

TEST(HazardCurvePoint, ReturnPeriodIsTheReciprocalAndInfiniteForAZeroRate) {
  const HazardCurvePoint point(0.2, 0.002);
  EXPECT_EQ(0.2, point.intensity_level());
  EXPECT_EQ(0.002, point.annual_exceedance_rate());
  EXPECT_EQ(500.0, point.return_period_years());
  EXPECT_EQ(INF, HazardCurvePoint(0.2, 0.0).return_period_years());
  // -0.0 passes the non-negative check; its period is still +inf, not -inf.
  EXPECT_EQ(INF, HazardCurvePoint(0.2, -0.0).return_period_years());
}

TEST(HazardCurvePoint, RefusesBadValuesLevelFirst) {
  // The row with level 0.0 and rate -1.0 breaks both rules and must report the level. The rate
  // -1e-300 shows that the non-negative check has no tolerance.
  const std::string rate = "Annual exceedance rate must be finite and non-negative.";
  struct Case {
    double level;
    double rate;
    std::string message;
  };
  for (const auto& c : std::vector<Case>{{0.0, 0.1, LEVEL_MESSAGE},
                                         {-0.1, 0.1, LEVEL_MESSAGE},
                                         {INF, 0.1, LEVEL_MESSAGE},
                                         {NaN, 0.1, LEVEL_MESSAGE},
                                         {0.0, -1.0, LEVEL_MESSAGE},
                                         {0.1, -1e-300, rate},
                                         {0.1, INF, rate},
                                         {0.1, NaN, rate}}) {
    SCOPED_TRACE(testing::Message() << c.level << ", " << c.rate);
    expect_error<ValidationError>([&] { HazardCurvePoint(c.level, c.rate); }, c.message);
  }
}

// Rates chosen so that exp(log(y)) and the interpolation formula evaluated at an end both miss the
// stored value by rounding: an end query that did arithmetic would not return the rate exactly.
class CurveQueries : public ::testing::Test {
 protected:
  // The labels matter: failed inverse queries quote SA(0.2) in their message. The rates fall
  // strictly, so each stored rate belongs to one level.
  HazardCurve curve{{0.1, 0.2, 0.4}, {1e-2, 3e-3, 1e-3}, "SA(0.2)", "g"};
  // Levels whose top two rates are zero.
  HazardCurve zero_tail{{0.1, 0.2, 0.4, 0.8}, {1e-2, 1e-3, 0.0, 0.0}};
};

TEST_F(CurveQueries, PointsAndPerLevelViews) {
  const auto points = zero_tail.points();
  ASSERT_EQ(4u, points.size());
  EXPECT_EQ(0.2, points[1].intensity_level());
  EXPECT_EQ(1e-3, points[1].annual_exceedance_rate());
  EXPECT_EQ(0.0, points[3].annual_exceedance_rate());
  // A zero rate turns into an infinite return period and, in the next check, into probability 0,
  // so the views keep one entry per level instead of dropping the tail.
  EXPECT_EQ((std::vector<double>{1.0 / 1e-2, 1.0 / 1e-3, INF, INF}), zero_tail.return_periods_years());
  EXPECT_EQ(
      (std::vector<double>{probability_of_exceedance(1e-2, 50.0), probability_of_exceedance(1e-3, 50.0), 0.0, 0.0}),
      zero_tail.probabilities(50.0));
  expect_error<ValidationError>([&] { zero_tail.probabilities(0.0); },
                                "Time span must be finite and greater than zero.");
}

TEST_F(CurveQueries, AnnualRateBetweenLevelsFollowsTheLogLogLine) {
  const HazardCurve two{{0.1, 0.2}, {1e-2, 1e-3}};
  const double rate = two.annual_rate_at(0.15);
  // The reference uses base-10 logarithms, the code natural ones: they agree to rounding.
  EXPECT_NEAR(log10_segment(0.15, 0.1, 0.2, 1e-2, 1e-3), rate, 1e-14 * rate);
  // The log-log value is about 2.6004e-3. A line on plain axes would give 5.5e-3, so these bounds
  // catch the wrong kind of interpolation even if the reference function were changed with the
  // code.
  EXPECT_GT(rate, 2.6e-3);
  EXPECT_LT(rate, 2.7e-3);
  // Feeding the interpolated rate back must return the level it came from, which ties the two
  // directions to the same segment.
  EXPECT_NEAR(0.15, two.intensity_at_annual_rate(rate), 1e-14);
  // The second interval is used above the middle level.
  EXPECT_NEAR(log10_segment(0.3, 0.2, 0.4, 3e-3, 1e-3), curve.annual_rate_at(0.3), 1e-14 * 3e-3);
}

TEST_F(CurveQueries, CalculatedLevelsAndRatesAreReturnedWithoutArithmetic) {
  // These three assertions guard the premise of the test. If a math library rounded exp and log
  // back to the stored numbers, the equalities below would pass even for code that does arithmetic
  // at the ends, so the test stops here instead.
  ASSERT_NE(1e-2, std::exp(std::log(1e-2)));
  ASSERT_NE(1e-3, std::exp(std::log(3e-3) + (std::log(1e-3) - std::log(3e-3))));
  ASSERT_NE(0.1, std::exp(std::log(0.2) + (std::log(0.1) - std::log(0.2))));
  EXPECT_EQ(1e-2, curve.annual_rate_at(0.1));
  EXPECT_EQ(3e-3, curve.annual_rate_at(0.2));
  EXPECT_EQ(1e-3, curve.annual_rate_at(0.4));
  EXPECT_EQ(0.4, curve.intensity_at_annual_rate(1e-3));
  EXPECT_EQ(0.2, curve.intensity_at_annual_rate(3e-3));
  EXPECT_EQ(0.1, curve.intensity_at_annual_rate(1e-2));
}

TEST_F(CurveQueries, OneUlpOutsideEitherEndIsOutOfRange) {
  // The nearest doubles outside 0.1 and 0.4 must already fail: the range check has no tolerance
  // and nothing is extrapolated. The two extreme values cover levels far from the curve.
  for (const double level : {std::nextafter(0.1, 0.0), std::nextafter(0.4, INF), 1e-300, 1e300}) {
    expect_error<ValidationError>([&] { curve.annual_rate_at(level); }, LEVEL_RANGE_MESSAGE);
  }
  for (const double rate : {std::nextafter(1e-3, 0.0), std::nextafter(1e-2, INF), 1.0}) {
    expect_error_starting([&] { curve.intensity_at_annual_rate(rate); }, RATE_RANGE_MESSAGE);
  }
}

// A query the curve cannot answer names the measure, the return period asked for and what the
// curve holds; a curve that is zero everywhere says that the hazard is zero.
TEST_F(CurveQueries, InverseQueriesThatFailNameTheirSubject) {
  // The rate 1e-4 is reported as 1 / 1e-4 = 10000 years. The curve's own range is printed from the
  // smallest rate to the largest, the reverse of the order in which the rates are stored.
  expect_error<ValidationError>([&] { curve.intensity_at_annual_rate(1e-4); },
                                "Annual rate is outside the calculated hazard-curve range: SA(0.2) at return period "
                                "10000 years (annual rate 0.0001); the curve's annual rates run from 0.001 to 0.01.");
  const HazardCurve zero({0.1, 0.2}, {0.0, 0.0}, "PGA", "g");
  expect_error<ValidationError>([&] { zero.intensity_at_annual_rate(1.0 / 475.0); },
                                "Zero hazard: the PGA hazard curve is 0 at every level, so no level has the annual "
                                "rate 0.00210526 (return period 475 years).");
  // The query equals the one positive rate exactly and is still refused: the count of positive
  // rates is checked before any stored rate is matched.
  const HazardCurve single({0.1, 0.2}, {1e-2, 0.0}, "SA(1)", "g");
  expect_error<ValidationError>([&] { single.intensity_at_annual_rate(1e-2); },
                                "At least two positive annual rates are required for interpolation: the SA(1) "
                                "hazard curve has one, 0.01 at 0.1 g.");
}

TEST_F(CurveQueries, RefusesQueriesThatAreNotPositiveAndFinite) {
  for (const double value : {0.0, -0.1, INF, NaN}) {
    SCOPED_TRACE(value);
    expect_error<ValidationError>([&] { curve.annual_rate_at(value); }, LEVEL_MESSAGE);
    expect_error<ValidationError>([&] { curve.intensity_at_annual_rate(value); }, RATE_MESSAGE);
  }
}

TEST_F(CurveQueries, ZeroRatesAnswerOnlyAtTheirOwnLevels) {
  // A query at a stored level returns the stored zero without taking a logarithm. Between levels a
  // zero end has no logarithm, so 0.3 (one zero end) and 0.6 (two) are both refused below.
  EXPECT_EQ(0.0, zero_tail.annual_rate_at(0.4));
  EXPECT_EQ(0.0, zero_tail.annual_rate_at(0.8));
  expect_error<ValidationError>([&] { zero_tail.annual_rate_at(0.3); }, POSITIVE_MESSAGE);
  expect_error<ValidationError>([&] { zero_tail.annual_rate_at(0.6); }, POSITIVE_MESSAGE);
  // The zero-rate levels take no part in the inverse query: its range ends at the smallest
  // positive rate, at level 0.2.
  EXPECT_EQ(0.2, zero_tail.intensity_at_annual_rate(1e-3));
  // The rate 9e-4 lies between the stored 1e-3 and 0, yet it is out of range because no segment on
  // log axes can reach zero.
  expect_error_starting([&] { zero_tail.intensity_at_annual_rate(9e-4); }, RATE_RANGE_MESSAGE);
}

TEST_F(CurveQueries, FewerThanTwoPositiveRatesAnswerNoInverseQuery) {
  // The second text is wrapped in std::string so that both pairs have the same type, which the
  // braced list of the loop needs.
  for (const auto& [rates, start] : {std::pair{std::vector<double>{1e-2, 0.0, 0.0}, TWO_RATES_MESSAGE},
                                     std::pair{std::vector<double>{0.0, 0.0, 0.0}, std::string("Zero hazard: ")}}) {
    const HazardCurve sparse({0.1, 0.2, 0.4}, rates);
    expect_error_starting([&] { sparse.intensity_at_annual_rate(1e-2); }, start);
    // The rate itself is checked first.
    expect_error<ValidationError>([&] { sparse.intensity_at_annual_rate(0.0); }, RATE_MESSAGE);
  }
}

TEST(CurvePlateau, ExactRateGivesTheHighestLevelAndPlateausNeverBracket) {
  // Levels 0.2 and 0.3 share the rate 1e-3. A segment between them would have equal logarithms of
  // the rate at both ends and a zero denominator in the inverse formula, so it must never be
  // chosen.
  const HazardCurve plateau({0.1, 0.2, 0.3, 0.4}, {1e-2, 1e-3, 1e-3, 1e-4});
  EXPECT_EQ(0.3, plateau.intensity_at_annual_rate(1e-3));
  // Above the plateau the interval ends at the plateau's lowest level, below it at its highest.
  EXPECT_NEAR(log10_segment(5e-3, 1e-3, 1e-2, 0.2, 0.1), plateau.intensity_at_annual_rate(5e-3), 1e-15);
  EXPECT_NEAR(log10_segment(5e-4, 1e-4, 1e-3, 0.4, 0.3), plateau.intensity_at_annual_rate(5e-4), 1e-15);
}

TEST_F(CurveQueries, IntensityAtProbabilityGoesThroughThePoissonRate) {
  // A probability of 0.1 in 50 years is a rate of -ln(0.9) / 50, about 2.107e-3, which lies within
  // the curve's 1e-3 to 1e-2.
  EXPECT_EQ(curve.intensity_at_annual_rate(annual_rate_from_probability(0.1, 50.0)),
            curve.intensity_at_probability(0.1, 50.0));
  // Probability 0 is valid in itself and converts to rate 0, so the refusal comes from the rate
  // check. Probability 1 would need an infinite rate and is refused by the conversion.
  expect_error<ValidationError>([&] { curve.intensity_at_probability(0.0, 50.0); }, RATE_MESSAGE);
  expect_error<ValidationError>([&] { curve.intensity_at_probability(1.0, 50.0); },
                                "Probability must be finite and in [0, 1).");
  expect_error<ValidationError>([&] { curve.intensity_at_probability(0.1, 0.0); },
                                "Time span must be finite and greater than zero.");
}

TEST(CurveReturnPeriods, TableUsesExactReciprocalRatesAndTheCurveLabels) {
  // The two periods fall in different segments: 1/475 is about 2.1e-3, between levels 0.1 and 0.2,
  // and 1/2475 is about 4.0e-4, between 0.2 and 0.4.
  const HazardCurve design({0.05, 0.1, 0.2, 0.4, 0.8}, {2e-2, 6e-3, 1.5e-3, 3e-4, 4e-5}, "SA(0.2)", "g");
  const ReturnPeriodAccelerationCurve table = design.return_period_acceleration({475.0, 2475.0});
  EXPECT_EQ((std::vector<double>{475.0, 2475.0}), table.return_periods_years());
  EXPECT_EQ((std::vector<double>{1.0 / 475.0, 1.0 / 2475.0}), table.annual_exceedance_rates());
  EXPECT_EQ((std::vector<double>{design.intensity_at_annual_rate(1.0 / 475.0),
                                 design.intensity_at_annual_rate(1.0 / 2475.0)}),
            table.accelerations());
  EXPECT_EQ("SA(0.2)", table.intensity_measure());
  EXPECT_EQ("g", table.unit());
}

TEST_F(CurveQueries, ReturnPeriodRequestIsCheckedBeforeAnyLookup) {
  struct Case {
    std::vector<double> periods;
    std::string message;
  };
  const std::string positive = "Return periods must be finite and greater than zero.";
  const std::string increasing = "Return periods must be strictly increasing.";
  // The row 2475, -1 is both decreasing and non-positive and must report the sign, so the sign
  // check covers the whole list before the order is looked at.
  for (const auto& c : std::vector<Case>{{{}, "At least one return period is required."},
                                         {{475.0, 0.0}, positive},
                                         {{-475.0}, positive},
                                         {{INF}, positive},
                                         {{NaN}, positive},
                                         {{2475.0, -1.0}, positive},
                                         {{2475.0, 475.0}, increasing},
                                         {{475.0, 475.0}, increasing},
                                         // out of the curve's range, but the order is checked first
                                         {{1e9, 500.0}, increasing},
                                         // one period beyond the curve fails the whole request
                                         {{100.0, 1e9},
                                          RATE_RANGE_MESSAGE + "SA(0.2) at return period 1e+09 years (annual rate "
                                                               "1e-09); the curve's annual rates run from 0.001 to "
                                                               "0.01."}}) {
    SCOPED_TRACE(testing::PrintToString(c.periods));
    expect_error<ValidationError>([&] { curve.return_period_acceleration(c.periods); }, c.message);
  }
}

}  // namespace
}  // namespace velmora
