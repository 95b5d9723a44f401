/*
 * Pins how a JSON job document becomes a Job, how its mistakes are reported, and how site lists
 * and grids are read. The refusal tests take one small document, break it in one place and compare
 * the ValidationError's text, so key paths and wording are both part of the contract. Jobs are
 * read with the fixture's temporary folder as their base, where the tests write the project and
 * model files they name relatively. Reading a job registers its user models beyond that job's
 * lifetime, so tests that register one clear the registry before they end.
 */
#include "velmora/jobs/job_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/hazard/poisson.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/jobs/site_list.hpp"

namespace velmora {
namespace job_file_cases {

namespace fs = std::filesystem;

// The tests load these samples and alter them in memory, so a renamed key or changed value in a
// sample can break expectations here.
const fs::path EXAMPLES = VELMORA_EXAMPLES;

// A small job that reads: one model, PGA, every optional section present.
Json base_job() {
  // As it stands this document is refused, because it asks for spectra without an SA measure. A
  // test that needs it to read must add an SA measure or erase "uniform_hazard_spectra"; tests
  // expecting a project or user model error can leave it, as those errors are reported first. The
  // path is spliced into the JSON text unescaped, so it must hold no quote or backslash.
  return parse_json_strict(R"({
    "schema_version": "velmora.job.v1",
    "project_file": ")" + (EXAMPLES / "point_source_project.json").string() +
                           R"(",
    "gmpe": {"name": "AkkarCagnan2010"},
    "intensity_measures": [{"imt": "PGA", "levels": [0.01, 0.1, 1.0]}],
    "return_periods": {"return_periods_years": [475]},
    "maps": [{"name": "g", "grid": {"longitude_min": 32.0, "longitude_max": 32.2, "latitude_min": 39.0,
              "latitude_max": 39.2, "spacing_deg": 0.1, "vs30_m_s": 760}, "return_periods_years": [475]}],
    "deaggregation": {"return_periods_years": [475], "magnitude_bin_edges": [5, 6, 7],
                      "distance_bin_edges_km": [0, 50]},
    "uniform_hazard_spectra": {"return_periods_years": [475]}
  })");
}

class JobFileTest : public test::TempFolderTest {
 protected:
  // Hides the base fixture's read, which returns a file's text; the tests reach that one as
  // TempFolderTest::read.
  Job read(const Json& document) { return read_job(document, folder_); }
};

TEST_F(JobFileTest, RefusesABadValueNamingItsKeyPath) {
  struct Case {
    // Shown in the trace when a case fails. The loop below also compares it with one literal, so
    // that label must be changed in both places.
    std::string what;
    std::function<void(Json&)> change;
    std::string message;
  };
  // Each change sees the base job plus a second measure, SA at 0.2 s. Index 0 is therefore PGA,
  // and a measure pushed by a case lands at index 2.
  const std::vector<Case> cases{
      {"version", [](Json& j) { j["schema_version"] = "0.3"; }, "schema_version: must be \"velmora.job.v1\"."},
      {"version as number", [](Json& j) { j["schema_version"] = 1; }, "schema_version: must be \"velmora.job.v1\"."},
      {"unknown key", [](Json& j) { j["notes"] = Json::array(); }, "notes: unknown key."},
      {"misspelt key", [](Json& j) { j["mapz"] = Json::array(); }, "mapz: unknown key (did you mean \"maps\"?)."},
      {"no model", [](Json& j) { j.erase("gmpe"); }, "A job needs exactly one of \"gmpe\" and \"logic_tree\"."},
      {"two projects", [](Json& j) { j["project"] = Json::object(); },
       "A job needs exactly one of \"project_file\" and \"project\"."},
      {"spacing", [](Json& j) { j["maps"][0]["grid"]["spacing_deg"] = 0; },
       "maps[0].grid.spacing_deg: must be greater than 0."},
      {"grid cap",
       [](Json& j) {
         // Both end nodes count on each axis: 360 / 0.01 + 1 = 36001 longitudes times 180 / 0.01 +
         // 1 = 18001 latitudes gives the 648054001 sites of the message.
         j["maps"][0]["grid"] = {{"longitude_min", -180}, {"longitude_max", 180}, {"latitude_min", -90},
                                 {"latitude_max", 90},    {"spacing_deg", 0.01},  {"vs30_m_s", 760}};
       },
       "maps[0].grid: must have at most 1000000 sites (has 648054001)."},
      {"latitude range", [](Json& j) { j["maps"][0]["grid"]["latitude_max"] = 91; },
       "maps[0].grid.latitude_max: must be within [-90, 90]."},
      {"grid order", [](Json& j) { j["maps"][0]["grid"]["longitude_max"] = 31; },
       "maps[0].grid.longitude_max: must not be less than longitude_min."},
      {"grid Vs30", [](Json& j) { j["maps"][0]["grid"]["vs30_m_s"] = 0.76; },
       "maps[0].grid: Vs30 must be between 100 and 3000 m/s (got 0.76)."},
      {"map sites", [](Json& j) { j["maps"][0]["sites_csv"] = "sites.csv"; },
       "maps[0]: exactly one of \"sites_csv\" and \"grid\" is required."},
      {"level type", [](Json& j) { j["intensity_measures"][0]["levels"][1] = "0.1"; },
       "intensity_measures[0].levels[1]: must be a number."},
      {"level order", [](Json& j) { j["intensity_measures"][0]["levels"][2] = 0.1; },
       "intensity_measures[0].levels[2]: must be greater than the value before it."},
      {"level cap", [](Json& j) { j["intensity_measures"][0]["levels"] = std::vector<double>(1001, 0.1); },
       "intensity_measures[0].levels: must have at most 1000 items."},
      {"no levels", [](Json& j) { j["intensity_measures"][0]["levels"] = Json::array(); },
       "intensity_measures[0].levels: must not be empty."},
      {"measure name", [](Json& j) { j["intensity_measures"][0]["imt"] = "PGV"; },
       "intensity_measures[0].imt: must be \"PGA\" or \"SA\"."},
      {"SA period", [](Json& j) { j["intensity_measures"][0]["imt"] = "SA"; },
       "intensity_measures[0].period_s: is required."},
      {"repeated measure", [](Json& j) { j["intensity_measures"].push_back(j["intensity_measures"][0]); },
       "intensity_measures[2]: repeats the intensity measure PGA."},
      {"model name", [](Json& j) { j["gmpe"]["name"] = "Nobody2020"; }, "gmpe: Unknown GMPE: Nobody2020"},
      {"model options",
       [](Json& j) {
         j["gmpe"]["options"] = {{"faulting_style", "sideways"}};
       },
       "gmpe: Unsupported faulting style."},
      {"branch weights",
       [](Json& j) {
         // The single model has to go first, or the job would be refused for having both "gmpe"
         // and "logic_tree" before its weights mattered.
         j.erase("gmpe");
         j["logic_tree"] = {{{"name", "AkkarCagnan2010"}, {"weight", 0.5}},
                            {{"name", "BooreEtAl2014"}, {"weight", 0.4}}};
       },
       "logic_tree: GMPE logic-tree branch weights must sum to 1.0; received 0.90000000000000002."},
      {"branch weight",
       [](Json& j) {
         j.erase("gmpe");
         // Json::array is spelt out because nested braces around a single object may not be taken
         // as an array of one. The lone weight of -1 also fails to sum to 1, but the branch's own
         // check reports first.
         j["logic_tree"] = Json::array({{{"name", "AkkarCagnan2010"}, {"weight", -1}}});
       },
       "logic_tree[0]: GMPE logic-tree branch weight must be finite and greater than zero."},
      {"period a branch lacks",
       [](Json& j) {
         j.erase("gmpe");
         // This registers LocalExample2024, which stays registered for the cases after it until
         // the clear at the end of the test. The period refused is the 0.2 s that the loop adds;
         // the first branch supports it, so the error names the second.
         j["user_models"] = Json::array({(EXAMPLES / "jobs" / "data" / "local_user_model.json").string()});
         j["logic_tree"] = {{{"name", "AkkarCagnan2010"}, {"weight", 0.5}},
                            {{"name", "LocalExample2024"}, {"weight", 0.5}}};
       },
       "logic_tree[1] (branch-2, LocalExample2024): This GMPE does not support SA(0.2 s)."},
      {"period the model lacks",
       [](Json& j) {
         j["intensity_measures"].push_back({{"imt", "SA"}, {"period_s", 7.5}, {"levels", {0.1, 1.0}}});
       },
       "gmpe (AkkarCagnan2010): This GMPE does not support SA(7.5 s). Supported periods (s): 0.03, 0.05, 0.075, "
       "0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2."},
      {"file names equal but for case",
       [](Json& j) {
         // "g" and "G" are different names, but on a file system that ignores case the second
         // map's files would replace the first's.
         j["maps"].push_back(j["maps"][0]);
         j["maps"][1]["name"] = "G";
       },
       "maps[1], PGA at 475 years: its output file \"results/hazard_maps/G_PGA_475yr.csv\" is that of maps[0], PGA "
       "at 475 years (\"results/hazard_maps/g_PGA_475yr.csv\") when letter case is ignored."},
      {"return periods of one name",
       [](Json& j) {
         // The two periods are different numbers that both shorten to "475yr" in a file name. The
         // paths are identical here, so the message has no remark on letter case.
         j["maps"][0]["return_periods_years"] = {475, 475.0000001};
       },
       "maps[0], PGA at 475.0000001 years: its output file \"results/hazard_maps/g_PGA_475yr.csv\" is that of "
       "maps[0], PGA at 475 years."},
      {"file name too long", [](Json& j) { j["maps"][0]["name"] = std::string(240, 'a'); },
       "maps[0], PGA at 475 years: its output file name \"" + std::string(240, 'a') +
           "_PGA_475yr_failures.csv\" is 263 bytes long; a file name may have at most 255."},
      {"probability",
       [](Json& j) {
         // The valid return period of the base job stays in place, so only the probability can be
         // at fault. Both bounds are excluded, since a Poisson rate for a probability of 1 would
         // be infinite.
         j["return_periods"]["probabilities"] = Json::array({{{"probability", 1.5}, {"years", 50}}});
       },
       "return_periods.probabilities[0].probability: must be greater than 0 and less than 1."},
      {"no targets", [](Json& j) { j["return_periods"] = Json::object(); },
       "return_periods: needs \"return_periods_years\" or \"probabilities\"."},
      {"distance edge", [](Json& j) { j["deaggregation"]["distance_bin_edges_km"][0] = -1; },
       "deaggregation.distance_bin_edges_km[0]: must be 0 or greater."},
      {"bin cap",
       [](Json& j) {
         // 1000 edges make 999 bins, and 999 x 999 = 998001 is still under the cap. The single
         // epsilon edge splits these into below and above 0, giving 1996002 bins, so the case
         // fails only if epsilon bins are counted too.
         std::vector<double> edges(1000);
         // The edges run 1, 2, ..., 1000, increasing and positive, so neither list is refused by
         // itself before the product is checked.
         for (std::size_t i = 0; i < edges.size(); ++i) edges[i] = 1.0 + static_cast<double>(i);
         j["deaggregation"]["magnitude_bin_edges"] = edges;
         j["deaggregation"]["distance_bin_edges_km"] = edges;
         j["deaggregation"]["epsilon_bin_edges"] = Json::array({0});
       },
       "deaggregation: must have at most 1000000 bins."},
      {"spectrum without SA", [](Json& j) { (void)j; },
       "uniform_hazard_spectra: needs at least one SA intensity measure."},
      {"format",
       [](Json& j) {
         // The accepted "standard" is left out of the message, and the refused name is reported in
         // lower case.
         j["output_formats"] = Json::array({"standard", "PDF"});
       },
       "output_formats: Unsupported output format(s): pdf."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json document = base_job();
    // The spectra section needs an SA measure, so without this one the other cases could fail for
    // that reason instead of their own. The excepted case tests exactly that lack.
    if (c.what != "spectrum without SA") {
      document["intensity_measures"].push_back({{"imt", "SA"}, {"period_s", 0.2}, {"levels", {0.01, 0.1, 1.0}}});
    }
    c.change(document);
    test::expect_error<ValidationError>([&] { read(document); }, c.message);
  }
  // Otherwise LocalExample2024 would still be registered for later tests in the same process.
  clear_user_defined_gmpes();
}

// The project and the user models a job names are read as strictly as the job itself; their
// errors are reported at the key that names them.
TEST_F(JobFileTest, RefusesAMisspeltKeyOfItsProjectOrUserModel) {
  Json project = parse_json_strict(TempFolderTest::read(EXAMPLES / "fault_source_project.json"));
  Json& fault = project["sources"][0];
  // The value is moved unchanged, so only the key's name is wrong. The correct key is then absent
  // as well, and the test expects the unknown key to be the error reported.
  fault["dip_degree"] = fault["dip_degrees"];
  fault.erase("dip_degrees");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // job reads it.
  std::ofstream(folder_ / "misspelt.json") << project.dump();
  const std::string misspelt = "sources[0].dip_degree: unknown key (did you mean \"dip_degrees\"?).";

  Json document = base_job();
  document["project_file"] = "misspelt.json";
  test::expect_error<ValidationError>([&] { read(document); }, "project_file: " + misspelt);
  // A job may not have both keys, so the named project goes before the same one is inlined.
  document.erase("project_file");
  document["project"] = project;
  test::expect_error<ValidationError>([&] { read(document); }, "project: " + misspelt);

  Json model = parse_json_strict(TempFolderTest::read(EXAMPLES / "jobs" / "data" / "local_user_model.json"));
  model["sigma_spaces"] = model["sigma_space"];
  model.erase("sigma_space");
  std::ofstream(folder_ / "model.json") << model.dump();
  document = base_job();
  document["user_models"] = {"model.json"};
  test::expect_error<ValidationError>([&] { read(document); },
                                      "user_models[0]: sigma_spaces: unknown key (did you mean \"sigma_space\"?).");
}

// Values are compared exactly, without a tolerance. A probability of 2 % in 50 years is 50 /
// -ln(0.98), about 2474.9 years, so it stays a separate entry just before 2475.
TEST_F(JobFileTest, ReadsEveryPartOfAJob) {
  const Job job = load_job_file(EXAMPLES / "jobs" / "site_curves.json");
  ASSERT_EQ(job.intensity_measures.size(), 3u);
  EXPECT_EQ(job.intensity_measures[1].label(), "SA(0.2)");
  EXPECT_EQ(job.intensity_measures[2].levels.front(), 0.0005);
  // 2 % in 50 years falls between 475 and 2475 years and keeps the rate's own return period.
  EXPECT_EQ(job.return_periods_years,
            (std::vector<double>{72, 475, 1.0 / annual_rate_from_probability(0.02, 50.0), 2475}));
  EXPECT_EQ(job.project->site().name(), "Site 1");

  const Job tree = load_job_file(EXAMPLES / "jobs" / "logic_tree.json");
  // std::get throws if the job holds a single model instead of a tree, which fails the test.
  const auto& branches = std::get<LogicTreePtr>(tree.gmpe)->branches();
  ASSERT_EQ(branches.size(), 3u);
  EXPECT_EQ(branches[2].branch_id(), "branch-3");
  EXPECT_EQ(branches[2].gmpe()->name(), "LocalExample2024");
  EXPECT_TRUE(is_user_defined_gmpe("LocalExample2024"));
  clear_user_defined_gmpes();

  // The project may be inlined instead of named.
  Json document = base_job();
  // This job has no SA measure and is meant to read, so the spectra section has to go.
  document.erase("uniform_hazard_spectra");
  document.erase("project_file");
  document["project"] = parse_json_strict(TempFolderTest::read(EXAMPLES / "point_source_project.json"));
  const Job map = read(document);
  EXPECT_EQ(map.project->project_id(), job.project->project_id());
  // From 32.0 to 32.2 and from 39.0 to 39.2 in steps of 0.1 there are 3 nodes each way, 9 in all.
  EXPECT_EQ(map.maps[0].sites.size(), 9u);
  // Longitude varies fastest from the south-west corner and names count from 1: index 5 is row 1,
  // column 2, named "grid-6".
  EXPECT_EQ(map.maps[0].sites[5].name(), "grid-6");
  // The comparison is exact, so a node must equal the minimum plus its index times the spacing;
  // adding the spacing repeatedly could differ in the last bit.
  EXPECT_EQ(map.maps[0].sites[5].longitude(), 32.0 + 2 * 0.1);
  EXPECT_EQ(map.maps[0].sites[5].latitude(), 39.0 + 0.1);
}

TEST_F(JobFileTest, RefusesAFileThatIsNotStrictJsonOrReadsAMissingFile) {
  const fs::path job = folder_ / "job.json";
  // A lenient parser would keep one of the two equal keys and silently drop the other.
  std::ofstream(job) << R"({"schema_version": "velmora.job.v1", "schema_version": "velmora.job.v1"})";
  test::expect_error<ValidationError>(
      [&] { load_job_file(job); }, "Job file contains invalid JSON: JSON object repeats the key \"schema_version\".");

  Json document = base_job();
  document["project_file"] = "absent.json";
  try {
    read(document);
    // Reached only if the read succeeds; without it a missing error would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const ValidationError& error) {
    EXPECT_THAT(error.what(), ::testing::StartsWith("project_file: "));
    EXPECT_THAT(error.what(), ::testing::HasSubstr("absent.json"));
  }

  // What is not a regular file is refused at once, not read until it ends (or forever).
  const fs::path fifo = folder_ / "fifo.json";
  // Opening a FIFO for reading blocks until a writer appears, so a reader that opened it before
  // checking its type would hang this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  test::expect_error<ValidationError>([&] { load_job_file(fifo); }, "\"" + fifo.string() + "\" is not a regular file.");
  document["project_file"] = "/dev/zero";
  test::expect_error<ValidationError>([&] { read(document); }, "project_file: \"/dev/zero\" is not a regular file.");
}

TEST(SiteList, ReadsQuotedFieldsAndLineEndsOfEitherKind) {
  // One text covers a comma and doubled quotes inside a quoted field, CR LF and plain LF ends, a
  // blank line that is skipped, and a last line without an end. The second argument is the most
  // sites allowed.
  const std::vector<Site> sites = parse_site_list(
      "site_name,latitude,longitude,vs30_m_s\r\n\"Site, \"\"A\"\"\",40.5,30.25,760\r\n\nB,41,31,400", 10);
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0].name(), "Site, \"A\"");
  EXPECT_EQ(sites[0].longitude(), 30.25);
  EXPECT_EQ(sites[1].vs30(), 400.0);
}

