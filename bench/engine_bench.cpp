// Cost of the hazard-curve engine per event and level, beside the erfc loop that bounds it and the
// engine's per-level work alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench_models.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/exceedance.hpp"
#include "velmora/core/hazard/thread_limit.hpp"

namespace velmora {
namespace {

using bench::LEVEL_COUNT;
using bench::log_spaced_levels;

// Shown as seconds per event and level (e.g. "25n" is 25 ns).
void report_time_per_event_level(benchmark::State& state) {
  state.counters["time_per_event_level"] =
      benchmark::Counter(static_cast<double>(state.range(0) * LEVEL_COUNT),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Yields `count` events generated on the fly around the site, as a real source streams them.
class SyntheticSource final : public SeismicSource {
 public:
  explicit SyntheticSource(long count) : count_(count) {}
  const std::string& source_id() const noexcept override { return id_; }
  std::string_view source_type() const noexcept override { return "synthetic"; }
  void for_each_event(EventSink sink) const override {
    for (long i = 0; i < count_; ++i) {
      sink(EarthquakeEvent({.source_id = interned_id_,
                            .magnitude = 4.5 + 0.1 * static_cast<double>(i % 30),
                            .annual_rate = 1e-5,
                            .hypocenter = GeoPoint(40.0 + 0.002 * static_cast<double>(i % 997),
                                                   29.0 + 0.002 * static_cast<double>(i % 991), 10.0)}));
    }
  }

 private:
  long count_;
  std::string id_ = "synthetic-source";
  InternedText interned_id_{id_};
};

using bench::CheapGmpe;

// On one thread, like the loop below.
void BM_EngineHazardCurve(benchmark::State& state) {
  const Site site("Bench", 40.5, 29.5, 760.0);
  const std::vector<SourcePtr> sources{std::make_shared<SyntheticSource>(state.range(0))};
  const HazardEngine engine(std::make_shared<CheapGmpe>());
  const std::vector<double> levels = log_spaced_levels();
  for (auto _ : state) {
    run_with_thread_limit(1, [&] { benchmark::DoNotOptimize(engine.calculate_pga_curve(site, sources, levels)); });
  }
  report_time_per_event_level(state);
}
BENCHMARK(BM_EngineHazardCurve)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The physical limit of the loop: one erfc per event and level, summed plainly.
void BM_BareErfcLoop(benchmark::State& state) {
  const std::vector<double> levels = log_spaced_levels();
  std::vector<double> ln_levels(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) ln_levels[i] = std::log(levels[i]);
  for (auto _ : state) {
    double total = 0.0;
    for (long e = 0; e < state.range(0); ++e) {
      const double mean =
          -4.0 + 0.9 * (4.5 + 0.1 * static_cast<double>(e % 30)) - 1.1 * std::log(30.0 + static_cast<double>(e % 997));
      for (const double ln_level : ln_levels) {
        total += 1e-5 * 0.5 * std::erfc((ln_level - mean) / 0.6 / std::numbers::sqrt2);
      }
    }
    benchmark::DoNotOptimize(total);
  }
  report_time_per_event_level(state);
}
BENCHMARK(BM_BareErfcLoop)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The engine's own per-level work for the answers of the loop above, without events or a model: the
// row of probabilities per answer and the exactly rounded sums. What the engine costs beyond this
// is per event (generation, distances, model input, the model).
void BM_ExceedanceRowExactSums(benchmark::State& state) {
  const std::vector<double> levels = log_spaced_levels();
  std::vector<double> ln_levels(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) ln_levels[i] = std::log(levels[i]);
  std::vector<double> probabilities(levels.size());
  for (auto _ : state) {
    std::vector<ExactSum> sums(levels.size());
    for (long e = 0; e < state.range(0); ++e) {
      const double mean =
          -4.0 + 0.9 * (4.5 + 0.1 * static_cast<double>(e % 30)) - 1.1 * std::log(30.0 + static_cast<double>(e % 997));
      lognormal_exceedance_row(ln_levels, mean, 0.6, probabilities);
      for (std::size_t i = 0; i < levels.size(); ++i) sums[i].add(1e-5 * probabilities[i]);
    }
    benchmark::DoNotOptimize(sums.back().value());
  }
  report_time_per_event_level(state);
}
BENCHMARK(BM_ExceedanceRowExactSums)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
