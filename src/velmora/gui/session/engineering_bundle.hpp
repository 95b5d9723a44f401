#pragma once

#include <filesystem>

#include "velmora/gui/session/session_records.hpp"
#include "velmora/output/output_manager.hpp"

namespace velmora {

// The bundle's own files beside the output package `package` (which the receipt describes), each
// written atomically into `directory`:
//   hazard_curve.csv                  intensity_g,annual_exceedance_rate per curve point
//   return_period_results.csv         return_period_years,annual_exceedance_rate,intensity_g
//   engineering_summary.txt           the summary for a reader, line feeds
//   engineering_output_manifest.json  names, files and hashes, ASCII only, no final line feed
// The CSVs end every row with CR LF and write numbers in the shortest round-trip form.
void write_engineering_files(const std::filesystem::path& directory, const GuiSolutionSummary& summary,
                             const OutputReceipt& package);

}  // namespace velmora
