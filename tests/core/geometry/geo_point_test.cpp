/*
 * Checks the geographic point, the two distance functions built on it and its JSON form.
 * Construction enforces finite values and closed ranges, and reading from JSON ends in the same
 * rules. The distance tests compare with closed forms on a sphere, allowing for rounding, or
 * exactly where no rounding should differ. The JSON tests separate input that is not a number from
 * numbers the constructor refuses.
 */
#include "velmora/core/geometry/geo_point.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

using test::INF;
using test::NaN;

TEST(GeoPoint, AcceptsTheClosedRangesAndNegativeZeroDepth) {
  const GeoPoint corner(90.0, 180.0);
  EXPECT_EQ(corner.latitude(), 90.0);
  EXPECT_EQ(corner.longitude(), 180.0);
  EXPECT_EQ(corner.depth_km(), 0.0);
  EXPECT_NO_THROW(GeoPoint(-90.0, -180.0, 700.0));

  // Negative zero is not less than zero, so the depth rule lets it through. An equality test could
  // not see the sign, because -0.0 == 0.0.
  const GeoPoint surface(41.0, 29.0, -0.0);
  EXPECT_TRUE(std::signbit(surface.depth_km()));  // stored as given
}

TEST(GeoPoint, ComparesAllThreeFields) {
  EXPECT_EQ(GeoPoint(41.0, 29.0, 5.0), GeoPoint(41.0, 29.0, 5.0));
  EXPECT_NE(GeoPoint(41.0, 29.0, 5.0), GeoPoint(41.0, 29.0, 6.0));
  EXPECT_NE(GeoPoint(41.0, 29.0), GeoPoint(41.0, 29.5));
  EXPECT_NE(GeoPoint(41.0, 29.0), GeoPoint(41.5, 29.0));
}

TEST(GeoPoint, ReportsTheFirstBrokenRule) {
  struct Case {
    double latitude, longitude, depth_km;
    const char* message;
  };
  // All finiteness tests come before the range tests.
  for (const Case& c : {
           // This row breaks three rules and reports only the latitude. The nextafter rows use the
           // first double outside a bound, so the limits have no tolerance. A longitude of 180.5
           // is refused, not wrapped to -179.5.
           Case{NaN, 500.0, -1.0, "Latitude must be finite."},
           Case{-INF, 0.0, 0.0, "Latitude must be finite."},
           Case{95.0, NaN, -1.0, "Longitude must be finite."},
           Case{95.0, INF, 0.0, "Longitude must be finite."},
           Case{95.0, 500.0, NaN, "Depth must be finite."},
           Case{0.0, 0.0, INF, "Depth must be finite."},
           Case{std::nextafter(90.0, 91.0), 500.0, -1.0, "Latitude must be between -90 and 90 degrees."},
           Case{-90.5, 0.0, 0.0, "Latitude must be between -90 and 90 degrees."},
           Case{0.0, std::nextafter(-180.0, -181.0), -1.0, "Longitude must be between -180 and 180 degrees."},
           Case{0.0, 180.5, 0.0, "Longitude must be between -180 and 180 degrees."},
           Case{0.0, 0.0, -1e-300, "Depth must not be negative."},
       }) {
    EXPECT_THAT([&] { GeoPoint(c.latitude, c.longitude, c.depth_km); }, throws_validation_error(c.message))
        << c.latitude << ", " << c.longitude << ", " << c.depth_km;
  }
}

// One degree of arc on the sphere of the mean Earth radius.
const double DEGREE_KM = 2.0 * std::numbers::pi * EARTH_RADIUS_KM / 360.0;
// sin, cos and asin each round, so distances agree with the closed forms to about 1e-12 km.
constexpr double ROUNDING_KM = 1e-9;

TEST(HaversineDistance, OneDegreeAlongTheEquator) {
  EXPECT_NEAR(haversine_distance_km(GeoPoint(0.0, 10.0), GeoPoint(0.0, 11.0)), DEGREE_KM, ROUNDING_KM);
  EXPECT_NEAR(haversine_distance_km(GeoPoint(0.0, 0.0), GeoPoint(1.0, 0.0)), DEGREE_KM, ROUNDING_KM);
  // Computed and expected distances share EARTH_RADIUS_KM, so a wrong radius would cancel out in
  // the other checks. This one ties it to a number.
  EXPECT_NEAR(DEGREE_KM, 111.195, 1e-3);
}

TEST(HaversineDistance, PointsAcrossTheAntimeridianAreOneDegreeApart) {
  // The raw longitude difference is 359 degrees; sin² is periodic, so the short way comes out.
  EXPECT_NEAR(haversine_distance_km(GeoPoint(0.0, 179.5), GeoPoint(0.0, -179.5)), DEGREE_KM, ROUNDING_KM);
  EXPECT_NEAR(haversine_distance_km(GeoPoint(0.0, -179.5), GeoPoint(0.0, 179.5)), DEGREE_KM, ROUNDING_KM);
}

TEST(HaversineDistance, AntipodalPointsAreHalfACircumferenceApart) {
  // For this pair the rounded haversine term lands just above 1.
  const double distance = haversine_distance_km(GeoPoint(0.08, 0.0), GeoPoint(-0.08, 180.0));
  // An arcsine argument above 1 gives NaN, and NaN fails EXPECT_NEAR, so the overshoot must not
  // reach asin.
  EXPECT_NEAR(distance, std::numbers::pi * EARTH_RADIUS_KM, ROUNDING_KM);
  EXPECT_NEAR(haversine_distance_km(GeoPoint(90.0, 0.0), GeoPoint(-90.0, 0.0)), std::numbers::pi * EARTH_RADIUS_KM,
              ROUNDING_KM);
}

