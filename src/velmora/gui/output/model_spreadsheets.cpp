/*
 * Turns solution results already held in memory into sheet contents: header, data rows, column
 * widths, a proposed file name and report lines. No file is written and no hazard is computed
 * here. The three builders push the header first and then the data, and they share small helpers
 * that turn an absent value, or an index past the end of a list, into an empty cell. Lists of
 * unequal length therefore still give rows of full width.
 */
#include "velmora/gui/output/model_spreadsheets.hpp"

#include <algorithm>
#include <cctype>

#include "velmora/core/format.hpp"
#include "velmora/gui/session/run_configuration.hpp"

namespace velmora::gui {
namespace {

XlsxCell optional_number(const std::optional<double>& value) {
  return value ? XlsxCell(*value) : XlsxCell(std::monostate{});
}

// The bounds check lets a caller run past the end of a shorter list: with 3 values, indexes 3 and
// 4 give empty cells instead of an invalid read.
template <typename Value>
XlsxCell cell_at(const std::vector<Value>& values, std::size_t index) {
  if (index >= values.size()) return std::monostate{};
  return XlsxCell(values[index]);
}

// The measure as a file name has it: "PGA", "SA(1 s)" → "SA_1s".
std::string file_name_part(const std::string& measure) {
  // Spaces, the closing bracket and other punctuation are dropped, while the decimal point stays:
  // "SA(0.2 s)" becomes "SA_0.2s". The cast is needed because std::isalnum is undefined for
  // negative char values.
  std::string part;
  for (const char c : measure) {
    if (c == '(') part += '_';
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.') part += c;
  }
  return part;
}

}  // namespace

ModelSpreadsheet model1_spreadsheet(const GmpeAttenuationCurves& curves, const std::string& gmpe_name) {
  // Sorting pointers leaves the caller's curves in their own order and copies no medians. They
  // point into the argument, so they must not outlive this call.
  std::vector<const AttenuationCurve*> ascending;
  for (const AttenuationCurve& curve : curves.curves) ascending.push_back(&curve);
  std::stable_sort(ascending.begin(), ascending.end(),
                   [](const AttenuationCurve* a, const AttenuationCurve* b) { return a->magnitude < b->magnitude; });

  ModelSpreadsheet sheet{.proposed_file_name = "Velmora_MODEL1_GMPE_Attenuation.xlsx", .sheet_name = "MODEL 1"};
  XlsxRow header{std::string("Distance (km)")};
  sheet.column_widths.push_back(16);
  std::string magnitudes;
  for (const AttenuationCurve* curve : ascending) {
    const std::string magnitude = "M=" + format_general(curve->magnitude);
    header.emplace_back("PGA (g) — " + magnitude);
    sheet.column_widths.push_back(20);
    magnitudes += (magnitudes.empty() ? "" : ", ") + magnitude;
  }
  sheet.rows.push_back(std::move(header));
  for (std::size_t i = 0; i < curves.distances_km.size(); ++i) {
    XlsxRow row{curves.distances_km[i]};
    // Uses the same ascending order as the header, which keeps each median under its own
    // magnitude.
    for (const AttenuationCurve* curve : ascending) row.push_back(cell_at(curve->median_pga_g, i));
    sheet.rows.push_back(std::move(row));
  }
  sheet.report_lines = {"GMPE: " + gmpe_name, "Magnitudes: " + magnitudes,
                        "Rows: " + std::to_string(curves.distances_km.size())};
  return sheet;
}

ModelSpreadsheet model2_spreadsheet(const GuiSolutionSummary& summary) {
  ModelSpreadsheet sheet{.proposed_file_name = "Velmora_MODEL2_Site_PSHA.xlsx",
                         .sheet_name = "MODEL 2",
                         .column_widths = {25, 16, 4, 20, 16}};
  const std::string level = measure_label(summary.intensity_measure, summary.period_s) + " (g)";
  sheet.rows.push_back(
      {std::string("Annual exceedance rate (1/yr)"), level, std::string(), std::string("Return period (yr)"), level});
  const auto& periods = summary.return_period_results;
  // With 40 intensity levels and 3 return periods there are 40 rows, and the last 37 have an empty
  // right-hand pair.
  const std::size_t count = std::max(summary.intensity_levels.size(), periods.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Guards the direct indexing of periods below. A period whose intensity is absent still shows
    // its years, beside an empty cell.
    const bool has_period = i < periods.size();
    sheet.rows.push_back({cell_at(summary.annual_exceedance_rates, i), cell_at(summary.intensity_levels, i),
                          std::string(),
                          has_period ? XlsxCell(periods[i].return_period_years) : XlsxCell(std::monostate{}),
                          has_period ? optional_number(periods[i].intensity_g) : XlsxCell(std::monostate{})});
  }
  sheet.report_lines = {"GMPE: " + summary.gmpe_name,
                        "Hazard-curve rows: " + std::to_string(summary.intensity_levels.size()),
                        "Return-period rows: " + std::to_string(periods.size())};
  return sheet;
}

ModelSpreadsheet map_spreadsheet(int model_number, const GuiHazardMap& map) {
  const std::string model = std::to_string(model_number);
  const std::string measure = measure_label(map.intensity_measure, map.period_s);
  ModelSpreadsheet sheet{
      .proposed_file_name = "Velmora_MODEL" + model + "_" + file_name_part(measure) + "_Hazard_Map.xlsx",
      .sheet_name = "MODEL " + model,
      .column_widths = {22, 22, 18}};
  sheet.rows.push_back({std::string("X — Longitude (deg)"), std::string("Y — Latitude (deg)"), measure + " (g)"});
  // Node (row, column) lands at row × longitudes + column after the header, so rows keep the order
  // of the two axes.
  for (std::size_t row = 0; row < map.latitudes.size(); ++row) {
    for (std::size_t column = 0; column < map.longitudes.size(); ++column) {
      sheet.rows.push_back(
          {map.longitudes[column], map.latitudes[row], optional_number(map.values_g.at(row).at(column))});
    }
  }
  // The row count leaves out the header: a 3 × 4 grid reports 12 rows.
  sheet.report_lines = {"GMPE: " + map.model_name, "Intensity measure: " + measure,
                        "Grid: " + std::to_string(map.latitudes.size()) + " × " + std::to_string(map.longitudes.size()),
                        "Return period: " + format_general(map.return_period_years) + " yr",
                        "Rows: " + std::to_string(sheet.rows.size() - 1)};
  return sheet;
}

}  // namespace velmora::gui
