#include "velmora/jobs/job_runner.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "support/run_program.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/poisson.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sha256.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/jobs/job_record.hpp"
#include "velmora/output/output_manager.hpp"

namespace velmora {
namespace job_runner_cases {

namespace fs = std::filesystem;

const fs::path EXAMPLES = VELMORA_EXAMPLES;
const std::vector<double> LEVELS{0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 4.0};

// Every calculation at once: curves of three measures sharing their levels, two maps (a site list
// with a site too far away to reach the map's rate, kept as a failure, and a grid), deaggregation, deaggregation with
// epsilon, spectra and return periods.
Json full_job(const fs::path& folder) {
  std::ofstream(folder / "sites.csv") << "site_name,latitude,longitude,vs30_m_s\nnear,39.92,32.85,760\n"
                                         "far,0,0,760\nsoft,39.95,32.9,300\n";
  Json job = parse_json_strict(R"({
    "schema_version": "velmora.job.v1",
    "project_file": ")" + (EXAMPLES / "point_source_project.json").string() +
                               R"(",
    "gmpe": {"name": "AkkarCagnan2010", "options": {"faulting_style": "reverse"}},
    "return_periods": {"return_periods_years": [475, 2475]},
    "maps": [
      {"name": "list", "sites_csv": "sites.csv", "return_periods_years": [475]},
      {"name": "grid", "grid": {"longitude_min": 32.6, "longitude_max": 33.1, "latitude_min": 39.7,
       "latitude_max": 40.2, "spacing_deg": 0.1, "vs30_m_s": 760}, "return_periods_years": [2475]}
    ],
    "deaggregation": {"return_periods_years": [475], "magnitude_bin_edges": [5, 5.5, 6, 6.5, 7],
                      "distance_bin_edges_km": [0, 10, 20, 50], "epsilon_bin_edges": [-1, 0, 1, 2]},
    "uniform_hazard_spectra": {"return_periods_years": [475, 2475]},
    "output_formats": ["standard", "machine_readable"]
  })");
  for (const Json& period : {Json(nullptr), Json(0.2), Json(0.5)}) {
    Json measure = {{"imt", period.is_null() ? "PGA" : "SA"}, {"levels", LEVELS}};
    if (!period.is_null()) measure["period_s"] = period;
    job["intensity_measures"].push_back(measure);
  }
  return job;
}

// The planned files by path, with the results' creation time and the input digest, which covers
// it, blanked out, and the run record without the files' digests, which cover them: they are the
// only values that differ between two runs.
std::map<std::string, std::string> output_files(const Job& job, const JobOutcome& outcome) {
  const std::string input_hash = OutputManager().plan_package(outcome.results, job.output_formats).receipt.input_hash;
  std::map<std::string, std::string> files;
  for (PlannedFile& file : plan_job_output(job, outcome)) {
    std::string bytes = std::move(file.bytes);
    if (file.path == JOB_MANIFEST_NAME) {
      Json record = parse_json_strict(bytes);
      record.erase("sha256");
      bytes = record.dump();
    }
    for (const std::string& varying : {outcome.results.created_utc(), input_hash}) {
      for (std::size_t at = bytes.find(varying); at != std::string::npos; at = bytes.find(varying)) {
        bytes.replace(at, varying.size(), "");
      }
    }
    files[file.path] = std::move(bytes);
  }
  return files;
}

class JobRunnerTest : public test::TempFolderTest {
 protected:
  // The files of an output directory by their paths relative to it.
  static std::map<std::string, std::string> files_below(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = read(entry.path());
    }
    return files;
  }
};

