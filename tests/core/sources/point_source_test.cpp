/*
 * Checks what a point source promises its callers: which broken field is reported first, which
 * events it yields and in what order, and when those events carry a rupture surface. The tests
 * start from one valid set of fields, change a few, build the source and compare its events with
 * the bins of its own frequency model. A simple source gives one bare point event per bin; any
 * other gives one event with a rupture for each combination of bin, depth and nodal plane. The
 * rates of a bin's events have to add back to the rate of the bin, so the last branch is computed
 * differently from the others.
 */
#include "velmora/core/sources/point_source.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "support/expect_error.hpp"
#include "support/magnitude_bins.hpp"
#include "support/special_values.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

using test::NaN;

using test::five_to_six;

// The rake and both distributions stay unset, so the constructor's defaults apply until a test
// sets them. The model has four bins, from magnitude 5 to 6 in steps of 0.25.
PointSource::Fields point_fields() {
  return {.common = {.name = "Point", .source_id = "P1", .mfd = five_to_six()}, .location = GeoPoint(40.0, 30.0, 8.0)};
}

// The callback receives a reference, so each event is copied to outlive the call. The order of the
// calls is kept, and the tests below index into it.
std::vector<EarthquakeEvent> events_of(const PointSource& source) {
  std::vector<EarthquakeEvent> events;
  source.for_each_event([&](const EarthquakeEvent& event) { events.push_back(event); });
  return events;
}

TEST(PointSource, RefusesWithTheFirstBrokenRule) {
  struct Case {
    const char* what;
    void (*change)(PointSource::Fields&);
    const char* message;
  };
  // Rows with two bad values fix the order of the checks: name, ID, region, rates, rake, depths,
  // planes. The bytes C2 A0 are a no-break space in UTF-8, so blank covers more than ASCII white
  // space.
  for (const Case& c : std::vector<Case>{
           {"blank name before blank ID",
            [](auto& f) {
              f.common.name = " \t";
              f.common.source_id = "";
            },
            "Source name must not be empty."},
           {"blank ID", [](auto& f) { f.common.source_id = "\xC2\xA0"; }, "Source ID must not be empty."},
           {"blank region before a bad rake",
            [](auto& f) {
              f.common.tectonic_region = "";
              f.rake_degrees = 200.0;
            },
            "Tectonic region must not be empty."},
           // 10^308.3 overflows while 10^308.05 does not: the first bin's rate is inf.
           {"overflowing rate before a bad rake",
            [](auto& f) {
              // The model accepts these parameters, so the source has to look at the rates itself.
              // The first bin runs from 0 to 0.25: its lower edge gives inf, its upper edge about
              // 1.1e308, and inf minus a finite number is inf. The message names the bin by its
              // centre, 0.125.
              f.common.mfd = TruncatedGutenbergRichter(
                  {.a_value = 308.3, .b_value = 1.0, .min_magnitude = 0.0, .max_magnitude = 1.0, .bin_width = 0.25});
              f.rake_degrees = 200.0;
            },
            "Source \"P1\" has an annual rate of inf in the magnitude bin at 0.125: a_value 308.3 and b_value 1 give "
            "rates beyond the range of numbers."},
           {"rake out of range", [](auto& f) { f.rake_degrees = -180.5; },
            "Rake must be between -180 and 180 degrees when provided."},
           {"NaN rake", [](auto& f) { f.rake_degrees = NaN; },
            "Rake must be between -180 and 180 degrees when provided."},
           {"depths before planes",
            [](auto& f) {
              f.hypocentral_depth_distribution = {{-1.0, 1.0}};
              // The zero dip is invalid too, but depths are checked before planes.
              f.nodal_plane_distribution = {{0, 0, 0, 1}};
            },
            "Hypocentral depth must not be negative."},
           {"planes",
            [](auto& f) {
              f.nodal_plane_distribution = {{0.0, 0.0, 0.0, 1.0}};
            },
            "Nodal-plane dip must be in (0, 90]."},
       }) {
    SCOPED_TRACE(c.what);
    PointSource::Fields fields = point_fields();
    // The change runs outside the assertion, so only the constructor of the source is expected to
    // throw.
    c.change(fields);
    EXPECT_THAT([&] { PointSource{fields}; }, throws_validation_error(c.message));
  }
}

