/*
 * Checks how a fault source validates its fields, cuts its trace into cells, spreads the rate of
 * each magnitude bin over those cells as events, and measures distances to a site. The tests that
 * build a source take valid fields from fault_fields and change what they need; construction
 * refuses bad fields, while the size of the grid is checked when cells or events are asked for.
 * Events arrive through a callback, and events_of copies them into comparable rows, so direct
 * generation and the per-site blocks can be matched row by row. The grid tests also call
 * polyline_midpoint_grid and point_along_trace directly, which allows inputs that the constructor
 * refuses.
 */
#include "velmora/core/sources/fault_source.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>
#include <vector>

#include "support/expect_error.hpp"
#include "support/magnitude_bins.hpp"
#include "support/special_values.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

using test::INF;
using test::NaN;
// Shared by the checks on direct grid calls and on event generation, so both routes have to fail
// with the same text. A grid of exactly 1,000,000 cells still passes.
constexpr const char* GRID_LIMIT =
    "Fault-source integration grid exceeds 1,000,000 cells; increase integration spacing.";

using test::five_to_six;

// The latitude of the point `length_km` due north of the equator at 30 E.
double latitude_at(double length_km) { return degrees(length_km / EARTH_RADIUS_KM); }

// A fault along the 30 E meridian from the equator, `length_km` long.
FaultSource::Fields fault_fields(double length_km = 25.0) {
  // Fields not set here keep their defaults, among them 10 km spacing and depths of 0 to 15 km.
  // The default 25 km length then gives 25 / 10 = 2.5, rounded up to three cells, and later tests
  // have that 3 written into their expectations.
  return {.common = {.name = "Fault", .source_id = "F1", .mfd = five_to_six()},
          .trace = {GeoPoint(0.0, 30.0), GeoPoint(latitude_at(length_km), 30.0)}};
}

using EventRow = std::tuple<double, double, GeoPoint, std::optional<double>, std::optional<double>,
                            std::optional<double>, std::optional<double>, std::optional<double>>;

// Flattens an event into values that compare with ==. The source id and the rupture surface are
// not part of the row, so a test that cares about them has to look at the event itself.
EventRow row_of(const EarthquakeEvent& e) {
  // The order must follow EventRow: tests read the magnitude with std::get<0> and the rate with
  // std::get<1>, and two swapped values of the same type would still compile.
  return {e.magnitude(),   e.annual_rate(),    e.hypocenter(), e.rake_degrees(),
          e.dip_degrees(), e.strike_degrees(), e.ztor_km(),    e.width_km()};
}

// Keeps the order in which the source emits its events, so comparing two results also compares
// their order.
std::vector<EventRow> events_of(const FaultSource& source) {
  std::vector<EventRow> rows;
  source.for_each_event([&](const EarthquakeEvent& event) { rows.push_back(row_of(event)); });
  return rows;
}

