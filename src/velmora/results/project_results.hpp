#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/core/hazard/deaggregation_result.hpp"
#include "velmora/core/hazard/hazard_curve.hpp"
#include "velmora/core/hazard/hazard_map.hpp"
#include "velmora/core/hazard/uniform_hazard_spectrum.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/results/metadata.hpp"
#include "velmora/results/result_package.hpp"

namespace velmora {

// The program's version, the default software version of a run's results.
inline constexpr std::string_view SOFTWARE_VERSION = "0.40.9.dev6";

// Results of one kind under their stored names (slugs), in the order they were added.
template <typename Result>
class NamedResults {
 public:
  using Entry = std::pair<std::string, Result>;

  const std::vector<Entry>& entries() const noexcept { return entries_; }
  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  // The result stored under `key`, or null.
  const Result* find(std::string_view key) const;
  // The entries in code-point order of their names.
  std::vector<const Entry*> sorted() const;

 private:
  friend class ProjectResults;
  // Stores the result under the slug of `name` and returns the slug; a slug already present throws
  // ValidationError `Duplicate result name: "{slug}".` and keeps the first result.
  const std::string& add(std::string_view name, Result result);

  std::vector<Entry> entries_;
};

// The fields of a new ProjectResults; the absent ones take their defaults.
struct ProjectResultsFields {
  std::string project_name;
  // Default: a new random UUID (version 4), lower case, 36 characters.
  std::optional<std::string> project_id;
  // Default: the current UTC time, e.g. 2024-05-01T12:00:00.250000+00:00.
  std::optional<std::string> created_utc;
  std::string software_version = std::string(SOFTWARE_VERSION);
  Metadata metadata;
};

// Options of ProjectResults::export_package.
struct ResultExportOptions {
  // Replace an earlier result package at the directory.
  bool overwrite = false;
};

// The results of one project run, collected under names and exported as a result package: one
// CSV file per result and a manifest, project.json. Holds and writes results; computes nothing.
class ProjectResults {
 public:
  // Checks, in this order: the project name is not blank ("Results project name must not be
  // empty."), the ID is a UUID, hyphens ignored, optionally in braces or after "urn:uuid:" (stored
  // as passed in; "Results project ID must be a valid UUID."), the creation time is ISO 8601
  // ("Results creation time must be a valid ISO 8601 timestamp.") with a UTC offset ("Results
  // creation time must include a UTC offset."); then normalises the metadata (normalize_metadata).
  explicit ProjectResults(ProjectResultsFields fields);

  const std::string& project_name() const noexcept { return project_name_; }
  const std::string& project_id() const noexcept { return project_id_; }
  const std::string& created_utc() const noexcept { return created_utc_; }
  const std::string& software_version() const noexcept { return software_version_; }
  // A JSON object.
  const Json& metadata() const noexcept { return metadata_; }

  const NamedResults<HazardCurve>& hazard_curves() const noexcept { return hazard_curves_; }
  const NamedResults<UniformHazardSpectrum>& uniform_hazard_spectra() const noexcept { return uniform_hazard_spectra_; }
  const NamedResults<HazardMap>& hazard_maps() const noexcept { return hazard_maps_; }
  const NamedResults<HazardDeaggregation>& deaggregations() const noexcept { return deaggregations_; }
  const NamedResults<EpsilonHazardDeaggregation>& epsilon_deaggregations() const noexcept {
    return epsilon_deaggregations_;
  }

  // Each stores a result under the slug of `name` (result_slug) and returns the slug. A name is
  // unique within its own kind only.
  const std::string& add_hazard_curve(std::string_view name, HazardCurve curve);
  const std::string& add_uniform_hazard_spectrum(std::string_view name, UniformHazardSpectrum spectrum);
  const std::string& add_hazard_map(std::string_view name, HazardMap map);
  const std::string& add_deaggregation(std::string_view name, HazardDeaggregation deaggregation);
  const std::string& add_epsilon_deaggregation(std::string_view name, EpsilonHazardDeaggregation deaggregation);

  // Writes the result package at `directory` (see write_result_package for the checks and the
  // all-or-nothing replacement) and returns `directory`:
  //   hazard_curves/{name}.csv            hazard_curve
  //   uhs/{name}.csv                      uniform_hazard_spectrum
  //   hazard_maps/{name}.csv              hazard_map
  //   hazard_maps/{name}_failures.csv     hazard_map_failures (only for a map with failures)
  //   deaggregation/{name}.csv            mr_deaggregation
  //   epsilon_deaggregation/{name}.csv    mr_epsilon_deaggregation
  // kind by kind, names in code-point order, then project.json: keys sorted at every depth, two-space
  // indent, UTF-8, Infinity/-Infinity/NaN for non-finite numbers, a final newline, with created_utc,
  // files (path and result_type, sorted by path), metadata, project_id, project_name,
  // schema_version and software (name, runtime_version, version). The results are not changed.
  std::filesystem::path export_package(const std::filesystem::path& directory,
                                       const ResultExportOptions& options = {}) const;

  // The files export_package writes, in its order with project.json last, planned in memory and
  // checked as plan_result_package checks them; nothing is written.
  std::vector<PlannedFile> package_files() const;

 private:
  std::string project_name_;
  std::string project_id_;
  std::string created_utc_;
  std::string software_version_;
  Json metadata_;
  NamedResults<HazardCurve> hazard_curves_;
  NamedResults<UniformHazardSpectrum> uniform_hazard_spectra_;
  NamedResults<HazardMap> hazard_maps_;
  NamedResults<HazardDeaggregation> deaggregations_;
  NamedResults<EpsilonHazardDeaggregation> epsilon_deaggregations_;
};

}  // namespace velmora
