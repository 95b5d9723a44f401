// Deaggregation: the engine's per-event loop for one level, with each event's weighted
// contribution added into the bin of its magnitude and distance (and spread over epsilon bins).

#include "velmora/core/hazard/deaggregation.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string_view>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/function_ref.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/exceedance.hpp"
#include "velmora/core/numeric.hpp"

namespace velmora {
namespace {

std::vector<double> validate_bin_edges(std::span<const double> edges, std::string_view name,
                                       bool require_non_negative) {
  const std::string prefix(name);
  if (edges.size() < 2 || !std::ranges::all_of(edges, [](double x) { return std::isfinite(x); })) {
    throw ValidationError(prefix + " bin edges require at least two finite values.");
  }
  if (require_non_negative && edges.front() < 0.0) throw ValidationError(prefix + " bin edges must be non-negative.");
  if (std::ranges::adjacent_find(edges, std::greater_equal<>()) != edges.end()) {
    throw ValidationError(prefix + " bin edges must be strictly increasing.");
  }
  return {edges.begin(), edges.end()};
}

std::vector<double> validate_epsilon_bin_edges(std::span<const double> edges) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  if (edges.size() < 2 || edges.front() != -infinity || edges.back() != infinity) {
    throw ValidationError("Epsilon bins must span from -infinity to +infinity.");
  }
  // A NaN fails every comparison, so "not greater than its predecessor" also finds it.
  if (std::ranges::adjacent_find(edges, [](double a, double b) { return !(b > a); }) != edges.end()) {
    throw ValidationError("Epsilon bin edges must be strictly increasing and not NaN.");
  }
  return {edges.begin(), edges.end()};
}

// The bin of `value` for edges e0 < ... < en: the i with e_i <= value < e_(i+1), the last bin for
// value == en, none outside [e0, en] or for NaN.
std::optional<std::size_t> bin_index(double value, std::span<const double> edges) {
  if (!(value >= edges.front() && value <= edges.back())) return std::nullopt;
  if (value == edges.back()) return edges.size() - 2;
  return static_cast<std::size_t>(std::ranges::upper_bound(edges, value) - edges.begin()) - 1;
}

// A deaggregation request after its checks, in the documented order.
struct CheckedRequest {
  IntensityRequest intensity;
  std::vector<double> magnitude_edges;
  std::vector<double> distance_edges_km;

