// Events that give a model the same input share one evaluation: curves keep the bits of evaluating
// every event, a fault's curve does not depend on its cell spacing where the sums say it cannot,
// and the first failing evaluation is the one a run over every event meets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine_reference.hpp"
#include "gmpe/complete_input.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/hazard/exceedance.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/project.hpp"
#include "velmora/gmpe/model_list.hpp"

namespace velmora {
namespace {

using test::bits_of;
using test::curve_with_limit;
using test::expect_bits_for_every_thread_count;
using test::sequential_rates;
using test::SITE;
using test::TestModelOptions;
using test::TestPgaGmpe;

// Counts its evaluations and refuses magnitudes from `failing_magnitude` on.
class CountingGmpe final : public PgaGmpe {
 public:
  explicit CountingGmpe(DistanceMeasureType measure, double failing_magnitude = 99.0)
      : model_(TestModelOptions{.distance_measure = measure}), failing_magnitude_(failing_magnitude) {}

  std::string name() const override { return model_.name(); }
  std::string type_name() const override { return model_.type_name(); }
  const GmpeCapabilities& capabilities() const override { return model_.capabilities(); }
  LognormalGroundMotion pga(const GmpeInput& inputs) const override {
    evaluations_.fetch_add(1, std::memory_order_relaxed);
    if (inputs.magnitude() >= failing_magnitude_) {
      throw ValidationError("No answer at M " + format_general(inputs.magnitude()) + ".");
    }
    return model_.pga(inputs);
  }
  long evaluations() const noexcept { return evaluations_.load(); }

