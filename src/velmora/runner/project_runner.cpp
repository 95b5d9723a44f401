#include "velmora/runner/project_runner.hpp"

#include <utility>

#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/results/result_name.hpp"
#include "velmora/results/result_package.hpp"

namespace velmora {

HazardCurve compute_project_hazard_curve(const ProjectHazardCurveRequest& request) {
  const auto& modeled = request.project.sources();
  require_estimated_events_within(request.project.site().point(), modeled, request.max_estimated_events);
  const std::vector<SourcePtr> sources(modeled.begin(), modeled.end());
  return run_with_thread_limit(request.max_threads, [&] {
    return HazardEngine(request.gmpe)
        .compute_hazard_curve({
            .site = request.project.site(),
            .sources = sources,
            .intensity_levels = request.intensity_levels,
            .intensity_measure = request.intensity_measure,
            .unit = request.unit,
            .period_s = request.period_s,
            .effective_area_map = request.effective_area_map,
        });
  });
}

ProjectResults run_project_hazard_curve(const ProjectHazardCurveRequest& request, std::string_view result_name) {
  HazardCurve curve = compute_project_hazard_curve(request);
  ProjectResults results({.project_name = request.project.name(), .project_id = request.project.project_id()});
  results.add_hazard_curve(result_name, std::move(curve));
  return results;
}

ProjectResults run_project_file(const ProjectFileRunRequest& request) {
  const Project project = Project::load_json(request.project_file);
  // What the export will refuse is refused before the calculation, which can take hours.
  result_slug(request.result_name);
  check_result_package_target(request.output_directory, false);
  ProjectResults results = run_project_hazard_curve(
      {
          .project = project,
          .gmpe = request.gmpe,
          .intensity_levels = request.intensity_levels,
          .intensity_measure = request.intensity_measure,
          .unit = request.unit,
          .period_s = request.period_s,
          .max_threads = request.max_threads,
          .max_estimated_events = request.max_estimated_events,
      },
      request.result_name);
  results.export_package(request.output_directory, {.overwrite = false});
  return results;
}

}  // namespace velmora
