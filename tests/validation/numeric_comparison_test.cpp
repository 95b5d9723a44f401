/*
 * Pins down the numeric rules behind the validation results. Golden comparisons reduce two
 * sequences to a mean and a maximum relative difference, while comparison series keep a verdict
 * for each labelled point, and a cross-validation result combines several series. The tests use
 * values whose rounding is known, so many expectations are exact equalities, and they also fix
 * which error is reported when an input breaks several rules.
 */
#include "velmora/validation/numeric_comparison.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

using test::expect_error;

using test::INF;
using test::NaN;

TEST(GoldenComparison, MeanAndMaximumAreJudgedSeparately) {
  // The maximum 0.02 / 2.02 is within 0.01, but the mean (half of it) is above 0.002.
  const std::vector<double> actual{1.0, 2.0};
  // The first pair is equal and the second differs by about 0.0099, so the mean is about 0.00495:
  // below the limit for the maximum but above the one for the mean.
  const std::vector<double> expected{1.0, 2.02};
  const GoldenComparison two = compare_numeric_sequences(actual, expected);
  // Written with the same operations on the same doubles, so the result can be compared for
  // equality; the decimal 0.0099 could not.
  const double difference = std::fabs(2.0 - 2.02) / 2.02;
  EXPECT_EQ(two.maximum_relative_difference, difference);
  EXPECT_EQ(two.mean_relative_difference, difference / 2.0);
  EXPECT_FALSE(two.passed);

  // With one pair the mean and the maximum are the same number, about 0.0196, and both limits are
  // exceeded.
  const GoldenComparison one = compare_numeric_sequences(std::vector{1.0}, std::vector{1.02});
  EXPECT_GT(one.mean_relative_difference, 0.002);
  EXPECT_GT(one.maximum_relative_difference, 0.01);
  EXPECT_FALSE(one.passed);

  // The mean tolerance is set to the very mean measured above, while the maximum keeps its
  // default.
  EXPECT_TRUE(compare_numeric_sequences(actual, expected, {.mean_tolerance = difference / 2.0}).passed)
      << "both tolerances are inclusive";
}

TEST(GoldenComparison, MeanIsAnExactlyRoundedSum) {
  // Differences 2 and four times 2^-52: a running sum rounds each 2 + 2^-52 back to 2 (a tie to
  // even), the exact sum is 2 + 2^-50.
  const double ulp_of_one = std::ldexp(1.0, -52);
  const std::vector<double> expected{1.0, 1.0, 1.0, 1.0, 1.0};
  // The large difference has to come first. If it came last, a running sum would gather the four
  // small ones exactly and reach the right total, and the test would no longer tell the two
  // methods apart.
  const std::vector<double> actual{3.0, 1.0 + ulp_of_one, 1.0 + ulp_of_one, 1.0 + ulp_of_one, 1.0 + ulp_of_one};
  const GoldenComparison comparison =
      compare_numeric_sequences(actual, expected, {.mean_tolerance = 1.0, .maximum_tolerance = 2.0});
  // The sum in brackets is exact, so only the division rounds. A running sum would give 2.0 / 5.0
  // instead, which is a different double.
  EXPECT_EQ(comparison.mean_relative_difference, (2.0 + 4 * ulp_of_one) / 5.0);
  EXPECT_EQ(comparison.maximum_relative_difference, 2.0);
  EXPECT_TRUE(comparison.passed);
}

// A zero reference would make the relative difference infinite, so the divisor has a lower bound.
// Raising that floor tenfold, from 1e-15 to 1e-14, lowers the result tenfold, from 0.1 to 0.01.
TEST(GoldenComparison, ZeroReferenceDividesByTheFloor) {
  const GoldenComparison comparison = compare_numeric_sequences(std::vector{1e-16}, std::vector{0.0});
  EXPECT_DOUBLE_EQ(comparison.maximum_relative_difference, 0.1);  // 1e-16 / 1e-15, one rounding
  EXPECT_DOUBLE_EQ(compare_numeric_sequences(std::vector{1e-16}, std::vector{0.0}, {.absolute_floor = 1e-14})
                       .maximum_relative_difference,
                   0.01);
}

