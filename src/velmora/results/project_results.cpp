/*
 * Collects the results of a run by kind and turns them into the files of a package. The
 * constructor checks the identifying fields once, and the add methods then file each result under
 * a slug that is unique within its kind. For an export, package_files renders the results as CSV
 * text in memory, builds a manifest that lists those files, and passes both to
 * plan_result_package; export_package hands the finished plan to write_package. Planning comes
 * before writing, so an error while rendering leaves the target directory untouched.
 */
#include "velmora/results/project_results.hpp"

#include <algorithm>
#include <chrono>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/text.hpp"
#include "velmora/core/timestamp.hpp"
#include "velmora/core/uuid.hpp"
#include "velmora/results/result_csv.hpp"
#include "velmora/results/result_name.hpp"
#include "velmora/results/result_package.hpp"
#include "velmora/results/runtime_version.hpp"

namespace velmora {
namespace fs = std::filesystem;

// A linear scan that compares stored slugs, so the key must already be in slug form. The pointer
// refers into the vector and holds only until the next add of the same kind, which may move the
// entries.
template <typename Result>
const Result* NamedResults<Result>::find(std::string_view key) const {
  const auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.first == key; });
  return it == entries_.end() ? nullptr : &it->second;
}

// Sorts pointers rather than entries, which leaves the order of addition intact and copies no
// results. The pointers must not be kept across an add.
template <typename Result>
std::vector<const typename NamedResults<Result>::Entry*> NamedResults<Result>::sorted() const {
  std::vector<const Entry*> sorted;
  sorted.reserve(entries_.size());
  for (const Entry& entry : entries_) sorted.push_back(&entry);
  // std::string compares bytes as unsigned, which for UTF-8 is code-point order.
  std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->first < b->first; });
  return sorted;
}

template <typename Result>
const std::string& NamedResults<Result>::add(std::string_view name, Result result) {
  std::string key = result_slug(name);
  // Two different names that give the same slug collide here. The test comes before the insertion,
  // so the stored entries are unchanged when it throws.
  if (find(key) != nullptr) throw ValidationError("Duplicate result name: \"" + key + "\".");
  // The returned reference points at the key inside the vector, so a caller that needs it after
  // another add of this kind must copy it.
  return entries_.emplace_back(std::move(key), std::move(result)).first;
}

namespace {

std::string checked_project_name(std::string name) {
  // A blank name is refused, but an accepted one is returned as given, without trimming.
  if (is_blank(name)) throw ValidationError("Results project name must not be empty.");
  return name;
}

std::string checked_project_id(std::optional<std::string> id) {
  if (!id) return new_uuid_v4();
  if (!is_valid_uuid(*id)) throw ValidationError("Results project ID must be a valid UUID.");
  return std::move(*id);
}

std::string checked_created_utc(std::optional<std::string> created) {
  if (!created) return format_utc_iso8601(std::chrono::system_clock::now());
  // Parsing serves only as a check: the caller's own text is what gets stored, with its offset and
  // precision unchanged.
  const std::optional<Iso8601DateTime> parsed = parse_iso8601(*created);
  if (!parsed) throw ValidationError("Results creation time must be a valid ISO 8601 timestamp.");
  // A time without an offset parses correctly but does not fix a moment in UTC, so it gets its own
  // message.
  if (!parsed->utc_offset_minutes) throw ValidationError("Results creation time must include a UTC offset.");
  return std::move(*created);
}

// Plans one file per result of a kind, names in code-point order, its text made by `to_text`.
template <typename Result, typename ToText>
void plan_texts(std::vector<PackageFile>& files, const NamedResults<Result>& results, std::string_view folder,
                std::string_view result_type, ToText to_text) {
  for (const auto* entry : results.sorted()) {
    const Result& result = entry->second;
    // The stored slug doubles as the file name: a curve stored as site1 is planned as
    // hazard_curves/site1.csv.
    files.push_back({.path = std::string(folder) + "/" + entry->first + ".csv",
                     .result_type = std::string(result_type),
                     .result_name = entry->first,
                     .bytes = to_text(result)});
  }
}

// A map's own file and, when any site failed, the file of its failures.
void plan_maps(std::vector<PackageFile>& files, const NamedResults<HazardMap>& maps) {
  for (const auto* entry : maps.sorted()) {
    const HazardMap& map = entry->second;
    const std::string stem = "hazard_maps/" + entry->first;
    files.push_back(
        {.path = stem + ".csv", .result_type = "hazard_map", .result_name = entry->first, .bytes = map.csv_text()});
    // A map without failures adds one file and a map with failures adds two, which share the same
    // result name and differ in path and type.
    if (map.failures().empty()) continue;
    files.push_back({.path = stem + "_failures.csv",
                     .result_type = "hazard_map_failures",
                     .result_name = entry->first,
                     .bytes = map.failures_csv_text()});
  }
}

}  // namespace

