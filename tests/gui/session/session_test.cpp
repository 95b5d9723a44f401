/*
 * Drives a GUI session through creating and opening projects, running curves, building summaries
 * and exporting, against a copy of the example project in a temporary folder. A run reads the
 * project file named in its configuration, and on success the session keeps the project,
 * configuration and results together; a summary may extend the levels over several curve runs and
 * is kept as well. The engineering bundle builds on that summary, or calculates a new one when the
 * request or the project content differs. Several tests act from inside the progress callback to
 * place a save, a cancel or a second run exactly between two curve runs.
 */
#include "velmora/gui/session/session.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/results/result_name.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Gives each test its own folder, project file and session. GoogleTest builds a new fixture object
// per test, so a test starts with no project, results or summary in the session.
class SessionTest : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    project_file_ = folder_ / "project.json";
    // The tests rewrite this file in place, so they work on a copy and leave the shared example
    // alone.
    fs::copy_file(fs::path(VELMORA_EXAMPLES) / "point_source_project.json", project_file_);
  }

  // Builds the request from text, as a form would. The model name stays AkkarCagnan2010 even when
  // branches are given, so two logic tree requests can differ in their branches alone.
  GuiRunConfiguration configuration(const std::string& levels, std::vector<GmpeBranchChoice> branches = {}) const {
    return GuiRunConfiguration::from_strings({.project_file = project_file_.string(),
                                              .gmpe_name = "AkkarCagnan2010",
                                              .intensity_levels = levels,
                                              .logic_tree_branches = std::move(branches)});
  }

  // The example project with its one source moved: the same file name, other content.
  void move_the_source() const {
    const Project original = Project::load_json(project_file_);
    GuiPointSourceInput moved{.name = "Moved",
                              .source_id = "MOVED",
                              .latitude = 39.95,
                              .longitude = 32.9,
                              .depth_km = 10,
                              .a_value = 4.5,
                              .b_value = 1,
                              .min_magnitude = 5,
                              .max_magnitude = 7,
                              .bin_width = 0.1};
    // Name and site are carried over, so a later difference in the rates can only come from the
    // source. The session is not told; it can notice the change only by reading the file.
    Project({.name = original.name(),
             .site = original.site(),
             .sources = {std::make_shared<const PointSource>(moved.build_source())}})
        .save_json(project_file_);
  }

  // The lookup goes by the slug of the name and is dereferenced unchecked, so the curve must
  // exist. Keep the results alive while the reference is in use.
  static const HazardCurve& curve_of(const ProjectResults& results, const std::string& name = "hazard") {
    return *results.hazard_curves().find(result_slug(name));
  }

  fs::path project_file_;
  VelmoraGuiSession session_;
};

// Only the name and the id depend on the argument, so several of these can stand in one project as
// distinct sources.
GuiPointSourceInput point_input(const std::string& id) {
  return {.name = "P " + id,
          .source_id = id,
          .latitude = 40.0,
          .longitude = 29.0,
          .depth_km = 10.0,
          .a_value = 4.0,
          .b_value = 1.0,
          .min_magnitude = 5.0,
          .max_magnitude = 7.0,
          .bin_width = 0.1};
}

// The text holds latitude,longitude pairs separated by semicolons. Three corners make a triangle,
// and the first is not repeated to close it.
GuiAreaSourceInput area_input() {
  return {.name = "A",
          .source_id = "A1",
          .a_value = 4.0,
          .b_value = 1.0,
          .min_magnitude = 5.0,
          .max_magnitude = 6.0,
          .bin_width = 0.5,
          .coordinates_text = "39.9,29.0;40.1,29.0;40.1,29.2"};
}