TEST(PointSource, WithoutDistributionsYieldsOnePointEventPerBin) {
  PointSource::Fields fields = point_fields();
  fields.rake_degrees = -90.0;
  const PointSource source(fields);
  EXPECT_EQ(source.source_type(), "point");
  EXPECT_EQ(source.tectonic_region(), "Active Shallow Crust");
  EXPECT_TRUE(source.is_simple());

  const std::vector<EarthquakeEvent> events = events_of(source);
  const std::vector<MagnitudeBin>& bins = source.mfd().bins();
  ASSERT_EQ(events.size(), bins.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const EarthquakeEvent& event = events[i];
    EXPECT_EQ(event.source_id().view(), "P1");
    EXPECT_EQ(event.magnitude(), bins[i].magnitude);
    // With a single branch there is no weight to apply, and the rate must be that of the bin to
    // the last bit.
    EXPECT_EQ(event.annual_rate(), bins[i].annual_rate);
    EXPECT_EQ(event.hypocenter(), GeoPoint(40.0, 30.0, 8.0));
    EXPECT_EQ(event.rupture_surface(), nullptr);
    EXPECT_FALSE(event.ztor_km() || event.width_km());
    EXPECT_EQ(event.strike_degrees(), 0.0);
    EXPECT_EQ(event.dip_degrees(), 90.0);
    // Strike and dip come from the default vertical plane, but the rake is the one set on the
    // source, not the plane's 0.
    EXPECT_EQ(event.rake_degrees(), -90.0);
  }
}

TEST(PointSource, RecordListsTheNormalisedDistributions) {
  PointSource::Fields fields = point_fields();
  fields.common.tectonic_region = "Stable Continental";
  // Distributions that were left out are written with the values the source filled in: the
  // location's depth and the vertical plane, each with weight 1. The rake of the source stays null
  // even though the plane has one.
  EXPECT_EQ(
      PointSource(fields).to_dict().dump(),
      R"({"type":"point","name":"Point","source_id":"P1","tectonic_region":"Stable Continental",)"
      R"("mfd":{"a_value":3.0,"b_value":1.0,"min_magnitude":5.0,"max_magnitude":6.0,"bin_width":0.25},)"
      R"("location":{"latitude":40.0,"longitude":30.0,"depth_km":8.0},"rake_degrees":null,)"
      R"("hypocentral_depth_distribution":[{"depth_km":8.0,"weight":1.0}],)"
      R"("nodal_plane_distribution":[{"strike_degrees":0.0,"dip_degrees":90.0,"rake_degrees":0.0,"weight":1.0}]})");
}

TEST(PointSource, IsSimpleOnlyWithTheDefaultPlaneAtTheLocationsDepth) {
  struct Case {
    const char* what;
    std::vector<DepthWeight> depths;
    std::vector<NodalPlane> planes;
    bool simple;
  };
  // The rake plays no part in the decision: 45 degrees is still simple. An empty list means the
  // default. Two equal default planes of weight 0.5 are not merged, so that source is not simple.
  for (const Case& c : std::vector<Case>{
           {"given as defaults", {{8.0, 1.0}}, {{0.0, 90.0, 45.0, 1.0}}, true},
           {"weights normalised to 1", {{8.0, 1.0 + 1e-13}}, {{0.0, 90.0, 0.0, 1.0 - 1e-13}}, true},
           {"another depth", {{9.0, 1.0}}, {}, false},
           {"two depths", {{8.0, 0.5}, {9.0, 0.5}}, {}, false},
           {"another strike", {}, {{1.0, 90.0, 0.0, 1.0}}, false},
           {"another dip", {}, {{0.0, 89.0, 0.0, 1.0}}, false},
           {"two planes", {}, {{0.0, 90.0, 0.0, 0.5}, {0.0, 90.0, 0.0, 0.5}}, false},
       }) {
    SCOPED_TRACE(c.what);
    PointSource::Fields fields = point_fields();
    fields.hypocentral_depth_distribution = c.depths;
    fields.nodal_plane_distribution = c.planes;
    const PointSource source(fields);
    EXPECT_EQ(source.is_simple(), c.simple);
    for (const EarthquakeEvent& event : events_of(source)) EXPECT_EQ(event.rupture_surface() == nullptr, c.simple);
  }
}