 private:
  TestPgaGmpe model_;
  double failing_magnitude_;
  mutable std::atomic<long> evaluations_{0};
};

std::vector<SourcePtr> project_sources(const Project& project) {
  return {project.sources().begin(), project.sources().end()};
}

TEST(SharedEvaluations, ExampleAndExternalProjectCurvesKeepTheBitsOfEvaluatingEveryEvent) {
  std::vector<std::filesystem::path> projects;
  for (const char* name : {"point_source_project.json", "fault_source_project.json", "area_source_project.json"}) {
    projects.push_back(std::filesystem::path(VELMORA_EXAMPLES) / name);
  }
  for (const auto& entry : std::filesystem::directory_iterator(VELMORA_EXTERNAL_CASES)) {
    if (entry.path().string().ends_with(".project.json")) projects.push_back(entry.path());
  }
  ASSERT_GT(projects.size(), 3u);
  // Blind to where a fault's cell lies (rupture, its surface projection) and not (the epicentre).
  for (const DistanceMeasureType measure :
       {DistanceMeasureType::RUPTURE, DistanceMeasureType::JOYNER_BOORE, DistanceMeasureType::EPICENTRAL}) {
    const auto model = std::make_shared<TestPgaGmpe>(TestModelOptions{.distance_measure = measure});
    for (const auto& path : projects) {
      SCOPED_TRACE(path.filename().string() + " " + std::string(to_text(measure)));
      const Project project = Project::load_json(path);
      const std::vector<SourcePtr> sources = project_sources(project);
      const std::vector<double> expected = sequential_rates(*model, sources, project.site());
      ASSERT_GT(expected.front(), 0.0);
      expect_bits_for_every_thread_count(model, sources, expected, project.site());
    }
  }
}

// A straight 40 km fault west of the site, M 5.0-6.0 in ten bins, cut into `cells` cells.
SourcePtr fault_with_cells(int cells) {
  const std::vector<GeoPoint> trace{GeoPoint(40.1, 30.0), GeoPoint(40.46, 30.0)};
  const double length_km = haversine_distance_km(trace[0], trace[1]);
  return std::make_shared<FaultSource>(
      FaultSource::Fields{.common = {.name = "Fault",
                                     .source_id = "fault",
                                     .mfd = TruncatedGutenbergRichter(
                                         {.a_value = 3.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 6.0})},
                          .trace = trace,
                          .dip_degrees = 60.0,
                          .integration_spacing_km = length_km / cells * (1.0 + 1e-9)});
}

TEST(SharedEvaluations, AFaultCurveDoesNotChangeWithItsCellSpacingAndEvaluatesOncePerBin) {
  // With 2^k cells every cell's rate is the bin's rate scaled exactly, so the exactly rounded sums
  // of a model that reads the rupture cannot change by a bit; and since the cells give it the same
  // input, it answers once per bin however many cells there are.
  std::vector<double> one_cell_rates;
  for (const int cells : {1, 2, 8, 64}) {
    SCOPED_TRACE(cells);
    const std::vector<SourcePtr> sources{fault_with_cells(cells)};
    ASSERT_EQ(dynamic_cast<const FaultSource&>(*sources[0]).integration_points().size(),
              static_cast<std::size_t>(cells));
    const auto model = std::make_shared<CountingGmpe>(DistanceMeasureType::JOYNER_BOORE);
    const std::vector<double> rates = curve_with_limit(model, sources, 1).annual_exceedance_rates();
    EXPECT_EQ(model->evaluations(), 10);
    EXPECT_EQ(bits_of(rates), bits_of(sequential_rates(*model, sources)));
    if (one_cell_rates.empty()) one_cell_rates = rates;
    EXPECT_EQ(bits_of(rates), bits_of(one_cell_rates));
  }
  // A model that reads the epicentre sees every cell.
  const auto epicentral = std::make_shared<CountingGmpe>(DistanceMeasureType::EPICENTRAL);
  curve_with_limit(epicentral, std::vector<SourcePtr>{fault_with_cells(8)}, 1);
  EXPECT_EQ(epicentral->evaluations(), 80);
}

TEST(SharedEvaluations, TheFirstFailingEvaluationRaisesForEveryThreadCount) {
  // The bins from M 5.5 fail; a run over every event meets the one at M 5.55 first.
  const std::vector<SourcePtr> sources{fault_with_cells(8)};
  for (const DistanceMeasureType measure : {DistanceMeasureType::JOYNER_BOORE, DistanceMeasureType::EPICENTRAL}) {
    const auto model = std::make_shared<CountingGmpe>(measure, 5.5);
    for (const int threads : test::THREAD_LIMITS) {
      EXPECT_THAT([&] { curve_with_limit(model, sources, threads); },
                  test::throws_validation_error("No answer at M 5.55."));
    }
  }
}

// The deaggregation rates by definition: every event in source and event order, each evaluated on
// its own with the distances the engine measures itself, its term added to its bin by plain addition.
std::vector<double> sequential_bin_rates(const PgaGmpe& model, std::span<const SourcePtr> sources, const Site& site,
                                         double level, std::span<const double> magnitude_edges,
                                         std::span<const double> distance_edges) {
  const ModelEvaluation evaluation(model, {IntensityMeasureType::PGA, std::nullopt}, site);
  const EffectiveAreaMap effective_map = partition_gaussian_area_expansions(sources);
  std::vector<double> rates((magnitude_edges.size() - 1) * (distance_edges.size() - 1), 0.0);
  const auto bin_of = [](double value, std::span<const double> edges) -> std::optional<std::size_t> {
    if (!(value >= edges.front() && value <= edges.back())) return std::nullopt;
    if (value == edges.back()) return edges.size() - 2;
    return static_cast<std::size_t>(std::ranges::upper_bound(edges, value) - edges.begin()) - 1;
  };
  for (const SourcePtr& source : sources) {
    const auto add_event = [&](const EarthquakeEvent& event) {
      const std::optional<GmpeInput> input = evaluation.input_for(event);
      if (!input) return;
      const auto m = bin_of(event.magnitude(), magnitude_edges);
      const auto d = bin_of(std::abs(input->distance_km()), distance_edges);
      if (!m || !d) return;
      const LognormalGroundMotion motion = evaluation.evaluate(*input);
      rates[*m * (distance_edges.size() - 1) + *d] +=
          event.annual_rate() * lognormal_exceedance_probability(level, motion.mean_ln_g(), motion.sigma_ln());
    };
    source->for_each_event_for_site(site.point(), add_event, effective_map.find(source->source_id()));
  }
  return rates;
}

TEST(SharedEvaluations, DeaggregationKeepsTheBitsOfEvaluatingEveryEventAndAsksOncePerFaultBin) {
  // Bins that leave some events out on both axes: the model is asked about none of them.
  const std::vector<double> magnitude_edges{5.0, 5.5, 6.0, 6.5, 7.0};
  const std::vector<double> distance_edges{0.0, 10.0, 20.0, 40.0, 80.0};
  struct Case {
    std::string name;
    std::vector<SourcePtr> sources;
    Site site;
  };
  std::vector<Case> cases;
  for (const char* name : {"point_source_project.json", "fault_source_project.json", "area_source_project.json"}) {
    const Project project = Project::load_json(std::filesystem::path(VELMORA_EXAMPLES) / name);
    cases.push_back({name, project_sources(project), project.site()});
  }
  cases.push_back({"fault of 8 cells", {fault_with_cells(8)}, SITE});
  for (const DistanceMeasureType measure :
       {DistanceMeasureType::RUPTURE, DistanceMeasureType::JOYNER_BOORE, DistanceMeasureType::EPICENTRAL}) {
    for (const auto& [name, sources, site] : cases) {
      SCOPED_TRACE(name + " " + std::string(to_text(measure)));
      const auto model = std::make_shared<CountingGmpe>(measure);
      const HazardDeaggregation result =
          HazardEngine(model).compute_deaggregation({.site = site,
                                                     .sources = sources,
                                                     .intensity_level = 0.05,
                                                     .magnitude_bin_edges = magnitude_edges,
                                                     .distance_bin_edges_km = distance_edges});
      std::vector<double> expected;
      for (const double rate : sequential_bin_rates(*model, sources, site, 0.05, magnitude_edges, distance_edges)) {
        if (rate > 0.0) expected.push_back(rate);
      }
      std::vector<double> actual;
      for (const DeaggregationCell& cell : result.cells()) actual.push_back(cell.annual_exceedance_rate());
      ASSERT_GT(actual.size(), 1u);
      EXPECT_EQ(bits_of(actual), bits_of(expected));
    }
  }
  // The fault's bins from M 5.0 to 6.0 fall in two magnitude bins; one answer per bin for a
  // model blind to the cell, one per cell for a model that reads the epicentre.
  for (const auto& [measure, evaluations] :
       {std::pair{DistanceMeasureType::JOYNER_BOORE, 10L}, std::pair{DistanceMeasureType::EPICENTRAL, 80L}}) {
    const auto model = std::make_shared<CountingGmpe>(measure);
    const std::vector<SourcePtr> sources{fault_with_cells(8)};
    HazardEngine(model).compute_deaggregation({.site = SITE,
                                               .sources = sources,
                                               .intensity_level = 0.05,
                                               .magnitude_bin_edges = magnitude_edges,
                                               .distance_bin_edges_km = distance_edges});
    EXPECT_EQ(model->evaluations(), evaluations) << to_text(measure);
  }
}

TEST(SharedEvaluations, ModelsReadingOneDistanceIgnoreTheOthersOfTheDistanceSet) {
  // The engine lets a fault's cells share one answer for a model that reads neither the epicentre
  // nor the hypocentre nor the whole distance set; every such model of the library must bear it out.
  const DistanceMeasures near(10.0, 12.0, 8.0, 9.0, 3.0, 0.0);
  const DistanceMeasures far(30.0, 31.0, 8.0, 9.0, 3.0, 0.0);
  int checked = 0;
  for (const GmpeModelEntry& entry : gmpe_models()) {
    const DistanceMeasureType measure = entry.facts.distance_measure;
    if (entry.factory == nullptr || entry.facts.finite_rupture_context || measure == DistanceMeasureType::EPICENTRAL ||
        measure == DistanceMeasureType::HYPOCENTRAL) {
      continue;
    }
    SCOPED_TRACE(entry.facts.type_name);
    const GmpePtr model = entry.factory();
    if (!model->capabilities().supports_pga()) continue;
    const auto answer = [&](const DistanceMeasures& distances) {
      const LognormalGroundMotion motion = model->pga(test::complete_input(entry.facts, 6.0, distances, 760.0));
      return bits_of(std::vector{motion.mean_ln_g(), motion.sigma_ln()});
    };
    EXPECT_EQ(answer(near), answer(far));
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace velmora
