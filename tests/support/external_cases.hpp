#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/geometry/rupture_surface.hpp"
#include "velmora/core/hazard/exceedance.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/read_file.hpp"
#include "velmora/core/sources/project.hpp"
#include "velmora/gmpe/basin_depth.hpp"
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

// A fault case's rates computed over the reference engine's own ruptures (the case's
// `oq_contexts`: magnitude, rate, distances, geometry) with Velmora's model, once with that
// engine's site context (distances measured on its spherical mesh of the plane, the case's Z1.0)
// and once with Velmora's (distances to the same plane in a local equirectangular plane about the
// site, the engine's default Z1.0 for the site's Vs30). The first reproduces the reference; their
// ratio is the documented effect of the two site contexts alone.
struct SiteContextEffect {
  std::vector<double> with_reference_context;
  std::vector<double> with_velmora_context;

  // The largest |ratio - 1| over the levels whose reference rate is compared.
  double largest_relative_effect(const std::vector<double>& reference_rates) const {
    double largest = 0.0;
    for (std::size_t i = 0; i < reference_rates.size(); ++i) {
      if (reference_rates[i] <= MIN_COMPARED_REFERENCE_RATE) continue;
      largest = std::max(largest, std::fabs(with_velmora_context[i] / with_reference_context[i] - 1.0));
    }
    return largest;
  }
};

inline std::optional<SiteContextEffect> site_context_effect_of(const ExternalReferenceCase& reference,
                                                               const GmpePtr& model) {
  if (reference.source_type != "fault") return std::nullopt;
  const Json data = parse_json_strict(read_file(reference.project_file.parent_path() / (reference.case_id + ".json")));
  const Json& source = json_required(data, "source");
  const Json& site_data = json_required(data, "site");
  std::vector<GeoPoint> trace;
  for (const Json& vertex : json_required(source, "trace_lonlat")) {
    trace.emplace_back(json_to_double(vertex.at(1)), json_to_double(vertex.at(0)));
  }
  const FaultRuptureSurface plane(trace, json_to_double(json_required(source, "upper_depth_km")),
                                  json_to_double(json_required(source, "lower_depth_km")),
                                  json_to_double(json_required(source, "dip")));
  const GeoPoint site(json_to_double(json_required(site_data, "lat")), json_to_double(json_required(site_data, "lon")));
  const FaultRuptureSurface::SiteDistances velmora = plane.site_distances(site);
  const double vs30 = json_to_double(json_required(site_data, "vs30"));
  const std::optional<double> reference_z1pt0 =
      site_data.contains("z1pt0_m") ? std::optional(json_to_double(site_data["z1pt0_m"])) : std::nullopt;

  SiteContextEffect effect{std::vector<double>(reference.intensity_levels.size()),
                           std::vector<double>(reference.intensity_levels.size())};
  for (const Json& rupture : json_required(data, "oq_contexts")) {
    const auto rates_of = [&](double rjb, double rrup, double rx, double ry0, std::optional<double> z1pt0,
                              std::vector<double>& rates) {
      const DistanceMeasures distances(rjb, rrup, rjb, rrup, rx, ry0);
      const DistanceMeasureType measure = model->capabilities().distance_measure();
      const GmpeInput input({
          .magnitude = json_to_double(json_required(rupture, "mag")),
          .distance_km = distances.value_for(measure),
          .vs30_m_s = vs30,
          .distances = distances,
          .distance_measure = measure,
          .rake_degrees = json_to_double(json_required(rupture, "gmpe_rake")),
          .dip_degrees = json_to_double(json_required(source, "dip")),
          .ztor_km = json_to_double(json_required(source, "ztor_km")),
          .width_km = json_to_double(json_required(source, "width_km")),
          .z1pt0_m = z1pt0,
          .vs30_measured = false,
      });
      const LognormalGroundMotion motion =
          reference.period_s ? model->as_sa()->sa(input, *reference.period_s) : model->pga(input);
      for (std::size_t i = 0; i < rates.size(); ++i) {
        rates[i] +=
            json_to_double(json_required(rupture, "rate")) *
            lognormal_exceedance_probability(reference.intensity_levels[i], motion.mean_ln_g(), motion.sigma_ln());
      }
    };
    rates_of(json_to_double(json_required(rupture, "rjb")), json_to_double(json_required(rupture, "rrup")),
             json_to_double(json_required(source["site_distances_km"], "rx")),
             json_to_double(json_required(source["site_distances_km"], "ry0")), reference_z1pt0,
             effect.with_reference_context);
    rates_of(velmora.joyner_boore_km, velmora.rupture_km, velmora.rx_km, velmora.ry0_km, california_z1pt0_m(vs30),
             effect.with_velmora_context);
  }
  return effect;
}

// The case as the release evidence compares it: for a fault case the tolerance also holds the
// documented effect of the two site contexts (SiteContextEffect), which the case's own tolerance may
// not include for a site this close to the plane.
inline ExternalReferenceCase with_site_context_allowance(ExternalReferenceCase reference, const GmpePtr& model) {
  const std::optional<SiteContextEffect> effect = site_context_effect_of(reference, model);
  if (!effect) return reference;
  const double allowance = effect->largest_relative_effect(reference.annual_rates);
  reference.tolerance_relative += allowance;
  reference.tolerance_reason +=
      "; plus " + format_general(allowance, 2) +
      " for Velmora's site context (distances to the plane in a local equirectangular plane, the "
      "other engine's on a spherical mesh; the default Z1.0)";
  return reference;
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