// Most cases break two rules at once; the expected message then shows which rule is checked first,
// not merely that the fields are refused.
TEST(FaultSource, RefusesWithTheFirstBrokenRule) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; one with a
    // capture would not convert.
    void (*change)(FaultSource::Fields&);
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"base rules first",
            [](auto& f) {
              // A region made of a single blank has to count as empty. The trace is left with one
              // vertex as well, so this also shows that the common fields are checked before the
              // trace.
              f.common.tectonic_region = " ";
              f.trace.pop_back();
            },
            "Tectonic region must not be empty."},
           {"one vertex before the values",
            [](auto& f) {
              f.trace.pop_back();
              f.upper_depth_km = NaN;
            },
            "A fault trace requires at least two vertices."},
           {"upper before lower",
            [](auto& f) {
              f.upper_depth_km = INF;
              f.lower_depth_km = NaN;
            },
            "Upper seismogenic depth must be finite."},
           {"lower before dip",
            [](auto& f) {
              f.lower_depth_km = -INF;
              f.dip_degrees = NaN;
            },
            "Lower seismogenic depth must be finite."},
           {"dip before rake",
            [](auto& f) {
              f.dip_degrees = NaN;
              f.rake_degrees = NaN;
            },
            "Dip must be finite."},
           {"rake before spacing",
            [](auto& f) {
              f.rake_degrees = INF;
              f.integration_spacing_km = NaN;
            },
            "Rake must be finite."},
           {"spacing finiteness before any range",
            [](auto& f) {
              // Spacing is the last value tested for finiteness, yet it is reported ahead of the
              // negative upper depth: the finiteness checks come first, then the ranges.
              f.integration_spacing_km = INF;
              f.upper_depth_km = -1.0;
            },
            "Fault-source integration spacing must be finite."},
           {"negative upper before lower",
            [](auto& f) {
              // These depths also break the rule that lower exceeds upper, since -1.0 is less than
              // -0.5, but the sign of the upper depth is reported first.
              f.upper_depth_km = -0.5;
              f.lower_depth_km = -1.0;
            },
            "Upper seismogenic depth must not be negative."},
           {"lower equal to upper", [](auto& f) { f.upper_depth_km = 15.0; },
            "Lower depth must be greater than upper depth."},
           {"lower before dip",
            [](auto& f) {
              // A negative lower depth has no message of its own; it fails because -1.0 is not
              // greater than the default upper depth of 0.
              f.lower_depth_km = -1.0;
              f.dip_degrees = 0.0;
            },
            "Lower depth must be greater than upper depth."},
           {"zero dip", [](auto& f) { f.dip_degrees = 0.0; }, "Dip must be in the interval (0, 90] degrees."},
           {"dip beyond vertical before rake",
            [](auto& f) {
              f.dip_degrees = 90.5;
              f.rake_degrees = 181.0;
            },
            "Dip must be in the interval (0, 90] degrees."},
           {"rake below -180 before spacing",
            [](auto& f) {
              f.rake_degrees = -180.5;
              f.integration_spacing_km = 0.0;
            },
            "Rake must be between -180 and 180 degrees."},
           {"zero spacing", [](auto& f) { f.integration_spacing_km = 0.0; },
            "Fault-source integration spacing must be greater than zero."},
           {"negative spacing", [](auto& f) { f.integration_spacing_km = -10.0; },
            "Fault-source integration spacing must be greater than zero."},
       }) {
    SCOPED_TRACE(c.what);
    // Fresh fields for each case, so one case's damage does not carry over into the next.
    FaultSource::Fields fields = fault_fields();
    c.change(fields);
    // The braces matter: FaultSource(fields); as a statement would declare a new variable called
    // fields instead of constructing a source from the existing one.
    EXPECT_THAT([&] { FaultSource{fields}; }, throws_validation_error(c.message));
  }
  // The range ends that are allowed.
  FaultSource::Fields edges = fault_fields();
  edges.dip_degrees = 90.0;
  edges.rake_degrees = -180.0;
  EXPECT_NO_THROW(FaultSource{edges});
  edges.rake_degrees = 180.0;
  // The dip interval is open at zero, so even a tiny positive dip has to be accepted, whereas 90
  // and both rake limits belong to their ranges.
  edges.dip_degrees = 1e-300;
  EXPECT_NO_THROW(FaultSource{edges});
}

