#pragma once

#include "velmora/gmpe/model_facts.hpp"

namespace velmora::test {

// A model input in the model's declared measure, read from `distances`, with every optional input
// given (a vertical strike-slip rupture from the surface), so that no model's required inputs stop it.
inline GmpeInput complete_input(const ModelFacts& facts, double magnitude, const DistanceMeasures& distances,
                                double vs30_m_s) {
  return GmpeInput({.magnitude = magnitude,
                    .distance_km = distances.value_for(facts.distance_measure),
                    .vs30_m_s = vs30_m_s,
                    .distances = distances,
                    .distance_measure = facts.distance_measure,
                    .rake_degrees = 0.0,
                    .dip_degrees = 90.0,
                    .ztor_km = 0.0,
                    .width_km = 10.0,
                    .z1pt0_m = 50.0,
                    .z2pt5_km = 1.0,
                    .vs30_measured = false,
                    .hypocentral_depth_km = 10.0});
}

// The same with every distance measure equal.
inline GmpeInput complete_input(const ModelFacts& facts, double magnitude, double distance_km, double vs30_m_s) {
  return complete_input(facts, magnitude,
                        DistanceMeasures(distance_km, distance_km, distance_km, distance_km, distance_km, 0.0),
                        vs30_m_s);
}

// The ranges a model is exercised over: its limits, or a window of moderate events for library
// models without limits.
inline GmpeLimits exercised_limits(const ModelFacts& facts) {
  return facts.limits.value_or(GmpeLimits{.distance_km = {1.0, 200.0}, .magnitude = {5.0, 7.5}});
}

}  // namespace velmora::test
