#include "velmora/core/hazard/engine.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "velmora/core/exact_sum.hpp"
#include "velmora/core/hazard/exceedance.hpp"
#include "velmora/core/hazard/first_failure.hpp"
#include "velmora/core/parallel.hpp"

namespace velmora {
namespace {

// Exactly rounded per-level sums of event rate x exceedance probability.
class LevelSums {
 public:
  explicit LevelSums(std::span<const double> ln_levels) : ln_levels_(ln_levels), sums_(ln_levels.size()) {}

  // The probability is the one lognormal_exceedance_probability gives, with ln(level) taken once per
  // calculation; the model's answer is already validated (finite mean, positive sigma), so z is
  // never NaN. Consecutive events with the same answer share the probabilities.
  // `copies` events of the same rate and answer add their terms at once.
  void add_events(double annual_rate, const LognormalGroundMotion& motion, std::uint32_t copies) {
    if (!same_answer(motion)) {
      mean_ = motion.mean_ln_g();
      sigma_ = motion.sigma_ln();
      lognormal_exceedance_row(ln_levels_, mean_, sigma_, probabilities_);
    }
    if (copies == 1) {
      for (std::size_t i = 0; i < ln_levels_.size(); ++i) sums_[i].add(annual_rate * probabilities_[i]);
    } else {
      for (std::size_t i = 0; i < ln_levels_.size(); ++i) sums_[i].add_copies(annual_rate * probabilities_[i], copies);
    }
  }

  void merge(const LevelSums& other) {
    for (std::size_t i = 0; i < sums_.size(); ++i) sums_[i].merge(other.sums_[i]);
  }

  std::vector<double> values() const {
    std::vector<double> values(sums_.size());
    std::ranges::transform(sums_, values.begin(), [](const ExactSum& sum) { return sum.value(); });
    return values;
  }

 private:
  bool same_answer(const LognormalGroundMotion& motion) const noexcept {
    return std::bit_cast<std::uint64_t>(motion.mean_ln_g()) == std::bit_cast<std::uint64_t>(mean_) &&
           std::bit_cast<std::uint64_t>(motion.sigma_ln()) == std::bit_cast<std::uint64_t>(sigma_);
  }

  std::span<const double> ln_levels_;
  std::vector<ExactSum> sums_;
  // The last answer and its probability per level; a NaN mean matches no answer.
  double mean_ = std::numeric_limits<double>::quiet_NaN();
  double sigma_ = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> probabilities_ = std::vector<double>(ln_levels_.size());
};

// One model's rates over the prepared events of a site. Every block of every prepared source is a
// step; each thread adds the steps it runs into sums of its own, and the sums merge exactly, so the
// rates have the same bits for any thread count and schedule. Errors come out as a sequential run
// over sources and blocks in order would raise them: the first failing block in that order, else
// the first failed preparation (which comes after every block of the sources before it).
std::vector<double> model_rates(const ModelEvaluation& evaluation, const SourceSiteEvents& events,
                                std::span<const double> ln_levels) {
  // block_starts[s] is the step of source s's first block.
  std::vector<std::size_t> block_starts{0};
  for (std::size_t s = 0; s < events.prepared_count(); ++s) {
    block_starts.push_back(block_starts.back() + events.events(s).block_count());
  }
  PerThread<LevelSums> thread_sums(ln_levels);
  FirstFailure failure;
  parallel_for_ranges(block_starts.back(), [&](std::size_t begin, std::size_t end) {
    LevelSums& sums = thread_sums.local();
    std::size_t source = std::ranges::upper_bound(block_starts, begin) - block_starts.begin() - 1;
    for (std::size_t step = begin; step != end; ++step) {
      while (step >= block_starts[source + 1]) ++source;
      if (!failure.should_run(step)) return;
      try {
        evaluation.for_each_evaluated_group(
            events.events(source), step - block_starts[source],
            [&](const EarthquakeEvent& event, const LognormalGroundMotion& motion, std::uint32_t copies) {
              sums.add_events(event.annual_rate(), motion, copies);
            });
      } catch (...) {
        failure.record(step, std::current_exception());
      }
    }
  });
  if (failure.failed()) failure.rethrow();
  if (events.failure().failed()) events.failure().rethrow();

  LevelSums total(ln_levels);
  thread_sums.combine_each([&](const LevelSums& sums) { total.merge(sums); });
  return total.values();
}

// The work one call shares between its models: the levels' logarithms, and the sources' events at
// the site, prepared when the first model has passed its capability checks (before any event, as
// the sequential order of checks has it) and reused by every later model.
class RateCalculation {
 public:
  RateCalculation(const Site& site, std::span<const SourcePtr> sources, std::span<const double> levels,
                  const IntensityRequest& request, const EffectiveAreaMap* effective_map)
      : site_(site), sources_(sources), request_(request), effective_map_(effective_map), ln_levels_(levels.size()) {
    std::ranges::transform(levels, ln_levels_.begin(), [](double level) { return std::log(level); });
  }