TEST(FaultSource, HasTheDocumentedDefaultsAndRecord) {
  FaultSource::Fields fields = fault_fields();
  fields.trace = {GeoPoint(40.1, 30.1, 2.0), GeoPoint(40.4, 30.5)};
  const FaultSource source(fields);
  EXPECT_EQ(source.source_type(), "fault");
  EXPECT_EQ(source.upper_depth_km(), 0.0);
  EXPECT_EQ(source.lower_depth_km(), 15.0);
  EXPECT_EQ(source.dip_degrees(), 90.0);
  EXPECT_EQ(source.rake_degrees(), 0.0);
  EXPECT_EQ(source.integration_spacing_km(), 10.0);
  // Vertex depths are kept in the record though the geometry ignores them.
  EXPECT_EQ(source.to_dict().dump(),
            R"({"type":"fault","name":"Fault","source_id":"F1","tectonic_region":"Active Shallow Crust",)"
            R"("mfd":{"a_value":3.0,"b_value":1.0,"min_magnitude":5.0,"max_magnitude":6.0,"bin_width":0.25},)"
            R"("trace":[{"latitude":40.1,"longitude":30.1,"depth_km":2.0},)"
            R"({"latitude":40.4,"longitude":30.5,"depth_km":0.0}],)"
            R"("upper_depth_km":0.0,"lower_depth_km":15.0,"dip_degrees":90.0,"rake_degrees":0.0,)"
            R"("integration_spacing_km":10.0})");

  const FaultRuptureSurface& rupture = source.rupture_surface();
  EXPECT_TRUE(std::ranges::equal(rupture.trace(), fields.trace));
  EXPECT_EQ(rupture.upper_depth_km(), 0.0);
  EXPECT_EQ(rupture.lower_depth_km(), 15.0);
  EXPECT_EQ(rupture.dip_degrees(), 90.0);
}

// The cell count is length / spacing rounded up, and the centres lie at (i + 0.5) * length /
// count. For 25 km by 10 that is 3 cells of 8.33 km with centres at 4.17, 12.5 and 20.83 km.
TEST(FaultSource, CutsTheTraceIntoEqualCellsNoLongerThanTheSpacing) {
  struct Case {
    const char* what;
    double length_km;
    double spacing_km;
    std::vector<double> centres_km;
  };
  for (const Case& c : std::vector<Case>{
           {"25 km by 10", 25.0, 10.0, {25.0 / 6.0, 12.5, 125.0 / 6.0}},
           {"shorter than the spacing", 4.0, 10.0, {2.0}},
           {"exactly the spacing", 10.0, 10.0, {5.0}},
       }) {
    SCOPED_TRACE(c.what);
    FaultSource::Fields fields = fault_fields(c.length_km);
    fields.integration_spacing_km = c.spacing_km;
    fields.upper_depth_km = 2.0;
    fields.lower_depth_km = 12.0;
    const std::vector<GeoPoint> centres = FaultSource(fields).integration_points();
    // Stops the test on a wrong count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(centres.size(), c.centres_km.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
      // Along a meridian the interpolated latitude is the arc length itself, up to the rounding
      // of the trigonometry in the great-circle lengths.
      EXPECT_NEAR(haversine_distance_km(fields.trace[0], centres[i]), c.centres_km[i], 1e-9);
      EXPECT_EQ(centres[i].longitude(), 30.0);
      // Halfway between the upper and lower depths: (2 + 12) / 2.
      EXPECT_EQ(centres[i].depth_km(), 7.0);
    }
  }
}

// The length is nudged just past 20 km, so plainly rounding up length / 10 would give three cells.
// The grid has to absorb an excess of rounding size and stay at two.
TEST(FaultSource, LengthAWholeNumberOfSpacingsUpToRoundingGainsNoCell) {
  // The first latitude whose great-circle length from the equator exceeds 20 km.
  double latitude = latitude_at(20.0);
  const GeoPoint start(0.0, 30.0);
  while (haversine_distance_km(start, GeoPoint(latitude, 30.0)) <= 20.0) latitude = std::nextafter(latitude, 90.0);
  const double length_km = haversine_distance_km(start, GeoPoint(latitude, 30.0));
  // This check and the next prove the setup: the length really exceeds 20 km, and by no more than
  // rounding could explain. Without them the test could pass without reaching the case it is
  // about.
  ASSERT_GT(length_km, 20.0);
  ASSERT_LT(length_km, 20.0 + 1e-11);
  EXPECT_EQ(polyline_midpoint_grid(std::vector<GeoPoint>{start, GeoPoint(latitude, 30.0)}, 5.0, 10.0).size(), 2u);
}