TEST_F(SessionTest, CreatesSavesAndKeepsProjectsFromFormRecords) {
  // The folder "new" does not exist yet, so creating the project also has to create the folders
  // above its file.
  const fs::path nested = folder_ / "new" / "sources.json";
  // The names carry outer spaces that must be trimmed. The source list mixes a form record with a
  // source that is already built, since both kinds are accepted.
  const Project created = session_.create_sources_project(
      {.project_name = " Bursa ",
       .site_name = " Site ",
       .site_latitude = 40.1,
       .site_longitude = 29.1,
       .site_vs30 = 760.0,
       .sources = {point_input("P1"), std::make_shared<const PointSource>(point_input("P2").build_source())},
       .project_file = nested});
  EXPECT_EQ(created.name(), "Bursa");
  EXPECT_EQ(created.site().name(), "Site");
  EXPECT_EQ(created.sources().size(), 2U);
  // The returned project, the saved file and the session's project must all hold the same content.
  EXPECT_EQ(Project::load_json(nested).to_dict(), created.to_dict());
  EXPECT_EQ(session_.project()->to_dict(), created.to_dict());

  const Project area = session_.create_area_project({.project_name = "Areas",
                                                     .site_name = "Site",
                                                     .site_latitude = 40.0,
                                                     .site_longitude = 29.1,
                                                     .site_vs30 = 760.0,
                                                     .sources = {area_input()},
                                                     .project_file = folder_ / "area.json"});
  // A second creation replaces the session's current project.
  EXPECT_EQ(session_.project()->project_id(), area.project_id());
  // Loading the first file switches back to it. The comparison works because the project id
  // survives saving and reading.
  EXPECT_EQ(session_.load_project(nested).project_id(), created.project_id());
  EXPECT_EQ(session_.project()->project_id(), created.project_id());
}

// Opening reads a project as strictly as the command line does; a refused file leaves the
// session's project as it was.
TEST_F(SessionTest, OpeningAProjectWithAMisspeltKeyNamesItAndKeepsTheProject) {
  const Project opened = session_.load_project(project_file_);
  std::string text = read(project_file_);
  // The six characters replaced are vs30 with its two quotes. Only the first occurrence changes,
  // and the file must contain one, or replace throws.
  text.replace(text.find("\"vs30\""), 6, "\"vs_30\"");
  const fs::path misspelt = folder_ / "misspelt.json";
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // loaded.
  std::ofstream(misspelt) << text;
  EXPECT_THAT([&] { session_.load_project(misspelt); },
              test::throws_validation_error("site.vs_30: unknown key (did you mean \"vs30\"?)."));
  EXPECT_EQ(session_.project()->project_id(), opened.project_id());
}

TEST_F(SessionTest, ProjectCreationRefusesMissingSourcesAndPaths) {
  // The sources are left out and so are empty, while the rest of the record is filled in.
  const GuiSourcesProjectInput no_sources{.project_name = "P",
                                          .site_name = "S",
                                          .site_latitude = 40,
                                          .site_longitude = 29,
                                          .site_vs30 = 760,
                                          .project_file = folder_ / "p.json"};
  EXPECT_THAT([&] { session_.create_sources_project(no_sources); },
              test::throws_error<std::invalid_argument>("At least one seismic source is required."));

  // Sources and path are both missing here. The first refusal names the sources, and only after
  // they are filled in does the blank path come up, which fixes the order of the checks.
  GuiAreaProjectInput areas{.project_name = "P",
                            .site_name = "S",
                            .site_latitude = 40,
                            .site_longitude = 29,
                            .site_vs30 = 760,
                            .project_file = " "};
  EXPECT_THAT([&] { session_.create_area_project(areas); },
              test::throws_error<std::invalid_argument>("At least one area source is required."));
  areas.sources = {area_input()};
  EXPECT_THAT([&] { session_.create_area_project(areas); },
              test::throws_error<std::invalid_argument>("Project file path is required."));

  const GuiProjectInput one{.project_name = "P",
                            .site_name = "S",
                            .site_latitude = 40,
                            .site_longitude = 29,
                            .site_vs30 = 760,
                            .source_type = "Point",
                            .source_name = "P",
                            .source_id = "P1",
                            .a_value = 4,
                            .b_value = 1,
                            .min_magnitude = 5,
                            .max_magnitude = 7,
                            .bin_width = 0.1,
                            .geometry_text = "40,29"};
  EXPECT_THAT([&] { session_.create_project(one, ""); },
              test::throws_error<std::invalid_argument>("Project file path is required."));
  // After all these refusals the session still has no project, so a failed creation leaves nothing
  // behind.
  EXPECT_EQ(session_.project(), nullptr);
  EXPECT_EQ(session_.create_project(one, folder_ / "one.json").sources().size(), 1U);
}

