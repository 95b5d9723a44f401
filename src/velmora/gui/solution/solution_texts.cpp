/*
 * Turns model numbers, elapsed seconds and hazard-curve summaries into display strings. The
 * functions keep no state between calls apart from one constant table of titles and help texts.
 * Numbers go through a shared helper that limits significant digits, and optional values that are
 * absent become a placeholder.
 */
#include "velmora/gui/solution/solution_texts.hpp"

#include "velmora/core/format.hpp"

namespace velmora::gui {
namespace {

QString general(double value, int significant_digits) {
  return QString::fromStdString(format_general(value, significant_digits));
}

QString two_digits(std::int64_t value) { return QString::number(value).rightJustified(2, '0'); }

}  // namespace

const SolutionModelTexts& solution_model_texts(int model_number) {
  static const std::array<SolutionModelTexts, 4> TEXTS{{
      {"GMPE Attenuation Curves", "MODEL 1 Information",
       "MODEL 1 — GMPE attenuation: PGA vs distance for M5, M6, M7, M8"},
      {"Hazard Curve", "Site — PGA / SA vs Return Period",
       "MODEL 2 — Site PSHA: annual exceedance vs PGA + PGA vs return period"},
      {"PGA / SA Hazard Map", "Map Target", "MODEL 3 — Probability-based PGA contour map"},
      {"PGA / SA Hazard Map", "Map Target", "MODEL 4 — Return-period PGA contour map"},
  }};
  // The array counts from 0, so model 3 reads entry 2, while 0 or 5 reads entry 1, the texts of
  // MODEL 2.
  return TEXTS.at(model_number >= 1 && model_number <= 4 ? model_number - 1 : 1);
}

int solution_model_number(const QString& choice) {
  for (int model = 1; model <= 4; ++model) {
    // The match is exact, including case and spaces: "MODEL 3" gives 3, but "model 3" falls
    // through to 2.
    if (choice == QString("MODEL %1").arg(model)) return model;
  }
  return 2;
}

QString elapsed_text(std::int64_t whole_seconds) {
  // 125 seconds split into 2 and 5 and show as "Elapsed: 02:05"; 6000 seconds show as "100:00",
  // because the padding does not cut longer numbers.
  return QString("Elapsed: %1:%2").arg(two_digits(whole_seconds / 60), two_digits(whole_seconds % 60));
}

std::vector<std::array<QString, 3>> engineering_result_rows(const GuiSolutionSummary& summary) {
  std::vector<std::array<QString, 3>> rows;
  rows.reserve(summary.return_period_results.size());
  for (const GuiReturnPeriodResult& result : summary.return_period_results) {
    rows.push_back({general(result.return_period_years, 6), general(result.annual_exceedance_rate, 8),
                    result.intensity_g ? general(*result.intensity_g, 6) : QString("N/A")});
  }
  return rows;
}

QString summary_details_text(const GuiSolutionSummary& summary) {
  QStringList lines{
      "Project: " + QString::fromStdString(summary.project_name),
      "GMPE: " + QString::fromStdString(summary.gmpe_name),
      "Intensity measure: " + QString::fromStdString(summary.intensity_measure),
      "Period: " + (summary.period_s ? general(*summary.period_s, 6) + " s" : QString("—")),
      QString("Hazard points: %1").arg(summary.intensity_levels.size()),
      QString(),
      "Intensity (g)      Annual exceedance rate",
  };
  // The levels set the number of lines and the rates are read at the same index, so a summary must
  // hold at least as many rates as levels.
  for (std::size_t i = 0; i < summary.intensity_levels.size(); ++i) {
    lines << general(summary.intensity_levels[i], 8).leftJustified(18) +
                 general(summary.annual_exceedance_rates[i], 10);
  }
  return lines.join('\n');
}

}  // namespace velmora::gui
