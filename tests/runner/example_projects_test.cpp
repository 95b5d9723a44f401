#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gmpe/international/nga_west1.hpp"
#include "velmora/gmpe/international/nga_west2_single_distance.hpp"
#include "velmora/runner/project_runner.hpp"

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
// exported as a package whose curve is positive and never rises with the level. Each crustal model
// runs the same way, catalogue models by name and library models built directly.
TEST_F(ExampleProjectRun, AreaAndFaultExamplesGiveFallingCurves) {
  const std::vector<double> levels{0.01, 0.1, 0.4};
  const GmpePtr ba08 = std::make_shared<const BooreAtkinson2008>();
  const std::vector<std::pair<std::string, GmpePtr>> runs{
      {"area_source_project.json", get_builtin_gmpe("AkkarCagnan2010")},
      {"area_source_project.json", get_builtin_gmpe("BooreEtAl2014")},
      {"area_source_project.json", std::make_shared<const Idriss2014>()},
      {"area_source_project.json", get_builtin_gmpe("ChiouYoungs2014")},
      {"fault_source_project.json", get_builtin_gmpe("AkkarCagnan2010")},
      {"fault_source_project.json", get_builtin_gmpe("BooreEtAl2014")},
      {"fault_source_project.json", std::make_shared<const Idriss2014>()},
      {"fault_source_project.json", get_builtin_gmpe("CampbellBozorgnia2014")},
      {"fault_source_project.json", ba08},
      {"area_source_project.json", get_builtin_gmpe("AbrahamsonEtAl2014")},
      {"fault_source_project.json", std::make_shared<const AbrahamsonSilva2008>()}};
  for (const auto& [example, model] : runs) {
    SCOPED_TRACE(example + " " + model->type_name());
    const fs::path package = folder_ / model->type_name() / example;
    run_project_file({.project_file = fs::path(VELMORA_EXAMPLES) / example,
                      .gmpe = model,
                      .intensity_levels = levels,
                      .output_directory = package});
    const std::vector<double> rates = curve_rates(read(package / "hazard_curves" / "pga.csv"));
    ASSERT_EQ(rates.size(), levels.size());
    EXPECT_GT(rates.back(), 0.0);
    for (std::size_t i = 1; i < rates.size(); ++i) EXPECT_LE(rates[i], rates[i - 1]) << "level " << levels[i];
  }
  // No limit table filters BooreAtkinson2008: the area example's M 4 events fail the run.
  EXPECT_THAT(
      [&] {
        run_project_file({.project_file = fs::path(VELMORA_EXAMPLES) / "area_source_project.json",
                          .gmpe = ba08,
                          .intensity_levels = levels,
                          .output_directory = folder_ / "refused"});
      },
      test::throws_validation_error("Boore & Atkinson (2008) magnitude must be within [5, 8]."));
  EXPECT_FALSE(fs::exists(folder_ / "refused"));
}

// A logic tree of two crustal models gives, per level, the exactly rounded sum of weight x branch
// rate, which for two terms is their plain floating-point sum.
TEST_F(ExampleProjectRun, LogicTreeOfCrustalModelsIsTheWeightedCombination) {
  const Project project = Project::load_json(fs::path(VELMORA_EXAMPLES) / "fault_source_project.json");
  const std::vector<double> levels{0.02, 0.1, 0.3};
  const auto rates = [&](const GmpeOrLogicTree& gmpe) {
    return compute_project_hazard_curve({.project = project,
                                         .gmpe = gmpe,
                                         .intensity_levels = levels,
                                         .intensity_measure = "SA",
                                         .period_s = 1.0})
        .annual_exceedance_rates();
  };
  const std::vector<std::pair<GmpePtr, GmpePtr>> pairs{
      {get_builtin_gmpe("BooreEtAl2014"), std::make_shared<const Idriss2014>()},
      {get_builtin_gmpe("CampbellBozorgnia2014"), get_builtin_gmpe("ChiouYoungs2014")}};
  for (const auto& [first_model, second_model] : pairs) {
    SCOPED_TRACE(first_model->type_name() + " and " + second_model->type_name());
    const std::vector<double> tree = rates(std::make_shared<const GmpeLogicTree>(
        std::vector{GmpeLogicTreeBranch("first", first_model, 0.7), GmpeLogicTreeBranch("second", second_model, 0.3)}));
    const std::vector<double> first = rates(first_model);
    const std::vector<double> second = rates(second_model);
    ASSERT_EQ(tree.size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
      EXPECT_GT(first[i], 0.0);
      EXPECT_NE(first[i], second[i]);
      EXPECT_EQ(tree[i], 0.7 * first[i] + 0.3 * second[i]) << "level " << levels[i];
    }
  }
}

}  // namespace
}  // namespace velmora
