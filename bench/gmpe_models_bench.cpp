// Cost of one evaluation of every model of the model list that this build holds, PGA and one SA
// period, beside a bare erfc (the exceedance probability each evaluation feeds). Inputs are spread
// over each model's limits and over Vs30; a model joining the list joins this table.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "gmpe/complete_input.hpp"
#include "velmora/core/format.hpp"
#include "velmora/gmpe/model_list.hpp"

namespace velmora {
namespace {

constexpr std::size_t INPUT_COUNT = 1024;  // a power of two, cycled by masking

// Magnitudes and distances across the ranges the model is exercised over,
// Vs30 400-900 m/s, every optional input given.
std::vector<GmpeInput> sample_inputs(const ModelFacts& facts) {
  const GmpeLimits limits = test::exercised_limits(facts);
  const auto spread = [](const LimitRange& range, std::size_t i, std::size_t steps) {
    return range.lower + (range.upper - range.lower) * static_cast<double>(i % steps) / static_cast<double>(steps - 1);
  };
  std::vector<GmpeInput> inputs;
  inputs.reserve(INPUT_COUNT);
  for (std::size_t i = 0; i < INPUT_COUNT; ++i) {
    inputs.push_back(test::complete_input(facts, spread(limits.magnitude, i, 25), spread(limits.distance_km, i, 37),
                                          400.0 + 500.0 * static_cast<double>(i % 11) / 10.0));
  }
  return inputs;
}

// Shown as time per call; `evaluate` maps an input to the model's answer.
template <typename Evaluate>
void run_calls(benchmark::State& state, const std::vector<GmpeInput>& inputs, Evaluate evaluate) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluate(inputs[i]));
    i = (i + 1) & (INPUT_COUNT - 1);
  }
  state.counters["time_per_call"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The reference: erfc over standardised residuals -3 to 3.
void BM_Erfc(benchmark::State& state) {
  std::vector<double> z(INPUT_COUNT);
  for (std::size_t i = 0; i < INPUT_COUNT; ++i)
    z[i] = -3.0 + 6.0 * static_cast<double>((i * 389) % INPUT_COUNT) / INPUT_COUNT;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::erfc(z[i]));
    i = (i + 1) & (INPUT_COUNT - 1);
  }
  state.counters["time_per_call"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Erfc);

// The SA period shown for a model: 1 s when it has it, else its middle period.
double shown_period_s(const GmpeCapabilities& capabilities) {
  const std::vector<double> periods = capabilities.supported_sa_periods_s();
  for (const double period_s : periods) {
    if (period_s == 1.0) return period_s;
  }
  return periods[periods.size() / 2];
}

bool register_model_benchmarks() {
  for (const GmpeModelEntry& entry : gmpe_models()) {
    if (entry.factory == nullptr) continue;
    const GmpePtr model = entry.factory();
    const std::vector<GmpeInput> inputs = sample_inputs(entry.facts);
    const std::string name = "BM_Model/" + std::string(entry.facts.type_name);
    if (model->capabilities().supports_pga()) {
      benchmark::RegisterBenchmark((name + "_PGA").c_str(), [model, inputs](benchmark::State& state) {
        run_calls(state, inputs, [&](const GmpeInput& in) { return model->pga(in); });
      });
    }
    if (const SaGmpe* sa = model->as_sa()) {
      const double period_s = shown_period_s(model->capabilities());
      benchmark::RegisterBenchmark((name + "_SA_" + format_general(period_s) + "s").c_str(),
                                   [model, sa, inputs, period_s](benchmark::State& state) {
                                     run_calls(state, inputs,
                                               [&](const GmpeInput& in) { return sa->sa(in, period_s); });
                                   });
    }
  }
  return true;
}

[[maybe_unused]] const bool MODELS_REGISTERED = register_model_benchmarks();

}  // namespace
}  // namespace velmora