TEST_F(SessionTest, RunKeepsItsResultsAndExportNeedsThem) {
  // A new session has no results, and exporting then is an error of state rather than an empty
  // package.
  EXPECT_THAT([&] { session_.export_results(folder_ / "out"); },
              test::throws_error<SessionStateError>("Run a solution before exporting results."));

  const GuiRunConfiguration request = configuration("0.05,0.1,0.2");
  const ProjectResults results = session_.run(request);
  EXPECT_EQ(results.project_name(), "Example Project");
  EXPECT_THAT(curve_of(results).intensity_levels(), ElementsAre(0.05, 0.1, 0.2));
  // The stored configuration equals the request, as a plain run does not extend the levels.
  EXPECT_EQ(session_.configuration(), request);
  EXPECT_EQ(session_.results()->project_id(), results.project_id());
  // A plain run produces no summary, so none may appear.
  EXPECT_EQ(session_.last_summary(), std::nullopt);

  // Naming one group limits the export to it, which is why the machine_readable folder must be
  // absent below.
  const OutputReceipt receipt = session_.export_results(folder_ / "out", {"standard"});
  EXPECT_TRUE(fs::exists(folder_ / "out" / "standard" / "project.json"));
  EXPECT_FALSE(fs::exists(folder_ / "out" / "machine_readable"));
  EXPECT_EQ(receipt.input_hash.size(), 64U);
}

TEST_F(SessionTest, AFailedRunKeepsTheProjectItReadOnly) {
  GuiRunConfiguration request = configuration("0.05,0.1");
  // The project file is good and the model name is not. The project is read before the model is
  // looked up, so the session keeps the project while results and configuration stay empty.
  request.gmpe_name = "Nowhere";
  EXPECT_THROW(session_.run(request), LookupError);
  EXPECT_NE(session_.project(), nullptr);
  EXPECT_EQ(session_.results(), nullptr);
  EXPECT_EQ(session_.configuration(), std::nullopt);
}

TEST_F(SessionTest, RunAndExportDescribesThePackageOfItsOwnRun) {
  const GuiWorkflowReceipt receipt = session_.run_and_export(configuration("0.05,0.1"), folder_ / "pkg");
  EXPECT_EQ(receipt.project_name, "Example Project");
  EXPECT_EQ(receipt.gmpe_name, "AkkarCagnan2010");
  EXPECT_EQ(receipt.result_name, "hazard");
  // The receipt must carry the rates of the run now stored in the session, not those of an earlier
  // one.
  EXPECT_EQ(receipt.annual_exceedance_rates, curve_of(*session_.results()).annual_exceedance_rates());
  EXPECT_TRUE(fs::exists(folder_ / "pkg" / "output_manifest.json"));
  EXPECT_EQ(receipt.input_hash.size(), 64U);
}

TEST_F(SessionTest, SummaryExtendsTheLevelsUntilTheLongestPeriodIsReached) {
  std::vector<std::pair<std::size_t, std::size_t>> reports;
  // No periods are given, so the default list of 30 is used, which starts at 50 years.
  const GuiSolutionSummary summary = session_.solution_summary(
      configuration("0.001,0.002"), std::nullopt,
      {.on_progress = [&](std::size_t done, std::size_t total) { reports.emplace_back(done, total); }});
  // Six doublings at most, the requested levels kept as they are.
  EXPECT_THAT(summary.intensity_levels, ElementsAre(0.001, 0.002, 0.004, 0.008, 0.016, 0.032, 0.064, 0.128));
  // The session keeps the extended levels, so its configuration describes the curve it holds
  // rather than the text that was typed.
  EXPECT_EQ(session_.configuration()->intensity_levels, summary.intensity_levels);
  EXPECT_EQ(session_.last_summary(), summary);
  EXPECT_EQ(summary.return_period_results.size(), 30U);
  EXPECT_EQ(summary.return_period_results.front().annual_exceedance_rate, 1.0 / 50.0);
  // Progress counts curve runs: the first one plus up to six extensions makes a total of 7.
  EXPECT_EQ(reports.front(), (std::pair<std::size_t, std::size_t>{0, 7}));
  EXPECT_EQ(reports.back(), (std::pair<std::size_t, std::size_t>{7, 7}));

  // Levels already past the target rate are run once; an unreached period has no intensity.
  const GuiSolutionSummary short_summary = session_.solution_summary(configuration("0.01,0.05,2.0"), {{10.0, 475.0}});
  EXPECT_THAT(short_summary.intensity_levels, ElementsAre(0.01, 0.05, 2.0));
  EXPECT_EQ(short_summary.return_period_results[0].intensity_g, std::nullopt);
  EXPECT_TRUE(short_summary.return_period_results[1].intensity_g.has_value());
}

