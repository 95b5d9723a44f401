#pragma once

#include <QString>
#include <string>
#include <vector>

#include "velmora/gui/session/session_records.hpp"

class QGraphicsView;

namespace velmora::gui {

// The drawings of the Solution Manager's two canvases. Each canvas is a QGraphicsView whose scene
// coordinates are its viewport's pixels (x to the right, y downward); a drawing creates the view's
// scene when it has none, removes every item from it first and sets the scene rectangle to the
// viewport. The canvas size is read after pending layout; a canvas that is not laid out yet (20
// pixels or less in either direction, 50 or less for the map) is drawn at 560 x 250 (map 900 x 560).

// The top and bottom canvases of the Solution Manager.
struct SolutionCanvases {
  QGraphicsView& hazard;
  QGraphicsView& return_period;
};

// MODEL 2, top canvas: annual exceedance rate against level on log axes, through the pairs whose
// values are both positive; fewer than two such pairs show "Not enough positive hazard-curve points.".
void draw_hazard_curve(QGraphicsView& canvas, const std::vector<double>& levels, const std::vector<double>& rates);

// MODEL 2, bottom canvas: level against return period (up to 10^6 years), the return-period
// results as markers and the 475, 975 and 2475-year results with callouts. `site_name` empty shows
// "Site".
void draw_return_period_curve(QGraphicsView& canvas, const std::vector<GuiReturnPeriodResult>& return_period_results,
                              const std::vector<double>& intensity_levels, const std::vector<double>& annual_rates,
                              const std::string& site_name, const std::string& intensity_measure);

// The texts of a MODEL 1 plot that come from the form.
struct Model1FormTexts {
  std::string gmpe_name;
  std::string vs30_text;  // the site Vs30 as typed
  std::string rake_text;  // the rake as typed
};

// MODEL 1 on both canvases: the median-PGA curves against distance on the top canvas and their
// summary on the bottom one. Returns the details text. The caller empties the Engineering Results
// table. Curves without two distances of positive PGA to span a log axis raise
// std::invalid_argument "MODEL 1 needs at least two distances with positive PGA to draw a log
// axis.", before anything is drawn.
QString show_model1(SolutionCanvases canvases, const GmpeAttenuationCurves& result, const Model1FormTexts& form);

// MODEL 3/4 on the top canvas: the grid as coloured bands with iso-acceleration lines and their
// labels, titled "{model_title} — {measure}" ("SA(1 s)"); the bottom canvas is cleared. The caller
// applies the map layout first (the drawing finishes pending layout itself) and empties the
// Engineering Results table. Returns the details text, which names the map's model or logic tree
// and its measure.
QString show_hazard_map(SolutionCanvases canvases, const GuiHazardMap& map, const std::string& model_title);

}  // namespace velmora::gui
