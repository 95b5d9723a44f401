#include "velmora/core/hazard/engine.hpp"

#include <cmath>
#include <stdexcept>

#include "velmora/core/exact_sum.hpp"
#include "velmora/core/hazard/exceedance.hpp"

namespace velmora {
namespace {

// Rates of a logic tree: per level, the exactly rounded sum of weight x branch rate.
std::vector<double> combine_branches(const GmpeLogicTree& tree, const Site& site, std::span<const SourcePtr> sources,
                                     std::span<const double> levels, const IntensityRequest& request) {
  std::vector<ExactSum> sums(levels.size());
  for (const GmpeLogicTreeBranch& branch : tree.branches()) {
    const std::vector<double> rates = HazardEngine::calculate_rates(*branch.gmpe(), site, sources, levels, request);
    for (std::size_t i = 0; i < levels.size(); ++i) sums[i].add(branch.weight() * rates[i]);
  }
  std::vector<double> combined(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) combined[i] = sums[i].value();
  return combined;
}

}  // namespace

HazardEngine::HazardEngine(GmpeOrLogicTree gmpe) : gmpe_(std::move(gmpe)) {
  if (std::visit([](const auto& pointer) { return pointer == nullptr; }, gmpe_)) {
    throw std::invalid_argument("A hazard engine needs a GMPE or a GMPE logic tree.");
  }
}

HazardCurve HazardEngine::compute_hazard_curve(const HazardCurveRequest& request) const {
  const IntensityRequest intensity =
      check_intensity_request(request.intensity_measure, request.unit, request.period_s);
  std::vector<double> levels = validate_levels(request.intensity_levels);
  std::vector<double> rates =
      std::holds_alternative<GmpePtr>(gmpe_)
          ? calculate_rates(*std::get<GmpePtr>(gmpe_), request.site, request.sources, levels, intensity)
          : combine_branches(*std::get<LogicTreePtr>(gmpe_), request.site, request.sources, levels, intensity);
  return HazardCurve(std::move(levels), std::move(rates), intensity.label(), "g");
}

HazardCurve HazardEngine::calculate_pga_curve(const Site& site, std::span<const SourcePtr> sources,
                                              std::vector<double> intensity_levels_g) const {
  return compute_hazard_curve({.site = site, .sources = sources, .intensity_levels = std::move(intensity_levels_g)});
}

std::vector<double> HazardEngine::calculate_rates(const PgaGmpe& model, const Site& site,
                                                  std::span<const SourcePtr> sources, std::span<const double> levels,
                                                  const IntensityRequest& request) {
  const ModelEvaluation evaluation(model, request, site);
  // ln(level) once per call, not per event: the same value lognormal_exceedance_probability
  // computes, and the model's answer is already validated (finite mean, positive sigma).
  std::vector<double> ln_levels(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) ln_levels[i] = std::log(levels[i]);

  std::vector<ExactSum> sums(levels.size());
  evaluation.for_each_evaluated_event(
      sources, [&](const EarthquakeEvent& event, const GmpeInput&, const LognormalGroundMotion& motion) {
        const double rate = event.annual_rate();
        for (std::size_t i = 0; i < ln_levels.size(); ++i) {
          sums[i].add(rate * standard_normal_exceedance((ln_levels[i] - motion.mean_ln_g()) / motion.sigma_ln()));
        }
      });

  std::vector<double> rates(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) rates[i] = sums[i].value();
  return rates;
}

}  // namespace velmora
