#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmora/core/sources/project.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/gui/session/calculation_control.hpp"
#include "velmora/gui/session/session_records.hpp"

namespace velmora {

// The most nodes a map grid may have.
inline constexpr double MAX_GRID_NODES = 400;

// Arguments of a MODEL 3/4 map grid: a return-period map when `return_period_years` is given,
// else a probability map from `exposure_years` and `exceedance_probability` (a fraction).
struct GuiHazardMapRequest {
  const Project& base_project;
  std::string gmpe_name;
  double min_latitude;
  double max_latitude;
  double min_longitude;
  double max_longitude;
  double grid_spacing_degrees;
  std::optional<double> return_period_years;
  std::optional<double> exposure_years;
  std::optional<double> exceedance_probability;
  std::string intensity_measure = "PGA";
  std::optional<double> period_s;
  std::vector<GmpeBranchChoice> logic_tree_branches;
  std::optional<int> max_threads;  // all cores when absent; the grid is the same for any count
};

// The values of one grid axis: min, min + spacing, ... up to max, with max itself appended when the
// spacing does not reach it (the last interval is then shorter). The spacing must be positive and
// the axis no longer than MAX_GRID_NODES (see hazard_map_grid).
std::vector<double> grid_axis(double min, double max, double spacing);

// The level each grid node reaches at the target rate: the base project's sources at a site of the
// base site's name and Vs30 at the node, a 31-level curve from 0.001 g to 10 g. The request is
// checked before any node is computed: the spacing, the window, the target, then the node count
// (before any axis is built); these refusals are std::invalid_argument with the session's messages.
// Nodes are computed in parallel and the grid is the same for any thread count; a node's error
// other than an unreachable target propagates (the first in node order). The cancel flag is read
// before each node, and progress counts finished nodes.
GuiHazardMap hazard_map_grid(const GuiHazardMapRequest& request, const CalculationControl& control = {});

}  // namespace velmora
