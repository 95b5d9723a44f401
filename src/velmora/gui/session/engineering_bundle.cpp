/*
 * Turns one solved summary and the receipt of its output package into four small files. Two
 * helpers render the curve and the return-period results as CSV, one renders a plain-text summary
 * and one a JSON manifest. Each returns its whole text in memory, and write_engineering_files
 * alone touches the disk. The package itself is only referred to, by its path and hashes.
 */
#include "velmora/gui/session/engineering_bundle.hpp"

#include <string>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/csv.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/json_writer.hpp"

namespace velmora {
namespace {

// Both vectors are read at the same index and the loop is bounded by the levels alone, so
// annual_exceedance_rates must hold at least as many values as intensity_levels.
std::string hazard_curve_csv(const GuiSolutionSummary& summary) {
  CsvWriter csv(LineEnding::CRLF);
  csv.write_row({"intensity_g", "annual_exceedance_rate"});
  for (std::size_t i = 0; i < summary.intensity_levels.size(); ++i) {
    csv.write_row({format_shortest(summary.intensity_levels[i]), format_shortest(summary.annual_exceedance_rates[i])});
  }
  return csv.text();
}

std::string return_period_csv(const GuiSolutionSummary& summary) {
  CsvWriter csv(LineEnding::CRLF);
  csv.write_row({"return_period_years", "annual_exceedance_rate", "intensity_g"});
  for (const GuiReturnPeriodResult& result : summary.return_period_results) {
    // A target without an intensity keeps its row: the third field is left empty, so readers still
    // find three columns.
    csv.write_row({format_shortest(result.return_period_years), format_shortest(result.annual_exceedance_rate),
                   result.intensity_g ? format_shortest(*result.intensity_g) : std::string()});
  }
  return csv.text();
}

std::string summary_text(const GuiSolutionSummary& summary, const OutputReceipt& package) {
  std::string text = "Velmora Engineering Results\n" + std::string(30, '=') + "\n";
  text += "Project: " + summary.project_name + "\n";
  text += "GMPE: " + summary.gmpe_name + "\n";
  text += "Intensity measure: " + summary.intensity_measure + "\n";
  text += "Period (s): " + (summary.period_s ? format_shortest(*summary.period_s) : std::string("N/A")) + "\n";
  text += "\nReturn-period results\n";
  for (const GuiReturnPeriodResult& result : summary.return_period_results) {
    // Numbers are rounded here for reading, with precision 10 for the rate and 8 for the
    // intensity; the CSV holds the round-trip values.
    text +=
        format_general(result.return_period_years) + " yr | rate=" + format_general(result.annual_exceedance_rate, 10) +
        " | intensity=" + (result.intensity_g ? format_general(*result.intensity_g, 8) + " g" : std::string("N/A")) +
        "\n";
  }
  text += "\nAuthoritative package: " + package.root.string() + "\n";
  text += "Input hash: " + package.input_hash + "\n";
  text += "Result hash: " + package.result_hash + "\n";
  return text;
}

std::string manifest_json(const GuiSolutionSummary& summary, const OutputReceipt& package) {
  Json manifest = Json::object();
  manifest["project_name"] = summary.project_name;
  manifest["gmpe_name"] = summary.gmpe_name;
  manifest["intensity_measure"] = summary.intensity_measure;
  // The key stays present with null when there is no period, so the manifest has the same keys for
  // each measure.
  manifest["period_s"] = summary.period_s ? Json(*summary.period_s) : Json(nullptr);
  // These names repeat the literals in write_engineering_files and must change with them. The
  // manifest does not list itself.
  manifest["files"] = Json::array({"hazard_curve.csv", "return_period_results.csv", "engineering_summary.txt",
                                   "velmora_package/output_manifest.json"});
  manifest["input_hash"] = package.input_hash;
  manifest["result_hash"] = package.result_hash;
  return write_json(manifest, {.ascii_only = true});
}

}  // namespace

void write_engineering_files(const std::filesystem::path& directory, const GuiSolutionSummary& summary,
                             const OutputReceipt& package) {
  // Each file is atomic but the set of four is not. The manifest goes last, so a write that throws
  // leaves it unwritten.
  write_file_atomically(directory / "hazard_curve.csv", hazard_curve_csv(summary));
  write_file_atomically(directory / "return_period_results.csv", return_period_csv(summary));
  write_file_atomically(directory / "engineering_summary.txt", summary_text(summary, package));
  write_file_atomically(directory / "engineering_output_manifest.json", manifest_json(summary, package));
}

}  // namespace velmora
