#pragma once

// One hazard-curve run of a project: compute the site's curve, collect it as results, export the
// result package. Nothing here catches: every error of loading, computing or exporting reaches the
// caller unchanged.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/hazard/hazard_curve.hpp"
#include "velmora/core/sources/area_partition.hpp"
#include "velmora/core/sources/project.hpp"
#include "velmora/core/sources/work_estimate.hpp"
#include "velmora/gmpe/logic_tree.hpp"
#include "velmora/results/project_results.hpp"

namespace velmora {

struct ProjectHazardCurveRequest {
  const Project& project;
  GmpeOrLogicTree gmpe;
  std::vector<double> intensity_levels;
  std::string intensity_measure = "PGA";
  std::string unit = "g";
  std::optional<double> period_s;
  std::optional<int> max_threads;  // all cores when absent; the curve is the same for any count
  // A calculation estimated at more events is refused before it starts (see work_estimate.hpp).
  double max_estimated_events = DEFAULT_MAX_ESTIMATED_EVENTS;
  // The effective map of the project's sources when the caller shares one over many runs of the
  // same sources (the nodes of a map grid); each run builds its own when null.
  const EffectiveAreaMap* effective_area_map = nullptr;
};

struct ProjectFileRunRequest {
  std::filesystem::path project_file;
  GmpeOrLogicTree gmpe;
  std::vector<double> intensity_levels;
  std::filesystem::path output_directory;
  std::string result_name = "pga";
  std::string intensity_measure = "PGA";
  std::string unit = "g";
  std::optional<double> period_s;
  std::optional<int> max_threads;
  double max_estimated_events = DEFAULT_MAX_ESTIMATED_EVENTS;
};

// The hazard curve at the project's site from all its sources, on at most max_threads threads; a
// calculation estimated at more than max_estimated_events events is refused before it starts.
HazardCurve compute_project_hazard_curve(const ProjectHazardCurveRequest& request);

// New results named after the project (its name and ID, created now, with `metadata`) holding the
// project's hazard curve under `result_name`.
ProjectResults run_project_hazard_curve(const ProjectHazardCurveRequest& request, std::string_view result_name = "pga",
                                        const Metadata& metadata = {});

// The run as the document of a job file of the same calculation (velmora-run computes the same
// curve from it): the project inlined (Project::to_dict), the model as {"name": its type name,
// "options": {}} or the logic tree's branches with their weights, the measure and its levels.
Json project_run_job(const Project& project, const ProjectFileRunRequest& request);

// Loads the project file, runs it and exports the results into the output directory, which must
// be absent or empty: an earlier package is never replaced. The result name and the output
// directory are checked before the calculation starts, and the directory again at export. The
// results' metadata records the run (run_metadata): its job (project_run_job) and the inputs
// digest of that job as the one input file "job.json" (write_json with a final newline).
ProjectResults run_project_file(const ProjectFileRunRequest& request);

}  // namespace velmora
