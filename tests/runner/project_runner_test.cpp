/*
 * Runs hazard calculations on an example project through the runner's entry points and checks the
 * curves, metadata, exported files and refusals. Expected curves come from a second route to the
 * same answer: the engine called directly, another thread count, or a rerun from the recorded job.
 * They are compared with exact equality, not a tolerance, so a change that only alters rounding
 * between two routes fails here. The fixture supplies the loaded project for in-memory runs and a
 * temporary folder for exports, while runs by file load the same project from its path.
 */
#include "velmora/runner/project_runner.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sha256.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gmpe/registry.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class ProjectRunnerTest : public test::TempFolderTest {
 protected:
  // GoogleTest builds a new fixture for each test, so the project is loaded afresh every time and
  // no test can see another's copy.
  const Project project = Project::load_json(VELMORA_EXAMPLE_PROJECT);
};

TEST_F(ProjectRunnerTest, ResultsCarryTheProjectAndTheCurveOfEveryRequestField) {
  const GmpePtr first = get_builtin_gmpe("AkkarCagnan2010");
  const GmpePtr second = get_builtin_gmpe("GulkanKalkan2002");
  // The branch weights sum to 1 (0.25 + 0.75). They are unequal, so swapping the branches' weights
  // would change the mix of the two models.
  const GmpeOrLogicTree tree = std::make_shared<const GmpeLogicTree>(
      std::vector{GmpeLogicTreeBranch("b1", first, 0.25), GmpeLogicTreeBranch("b2", second, 0.75)});

  const ProjectResults results = run_project_hazard_curve(
      {.project = project, .gmpe = tree, .intensity_levels = {0.1, 0.3}, .intensity_measure = "SA", .period_s = 0.2},
      "design");

  EXPECT_EQ(results.project_name(), "Example Project");
  EXPECT_EQ(results.project_id(), project.project_id());
  // A run from a project in memory leaves the metadata empty; the job and its digest appear in
  // runs that start from a project file.
  EXPECT_EQ(results.metadata(), Json::object());
  ASSERT_EQ(results.hazard_curves().size(), 1U);
  const HazardCurve* curve = results.hazard_curves().find("design");
  ASSERT_NE(curve, nullptr);

  const std::vector<SourcePtr> sources(project.sources().begin(), project.sources().end());
  const HazardCurve expected = HazardEngine(tree).compute_hazard_curve({.site = project.site(),
                                                                        .sources = sources,
                                                                        .intensity_levels = {0.1, 0.3},
                                                                        .intensity_measure = "SA",
                                                                        .period_s = 0.2});
  EXPECT_EQ(curve->intensity_measure(), expected.intensity_measure());
  EXPECT_EQ(curve->annual_exceedance_rates(), expected.annual_exceedance_rates());
  // Two curves of zeros would also compare equal, so this makes sure that the project yields a
  // real hazard at the lowest level.
  EXPECT_GT(curve->annual_exceedance_rates().front(), 0.0);
}

TEST_F(ProjectRunnerTest, ThreadLimitLeavesTheCurveUnchangedAndIsChecked) {
  const GmpePtr model = get_builtin_gmpe("AkkarCagnan2010");
  // The baseline leaves max_threads at its default.
  const std::vector<double> all_cores =
      compute_project_hazard_curve({.project = project, .gmpe = model, .intensity_levels = {0.05, 0.1, 0.2}})
          .annual_exceedance_rates();
  // Equality is exact, so the summed rates must not depend on how the work is divided among
  // threads.
  for (const int threads : {1, 2}) {
    EXPECT_EQ(compute_project_hazard_curve(
                  {.project = project, .gmpe = model, .intensity_levels = {0.05, 0.1, 0.2}, .max_threads = threads})
                  .annual_exceedance_rates(),
              all_cores);
  }
  // The two levels are valid, so the refusal can come only from the thread limit, here one below
  // the smallest allowed value.
  EXPECT_THAT(
      [&] {
        compute_project_hazard_curve(
            {.project = project, .gmpe = model, .intensity_levels = {0.05, 0.1}, .max_threads = 0});
      },
      test::throws_validation_error("Thread limit must be a whole number from 1 to 1024."));
}

TEST_F(ProjectRunnerTest, ProjectFileRunExportsWhatItReturns) {
  // The test creates neither "runs" nor "first", so the export has to make the parent folders too.
  const fs::path package = folder_ / "runs" / "first";
  const ProjectResults results = run_project_file({.project_file = VELMORA_EXAMPLE_PROJECT,
                                                   .gmpe = get_builtin_gmpe("GulkanKalkan2002"),
                                                   .intensity_levels = {0.05, 0.1, 0.2},
                                                   .output_directory = package});

  // The request names no result, and "pga" is then both the key of the curve and the stem of its
  // CSV file.
  ASSERT_NE(results.hazard_curves().find("pga"), nullptr);
  EXPECT_EQ(results.hazard_curves().find("pga")->intensity_levels(), (std::vector{0.05, 0.1, 0.2}));
  EXPECT_TRUE(fs::is_regular_file(package / "hazard_curves" / "pga.csv"));
  // This searches the raw text, so it also depends on the writer putting one space after the
  // colon.
  EXPECT_NE(read(package / "project.json").find("\"project_id\": \"" + project.project_id() + "\""), std::string::npos);
}