// The job's results are the library's: the same calls made directly give a result package of the
// same bytes. And the output depends neither on the thread count nor on the map's step size.
TEST_F(JobRunnerTest, ResultsEqualDirectLibraryCallsBitForBitOnAnyThreadCount) {
  const Job job = read_job(full_job(folder_), folder_);
  const JobOutcome outcome = compute_job(job, {.max_threads = 2, .map_sites_per_step = 5});

  const HazardEngine engine(job.gmpe);
  const Project& project = *job.project;
  const std::vector<SourcePtr> sources(project.sources().begin(), project.sources().end());
  ProjectResults direct({.project_name = project.name(),
                         .project_id = project.project_id(),
                         .created_utc = outcome.results.created_utc(),
                         .metadata = run_metadata(resolved_job(job), job_input_files(job))});
  std::vector<HazardCurve> curves;
  for (const JobIntensityMeasure& measure : job.intensity_measures) {
    curves.push_back(engine.compute_hazard_curve({.site = project.site(),
                                                  .sources = sources,
                                                  .intensity_levels = LEVELS,
                                                  .intensity_measure = measure.intensity_measure(),
                                                  .period_s = measure.period_s}));
    direct.add_hazard_curve(measure.label(), curves.back());
  }
  for (const double period : {475.0, 2475.0}) {
    direct.add_uniform_hazard_spectrum("UHS_" + std::to_string(static_cast<int>(period)) + "yr",
                                       engine.compute_uniform_hazard_spectrum({.site = project.site(),
                                                                               .sources = sources,
                                                                               .periods_s = {0.2, 0.5},
                                                                               .intensity_levels = LEVELS,
                                                                               .annual_exceedance_rate = 1 / period}));
  }
  for (std::size_t index = 0; index < curves.size(); ++index) {
    const JobIntensityMeasure& measure = job.intensity_measures[index];
    const DeaggregationRequest request{.site = project.site(),
                                       .sources = sources,
                                       .intensity_level = curves[index].intensity_at_annual_rate(1 / 475.0),
                                       .magnitude_bin_edges = {5, 5.5, 6, 6.5, 7},
                                       .distance_bin_edges_km = {0, 10, 20, 50},
                                       .intensity_measure = measure.intensity_measure(),
                                       .period_s = measure.period_s};
    direct.add_deaggregation(measure.label() + "_475yr", engine.compute_deaggregation(request));
    direct.add_epsilon_deaggregation(measure.label() + "_475yr", engine.compute_epsilon_deaggregation(
                                                                     {request, {-INFINITY, -1, 0, 1, 2, INFINITY}}));
  }
  for (const JobMap& map : job.maps) {
    for (const JobIntensityMeasure& measure : job.intensity_measures) {
      const double period = map.return_periods_years.front();
      direct.add_hazard_map(map.name + "_" + measure.label() + "_" + std::to_string(static_cast<int>(period)) + "yr",
                            engine.compute_hazard_map({.sites = map.sites,
                                                       .sources = sources,
                                                       .intensity_levels = LEVELS,
                                                       .annual_exceedance_rate = 1 / period,
                                                       .intensity_measure = measure.intensity_measure(),
                                                       .period_s = measure.period_s,
                                                       .continue_on_error = true}));
    }
  }
  ASSERT_EQ(job.maps[1].sites.size(), 36u);
  const HazardMap* list_map = outcome.results.hazard_maps().find("list_PGA_475yr");
  ASSERT_NE(list_map, nullptr);
  ASSERT_EQ(list_map->failures().size(), 1u);
  EXPECT_EQ(list_map->failures()[0].site_name(), "far");

  const auto planned = [](const ProjectResults& results) {
    std::map<std::string, std::string> files;
    for (PlannedFile& file : results.package_files()) files[file.path] = std::move(file.bytes);
    return files;
  };
  EXPECT_EQ(planned(outcome.results), planned(direct));
  EXPECT_EQ(outcome.return_period_tables[1].accelerations(),
            curves[1].return_period_acceleration({475, 2475}).accelerations());

  const std::map<std::string, std::string> two_threads = output_files(job, outcome);
  EXPECT_EQ(output_files(job, compute_job(job, {.max_threads = 1})), two_threads);
  EXPECT_EQ(two_threads.size(), 57u);
  EXPECT_TRUE(two_threads.contains("return_periods/SA_0.2.csv"));
  EXPECT_TRUE(two_threads.contains("output/machine_readable/results.json"));
}