TEST_F(SessionTest, SummaryNamesTheLogicTreeBranchesWithTheirWeights) {
  const GuiSolutionSummary summary = session_.solution_summary(
      configuration("0.05,0.1,0.2,0.4,0.8,1.6", {{"AkkarCagnan2010", 0.25}, {"BooreEtAl2014", 0.75}}), {{475.0}});
  // The weights are written with three decimals, so 0.25 reads 0.250.
  EXPECT_EQ(summary.gmpe_name, "Logic Tree: AkkarCagnan2010 (0.250) + BooreEtAl2014 (0.750)");
}

// A run that the window cancelled but that still finishes must not replace the state of a run
// started after it.
TEST_F(SessionTest, ALateRunNeverReplacesTheStateOfANewerOne) {
  // The low levels force extensions, which gives the older summary the gap between curve runs that
  // this test needs.
  const GuiRunConfiguration older = configuration("0.001,0.002");
  const GuiRunConfiguration newer = configuration("0.05,0.1,0.2,0.4,0.8,1.6,3.2");
  std::optional<GuiSolutionSummary> newer_summary;
  const GuiSolutionSummary older_summary =
      session_.solution_summary(older, std::nullopt, {.on_progress = [&](std::size_t done, std::size_t) {
                                  // The newer run starts and completes while the older one is between two curve runs.
                                  if (done == 1 && !newer_summary) newer_summary = session_.solution_summary(newer);
                                }});
  ASSERT_TRUE(newer_summary);
  // The older call still returns its own result to its caller; it just may not store it.
  EXPECT_NE(older_summary, *newer_summary);
  // Summary, configuration and results are checked one by one, because a mix of two runs would be
  // as wrong as the older state.
  EXPECT_EQ(session_.last_summary(), newer_summary);
  EXPECT_EQ(session_.configuration()->intensity_levels, newer_summary->intensity_levels);
  EXPECT_EQ(curve_of(*session_.results()).intensity_levels(), newer_summary->intensity_levels);
}

TEST_F(SessionTest, ASummaryReadsTheProjectOnceForAllItsRuns) {
  const GuiRunConfiguration request = configuration("0.001,0.002");
  const GuiSolutionSummary undisturbed = session_.solution_summary(request);

  const GuiSolutionSummary disturbed =
      session_.solution_summary(request, std::nullopt, {.on_progress = [&](std::size_t done, std::size_t) {
                                  // The first save is valid but moves the source, so a second read
                                  // would change the rates. The next one is broken JSON, so a read
                                  // after it would fail.
                                  if (done == 1) move_the_source();  // a save from the window during the run
                                  if (done == 2) std::ofstream(project_file_) << "{ half written";
                                }});
  EXPECT_EQ(disturbed, undisturbed);
}

TEST_F(SessionTest, ACancelledSummaryLeavesTheStateAsItWas) {
  // This run gives the session a state that the cancelled calls below could spoil.
  session_.run(configuration("0.05,0.1"));
  const std::shared_ptr<const ProjectResults> before = session_.results();
  std::atomic<bool> cancel{false};
  // The flag follows the latest report: 0 clears it and 1 raises it. The cancel thus falls after
  // the first curve run, when there is already a partial result that could be stored by mistake.
  const CalculationControl control{.on_progress = [&](std::size_t done, std::size_t) { cancel = done == 1; },
                                   .cancel_requested = &cancel};
  EXPECT_THAT([&] { session_.solution_summary(configuration("0.001,0.002"), std::nullopt, control); },
              test::throws_error<CalculationCancelled>("The calculation was cancelled."));
  // This compares the pointers, so the session must hold the very same results object and not an
  // equal copy.
  EXPECT_EQ(session_.results(), before);
  EXPECT_EQ(session_.last_summary(), std::nullopt);

  EXPECT_THROW(session_.export_engineering_bundle(configuration("0.001,0.002"), folder_ / "bundle", {475.0}, control),
               CalculationCancelled);
  // The calculation comes before any writing, so a cancelled bundle does not leave even an empty
  // folder.
  EXPECT_FALSE(fs::exists(folder_ / "bundle"));
  EXPECT_EQ(session_.results(), before);
}

// Splits text in which each line, the last included, ends with the separator, so "a\nb\n" gives
// two lines and no empty third. A tail without a separator is left out and reported as a test
// failure. Empty text gives no lines and passes.
std::vector<std::string> lines_of(const std::string& text, const std::string& separator) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size()) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the text must end with a line separator";
  return lines;
}

