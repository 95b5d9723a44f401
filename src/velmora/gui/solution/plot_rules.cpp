/*
 * Computes ticks, axis ranges, pixel positions, return-period levels and callout places for the
 * log plots, plus the map's aspect ratio. The functions keep no state, and most take plain numbers
 * and return new values. A range from widened_log_range can feed both the tick functions and
 * LogAxes, while rate_level_points prepares the sorted curve that level_at_return_period needs.
 * Callers must supply positive, non-empty data where logarithms or end points are taken.
 */
#include "velmora/gui/solution/plot_rules.hpp"

#include <algorithm>
#include <cmath>

#include "velmora/core/geometry/angles.hpp"

namespace velmora::gui {
namespace {

constexpr double REFERENCE_RETURN_PERIODS_YEARS[] = {475.0, 975.0, 2475.0};
constexpr int DISPLAY_RETURN_PERIOD_COUNT = 30;

// Rounding the range outward covers partly visible decades: 0.3 to 1.2 tries powers 0 to 2, so 27
// candidates, and `keep` drops those outside.
template <typename Keep>
std::vector<LogTick> candidate_ticks(LogRange range, Keep keep) {
  std::vector<LogTick> ticks;
  const int first = static_cast<int>(std::floor(range.min));
  const int last = static_cast<int>(std::ceil(range.max));
  for (int power = first; power <= last; ++power) {
    for (int mantissa = 1; mantissa <= 9; ++mantissa) {
      const double value = mantissa * std::pow(10.0, power);
      if (keep(value)) ticks.push_back({value, power, mantissa});
    }
  }
  return ticks;
}

}  // namespace

std::string pow10_label(int power) {
  static constexpr const char* SUPERSCRIPT_DIGITS[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string label = "10";
  if (power < 0) label += "⁻";
  // Widened before the sign change because negating the smallest int would overflow.
  const std::string digits = std::to_string(power < 0 ? -static_cast<long long>(power) : power);
  for (const char digit : digits) label += SUPERSCRIPT_DIGITS[digit - '0'];
  return label;
}

// `values` must not be empty, since both extremes are dereferenced. For 0.01 to 1 with fraction
// 0.1 and minimum 0.05, the span of 2 widens by 0.2 to [-2.2, 0.2]. For a single value, a positive
// minimum keeps the range from collapsing to zero width, by which LogAxes would divide.
LogRange widened_log_range(const std::vector<double>& values, double fraction, double minimum) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  const double min = std::log10(*low);
  const double max = std::log10(*high);
  const double widen = std::max(fraction * (max - min), minimum);
  return {min - widen, max + widen};
}

std::vector<LogTick> log_ticks(LogRange range) {
  return candidate_ticks(range, [&](double value) {
    const double log_value = std::log10(value);
    return log_value >= range.min && log_value <= range.max;
  });
}

std::vector<LogTick> log_ticks_between(LogRange range, double value_min, double value_max) {
  return candidate_ticks(range, [&](double value) { return value >= value_min && value <= value_max; });
}

// For a box from 100 to 300 and a range of -2 to 0, the value 0.1 lands at 200.
double LogAxes::x_px(double value) const {
  return box.left + (std::log10(value) - x.min) / (x.max - x.min) * (box.right - box.left);
}

// Measured up from the bottom edge, because canvas y grows downward.
double LogAxes::y_px(double value) const {
  return box.bottom - (std::log10(value) - y.min) / (y.max - y.min) * (box.bottom - box.top);
}

std::vector<PlotPoint> positive_pairs(const std::vector<double>& xs, const std::vector<double>& ys) {
  std::vector<PlotPoint> points;
  const std::size_t count = std::min(xs.size(), ys.size());
  for (std::size_t i = 0; i < count; ++i) {
    // A NaN fails the comparison too, so its pair is dropped.
    if (xs[i] > 0 && ys[i] > 0) points.push_back({xs[i], ys[i]});
  }
  return points;
}

std::vector<PlotPoint> rate_level_points(const std::vector<double>& levels, const std::vector<double>& rates) {
  // The arguments are swapped on purpose: the rate becomes x and the level y.
  std::vector<PlotPoint> points = positive_pairs(rates, levels);
  std::stable_sort(points.begin(), points.end(),
                   [](const PlotPoint& a, const PlotPoint& b) { return a.x != b.x ? a.x > b.x : a.y > b.y; });
  return points;
}

double level_at_return_period(const std::vector<PlotPoint>& points, double return_period_years) {
  const double target = 1.0 / return_period_years;
  if (target >= points.front().x) return points.front().y;
  if (target <= points.back().x) return points.back().y;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const PlotPoint& a = points[i];
    const PlotPoint& b = points[i + 1];
    // The first match has a.x strictly above the target, so equal neighbouring rates cannot make
    // the divisor below zero. Halfway in log rate between levels 0.1 and 1, f = 0.5 gives about
    // 0.316.
    if (a.x >= target && target >= b.x) {
      const double f = (std::log(target) - std::log(a.x)) / (std::log(b.x) - std::log(a.x));
      return std::exp(std::log(a.y) + f * (std::log(b.y) - std::log(a.y)));
    }
  }
  return points.back().y;  // not reached: the rates descend from above the target to below it
}

