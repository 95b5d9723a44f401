#pragma once

// What the engine's curves are checked against: the sequential definition of the rates, and the
// same curve computed under several thread limits.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gmpe/test_models.hpp"
#include "support/shewchuk_sum.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/exceedance.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/core/sources/area_partition.hpp"

namespace velmora::test {

inline const Site SITE("Site", 40.3, 30.2, 760.0);
inline const std::vector<double> LEVELS{0.005, 0.01, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0};
// One thread, two, and a limit above the cores of a small machine.
inline const std::vector<int> THREAD_LIMITS{1, 2, 5};

// The definition the engine must match: per level, the exactly rounded sum (by an independent
// algorithm) of rate x exceedance over every kept event of every source, in order, on this thread,
// a Gaussian area source integrating with its polygon of the effective map.
inline std::vector<double> sequential_rates(const PgaGmpe& model, std::span<const SourcePtr> sources,
                                            const EffectiveAreaMap& effective_map, const Site& site = SITE) {
  const ModelEvaluation evaluation(model, {IntensityMeasureType::PGA, std::nullopt}, site);
  std::vector<ShewchukSum> sums(LEVELS.size());
  for (const SourcePtr& source : sources) {
    const auto add_event = [&](const EarthquakeEvent& event) {
      const std::optional<GmpeInput> input = evaluation.input_for(event);
      if (!input) return;
      const LognormalGroundMotion motion = evaluation.evaluate(*input);
      for (std::size_t i = 0; i < LEVELS.size(); ++i) {
        sums[i].add(event.annual_rate() *
                    lognormal_exceedance_probability(LEVELS[i], motion.mean_ln_g(), motion.sigma_ln()));
      }
    };
    source->for_each_event_for_site(site.point(), add_event, effective_map.find(source->source_id()));
  }
  std::vector<double> rates;
  for (const ShewchukSum& sum : sums) rates.push_back(sum.value());
  return rates;
}

// With the partition of the sources as the effective map.
inline std::vector<double> sequential_rates(const PgaGmpe& model, std::span<const SourcePtr> sources,
                                            const Site& site = SITE) {
  return sequential_rates(model, sources, partition_gaussian_area_expansions(sources), site);
}

inline std::vector<std::uint64_t> bits_of(std::span<const double> values) {
  std::vector<std::uint64_t> bits;
  for (const double value : values) bits.push_back(std::bit_cast<std::uint64_t>(value));
  return bits;
}

inline HazardCurve curve_with_limit(const GmpeOrLogicTree& gmpe, std::span<const SourcePtr> sources,
                                    std::optional<int> max_threads, const Site& site = SITE) {
  return run_with_thread_limit(max_threads, [&] {
    return HazardEngine(gmpe).compute_hazard_curve({.site = site, .sources = sources, .intensity_levels = LEVELS});
  });
}

// Expects the same bits as `expected` from every thread limit and from all cores.
inline void expect_bits_for_every_thread_count(const GmpeOrLogicTree& gmpe, std::span<const SourcePtr> sources,
                                               std::span<const double> expected, const Site& site = SITE) {
  EXPECT_EQ(bits_of(curve_with_limit(gmpe, sources, std::nullopt, site).annual_exceedance_rates()), bits_of(expected));
  for (const int threads : THREAD_LIMITS) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(bits_of(curve_with_limit(gmpe, sources, threads, site).annual_exceedance_rates()), bits_of(expected));
  }
}

// A closed-form model reading the rupture distance.
inline std::shared_ptr<const test::TestPgaGmpe> rupture_model() {
  return std::make_shared<test::TestPgaGmpe>(test::TestModelOptions{.distance_measure = DistanceMeasureType::RUPTURE});
}

}  // namespace velmora::test