// A map's return periods read one curve per site and measure: a map with four periods writes the
// files and failure records of four jobs with one period each, byte for byte. The far site fails
// at every period, and the longest period lies beyond some sites' curves alone.
TEST_F(JobRunnerTest, AMapOfSeveralReturnPeriodsEqualsOneJobPerPeriod) {
  Json document = full_job(folder_);
  document.erase("deaggregation");
  document.erase("uniform_hazard_spectra");
  document.erase("return_periods");
  document["intensity_measures"] = Json::array({document["intensity_measures"][0], document["intensity_measures"][1]});
  const std::vector<double> periods{10, 475, 2475, 1e9};
  const auto with_periods = [&](const Json& chosen) {
    Json changed = document;
    for (Json& map : changed["maps"]) map["return_periods_years"] = chosen;
    return read_job(changed, folder_);
  };
  const Job job = with_periods(periods);
  const std::map<std::string, std::string> all = output_files(job, compute_job(job, {.map_sites_per_step = 4}));
  std::vector<MapFailureCount> failures;
  std::size_t compared = 0;
  for (const double period : periods) {
    SCOPED_TRACE(period);
    const Job single = with_periods(Json::array({period}));
    const JobOutcome outcome = compute_job(single);
    failures.insert(failures.end(), outcome.map_failures.begin(), outcome.map_failures.end());
    for (const auto& [path, bytes] : output_files(single, outcome)) {
      if (!path.starts_with("results/hazard_maps/") && !path.starts_with("geojson/")) continue;
      EXPECT_EQ(all.at(path), bytes) << path;
      ++compared;
    }
  }
  // Every map file of the four periods' output is one of the single jobs'.
  EXPECT_EQ(compared, std::ranges::count_if(all, [](const auto& file) {
              return file.first.starts_with("results/hazard_maps/") || file.first.starts_with("geojson/");
            }));
  // The failure records come per map, measure and period; the single jobs give them per period.
  std::ranges::sort(failures, {}, &MapFailureCount::result_name);
  std::vector<MapFailureCount> recorded = compute_job(job).map_failures;
  std::ranges::sort(recorded, {}, &MapFailureCount::result_name);
  ASSERT_EQ(recorded.size(), failures.size());
  for (std::size_t k = 0; k < recorded.size(); ++k) {
    EXPECT_EQ(recorded[k].result_name, failures[k].result_name);
    EXPECT_EQ(recorded[k].failed_sites, failures[k].failed_sites) << failures[k].result_name;
  }
  EXPECT_EQ(parse_json_strict(all.at(std::string(JOB_MANIFEST_NAME))).at("map_failures").size(), failures.size());
  // 10 years lies beyond every site's curve, 1e9 years beyond some: 12 of the grid's 36 sites
  // give PGA there (a header line and a CR LF per row).
  EXPECT_EQ(std::ranges::count(all.at("results/hazard_maps/grid_PGA_1e_09yr.csv"), '\n'), 13);
  EXPECT_EQ(std::ranges::count(all.at("results/hazard_maps/grid_PGA_10yr.csv"), '\n'), 1);
}

