/*
 * Turns a sampled field into iso-line pieces in pixels and picks the piece that carries a level's
 * label. contour_segments walks the mesh cells and passes those with four present corners to
 * add_cell_segments, which appends its pieces to one shared output vector. The pieces come in cell
 * order and are not joined into longer lines. label_segment then chooses among them, and
 * label_angle_degrees turns the chosen piece into a text rotation.
 */
#include "velmora/gui/solution/marching_squares.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "velmora/core/geometry/angles.hpp"

namespace velmora::gui {
namespace {

// A crossing closer than this (sum of coordinate differences) to an earlier one of its cell is the
// same crossing seen from a second edge.
constexpr double SAME_CROSSING_PX = 0.05;
constexpr double LABEL_LENGTH_WEIGHT = 0.3;

struct Corner {
  PlotPoint position;
  double value;
};

double squared(double value) { return value * value; }

PlotPoint midpoint(const Segment& segment) {
  return {(segment.a.x + segment.b.x) / 2.0, (segment.a.y + segment.b.y) / 2.0};
}

void add_cell_segments(const std::array<Corner, 4>& corners, double level, PlotPoint offset,
                       std::vector<Segment>& segments) {
  std::array<PlotPoint, 4> crossings{};
  std::size_t count = 0;
  // Edges run top, right, bottom, left, following the corner order given by contour_segments, so
  // the crossings are stored in that order too.
  for (std::size_t edge = 0; edge < 4; ++edge) {
    const Corner& a = corners[edge];
    const Corner& b = corners[(edge + 1) % 4];
    // A corner exactly on the level makes both of its edges cross at that corner, which is why
    // repeats are dropped below.
    const bool crosses = (a.value - level) * (b.value - level) < 0 || a.value == level || b.value == level;
    if (!crosses) continue;
    // Linear along the edge: values 1 and 3 at level 2.5 give f = 0.75. Equal values here mean the
    // whole edge lies on the level, so its middle is taken instead of dividing by zero.
    const double f = a.value == b.value ? 0.5 : std::clamp((level - a.value) / (b.value - a.value), 0.0, 1.0);
    const PlotPoint point{a.position.x + f * (b.position.x - a.position.x) + offset.x,
                          a.position.y + f * (b.position.y - a.position.y) + offset.y};
    const bool repeated = std::any_of(crossings.begin(), crossings.begin() + count, [&](const PlotPoint& earlier) {
      return std::abs(earlier.x - point.x) + std::abs(earlier.y - point.y) < SAME_CROSSING_PX;
    });
    if (!repeated) crossings[count++] = point;
  }
  if (count == 2) {
    segments.push_back({crossings[0], crossings[1]});
  } else if (count == 4) {
    const double mean = (corners[0].value + corners[1].value + corners[2].value + corners[3].value) / 4.0;
    if (mean >= level) {
      segments.push_back({crossings[0], crossings[1]});
      segments.push_back({crossings[2], crossings[3]});
    } else {
      segments.push_back({crossings[0], crossings[3]});
      segments.push_back({crossings[1], crossings[2]});
    }
  }
}

}  // namespace

std::vector<double> mesh_positions(int pixels, int step) {
  std::vector<double> positions;
  for (int position = 0; position < pixels; position += step) positions.push_back(position);
  // With pixels = 10 and step = 4 the loop gives 0, 4, 8 and this adds 9. The step must be
  // positive, or the loop would not advance.
  if (positions.empty() || positions.back() != pixels - 1) positions.push_back(pixels - 1);
  return positions;
}

std::vector<Segment> contour_segments(const ContourMesh& mesh, double level, PlotPoint offset) {
  std::vector<Segment> segments;
  for (std::size_t row = 0; row + 1 < mesh.ys.size(); ++row) {
    for (std::size_t column = 0; column + 1 < mesh.xs.size(); ++column) {
      const std::optional<double>& top_left = mesh.at(column, row);
      const std::optional<double>& top_right = mesh.at(column + 1, row);
      const std::optional<double>& bottom_right = mesh.at(column + 1, row + 1);
      const std::optional<double>& bottom_left = mesh.at(column, row + 1);
      if (!top_left || !top_right || !bottom_right || !bottom_left) continue;
      const double x0 = mesh.xs[column];
      const double x1 = mesh.xs[column + 1];
      const double y0 = mesh.ys[row];
      const double y1 = mesh.ys[row + 1];
      add_cell_segments({Corner{{x0, y0}, *top_left}, Corner{{x1, y0}, *top_right}, Corner{{x1, y1}, *bottom_right},
                         Corner{{x0, y1}, *bottom_left}},
                        level, offset, segments);
    }
  }
  return segments;
}

// The lowest score wins: a piece 10 long and 5 from the centre scores 25 - 30 = -5 and beats one 2
// long and 1 away at 1 - 1.2 = -0.2. The result refers into `segments`, so the vector must stay
// alive and unchanged while it is used.
const Segment& label_segment(const std::vector<Segment>& segments, PlotPoint centre) {
  const auto score = [&](const Segment& segment) {
    const PlotPoint middle = midpoint(segment);
    const double length2 = squared(segment.b.x - segment.a.x) + squared(segment.b.y - segment.a.y);
    return squared(middle.x - centre.x) + squared(middle.y - centre.y) - LABEL_LENGTH_WEIGHT * length2;
  };
  return *std::min_element(segments.begin(), segments.end(),
                           [&](const Segment& a, const Segment& b) { return score(a) < score(b); });
}

double label_angle_degrees(const Segment& segment) {
  // Screen y grows downward, hence the minus sign. A piece from (0, 0) to (-10, -10) gives 135,
  // which folds to -45.
  double angle = degrees(std::atan2(-(segment.b.y - segment.a.y), segment.b.x - segment.a.x));
  if (angle > 90.0) angle -= 180.0;
  if (angle < -90.0) angle += 180.0;
  return angle;
}

}  // namespace velmora::gui
