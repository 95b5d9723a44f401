// Cost of one add for the running sums the hazard engine can use, over 10^6 positive terms of mixed
// magnitude (uniform in log-space over [1e-20, 1e-2], like rate x probability), with std::erfc over
// the same count for scale. The "per_add" counter (seconds, SI prefix) is the figure to read.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/shewchuk_sum.hpp"
#include "velmora/core/exact_sum.hpp"

namespace {

constexpr std::size_t TERM_COUNT = 1'000'000;
constexpr std::size_t LEVEL_COUNT = 20;

const std::vector<double>& terms() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> log10_value(-20.0, -2.0);
    std::vector<double> v(TERM_COUNT);
    for (double& x : v) x = std::pow(10.0, log10_value(rng));
    return v;
  }();
  return values;
}

// Same magnitudes with random signs: the worst case for cancellation.
const std::vector<double>& signed_terms() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(43);
    std::vector<double> v = terms();
    for (double& x : v) {
      if (rng() & 1) x = -x;
    }
    return v;
  }();
  return values;
}

void set_per_add(benchmark::State& state, std::size_t adds_per_iteration) {
  // Seconds per add, shown with an SI prefix: "per_add=2.1n" reads 2.1 ns per add.
  state.counters["per_add"] =
      benchmark::Counter(static_cast<double>(adds_per_iteration),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Sum>
void run_single(benchmark::State& state, const std::vector<double>& values) {
  for (auto _ : state) {
    Sum sum;
    for (const double t : values) sum.add(t);
    benchmark::DoNotOptimize(sum.value());
  }
  set_per_add(state, values.size());
}

// The engine's pattern: one accumulator per ground-motion level, each event adding to all levels.
template <typename Sum>
void run_levels(benchmark::State& state, const std::vector<double>& values) {
  for (auto _ : state) {
    std::vector<Sum> sums(LEVEL_COUNT);
    for (std::size_t i = 0; i + LEVEL_COUNT <= values.size(); i += LEVEL_COUNT) {
      for (std::size_t level = 0; level < LEVEL_COUNT; ++level) sums[level].add(values[i + level]);
    }
    for (const Sum& s : sums) benchmark::DoNotOptimize(s.value());
  }
  set_per_add(state, values.size() / LEVEL_COUNT * LEVEL_COUNT);
}

struct PlainSum {
  double sum = 0.0;
  void add(double t) noexcept { sum += t; }
  double value() const noexcept { return sum; }
};

void BM_ExactSum(benchmark::State& state) { run_single<velmora::ExactSum>(state, terms()); }
void BM_ExactSumSigned(benchmark::State& state) { run_single<velmora::ExactSum>(state, signed_terms()); }
void BM_ExactSum20Levels(benchmark::State& state) { run_levels<velmora::ExactSum>(state, terms()); }
void BM_ShewchukPartials(benchmark::State& state) { run_single<velmora::test::ShewchukSum>(state, terms()); }
void BM_ShewchukPartialsSigned(benchmark::State& state) {
  run_single<velmora::test::ShewchukSum>(state, signed_terms());
}
void BM_NeumaierSum(benchmark::State& state) { run_single<velmora::NeumaierSum>(state, terms()); }
void BM_NeumaierSum20Levels(benchmark::State& state) { run_levels<velmora::NeumaierSum>(state, terms()); }
void BM_PlainSum(benchmark::State& state) { run_single<PlainSum>(state, terms()); }

void BM_Erfc(benchmark::State& state) {
  std::vector<double> arguments(terms().size());
  std::mt19937_64 rng(44);
  std::uniform_real_distribution<double> z(-1.0, 7.0);
  for (double& a : arguments) a = z(rng);
  for (auto _ : state) {
    double sum = 0.0;
    for (const double a : arguments) sum += std::erfc(a);
    benchmark::DoNotOptimize(sum);
  }
  set_per_add(state, arguments.size());
}

// Merging per-thread accumulators: the cost of one merge of two filled accumulators.
void BM_ExactSumMerge(benchmark::State& state) {
  const std::vector<double>& values = terms();
  std::vector<velmora::ExactSum> parts(64);
  for (std::size_t i = 0; i < 64 * 1000; ++i) parts[i % 64].add(values[i]);
  for (auto _ : state) {
    velmora::ExactSum total;
    for (const velmora::ExactSum& p : parts) total.merge(p);
    benchmark::DoNotOptimize(total);
  }
  state.counters["per_merge"] =
      benchmark::Counter(64, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// value() on a filled accumulator: carry propagation and rounding.
void BM_ExactSumValue(benchmark::State& state) {
  velmora::ExactSum sum;
  for (std::size_t i = 0; i < 1000; ++i) sum.add(signed_terms()[i]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(sum.value());
  }
}

// Constructing an accumulator (one per level per task).
void BM_ExactSumConstruct(benchmark::State& state) {
  for (auto _ : state) {
    velmora::ExactSum sum;
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_ExactSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactSumSigned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactSum20Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShewchukPartials)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShewchukPartialsSigned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeumaierSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeumaierSum20Levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Erfc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactSumMerge);
BENCHMARK(BM_ExactSumValue);
BENCHMARK(BM_ExactSumConstruct);
