/*
 * Turns a job into a self-contained JSON document and the set of files that go with it. The
 * document refers to user models and site lists by relative path, and the file planner builds its
 * paths with the same two helpers, so each reference matches a planned file. Both functions only
 * read the job and return values in memory; writing to disk is left to the caller.
 */
#include "velmora/jobs/job_record.hpp"

#include <string>

#include "velmora/core/csv.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_writer.hpp"

namespace velmora {
namespace {

std::string user_model_file(std::size_t index) { return "user_models/" + std::to_string(index + 1) + ".json"; }
// The number is the map's position among all maps, grid maps included, so numbers can skip: a grid
// map followed by a site-list map yields only "sites/2.csv".
std::string site_list_file(std::size_t map_index) { return "sites/" + std::to_string(map_index + 1) + ".csv"; }

Json intensity_measure_entry(const JobIntensityMeasure& measure) {
  Json entry = {{"imt", measure.intensity_measure()}};
  if (measure.period_s) entry["period_s"] = *measure.period_s;
  entry["levels"] = measure.levels;
  return entry;
}

// The index must be the map's position in job.maps, because job_input_files names the site list
// from that same position.
Json map_entry(const JobMap& map, std::size_t index) {
  Json entry = {{"name", map.name}};
  if (map.grid) {
    const SiteGrid& grid = *map.grid;
    entry["grid"] = {{"longitude_min", grid.longitude_min}, {"longitude_max", grid.longitude_max},
                     {"latitude_min", grid.latitude_min},   {"latitude_max", grid.latitude_max},
                     {"spacing_deg", grid.spacing_deg},     {"vs30_m_s", grid.vs30_m_s}};
  } else {
    entry["sites_csv"] = site_list_file(index);
  }
  entry["return_periods_years"] = map.return_periods_years;
  return entry;
}

Json deaggregation_entry(const JobDeaggregation& deaggregation) {
  Json entry = {{"return_periods_years", deaggregation.return_periods_years},
                {"magnitude_bin_edges", deaggregation.magnitude_bin_edges},
                {"distance_bin_edges_km", deaggregation.distance_bin_edges_km}};
  if (deaggregation.epsilon_bin_edges) {
    const std::vector<double>& edges = *deaggregation.epsilon_bin_edges;  // -inf, the job's edges, +inf
    // Drops the two infinite outer edges, which JSON numbers cannot express: {-inf, -1, 1, +inf}
    // is written as {-1, 1}. At least two edges must be present, or the iterator range is invalid.
    entry["epsilon_bin_edges"] = std::vector<double>(edges.begin() + 1, edges.end() - 1);
  }
  return entry;
}

std::string site_list_text(const std::vector<Site>& sites) {
  // The header fixes the column order, so the appends below must change with it; latitude comes
  // before longitude.
  std::string text = "site_name,latitude,longitude,vs30_m_s\n";
  for (const Site& site : sites) {
    text.append(csv_field(site.name())).append(",").append(format_shortest(site.latitude())).append(",");
    text.append(format_shortest(site.longitude())).append(",").append(format_shortest(site.vs30())).append("\n");
  }
  return text;
}

}  // namespace

Json resolved_job(const Job& job) {
  Json document = {{"schema_version", JOB_SCHEMA_VERSION}, {"project", job.project->to_dict()}};
  if (!job.user_model_texts.empty()) {
    Json files = Json::array();
    for (std::size_t index = 0; index < job.user_model_texts.size(); ++index) files.push_back(user_model_file(index));
    document["user_models"] = std::move(files);
  }
  // The shape of the entries picks the key: an array is a logic tree, anything else a single
  // model.
  document[job.model_entries.is_array() ? "logic_tree" : "gmpe"] = job.model_entries;
  Json measures = Json::array();
  for (const JobIntensityMeasure& measure : job.intensity_measures)
    measures.push_back(intensity_measure_entry(measure));
  document["intensity_measures"] = std::move(measures);
  // Optional sections are left out when empty rather than written as empty lists.
  if (!job.return_periods_years.empty()) {
    document["return_periods"] = {{"return_periods_years", job.return_periods_years}};
  }
  if (!job.maps.empty()) {
    Json maps = Json::array();
    for (std::size_t index = 0; index < job.maps.size(); ++index) maps.push_back(map_entry(job.maps[index], index));
    document["maps"] = std::move(maps);
  }
  if (job.deaggregation) document["deaggregation"] = deaggregation_entry(*job.deaggregation);
  if (!job.spectrum_return_periods_years.empty()) {
    document["uniform_hazard_spectra"] = {{"return_periods_years", job.spectrum_return_periods_years}};
  }
  if (!job.output_formats.empty()) document["output_formats"] = job.output_formats;
  return document;
}

std::vector<PlannedFile> job_input_files(const Job& job) {
  std::vector<PlannedFile> files{{"job.json", write_json(resolved_job(job), {.final_newline = true})}};
  for (std::size_t index = 0; index < job.user_model_texts.size(); ++index) {
    files.push_back({user_model_file(index), job.user_model_texts[index]});
  }
  for (std::size_t index = 0; index < job.maps.size(); ++index) {
    // Tests the grid just as map_entry does, so a list is planned exactly when the document names
    // one.
    if (!job.maps[index].grid) files.push_back({site_list_file(index), site_list_text(job.maps[index].sites)});
  }
  return files;
}

}  // namespace velmora
