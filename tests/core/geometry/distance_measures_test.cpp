/*
 * Checks how a set of site-to-event distances is built, validated, read back and picked by measure
 * type, and how measure types map to text. The constructor takes epicentral, hypocentral and
 * Joyner-Boore distances, then optional rupture, Rx and Ry0. It refuses bad input at the first
 * broken rule, so later reads work on checked values. The last two tests derive the set from a
 * site and a hypocentre instead of from given numbers.
 */
#include "velmora/core/geometry/distance_measures.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

using test::INF;
using test::NaN;

TEST(DistanceMeasureType, TextFormIsExactAndCaseSensitive) {
  struct Case {
    DistanceMeasureType measure;
    const char* text;
  };
  for (const Case& c : {Case{DistanceMeasureType::EPICENTRAL, "Repi"}, Case{DistanceMeasureType::HYPOCENTRAL, "Rhypo"},
                        Case{DistanceMeasureType::JOYNER_BOORE, "Rjb"}, Case{DistanceMeasureType::RUPTURE, "Rrup"},
                        Case{DistanceMeasureType::RX, "Rx"}}) {
    EXPECT_EQ(to_text(c.measure), c.text);
    EXPECT_EQ(distance_measure_from_text(c.text), c.measure) << c.text;
  }
  // The lookup neither trims spaces nor folds case, and unknown text gives nullopt. Ry0 is refused
  // too, although the class stores such a distance.
  for (const char* text : {"repi", "RJB", "rx", " Rx", "Rx ", "Ry0", "R", ""}) {
    EXPECT_EQ(distance_measure_from_text(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(DistanceMeasures, AbsentRuptureDistanceBecomesHypocentral) {
  const DistanceMeasures measures(3.0, 5.0, 2.0);
  // The fallback takes the second argument, 5.0, not the epicentral 3.0 or the Joyner-Boore 2.0.
  // Rx and Ry0 get no substitute.
  EXPECT_EQ(measures.rupture_km(), 5.0);
  EXPECT_EQ(measures.rx_km(), std::nullopt);
  EXPECT_EQ(measures.ry0_km(), std::nullopt);
}

TEST(DistanceMeasures, KeepsGivenOptionalDistances) {
  const DistanceMeasures measures(3.0, 5.0, 2.0, 4.0, -7.5, 0.0);
  EXPECT_EQ(measures.rupture_km(), 4.0);
  EXPECT_EQ(measures.rx_km(), -7.5);  // negative on the footwall side
  EXPECT_EQ(measures.ry0_km(), 0.0);
}

TEST(DistanceMeasures, ReportsTheFirstBrokenRule) {
  struct Case {
    double epicentral, hypocentral, joyner_boore;
    std::optional<double> rupture, rx, ry0;
    const char* message;
  };
  constexpr auto none = std::nullopt;
  const char* const distances = "Distance measures must be finite and non-negative.";
  const char* const rx = "Rx must be finite when provided.";
  const char* const ry0 = "Ry0 must be finite and non-negative when provided.";
  const char* const order = "Hypocentral distance must not be less than epicentral distance.";
  // Rows follow the order of the checks: the required distances with a given rupture distance,
  // then Rx, then Ry0, and last hypocentral against epicentral. The first row also has a NaN Rx
  // and a negative Ry0, yet the distances message wins. The sign test has no tolerance, as -1e-300
  // is refused.
  for (const Case& c : {
           Case{-1.0, 5.0, 2.0, none, NaN, -1.0, distances},
           Case{20.0, NaN, 2.0, none, none, none, distances},
           Case{3.0, 5.0, INF, none, none, none, distances},
           Case{3.0, 5.0, 2.0, -1e-300, NaN, none, distances},
           Case{3.0, -5.0, 2.0, 4.0, none, none, distances},
           Case{3.0, 5.0, 2.0, none, INF, -1.0, rx},
           Case{3.0, 5.0, 2.0, none, -NaN, none, rx},
           Case{20.0, 5.0, 2.0, none, 1.0, -1.0, ry0},
           Case{3.0, 5.0, 2.0, none, none, INF, ry0},
           Case{3.0, 5.0, 2.0, none, none, NaN, ry0},
           Case{10.0, 10.0 - 1e-6, 2.0, none, none, none, order},
           Case{10.0, 5.0, 2.0, 20.0, -3.0, 1.0, order},
       }) {
    EXPECT_THAT([&] { DistanceMeasures(c.epicentral, c.hypocentral, c.joyner_boore, c.rupture, c.rx, c.ry0); },
                throws_validation_error(c.message))
        << c.epicentral << ", " << c.hypocentral << ", " << c.joyner_boore;
  }
}

TEST(DistanceMeasures, AllowsHypocentralARoundingBelowEpicentral) {
  // Neighbouring doubles near 10.0 lie about 1.8e-15 apart, so 1e-13 is a real shortfall that
  // passes only through a tolerance. The table above refuses 1e-6.
  EXPECT_NO_THROW(DistanceMeasures(10.0, 10.0 - 1e-13, 10.0));
  EXPECT_NO_THROW(DistanceMeasures(0.0, 0.0, 0.0));
}

TEST(DistanceMeasures, ValueForPicksEachMeasure) {
  const DistanceMeasures measures(3.0, 5.0, 2.0, 4.0, -6.0, 1.0);
  EXPECT_EQ(measures.value_for(DistanceMeasureType::EPICENTRAL), 3.0);
  EXPECT_EQ(measures.value_for(DistanceMeasureType::HYPOCENTRAL), 5.0);
  EXPECT_EQ(measures.value_for(DistanceMeasureType::JOYNER_BOORE), 2.0);
  EXPECT_EQ(measures.value_for(DistanceMeasureType::RUPTURE), 4.0);
  EXPECT_EQ(measures.value_for(DistanceMeasureType::RX), -6.0);
}

TEST(DistanceMeasures, ValueForRxFailsWithoutRx) {
  const DistanceMeasures measures(3.0, 5.0, 2.0, 4.0, std::nullopt, 1.0);
  // value_for returns a plain number, so a missing Rx has to throw. The message says point event
  // even for a set built by hand.
  EXPECT_THAT([&] { measures.value_for(DistanceMeasureType::RX); },
              throws_validation_error("Rx is unavailable for a point-event representation."));
}

TEST(PointEventDistanceMeasures, HypocentreStraightBelowTheSite) {
  // The surface distance is zero, which leaves the 10 km of depth as the whole hypocentral
  // distance.
  const DistanceMeasures measures = point_event_distance_measures(GeoPoint(41.0, 29.0), GeoPoint(41.0, 29.0, 10.0));
  EXPECT_EQ(measures.epicentral_km(), 0.0);
  EXPECT_EQ(measures.joyner_boore_km(), 0.0);
  EXPECT_EQ(measures.hypocentral_km(), 10.0);
  EXPECT_EQ(measures.rupture_km(), 10.0);
  EXPECT_EQ(measures.ry0_km(), std::nullopt);
  EXPECT_THAT([&] { measures.value_for(DistanceMeasureType::RX); },
              throws_validation_error("Rx is unavailable for a point-event representation."));
}

TEST(PointEventDistanceMeasures, SurfaceProjectionIsTheEpicentre) {
  const GeoPoint site(0.0, 0.0);
  const GeoPoint hypocenter(0.0, 1.0, 10.0);
  const DistanceMeasures measures = point_event_distance_measures(site, hypocenter);
  // One degree on the equator is about 111.195 km, and 10 km of depth makes the hypocentral
  // distance about 111.644 km. The comparisons are exact, so the set must hold just what the
  // distance functions return.
  EXPECT_EQ(measures.epicentral_km(), haversine_distance_km(site, hypocenter));
  EXPECT_EQ(measures.joyner_boore_km(), measures.epicentral_km());
  EXPECT_EQ(measures.hypocentral_km(), hypocentral_distance_km(site, hypocenter));
  EXPECT_EQ(measures.rupture_km(), measures.hypocentral_km());
  EXPECT_GT(measures.hypocentral_km(), measures.epicentral_km());
}

}  // namespace
}  // namespace velmora
