#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/sources/project.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/runner/project_runner.hpp"
#include "velmora/validation/external_reference.hpp"

namespace velmora::test {

// The reference cases copied into tests/data/external. Those named "future_" use models that are
// not in Velmora yet.
inline constexpr std::array<std::string_view, 12> EXTERNAL_REFERENCE_CASES{
    "area_quad_inside_edge",       "area_quad_outside_30km",         "fault_dip45_reverse_hw",
    "fault_vertical_n60e_off_end", "future_ask14_fault_pga",         "future_bssa14_point_pga",
    "future_cy14_fault_sa10",      "point_reverse_d5_r12",           "point_reverse_d5_r12_sa02",
    "point_ss_strike30_d30_r80",   "point_ss_strike30_d30_r80_sa10", "point_ss_vertical_d15_r0",
};

// Velmora's rates for the reference case's problem, from the case's project file and the built-in
// model of the case's name; nothing when that model is not part of this build.
inline std::optional<std::vector<double>> velmora_rates_of(const ExternalReferenceCase& reference) {
  GmpePtr model;
  try {
    model = get_builtin_gmpe(reference.gmpe);
  } catch (const LookupError&) {
    return std::nullopt;
  }
  const Project project = Project::load_json(reference.project_file);
  return compute_project_hazard_curve({
                                          .project = project,
                                          .gmpe = model,
                                          .intensity_levels = reference.intensity_levels,
                                          .intensity_measure = reference.intensity_measure,
                                          .period_s = reference.period_s,
                                      })
      .annual_exceedance_rates();
}

// The reference with every rate moved by three times the case's tolerance, away from Velmora's
// rate at that level, so that every compared level fails whatever side Velmora was on.
inline ExternalReferenceCase moved_beyond_tolerance(ExternalReferenceCase reference, const std::vector<double>& rates) {
  const double step = 3.0 * reference.tolerance_relative;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    reference.annual_rates[i] *= rates[i] <= reference.annual_rates[i] ? 1.0 + step : 1.0 - step;
  }
  return reference;
}

}  // namespace velmora::test
