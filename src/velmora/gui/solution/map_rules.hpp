#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "velmora/gui/session/session_records.hpp"
#include "velmora/gui/solution/plot_rules.hpp"

namespace velmora::gui {

// The geometry and colours of the hazard-map drawing, free of any toolkit.

// The grid as a continuous field over the unit square: u = 0 at the west edge and 1 at the east,
// v = 0 at the north edge and 1 at the south. Inside a cell the four nodes are interpolated
// bilinearly; a cell with an absent node takes the plain mean of its present nodes (absent when
// none is present). A single row or column is read without interpolation. The map must outlive
// the field.
class MapField {
 public:
  explicit MapField(const GuiHazardMap& map);
  std::optional<double> at(double u, double v) const;

 private:
  const GuiHazardMap& map_;
};

// The extremes of the present node values, absent when no node has a value.
struct ValueRange {
  double min;
  double max;
};
std::optional<ValueRange> present_value_range(const GuiHazardMap& map);

// The nine iso-acceleration levels at tenths of the range; none when the range is one value.
std::vector<double> contour_levels(ValueRange range);
// The edges of the colour bands: min, the contour levels, max (ten bands, or one).
std::vector<double> band_edges(ValueRange range);
// The band of a value: the first whose upper edge is not below it, else the last; -1 for absent.
int band_of(const std::optional<double>& value, const std::vector<double>& edges);

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The colour of band `index` of `count`: from blue (lowest) through green to red (highest).
Rgb band_colour(int index, int count);

// The plot box of the map inside a viewport, keeping the geographic aspect ratio.
PlotBox map_plot_box(double aspect_ratio, double viewport_width, double viewport_height);

// The grid indices that get an axis tick: all of at most 6, else six spread evenly (ties to even).
std::vector<std::size_t> map_tick_indices(std::size_t count);

// The band of every pixel of a width × height raster over the field, row by row from the top;
// -1 where the field is absent.
std::vector<int> raster_bands(const MapField& field, const std::vector<double>& edges, int width, int height);

}  // namespace velmora::gui