TEST(SiteList, RefusesABadLineByItsNumber) {
  const std::string header = "site_name,latitude,longitude,vs30_m_s\n";
  const std::vector<std::pair<std::string, std::string>> cases{
      {"name,lat,lon,vs30\nA,1,2,3\n", "line 1: the header must be \"site_name,latitude,longitude,vs30_m_s\"."},
      {header + "A,40,30,760\nB,north,30,760\n", "line 3: latitude \"north\" is not a number."},
      {header + "A,40,30\n", "line 2: a site needs 4 fields."},
      {header + "\"A,40,30,760\n", "line 2: a site needs 4 fields."},
      {header + "A,95,30,760\n", "line 2: Latitude must be finite and between -90 and 90 degrees."},
      {header + "A,40,30,3100\n", "line 2: Vs30 must be between 100 and 3000 m/s (got 3100)."},
      {header + "A,40,30,760\nZ\xFCrich,47.4,8.5,760\n", "line 3: the text is not valid UTF-8."},
      {header + "A,40,30,760\nB,40,30,760\nC,40,30,760\n", "holds more than 2 sites."},
      {header, "holds no site."},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // With a limit of 2, only the three-site text exceeds it. The binding is captured by name
    // because some compilers reject capturing a structured binding directly.
    test::expect_error<ValidationError>([&text = text] { parse_site_list(text, 2); }, message);
  }
}

TEST(SiteGrid, CountsTheEndNodeDespiteRounding) {
  // 0.1 has no exact binary form, so the quotient may land just under 10, and plain truncation
  // could then lose the node at 31.0.
  EXPECT_EQ(grid_node_count(30.0, 31.0, 0.1), 11.0);
  EXPECT_EQ(grid_node_count(30.0, 30.0, 0.5), 1.0);
  // 0.99 / 0.1 is 9.9, so the last node is 30.9 and the count 10; the tolerance for rounding must
  // not add a node past the maximum.
  EXPECT_EQ(grid_node_count(30.0, 30.99, 0.1), 10.0);
}

}  // namespace job_file_cases
}  // namespace velmora
