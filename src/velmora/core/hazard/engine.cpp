#include "velmora/core/hazard/engine.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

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

  const std::vector<ExactSum>& sums() const noexcept { return sums_; }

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

// block_starts[s] is the step of prepared source s's first block; the last entry counts the steps.
std::vector<std::size_t> source_block_starts(const SourceSiteEvents& events) {
  std::vector<std::size_t> block_starts{0};
  for (std::size_t s = 0; s < events.prepared_count(); ++s) {
    block_starts.push_back(block_starts.back() + events.events(s).block_count());
  }
  return block_starts;
}

// One model's sums over the steps `steps` of the prepared events of a site. Every block of every
// prepared source is a step; each thread adds the steps it runs into sums of its own, and the sums
// merge exactly, so they have the same bits for any thread count and schedule. `failure` gets the
// first failing step, as a sequential run over the steps in order would meet it.
LevelSums model_sums(const ModelEvaluation& evaluation, const SourceSiteEvents& events,
                     std::span<const double> ln_levels, std::span<const std::size_t> block_starts, BlockRange steps,
                     FirstFailure& failure) {
  PerThread<LevelSums> thread_sums(ln_levels);
  parallel_for_ranges(steps.end - steps.begin, [&](std::size_t first, std::size_t last) {
    const std::size_t begin = steps.begin + first;
    const std::size_t end = steps.begin + last;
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
  LevelSums total(ln_levels);
  thread_sums.combine_each([&](const LevelSums& sums) { total.merge(sums); });
  return total;
}

// One model's rates over every step. Errors come out as a sequential run over sources and blocks
// in order would raise them: the first failing block in that order, else the first failed
// preparation (which comes after every block of the sources before it).
std::vector<double> model_rates(const ModelEvaluation& evaluation, const SourceSiteEvents& events,
                                std::span<const double> ln_levels) {
  const std::vector<std::size_t> block_starts = source_block_starts(events);
  FirstFailure failure;
  const LevelSums sums = model_sums(evaluation, events, ln_levels, block_starts, {0, block_starts.back()}, failure);
  if (failure.failed()) failure.rethrow();
  if (events.failure().failed()) events.failure().rethrow();
  return sums.values();
}

// The work one call shares between its models: the levels' logarithms, and the sources' events at
// the site, prepared when the first model has passed its capability checks (before any event, as
// the sequential order of checks has it) and reused by every later model.
class RateCalculation {
 public:
  RateCalculation(const Site& site, std::span<const SourcePtr> sources, std::span<const double> levels,
                  const IntensityRequest& request, const EffectiveAreaMap* effective_map,
                  const ModelRangeCounts& range_counts)
      : site_(site),
        sources_(sources),
        request_(request),
        effective_map_(effective_map),
        range_counts_(range_counts),
        ln_levels_(levels.size()) {
    std::ranges::transform(levels, ln_levels_.begin(), [](double level) { return std::log(level); });
  }

  ModelEvaluation evaluation(const PgaGmpe& model) const {
    return ModelEvaluation(model, request_, site_, range_counts_.counter_for(model));
  }

  std::vector<double> rates(const PgaGmpe& model) { return model_rates(evaluation(model), events(), ln_levels_); }

  // The sources' events, prepared on the first call: after the first model's checks.
  const SourceSiteEvents& events() {
    if (!events_) {
      // A map failure ends the calculation before any source is prepared.
      const EffectiveAreaMap& map =
          effective_map_ != nullptr ? *effective_map_ : own_map_.emplace(effective_area_map(sources_));
      events_.emplace(sources_, site_.point(), map);
    }
    return *events_;
  }

  std::span<const double> ln_levels() const noexcept { return ln_levels_; }

 private:
  const Site& site_;
  std::span<const SourcePtr> sources_;
  const IntensityRequest& request_;
  const EffectiveAreaMap* effective_map_;  // given by the caller, or null
  const ModelRangeCounts& range_counts_;
  std::optional<EffectiveAreaMap> own_map_;  // built by the call when none is given
  std::vector<double> ln_levels_;
  std::optional<SourceSiteEvents> events_;
};

// Rates of a logic tree: per level, the exactly rounded sum of weight x branch rate, with
// `branch_rates(b)` the rates of branch b. A failing branch ends the calculation with its error.
std::vector<double> combine_branches(const GmpeLogicTree& tree, std::size_t level_count,
                                     const std::function<std::vector<double>(std::size_t)>& branch_rates) {
  std::vector<ExactSum> sums(level_count);
  for (std::size_t b = 0; b < tree.branches().size(); ++b) {
    const std::vector<double> rates = branch_rates(b);
    for (std::size_t i = 0; i < level_count; ++i) sums[i].add(tree.branches()[b].weight() * rates[i]);
  }
  std::vector<double> combined(level_count);
  std::ranges::transform(sums, combined.begin(), [](const ExactSum& sum) { return sum.value(); });
  return combined;
}

// The models of a calculation in order: the GMPE, or each branch's of the logic tree.
std::vector<const PgaGmpe*> models_of(const GmpeOrLogicTree& gmpe) {
  if (std::holds_alternative<GmpePtr>(gmpe)) return {std::get<GmpePtr>(gmpe).get()};
  std::vector<const PgaGmpe*> models;
  for (const GmpeLogicTreeBranch& branch : std::get<LogicTreePtr>(gmpe)->branches())
    models.push_back(branch.gmpe().get());
  return models;
}

// A curve's rates from the rates of each model (`model_rates(m)`, asked in model order).
std::vector<double> curve_rates(const GmpeOrLogicTree& gmpe, std::size_t level_count,
                                const std::function<std::vector<double>(std::size_t)>& model_rates) {
  if (std::holds_alternative<GmpePtr>(gmpe)) return model_rates(0);
  return combine_branches(*std::get<LogicTreePtr>(gmpe), level_count, model_rates);
}

BlockRange choose_blocks(const BlockShareChooser& choose, std::span<const std::size_t> block_starts) {
  std::vector<std::size_t> counts(block_starts.size() - 1);
  for (std::size_t s = 0; s < counts.size(); ++s) counts[s] = block_starts[s + 1] - block_starts[s];
  const BlockRange chosen = choose(counts);
  if (chosen.begin > chosen.end || chosen.end > block_starts.back()) {
    throw std::logic_error("A share of a hazard curve's blocks lies outside them.");
  }
  return chosen;
}

// Shares computed from different counts (processes that disagree on the events) would drop or
// repeat blocks: refused rather than merged into a wrong curve, as are shares without a sum for
// every model and level.
void require_complete_shares(std::span<const CurveShare> shares, std::size_t model_count, std::size_t level_count) {
  const auto refuse = [](const char* what) {
    throw std::runtime_error(std::string("The shares of a hazard curve do not ") + what + ".");
  };
  if (shares.empty()) refuse("cover its blocks once each");
  std::size_t next = 0;
  for (const CurveShare& share : shares) {
    if (share.blocks.begin != next || share.block_count != shares.front().block_count) {
      refuse("cover its blocks once each");
    }
    next = share.blocks.end;
    if (share.model_sums.size() != model_count ||
        std::ranges::any_of(share.model_sums, [&](const auto& sums) { return sums.size() != level_count; })) {
      refuse("hold a sum for every model and level");
    }
  }
  if (next != shares.front().block_count) refuse("cover its blocks once each");
}

}  // namespace

HazardEngine::HazardEngine(GmpeOrLogicTree gmpe) : gmpe_(std::move(gmpe)) {
  if (std::visit([](const auto& pointer) { return pointer == nullptr; }, gmpe_)) {
    throw std::invalid_argument("A hazard engine needs a GMPE or a GMPE logic tree.");
  }
  range_counts_ = std::make_shared<const ModelRangeCounts>(models_of(gmpe_));
}

HazardCurve HazardEngine::compute_hazard_curve(const HazardCurveRequest& request) const {
  const IntensityRequest intensity = check_intensity_request(request.intensity_measure, request.unit, request.period_s);
  std::vector<double> levels = validate_levels(request.intensity_levels);
  RateCalculation calculation(request.site, request.sources, levels, intensity, request.effective_area_map,
                              *range_counts_);
  const std::vector<const PgaGmpe*> models = models_of(gmpe_);
  std::vector<double> rates =
      curve_rates(gmpe_, levels.size(), [&](std::size_t model) { return calculation.rates(*models[model]); });
  return HazardCurve(std::move(levels), std::move(rates), intensity.label(), "g");
}

CurveShare HazardEngine::compute_hazard_curve_share(const HazardCurveRequest& request,
                                                    const BlockShareChooser& choose) const {
  const IntensityRequest intensity = check_intensity_request(request.intensity_measure, request.unit, request.period_s);
  const std::vector<double> levels = validate_levels(request.intensity_levels);
  RateCalculation calculation(request.site, request.sources, levels, intensity, request.effective_area_map,
                              *range_counts_);
  const std::vector<const PgaGmpe*> models = models_of(gmpe_);
  CurveShare share;
  std::vector<std::size_t> block_starts;
  for (std::size_t model = 0; model < models.size(); ++model) {
    std::optional<ModelEvaluation> evaluation;
    try {
      evaluation.emplace(calculation.evaluation(*models[model]));
      calculation.events();
    } catch (...) {
      share.failure = CurveShareFailure{model, CurveShareFailure::BEFORE_BLOCKS, std::current_exception()};
      return share;
    }
    const SourceSiteEvents& events = calculation.events();
    if (block_starts.empty()) {
      block_starts = source_block_starts(events);
      share.block_count = block_starts.back();
      share.blocks = choose_blocks(choose, block_starts);
    }
    FirstFailure failure;
    const LevelSums sums =
        model_sums(*evaluation, events, calculation.ln_levels(), block_starts, share.blocks, failure);
    if (failure.failed()) {
      share.failure = CurveShareFailure{model, 1 + failure.first_step(), failure.error()};
      return share;
    }
    if (events.failure().failed()) {
      share.failure = CurveShareFailure{model, CurveShareFailure::AFTER_BLOCKS, events.failure().error()};
      return share;
    }
    share.model_sums.push_back(sums.sums());
  }
  return share;
}

HazardCurve HazardEngine::merge_hazard_curve_shares(const HazardCurveRequest& request,
                                                    std::span<const CurveShare> shares) const {
  const IntensityRequest intensity = check_intensity_request(request.intensity_measure, request.unit, request.period_s);
  std::vector<double> levels = validate_levels(request.intensity_levels);
  const CurveShareFailure* first = nullptr;
  for (const CurveShare& share : shares) {
    if (share.failure && (first == nullptr || share.failure->comes_before(*first))) first = &*share.failure;
  }
  if (first != nullptr) std::rethrow_exception(first->error);
  require_complete_shares(shares, models_of(gmpe_).size(), levels.size());
  std::vector<double> rates = curve_rates(gmpe_, levels.size(), [&](std::size_t model) {
    std::vector<double> merged(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
      ExactSum sum;
      for (const CurveShare& share : shares) sum.merge(share.model_sums[model][i]);
      merged[i] = sum.value();
    }
    return merged;
  });
  return HazardCurve(std::move(levels), std::move(rates), intensity.label(), "g");
}

HazardCurve HazardEngine::calculate_pga_curve(const Site& site, std::span<const SourcePtr> sources,
                                              std::vector<double> intensity_levels_g) const {
  return compute_hazard_curve({.site = site, .sources = sources, .intensity_levels = std::move(intensity_levels_g)});
}

std::vector<double> HazardEngine::calculate_rates(const PgaGmpe& model, const Site& site,
                                                  std::span<const SourcePtr> sources, std::span<const double> levels,
                                                  const IntensityRequest& request) {
  const ModelRangeCounts uncounted({});
  return RateCalculation(site, sources, levels, request, nullptr, uncounted).rates(model);
}

}  // namespace velmora