  std::size_t magnitude_bins() const { return magnitude_edges.size() - 1; }
  std::size_t distance_bins() const { return distance_edges_km.size() - 1; }
};

CheckedRequest check_request(const DeaggregationRequest& request) {
  if (!positive_finite(request.intensity_level)) {
    throw ValidationError("Deaggregation intensity level must be finite and greater than zero.");
  }
  IntensityRequest intensity = check_intensity_request(request.intensity_measure, request.unit, request.period_s);
  std::vector<double> magnitude_edges = validate_bin_edges(request.magnitude_bin_edges, "Magnitude", false);
  std::vector<double> distance_edges = validate_bin_edges(request.distance_bin_edges_km, "Distance", true);
  return {intensity, std::move(magnitude_edges), std::move(distance_edges)};
}

struct WeightedModel {
  const PgaGmpe* model;
  double weight;
};

// A logic tree's branches in order with their weights, or the single model with weight 1.
std::vector<WeightedModel> weighted_models(const GmpeOrLogicTree& gmpe) {
  if (const auto* model = std::get_if<GmpePtr>(&gmpe)) return {{model->get(), 1.0}};
  std::vector<WeightedModel> models;
  for (const GmpeLogicTreeBranch& branch : std::get<LogicTreePtr>(gmpe)->branches()) {
    models.push_back({branch.gmpe().get(), branch.weight()});
  }
  return models;
}

// Receives an event that falls inside the bins: the index of its magnitude-distance bin
// (magnitude-major), the model weight times the event's annual rate, and the model's answer.
using BinnedEventSink = FunctionRef<void(std::size_t, double, const LognormalGroundMotion&)>;

// The events the hazard curve integrates, filtered by the same preparation. The absolute distance
// is binned, so a signed measure (Rx) is binned by its size while the model sees the sign. An
// event outside the bins goes to no bin: its weighted rate of exceeding the request's level is
// added to `outside_rate` instead, so that what the bins leave out is known. The running sums
// depend on the order of their terms, so the events are visited one by one in source and event
// order; only the sources' preparation, shared by all models, runs in parallel. Events share the
// model's answers as the hazard curve's do, and a moved copy falls into its original's bin.
void for_each_binned_event(const GmpeOrLogicTree& gmpe, const DeaggregationRequest& request,
                           const CheckedRequest& checked, double& outside_rate, BinnedEventSink sink) {
  std::optional<EffectiveAreaMap> effective_map;
  std::optional<SourceSiteEvents> site_events;
  for (const WeightedModel& weighted : weighted_models(gmpe)) {
    const ModelEvaluation evaluation(*weighted.model, checked.intensity, request.site);
    if (!site_events) {
      effective_map.emplace(effective_area_map(request.sources));
      site_events.emplace(request.sources, request.site.point(), *effective_map);
    }
    // The bin of the last event, which its moved copies share; none outside the bins.
    std::optional<std::size_t> bin;
    const auto find_bin = [&](const EarthquakeEvent& event, const GmpeInput& input) {
      const auto magnitude_bin = bin_index(event.magnitude(), checked.magnitude_edges);
      const auto distance_bin = bin_index(std::abs(input.distance_km()), checked.distance_edges_km);
      bin.reset();
      if (magnitude_bin && distance_bin) bin = *magnitude_bin * checked.distance_bins() + *distance_bin;
      return true;
    };
    const auto add_event = [&](const EarthquakeEvent& event, const LognormalGroundMotion& motion) {
      const double weighted_rate = weighted.weight * event.annual_rate();
      if (bin) {
        sink(*bin, weighted_rate, motion);
      } else {
        outside_rate += weighted_rate * lognormal_exceedance_probability(request.intensity_level, motion.mean_ln_g(),
                                                                         motion.sigma_ln());
      }
    };
    for (std::size_t source = 0; source < site_events->source_count(); ++source) {
      if (source == site_events->prepared_count()) site_events->failure().rethrow();
      const SiteEvents& events = site_events->events(source);
      for (std::size_t block = 0; block < events.block_count(); ++block) {
        evaluation.for_each_evaluated_event(events, block, find_bin, add_event);
      }
    }
  }
}

// Rates of magnitude x distance x epsilon bins (a single epsilon bin for the magnitude-distance
// variant), added to with plain running sums in event order.
class BinRates {
 public:
  BinRates(const CheckedRequest& checked, std::size_t epsilon_bins)
      : magnitude_bins_(checked.magnitude_bins()),
        distance_bins_(checked.distance_bins()),
        epsilon_bins_(epsilon_bins),
        rates_(magnitude_bins_ * distance_bins_ * epsilon_bins_, 0.0) {}

  double& at(std::size_t magnitude_distance_bin, std::size_t epsilon_bin) {
    return rates_[magnitude_distance_bin * epsilon_bins_ + epsilon_bin];
  }

  // Neumaier sum over magnitude bins of the Neumaier sums of their distance bins, each of which is
  // the Neumaier sum of its epsilon bins (one term, the bin's rate itself, without epsilon).
  double total() const {
    NeumaierSum total;
    for (std::size_t m = 0; m < magnitude_bins_; ++m) {
      NeumaierSum magnitude_sum;
      for (std::size_t d = 0; d < distance_bins_; ++d) {
        NeumaierSum distance_sum;
        for (std::size_t e = 0; e < epsilon_bins_; ++e) {
          distance_sum.add(rates_[(m * distance_bins_ + d) * epsilon_bins_ + e]);
        }
        magnitude_sum.add(distance_sum.value());
      }
      total.add(magnitude_sum.value());
    }
    return total.value();
  }

  // Calls visit(magnitude bin, distance bin, epsilon bin, rate) for every bin with a positive
  // rate, in ascending order of the three indices.
  template <typename Visit>
  void for_each_positive(Visit&& visit) const {
    for (std::size_t i = 0; i < rates_.size(); ++i) {
      if (rates_[i] > 0.0) {
        const std::size_t magnitude_distance = i / epsilon_bins_;
        visit(magnitude_distance / distance_bins_, magnitude_distance % distance_bins_, i % epsilon_bins_, rates_[i]);
      }
    }
  }