TEST(FaultSource, PlacesCentresOnTheSegmentThatReachesThem) {
  // Two segments of about 11.1 km (east, then north) with a repeated vertex between them, which
  // is skipped.
  const std::vector<GeoPoint> trace{GeoPoint(0.0, 0.0), GeoPoint(0.0, 0.1), GeoPoint(0.0, 0.1), GeoPoint(0.1, 0.1)};
  // One length per segment, in trace order. The repeated vertex gives a zero entry, and taking a
  // fraction along it would divide zero by zero.
  const std::vector<double> lengths{haversine_distance_km(trace[0], trace[1]), 0.0,
                                    haversine_distance_km(trace[2], trace[3])};
  const double total = lengths[0] + lengths[2];
  EXPECT_EQ(point_along_trace(trace, lengths, 0.0, 3.0), GeoPoint(0.0, 0.0, 3.0));
  // The end of the first segment is also the start of the second, so the shared vertex must come
  // out exactly.
  EXPECT_EQ(point_along_trace(trace, lengths, lengths[0], 3.0), GeoPoint(0.0, 0.1, 3.0));
  const GeoPoint on_second = point_along_trace(trace, lengths, lengths[0] + 0.25 * lengths[2], 3.0);
  EXPECT_EQ(on_second.longitude(), 0.1);
  EXPECT_DOUBLE_EQ(on_second.latitude(), 0.025);  // the fraction times 0.1, rounded twice
  // A distance past the end stops at the last vertex instead of extrapolating.
  EXPECT_EQ(point_along_trace(trace, lengths, 2.0 * total, 3.0), GeoPoint(0.1, 0.1, 3.0));

  // Four cells of about 5.6 km: two on each segment, in order along the trace.
  const std::vector<GeoPoint> centres = polyline_midpoint_grid(trace, 3.0, 6.0);
  ASSERT_EQ(centres.size(), 4u);
  for (std::size_t i = 0; i < centres.size(); ++i) {
    // The centres lie at 1/8, 3/8, 5/8 and 7/8 of about 22.2 km, which is near 2.8, 8.3, 13.9 and
    // 19.5 km.
    EXPECT_EQ(centres[i], point_along_trace(trace, lengths, (total * (static_cast<double>(i) + 0.5)) / 4.0, 3.0));
  }
  // The bend is at about 11.1 km: the centre at 8.3 km is still on the equator, and the next, at
  // 13.9 km, is already on the northward segment.
  EXPECT_EQ(centres[1].latitude(), 0.0);
  EXPECT_EQ(centres[2].longitude(), 0.1);
}

TEST(FaultSource, TraceOfCoincidentVerticesIsOneCellWithoutDistances) {
  FaultSource::Fields fields = fault_fields();
  fields.trace = {GeoPoint(40.0, 30.0, 1.0), GeoPoint(40.0, 30.0, 4.0)};
  const FaultSource source(fields);
  // A trace of zero length still yields one cell, placed at the vertex. Its depth is the middle of
  // 0 to 15 km, not taken from the vertex depths of 1 and 4 km.
  EXPECT_EQ(source.integration_points(), (std::vector<GeoPoint>{GeoPoint(40.0, 30.0, 7.5)}));
  EXPECT_EQ(events_of(source).size(), source.mfd().bins().size());
  // Distances need a segment with some length, so the same source that yields events refuses this
  // query.
  EXPECT_THAT([&] { source.rupture_surface().joyner_boore_distance_km(GeoPoint(40.1, 30.0)); },
              throws_validation_error("Rupture trace has no non-zero-length segment."));
}