TEST(PointSource, SplitsEachBinDepthMajorWithTheLastBranchTakingTheRemainder) {
  PointSource::Fields fields = point_fields();
  // Three depths times three planes give nine branches per bin. The location's own depth, 8 km, is
  // second, so it belongs to branches 3 to 5.
  fields.hypocentral_depth_distribution = {{5.0, 0.2}, {8.0, 0.3}, {15.0, 0.5}};
  fields.nodal_plane_distribution = {{0.0, 90.0, 0.0, 0.1}, {120.0, 45.0, 90.0, 0.6}, {300.0, 30.0, -90.0, 0.3}};
  const PointSource source(fields);
  const std::vector<EarthquakeEvent> events = events_of(source);
  const std::vector<MagnitudeBin>& bins = source.mfd().bins();
  ASSERT_EQ(events.size(), bins.size() * 9);

  for (std::size_t b = 0; b < bins.size(); ++b) {
    SCOPED_TRACE(b);
    ExactSum others;
    for (std::size_t k = 0; k < 9; ++k) {
      const EarthquakeEvent& event = events[9 * b + k];
      // Planes vary fastest: k = 5 means depth 5 / 3 = 1 and plane 5 % 3 = 2. The weights are read
      // from the source because the constructor normalises them.
      const DepthWeight& depth = source.hypocentral_depth_distribution()[k / 3];
      const NodalPlane& plane = source.nodal_plane_distribution()[k % 3];
      EXPECT_EQ(event.magnitude(), bins[b].magnitude);
      EXPECT_EQ(event.hypocenter().depth_km(), depth.depth_km);
      EXPECT_EQ(event.strike_degrees(), plane.strike_degrees);
      EXPECT_EQ(event.dip_degrees(), plane.dip_degrees);
      EXPECT_EQ(event.rake_degrees(), plane.rake_degrees);
      if (k < 8) {
        // The order of the products matters for exact equality: bin rate times depth weight first,
        // then times plane weight.
        EXPECT_EQ(event.annual_rate(), (bins[b].annual_rate * depth.weight) * plane.weight);
        others.add(event.annual_rate());
      } else {
        // Not the product itself for every bin (it differs in the second one).
        EXPECT_EQ(event.annual_rate(), bins[b].annual_rate - others.value());
      }
    }
  }
  // The location's own depth keeps the location itself as the hypocentre.
  EXPECT_EQ(events[3].hypocenter(), fields.location);
  // At any other depth the latitude and longitude stay and only the depth is replaced.
  EXPECT_EQ(events[0].hypocenter(), GeoPoint(40.0, 30.0, 5.0));
}

TEST(PointSource, GivesEventsOfANonSimpleSourceRupturesWithinTheLayer) {
  PointSource::Fields fields = point_fields();
  fields.location = GeoPoint(40.0, 30.0);
  fields.hypocentral_depth_distribution = {{5.0, 0.5}, {15.0, 0.5}};
  const PointSource source(fields);
  const std::vector<EarthquakeEvent> events = events_of(source);
  ASSERT_EQ(events.size(), 2 * source.mfd().bins().size());
  for (const EarthquakeEvent& event : events) {
    const FaultRuptureSurface* rupture = event.rupture_surface();
    ASSERT_NE(rupture, nullptr);
    // The expected surface is built from the event's own hypocentre and magnitude with the default
    // plane, so it follows each event instead of relying on literals.
    const FaultRuptureSurface expected = point_source_wc1994_surface({.hypocenter = event.hypocenter(),
                                                                      .magnitude = event.magnitude(),
                                                                      .strike_degrees = 0.0,
                                                                      .dip_degrees = 90.0,
                                                                      .rake_degrees = 0.0});
    EXPECT_TRUE(std::ranges::equal(rupture->trace(), expected.trace()));
    EXPECT_EQ(rupture->dip_degrees(), 90.0);
    EXPECT_GE(rupture->upper_depth_km(), 0.0);
    EXPECT_LE(rupture->lower_depth_km(), 10.0 + 1e-12);
    EXPECT_EQ(event.ztor_km(), rupture->upper_depth_km());
    // sin 90° is exactly 1.
    EXPECT_EQ(event.width_km(), rupture->lower_depth_km() - rupture->upper_depth_km());
  }
}

TEST(PointSource, SkipsBinsWhoseRateUnderflows) {
  PointSource::Fields fields = point_fields();
  // 10^(-330 - 5) is below the smallest positive double, about 4.9e-324, so the rates are 0. The
  // source can still be built; it just sends no events.
  fields.common.mfd =
      TruncatedGutenbergRichter({.a_value = -330.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 6.0});
  EXPECT_TRUE(events_of(PointSource(fields)).empty());
}

TEST(PointSource, MinimumDistanceTakesTheNearestDepth) {
  PointSource::Fields fields = point_fields();
  // The deeper branch is listed first, so taking the first entry would fail. From a site at 1 km
  // depth the vertical distances are 14 and 4 km, and 4 is the one used.
  fields.hypocentral_depth_distribution = {{15.0, 0.5}, {5.0, 0.5}};
  const PointSource source(fields);
  const GeoPoint site(40.1, 30.0, 1.0);
  const double epicentral = haversine_distance_km(site, GeoPoint(40.0, 30.0));
  EXPECT_EQ(source.epicentral_distance_km(site), epicentral);
  EXPECT_EQ(source.minimum_distance_km(site), std::hypot(epicentral, 4.0));
}

}  // namespace
}  // namespace velmora
