#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "velmora/gui/session/session_records.hpp"

namespace velmora::gui {

// The frame titles and help text of one solution model.
struct SolutionModelTexts {
  QString top_frame_title;
  QString bottom_frame_title;
  QString help_text;
};

// Model 1 to 4; any other number is MODEL 2's.
const SolutionModelTexts& solution_model_texts(int model_number);

// The model number of a choice text "MODEL 1" ... "MODEL 4"; 2 for any other text.
int solution_model_number(const QString& choice);

// "Elapsed: mm:ss" for whole seconds since a run started; minutes keep growing past 99.
QString elapsed_text(std::int64_t whole_seconds);

// The Engineering Results rows of a summary: return period (%g), annual rate (%.8g), intensity
// (%.6g, "N/A" when the curve does not reach the rate).
std::vector<std::array<QString, 3>> engineering_result_rows(const GuiSolutionSummary& summary);

// The Calculation Details text of a MODEL 2 summary: the run's identity, then one line per curve
// point (the level in %.8g padded to 18 characters, then the rate in %.10g).
QString summary_details_text(const GuiSolutionSummary& summary);

}  // namespace velmora::gui
