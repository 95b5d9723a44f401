#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"
#include "velmora/cli/project_runner.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/catalogue.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The annual exceedance rates of a hazard-curve file, in level order.
std::vector<double> curve_rates(const std::string& csv) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_THAT(line, ::testing::StartsWith("intensity_measure,intensity_level,unit,annual_exceedance_rate,"));
  std::vector<double> rates;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string field;
    for (int column = 0; column < 4; ++column) std::getline(fields, field, ',');
    const std::optional<double> rate = parse_decimal(field);
    EXPECT_TRUE(rate.has_value()) << line;
    rates.push_back(rate.value_or(0.0));
  }
  return rates;
}

class ExampleProjectRun : public test::TempFolderTest {};

// The examples of the other source kinds run end to end: loaded, computed with a built-in model and
// exported as a package whose curve is positive and never rises with the level.
TEST_F(ExampleProjectRun, AreaAndFaultExamplesGiveFallingCurves) {
  const std::vector<double> levels{0.01, 0.1, 0.4};
  for (const char* example : {"area_source_project.json", "fault_source_project.json"}) {
    SCOPED_TRACE(example);
    const fs::path package = folder_ / example;
    run_project_file({.project_file = fs::path(VELMORA_EXAMPLES) / example,
                      .gmpe = get_builtin_gmpe("AkkarCagnan2010"),
                      .intensity_levels = levels,
                      .output_directory = package});
    const std::vector<double> rates = curve_rates(read(package / "hazard_curves" / "pga.csv"));
    ASSERT_EQ(rates.size(), levels.size());
    EXPECT_GT(rates.back(), 0.0);
    for (std::size_t i = 1; i < rates.size(); ++i) EXPECT_LE(rates[i], rates[i - 1]) << "level " << levels[i];
  }
}

}  // namespace
}  // namespace velmora