TEST(HaversineDistance, IgnoresDepthAndIsZeroForOneLocation) {
  const GeoPoint a(41.0, 29.0, 0.0);
  const GeoPoint b(40.0, 30.0, 0.0);
  EXPECT_EQ(haversine_distance_km(GeoPoint(41.0, 29.0, 15.0), GeoPoint(40.0, 30.0, 3.0)), haversine_distance_km(a, b));
  // The points are 10 km apart in depth, yet the surface distance is exactly zero.
  EXPECT_EQ(haversine_distance_km(a, GeoPoint(41.0, 29.0, 10.0)), 0.0);
}

TEST(HypocentralDistance, CombinesSurfaceDistanceAndDepthDifference) {
  EXPECT_EQ(hypocentral_distance_km(GeoPoint(41.0, 29.0), GeoPoint(41.0, 29.0, 10.0)), 10.0);
  // Here the second point is the shallower one: 5 - 15 is -10, and the distance must still come
  // out as 10.
  EXPECT_EQ(hypocentral_distance_km(GeoPoint(41.0, 29.0, 15.0), GeoPoint(41.0, 29.0, 5.0)), 10.0);
  EXPECT_NEAR(hypocentral_distance_km(GeoPoint(0.0, 0.0), GeoPoint(0.0, 1.0, 10.0)),
              std::sqrt(DEGREE_KM * DEGREE_KM + 100.0), ROUNDING_KM);
  // Two points at equal depth are as far apart as their epicentres.
  const GeoPoint a(41.0, 29.0, 7.0);
  const GeoPoint b(40.0, 30.0, 7.0);
  EXPECT_EQ(hypocentral_distance_km(a, b), haversine_distance_km(a, b));
}

TEST(GeoPointDict, WritesAllKeysInOrderAsFloats) {
  // The whole text is compared, so key order counts; sorted keys would put depth_km first. Integer
  // arguments come out as 41.0 and 29.0 because the fields are doubles.
  EXPECT_EQ(GeoPoint(41, 29).to_dict().dump(), R"({"latitude":41.0,"longitude":29.0,"depth_km":0.0})");
}

TEST(GeoPointDict, RoundTripsThroughJsonText) {
  // Equality is exact, so the writer must emit enough digits for the same double to be read back.
  const GeoPoint point(-38.123456789012345, 142.98765432101234, 12.3);
  EXPECT_EQ(GeoPoint::from_dict(Json::parse(point.to_dict().dump())), point);
}

TEST(GeoPointDict, ReadsNumbersAndNumericTexts) {
  // A missing depth_km means 0.0. The next case shows that key order is free and that numeric text
  // may carry blanks, a plus sign or an exponent.
  EXPECT_EQ(GeoPoint::from_dict(Json::parse(R"({"latitude": 41, "longitude": 29})")), GeoPoint(41.0, 29.0, 0.0));
  EXPECT_EQ(GeoPoint::from_dict(Json::parse(R"({"depth_km": "1e1", "longitude": "+29.5", "latitude": " -41.25 "})")),
            GeoPoint(-41.25, 29.5, 10.0));
}

TEST(GeoPointDict, AppliesTheConstructionRulesToWhatIsRead) {
  // The text "nan" is read as a number and fails only in the constructor, hence the validation
  // message.
  EXPECT_THAT([] { GeoPoint::from_dict(Json::parse(R"({"latitude": "nan", "longitude": 29})")); },
              throws_validation_error("Latitude must be finite."));
  // Latitude 91 is out of range, but finiteness is tested first, so the infinite longitude is
  // reported.
  EXPECT_THAT([] { GeoPoint::from_dict(Json::parse(R"({"latitude": 91, "longitude": "-Infinity"})")); },
              throws_validation_error("Longitude must be finite."));
  EXPECT_THAT([] { GeoPoint::from_dict(Json::parse(R"({"latitude": 41, "longitude": 29, "depth_km": "-1"})")); },
              throws_validation_error("Depth must not be negative."));
}

TEST(GeoPointDict, RefusesValuesThatAreNotNumbers) {
  // Booleans are refused instead of becoming 1 or 0, and hexadecimal text is not taken as a
  // number. A null depth is an error, although an absent one is allowed.
  for (const char* value : {"null", "true", "false", "[41]", R"({"value": 41})", R"("forty")", R"("")", R"("0x29")"}) {
    const Json bad_latitude = Json::parse(std::string(R"({"latitude": )") + value + R"(, "longitude": 29})");
    EXPECT_THROW(GeoPoint::from_dict(bad_latitude), std::invalid_argument) << value;
    const Json bad_depth = Json::parse(std::string(R"({"latitude": 41, "longitude": 29, "depth_km": )") + value + "}");
    EXPECT_THROW(GeoPoint::from_dict(bad_depth), std::invalid_argument) << value;
  }
}

TEST(GeoPointDict, RefusesMissingKeysAndNonObjects) {
  // Only the depth may be left out. An array is refused even with latitude and longitude in the
  // right order.
  for (const char* text : {R"({"longitude": 29})", R"({"latitude": 41})", "[41, 29]", "null", "41", R"("41, 29")"}) {
    EXPECT_THROW(GeoPoint::from_dict(Json::parse(text)), std::invalid_argument) << text;
  }
}

}  // namespace
}  // namespace velmora
