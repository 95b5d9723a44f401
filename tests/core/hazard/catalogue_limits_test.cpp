// The engine applies the catalogue's limit rows to built-in models: events below a model's
// magnitude floor or outside its distance window are skipped rather than evaluated.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gmpe/test_models.hpp"
#include "support/list_source.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/exceedance.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"

namespace velmora {
namespace catalogue_limits_cases {

using test::ListSource;
using test::make_event;

const Site SITE("Site", 40.0, 30.0, 760.0);
const std::vector<double> LEVELS{0.01, 0.1, 0.4};

// An event north of the site; a degree of latitude is about 111.2 km.
EarthquakeEvent north_of_site(double magnitude, double degrees) {
  return make_event(magnitude, 0.01, GeoPoint(SITE.latitude() + degrees, SITE.longitude(), 10.0));
}

std::vector<double> rates(const GmpePtr& model, std::vector<EarthquakeEvent> events) {
  const std::vector<SourcePtr> sources{std::make_shared<ListSource>("s", std::move(events))};
  return HazardEngine(model).calculate_pga_curve(SITE, sources, LEVELS).annual_exceedance_rates();
}

struct NationalCase {
  GmpePtr model;
  std::vector<EarthquakeEvent> kept;     // at the magnitude floor and near the far end of the window
  std::vector<EarthquakeEvent> skipped;  // just below the floor, and beyond the window
};

TEST(CatalogueLimitsInTheEngine, NationalModelsSkipEventsOutsideTheirRows) {
  const std::vector<NationalCase> cases{
      // Repi 0-200 km, M from 4.
      {std::make_shared<KayabaliBeyaz2011Revised>(),
       {north_of_site(4.0, 0.1), north_of_site(6.0, 1.7)},
       {north_of_site(3.9, 0.1), north_of_site(6.0, 1.9)}},
      // Rjb 0-150 km, M from 5.
      {std::make_shared<GulkanKalkan2002>(),
       {north_of_site(5.0, 0.2), north_of_site(6.5, 1.3)},
       {north_of_site(4.95, 0.2), north_of_site(6.5, 1.4)}},
      // Rjb 0-200 km, M from 5.
      {std::make_shared<AkkarCagnan2010>(),
       {north_of_site(5.0, 0.2), north_of_site(7.0, 1.7)},
       {north_of_site(4.99, 0.2), north_of_site(7.0, 1.9)}},
  };
  for (const NationalCase& c : cases) {
    SCOPED_TRACE(c.model->type_name());
    // The model refuses the skipped events itself: without the rows they would fail the run.
    for (const EarthquakeEvent& event : c.skipped) {
      const GmpeInput input({.magnitude = event.magnitude(),
                             .distance_km = point_event_distance_measures(SITE.point(), event.hypocenter())
                                                .value_for(c.model->capabilities().distance_measure()),
                             .vs30_m_s = SITE.vs30()});
      EXPECT_THROW(c.model->pga(input), ValidationError);
    }
    const std::vector<double> kept = rates(c.model, c.kept);
    EXPECT_GT(kept.front(), 0.0);
    std::vector<EarthquakeEvent> all = c.kept;
    all.insert(all.end(), c.skipped.begin(), c.skipped.end());
    // Skipped events add nothing; every rate is an exactly rounded sum, so equal means equal.
    EXPECT_EQ(rates(c.model, all), kept);
    EXPECT_EQ(rates(c.model, c.skipped), std::vector<double>(LEVELS.size(), 0.0));
  }
}

// The window includes its ends: with a minimum Rrup of 8.5 km an event at 5 km is skipped and one
// at exactly 8.5 km is used. A library model without a row sees every event.
TEST(CatalogueLimitsInTheEngine, DistanceWindowStartsAtTheRowsMinimum) {
  // Hypocentres straight below the site: a point event's Rrup is exactly its depth.
  const auto below_site = [](double magnitude, double depth_km) {
    return make_event(magnitude, 0.01, GeoPoint(SITE.latitude(), SITE.longitude(), depth_km));
  };
  const std::vector<EarthquakeEvent> events{below_site(6.0, 5.0), below_site(6.0, std::nextafter(8.5, 0.0)),
                                            below_site(6.0, 8.5), below_site(4.9, 8.5)};
  const test::ClosedForm form{};
  const auto term = [&](const EarthquakeEvent& event, double level) {
    return event.annual_rate() *
           lognormal_exceedance_probability(level, form.pga_mean_ln_g(event.magnitude(), event.hypocenter().depth_km()),
                                            form.sigma_ln);
  };

  const auto subduction = std::make_shared<test::TestPgaGmpe>(
      test::TestModelOptions{.type_name = "YoungsEtAl1997SInter", .distance_measure = DistanceMeasureType::RUPTURE});
  const auto unlisted = std::make_shared<test::TestPgaGmpe>(
      test::TestModelOptions{.type_name = "BooreAtkinson2008", .distance_measure = DistanceMeasureType::RUPTURE});
  const std::vector<double> filtered = rates(subduction, events);
  const std::vector<double> unfiltered = rates(unlisted, events);
  for (std::size_t i = 0; i < LEVELS.size(); ++i) {
    SCOPED_TRACE(LEVELS[i]);
    EXPECT_EQ(filtered[i], term(events[2], LEVELS[i]));
    std::vector<double> terms;
    terms.reserve(events.size());
    for (const EarthquakeEvent& event : events) terms.push_back(term(event, LEVELS[i]));
    EXPECT_EQ(unfiltered[i], exact_sum(terms));
  }
}

}  // namespace catalogue_limits_cases
}  // namespace velmora