// Members are initialised in the order the class declares them, so that order decides which error
// is reported when several fields are bad. Reordering the declarations would change it.
ProjectResults::ProjectResults(ProjectResultsFields fields)
    : project_name_(checked_project_name(std::move(fields.project_name))),
      project_id_(checked_project_id(std::move(fields.project_id))),
      created_utc_(checked_created_utc(std::move(fields.created_utc))),
      software_version_(std::move(fields.software_version)),
      metadata_(normalize_metadata(fields.metadata)) {}

// Like the other add methods, this takes the result by value and moves it on. If the name is a
// duplicate, a result the caller moved in is destroyed along with the exception.
const std::string& ProjectResults::add_hazard_curve(std::string_view name, HazardCurve curve) {
  return hazard_curves_.add(name, std::move(curve));
}

const std::string& ProjectResults::add_uniform_hazard_spectrum(std::string_view name, UniformHazardSpectrum spectrum) {
  return uniform_hazard_spectra_.add(name, std::move(spectrum));
}

const std::string& ProjectResults::add_hazard_map(std::string_view name, HazardMap map) {
  return hazard_maps_.add(name, std::move(map));
}

const std::string& ProjectResults::add_deaggregation(std::string_view name, HazardDeaggregation deaggregation) {
  return deaggregations_.add(name, std::move(deaggregation));
}

const std::string& ProjectResults::add_epsilon_deaggregation(std::string_view name,
                                                             EpsilonHazardDeaggregation deaggregation) {
  return epsilon_deaggregations_.add(name, std::move(deaggregation));
}

fs::path ProjectResults::export_package(const fs::path& directory, const ResultExportOptions& options) const {
  // The arguments are evaluated before write_package starts, so the whole plan exists by then.
  return write_package(directory, options.overwrite, RESULT_PACKAGE_LAYOUT, package_files());
}

std::vector<PlannedFile> ProjectResults::package_files() const {
  std::vector<PackageFile> files;
  // The order of these calls is the order in which the files are planned, and it is independent of
  // the order in the manifest.
  plan_texts(files, hazard_curves_, "hazard_curves", "hazard_curve",
             [](const HazardCurve& curve) { return hazard_curve_csv(curve); });
  plan_texts(files, uniform_hazard_spectra_, "uhs", "uniform_hazard_spectrum",
             [](const UniformHazardSpectrum& spectrum) { return uniform_hazard_spectrum_csv(spectrum); });
  plan_maps(files, hazard_maps_);
  plan_texts(files, deaggregations_, "deaggregation", "mr_deaggregation",
             [](const HazardDeaggregation& deaggregation) { return deaggregation_csv(deaggregation); });
  plan_texts(files, epsilon_deaggregations_, "epsilon_deaggregation", "mr_epsilon_deaggregation",
             [](const EpsilonHazardDeaggregation& deaggregation) { return deaggregation_csv(deaggregation); });

  // A second view of the plan, sorted for the manifest only. The pointers stay valid because
  // nothing is added to files after this point. As an example, deaggregation/a.csv is listed
  // before hazard_curves/a.csv although it was planned after it.
  std::vector<const PackageFile*> by_path;
  by_path.reserve(files.size());
  for (const PackageFile& file : files) by_path.push_back(&file);
  std::sort(by_path.begin(), by_path.end(),
            [](const PackageFile* a, const PackageFile* b) { return a->path < b->path; });
  // Starts as an explicit array so that a project without results lists [] and not null.
  Json listed = Json::array();
  for (const PackageFile* file : by_path)
    listed.push_back(Json{{"path", file->path}, {"result_type", file->result_type}});

  // The manifest describes the result files but does not list itself, since the list was completed
  // before its text is made.
  const Json manifest = {
      {"created_utc", created_utc_},
      {"files", std::move(listed)},
      {"metadata", metadata_},
      {"project_id", project_id_},
      {"project_name", project_name_},
      {"schema_version", RESULTS_SCHEMA_VERSION},
      {"software",
       {{"name", RESULTS_SOFTWARE_NAME}, {"runtime_version", runtime_version()}, {"version", software_version_}}},
  };
  // Text mode on this platform ends lines with LF, which is what write_json writes.
  std::string manifest_text =
      write_json(manifest, {.sort_keys = true, .final_newline = true, .non_finite_tokens = true});
  // The move empties files, so by_path must not be used from here on.
  return plan_result_package(std::move(files), std::move(manifest_text));
}

// The member templates are defined in this source file, so other source files can link against
// them only for the kinds instantiated here. A new kind of result needs its own line, placed after
// the definitions.
template class NamedResults<HazardCurve>;
template class NamedResults<UniformHazardSpectrum>;
template class NamedResults<HazardMap>;
template class NamedResults<HazardDeaggregation>;
template class NamedResults<EpsilonHazardDeaggregation>;

}  // namespace velmora
