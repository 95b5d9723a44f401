#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/results/project_results.hpp"

namespace velmora {

// The formats an output export can write, each into a sub-folder of that name.
inline constexpr std::array<std::string_view, 3> SUPPORTED_FORMATS = {"standard", "explainable", "machine_readable"};

// The manifest of an output package and the version of its layout.
inline constexpr std::string_view OUTPUT_MANIFEST_NAME = "output_manifest.json";
inline constexpr std::string_view OUTPUT_MANAGER_SCHEMA = "1.0";

// What an output export wrote. Immutable.
struct OutputReceipt {
  std::filesystem::path root;
  // The selected formats, normalised, in selection order.
  std::vector<std::string> formats;
  // SHA-256 of the canonical text of the snapshot's input_identity, 64 lower-case hex digits.
  std::string input_hash;
  // SHA-256 of the canonical text of the snapshot's results.
  std::string result_hash;
};

// Options of OutputManager::export_results.
struct OutputExportOptions {
  std::vector<std::string> formats = {"standard"};
  // Replace an earlier output package at the directory.
  bool overwrite = false;
};

// Each format trimmed and lower-cased (ASCII), duplicates dropped with the first kept. Throws
// ValidationError "At least one output format must be selected." for none and
// "Unsupported output format(s): {list}." with the unknown names sorted and joined by ", ".
std::vector<std::string> normalize_output_formats(std::span<const std::string> formats);

// An output package planned in memory: what the receipt reports (no root yet) and the files in
// writing order, the manifest last.
struct OutputPlan {
  OutputReceipt receipt;
  std::vector<PlannedFile> files;
};

// A read-only presentation layer over ProjectResults: writes the selected formats into one folder
// and fingerprints the run. Has no state.
class OutputManager {
 public:
  // Writes the output package at `directory`:
  //   standard/                             the result package of ProjectResults::export_package
  //   machine_readable/results.json         the whole results_snapshot
  //   machine_readable/run_metadata.json    created_utc, formats, input_hash, project_id,
  //                                         result_hash, software_version
  //   explainable/contribution_summary.json deaggregation_summaries, note, project_id, project_name
  //   output_manifest.json                  formats, input_hash, output_manager_schema, result_hash
  // only the folders of the selected formats, in this order whatever the order of the formats.
  // JSON files: two-space indent, keys sorted at every depth, UTF-8, a final newline.
  //
  // The formats are checked first (normalize_output_formats), then the snapshot is built and hashed
  // (json_hash), then the whole package is planned in memory and written by write_package: a
  // directory that holds anything is refused without overwrite (`Export directory is not empty:
  // "{root}".`) and replaced with it only when it is an earlier output package (`Export directory
  // is not an output package and will not be replaced: "{root}".`); a failure at any step leaves
  // the directory as it was. The results are not changed.
  OutputReceipt export_results(const ProjectResults& results, const std::filesystem::path& directory,
                               const OutputExportOptions& options = {}) const;

  // The files export_results writes for these formats, checked and hashed as there; nothing is
  // written. A caller that writes them inside a package of its own gets the same bytes.
  OutputPlan plan_package(const ProjectResults& results, std::span<const std::string> formats) const;
};

}  // namespace velmora
