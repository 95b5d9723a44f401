/*
 * Turns a project and a ground-motion model into a hazard curve, stores the curve in a results
 * object and, for a run from a project file, exports the package. The entry points nest: the file
 * run calls the results run, which calls the bare calculation. The file run builds the job
 * document before calculating, because the metadata handed to the results holds that document and
 * its digest.
 */
#include "velmora/runner/project_runner.hpp"

#include <utility>
#include <variant>

#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/results/result_name.hpp"
#include "velmora/results/result_package.hpp"
#include "velmora/results/run_record.hpp"

namespace velmora {

HazardCurve compute_project_hazard_curve(const ProjectHazardCurveRequest& request) {
  const auto& modeled = request.project.sources();
  // The estimate comes first, so an oversized run is refused before the sources are copied or the
  // engine is built.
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

ProjectResults run_project_hazard_curve(const ProjectHazardCurveRequest& request, std::string_view result_name,
                                        const Metadata& metadata) {
  // The curve is computed before the results exist, so an error leaves no half-filled results
  // object.
  HazardCurve curve = compute_project_hazard_curve(request);
  ProjectResults results(
      {.project_name = request.project.name(), .project_id = request.project.project_id(), .metadata = metadata});
  results.add_hazard_curve(result_name, std::move(curve));
  return results;
}

Json project_run_job(const Project& project, const ProjectFileRunRequest& request) {
  Json document = {{"schema_version", JOB_SCHEMA_VERSION}, {"project", project.to_dict()}};
  // get_if returns null when the variant does not hold a single model; std::get then reads the
  // logic tree.
  if (const GmpePtr* model = std::get_if<GmpePtr>(&request.gmpe)) {
    document["gmpe"] = {{"name", (*model)->type_name()}, {"options", Json::object()}};
  } else {
    Json branches = Json::array();
    for (const GmpeLogicTreeBranch& branch : std::get<LogicTreePtr>(request.gmpe)->branches()) {
      branches.push_back(
          {{"name", branch.gmpe()->type_name()}, {"options", Json::object()}, {"weight", branch.weight()}});
    }
    document["logic_tree"] = std::move(branches);
  }
  Json measure = {{"imt", request.intensity_measure}};
  // Without a period the key is left out rather than written as null.
  if (request.period_s) measure["period_s"] = *request.period_s;
  measure["levels"] = request.intensity_levels;
  document["intensity_measures"] = Json::array({std::move(measure)});
  return document;
}

ProjectResults run_project_file(const ProjectFileRunRequest& request) {
  const Project project = Project::load_json(request.project_file);
  // What the export will refuse is refused before the calculation, which can take hours.
  result_slug(request.result_name);
  // The false must agree with the overwrite flag of the export below, or this check would no
  // longer predict what the export refuses.
  check_result_package_target(request.output_directory, false);
  const Json job = project_run_job(project, request);
  // The digest covers exactly these bytes, so a change in the formatting or the final newline
  // changes it.
  const std::vector<PlannedFile> inputs{{"job.json", write_json(job, {.final_newline = true})}};
  // The request holds the project by reference, so the local project has to outlive this call.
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
      request.result_name, run_metadata(job, inputs));
  results.export_package(request.output_directory, {.overwrite = false});
  return results;
}

}  // namespace velmora
