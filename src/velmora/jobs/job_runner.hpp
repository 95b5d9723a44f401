#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "velmora/distributed/process_group.hpp"
#include "velmora/jobs/job_file.hpp"
#include "velmora/jobs/progress.hpp"
#include "velmora/results/project_results.hpp"
#include "velmora/results/result_package.hpp"

namespace velmora {

// The folders of a job's output directory and its manifest. Nothing else is ever part of one.
inline constexpr std::string_view JOB_MANIFEST_NAME = "velmora_run.json";
inline constexpr std::array<std::string_view, 5> JOB_OUTPUT_FOLDERS = {"results", "return_periods", "geojson", "output",
                                                                       "inputs"};

struct JobRunOptions {
  std::optional<int> max_threads;  // all cores when absent; the output is the same for any count
  ProgressReport* progress = nullptr;
  // Sites computed by one call of the engine's map function, between two progress lines; the
  // output is the same for any step.
  std::size_t map_sites_per_step = 500;
  // The processes that share the work; one process alone when null. Every process of the group
  // calls with the same job and options.
  ProcessGroup* processes = nullptr;
};

// A hazard map of the outcome at which sites failed: the job's map, the stored name of the map's
// result, and how many of its sites failed.
struct MapFailureCount {
  std::string map_name;
  std::string result_name;
  std::size_t failed_sites = 0;
  std::size_t sites = 0;

  // The failures' file in the output directory: "results/hazard_maps/{result_name}_failures.csv".
  std::string failures_file() const;
};

// A model of the job that was given inputs outside its published ranges: its name and place in the
// job ("gmpe", "logic_tree[1]"), its maximum magnitude and how many events above it it evaluated,
// as given, over the whole run (every process).
struct ModelRangeCount {
  std::string model;
  std::string place;
  double maximum_magnitude = 0.0;
  std::uint64_t above_maximum_magnitude = 0;
};

// What a job computed: its results, named as the output names them, the return-period table of
// each site curve (when the job asks for return periods), in intensity-measure order, and the maps
// at which sites failed, in the order computed.
struct JobOutcome {
  ProjectResults results;
  std::vector<ReturnPeriodAccelerationCurve> return_period_tables;
  std::vector<MapFailureCount> map_failures;
  // The models given inputs outside their published ranges, in the job's order.
  std::vector<ModelRangeCount> model_range_counts;
  // The job as it was run (job_input_files), whose inputs digest and resolved job are the results'
  // metadata (run_metadata).
  std::vector<PlannedFile> input_files;
};

// What a run has to say although it succeeded, one line each (no newline), in this order: per map
// with failing sites, "Map {map}: {failed} of {sites} sites failed; see {failures file}"; per model
// given inputs outside its published ranges, "Model {model} ({place}): {n} inputs above its
// maximum magnitude {M} were evaluated as given".
std::vector<std::string> job_warnings(const JobOutcome& outcome);

// Computes everything the job asks for at the project's site and over its maps:
// - one hazard curve per intensity measure, named by its label ("PGA", "SA(0.2)");
// - the return-period table of each curve;
// - per map, intensity measure and return period, a hazard map "{map}_{label}_{T}yr" whose failing
//   sites are kept as failures;
// - per intensity measure and return period, the magnitude-distance deaggregation "{label}_{T}yr"
//   at the curve's level for that period, and its epsilon form when the job gives epsilon edges;
// - per return period, the uniform hazard spectrum "UHS_{T}yr" of the SA curves.
// T is the return period in "%g". Every value is the library's own: the same calls made directly
// give the same bits, for any thread count and any number of processes.
//
// Over several processes, the sites of every map are split into consecutive blocks of about equal
// estimated work (the engine's event estimate at each site), one per process, and so are the
// engine's blocks of events of each site curve; rank 0 gathers the blocks, computes everything
// else (return periods, spectra, deaggregations) and returns the whole outcome. The other ranks
// return an outcome without results. A failure anywhere ends the call at every process (see
// gather_step), with the error a single process meets first.
JobOutcome compute_job(const Job& job, const JobRunOptions& options = {});

// The output directory's files, planned in memory:
//   results/...                   the result package of the results
//   return_periods/{label}.csv    each return-period table
//   geojson/{map}.geojson         each hazard map as GeoJSON
//   output/...                    the output manager's package, when the job asks for formats
//   inputs/...                    the job as it was run (job_input_files)
//   velmora_run.json              the job schema version, the list of files, the SHA-256 of each
//                                 ("sha256"), the inputs digest, the maps' failures and the
//                                 models' inputs outside their ranges
std::vector<PlannedFile> plan_job_output(const Job& job, const JobOutcome& outcome);

// Computes the job and writes its output directory, which must be absent or empty: an earlier
// output is never replaced. The directory is checked before the calculation starts and again when
// written; the whole output appears at once or not at all. Over several processes only rank 0
// checks and writes the directory. Returns the run's warnings (job_warnings), at rank 0; the
// caller shows them.
std::vector<std::string> run_job(const Job& job, const std::filesystem::path& output_directory,
                                 const JobRunOptions& options = {});

}  // namespace velmora