TEST(GoldenComparison, RefusesMismatchedOrNonFiniteSequencesAsPlainInvalidArguments) {
  const std::string length = "Golden-reference sequences must be non-empty and have equal length.";
  const std::string finite = "Golden-reference comparison requires finite values.";
  const std::vector<double> none;
  struct Case {
    std::vector<double> actual;
    std::vector<double> expected;
    std::string message;
  };
  // Two empty sequences have equal length but are still refused. The non-finite values stand in
  // second place, once on each side, so checking only the first pair or only one sequence would
  // not be enough.
  for (const Case& bad : std::vector<Case>{{none, none, length},
                                           {{1.0}, {1.0, 2.0}, length},
                                           {{1.0, NaN}, {1.0, 2.0}, finite},
                                           {{1.0, 2.0}, {1.0, INF}, finite}}) {
    const auto error =
        expect_error<std::invalid_argument>([&] { compare_numeric_sequences(bad.actual, bad.expected); }, bad.message);
    // Code that catches ValidationError must not catch this error, unlike those of the tolerance
    // and series tests below.
    EXPECT_FALSE(test::holds<ValidationError>(error));
  }
}

TEST(CrossValidationTolerance, HasTheDefaultsAndRefusesBadValues) {
  const CrossValidationTolerance defaults;
  EXPECT_EQ(defaults.magnitude_rate_relative(), 1e-12);
  EXPECT_EQ(defaults.distance_relative(), 1e-08);
  EXPECT_EQ(defaults.hazard_rate_relative(), 1e-06);
  EXPECT_EQ(defaults.probability_absolute(), 1e-08);
  EXPECT_EQ(CrossValidationTolerance({.probability_absolute = 0.0}).probability_absolute(), 0.0);
  const std::string message = "Cross-validation tolerances must be finite and non-negative.";
  // Each entry spoils one field and leaves the others at their defaults, so every field is shown
  // to be checked by itself.
  for (const CrossValidationTolerance::Fields& bad :
       {CrossValidationTolerance::Fields{.magnitude_rate_relative = -1e-12},
        CrossValidationTolerance::Fields{.distance_relative = NaN},
        CrossValidationTolerance::Fields{.hazard_rate_relative = INF},
        CrossValidationTolerance::Fields{.probability_absolute = -0.1}}) {
    // The braces matter: with parentheses this statement would declare a new default tolerance
    // named bad, and nothing would be thrown.
    expect_error<ValidationError>([&] { CrossValidationTolerance{bad}; }, message);
  }
}

struct SeriesInput {
  std::vector<std::string> labels;
  std::vector<double> velmora;
  std::vector<double> reference;
};

ComparisonRequest request_of(const SeriesInput& input, double tolerance, std::string_view name = "rates") {
  return {.name = name,
          .labels = input.labels,
          .velmora_values = input.velmora,
          .reference_values = input.reference,
          .tolerance = tolerance};
}

TEST(ComparisonSeries, RelativeSeriesKeepsBothErrorsInInputOrder) {
  // One point beyond the tolerance (1 % against 0.5 %), one equal pair, and one pair of zeros.
  const SeriesInput input{{"0.1", "0.2", "zero"}, {1.01, 0.5, 0.0}, {1.0, 0.5, 0.0}};
  const ComparisonSeries series = compare_relative(request_of(input, 0.005));
  EXPECT_EQ(series.name(), "rates");
  EXPECT_EQ(series.metric(), "relative");
  ASSERT_EQ(series.points().size(), 3u);
  const ComparisonPoint& first = series.points()[0];
  EXPECT_EQ(first.label, "0.1");
  EXPECT_EQ(first.velmora_value, 1.01);
  EXPECT_EQ(first.reference_value, 1.0);
  // Kept as a subtraction because 1.01 - 1.0 is not exactly the double 0.01.
  EXPECT_EQ(first.absolute_error, 1.01 - 1.0);
  EXPECT_EQ(first.relative_error, (1.01 - 1.0) / 1.0);
  EXPECT_FALSE(first.passed);
  EXPECT_TRUE(series.points()[1].passed);
  // Zero against a zero reference: relative error 0, no division by zero.
  EXPECT_EQ(series.points()[2].relative_error, 0.0);
  EXPECT_TRUE(series.points()[2].passed);
  // One failed point out of three fails the series.
  EXPECT_FALSE(series.passed());
  EXPECT_EQ(series.maximum_absolute_error(), 1.01 - 1.0);
  EXPECT_EQ(series.maximum_relative_error(), 1.01 - 1.0);
}

TEST(ComparisonSeries, NonZeroAgainstZeroReferenceDividesByTheTinyFloor) {
  // The quotient is about 1e-10. The huge tolerance lets the point pass, so the check is about the
  // divisor and not the verdict.
  const ComparisonSeries series = compare_relative(request_of({{"a"}, {1e-310}, {0.0}}, 1e300));
  EXPECT_EQ(series.points()[0].relative_error, 1e-310 / 1e-300);
  EXPECT_TRUE(series.passed());
  // An ordinary difference of 1e-3 against zero becomes about 1e297: still finite, but beyond a
  // tolerance of 1.0.
  const ComparisonSeries far = compare_relative(request_of({{"a"}, {1e-3}, {0.0}}, 1.0));
  EXPECT_EQ(far.points()[0].relative_error, 1e-3 / 1e-300);
  EXPECT_FALSE(far.passed());
}

