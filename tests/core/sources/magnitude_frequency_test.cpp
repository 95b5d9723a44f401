/*
 * Pins the truncated Gutenberg-Richter model to exact behaviour: which bad parameter is reported
 * first, what the two rate functions return at and beyond the ends of the range, and how the bin
 * list is cut. The helper fixes a = 4 and b = 1, so a cumulative rate can be checked by hand as
 * 10^(4 - m) - 10^(4 - maximum). Exact equality is used where the test repeats the same
 * floating-point steps, and a tolerance of 1e-15 elsewhere. The bin tests tie the list back to
 * cumulative_rate(), so the two must change together.
 */
#include "velmora/core/sources/magnitude_frequency.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

using test::INF;
using test::NaN;

TruncatedGutenbergRichter gutenberg_richter(double min_magnitude, double max_magnitude, double bin_width = 0.1) {
  return TruncatedGutenbergRichter({.a_value = 4.0,
                                    .b_value = 1.0,
                                    .min_magnitude = min_magnitude,
                                    .max_magnitude = max_magnitude,
                                    .bin_width = bin_width});
}

TEST(TruncatedGutenbergRichter, RefusesWithTheFirstBrokenRule) {
  struct Case {
    const char* what;
    TruncatedGutenbergRichter::Fields fields;
    const char* message;
  };
  // Three rows share this message: a ratio of 3e300, a subtraction that overflows to inf, and 0.01
  // / 5e-7 = 20000 bins whose width is lost when added to 1e10.
  const char* const too_many = "Magnitude range and bin width give more than 100000 magnitude bins.";
  // Several rows break more than one rule to fix the order of the checks. The zero b-value row
  // also has its magnitudes reversed and a zero width, yet only the b-value is reported.
  for (const Case& c : std::vector<Case>{
           {"NaN a-value before a bad b-value", {NaN, 0.0, 5.0, 4.0}, "MFD parameters must be finite."},
           {"infinite bin width", {4.0, 1.0, 4.0, 7.0, INF}, "MFD parameters must be finite."},
           {"zero b-value", {4.0, 0.0, 5.0, 4.0, 0.0}, "b-value must be greater than zero."},
           {"equal magnitudes", {4.0, 1.0, 5.0, 5.0, 0.0}, "Maximum magnitude must be greater than minimum magnitude."},
           {"zero bin width", {4.0, 1.0, 4.0, 7.0, 0.0}, "Magnitude bin width must be greater than zero."},
           {"tiny bin width", {4.0, 1.0, 4.0, 7.0, 1e-300}, too_many},
           {"range too wide to subtract", {4.0, 1.0, -1e308, 1e308, 1.0}, too_many},
           // Few bins by the ratio, but the width is below the spacing of doubles at 1e10, so the
           // edges never advance.
           {"width below the double spacing", {4.0, 1.0, 1e10, 1e10 + 0.01, 5e-7}, too_many},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT([&] { TruncatedGutenbergRichter{c.fields}; }, throws_validation_error(c.message));
  }
  // Halves add exactly: the cap itself is allowed, one bin more is not.
  EXPECT_EQ(gutenberg_richter(0.0, 50'000.0, 0.5).bins().size(), 100'000u);
  // 50000.5 / 0.5 is 100001, one bin above the cap.
  EXPECT_THAT([] { gutenberg_richter(0.0, 50'000.5, 0.5); }, throws_validation_error(too_many));
}

TEST(TruncatedGutenbergRichter, CumulativeRateIsTheTotalBelowTheMinimumAndZeroFromTheMaximum) {
  const TruncatedGutenbergRichter mfd = gutenberg_richter(4.0, 7.0);
  const double total = 1.0 - 1e-3;  // 10^(4 - 4) - 10^(4 - 7)
  EXPECT_NEAR(mfd.cumulative_rate(4.0), total, 1e-15);
  EXPECT_EQ(mfd.cumulative_rate(2.0), mfd.cumulative_rate(4.0));
  EXPECT_NEAR(mfd.cumulative_rate(5.0), 0.1 - 1e-3, 1e-15);
  EXPECT_EQ(mfd.cumulative_rate(7.0), 0.0);
  EXPECT_EQ(mfd.cumulative_rate(9.0), 0.0);
  EXPECT_THAT([&] { mfd.cumulative_rate(NaN); }, throws_validation_error("Magnitude must be finite."));
}

TEST(TruncatedGutenbergRichter, IncrementalRateCoversOneBinCutAtTheMaximum) {
  const TruncatedGutenbergRichter mfd = gutenberg_richter(4.0, 7.0);
  EXPECT_NEAR(mfd.incremental_rate(4.0), 1.0 - std::pow(10.0, -0.1), 1e-15);
  // 6.95 + 0.1 would pass the maximum, so the upper edge becomes 7.0. The cumulative rate there is
  // exactly 0, and subtracting it changes no bit.
  EXPECT_EQ(mfd.incremental_rate(6.95), mfd.cumulative_rate(6.95));  // the bin ends at 7.0
  const auto outside = throws_validation_error("Magnitude bin is outside the modeled range.");
  EXPECT_THAT([&] { mfd.incremental_rate(7.0); }, outside);
  EXPECT_THAT([&] { mfd.incremental_rate(3.99); }, outside);
  EXPECT_THAT([&] { mfd.incremental_rate(INF); }, throws_validation_error("Magnitude-bin lower bound must be finite."));
}

TEST(TruncatedGutenbergRichter, BinsAddTheWidthRepeatedlyAndDropARoundingSliver) {
  // Thirty additions of 0.1 to 4.0 stop about 1e-14 short of 7.0: no sliver bin follows.
  const TruncatedGutenbergRichter mfd = gutenberg_richter(4.0, 7.0);
  const std::vector<MagnitudeBin>& bins = mfd.bins();
  ASSERT_EQ(bins.size(), 30u);
  EXPECT_EQ(bins.front().magnitude, (4.0 + (4.0 + 0.1)) / 2.0);
  // The first bin runs from 4.0 to 4.1, so its rate is 1 - 10^-0.1, about 1 - 0.7943.
  EXPECT_NEAR(bins.front().annual_rate, 0.2056717652757185, 1e-15);
  ExactSum total;
  for (const MagnitudeBin& bin : bins) total.add(bin.annual_rate);
  // The dropped remainder carries a rate of about 1e-17.
  EXPECT_NEAR(total.value(), mfd.cumulative_rate(4.0), 1e-15);

  double lower = 4.0;
  for (const MagnitudeBin& bin : bins) {
    // Each upper edge is carried into the next bin. Computing 4.0 + i * 0.1 instead can differ in
    // the last bit and break the exact comparison.
    const double upper = std::min(lower + 0.1, 7.0);
    EXPECT_EQ(bin.magnitude, (lower + upper) / 2.0);
    lower = upper;
  }
}

TEST(TruncatedGutenbergRichter, LastBinIsShortenedToEndAtTheMaximum) {
  struct Case {
    double min_magnitude, max_magnitude, bin_width;
    std::vector<double> centres;
    double last_lower;
  };
  // In the second row the width 0.1 is larger than the whole range of 0.05, which leaves one bin
  // from 4.0 to 4.05.
  for (const Case& c : std::vector<Case>{
           // edges 5.0, 5.3, 5.6, 5.8999999999999995, 6.0
           {5.0, 6.0, 0.3, {5.15, 5.449999999999999, 5.75, 5.949999999999999}, 5.8999999999999995},
           {4.0, 4.05, 0.1, {4.025}, 4.0},
       }) {
    SCOPED_TRACE(c.bin_width);
    const TruncatedGutenbergRichter mfd = gutenberg_richter(c.min_magnitude, c.max_magnitude, c.bin_width);
    std::vector<double> centres;
    for (const MagnitudeBin& bin : mfd.bins()) centres.push_back(bin.magnitude);
    EXPECT_EQ(centres, c.centres);
    // The rounded edge 5.8999999999999995 has to be passed here; 5.9 is another double and gives
    // another rate.
    EXPECT_EQ(mfd.bins().back().annual_rate, mfd.cumulative_rate(c.last_lower));  // everything up to the maximum
  }
}

TEST(TruncatedGutenbergRichter, RecordListsTheFiveParametersInOrder) {
  EXPECT_EQ(gutenberg_richter(4.5, 7.25, 0.25).to_dict().dump(),
            R"({"a_value":4.0,"b_value":1.0,"min_magnitude":4.5,"max_magnitude":7.25,"bin_width":0.25})");
}

}  // namespace
}  // namespace velmora
