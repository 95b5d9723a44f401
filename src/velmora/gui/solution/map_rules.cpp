/*
 * Holds the arithmetic behind the hazard map, free of any drawing: where the plot sits, what value
 * a point of it has, and which band and colour that value gets. Points are given as fractions of
 * the plot, from its top left corner. raster_bands joins the parts by sampling the field for each
 * pixel and looking up the band. The band edges are built from the contour levels, so colour
 * borders and contour lines fall on the same values.
 */
#include "velmora/gui/solution/map_rules.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::gui {
namespace {

constexpr int CONTOUR_DIVISIONS = 10;

struct AxisPosition {
  std::size_t index;  // the cell's first node
  double fraction;    // the position inside the cell
};

// The cell of a grid coordinate g in [0, count - 1] (count >= 1).
AxisPosition axis_position(double g, std::size_t count) {
  const double last = static_cast<double>(count) - 1.0;
  // Staying just below the last node makes floor pick the last whole cell: with 5 nodes, g = 4
  // gives index 3 and a fraction of almost 1.
  g = std::max(0.0, std::min(g, last - 1e-12));
  // For two or more nodes the index stops at count - 2, so index + 1 is still a node even if
  // rounding swallows the 1e-12.
  const double cell_limit = count >= 2 ? last - 1.0 : 0.0;
  const double index = std::clamp(std::floor(g), 0.0, cell_limit);
  return {static_cast<std::size_t>(index), g - index};
}

}  // namespace

MapField::MapField(const GuiHazardMap& map) : map_(map) {}

std::optional<double> MapField::at(double u, double v) const {
  const std::size_t nx = map_.longitudes.size();
  const std::size_t ny = map_.latitudes.size();
  const AxisPosition x = axis_position(u * (static_cast<double>(nx) - 1.0), nx);
  // v runs down from the top, but the first latitude is at the bottom: with 5 rows, v = 0.25 gives
  // grid coordinate 3.
  const AxisPosition y = axis_position((1.0 - v) * (static_cast<double>(ny) - 1.0), ny);
  // One row or column has no four-cornered cell, so a node's value is returned without
  // interpolation.
  if (nx == 1 || ny == 1) return map_.values_g[std::min(y.index, ny - 1)][std::min(x.index, nx - 1)];

  const std::optional<double>& q00 = map_.values_g[y.index][x.index];
  const std::optional<double>& q10 = map_.values_g[y.index][x.index + 1];
  const std::optional<double>& q01 = map_.values_g[y.index + 1][x.index];
  const std::optional<double>& q11 = map_.values_g[y.index + 1][x.index + 1];
  if (q00 && q10 && q01 && q11) {
    const double fx = x.fraction;
    const double fy = y.fraction;
    // The weights add up to 1: fractions 0.25 and 0.5 give 0.375, 0.125, 0.375 and 0.125.
    return (1 - fx) * (1 - fy) * *q00 + fx * (1 - fy) * *q10 + (1 - fx) * fy * *q01 + fx * fy * *q11;
  }
  double sum = 0.0;
  int present = 0;
  // With a corner absent, the whole cell takes the plain mean of the others, wherever the point
  // lies in it.
  for (const std::optional<double>* corner : {&q00, &q10, &q01, &q11}) {
    if (*corner) {
      sum += **corner;
      ++present;
    }
  }
  if (present == 0) return std::nullopt;
  return sum / present;
}

std::optional<ValueRange> present_value_range(const GuiHazardMap& map) {
  std::optional<ValueRange> range;
  for (const auto& row : map.values_g) {
    for (const std::optional<double>& value : row) {
      if (!value) continue;
      if (!range) {
        range = ValueRange{*value, *value};
      } else {
        range->min = std::min(range->min, *value);
        range->max = std::max(range->max, *value);
      }
    }
  }
  return range;
}

std::vector<double> contour_levels(ValueRange range) {
  std::vector<double> levels;
  // Written so that a NaN bound also yields no levels.
  if (!(range.max > range.min)) return levels;
  for (int k = 1; k < CONTOUR_DIVISIONS; ++k) {
    // From 0.1 to 0.6 the nine levels run 0.15, 0.2 and so on to 0.55; the ends are left out.
    levels.push_back(range.min + (range.max - range.min) * k / CONTOUR_DIVISIONS);
  }
  return levels;
}

std::vector<double> band_edges(ValueRange range) {
  std::vector<double> edges{range.min};
  const std::vector<double> levels = contour_levels(range);
  edges.insert(edges.end(), levels.begin(), levels.end());
  edges.push_back(range.max);
  return edges;
}