  std::vector<double> rates(const PgaGmpe& model) {
    const ModelEvaluation evaluation(model, request_, site_);
    if (!events_) {
      // A map failure ends the calculation before any source is prepared.
      const EffectiveAreaMap& map =
          effective_map_ != nullptr ? *effective_map_ : own_map_.emplace(effective_area_map(sources_));
      events_.emplace(sources_, site_.point(), map);
    }
    return model_rates(evaluation, *events_, ln_levels_);
  }

 private:
  const Site& site_;
  std::span<const SourcePtr> sources_;
  const IntensityRequest& request_;
  const EffectiveAreaMap* effective_map_;    // given by the caller, or null
  std::optional<EffectiveAreaMap> own_map_;  // built by the call when none is given
  std::vector<double> ln_levels_;
  std::optional<SourceSiteEvents> events_;
};

// Rates of a logic tree: per level, the exactly rounded sum of weight x branch rate. A failing branch
// ends the calculation with its error.
std::vector<double> combine_branches(const GmpeLogicTree& tree, RateCalculation& calculation, std::size_t level_count) {
  std::vector<ExactSum> sums(level_count);
  for (const GmpeLogicTreeBranch& branch : tree.branches()) {
    const std::vector<double> rates = calculation.rates(*branch.gmpe());
    for (std::size_t i = 0; i < level_count; ++i) sums[i].add(branch.weight() * rates[i]);
  }
  std::vector<double> combined(level_count);
  std::ranges::transform(sums, combined.begin(), [](const ExactSum& sum) { return sum.value(); });
  return combined;
}

}  // namespace

HazardEngine::HazardEngine(GmpeOrLogicTree gmpe) : gmpe_(std::move(gmpe)) {
  if (std::visit([](const auto& pointer) { return pointer == nullptr; }, gmpe_)) {
    throw std::invalid_argument("A hazard engine needs a GMPE or a GMPE logic tree.");
  }
}

HazardCurve HazardEngine::compute_hazard_curve(const HazardCurveRequest& request) const {
  const IntensityRequest intensity = check_intensity_request(request.intensity_measure, request.unit, request.period_s);
  std::vector<double> levels = validate_levels(request.intensity_levels);
  RateCalculation calculation(request.site, request.sources, levels, intensity, request.effective_area_map);
  std::vector<double> rates = std::holds_alternative<GmpePtr>(gmpe_)
                                  ? calculation.rates(*std::get<GmpePtr>(gmpe_))
                                  : combine_branches(*std::get<LogicTreePtr>(gmpe_), calculation, levels.size());
  return HazardCurve(std::move(levels), std::move(rates), intensity.label(), "g");
}

HazardCurve HazardEngine::calculate_pga_curve(const Site& site, std::span<const SourcePtr> sources,
                                              std::vector<double> intensity_levels_g) const {
  return compute_hazard_curve({.site = site, .sources = sources, .intensity_levels = std::move(intensity_levels_g)});
}

std::vector<double> HazardEngine::calculate_rates(const PgaGmpe& model, const Site& site,
                                                  std::span<const SourcePtr> sources, std::span<const double> levels,
                                                  const IntensityRequest& request) {
  return RateCalculation(site, sources, levels, request, nullptr).rates(model);
}

}  // namespace velmora
