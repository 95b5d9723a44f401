// Cost of one evaluation of each national ground-motion model, PGA and one SA period, over inputs
// spread across the models' ranges (and, for the site terms, across Vs30).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"

namespace velmora {
namespace {

constexpr std::size_t INPUT_COUNT = 1024;  // a power of two, cycled by masking

// Magnitudes 5.0-7.4, distances 0-140 km and Vs30 200-900 m/s: inside every model's ranges.
std::vector<GmpeInput> sample_inputs() {
  std::vector<GmpeInput> inputs;
  inputs.reserve(INPUT_COUNT);
  for (std::size_t i = 0; i < INPUT_COUNT; ++i) {
    inputs.emplace_back(GmpeInput::Fields{.magnitude = 5.0 + 2.4 * static_cast<double>(i % 25) / 24.0,
                                          .distance_km = 140.0 * static_cast<double>(i % 37) / 36.0,
                                          .vs30_m_s = 200.0 + 700.0 * static_cast<double>(i % 11) / 10.0});
  }
  return inputs;
}

// Shown as time per call; `evaluate` maps an input to the model's answer.
template <typename Evaluate>
void BM_Evaluate(benchmark::State& state, Evaluate evaluate) {
  const std::vector<GmpeInput> inputs = sample_inputs();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluate(inputs[i]));
    i = (i + 1) & (INPUT_COUNT - 1);
  }
  state.counters["time_per_call"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const KayabaliBeyaz2011Revised KAYABALI_BEYAZ;
const GulkanKalkan2002 GULKAN_KALKAN;
const AkkarCagnan2010 AKKAR_CAGNAN(FaultingStyle::REVERSE);

BENCHMARK_CAPTURE(BM_Evaluate, KayabaliBeyaz2011Revised_PGA,
                  [](const GmpeInput& in) { return KAYABALI_BEYAZ.pga(in); });
BENCHMARK_CAPTURE(BM_Evaluate, GulkanKalkan2002_PGA, [](const GmpeInput& in) { return GULKAN_KALKAN.pga(in); });
BENCHMARK_CAPTURE(BM_Evaluate, GulkanKalkan2002_SA_1s, [](const GmpeInput& in) { return GULKAN_KALKAN.sa(in, 1.0); });
BENCHMARK_CAPTURE(BM_Evaluate, AkkarCagnan2010_PGA, [](const GmpeInput& in) { return AKKAR_CAGNAN.pga(in); });
BENCHMARK_CAPTURE(BM_Evaluate, AkkarCagnan2010_SA_1s, [](const GmpeInput& in) { return AKKAR_CAGNAN.sa(in, 1.0); });

}  // namespace
}  // namespace velmora