std::vector<double> display_return_periods(double min_years, double max_years) {
  std::vector<double> periods;
  periods.reserve(DISPLAY_RETURN_PERIOD_COUNT);
  const double log_min = std::log10(min_years);
  const double log_max = std::log10(max_years);
  for (int i = 0; i < DISPLAY_RETURN_PERIOD_COUNT; ++i) {
    // Dividing by one less than the count makes the first period min_years and the last max_years.
    periods.push_back(std::pow(10.0, log_min + (log_max - log_min) * i / (DISPLAY_RETURN_PERIOD_COUNT - 1)));
  }
  return periods;
}

bool is_reference_return_period(double return_period_years) {
  return std::any_of(std::begin(REFERENCE_RETURN_PERIODS_YEARS), std::end(REFERENCE_RETURN_PERIODS_YEARS),
                     [&](double reference) { return std::abs(return_period_years - reference) <= 1e-9; });
}

int label_stride(double pixels_per_decade, double label_extent_px) {
  // Written as a negation so that NaN also gives 1.
  if (!(pixels_per_decade > 0.0)) return 1;
  // A 30 px label with the 4 px gap on 10 px decades needs 3.4 of them, so it is drawn at every
  // fourth power.
  return std::max(1, static_cast<int>(std::ceil((label_extent_px + LABEL_GAP_PX) / pixels_per_decade)));
}

// Even indices go up and odd ones down, so successive callouts alternate. Well inside the box,
// index 0 for 975 years at (300, 100) puts the elbow at (334, 54) and the text at (339, 46).
Callout place_callout(PlotPoint marker_px, double return_period_years, int index, const PlotBox& box) {
  constexpr double RISE_PX = 46.0;
  constexpr double RUN_PX = 34.0;
  constexpr double VERTICAL_MARGIN_PX = 14.0;
  constexpr double HORIZONTAL_MARGIN_PX = 115.0;
  constexpr double TEXT_GAP_X_PX = 5.0;
  constexpr double TEXT_GAP_Y_PX = 8.0;
  Callout callout{.anchor = marker_px, .elbow = {}, .text = {}, .up = index % 2 == 0, .left = false};
  callout.left = std::abs(return_period_years - 475.0) <= 1e-9;
  double elbow_y = marker_px.y + (callout.up ? -RISE_PX : RISE_PX);
  // The top margin is applied last and wins in a box too low for both margins, a case std::clamp
  // does not allow.
  elbow_y = std::max(std::min(elbow_y, box.bottom - VERTICAL_MARGIN_PX), box.top + VERTICAL_MARGIN_PX);
  double elbow_x = marker_px.x + (callout.left ? -RUN_PX : RUN_PX);
  elbow_x = std::max(std::min(elbow_x, box.right - HORIZONTAL_MARGIN_PX), box.left + HORIZONTAL_MARGIN_PX);
  callout.elbow = {elbow_x, elbow_y};
  callout.text = {elbow_x + (callout.left ? -TEXT_GAP_X_PX : TEXT_GAP_X_PX),
                  elbow_y + (callout.up ? -TEXT_GAP_Y_PX : TEXT_GAP_Y_PX)};
  return callout;
}

double geographic_plot_ratio(const std::vector<double>& longitudes, const std::vector<double>& latitudes) {
  if (longitudes.empty() || latitudes.empty()) return 1.0;
  const double latitude_span = std::abs(latitudes.back() - latitudes.front());
  if (latitude_span <= 1e-12) return 1.0;
  const double longitude_span = std::abs(longitudes.back() - longitudes.front());
  const double mean_latitude = (latitudes.front() + latitudes.back()) / 2.0;
  // Shortens the longitude span to its true proportion at this latitude: 4 degrees by 2 degrees
  // around latitude 60 gives 4 × 0.5 / 2 = 1. The floor of 0.05 keeps maps near a pole from
  // shrinking to nothing.
  const double shrink = std::max(0.05, std::abs(std::cos(radians(mean_latitude))));
  return std::clamp(longitude_span * shrink / latitude_span, 0.08, 12.0);
}

}  // namespace velmora::gui
