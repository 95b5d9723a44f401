#include "velmora/jobs/job_runner.hpp"

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <utility>

#include "velmora/core/format.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sources/work_estimate.hpp"
#include "velmora/jobs/map_geojson.hpp"
#include "velmora/output/output_manager.hpp"
#include "velmora/results/result_name.hpp"

namespace velmora {
namespace {

std::string period_suffix(double return_period_years) { return "_" + format_general(return_period_years) + "yr"; }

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

// Everything the calculations of one job share.
struct JobContext {
  const Job& job;
  const HazardEngine engine;
  const std::vector<SourcePtr> sources;
  ProgressReport& progress;
  std::size_t map_sites_per_step;
};

// One map at one rate, computed in steps of map_sites_per_step sites with a progress line after
// each; the sites are independent, so the steps give the bits of one call over all sites.
HazardMap compute_map(const JobContext& context, const JobMap& map, const JobIntensityMeasure& measure,
                      double return_period_years, const std::string& name) {
  const double rate = 1.0 / return_period_years;
  const std::span<const Site> sites(map.sites);
  std::vector<HazardMapPoint> points;
  std::vector<HazardMapFailure> failures;
  std::string intensity_measure;
  std::string unit;
  points.reserve(sites.size());
  const auto started = std::chrono::steady_clock::now();
  const std::size_t step_sites = std::max<std::size_t>(context.map_sites_per_step, 1);
  for (std::size_t first = 0; first < sites.size(); first += step_sites) {
    const std::size_t count = std::min(step_sites, sites.size() - first);
    HazardMap step = context.engine.compute_hazard_map({
        .sites = sites.subspan(first, count),
        .sources = context.sources,
        .intensity_levels = measure.levels,
        .annual_exceedance_rate = rate,
        .intensity_measure = measure.intensity_measure(),
        .period_s = measure.period_s,
        .continue_on_error = true,
    });
    intensity_measure = step.intensity_measure();
    unit = step.unit();
    points.insert(points.end(), step.points().begin(), step.points().end());
    failures.insert(failures.end(), step.failures().begin(), step.failures().end());
    context.progress.sites_done("Map " + name, first + count, sites.size(), started);
  }
  return HazardMap(rate, std::move(intensity_measure), std::move(unit), measure.period_s, std::move(points),
                   std::move(failures));
}

void compute_maps(const JobContext& context, ProjectResults& results) {
  for (const JobMap& map : context.job.maps) {
    validate_sites(map.sites);
    for (const JobIntensityMeasure& measure : context.job.intensity_measures) {
      for (const double period : map.return_periods_years) {
        const std::string name = map.name + "_" + measure.label() + period_suffix(period);
        results.add_hazard_map(name, compute_map(context, map, measure, period, name));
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
      const std::string name = measure.label() + period_suffix(period);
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
    results.add_uniform_hazard_spectrum("UHS" + period_suffix(return_period),
                                        UniformHazardSpectrumBuilder::at_annual_rate(spectral, 1.0 / return_period));
  }
}

JobOutcome compute_job_here(const Job& job, ProgressReport& progress, std::size_t map_sites_per_step) {
  const Project& project = *job.project;
  require_estimated_events_within(project.site().point(), project.sources(), DEFAULT_MAX_ESTIMATED_EVENTS);
  const JobContext context{.job = job,
                           .engine = HazardEngine(job.gmpe),
                           .sources = std::vector<SourcePtr>(project.sources().begin(), project.sources().end()),
                           .progress = progress,
                           .map_sites_per_step = map_sites_per_step};
  progress.note("Prepared " + std::to_string(context.sources.size()) + " sources");
  JobOutcome outcome{.results = ProjectResults({.project_name = project.name(), .project_id = project.project_id()})};
  std::vector<HazardCurve> curves;
  for (const JobIntensityMeasure& measure : job.intensity_measures) {
    curves.push_back(context.engine.compute_hazard_curve({
        .site = project.site(),
        .sources = context.sources,
        .intensity_levels = measure.levels,
        .intensity_measure = measure.intensity_measure(),
        .period_s = measure.period_s,
    }));
    outcome.results.add_hazard_curve(measure.label(), curves.back());
    if (!job.return_periods_years.empty()) {
      outcome.return_period_tables.push_back(curves.back().return_period_acceleration(job.return_periods_years));
    }
    progress.note("Hazard curve " + measure.label() + " done");
  }
  compute_spectra(context, curves, outcome.results);
  compute_deaggregations(context, curves, outcome.results);
  compute_maps(context, outcome.results);
  return outcome;
}

}  // namespace

JobOutcome compute_job(const Job& job, const JobRunOptions& options) {
  ProgressReport silent(nullptr);
  ProgressReport& progress = options.progress != nullptr ? *options.progress : silent;
  return run_with_thread_limit(options.max_threads,
                               [&] { return compute_job_here(job, progress, options.map_sites_per_step); });
}

std::vector<PlannedFile> plan_job_output(const Job& job, const JobOutcome& outcome) {
  std::vector<PlannedFile> files;
  for (PlannedFile& file : outcome.results.package_files())
    files.push_back({"results/" + file.path, std::move(file.bytes)});
  for (std::size_t index = 0; index < outcome.return_period_tables.size(); ++index) {
    files.push_back({"return_periods/" + result_slug(job.intensity_measures[index].label()) + ".csv",
                     outcome.return_period_tables[index].csv_text()});
  }
  for (const auto* entry : outcome.results.hazard_maps().sorted()) {
    files.push_back({"geojson/" + entry->first + ".geojson", map_geojson(entry->second)});
  }
  if (!job.output_formats.empty()) {
    for (PlannedFile& file : OutputManager().plan_package(outcome.results, job.output_formats).files) {
      files.push_back({"output/" + file.path, std::move(file.bytes)});
    }
  }
  Json listed = Json::array();
  for (const PlannedFile& file : files) listed.push_back(file.path);
  files.push_back({std::string(JOB_MANIFEST_NAME),
                   write_json({{"files", std::move(listed)}, {"job_schema_version", JOB_SCHEMA_VERSION}},
                              {.final_newline = true})});
  return files;
}

void run_job(const Job& job, const std::filesystem::path& output_directory, const JobRunOptions& options) {
  check_result_package_target(output_directory, false);
  const JobOutcome outcome = compute_job(job, options);
  write_package(output_directory, false, JOB_OUTPUT_LAYOUT, plan_job_output(job, outcome));
  if (options.progress != nullptr) options.progress->note("Output written");
}

}  // namespace velmora