TEST_F(JobRunnerTest, WritesTheWholeOutputOnceAndNeverOverAnEarlierOne) {
  Json document = full_job(folder_);
  document.erase("maps");
  document["maps"] =
      Json::array({{{"name", "list"}, {"sites_csv", "sites.csv"}, {"return_periods_years", Json::array({475})}}});
  document["intensity_measures"] = Json::array({document["intensity_measures"][0]});
  document.erase("uniform_hazard_spectra");
  const Job job = read_job(document, folder_);
  const fs::path out = folder_ / "out";
  run_job(job, out);
  EXPECT_TRUE(fs::is_regular_file(out / "results" / "project.json"));
  EXPECT_TRUE(fs::is_regular_file(out / "results" / "hazard_maps" / "list_PGA_475yr_failures.csv"));
  EXPECT_TRUE(fs::is_regular_file(out / "output" / "output_manifest.json"));
  const std::string manifest = read(out / "velmora_run.json");
  EXPECT_THAT(manifest, ::testing::HasSubstr("\"job_schema_version\": \"velmora.job.v1\""));
  EXPECT_THAT(manifest, ::testing::HasSubstr("\"geojson/list_PGA_475yr.geojson\""));

  test::expect_error<ValidationError>([&] { run_job(job, out); },
                                      "Export directory is not empty: \"" + out.string() + "\".");
  EXPECT_EQ(read(out / "velmora_run.json"), manifest);

  // GIS tools open the map: GDAL counts the computed and the failed sites and reads a value.
  const fs::path geojson = out / "geojson" / "list_PGA_475yr.geojson";
  const test::ProgramOutcome summary =
      test::run_program("/usr/bin/ogrinfo", {"-ro", "-al", "-so", geojson.string()}, folder_);
  ASSERT_EQ(summary.status, 0) << summary.err;
  EXPECT_THAT(summary.out, ::testing::HasSubstr("Feature Count: 3\n"));
  const test::ProgramOutcome features =
      test::run_program("/usr/bin/ogrinfo", {"-ro", "-al", "-q", geojson.string()}, folder_);
  ASSERT_EQ(features.status, 0) << features.err;
  const std::string key = "intensity_level (Real) = ";
  const std::size_t at = features.out.find(key);
  ASSERT_NE(at, std::string::npos) << features.out;
  const std::size_t end = features.out.find('\n', at);
  const std::optional<double> value = parse_decimal(features.out.substr(at + key.size(), end - at - key.size()));
  ASSERT_TRUE(value.has_value());
  // ogrinfo prints 15 significant digits, so the value agrees to that precision only.
  const JobOutcome again = compute_job(job);
  const double stored = again.results.hazard_maps().find("list_PGA_475yr")->points()[0].intensity_level();
  EXPECT_NEAR(*value, stored, 1e-14 * stored);
  EXPECT_THAT(features.out, ::testing::HasSubstr("site_name (String) = far"));
}

// The output records what it was computed from: the job as it was run, which reruns from the
// package alone to the same results bit for bit and the same inputs, an inputs digest that is the
// same on both runs, and the SHA-256 of every file. The results' manifest names the site, the
// models and the measures.
TEST_F(JobRunnerTest, TheOutputRecordsItsInputsAndRerunsFromThemAlone) {
  Json document = full_job(folder_);
  // A user model the tree does not use is still part of the job, and so of its record.
  document["user_models"] = Json::array({(EXAMPLES / "jobs" / "data" / "local_user_model.json").string()});
  document.erase("gmpe");
  document["logic_tree"] =
      Json::array({{{"name", "AkkarCagnan2010"}, {"options", {{"faulting_style", "reverse"}}}, {"weight", 0.8}},
                   {{"name", "BooreEtAl2014"}, {"weight", 0.2}}});
  document["return_periods"] = {{"probabilities", Json::array({{{"probability", 0.1}, {"years", 50}}})}};
  const fs::path first = folder_ / "first";
  run_job(read_job(document, folder_), first);
  clear_user_defined_gmpes();  // the rerun registers the recorded definition itself
  const fs::path second = folder_ / "second";
  run_job(load_job_file(first / "inputs" / "job.json"), second);
  clear_user_defined_gmpes();

  const std::map<std::string, std::string> a = files_below(first);
  const std::map<std::string, std::string> b = files_below(second);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [path, bytes] : a) {
    SCOPED_TRACE(path);
    // The creation time differs, and with it the manifests and the digests taken over them.
    const bool timed = path == "results/project.json" || path.starts_with("output/") || path == "velmora_run.json";
    if (!timed) {
      EXPECT_EQ(b.at(path), bytes);
    }
  }
  EXPECT_TRUE(a.contains("inputs/job.json"));
  EXPECT_TRUE(a.contains("inputs/user_models/1.json"));
  EXPECT_TRUE(a.contains("inputs/sites/1.csv"));

  const Json record = parse_json_strict(a.at("velmora_run.json"));
  EXPECT_EQ(record.at("inputs_digest"), parse_json_strict(b.at("velmora_run.json")).at("inputs_digest"));
  std::map<std::string, std::string> inputs;
  for (const auto& [path, bytes] : a) {
    if (path.starts_with("inputs/")) inputs[path.substr(7)] = sha256_hex(bytes);
  }
  EXPECT_EQ(record.at("inputs_digest"), sha256_hex(canonical_json(Json(inputs))));
  ASSERT_EQ(record.at("sha256").size(), a.size() - 1);
  for (const auto& [path, digest] : record.at("sha256").items()) EXPECT_EQ(digest, sha256_hex(a.at(path))) << path;

  const Json manifest = parse_json_strict(a.at("results/project.json"));
  EXPECT_EQ(manifest.at("metadata").at("inputs_digest"), record.at("inputs_digest"));
  const Json& job = manifest.at("metadata").at("job");
  EXPECT_EQ(canonical_json(job), canonical_json(parse_json_strict(a.at("inputs/job.json"))));  // keys sorted there
  EXPECT_EQ(job.at("project").at("site").at("vs30"),
            parse_json_strict(read(EXAMPLES / "point_source_project.json")).at("site").at("vs30"));
  EXPECT_EQ(job.at("logic_tree")[1], Json({{"name", "BooreEtAl2014"}, {"options", Json::object()}, {"weight", 0.2}}));
  EXPECT_EQ(job.at("return_periods").at("return_periods_years")[0], 1.0 / annual_rate_from_probability(0.1, 50));
}

