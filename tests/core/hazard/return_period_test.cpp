/*
 * Checks a table of return periods, annual rates and accelerations from its single points up to
 * its CSV file. A point must carry a rate that is the reciprocal of its period, and a curve takes
 * points with rising periods plus two labels. The refusal tests use rows that break several rules
 * at once, so the expected message shows which check runs first. The CSV tests write into a
 * temporary folder and compare the bytes read back, including after a replaced file and after
 * failed writes.
 */
#include "velmora/core/hazard/return_period.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "support/temp_folder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::expect_error;

using test::INF;
using test::NaN;

TEST(ReturnPeriodAccelerationPoint, RefusesBadValuesInFieldOrder) {
  const std::string period = "Return period must be finite and greater than zero.";
  const std::string rate = "Annual exceedance rate must be finite and greater than zero.";
  const std::string acceleration = "Acceleration must be finite and greater than zero.";
  const std::string reciprocal = "Annual exceedance rate must equal the reciprocal of return period.";
  struct Case {
    double period;
    double rate;
    double acceleration;
    std::string message;
  };
  // Rows with several bad values fix the order: period, rate, acceleration, then the reciprocal
  // rule. For example, 475 with rate 1.0 and acceleration 0.0 also breaks the reciprocal rule, yet
  // the acceleration is reported.
  for (const auto& c : std::vector<Case>{{0.0, 0.0, 0.0, period},
                                         {-475.0, 1.0 / 475.0, 0.3, period},
                                         {INF, 1.0 / 475.0, 0.3, period},
                                         {NaN, 1.0 / 475.0, 0.3, period},
                                         {475.0, 0.0, 0.0, rate},
                                         {475.0, INF, 0.3, rate},
                                         {475.0, NaN, 0.3, rate},
                                         {475.0, 1.0, 0.0, acceleration},
                                         {475.0, 1.0 / 475.0, -0.3, acceleration},
                                         {475.0, 1.0 / 475.0, NaN, acceleration},
                                         {475.0, 1.0 / 2475.0, 0.3, reciprocal},
                                         // 1/T overflows: no finite rate is its reciprocal
                                         {1e-310, 1e300, 0.3, reciprocal}}) {
    SCOPED_TRACE(testing::Message() << c.period << ", " << c.rate << ", " << c.acceleration);
    expect_error<ValidationError>([&] { ReturnPeriodAccelerationPoint(c.period, c.rate, c.acceleration); }, c.message);
  }
}

TEST(ReturnPeriodAccelerationPoint, ReciprocalRuleHasARelativeToleranceOf1e12) {
  const double exact = 1.0 / 475.0;
  // Factors of 0.9e-12 and 1.1e-12 sit just inside and just outside the limit on both sides.
  // Rounding in these products is near 1e-16, too small to move a case across.
  EXPECT_NO_THROW(ReturnPeriodAccelerationPoint(475.0, exact * (1.0 + 0.9e-12), 0.3));
  EXPECT_NO_THROW(ReturnPeriodAccelerationPoint(475.0, exact * (1.0 - 0.9e-12), 0.3));
  EXPECT_THROW(ReturnPeriodAccelerationPoint(475.0, exact * (1.0 + 1.1e-12), 0.3), ValidationError);
  EXPECT_THROW(ReturnPeriodAccelerationPoint(475.0, exact * (1.0 - 1.1e-12), 0.3), ValidationError);
  // The tolerance is relative at every scale; an absolute one would accept anything this small.
  EXPECT_NO_THROW(ReturnPeriodAccelerationPoint(1e300, 1e-300, 0.3));
  // This rate is 10 % off, although the absolute difference is only 1e-301.
  EXPECT_THROW(ReturnPeriodAccelerationPoint(1e300, 1.1e-300, 0.3), ValidationError);
}

// Builds a point that meets the reciprocal rule by computing the rate from the period, so tests of
// the curve fail only for reasons of the curve.
ReturnPeriodAccelerationPoint point_at(double period, double acceleration) {
  return ReturnPeriodAccelerationPoint(period, 1.0 / period, acceleration);
}

TEST(ReturnPeriodAccelerationCurve, KeepsPointsInOrderWithDefaultLabels) {
  const ReturnPeriodAccelerationCurve table({point_at(475.0, 0.25), point_at(2475.0, 0.5)});
  EXPECT_EQ("PGA", table.intensity_measure());
  EXPECT_EQ("g", table.unit());
  EXPECT_EQ((std::vector<double>{475.0, 2475.0}), table.return_periods_years());
  // Exact comparison works because point_at makes its rates with the same division.
  EXPECT_EQ((std::vector<double>{1.0 / 475.0, 1.0 / 2475.0}), table.annual_exceedance_rates());
  EXPECT_EQ((std::vector<double>{0.25, 0.5}), table.accelerations());
}

