#include "velmora/jobs/job_runner.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <variant>

#include "velmora/core/format.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sources/work_estimate.hpp"
#include "velmora/distributed/work_blocks.hpp"
#include "velmora/jobs/curve_share_bytes.hpp"
#include "velmora/jobs/job_output_names.hpp"
#include "velmora/jobs/job_record.hpp"
#include "velmora/jobs/map_geojson.hpp"
#include "velmora/jobs/map_share.hpp"
#include "velmora/output/output_manager.hpp"
#include "velmora/results/run_record.hpp"

namespace velmora {
namespace {

bool is_own_job_manifest(std::string_view text) {
  try {
    const Json manifest = parse_json_strict(text);
    return manifest.is_object() && manifest.value("job_schema_version", "") == JOB_SCHEMA_VERSION;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

const PackageLayout JOB_OUTPUT_LAYOUT = {.description = "a job output",
                                         .manifest_name = JOB_MANIFEST_NAME,
                                         .folders = JOB_OUTPUT_FOLDERS,
                                         .is_own_manifest = is_own_job_manifest};

// The job's models in order: its GMPE, or each branch's of its logic tree.
std::vector<const PgaGmpe*> job_models(const GmpeOrLogicTree& gmpe) {
  if (const GmpePtr* model = std::get_if<GmpePtr>(&gmpe)) return {model->get()};
  std::vector<const PgaGmpe*> models;
  for (const GmpeLogicTreeBranch& branch : std::get<LogicTreePtr>(gmpe)->branches())
    models.push_back(branch.gmpe().get());
  return models;
}

// Everything the calculations of one job share.
struct JobContext {
  const Job& job;
  const HazardEngine engine;
  const std::vector<SourcePtr> sources;
  ProgressReport& progress;
  std::size_t map_sites_per_step;
  ProcessGroup& processes;
};

// Runs `work` at rank 0 alone, as a step that ends at every process together.
void at_root(ProcessGroup& processes, const std::function<void()>& work) {
  gather_step(processes, [&] {
    if (processes.is_root()) work();
    return std::string();
  });
}

// Rank 0's note on a shared task: how long it waited for the other processes after computing its
// own share, of the task's time.
void note_waiting(ProgressReport& progress, const std::string& task, std::chrono::steady_clock::time_point started,
                  std::chrono::steady_clock::time_point computed) {
  const auto now = std::chrono::steady_clock::now();
  progress.note(task + ": waited " + format_fixed(std::chrono::duration<double>(now - computed).count(), 3) + " s of " +
                format_fixed(std::chrono::duration<double>(now - started).count(), 3) + " s for the other processes");
}

// The annual rates of a map's return periods, in order.
std::vector<double> map_rates(const JobMap& map) {
  std::vector<double> rates;
  for (const double period : map.return_periods_years) rates.push_back(1.0 / period);
  return rates;
}

// The maps of one measure at `rates` (one per rate, in order) from their sites' results.
std::vector<HazardMap> measure_maps(const JobIntensityMeasure& measure, std::span<const double> rates,
                                    std::vector<MapSiteResults>& results) {
  const IntensityRequest intensity = check_intensity_request(measure.intensity_measure(), "g", measure.period_s);
  std::vector<HazardMap> maps;
  for (std::size_t r = 0; r < rates.size(); ++r) {
    maps.emplace_back(rates[r], intensity.label(), "g", measure.period_s, std::move(results[r].points),
                      std::move(results[r].failures));
  }
  return maps;
}

// The maps of one measure at every return period of `map` (one per period, in order) from one
// curve per site, over `sites` (all of the map's, or this process's block of them), computed in
// steps of map_sites_per_step sites with a progress line for `task` after each; the sites are
// independent, so the steps give the bits of one call over all sites. A block's progress stands for
// the whole map's: the blocks are of equal estimated work and run at once, so the share of its
// sites done is about the share of the map's.
std::vector<HazardMap> compute_map(const JobContext& context, const JobMap& map, std::span<const Site> sites,
                                   const JobIntensityMeasure& measure, const std::string& task) {
  const std::vector<double> rates = map_rates(map);
  std::vector<MapSiteResults> results(rates.size());
  const auto started = std::chrono::steady_clock::now();
  const std::size_t step_sites = std::max<std::size_t>(context.map_sites_per_step, 1);
  for (std::size_t first = 0; first < sites.size(); first += step_sites) {
    const std::size_t count = std::min(step_sites, sites.size() - first);
    const std::vector<HazardMap> step = context.engine.compute_hazard_maps({
        .sites = sites.subspan(first, count),
        .sources = context.sources,
        .intensity_levels = measure.levels,
        .annual_exceedance_rates = rates,
        .intensity_measure = measure.intensity_measure(),
        .period_s = measure.period_s,
        .continue_on_error = true,
    });
    for (std::size_t r = 0; r < rates.size(); ++r) {
      results[r].points.insert(results[r].points.end(), step[r].points().begin(), step[r].points().end());
      results[r].failures.insert(results[r].failures.end(), step[r].failures().begin(), step[r].failures().end());
    }
    const std::size_t map_sites_done = (first + count) * map.sites.size() / sites.size();
    context.progress.sites_done("Map " + task, map_sites_done, map.sites.size(), started);
  }
  return measure_maps(measure, rates, results);
}

// The maps of one measure computed by every process over its block of sites (`block_starts`, one
// block per rank), every return period's results in one exchange, gathered at rank 0 in site
// order; the other ranks return none. A block's failure ends the map as the first failing site of
// a single run would: blocks are in site order and the lowest failing rank wins.
std::vector<HazardMap> compute_shared_map(const JobContext& context, const JobMap& map,
                                          std::span<const std::size_t> block_starts, const JobIntensityMeasure& measure,
                                          const std::string& task) {
  const auto block_of = [&](std::size_t rank) {
    return std::span<const Site>(map.sites).subspan(block_starts[rank], block_starts[rank + 1] - block_starts[rank]);
  };
  const std::span<const Site> own = block_of(static_cast<std::size_t>(context.processes.rank()));
  const auto started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point computed;
  const std::vector<std::string> shares = gather_step(context.processes, [&] {
    std::string bytes =
        own.empty() ? std::string() : encode_map_share(own, compute_map(context, map, own, measure, task));
    computed = std::chrono::steady_clock::now();
    return bytes;
  });
  if (!context.processes.is_root()) return {};
  const std::vector<double> rates = map_rates(map);
  std::vector<MapSiteResults> results(rates.size());
  for (std::size_t rank = 0; rank < shares.size(); ++rank) decode_map_share(shares[rank], block_of(rank), results);
  note_waiting(context.progress, "Map " + task, started, computed);
  return measure_maps(measure, rates, results);
}

// The engine's estimate of each site's events: the cost that balances the blocks of the processes.
std::vector<double> site_costs(const JobContext& context, std::span<const Site> sites) {
  std::vector<double> costs;
  costs.reserve(sites.size());
  for (const Site& site : sites)
    costs.push_back(1.0 + estimated_event_count(site.point(), context.job.project->sources()));
  return costs;
}

// Adds a computed map to the outcome, counting its failing sites.
void add_map(JobOutcome& outcome, const JobMap& map, const std::string& name, HazardMap computed) {
  const std::size_t failed = computed.failures().size();
  const std::string& stored = outcome.results.add_hazard_map(name, std::move(computed));
  if (failed > 0) {
    outcome.map_failures.push_back(
        {.map_name = map.name, .result_name = stored, .failed_sites = failed, .sites = map.sites.size()});
  }
}

void compute_maps(const JobContext& context, JobOutcome& outcome) {
  const bool shared = context.processes.size() > 1;
  for (const JobMap& map : context.job.maps) {
    std::vector<std::size_t> block_starts;
    gather_step(context.processes, [&] {
      validate_sites(map.sites);
      if (shared) block_starts = balanced_blocks(site_costs(context, map.sites), context.processes.size());
      return std::string();
    });
    for (const JobIntensityMeasure& measure : context.job.intensity_measures) {
      const std::string task = map_measure_name(map, measure);
      std::vector<HazardMap> maps = shared ? compute_shared_map(context, map, block_starts, measure, task)
                                           : compute_map(context, map, map.sites, measure, task);
      // Empty at the ranks other than 0 of a shared map.
      for (std::size_t r = 0; r < maps.size(); ++r) {
        add_map(outcome, map, map_result_name(map, measure, map.return_periods_years[r]), std::move(maps[r]));
      }
    }
  }
}

void compute_deaggregations(const JobContext& context, const std::vector<HazardCurve>& curves,
                            ProjectResults& results) {
  if (!context.job.deaggregation) return;
  const JobDeaggregation& bins = *context.job.deaggregation;
  const Site& site = context.job.project->site();
  for (std::size_t index = 0; index < curves.size(); ++index) {
    const JobIntensityMeasure& measure = context.job.intensity_measures[index];
    for (const double period : bins.return_periods_years) {
      const DeaggregationRequest request{
          .site = site,
          .sources = context.sources,
          .intensity_level = curves[index].intensity_at_annual_rate(1.0 / period),
          .magnitude_bin_edges = bins.magnitude_bin_edges,
          .distance_bin_edges_km = bins.distance_bin_edges_km,
          .intensity_measure = measure.intensity_measure(),
          .period_s = measure.period_s,
      };
      const std::string name = deaggregation_result_name(measure, period);
      results.add_deaggregation(name, context.engine.compute_deaggregation(request));
      if (bins.epsilon_bin_edges) {
        results.add_epsilon_deaggregation(
            name, context.engine.compute_epsilon_deaggregation({request, *bins.epsilon_bin_edges}));
      }
      context.progress.note("Deaggregation " + name + " done");
    }
  }
}

void compute_spectra(const JobContext& context, const std::vector<HazardCurve>& curves, ProjectResults& results) {
  std::vector<SpectrumHazardCurve> spectral;
  for (std::size_t index = 0; index < curves.size(); ++index) {
    const std::optional<double> period = context.job.intensity_measures[index].period_s;
    if (period) spectral.emplace_back(*period, curves[index]);
  }
  for (const double return_period : context.job.spectrum_return_periods_years) {
    results.add_uniform_hazard_spectrum(spectrum_result_name(return_period),
                                        UniformHazardSpectrumBuilder::at_annual_rate(spectral, 1.0 / return_period));
  }
}

// The blocks of a site curve that this process computes: the blocks, split in consecutive shares
// of about equal estimated work, one per process. A source's estimated events spread evenly over
// its blocks (its magnitude bins).
BlockRange own_curve_blocks(const JobContext& context, std::span<const std::size_t> source_block_counts) {
  const GeoPoint& site = context.job.project->site().point();
  std::vector<double> costs;
  for (std::size_t s = 0; s < source_block_counts.size(); ++s) {
    const std::size_t blocks = source_block_counts[s];
    if (blocks == 0) continue;
    const double source_cost = 1.0 + context.job.project->sources()[s]->estimated_event_count(site);
    costs.insert(costs.end(), blocks, source_cost / static_cast<double>(blocks));
  }
  const std::vector<std::size_t> starts = balanced_blocks(costs, context.processes.size());
  const auto rank = static_cast<std::size_t>(context.processes.rank());
  return {starts[rank], starts[rank + 1]};
}

// The site's curve for one intensity measure. Over several processes each sums the events of its
// share of the curve's blocks, and rank 0 merges the exact sums into the curve of a single process
// and raises the failure that one would meet first; the other ranks return nothing.
std::optional<HazardCurve> compute_site_curve(const JobContext& context, const JobIntensityMeasure& measure) {
  const HazardCurveRequest request{
      .site = context.job.project->site(),
      .sources = context.sources,
      .intensity_levels = measure.levels,
      .intensity_measure = measure.intensity_measure(),
      .period_s = measure.period_s,
  };
  ProcessGroup& processes = context.processes;
  if (processes.size() == 1) return context.engine.compute_hazard_curve(request);
  std::optional<CurveShare> own;
  const auto started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point computed;
  const std::vector<std::string> shares = gather_step(processes, [&] {
    own = context.engine.compute_hazard_curve_share(
        request, [&](std::span<const std::size_t> counts) { return own_curve_blocks(context, counts); });
    computed = std::chrono::steady_clock::now();
    return processes.is_root() ? std::string() : encode_curve_share(*own);
  });
  std::optional<HazardCurve> curve;
  at_root(processes, [&] {
    note_waiting(context.progress, "Hazard curve " + measure.label(), started, computed);
    std::vector<CurveShare> all;
    all.push_back(std::move(*own));
    for (std::size_t rank = 1; rank < shares.size(); ++rank) all.push_back(decode_curve_share(shares[rank]));
    curve = context.engine.merge_hazard_curve_shares(request, all);
  });
  return curve;
}

// The site's curves, their return-period tables, the spectra and the deaggregations; over several
// processes, rank 0 computes all but the curves alone, in the same order as a single process.
void compute_site_results(const JobContext& context, JobOutcome& outcome) {
  const Job& job = context.job;
  const Project& project = *job.project;
  at_root(context.processes, [&] {
    require_estimated_events_within(project.site().point(), project.sources(), DEFAULT_MAX_ESTIMATED_EVENTS);
    context.progress.note("Prepared " + std::to_string(context.sources.size()) + " sources");
  });
  std::vector<HazardCurve> curves;
  for (const JobIntensityMeasure& measure : job.intensity_measures) {
    std::optional<HazardCurve> curve = compute_site_curve(context, measure);
    at_root(context.processes, [&] {
      curves.push_back(std::move(*curve));
      outcome.results.add_hazard_curve(measure.label(), curves.back());
      if (!job.return_periods_years.empty()) {
        outcome.return_period_tables.push_back(curves.back().return_period_acceleration(job.return_periods_years));
      }
      context.progress.note("Hazard curve " + measure.label() + " done");
    });
  }
  at_root(context.processes, [&] {
    compute_spectra(context, curves, outcome.results);
    compute_deaggregations(context, curves, outcome.results);
  });
}

// The models' inputs outside their published ranges, summed over every process at rank 0 (empty
// at the other ranks): the models whose count is not 0, named as the job names them.
std::vector<ModelRangeCount> gather_range_counts(const JobContext& context) {
  const std::vector<std::uint64_t> own = context.engine.range_counts().above_maximum_magnitude();
  const std::vector<std::string> shares = gather_step(context.processes, [&] {
    std::string text;
    for (const std::uint64_t count : own) text.append(std::to_string(count)).append(" ");
    return text;
  });
  std::vector<ModelRangeCount> counts;
  if (!context.processes.is_root()) return counts;
  std::vector<std::uint64_t> total(own.size(), 0);
  for (const std::string& share : shares) {
    std::istringstream numbers(share);
    for (std::uint64_t& sum : total) {
      std::uint64_t count = 0;
      numbers >> count;
      sum += count;
    }
  }
  const Json& entries = context.job.model_entries;
  const std::vector<const PgaGmpe*> models = job_models(context.job.gmpe);
  for (std::size_t index = 0; index < total.size(); ++index) {
    if (total[index] == 0) continue;
    const bool tree = entries.is_array();
    counts.push_back({.model = (tree ? entries[index] : entries).at("name").get<std::string>(),
                      .place = tree ? "logic_tree[" + std::to_string(index) + "]" : std::string("gmpe"),
                      .maximum_magnitude = gmpe_maximum_magnitude(*models[index]).value_or(0.0),
                      .above_maximum_magnitude = total[index]});
  }
  return counts;
}

JobOutcome compute_job_here(const Job& job, ProgressReport& progress, std::size_t map_sites_per_step,
                            ProcessGroup& processes) {
  const Project& project = *job.project;
  const JobContext context{.job = job,
                           .engine = HazardEngine(job.gmpe),
                           .sources = std::vector<SourcePtr>(project.sources().begin(), project.sources().end()),
                           .progress = progress,
                           .map_sites_per_step = map_sites_per_step,
                           .processes = processes};
  std::vector<PlannedFile> input_files = job_input_files(job);
  JobOutcome outcome{.results = ProjectResults({.project_name = project.name(),
                                                .project_id = project.project_id(),
                                                .metadata = run_metadata(resolved_job(job), input_files)}),
                     .input_files = std::move(input_files)};
  compute_site_results(context, outcome);
  compute_maps(context, outcome);
  outcome.model_range_counts = gather_range_counts(context);
  return outcome;
}

Json model_range_record(const std::vector<ModelRangeCount>& counts) {
  Json record = Json::array();
  for (const ModelRangeCount& count : counts) {
    record.push_back({{"inputs_above_maximum_magnitude", count.above_maximum_magnitude},
                      {"maximum_magnitude", count.maximum_magnitude},
                      {"model", count.model},
                      {"place", count.place}});
  }
  return record;
}

Json map_failures_record(const std::vector<MapFailureCount>& failures) {
  Json record = Json::array();
  for (const MapFailureCount& failure : failures) {
    record.push_back({{"failed_sites", failure.failed_sites},
                      {"failures_file", failure.failures_file()},
                      {"map", failure.map_name},
                      {"result", failure.result_name},
                      {"sites", failure.sites}});
  }
  return record;
}

}  // namespace

std::string MapFailureCount::failures_file() const { return "results/hazard_maps/" + result_name + "_failures.csv"; }

std::vector<std::string> job_warnings(const JobOutcome& outcome) {
  std::vector<std::string> lines;
  for (const MapFailureCount& failure : outcome.map_failures) {
    lines.push_back(fmt::format("Map {}: {} of {} sites failed; see {}", failure.map_name, failure.failed_sites,
                                failure.sites, failure.failures_file()));
  }
  for (const ModelRangeCount& count : outcome.model_range_counts) {
    lines.push_back(fmt::format("Model {} ({}): {} inputs above its maximum magnitude {} were evaluated as given",
                                count.model, count.place, count.above_maximum_magnitude,
                                format_general(count.maximum_magnitude)));
  }
  return lines;
}

JobOutcome compute_job(const Job& job, const JobRunOptions& options) {
  ProgressReport silent(nullptr);
  ProgressReport& progress = options.progress != nullptr ? *options.progress : silent;
  SingleProcess alone;
  ProcessGroup& processes = options.processes != nullptr ? *options.processes : alone;
  return run_with_thread_limit(options.max_threads,
                               [&] { return compute_job_here(job, progress, options.map_sites_per_step, processes); });
}

std::vector<PlannedFile> plan_job_output(const Job& job, const JobOutcome& outcome) {
  std::vector<PlannedFile> files;
  for (PlannedFile& file : outcome.results.package_files())
    files.push_back({"results/" + file.path, std::move(file.bytes)});
  for (std::size_t index = 0; index < outcome.return_period_tables.size(); ++index) {
    files.push_back(
        {return_period_table_file(job.intensity_measures[index]), outcome.return_period_tables[index].csv_text()});
  }
  for (const auto* entry : outcome.results.hazard_maps().sorted()) {
    files.push_back({map_geojson_file(entry->first), map_geojson(entry->second)});
  }
  if (!job.output_formats.empty()) {
    for (PlannedFile& file : OutputManager().plan_package(outcome.results, job.output_formats).files) {
      files.push_back({"output/" + file.path, std::move(file.bytes)});
    }
  }
  for (const PlannedFile& file : outcome.input_files) {
    files.push_back({std::string(JOB_INPUTS_FOLDER) + "/" + file.path, file.bytes});
  }
  Json listed = Json::array();
  for (const PlannedFile& file : files) listed.push_back(file.path);
  files.push_back({std::string(JOB_MANIFEST_NAME),
                   write_json({{"files", std::move(listed)},
                               {"inputs_digest", inputs_digest(outcome.input_files)},
                               {"job_schema_version", JOB_SCHEMA_VERSION},
                               {"map_failures", map_failures_record(outcome.map_failures)},
                               {"model_range_counts", model_range_record(outcome.model_range_counts)},
                               {"sha256", file_sha256s(files)}},
                              {.final_newline = true})});
  return files;
}

std::vector<std::string> run_job(const Job& job, const std::filesystem::path& output_directory,
                                 const JobRunOptions& options) {
  SingleProcess alone;
  ProcessGroup& processes = options.processes != nullptr ? *options.processes : alone;
  // Rank 0 alone touches the output directory.
  at_root(processes, [&] { check_package_target(output_directory, false, JOB_OUTPUT_LAYOUT); });
  const JobOutcome outcome = compute_job(job, options);
  at_root(processes, [&] { write_package(output_directory, false, JOB_OUTPUT_LAYOUT, plan_job_output(job, outcome)); });
  if (options.progress != nullptr) options.progress->note("Output written");
  return job_warnings(outcome);
}

}  // namespace velmora