// Events above a model's maximum magnitude are evaluated as given and counted, for any thread
// count: the count is the source's events above it (all within the model's distance window here),
// a model that covers them all is not named, and the run says so once per model.
TEST_F(JobRunnerTest, CountsTheInputsAboveEachModelsMaximumMagnitude) {
  Json model = parse_json_strict(read(EXAMPLES / "jobs" / "data" / "local_user_model.json"));
  model["name"] = "UpToSix2024";
  model["magnitude_range"] = Json::array({4.0, 6.0});
  std::ofstream(folder_ / "up_to_six.json") << model.dump();
  Json document = parse_json_strict(R"({"schema_version": "velmora.job.v1",
    "user_models": ["up_to_six.json"],
    "logic_tree": [{"name": "AkkarCagnan2010", "weight": 0.5}, {"name": "UpToSix2024", "weight": 0.5}],
    "intensity_measures": [{"imt": "PGA", "levels": [0.01, 0.1, 1.0]}]})");
  document["project_file"] = (EXAMPLES / "point_source_project.json").string();
  const Job job = read_job(document, folder_);
  std::uint64_t above_six = 0;
  job.project->sources()[0]->for_each_event([&](const EarthquakeEvent& event) {
    if (event.magnitude() > 6.0) ++above_six;
  });
  ASSERT_GT(above_six, 0u);

  for (const int threads : {1, 2}) {
    const JobOutcome outcome = compute_job(job, {.max_threads = threads});
    ASSERT_EQ(outcome.model_range_counts.size(), 1u);
    EXPECT_EQ(outcome.model_range_counts[0].above_maximum_magnitude, above_six);
    EXPECT_EQ(job_warnings(outcome),
              std::vector<std::string>{"Model UpToSix2024 (logic_tree[1]): " + std::to_string(above_six) +
                                       " inputs above its maximum magnitude 6 were evaluated "
                                       "as given"});
    const Json record = parse_json_strict(plan_job_output(job, outcome).back().bytes);
    EXPECT_EQ(record.at("model_range_counts"), Json::array({{{"inputs_above_maximum_magnitude", above_six},
                                                             {"maximum_magnitude", 6.0},
                                                             {"model", "UpToSix2024"},
                                                             {"place", "logic_tree[1]"}}}));
  }
  clear_user_defined_gmpes();
}

}  // namespace job_runner_cases
}  // namespace velmora
