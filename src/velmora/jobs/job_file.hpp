#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/geometry/site.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/sources/project.hpp"
#include "velmora/gmpe/logic_tree.hpp"
#include "velmora/jobs/site_list.hpp"
#include "velmora/results/run_record.hpp"

namespace velmora {

// The one job file format read is JOB_SCHEMA_VERSION: its "schema_version" must be exactly that text.

// Caps on the counts a job file sets, checked before anything of that size is allocated.
inline constexpr std::size_t MAX_JOB_INTENSITY_MEASURES = 100;
inline constexpr std::size_t MAX_JOB_INTENSITY_LEVELS = 1000;
inline constexpr std::size_t MAX_JOB_RETURN_PERIODS = 100;
inline constexpr std::size_t MAX_JOB_BRANCHES = 100;
inline constexpr std::size_t MAX_JOB_USER_MODELS = 100;
inline constexpr std::size_t MAX_JOB_MAPS = 100;
inline constexpr std::size_t MAX_JOB_MAP_SITES = 1'000'000;
inline constexpr std::size_t MAX_JOB_BIN_EDGES = 1000;
inline constexpr std::size_t MAX_JOB_DEAGGREGATION_BINS = 1'000'000;
// Job files, project files and site lists larger than this are refused before they are read.
inline constexpr std::uintmax_t MAX_JOB_INPUT_BYTES = 256u << 20;

// PGA (no period) or SA at a period, with the levels of its hazard curve.
struct JobIntensityMeasure {
  std::optional<double> period_s;
  std::vector<double> levels;

  std::string intensity_measure() const { return period_s ? "SA" : "PGA"; }
  // "PGA" or "SA(0.2)".
  std::string label() const;
};

// A hazard map: its name, its sites in order and the return periods it is drawn at.
struct JobMap {
  std::string name;
  std::vector<Site> sites;
  std::vector<double> return_periods_years;
  // The grid the sites were sampled from, when the job gives a grid rather than a site list.
  std::optional<SiteGrid> grid;
};

struct JobDeaggregation {
  std::vector<double> return_periods_years;
  std::vector<double> magnitude_bin_edges;
  std::vector<double> distance_bin_edges_km;
  // From -infinity to +infinity through the job's interior edges; absent when the job asks for
  // magnitude-distance bins only.
  std::optional<std::vector<double>> epsilon_bin_edges;
};

// Everything a job file asks for, read and checked. Every return-period list is strictly
// increasing; an empty list asks for nothing of its kind.
struct Job {
  std::shared_ptr<const Project> project;
  GmpeOrLogicTree gmpe;
  std::vector<JobIntensityMeasure> intensity_measures;
  std::vector<double> return_periods_years;
  std::vector<JobMap> maps;
  std::optional<JobDeaggregation> deaggregation;
  std::vector<double> spectrum_return_periods_years;
  // Normalised output-manager formats; empty for none.
  std::vector<std::string> output_formats;
  // The models as the job names them, for the record of the run: {"name", "options"} ({} for
  // none), with "weight" in a logic tree; an object for "gmpe", an array for "logic_tree".
  Json model_entries;
  // The definitions of the user models, as read from their files, in the job's order.
  std::vector<std::string> user_model_texts;
};

// Reads a job document. Relative file names in it (project file, user-model files, site lists) are
// taken from `base_folder`. User-model files are registered in the process's model registry as
// they are read. Every refusal is a ValidationError naming the key path of the value at fault.
Job read_job(const Json& document, const std::filesystem::path& base_folder);

// Reads a job file: strict JSON (parse_json_strict), then read_job with the file's own folder.
Job load_job_file(const std::filesystem::path& path);

}  // namespace velmora
