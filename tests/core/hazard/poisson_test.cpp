/*
 * Checks the two conversions of a Poisson process between an annual rate and the chance of an
 * exceedance within a span of years: p = 1 - exp(-rate * years) and rate = -log(1 - p) / years.
 * The first tests pin known values, results near zero and at overflow, and the round trip through
 * both functions. The last two pass rows of bad arguments to one function each and expect a
 * ValidationError with a given message, so a reworded message has to be changed here too.
 */
#include "velmora/core/hazard/poisson.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"

namespace velmora {
namespace {

using test::INF;
using test::NaN;

TEST(Poisson, DesignProbabilitiesGiveTheFamiliarReturnPeriods) {
  // 10 % and 2 % in 50 years; the periods are the published 474.56 and 2474.92 years.
  EXPECT_NEAR(1.0 / annual_rate_from_probability(0.1, 50.0), 474.561, 1e-3);
  EXPECT_NEAR(1.0 / annual_rate_from_probability(0.02, 50.0), 2474.916, 1e-3);
  // The period is rounded to three decimals, so the probability comes back near 0.1 but not equal
  // to it, hence the tolerance.
  EXPECT_NEAR(probability_of_exceedance(1.0 / 474.561, 50.0), 0.1, 1e-7);
}

TEST(Poisson, ZeroAndTinyValuesKeepFullPrecision) {
  // EXPECT_EQ compares with ==, so a negative zero would pass here as well.
  EXPECT_EQ(0.0, probability_of_exceedance(0.0, 50.0));
  EXPECT_EQ(0.0, annual_rate_from_probability(0.0, 50.0));
  // 1 - exp(-1e-20) and -log(1 - 1e-20) are both 0 in doubles; the results here are exact.
  EXPECT_EQ(1e-20, probability_of_exceedance(1e-20, 1.0));
  EXPECT_EQ(1e-20, annual_rate_from_probability(1e-20, 1.0));
  // A product that overflows is a certain exceedance, not NaN.
  EXPECT_EQ(1.0, probability_of_exceedance(1e300, 1e300));
}

TEST(Poisson, ConversionsInvertEachOther) {
  // The tolerance scales with the rate. At 1e-12 the product with 50 years is 5e-11, where a plain
  // 1 - exp(-x) would be off by up to about 1e-16, a relative error near 1e-6 and far outside
  // 1e-13.
  for (const double rate : {1e-12, 1e-8, 1e-4, 2.1e-3, 0.01}) {
    // Each function is a few correctly rounded steps: a few ulps of round-trip error.
    EXPECT_NEAR(rate, annual_rate_from_probability(probability_of_exceedance(rate, 50.0), 50.0), 1e-13 * rate);
  }
}

// One row of bad input for either function; `first` holds the rate or the probability, whichever
// that function takes first.
struct PoissonFailure {
  double first;
  double years;
  std::string message;
};

// The row with rate -1 and span 0 breaks both rules and expects the rate message, which fixes the
// order of the checks.
TEST(Poisson, ProbabilityOfExceedanceRefusesBadInputsRateFirst) {
  const std::string rate = "Annual rate must be finite and non-negative.";
  const std::string span = "Time span must be finite and greater than zero.";
  for (const auto& [value, years, message] : std::initializer_list<PoissonFailure>{{-1e-9, 50.0, rate},
                                                                                   {INF, 50.0, rate},
                                                                                   {NaN, 50.0, rate},
                                                                                   {-1.0, 0.0, rate},
                                                                                   {0.1, 0.0, span},
                                                                                   {0.1, -1.0, span},
                                                                                   {0.1, INF, span},
                                                                                   {0.1, NaN, span}}) {
    SCOPED_TRACE(testing::Message() << value << ", " << years);
    // The init captures turn the structured bindings into ordinary variables of the lambda.
    test::expect_error<ValidationError>([value = value, years = years] { probability_of_exceedance(value, years); },
                                        message);
  }
}

// A probability of 1 is refused because its rate, -log(0), is infinite. Paired with a span of 0 it
// still gives the probability message.
TEST(Poisson, AnnualRateFromProbabilityRefusesBadInputsProbabilityFirst) {
  const std::string probability = "Probability must be finite and in [0, 1).";
  const std::string span = "Time span must be finite and greater than zero.";
  for (const auto& [value, years, message] : std::initializer_list<PoissonFailure>{{-1e-300, 50.0, probability},
                                                                                   {1.0, 50.0, probability},
                                                                                   {INF, 50.0, probability},
                                                                                   {NaN, 50.0, probability},
                                                                                   {1.0, 0.0, probability},
                                                                                   {0.1, 0.0, span},
                                                                                   {0.1, -50.0, span},
                                                                                   {0.1, INF, span},
                                                                                   {0.1, NaN, span}}) {
    SCOPED_TRACE(testing::Message() << value << ", " << years);
    test::expect_error<ValidationError>([value = value, years = years] { annual_rate_from_probability(value, years); },
                                        message);
  }
}

}  // namespace
}  // namespace velmora
