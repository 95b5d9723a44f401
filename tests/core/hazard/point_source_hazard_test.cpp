// Hazard from point sources: the rupture context the engine gives each event, and curves of point
// sources checked against direct sums over their magnitude bins.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "gmpe/test_models.hpp"
#include "support/expect_error.hpp"
#include "support/list_source.hpp"
#include "support/shewchuk_sum.hpp"
#include "velmora/core/geometry/rupture_surface.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/event_preparation.hpp"
#include "velmora/core/hazard/exceedance.hpp"
#include "velmora/core/sources/point_source.hpp"
#include "velmora/gmpe/model_list.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"

namespace velmora {
namespace point_source_hazard_cases {

using test::TestModelOptions;
using test::TestPgaGmpe;

// The width check below compares exactly, so multiplying before dividing matters: another order of
// operations could change the last bit of the sine.
double sin_degrees(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

const Site SITE("Site", 40.3, 30.2, 760.0);

// The model input the engine builds for one event at SITE.
GmpeInput input_for(const PgaGmpe& model, const EarthquakeEvent& event) {
  // The evaluation lives only for this call, so the input is returned as a copy.
  const ModelEvaluation evaluation(model, {IntensityMeasureType::PGA, std::nullopt}, SITE);
  std::optional<GmpeInput> input = evaluation.input_for(event);
  // An empty result means the evaluation skipped the event. Throwing fails the test with a clear
  // message, where dereferencing the empty optional would be undefined.
  if (!input) throw std::logic_error("the event was filtered out");
  return *input;
}

// An event without a rupture, carrying its own top depth and width.
EarthquakeEvent point_event() {
  // The top depth of 3 km and the width of 7 km are stated independently of any rupture, so a test
  // can tell whether the model was given these values or those of a generated surface.
  return EarthquakeEvent({.source_id = InternedText("s"),
                          .magnitude = 6.5,
                          .annual_rate = 1e-3,
                          .hypocenter = GeoPoint(40.0, 30.0, 12.0),
                          .rake_degrees = 90.0,
                          .dip_degrees = 60.0,
                          .strike_degrees = 30.0,
                          .ztor_km = 3.0,
                          .width_km = 7.0});
}

TestPgaGmpe model_of_type(std::string type_name, DistanceMeasureType measure = DistanceMeasureType::RUPTURE) {
  // Only the type name and the distance measure are set, so two models from here with the same
  // measure differ in nothing but their name.
  return TestPgaGmpe(TestModelOptions{.type_name = std::move(type_name), .distance_measure = measure});
}

// The order counts: the first test compares element by element with the order of the model list.
constexpr std::array<std::string_view, 4> FINITE_RUPTURE_CONTEXT_GMPES{"AbrahamsonEtAl2014", "CampbellBozorgnia2014",
                                                                       "ChiouYoungs2014", "AbrahamsonSilva2008"};

TEST(FiniteRuptureContext, TheModelListNamesTheFourModelTypes) {
  std::vector<std::string_view> listed;
  for (const GmpeModelEntry& model : gmpe_models()) {
    // Collects the entries flagged for a rupture context. A model newly flagged in the list fails
    // this test until its name is added to the array above, which also brings it into the
    // parameterised test.
    if (model.facts.finite_rupture_context) listed.push_back(model.facts.type_name);
  }
  EXPECT_THAT(listed, ::testing::ElementsAreArray(FINITE_RUPTURE_CONTEXT_GMPES));
}

class FiniteRuptureModel : public ::testing::TestWithParam<std::string_view> {};

TEST_P(FiniteRuptureModel, GivesAPointEventAWc1994RuptureWithoutChangingTheEvent) {
  const EarthquakeEvent event = point_event();
  const GmpeInput input = input_for(model_of_type(std::string(GetParam())), event);

  // Builds the expected rupture from the event's own hypocentre, magnitude and angles, the same
  // values that point_event sets. Changing them there means changing them here.
  const FaultRuptureSurface rupture = point_source_wc1994_surface({.hypocenter = event.hypocenter(),
                                                                   .magnitude = 6.5,
                                                                   .strike_degrees = 30.0,
                                                                   .dip_degrees = 60.0,
                                                                   .rake_degrees = 90.0});
  const DistanceMeasures expected = finite_rupture_distance_measures(SITE.point(), event.hypocenter(), rupture);
  // Stops the test if there are no distances, since the lines below dereference the optional.
  ASSERT_TRUE(input.distances().has_value());
  EXPECT_EQ(input.distances()->joyner_boore_km(), expected.joyner_boore_km());
  EXPECT_EQ(input.distances()->rupture_km(), expected.rupture_km());
  EXPECT_EQ(input.distances()->rx_km(), expected.rx_km());
  EXPECT_EQ(input.distances()->ry0_km(), expected.ry0_km());
  EXPECT_EQ(input.distances()->epicentral_km(), expected.epicentral_km());
  // The scalar distance follows the model's distance measure, which is the rupture distance by
  // default in model_of_type.
  EXPECT_EQ(input.distance_km(), expected.rupture_km());
  // Top depth and width now come from the generated rupture and replace the event's 3 km and 7 km.
  EXPECT_EQ(input.ztor_km(), rupture.upper_depth_km());
  // Width is measured down the dip: a vertical extent of 10 km on a plane dipping 60 degrees is 10
  // / 0.866, about 11.5 km wide.
  EXPECT_EQ(input.width_km(), (rupture.lower_depth_km() - rupture.upper_depth_km()) / sin_degrees(60.0));
  EXPECT_EQ(input.rake_degrees(), 90.0);
  EXPECT_EQ(input.dip_degrees(), 60.0);
  // The rupture exists only in the model input. The event keeps none, so another model given the
  // same event can still treat it as a point.
  EXPECT_EQ(event.rupture_surface(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllFour, FiniteRuptureModel, ::testing::ValuesIn(FINITE_RUPTURE_CONTEXT_GMPES));

TEST(FiniteRuptureContext, OtherModelsMeasureAPointEventAsAPointWithItsOwnGeometry) {
  const EarthquakeEvent event = point_event();
  // Type names are matched exactly.
  for (const std::string type_name : {"TestGmpe", "chiouyoungs2014", "ChiouYoungs2014 "}) {
    SCOPED_TRACE(type_name);
    const GmpeInput input = input_for(model_of_type(type_name), event);
    ASSERT_TRUE(input.distances().has_value());
    // For a point the Joyner-Boore distance is the surface distance to the epicentre, while the
    // rupture distance also includes the 12 km depth.
    EXPECT_EQ(input.distances()->joyner_boore_km(), haversine_distance_km(SITE.point(), event.hypocenter()));
    EXPECT_EQ(input.distances()->rupture_km(), hypocentral_distance_km(SITE.point(), event.hypocenter()));
    // Rx needs a rupture to refer to, so it is left unset rather than reported as zero.
    EXPECT_FALSE(input.distances()->rx_km().has_value());
    EXPECT_EQ(input.ztor_km(), 3.0);
    EXPECT_EQ(input.width_km(), 7.0);
  }
  // Rx exists only with a rupture.
  EXPECT_THAT([&] { input_for(model_of_type("TestGmpe", DistanceMeasureType::RX), event); },
              test::throws_validation_error("Rx is unavailable for a point-event representation."));
  // The same event and measure work for this type name because the engine first builds a rupture
  // to measure Rx from.
  EXPECT_NO_THROW(input_for(model_of_type("ChiouYoungs2014", DistanceMeasureType::RX), event));
}

TEST(FiniteRuptureContext, EventsWithARuptureAreMeasuredToIt) {
  const std::vector<GeoPoint> trace{GeoPoint(40.0, 30.0), GeoPoint(40.2, 30.0), GeoPoint(40.3, 30.1)};
  // The event has a surface from 1 to 16 km and also its own top depth and width, which contradict
  // it, so the checks show which source of geometry wins. The dip is left out on purpose.
  EarthquakeEvent::Fields fields{.source_id = InternedText("f"),
                                 .magnitude = 7.0,
                                 .annual_rate = 1e-3,
                                 .hypocenter = GeoPoint(40.1, 30.0, 8.0),
                                 .rupture_surface = FaultRuptureSurface(trace, 1.0, 16.0, 45.0),
                                 .ztor_km = 3.0,
                                 .width_km = 7.0};
  const EarthquakeEvent event(fields);
  const DistanceMeasures expected =
      finite_rupture_distance_measures(SITE.point(), event.hypocenter(), *event.rupture_surface());
  // Both names must give the same input: an event with its own rupture keeps it, even for a model
  // type that would otherwise be given a generated one.
  for (const std::string type_name : {"TestGmpe", "ChiouYoungs2014"}) {
    SCOPED_TRACE(type_name);
    const GmpeInput input = input_for(model_of_type(type_name), event);
    EXPECT_EQ(input.distances()->rupture_km(), expected.rupture_km());
    EXPECT_EQ(input.distances()->rx_km(), expected.rx_km());
    // Taken from the surface's upper edge, not from the event's 3 km.
    EXPECT_EQ(input.ztor_km(), 1.0);
    // The width takes the event's dip, 90° when the event has none, not the surface's.
    EXPECT_EQ(input.width_km(), 15.0);
    // The width above is therefore (16 - 1) / sin 90° = 15 km; with the surface's 45° it would be
    // about 21.2 km.
    EXPECT_EQ(input.dip_degrees(), 90.0);
  }
}

// Ascending, so the first rate of a curve is its largest; the check that compares the front with
// the back depends on this.
const std::vector<double> LEVELS{0.005, 0.02, 0.05, 0.1, 0.2, 0.4, 0.8};

TruncatedGutenbergRichter five_to_seven() {
  return TruncatedGutenbergRichter({.a_value = 4.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 7.0});
}

// Sets no depth or plane distribution. Tests that need ruptures add one to the returned fields.
PointSource::Fields point_fields(GeoPoint location) {
  return {.common = {.name = "Point", .source_id = "P", .mfd = five_to_seven()}, .location = location};
}

std::vector<double> curve_rates(const PgaGmpe& model, const PointSource& source) {
  const std::vector<SourcePtr> sources{std::make_shared<PointSource>(source)};
  // The engine holds its model shared; this one outlives the call.
  const HazardEngine engine(GmpePtr(std::shared_ptr<const PgaGmpe>(), &model));
  return engine.calculate_pga_curve(SITE, sources, LEVELS).annual_exceedance_rates();
}

// Per level, the exactly rounded sum of rate x exceedance over (bin, depth) terms, each term's
// median given by `mean_ln_g(magnitude, hypocentre)`.
template <typename Mean>
std::vector<double> direct_sum(const PointSource& source, double sigma_ln, Mean mean_ln_g) {
  std::vector<double> rates;
  for (const double level : LEVELS) {
    // A new sum for every level. It rounds once, when its value is read, so the order in which
    // bins and depths are visited cannot affect the result.
    test::ShewchukSum sum;
    for (const MagnitudeBin& bin : source.mfd().bins()) {
      for (const DepthWeight& depth : source.hypocentral_depth_distribution()) {
        // Takes the position from the source's location but the depth from the distribution; the
        // location's own depth is not used.
        const GeoPoint hypocenter(source.location().latitude(), source.location().longitude(), depth.depth_km);
        // Multiplies rate by weight first and then by the probability. The curves are compared
        // exactly, so regrouping these factors could break the equality by a last bit.
        sum.add(bin.annual_rate * depth.weight *
                lognormal_exceedance_probability(level, mean_ln_g(bin.magnitude, hypocenter), sigma_ln));
      }
    }
    rates.push_back(sum.value());
  }
  return rates;
}

TEST(PointSourceHazard, SimpleSourceCurveIsTheDirectSumOverItsBins) {
  const PointSource source(point_fields(GeoPoint(40.0, 30.0, 10.0)));
  const TestPgaGmpe model;  // hypocentral distance
  const std::vector<double> expected =
      direct_sum(source, model.form().sigma_ln, [&](double magnitude, const GeoPoint& hypocenter) {
        return model.form().pga_mean_ln_g(magnitude, hypocentral_distance_km(SITE.point(), hypocenter));
      });
  // Compares without tolerance: the engine must form the same terms and round their sum in the
  // same way.
  EXPECT_EQ(curve_rates(model, source), expected);
  // With the next check, this rules out a flat curve or one that vanishes, for which the equality
  // above would say little.
  EXPECT_GT(expected.front(), expected.back());
  EXPECT_GT(expected.back(), 0.0);
}

TEST(PointSourceHazard, NationalModelCurveOfASourceWithRupturesIsTheDirectSumOverBinsAndDepths) {
  // Two depths of equal weight split each bin's rate exactly in halves.
  PointSource::Fields fields = point_fields(GeoPoint(40.0, 30.0));
  fields.hypocentral_depth_distribution = {{5.0, 0.5}, {9.0, 0.5}};
  const PointSource source(fields);
  const AkkarCagnan2010 model;
  // One standard deviation, read at magnitude 6 and 10 km, serves every term. That holds only
  // while the model's sigma does not vary with magnitude or distance.
  const std::vector<double> expected =
      direct_sum(source, model.pga(GmpeInput({.magnitude = 6.0, .distance_km = 10.0, .vs30_m_s = 760.0})).sigma_ln(),
                 [&](double magnitude, const GeoPoint& hypocenter) {
                   // The source sets no planes, so the expected ruptures use strike 0, dip 90 and
                   // rake 0, which must match the plane the source falls back on.
                   const FaultRuptureSurface rupture = point_source_wc1994_surface({.hypocenter = hypocenter,
                                                                                    .magnitude = magnitude,
                                                                                    .strike_degrees = 0.0,
                                                                                    .dip_degrees = 90.0,
                                                                                    .rake_degrees = 0.0});
                   const double rjb = rupture.joyner_boore_distance_km(SITE.point());
                   // The distance measure is named in the input so that the model reads the
                   // distance as Joyner-Boore.
                   return model
                       .pga(GmpeInput({.magnitude = magnitude,
                                       .distance_km = rjb,
                                       .vs30_m_s = SITE.vs30(),
                                       .distance_measure = DistanceMeasureType::JOYNER_BOORE}))
                       .mean_ln_g();
                 });
  EXPECT_EQ(curve_rates(model, source), expected);
}

TEST(PointSourceHazard, EngineRupturesForAPointSourceMatchTheSourcesOwn) {
  // A simple source at 10 km depth yields point events, which a finite-rupture model is given the
  // ruptures that a source with its one depth apart from its location builds itself.
  const PointSource simple(point_fields(GeoPoint(40.0, 30.0, 10.0)));
  // The location is at 0 km and the single depth is 10 km. This difference alone makes the source
  // build ruptures, although its events are at the same depth as those of `simple`.
  PointSource::Fields fields = point_fields(GeoPoint(40.0, 30.0, 0.0));
  fields.hypocentral_depth_distribution = {{10.0, 1.0}};
  const PointSource with_ruptures(fields);
  // Checks the premise first: if both sources were of the same kind, the comparisons below would
  // not test the two ways of making ruptures.
  ASSERT_TRUE(simple.is_simple());
  ASSERT_FALSE(with_ruptures.is_simple());

  const TestPgaGmpe finite = model_of_type("ChiouYoungs2014");
  // Ruptures made by the engine for point events and ruptures made by the source must lead to the
  // same rates, bit for bit.
  EXPECT_EQ(curve_rates(finite, simple), curve_rates(finite, with_ruptures));
  const TestPgaGmpe plain = model_of_type("TestGmpe");
  // When the events bring their own ruptures the type name no longer matters, so both models give
  // the same curve.
  EXPECT_EQ(curve_rates(plain, with_ruptures), curve_rates(finite, with_ruptures));
  EXPECT_NE(curve_rates(plain, simple), curve_rates(finite, simple));  // rupture versus hypocentral distance
}

}  // namespace point_source_hazard_cases
}  // namespace velmora
