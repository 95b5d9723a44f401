#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "velmora/gui/solution/plot_rules.hpp"

namespace velmora::gui {

// Iso-lines of a field sampled on a rectangular mesh of pixel positions (marching squares).

struct Segment {
  PlotPoint a;
  PlotPoint b;
};

// Field values at the nodes xs × ys, row by row from the top (ys[0]).
struct ContourMesh {
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<std::optional<double>> values;

  const std::optional<double>& at(std::size_t column, std::size_t row) const {
    return values[row * xs.size() + column];
  }
};

// The mesh positions along one raster side of `pixels`: 0, step, 2·step, … below it, and the last
// pixel when the steps miss it.
std::vector<double> mesh_positions(int pixels, int step);

// The pieces of the iso-line at `level` over every mesh cell whose four corners are present,
// shifted by `offset`. A cell crossed four times is a saddle: its corner mean decides which
// crossings join.
std::vector<Segment> contour_segments(const ContourMesh& mesh, double level, PlotPoint offset);

// The segment that carries a level's label: near the centre and long, by (squared distance of the
// midpoint from `centre`) − 0.3 × (squared length). `segments` must not be empty.
const Segment& label_segment(const std::vector<Segment>& segments, PlotPoint centre);

// The counter-clockwise angle of a segment on screen in degrees, folded into [-90, 90] so that a
// label along it reads left to right.
double label_angle_degrees(const Segment& segment);

}  // namespace velmora::gui