TEST(ComparisonSeries, AbsoluteSeriesJudgesTheComputedDifferenceInclusively) {
  // 0.1 + 1e-08 - 0.1 is not exactly 1e-08 in double precision: the computed difference decides.
  const double computed = std::fabs((0.1 + 1e-08) - 0.1);
  const ComparisonSeries series = compare_absolute(request_of({{"p"}, {0.1 + 1e-08}, {0.1}}, 1e-08));
  EXPECT_EQ(series.metric(), "absolute");
  EXPECT_EQ(series.points()[0].absolute_error, computed);
  // The verdict is derived from the computed difference instead of being assumed; the next line
  // then uses that difference as the tolerance, which must pass.
  EXPECT_EQ(series.passed(), computed <= 1e-08);
  EXPECT_TRUE(compare_absolute(request_of({{"p"}, {0.1 + 1e-08}, {0.1}}, computed)).passed());
  EXPECT_TRUE(compare_absolute(request_of({{"p"}, {0.75}, {0.5}}, 0.25)).passed()) << "exact difference, inclusive";
}

// Several entries break more than one rule, and the expected message shows which check comes
// first. The first has a blank name and a negative tolerance, and the name is reported; the next
// two have a bad tolerance and unequal lengths, and the tolerance is reported.
TEST(ComparisonSeries, ChecksRunInTheirDocumentedOrder) {
  const SeriesInput good{{"a"}, {1.0}, {1.0}};
  struct Case {
    ComparisonRequest request;
    std::string message;
  };
  // The inputs are named variables so that they outlive the requests built from them.
  const SeriesInput short_values{{"a", "b"}, {1.0}, {1.0}};
  const SeriesInput empty{{}, {}, {}};
  const SeriesInput infinite{{"a"}, {1.0}, {INF}};
  const SeriesInput not_a_number{{"a"}, {NaN}, {1.0}};
  const std::vector<Case> cases{
      {request_of(good, -1.0, " \u00a0"), "Comparison series name must not be empty."},
      {request_of(short_values, NaN), "Comparison tolerance must be finite and non-negative."},
      {request_of(short_values, -0.5), "Comparison tolerance must be finite and non-negative."},
      {request_of(short_values, 0.1), "Comparison labels and value series must have the same non-zero length."},
      {request_of(empty, 0.1), "Comparison labels and value series must have the same non-zero length."},
      {request_of(infinite, 0.1), "Comparison values must be finite."},
      {request_of(not_a_number, 0.1), "Comparison values must be finite."},
  };
  for (const Case& bad : cases) {
    expect_error<ValidationError>([&] { compare_relative(bad.request); }, bad.message);
    // Both kinds of comparison must refuse the same requests with the same messages.
    expect_error<ValidationError>([&] { compare_absolute(bad.request); }, bad.message);
  }
  // The metric is matched exactly, so a capital letter is enough to refuse it.
  expect_error<ValidationError>([] { ComparisonSeries("rates", "Relative", {}); },
                                "Comparison metric must be relative or absolute.");
  expect_error<ValidationError>([] { ComparisonSeries("", "squared", {}); },
                                "Comparison series name must not be empty.");
}

// A series without points has nothing that failed and therefore passes. A result without series,
// in the next test, does not.
TEST(ComparisonSeries, WithoutPointsPassesWithZeroMaxima) {
  const ComparisonSeries series("empty", "absolute", {});
  EXPECT_TRUE(series.passed());
  EXPECT_EQ(series.maximum_absolute_error(), 0.0);
  EXPECT_EQ(series.maximum_relative_error(), 0.0);
}

TEST(OpenQuakeCrossValidationResult, PassesOnlyWithSeriesThatAllPassed) {
  // A tolerance of zero still accepts equal values, because the limit is inclusive.
  const ComparisonSeries good = compare_relative(request_of({{"a"}, {1.0}, {1.0}}, 0.0));
  const ComparisonSeries bad = compare_relative(request_of({{"a"}, {1.5}, {1.0}}, 0.1));
  EXPECT_FALSE(OpenQuakeCrossValidationResult("POINT-01", {}).passed()) << "no series: nothing was compared";
  EXPECT_TRUE(OpenQuakeCrossValidationResult("POINT-01", {good, good}).passed());
  const OpenQuakeCrossValidationResult mixed("POINT-01", {good, bad});
  EXPECT_FALSE(mixed.passed());
  EXPECT_EQ(mixed.case_id(), "POINT-01");
  EXPECT_EQ(mixed.series().size(), 2u);
}

}  // namespace
}  // namespace velmora
