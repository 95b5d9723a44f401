// The national models driving the hazard engine over hand-built events.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "support/list_source.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/exceedance.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"

namespace velmora {
namespace national_engine_cases {

using test::ListSource;
using test::make_event;

const Site SITE("Site", 40.8, 29.9, 350.0);
const std::vector<double> LEVELS{0.01, 0.05, 0.1, 0.3, 0.8};

// Magnitudes 5.5 to 7.3 lie inside the published range of each model used here, whose lowest upper
// end is 7.4, so none of these events makes a curve fail. Raising the largest one above 7.4 would
// break the KayabaliBeyaz2011Revised case.
std::vector<EarthquakeEvent> sample_events() {
  return {make_event(5.5, 0.02, GeoPoint(40.9, 29.9, 10.0)), make_event(6.8, 0.003, GeoPoint(40.7, 30.4, 12.0)),
          make_event(7.3, 4e-4, GeoPoint(41.3, 29.2, 15.0))};
}

// Puts the events into a single source. The vector is taken by value and moved on, so a caller
// that passes a named vector keeps its own copy to compute expected rates from.
std::vector<SourcePtr> sources_of(std::vector<EarthquakeEvent> events) {
  return {std::make_shared<ListSource>("s", std::move(events))};
}

struct EngineCase {
  std::string label;
  std::shared_ptr<const PgaGmpe> model;
  std::optional<double> period_s;  // SA when present
};

// Each level's rate is the exactly rounded sum of rate x exceedance over the events, each event
// evaluated in the model's own distance measure.
TEST(NationalModelsInTheEngine, CurveIsTheExactSumOverTheEvents) {
  // A case without a period runs as PGA; one with a period runs as SA and so needs a model whose
  // as_sa() is not null.
  const std::vector<EngineCase> cases{
      {"KayabaliBeyaz2011Revised PGA", std::make_shared<KayabaliBeyaz2011Revised>(), std::nullopt},
      {"GulkanKalkan2002 SA(1)", std::make_shared<GulkanKalkan2002>(), 1.0},
      {"AkkarCagnan2010 reverse PGA", std::make_shared<AkkarCagnan2010>(FaultingStyle::REVERSE), std::nullopt},
      {"AkkarCagnan2010 SA(0.2)", std::make_shared<AkkarCagnan2010>(), 0.2},
  };
  const std::vector<EarthquakeEvent> events = sample_events();
  const std::vector<SourcePtr> sources = sources_of(events);
  for (const EngineCase& c : cases) {
    SCOPED_TRACE(c.label);
    const HazardCurve curve =
        HazardEngine(c.model).compute_hazard_curve({.site = SITE,
                                                    .sources = sources,
                                                    .intensity_levels = LEVELS,
                                                    .intensity_measure = c.period_s ? "SA" : "PGA",
                                                    .period_s = c.period_s});
    // Epicentral for KayabaliBeyaz2011Revised and Joyner-Boore for the other two models, so the
    // expected terms must ask the model instead of assuming one distance.
    const DistanceMeasureType measure = c.model->capabilities().distance_measure();
    for (std::size_t i = 0; i < LEVELS.size(); ++i) {
      std::vector<double> terms;
      for (const EarthquakeEvent& event : events) {
        const GmpeInput input(
            {.magnitude = event.magnitude(),
             .distance_km = point_event_distance_measures(SITE.point(), event.hypocenter()).value_for(measure),
             .vs30_m_s = SITE.vs30()});
        const LognormalGroundMotion motion =
            c.period_s ? c.model->as_sa()->sa(input, *c.period_s) : c.model->pga(input);
        terms.push_back(event.annual_rate() *
                        lognormal_exceedance_probability(LEVELS[i], motion.mean_ln_g(), motion.sigma_ln()));
      }
      // Without this, a curve of zeros would match expected terms that had also come out as zero.
      EXPECT_GT(curve.annual_exceedance_rates()[i], 0.0);
      // Bit-for-bit equality can be asked for because a correctly rounded sum does not depend on
      // the order of its terms; a plain running sum could differ in the last digit.
      EXPECT_EQ(curve.annual_exceedance_rates()[i], exact_sum(terms)) << "level " << LEVELS[i];
    }
  }
}

// The engine does not skip events above a model's magnitude range: one such event fails the run.
TEST(NationalModelsInTheEngine, EventAboveTheMagnitudeRangeFailsTheCurve) {
  std::vector<EarthquakeEvent> events = sample_events();
  // Magnitude 7.5 is just over the model's upper end of 7.4. The three events before it are valid,
  // and the small rate of 1e-5 does not exempt this one.
  events.push_back(make_event(7.5, 1e-5, GeoPoint(40.9, 29.8, 10.0)));
  const std::vector<SourcePtr> sources = sources_of(events);
  const HazardEngine engine(std::make_shared<KayabaliBeyaz2011Revised>());
  EXPECT_THAT([&] { engine.calculate_pga_curve(SITE, sources, LEVELS); },
              test::throws_validation_error("Moment magnitude must be within the published range [4, 7.4]."));
}

TEST(NationalModelsInTheEngine, SaOfAnUnlistedPeriodIsRefusedBeforeAnyEvent) {
  const std::vector<SourcePtr> sources = sources_of(sample_events());
  const HazardEngine engine(std::make_shared<AkkarCagnan2010>());
  // 0.6 s falls between the listed 0.5 and 0.75 s and is refused, not interpolated. The events are
  // within the model's ranges, so the period is the only cause for an error.
  EXPECT_THAT(
      [&] {
        engine.compute_hazard_curve(
            {.site = SITE, .sources = sources, .intensity_levels = LEVELS, .intensity_measure = "SA", .period_s = 0.6});
      },
      test::throws_error<UnsupportedIntensityMeasureError>(
          "This GMPE does not support SA(0.6 s). Supported periods (s): 0.03, 0.05, 0.075, 0.1, 0.15, 0.2, 0.25, "
          "0.3, 0.4, 0.5, 0.75, 1, 1.5, 2."));
}

}  // namespace national_engine_cases
}  // namespace velmora
