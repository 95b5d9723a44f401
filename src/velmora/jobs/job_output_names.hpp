#pragma once

#include <string>
#include <string_view>

#include "velmora/jobs/job_file.hpp"

namespace velmora {

// The longest file name the output takes: what common file systems allow for one name, in bytes.
inline constexpr std::size_t MAX_OUTPUT_FILE_NAME_BYTES = 255;

// The names of a job's results, which result_slug makes the stems of their files (T is the return
// period in "%g"): "{map}_{label}_{T}yr" for a map, "{label}_{T}yr" for a deaggregation and
// "UHS_{T}yr" for a spectrum.
std::string map_result_name(const JobMap& map, const JobIntensityMeasure& measure, double return_period_years);
// The name of a map at one measure over all its return periods, "{map}_{label}": its progress task.
std::string map_measure_name(const JobMap& map, const JobIntensityMeasure& measure);
std::string deaggregation_result_name(const JobIntensityMeasure& measure, double return_period_years);
std::string spectrum_result_name(double return_period_years);

// The output's files that take their names from the job, outside the result package.
std::string return_period_table_file(const JobIntensityMeasure& measure);  // "return_periods/{label}.csv"
std::string map_geojson_file(std::string_view map_slug);                   // "geojson/{map}.geojson"

// Checks, before anything is computed, that every file the job's output names after its results
// can be written: each name at most MAX_OUTPUT_FILE_NAME_BYTES bytes, and no two paths equal when
// ASCII case is ignored (one file on a case-insensitive file system). A refusal is a ValidationError
// naming what in the job gives the file, e.g. "maps[1], PGA at 475 years: its output file
// "results/hazard_maps/GRID_PGA_475yr.csv" is that of maps[0], PGA at 475 years
// ("results/hazard_maps/grid_PGA_475yr.csv") when letter case is ignored."
void require_writable_output_names(const Job& job);

}  // namespace velmora