// The package records its run: the job of the same calculation (project inlined), which gives the
// same curve bit for bit, and the inputs digest of that job, the same on every run.
TEST_F(ProjectRunnerTest, ProjectFileRunRecordsItsJobAndInputsDigest) {
  const ProjectFileRunRequest request{.project_file = VELMORA_EXAMPLE_PROJECT,
                                      .gmpe = get_builtin_gmpe("GulkanKalkan2002"),
                                      .intensity_levels = {0.05, 0.1, 0.2},
                                      .output_directory = folder_ / "first"};
  const ProjectResults results = run_project_file(request);
  const Json& job = results.metadata().at("job");
  EXPECT_EQ(job.at("schema_version"), "velmora.job.v1");
  EXPECT_EQ(job.at("project"), project.to_dict());
  EXPECT_EQ(job.at("gmpe"), Json({{"name", "GulkanKalkan2002"}, {"options", Json::object()}}));
  EXPECT_EQ(job.at("intensity_measures"), Json::array({{{"imt", "PGA"}, {"levels", {0.05, 0.1, 0.2}}}}));
  const std::string digest = results.metadata().at("inputs_digest");
  // The digest has two layers: the job's text is hashed with its final newline, then that hash,
  // keyed by file name, is written as canonical JSON and hashed again. Dropping the newline would
  // change the result.
  EXPECT_EQ(digest, sha256_hex(canonical_json({{"job.json", sha256_hex(write_json(job, {.final_newline = true}))}})));
  // Only the output folder differs. It has to, because the first one now holds files and an export
  // refuses a folder that is not empty; the equal digests show that the path is not part of the
  // inputs.
  ProjectFileRunRequest again = request;
  again.output_directory = folder_ / "second";
  EXPECT_EQ(run_project_file(again).metadata().at("inputs_digest"), digest);
  EXPECT_NE(read(folder_ / "first" / "project.json").find("\"inputs_digest\": \"" + digest + "\""), std::string::npos);

  // The rerun takes its project, model and levels from the job alone, so anything lost in
  // recording them would show up as a different curve.
  const Project recorded = Project::from_dict(job.at("project"));
  const HazardCurve rerun = compute_project_hazard_curve(
      {.project = recorded,
       .gmpe = make_gmpe(job.at("gmpe").at("name"), &job.at("gmpe").at("options")),
       .intensity_levels = job.at("intensity_measures")[0].at("levels").get<std::vector<double>>()});
  EXPECT_EQ(rerun.annual_exceedance_rates(), results.hazard_curves().find("pga")->annual_exceedance_rates());
}

// The cap is the request's: the example project runs under the default and is refused under a
// cap below its estimate, before any event is computed.
TEST_F(ProjectRunnerTest, RefusesACalculationEstimatedAboveTheRequestsCap) {
  const GmpePtr model = get_builtin_gmpe("AkkarCagnan2010");
  const double estimate = estimated_event_count(project.site().point(), project.sources());
  // These two bounds make the test meaningful: the estimate must exceed the cap of 1 used below,
  // yet stay under the default for the first run to pass.
  EXPECT_GT(estimate, 1.0);
  EXPECT_LT(estimate, DEFAULT_MAX_ESTIMATED_EVENTS);
  EXPECT_NO_THROW(compute_project_hazard_curve({.project = project, .gmpe = model, .intensity_levels = {0.1, 0.2}}));
  // Only the start of the message is matched, up to the semicolon; the text after it is free to
  // change.
  EXPECT_THAT(
      [&] {
        compute_project_hazard_curve(
            {.project = project, .gmpe = model, .intensity_levels = {0.1, 0.2}, .max_estimated_events = 1.0});
      },
      ::testing::ThrowsMessage<ValidationError>(::testing::StartsWith(
          "The calculation is estimated at " + format_general(estimate) + " events, more than the cap of 1;")));
}

// A level list the engine refuses shows which check came first: the export's checks fail before
// the calculation starts, and the level error appears only once they pass.
TEST_F(ProjectRunnerTest, ExportChecksFailBeforeTheCalculationStarts) {
  const fs::path occupied = folder_ / "occupied";
  fs::create_directories(occupied);
  std::ofstream(occupied / "notes.txt") << "mine";
  // Returns a callable for the matcher to invoke later, so it holds its own copies of the path and
  // name.
  const auto run = [&](const fs::path& output, const std::string& result_name) {
    return [&, output, result_name] {
      // A single level is invalid on purpose: if the calculation started before the export checks,
      // its error would replace the one expected.
      run_project_file({.project_file = VELMORA_EXAMPLE_PROJECT,
                        .gmpe = get_builtin_gmpe("GulkanKalkan2002"),
                        .intensity_levels = {0.1},
                        .output_directory = output,
                        .result_name = result_name});
    };
  };
  EXPECT_THAT(run(occupied, "pga"),
              test::throws_validation_error("Export directory is not empty: \"" + occupied.string() + "\"."));
  // The folder does not exist yet, so the directory check passes and the name is what gets
  // refused.
  EXPECT_THAT(run(folder_ / "fresh", ".."),
              test::throws_validation_error("Result name must contain at least one usable character."));
  EXPECT_THAT(run(folder_ / "fresh", "pga"),
              test::throws_validation_error("At least two intensity levels are required."));
  // Neither the refused name nor the failed calculation may leave an output folder behind.
  EXPECT_FALSE(fs::exists(folder_ / "fresh"));
  EXPECT_EQ(read(occupied / "notes.txt"), "mine");
}

}  // namespace
}  // namespace velmora