TEST(FaultSource, RefusesMoreThanAMillionCellsWhenGeneratingEvents) {
  FaultSource::Fields fields = fault_fields(20.0);
  fields.integration_spacing_km = 1e-5;  // two million cells
  const FaultSource source(fields);      // construction does not build the grid
  EXPECT_THAT([&] { source.integration_points(); }, throws_validation_error(GRID_LIMIT));
  EXPECT_THAT([&] { source.for_each_event([](const EarthquakeEvent&) {}); }, throws_validation_error(GRID_LIMIT));
  // The refusal comes from the call itself, before any block of events is requested.
  EXPECT_THAT([&] { source.events_at_site(GeoPoint(0.0, 30.0)); }, throws_validation_error(GRID_LIMIT));

  // A count too large for any integer is refused the same way, and so is one that is not a number.
  const std::vector<GeoPoint> trace = fault_fields().trace;
  // 25 / 1e-300 is about 2.5e301. Converting such a double to an integer is undefined behaviour,
  // so the limit has to be applied before the conversion.
  EXPECT_THAT([&] { polyline_midpoint_grid(trace, 7.5, 1e-300); }, throws_validation_error(GRID_LIMIT));
  // NaN compares false with every number, so a bare "count > limit" check would let it through.
  EXPECT_THAT([&] { polyline_midpoint_grid(trace, 7.5, NaN); }, throws_validation_error(GRID_LIMIT));
  // The limit itself is allowed.
  const double length_km = haversine_distance_km(trace[0], trace[1]);
  // The quotient is about 999,999.5, which rounds up to the limit. The half keeps it well away
  // from a whole number, so rounding in the division cannot change the count.
  EXPECT_EQ(polyline_midpoint_grid(trace, 7.5, length_km / 999'999.5).size(), 1'000'000u);
}

TEST(FaultSource, SharesEachBinEquallyAmongTheCellsWithTheWholeFaultAsRupture) {
  FaultSource::Fields fields = fault_fields();
  fields.dip_degrees = 45.0;
  fields.upper_depth_km = 0.0;
  fields.lower_depth_km = 10.0;
  fields.rake_degrees = -90.0;
  const FaultSource source(fields);
  const std::vector<GeoPoint> centres = source.integration_points();
  const std::vector<MagnitudeBin>& bins = source.mfd().bins();
  ASSERT_EQ(centres.size(), 3u);

  std::vector<EarthquakeEvent> events;
  source.for_each_event([&](const EarthquakeEvent& event) { events.push_back(event); });
  ASSERT_EQ(events.size(), 3 * bins.size());
  // Bins form the outer loop and cells the inner one, so event k belongs to bin k / 3 and cell k %
  // 3; event 4 is the second bin at the second cell.
  for (std::size_t k = 0; k < events.size(); ++k) {
    const EarthquakeEvent& event = events[k];
    EXPECT_EQ(event.source_id().view(), "F1");
    EXPECT_EQ(event.magnitude(), bins[k / 3].magnitude);
    EXPECT_EQ(event.annual_rate(), bins[k / 3].annual_rate / 3.0);
    EXPECT_EQ(event.hypocenter(), centres[k % 3]);
    EXPECT_EQ(event.rake_degrees(), -90.0);
    EXPECT_EQ(event.dip_degrees(), 45.0);
    EXPECT_FALSE(event.strike_degrees().has_value());
    EXPECT_EQ(event.ztor_km(), 0.0);
    // Down-dip width is the depth range over the sine of the dip: 10 / sin 45° is about 14.14 km.
    EXPECT_NEAR(*event.width_km(), 10.0 * std::numbers::sqrt2, 1e-12);  // sin 45° is rounded
    // Must be an assertion that stops the test, since the lines below dereference the pointer.
    ASSERT_NE(event.rupture_surface(), nullptr);
    EXPECT_TRUE(std::ranges::equal(event.rupture_surface()->trace(), fields.trace));
    EXPECT_EQ(event.rupture_surface()->dip_degrees(), 45.0);
    EXPECT_EQ(event.rupture_surface()->lower_depth_km(), 10.0);
  }
}

TEST(FaultSource, SiteEventsComeInOneBlockPerBinInTheSourcesOrder) {
  const FaultSource source(fault_fields());
  const auto site_events = source.events_at_site(GeoPoint(0.5, 30.5));
  ASSERT_EQ(site_events->block_count(), source.mfd().bins().size());
  std::vector<EventRow> by_block;
  // The decrement inside the condition lets an unsigned index count down to 0 without wrapping:
  // with 4 blocks it takes 3, 2, 1, 0.
  for (std::size_t block = site_events->block_count(); block-- > 0;) {  // any block order is allowed
    std::vector<EventRow> rows;
    site_events->for_each_event_in_block(block, [&](const EarthquakeEvent& event) { rows.push_back(row_of(event)); });
    ASSERT_EQ(rows.size(), 3u);
    for (const EventRow& row : rows) EXPECT_EQ(std::get<0>(row), source.mfd().bins()[block].magnitude);
    // Blocks are visited last to first, so inserting each at the front restores ascending order
    // for the comparison with events_of.
    by_block.insert(by_block.begin(), rows.begin(), rows.end());
  }
  EXPECT_EQ(by_block, events_of(source));
}

TEST(FaultSource, SkipsBinsWhoseShareOfACellUnderflows) {
  // Bin rates from about 1e-321 down to subnormals that a third of rounds to zero.
  FaultSource::Fields fields = fault_fields();
  fields.common.mfd =
      TruncatedGutenbergRichter({.a_value = -316.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 8.0});
  const FaultSource source(fields);
  std::size_t positive_bins = 0;
  std::size_t yielding_bins = 0;
  for (const MagnitudeBin& bin : source.mfd().bins()) {
    // The comparison adds 0 or 1. The smallest positive double, about 4.9e-324, counts here but
    // not on the next line, as a third of it rounds to zero; twice that value still leaves a
    // positive third.
    positive_bins += bin.annual_rate > 0.0;
    yielding_bins += bin.annual_rate / 3.0 > 0.0;
  }
  // These two checks make sure that the rates cover both cases: at least one bin is lost to
  // underflow and at least one survives.
  ASSERT_LT(yielding_bins, positive_bins);
  ASSERT_GT(yielding_bins, 0u);
  std::vector<EventRow> events = events_of(source);
  EXPECT_EQ(events.size(), 3 * yielding_bins);
  for (const EventRow& event : events) EXPECT_GT(std::get<1>(event), 0.0);
  // Skipped bins get no block either, so the block count can be smaller than the number of bins.
  EXPECT_EQ(source.events_at_site(GeoPoint(0.0, 30.0))->block_count(), yielding_bins);
}

TEST(FaultSource, MeasuresDistancesToTheTraceAndTheUpperDepth) {
  FaultSource::Fields fields = fault_fields();
  fields.upper_depth_km = 3.0;
  fields.dip_degrees = 30.0;  // the dipping plane's surface projection plays no part
  const FaultSource source(fields);
  const GeoPoint site(0.1, 30.2);
  const double to_trace = polyline_distance_km(site, fields.trace);
  EXPECT_EQ(source.joyner_boore_distance_km(site), to_trace);
  // The depth term is the upper depth minus the site depth, squared: 3² = 9 for a site at the
  // surface, and (3 - 1)² = 4 for the site 1 km down.
  EXPECT_EQ(source.minimum_distance_km(site), std::sqrt(to_trace * to_trace + 9.0));
  EXPECT_EQ(source.minimum_distance_km(GeoPoint(0.1, 30.2, 1.0)), std::sqrt(to_trace * to_trace + 4.0));
  // At 5 km the site lies below the 3 km top, and the vertical part is zero rather than (3 - 5)² =
  // 4.
  EXPECT_EQ(source.minimum_distance_km(GeoPoint(0.1, 30.2, 5.0)), to_trace);  // a site below the top
}

}  // namespace
}  // namespace velmora
