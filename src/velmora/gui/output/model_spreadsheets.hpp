#pragma once

#include <string>
#include <vector>

#include "velmora/gui/session/session_records.hpp"
#include "velmora/output/xlsx_writer.hpp"

namespace velmora::gui {

// One solution model's result as a single-sheet workbook, with the lines its export reports.
struct ModelSpreadsheet {
  std::string proposed_file_name;
  std::string sheet_name;
  std::vector<XlsxRow> rows;  // the header first
  std::vector<double> column_widths;
  std::vector<std::string> report_lines;
};

// MODEL 1: "Distance (km)" and one median-PGA column per plotted magnitude, ascending; one row per
// distance.
ModelSpreadsheet model1_spreadsheet(const GmpeAttenuationCurves& curves, const std::string& gmpe_name);

// MODEL 2: the hazard curve (rate, level) beside the return-period table (period, intensity),
// separated by an empty column, over as many rows as the longer of the two; cells beyond a list,
// and intensities the curve does not reach, are empty.
ModelSpreadsheet model2_spreadsheet(const GuiSolutionSummary& summary);

// MODEL 3 or 4: one row (longitude, latitude, value) per node, latitudes ascending outside,
// longitudes ascending inside; a node without a value has an empty value cell. The value column,
// the proposed file name and the report name the map's measure ("SA(1 s) (g)",
// "Velmora_MODEL4_SA_1s_Hazard_Map.xlsx"); the report also names its model or logic tree.
ModelSpreadsheet map_spreadsheet(int model_number, const GuiHazardMap& map);

}  // namespace velmora::gui