int band_of(const std::optional<double>& value, const std::vector<double>& edges) {
  if (!value) return -1;
  const int bands = static_cast<int>(edges.size()) - 1;
  for (int i = 0; i < bands; ++i) {
    // A value on an edge belongs to the lower band, and one below the first edge falls into band
    // 0.
    if (*value <= edges[static_cast<std::size_t>(i) + 1]) return i;
  }
  // Catches values that rounding in the interpolation lifts just above the maximum.
  return bands - 1;
}

Rgb band_colour(int index, int count) {
  constexpr double SATURATION = 0.78;
  constexpr double VALUE = 0.96;
  // Taken at the band's middle: of 10 bands, the first has q = 0.05 and a hue near blue (2/3), the
  // last q = 0.95 and a hue near red (0).
  const double q = std::clamp((index + 0.5) / count, 0.0, 1.0);
  const double hue = (2.0 / 3.0) * (1.0 - q);
  // The standard HSV to RGB conversion, hue as a fraction of the full circle.
  const int sector = static_cast<int>(hue * 6.0);
  const double f = hue * 6.0 - sector;
  const double p = VALUE * (1.0 - SATURATION);
  const double falling = VALUE * (1.0 - SATURATION * f);
  const double rising = VALUE * (1.0 - SATURATION * (1.0 - f));
  double r = 0, g = 0, b = 0;
  switch (sector % 6) {
    case 0:
      r = VALUE, g = rising, b = p;
      break;
    case 1:
      r = falling, g = VALUE, b = p;
      break;
    case 2:
      r = p, g = VALUE, b = rising;
      break;
    case 3:
      r = p, g = falling, b = VALUE;
      break;
    case 4:
      r = rising, g = p, b = VALUE;
      break;
    default:
      r = VALUE, g = p, b = falling;
      break;
  }
  // The cast truncates: 0.96 becomes 244, not 245.
  const auto channel = [](double c) { return static_cast<std::uint8_t>(c * 255.0); };
  return {channel(r), channel(g), channel(b)};
}

PlotBox map_plot_box(double aspect_ratio, double viewport_width, double viewport_height) {
  constexpr double MARGIN_LEFT = 72.0;
  constexpr double MARGIN_TOP = 34.0;
  const double ratio = std::max(0.2, aspect_ratio);
  // The lower limits win on a small viewport, where the box may then reach past its edge.
  const double available_width = std::max(280.0, viewport_width - 96.0);
  const double available_height = std::max(220.0, viewport_height - 92.0);
  double width = available_width;
  double height = available_height;
  // The tighter side decides. An 800 × 500 viewport leaves 704 × 408; ratio 1 gives a 408 square,
  // centred with its left at 72 + 148 = 220.
  if (available_width / available_height >= ratio) {
    width = available_height * ratio;
  } else {
    height = available_width / ratio;
  }
  const double left = MARGIN_LEFT + (available_width - width) / 2.0;
  const double top = MARGIN_TOP + (available_height - height) / 2.0;
  return {left, left + width, top, top + height};
}

std::vector<std::size_t> map_tick_indices(std::size_t count) {
  constexpr std::size_t MAX_TICKS = 6;
  std::vector<std::size_t> indices;
  if (count <= MAX_TICKS) {
    for (std::size_t i = 0; i < count; ++i) indices.push_back(i);
    return indices;
  }
  for (std::size_t i = 0; i < MAX_TICKS; ++i) {
    // The first and last nodes are both included: 8 nodes give 0, 1.4, 2.8, 4.2, 5.6 and 7,
    // rounded to 0, 1, 3, 4, 6 and 7.
    const double position = static_cast<double>(i * (count - 1)) / static_cast<double>(MAX_TICKS - 1);
    const auto index = static_cast<std::size_t>(std::nearbyint(position));
    if (std::find(indices.begin(), indices.end(), index) == indices.end()) indices.push_back(index);
  }
  std::sort(indices.begin(), indices.end());
  return indices;
}

std::vector<int> raster_bands(const MapField& field, const std::vector<double>& edges, int width, int height) {
  std::vector<int> bands;
  bands.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    // Row 0 is the top edge and the last row the bottom edge; the limit of 1 avoids dividing by
    // zero for a single row.
    const double v = static_cast<double>(row) / std::max(1, height - 1);
    for (int column = 0; column < width; ++column) {
      const double u = static_cast<double>(column) / std::max(1, width - 1);
      bands.push_back(band_of(field.at(u, v), edges));
    }
  }
  return bands;
}

}  // namespace velmora::gui