// The points are checked before the labels and the measure before the unit: the second row has
// falling periods and empty labels, and the periods are reported. Equal periods are refused like
// falling ones, and a label of blanks counts as empty.
TEST(ReturnPeriodAccelerationCurve, RefusesBadTablesInFieldOrder) {
  struct Case {
    std::vector<ReturnPeriodAccelerationPoint> points;
    std::string intensity_measure;
    std::string unit;
    std::string message;
  };
  const auto increasing = "Return periods must be strictly increasing.";
  for (const auto& c :
       std::vector<Case>{{{}, "", "", "At least one return-period point is required."},
                         {{point_at(2475.0, 0.5), point_at(475.0, 0.25)}, "", "", increasing},
                         {{point_at(475.0, 0.5), point_at(475.0, 0.25)}, "PGA", "g", increasing},
                         {{point_at(475.0, 0.25)}, " \t", "", "Intensity measure must not be empty."},
                         {{point_at(475.0, 0.25)}, "PGA", "\xC2\xA0", "Intensity unit must not be empty."}}) {
    SCOPED_TRACE(c.message);
    expect_error<ValidationError>([&] { ReturnPeriodAccelerationCurve(c.points, c.intensity_measure, c.unit); },
                                  c.message);
  }
}

class ReturnPeriodCsv : public test::TempFolderTest {
 protected:
  // The acceleration falls while the period rises, which the curve accepts: only the periods must
  // increase. The value 1e-5 has no exact double, so it shows all seventeen digits in the file.
  ReturnPeriodAccelerationCurve table_{{point_at(475.0, 0.25), point_at(2475.0, 1e-5)}};
};

TEST_F(ReturnPeriodCsv, WritesLfLinesWithSeventeenDigitNumbers) {
  const fs::path path = folder_ / "table.csv";
  EXPECT_EQ(path, table_.to_csv(path));
  // Seventeen significant digits are enough to read back the same double. Trailing zeros are
  // dropped, so 475 and 0.25 stay short.
  EXPECT_EQ(
      "return_period_years,annual_exceedance_rate,acceleration_g\n"
      "475,0.0021052631578947368,0.25\n"
      "2475,0.00040404040404040404,1.0000000000000001e-05\n",
      read(path));
}

TEST_F(ReturnPeriodCsv, HeaderNamesTheUnitWithMinimalQuoting) {
  // The comma and the quotes in the unit force quoting: that one header field is wrapped in quotes
  // and its inner quotes are doubled, while the other fields stay bare. The measure SA(1) does not
  // appear in the header.
  const ReturnPeriodAccelerationCurve table({point_at(475.0, 0.25)}, "SA(1)", "m/s2, \"site\"");
  table.to_csv(folder_ / "quoted.csv");
  EXPECT_EQ(
      "return_period_years,annual_exceedance_rate,\"acceleration_m/s2, \"\"site\"\"\"\n"
      "475,0.0021052631578947368,0.25\n",
      read(folder_ / "quoted.csv"));
}

TEST_F(ReturnPeriodCsv, CreatesParentFoldersAndReplacesAnOlderFile) {
  const fs::path path = folder_ / "site" / "pga" / "table.csv";
  table_.to_csv(path);
  const std::string expected = read(path);
  // An empty text would also make the junk below empty and the last comparison pointless.
  ASSERT_FALSE(expected.empty());
  // The junk is four times as long as the table, so a write that did not truncate or replace the
  // file would leave a tail of x. The temporary stream closes at the end of this statement, before
  // to_csv runs.
  std::ofstream(path, std::ios::binary) << std::string(4 * expected.size(), 'x');
  table_.to_csv(path);
  EXPECT_EQ(expected, read(path));
}

TEST_F(ReturnPeriodCsv, FailedWriteThrowsAndLeavesNoFileBehind) {
  // A folder where the file should go: the rename fails after the bytes were written.
  fs::create_directory(folder_ / "taken.csv");
  EXPECT_THROW(table_.to_csv(folder_ / "taken.csv"), fs::filesystem_error);
  EXPECT_TRUE(fs::is_directory(folder_ / "taken.csv"));
  EXPECT_TRUE(fs::is_empty(folder_ / "taken.csv"));
  // A parent that is a file: no folder can be made.
  std::ofstream(folder_ / "plain", std::ios::binary) << "kept";
  // The parent path is an ordinary file, which has to keep its content.
  EXPECT_THROW(table_.to_csv(folder_ / "plain" / "table.csv"), fs::filesystem_error);
  EXPECT_EQ("kept", read(folder_ / "plain"));
  // Only the two names made by this test may remain; a temporary file left by either failed write
  // would add another.
  EXPECT_EQ((std::vector<std::string>{"plain", "taken.csv"}), entries());
}

}  // namespace
}  // namespace velmora
