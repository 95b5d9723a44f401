#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "velmora/core/geometry/site.hpp"
#include "velmora/core/hazard/curve_share.hpp"
#include "velmora/core/hazard/deaggregation.hpp"
#include "velmora/core/hazard/event_preparation.hpp"
#include "velmora/core/hazard/hazard_curve.hpp"
#include "velmora/core/hazard/hazard_map.hpp"
#include "velmora/core/hazard/uniform_hazard_spectrum.hpp"
#include "velmora/core/sources/seismic_source.hpp"
#include "velmora/gmpe/logic_tree.hpp"

namespace velmora {

struct HazardCurveRequest {
  const Site& site;
  std::span<const SourcePtr> sources;
  std::vector<double> intensity_levels;
  std::string intensity_measure = "PGA";
  std::string unit = "g";
  std::optional<double> period_s;
  // The effective map of `sources` when the caller has built it already (a hazard map shares one
  // over its sites); the call builds it when null.
  const EffectiveAreaMap* effective_area_map = nullptr;
};

// Computes annual exceedance rates at a site as a sum over the discrete events of its sources:
// each event adds its annual rate times the model's probability of exceeding the level. Every
// level's rate is an exactly rounded sum, so the result does not depend on the order of the terms:
// a calculation spreads its sources and their event blocks over the cores and the result has the
// same bits for any thread count. Immutable; one engine serves any number of calls, from any
// number of threads. It keeps one record: the inputs its models were given outside their published
// ranges (range_counts), counted over every hazard curve and map it computes, shared by its copies.
class HazardEngine {
 public:
  explicit HazardEngine(GmpeOrLogicTree gmpe);

  const GmpeOrLogicTree& gmpe() const noexcept { return gmpe_; }
  // Per model of the GMPE or the logic tree's branches, in order.
  const ModelRangeCounts& range_counts() const noexcept { return *range_counts_; }

  HazardCurve compute_hazard_curve(const HazardCurveRequest& request) const;
  // One process's share of compute_hazard_curve(request): the sums over the blocks `choose` picks.
  // The request's own checks throw as there; any later failure is kept in the share.
  CurveShare compute_hazard_curve_share(const HazardCurveRequest& request, const BlockShareChooser& choose) const;
  // The curve from the shares of every process, in process order: the bits of
  // compute_hazard_curve(request) for any split of the blocks. Throws the failure that a
  // calculation over every block meets first: the earliest of the shares' (the first share's among
  // equal ones), else std::runtime_error when the shares do not cover the blocks once each.
  HazardCurve merge_hazard_curve_shares(const HazardCurveRequest& request, std::span<const CurveShare> shares) const;
  HazardCurve calculate_pga_curve(const Site& site, std::span<const SourcePtr> sources,
                                  std::vector<double> intensity_levels_g) const;

  // The rate of exceeding one level split over magnitude-distance bins (deaggregation.cpp).
  HazardDeaggregation compute_deaggregation(const DeaggregationRequest& request) const;
  // The same, each bin further split by the epsilon of the exceeding ground motion.
  EpsilonHazardDeaggregation compute_epsilon_deaggregation(const EpsilonDeaggregationRequest& request) const;
  // The level at one annual rate for each of many sites, computed in parallel (hazard_map.cpp).
  HazardMap compute_hazard_map(const HazardMapRequest& request) const;
  // The same at several annual rates, one map per rate in the request's order, each the bits of
  // compute_hazard_map at that rate; each site's curve is computed once for all of them.
  std::vector<HazardMap> compute_hazard_maps(const HazardMapsRequest& request) const;
  // SA levels at one annual rate over several periods (uniform_hazard_spectrum.cpp).
  UniformHazardSpectrum compute_uniform_hazard_spectrum(const UniformHazardSpectrumCalculation& request) const;

  // One annual rate per level for one model (never a tree), in level order.
  static std::vector<double> calculate_rates(const PgaGmpe& model, const Site& site, std::span<const SourcePtr> sources,
                                             std::span<const double> levels, const IntensityRequest& request);

 private:
  GmpeOrLogicTree gmpe_;
  std::shared_ptr<const ModelRangeCounts> range_counts_;
};

}  // namespace velmora