TEST_F(SessionTest, EngineeringBundleWritesThePackageAndItsOwnFiles) {
  const GuiRunConfiguration request = configuration("0.01,0.05,0.1,0.2,0.4,0.8,1.6,3.2");
  const fs::path bundle = session_.export_engineering_bundle(request, folder_ / "bundle", {10.0, 475.0});
  EXPECT_EQ(bundle, folder_ / "bundle");
  const GuiSolutionSummary summary = *session_.last_summary();
  // Kept as a string because the summary text and the refusal message further down both quote this
  // path.
  const std::string root = (bundle / "velmora_package").string();

  const std::vector<std::string> curve = lines_of(read(bundle / "hazard_curve.csv"), "\r\n");
  // One header and eight levels. The CSV files end their lines with a carriage return and a line
  // feed, unlike the text summary.
  ASSERT_EQ(curve.size(), 9U);
  EXPECT_EQ(curve[0], "intensity_g,annual_exceedance_rate");
  EXPECT_THAT(curve[1], StartsWith("0.01,"));

  const std::vector<std::string> periods = lines_of(read(bundle / "return_period_results.csv"), "\r\n");
  // The ten-year rate lies outside the curve, so its last field is empty. The 475-year rate is 1 /
  // 475 in shortest round-trip form; the text summary shortens the same value to ten significant
  // digits.
  EXPECT_THAT(periods, ElementsAre("return_period_years,annual_exceedance_rate,intensity_g", "10.0,0.1,",
                                   StartsWith("475.0,0.002105263157894737,0.")));

  // The hashes are read from the package's own manifest, so the bundle's files are compared with
  // what the package really wrote.
  const Json manifest = Json::parse(read(bundle / "velmora_package" / "output_manifest.json"));
  const std::string input_hash = manifest["input_hash"];
  const std::string result_hash = manifest["result_hash"];
  const std::vector<std::string> text = lines_of(read(bundle / "engineering_summary.txt"), "\n");
  ASSERT_EQ(text.size(), 14U);
  EXPECT_THAT(std::vector(text.begin(), text.begin() + 9),
              ElementsAre("Velmora Engineering Results", std::string(30, '='), "Project: Example Project",
                          "GMPE: AkkarCagnan2010", "Intensity measure: PGA", "Period (s): N/A", "",
                          "Return-period results", "10 yr | rate=0.1 | intensity=N/A"));
  EXPECT_THAT(text[9], testing::MatchesRegex("475 yr \\| rate=0\\.002105263158 \\| intensity=0\\.[0-9]+ g"));
  EXPECT_THAT(
      std::vector(text.begin() + 10, text.end()),
      ElementsAre("", "Authoritative package: " + root, "Input hash: " + input_hash, "Result hash: " + result_hash));

  // The whole text is compared, which fixes key order, two-space indentation, null for a missing
  // period and the lack of a final line break.
  EXPECT_EQ(read(bundle / "engineering_output_manifest.json"),
            "{\n"
            "  \"project_name\": \"Example Project\",\n"
            "  \"gmpe_name\": \"AkkarCagnan2010\",\n"
            "  \"intensity_measure\": \"PGA\",\n"
            "  \"period_s\": null,\n"
            "  \"files\": [\n"
            "    \"hazard_curve.csv\",\n"
            "    \"return_period_results.csv\",\n"
            "    \"engineering_summary.txt\",\n"
            "    \"velmora_package/output_manifest.json\"\n"
            "  ],\n"
            "  \"input_hash\": \"" +
                input_hash +
                "\",\n"
                "  \"result_hash\": \"" +
                result_hash +
                "\"\n"
                "}");
  EXPECT_EQ(summary.intensity_levels.size(), 8U);

  // A second bundle into the same folder is refused by the package export, before the bundle's
  // own files are touched.
  const std::string summary_text = read(bundle / "engineering_summary.txt");
  // With the curve file removed, any write before the refusal would show, because the file would
  // be back.
  fs::remove(bundle / "hazard_curve.csv");
  EXPECT_THAT([&] { session_.export_engineering_bundle(request, bundle); },
              test::throws_validation_error("Export directory is not empty: \"" + root + "\"."));
  EXPECT_FALSE(fs::exists(bundle / "hazard_curve.csv"));
  EXPECT_EQ(read(bundle / "engineering_summary.txt"), summary_text);
}

