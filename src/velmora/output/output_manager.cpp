/*
 * Turns project results into a package of files for the chosen formats and writes it to a folder.
 * plan_package does the work in memory: it normalises the formats, builds one snapshot, hashes two
 * parts of it and lists the files, with the manifest at the end. export_results passes that list
 * to write_package together with the layout that tells an earlier package from a foreign folder.
 * The manifest check and the manifest written here must therefore keep the same keys.
 */
#include "velmora/output/output_manager.hpp"

#include <algorithm>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/text.hpp"
#include "velmora/output/results_snapshot.hpp"
#include "velmora/results/result_package.hpp"

namespace velmora {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view CONTRIBUTION_NOTE =
    "Derived only from existing deaggregation results; no hazard recalculation performed.";

// An exact comparison, so the list must already be normalised; "Standard" would not match
// "standard".
bool selected(const std::vector<std::string>& formats, std::string_view format) {
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Text mode on this platform ends lines with LF, which is what write_json writes.
std::string json_file(const Json& document) {
  // Sorted keys make the bytes independent of the order in which the callers below list the
  // members.
  return write_json(document, {.sort_keys = true, .final_newline = true, .non_finite_tokens = true});
}

// Checks that the keys exist and that formats is an array, not what the values are: a manifest
// with another schema version is still recognised. Text rejected with std::invalid_argument counts
// as foreign.
bool is_own_output_manifest(std::string_view text) {
  try {
    const Json manifest = parse_json_strict(text);
    return manifest.is_object() && manifest.contains("output_manager_schema") && manifest.contains("input_hash") &&
           manifest.contains("result_hash") && manifest.contains("formats") && manifest["formats"].is_array();
  } catch (const std::invalid_argument&) {
    return false;
  }
}

// Names the folders of all supported formats, not just the selected ones, since an earlier package
// may have been made with another selection.
const PackageLayout OUTPUT_PACKAGE_LAYOUT = {.description = "an output package",
                                             .manifest_name = OUTPUT_MANIFEST_NAME,
                                             .folders = SUPPORTED_FORMATS,
                                             .is_own_manifest = is_own_output_manifest};

}  // namespace

// " Standard", "STANDARD", "explainable" become "standard", "explainable". A blank entry is not
// ignored: it trims to an empty name, which is unsupported.
std::vector<std::string> normalize_output_formats(std::span<const std::string> formats) {
  std::vector<std::string> normalized;
  for (const std::string& format : formats) {
    std::string name = ascii_lower(trim(format));
    if (!selected(normalized, name)) normalized.push_back(std::move(name));
  }
  if (normalized.empty()) throw ValidationError("At least one output format must be selected.");
  // Unknown names are gathered before throwing, so one error reports them together: "pdf" and
  // "csv" give "csv, pdf".
  std::vector<std::string> unsupported;
  for (const std::string& name : normalized) {
    if (std::find(SUPPORTED_FORMATS.begin(), SUPPORTED_FORMATS.end(), name) == SUPPORTED_FORMATS.end()) {
      unsupported.push_back(name);
    }
  }
  if (!unsupported.empty()) {
    std::sort(unsupported.begin(), unsupported.end());
    std::string list;
    for (const std::string& name : unsupported) list.append(list.empty() ? "" : ", ").append(name);
    throw ValidationError("Unsupported output format(s): " + list + ".");
  }
  return normalized;
}

// A format added to SUPPORTED_FORMATS also needs a block here; without one it would be accepted
// and listed in the manifest but produce no files.
OutputPlan OutputManager::plan_package(const ProjectResults& results,
                                       std::span<const std::string> formats_asked) const {
  std::vector<std::string> formats = normalize_output_formats(formats_asked);
  const Json snapshot = results_snapshot(results);
  // The identity includes created_utc, so two runs that differ only in creation time have
  // different input hashes, while result_hash covers the results part alone.
  std::string input_hash = json_hash(snapshot["input_identity"]);
  std::string result_hash = json_hash(snapshot["results"]);

  std::vector<PlannedFile> plan;
  if (selected(formats, "standard")) {
    for (PlannedFile& file : results.package_files()) plan.push_back({"standard/" + file.path, std::move(file.bytes)});
  }
  if (selected(formats, "machine_readable")) {
    plan.push_back({"machine_readable/results.json", json_file(snapshot)});
    plan.push_back(
        {"machine_readable/run_metadata.json", json_file({{"created_utc", results.created_utc()},
                                                          {"formats", formats},
                                                          {"input_hash", input_hash},
                                                          {"project_id", results.project_id()},
                                                          {"result_hash", result_hash},
                                                          {"software_version", results.software_version()}})});
  }
  if (selected(formats, "explainable")) {
    // Takes the summaries from the snapshot instead of computing them again, so they match
    // results.json.
    plan.push_back({"explainable/contribution_summary.json",
                    json_file({{"deaggregation_summaries", snapshot["results"]["deaggregations"]},
                               {"note", CONTRIBUTION_NOTE},
                               {"project_id", results.project_id()},
                               {"project_name", results.project_name()}})});
  }
  // Added whatever the selection, and last, after the files it stands for.
  plan.push_back({std::string(OUTPUT_MANIFEST_NAME), json_file({{"formats", formats},
                                                                {"input_hash", input_hash},
                                                                {"output_manager_schema", OUTPUT_MANAGER_SCHEMA},
                                                                {"result_hash", result_hash}})});
  // The strings are moved only here, because the JSON documents above still read them.
  return {.receipt = {.formats = std::move(formats),
                      .input_hash = std::move(input_hash),
                      .result_hash = std::move(result_hash)},
          .files = std::move(plan)};
}

OutputReceipt OutputManager::export_results(const ProjectResults& results, const fs::path& directory,
                                            const OutputExportOptions& options) const {
  OutputPlan plan = plan_package(results, options.formats);
  write_package(directory, options.overwrite, OUTPUT_PACKAGE_LAYOUT, plan.files);
  // Set after the write, so a receipt with a root exists only for a package that was written.
  plan.receipt.root = directory;
  // A member of a local object is not moved implicitly on return, so without std::move the receipt
  // would be copied.
  return std::move(plan.receipt);
}

}  // namespace velmora
