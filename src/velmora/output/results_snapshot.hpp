#pragma once

#include <string>

#include "velmora/core/hazard/deaggregation_result.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/results/project_results.hpp"

namespace velmora {

// What a magnitude-distance deaggregation says at a glance: intensity_measure, intensity_level,
// unit and total_annual_exceedance_rate of the result; magnitude_contributions and
// distance_contributions, each label ("5-5.5", "0-10 km": the cell's edges in the six-digit general
// format) with the plain running sum of its cells' fractions in stored order; dominant_magnitude_bin
// and dominant_distance_bin, {bin, fraction} of the largest total (the earlier label on a tie), or
// null without cells. The period is not part of it.
Json deaggregation_summary(const HazardDeaggregation& deaggregation);

// The snapshot an output export fingerprints and writes: input_identity (project_name, project_id,
// created_utc, software_version, metadata) and results (hazard_curves: name -> intensity_measure,
// unit and points of intensity_level, annual_exceedance_rate and return_period_years in level
// order; deaggregations: name -> deaggregation_summary; uniform_hazard_spectra_count,
// hazard_maps_count and epsilon_deaggregations_count). A point whose rate is zero has no finite
// return period; it is written as null, so that every snapshot can be hashed.
Json results_snapshot(const ProjectResults& results);

// The SHA-256 digest of the canonical JSON text of `document` (canonical_json), 64 lower-case
// hexadecimal digits. A non-finite number anywhere throws ValidationError
// "Out-of-range float values are not JSON compliant: {number}." (inf, -inf or nan).
std::string json_hash(const Json& document);

}  // namespace velmora
