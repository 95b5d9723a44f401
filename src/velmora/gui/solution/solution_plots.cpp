#include "velmora/gui/solution/solution_plots.hpp"

#include <QGraphicsView>

namespace velmora::gui {

void draw_hazard_curve(QGraphicsView& /*canvas*/, const std::vector<double>& /*levels*/,
                       const std::vector<double>& /*rates*/) {}

void draw_return_period_curve(QGraphicsView& /*canvas*/,
                              const std::vector<GuiReturnPeriodResult>& /*return_period_results*/,
                              const std::vector<double>& /*intensity_levels*/,
                              const std::vector<double>& /*annual_rates*/, const std::string& /*site_name*/,
                              const std::string& /*intensity_measure*/) {}

QString show_model1(SolutionCanvases /*canvases*/, const GmpeAttenuationCurves& /*curves*/,
                    const Model1FormTexts& /*form*/) {
  return {};
}

QString show_hazard_map(SolutionCanvases /*canvases*/, const GuiHazardMap& /*map*/, const std::string& /*title*/,
                        const std::string& /*gmpe_name*/) {
  return {};
}

}  // namespace velmora::gui
