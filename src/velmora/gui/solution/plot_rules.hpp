#pragma once

#include <string>
#include <vector>

#include "velmora/gui/session/session_records.hpp"

namespace velmora::gui {

// The geometry of the line plots in canvas pixels (x to the right, y downward), free of any
// toolkit so that every rule can be checked on its own.

// "10" followed by the power in superscript digits (UTF-8), e.g. 10⁻³.
std::string pow10_label(int power);

struct PlotBox {
  double left;
  double right;
  double top;
  double bottom;
};

// A closed interval of log10 values.
struct LogRange {
  double min;
  double max;
};

// The log10 extremes of positive values, widened on both sides by max(fraction × span, minimum).
LogRange widened_log_range(const std::vector<double>& values, double fraction, double minimum);

// One tick of a log axis: value = mantissa · 10^power. Mantissa 1 is the labelled, long tick.
struct LogTick {
  double value;
  int power;
  int mantissa;
};

// The ticks m·10^p (p from ⌊min⌋ to ⌈max⌉, m = 1…9) whose log10 lies inside the range.
std::vector<LogTick> log_ticks(LogRange range);
// The same candidates, kept when the value itself lies in [value_min, value_max].
std::vector<LogTick> log_ticks_between(LogRange range, double value_min, double value_max);

// Every how many powers of ten a label is drawn so that neighbouring labels, `label_extent_px`
// across along the axis, keep a gap of LABEL_GAP_PX: 1 when a decade spans enough pixels.
inline constexpr double LABEL_GAP_PX = 4.0;
int label_stride(double pixels_per_decade, double label_extent_px);

// Long (labelled) and short tick lengths in pixels.
inline constexpr double MAJOR_TICK_PX = 7.0;
inline constexpr double MINOR_TICK_PX = 3.0;
// Y tick labels sit this far left of the axis.
inline constexpr double Y_LABEL_GAP_PX = 9.0;

// Two log axes over a plot box.
struct LogAxes {
  PlotBox box;
  LogRange x;
  LogRange y;

  double x_px(double value) const;
  double y_px(double value) const;
};

struct PlotPoint {
  double x;
  double y;
};

// The (x, y) pairs with both values positive, in the given order (the shorter length counts).
std::vector<PlotPoint> positive_pairs(const std::vector<double>& xs, const std::vector<double>& ys);

// The return-period curve: (rate, level) pairs with both positive, by rate descending and ties
// by level descending.
std::vector<PlotPoint> rate_level_points(const std::vector<double>& levels, const std::vector<double>& rates);
// The level at return period T, log–log interpolated between the neighbouring rates and held at
// the end levels outside them. `points` as from rate_level_points (x = rate, y = level).
double level_at_return_period(const std::vector<PlotPoint>& points, double return_period_years);

// The displayed return periods reach at most this.
inline constexpr double MAX_DISPLAY_RETURN_PERIOD_YEARS = 1e6;
// The return periods of the display: 30 evenly spaced in log10 over [min, max].
std::vector<double> display_return_periods(double min_years, double max_years);

// A callout of a reference return period: the marker at `anchor`, a leader down or up to the
// elbow's height and across to the elbow, the text at `text` anchored at its corner nearest the
// elbow.
struct Callout {
  PlotPoint anchor;
  PlotPoint elbow;
  PlotPoint text;
  bool up;
  bool left;
};
// The `index`-th callout (counting from 0) of the reference period T at pixel (x, y).
Callout place_callout(PlotPoint marker_px, double return_period_years, int index, const PlotBox& box);
// Whether T is one of 475, 975 and 2475 years (within 1e-9).
bool is_reference_return_period(double return_period_years);

// The map's width-to-height ratio: longitude span × max(0.05, |cos(mean latitude)|) over the
// latitude span, limited to [0.08, 12]; 1 for an empty axis or a latitude span of at most 1e-12.
double geographic_plot_ratio(const std::vector<double>& longitudes, const std::vector<double>& latitudes);

}  // namespace velmora::gui