 private:
  std::size_t magnitude_bins_;
  std::size_t distance_bins_;
  std::size_t epsilon_bins_;
  std::vector<double> rates_;
};

double checked_total(const BinRates& rates, const char* zero_hazard_message) {
  const double total = rates.total();
  if (!(total > 0.0)) throw ValidationError(zero_hazard_message);
  return total;
}

// Standard normal distribution function, exact in both tails' limits: Phi(-inf) = 0, Phi(inf) = 1.
double standard_normal_cdf(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }

}  // namespace

HazardDeaggregation HazardEngine::compute_deaggregation(const DeaggregationRequest& request) const {
  const CheckedRequest checked = check_request(request);
  const double level = request.intensity_level;
  BinRates rates(checked, 1);
  const auto add_exceedance = [&](std::size_t bin, double weighted_rate, const LognormalGroundMotion& motion) {
    rates.at(bin, 0) += weighted_rate * lognormal_exceedance_probability(level, motion.mean_ln_g(), motion.sigma_ln());
  };
  double outside_rate = 0.0;
  for_each_binned_event(gmpe_, request, checked, outside_rate, add_exceedance);
  const double total = checked_total(rates, "Deaggregation produced zero hazard within the requested bins.");

  const auto& m = checked.magnitude_edges;
  const auto& d = checked.distance_edges_km;
  std::vector<DeaggregationCell> cells;
  rates.for_each_positive([&](std::size_t i, std::size_t j, std::size_t, double rate) {
    cells.emplace_back(m[i], m[i + 1], d[j], d[j + 1], rate, rate / total);
  });
  return HazardDeaggregation(level, checked.intensity.label(), "g", request.period_s, total, std::move(cells),
                             outside_rate);
}

EpsilonHazardDeaggregation HazardEngine::compute_epsilon_deaggregation(
    const EpsilonDeaggregationRequest& request) const {
  const DeaggregationRequest& base = request.deaggregation;
  const CheckedRequest checked = check_request(base);
  const std::vector<double> epsilon_edges = validate_epsilon_bin_edges(request.epsilon_bin_edges);
  const std::size_t epsilon_bins = epsilon_edges.size() - 1;
  // The distribution function at the fixed edges, once per call rather than once per event.
  std::vector<double> cdf_at_edges(epsilon_edges.size());
  std::ranges::transform(epsilon_edges, cdf_at_edges.begin(), standard_normal_cdf);

  const double ln_level = std::log(base.intensity_level);
  BinRates rates(checked, epsilon_bins);
  // Only the part of each epsilon bin above the event's threshold t exceeds the level:
  // P = Phi(hi) - Phi(max(lo, t)), and over all bins the parts add up to 1 - Phi(t).
  const auto split_over_epsilon = [&](std::size_t bin, double weighted_rate, const LognormalGroundMotion& motion) {
    const double t = (ln_level - motion.mean_ln_g()) / motion.sigma_ln();
    const double cdf_at_t = standard_normal_cdf(t);
    for (std::size_t k = 0; k < epsilon_bins; ++k) {
      const double lo = epsilon_edges[k];
      const double lower = std::max(lo, t);
      if (epsilon_edges[k + 1] < lower) continue;
      const double cdf_at_lower = lower == lo ? cdf_at_edges[k] : cdf_at_t;
      rates.at(bin, k) += weighted_rate * (cdf_at_edges[k + 1] - cdf_at_lower);
    }
  };
  double outside_rate = 0.0;
  for_each_binned_event(gmpe_, base, checked, outside_rate, split_over_epsilon);
  const double total =
      checked_total(rates, "M-R-epsilon deaggregation produced zero hazard within the requested bins.");

  const auto& m = checked.magnitude_edges;
  const auto& d = checked.distance_edges_km;
  const auto& e = epsilon_edges;
  std::vector<EpsilonDeaggregationCell> cells;
  rates.for_each_positive([&](std::size_t i, std::size_t j, std::size_t k, double rate) {
    cells.emplace_back(m[i], m[i + 1], d[j], d[j + 1], e[k], e[k + 1], rate, rate / total);
  });
  return EpsilonHazardDeaggregation(base.intensity_level, checked.intensity.label(), "g", base.period_s, total,
                                    std::move(cells), outside_rate);
}

}  // namespace velmora