TEST_F(SessionTest, EngineeringManifestEscapesNonAsciiText) {
  Project renamed = Project::load_json(project_file_);
  // Saved under the same path, so the configuration built next picks up the new name.
  Project({.name = "Gölcük – SA", .site = renamed.site(), .sources = renamed.sources()}).save_json(project_file_);
  GuiRunConfiguration request = configuration("0.05,0.1,0.2,0.4,0.8,1.6");
  request.gmpe_name = "BooreEtAl2014";
  request.intensity_measure = "SA";
  request.period_s = 1.0;
  const fs::path bundle = session_.export_engineering_bundle(request, folder_ / "bundle", {475.0});
  const std::string manifest = read(bundle / "engineering_output_manifest.json");
  EXPECT_THAT(manifest, HasSubstr("\"project_name\": \"G\\u00f6lc\\u00fck \\u2013 SA\""));
  EXPECT_THAT(manifest, HasSubstr("\"intensity_measure\": \"SA\""));
  EXPECT_THAT(manifest, HasSubstr("\"period_s\": 1.0,"));
  EXPECT_THAT(read(bundle / "engineering_summary.txt"), HasSubstr("\nProject: Gölcük – SA\n"));
  EXPECT_THAT(read(bundle / "engineering_summary.txt"), HasSubstr("\nPeriod (s): 1.0\n"));
}

// The bundle reuses the last summary only for the very same request over the same project content.
TEST_F(SessionTest, EngineeringBundleNeverReusesASummaryOfAnotherRequest) {
  const std::string levels = "0.05,0.1,0.2,0.4,0.8,1.6";
  // Exports a bundle and returns the fourth line of its text summary, the one that names the
  // model. No periods are passed, so a fresh calculation would use the bundle's defaults.
  const auto bundle_gmpe_line = [&](const GuiRunConfiguration& request, const std::string& name) {
    const fs::path bundle = session_.export_engineering_bundle(request, folder_ / name);
    return lines_of(read(bundle / "engineering_summary.txt"), "\n")[3];
  };
  // Reused as it is: the summary's 30 periods, not the bundle's default three.
  const GuiRunConfiguration single = configuration(levels);
  session_.solution_summary(single);
  bundle_gmpe_line(single, "same");
  // A header and 30 periods make 31 lines. A fresh calculation would have written only three
  // periods.
  EXPECT_EQ(lines_of(read(folder_ / "same" / "return_period_results.csv"), "\r\n").size(), 31U);

  // Same model name, other branches.
  const GuiRunConfiguration tree = configuration(levels, {{"AkkarCagnan2010", 0.5}, {"BooreEtAl2014", 0.5}});
  session_.solution_summary(tree);
  // Only the second branch differs from the summary just made, so comparing model names alone
  // would wrongly reuse it.
  const GuiRunConfiguration other_tree = configuration(levels, {{"AkkarCagnan2010", 0.5}, {"GulkanKalkan2002", 0.5}});
  EXPECT_EQ(bundle_gmpe_line(other_tree, "branches"),
            "GMPE: Logic Tree: AkkarCagnan2010 (0.500) + GulkanKalkan2002 (0.500)");

  // Same request, other levels.
  session_.solution_summary(single);
  const GuiRunConfiguration finer = configuration("0.05,0.07,0.1,0.2,0.4,0.8,1.6");
  session_.export_engineering_bundle(finer, folder_ / "levels");
  // Index 2 is the second level, after the header and 0.05. A reused summary would have 0.1 there.
  EXPECT_THAT(lines_of(read(folder_ / "levels" / "hazard_curve.csv"), "\r\n")[2], StartsWith("0.07,"));

  // Same request, the project file rewritten at the same path.
  const GuiSolutionSummary before = session_.solution_summary(single);
  // The request stays equal and the path is the same, so only a look at the file's content can
  // tell that the summary is stale.
  move_the_source();
  session_.export_engineering_bundle(single, folder_ / "project");
  EXPECT_NE(session_.last_summary()->annual_exceedance_rates, before.annual_exceedance_rates);
  const std::vector<std::string> curve = lines_of(read(folder_ / "project" / "hazard_curve.csv"), "\r\n");
  // The written row must come from the summary the session now holds, which ties the file to the
  // new calculation.
  EXPECT_EQ(curve[1], "0.05," + format_shortest(session_.last_summary()->annual_exceedance_rates[0]));
}

}  // namespace
}  // namespace velmora
