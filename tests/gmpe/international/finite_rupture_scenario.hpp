#pragma once

// The reverse-faulting scenario whose values the finite-rupture models' descriptions print, as
// model input fields that a test varies one at a time.

#include <optional>
#include <stdexcept>

#include "velmora/gmpe/basin_depth.hpp"
#include "velmora/gmpe/gmpe_input.hpp"
#include "velmora/gmpe/ground_motion.hpp"

namespace velmora::test {

// Distances with Rx and Ry0 0; the epicentral and hypocentral distances are not read.
inline DistanceMeasures finite_rupture_distances(double rrup_km, double rjb_km, std::optional<double> rx_km) {
  return DistanceMeasures(rjb_km, rrup_km, rjb_km, rrup_km, rx_km, 0.0);
}

// M 6.5, rake 90, dip 45, Ztor 2 km, width 12 km, Rrup 10 km, Rjb 8 km, Rx 6 km, hypocentre 8 km
// deep, Vs30 400 m/s inferred, Z1.0 the depth expected for the Vs30, Z2.5 absent.
inline GmpeInput::Fields printed_reverse_scenario() {
  return {.magnitude = 6.5,
          .distance_km = 10.0,
          .vs30_m_s = 400.0,
          .distances = finite_rupture_distances(10.0, 8.0, 6.0),
          .distance_measure = DistanceMeasureType::RUPTURE,
          .rake_degrees = 90.0,
          .dip_degrees = 45.0,
          .ztor_km = 2.0,
          .width_km = 12.0,
          .z1pt0_m = california_z1pt0_m(400.0),
          .vs30_measured = false,
          .hypocentral_depth_km = 8.0};
}

// A model's coefficient row of a period (0 for PGA).
template <typename Model>
const auto& coefficient_row(double period_s) {
  for (const auto& row : Model::coefficient_table()) {
    if (row.period_s == period_s) return row;
  }
  throw std::logic_error("no coefficient row of this period");
}

// A new model's PGA, or its SA at a period.
template <typename Model>
LognormalGroundMotion evaluate_model(const GmpeInput::Fields& fields, std::optional<double> period_s) {
  const Model model;
  const GmpeInput inputs(fields);
  return period_s ? model.sa(inputs, *period_s) : model.pga(inputs);
}

}  // namespace velmora::test
