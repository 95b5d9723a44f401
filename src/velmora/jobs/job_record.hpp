#pragma once

#include <string_view>
#include <vector>

#include "velmora/core/json_values.hpp"
#include "velmora/jobs/job_file.hpp"
#include "velmora/results/result_package.hpp"

namespace velmora {

// The folder of a job's output that holds the job as it was run.
inline constexpr std::string_view JOB_INPUTS_FOLDER = "inputs";

// The job as it was run, as the document of a job file that reads nothing outside its own folder:
// the project inlined (Project::to_dict, every default filled in), the user models as
// "user_models/{n}.json", each model with its options ({} for none) and weight, the measures and
// their levels, every return-period list as the increasing periods computed (probabilities
// converted), each map's grid or its site list as "sites/{n}.csv" (n counts maps from 1), the
// deaggregation's edges (interior epsilon edges) and the output formats. Reading it again gives the
// same job: the same results, bit for bit.
Json resolved_job(const Job& job);

// The files that hold the job as it was run, paths relative to JOB_INPUTS_FOLDER: "job.json"
// (resolved_job), "user_models/{n}.json" (each definition as read) and "sites/{n}.csv" (each site
// list's sites, numbers in their shortest round-trip form).
std::vector<PlannedFile> job_input_files(const Job& job);

}  // namespace velmora
