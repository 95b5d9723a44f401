#include "velmora/core/geometry/rupture_surface.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"

namespace velmora {
namespace rupture_surface_cases {

using test::throws_validation_error;

using test::NaN;
constexpr double KM_PER_DEGREE = EARTH_RADIUS_KM * std::numbers::pi / 180.0;
// Sites are placed so that the rupture unit's flat projection about them maps the trace onto
// exact kilometre offsets; what remains is rounding.
constexpr double KM_TOLERANCE = 1e-9;

double sin_degrees(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

// A site `east_km` east and `north_km` north of the point (0, 0) on the equator, at the surface.
GeoPoint site_at(double east_km, double north_km) {
  const double latitude = north_km / KM_PER_DEGREE;
  return GeoPoint(latitude, east_km / (KM_PER_DEGREE * std::cos(latitude * std::numbers::pi / 180.0)));
}

// A trace along the meridian 0 from half a degree south to half a degree north of the equator.
constexpr double HALF_LENGTH_KM = 0.5 * KM_PER_DEGREE;
const std::array<GeoPoint, 2> NORTHWARD_TRACE{GeoPoint(-0.5, 0.0), GeoPoint(0.5, 0.0)};

TEST(FaultRuptureSurface, RefusesWithTheFirstBrokenRule) {
  struct Case {
    const char* what;
    std::size_t vertices;
    double upper, lower, dip;
    const char* message;
  };
  const char* const depths = "Rupture depths are invalid.";
  const char* const dip = "Rupture dip must be in the interval (0, 90] degrees.";
  for (const Case& c : std::vector<Case>{
           {"one vertex", 1, -1.0, 0.0, 0.0, "A rupture surface requires at least two trace vertices."},
           {"negative upper depth", 2, -0.5, 10.0, 0.0, depths},
           {"lower depth not below upper", 2, 5.0, 5.0, 0.0, depths},
           {"NaN depth", 2, NaN, 10.0, 45.0, depths},
           {"infinite lower depth", 2, 0.0, std::numeric_limits<double>::infinity(), 45.0, depths},
           {"zero dip", 2, 0.0, 10.0, 0.0, dip},
           {"steeper than vertical", 2, 0.0, 10.0, 90.5, dip},
           {"NaN dip", 2, 0.0, 10.0, NaN, dip},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT([&] { FaultRuptureSurface(std::span(NORTHWARD_TRACE).first(c.vertices), c.upper, c.lower, c.dip); },
                throws_validation_error(c.message));
  }
}

TEST(FaultRuptureSurface, VerticalPlaneKeepsATinyPositiveHorizontalWidth) {
  const FaultRuptureSurface vertical(NORTHWARD_TRACE, 2.0, 12.0, 90.0);
  EXPECT_GT(vertical.horizontal_down_dip_width_km(), 0.0);
  EXPECT_LT(vertical.horizontal_down_dip_width_km(), 1e-14);
}

TEST(FaultRuptureSurface, VerticalFaultDistances) {
  const FaultRuptureSurface fault(NORTHWARD_TRACE, 2.0, 12.0, 90.0);
  struct Case {
    const char* what;
    GeoPoint site;
    double rjb, rrup, rx, ry0;
  };
  for (const Case& c : std::vector<Case>{
           // East is the right-hand side walking north: the hanging-wall sign.
           {"5 km east of the middle", site_at(5.0, 0.0), 5.0, std::hypot(5.0, 2.0), 5.0, 0.0},
           {"5 km west of the middle", site_at(-5.0, 0.0), 5.0, std::hypot(5.0, 2.0), -5.0, 0.0},
           // In line with the trace: the vertical plane's sliver of a quadrilateral does not contain
           // the site, however thin it is.
           {"3 km beyond the northern end", site_at(0.0, HALF_LENGTH_KM + 3.0), 3.0, std::hypot(3.0, 2.0), 0.0, 3.0},
           {"3 km before the southern end", site_at(0.0, -HALF_LENGTH_KM - 3.0), 3.0, std::hypot(3.0, 2.0), 0.0, 3.0},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(fault.joyner_boore_distance_km(c.site), c.rjb, KM_TOLERANCE);
    EXPECT_NEAR(fault.rupture_distance_km(c.site), c.rrup, KM_TOLERANCE);
    EXPECT_NEAR(fault.rx_distance_km(c.site), c.rx, KM_TOLERANCE);
    EXPECT_NEAR(fault.ry0_distance_km(c.site), c.ry0, KM_TOLERANCE);
  }
}

TEST(FaultRuptureSurface, RuptureDistanceReachesEveryPartOfADippingPlane) {
  // Dipping 45° to the east from the surface to 10 km: the surface projection spans 0-10 km east.
  const FaultRuptureSurface plane(NORTHWARD_TRACE, 0.0, 10.0, 45.0);
  const double beyond = HALF_LENGTH_KM + 4.0;
  struct Case {
    const char* what;
    GeoPoint site;
    double rjb, rrup;
  };
  for (const Case& c : std::vector<Case>{
           {"above the plane", site_at(3.0, 0.0), 0.0, 3.0 * sin_degrees(45.0)},
           {"on the trace", site_at(0.0, 10.0), 0.0, 0.0},
           {"footwall, nearest the top edge", site_at(-3.0, 0.0), 3.0, 3.0},
           {"beyond the bottom edge", site_at(30.0, 0.0), 20.0, std::hypot(20.0, 10.0)},
           {"off the top corner", site_at(-3.0, beyond), 5.0, 5.0},
           {"off the bottom corner", site_at(30.0, beyond), std::hypot(20.0, 4.0),
            std::sqrt(20.0 * 20.0 + 4.0 * 4.0 + 10.0 * 10.0)},
           // Nearest the plane's northern edge, at (2.5 east, 2.5 deep).
           {"off the end edge", site_at(5.0, beyond), 4.0, std::sqrt(2.0 * 2.5 * 2.5 + 4.0 * 4.0)},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(plane.joyner_boore_distance_km(c.site), c.rjb, KM_TOLERANCE);
    EXPECT_NEAR(plane.rupture_distance_km(c.site), c.rrup, KM_TOLERANCE);
  }

  // Depths count from the site's own depth: a point on the plane is at distance 0.
  const GeoPoint on_plane = site_at(4.0, 0.0);
  EXPECT_NEAR(plane.rupture_distance_km(GeoPoint(on_plane.latitude(), on_plane.longitude(), 4.0)), 0.0, KM_TOLERANCE);
}

TEST(FaultRuptureSurface, BentTraceTakesRxFromTheNearestSegmentAndSharesItsVerticesAmongCopies) {
  // North for half a degree, then east for half a degree.
  const std::vector<GeoPoint> trace{GeoPoint(0.0, 0.0), GeoPoint(0.5, 0.0), GeoPoint(0.5, 0.5)};
  const FaultRuptureSurface original(trace, 0.0, 10.0, 90.0);
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is what the test looks at.
  const FaultRuptureSurface fault = original;
  EXPECT_EQ(fault.trace().data(), original.trace().data());
  EXPECT_TRUE(std::ranges::equal(fault.trace(), trace));

  // 2 km south of the eastward segment: its right-hand side, so positive; the northward segment,
  // some 28 km west, would give a different value.
  const GeoPoint south_of_second(0.5 - 2.0 / KM_PER_DEGREE, 0.25);
  EXPECT_NEAR(fault.rx_distance_km(south_of_second), 2.0, KM_TOLERANCE);
  EXPECT_NEAR(fault.joyner_boore_distance_km(south_of_second), 2.0, KM_TOLERANCE);
  EXPECT_NEAR(fault.ry0_distance_km(south_of_second), 0.0, KM_TOLERANCE);
  // West of the first segment: its left-hand side.
  EXPECT_NEAR(fault.rx_distance_km(site_at(-6.0, 20.0)), -6.0, KM_TOLERANCE);
}

TEST(FaultRuptureSurface, TraceWithoutLengthFailsEveryDistance) {
  const std::array<GeoPoint, 2> point_trace{GeoPoint(1.0, 1.0), GeoPoint(1.0, 1.0)};
  const FaultRuptureSurface degenerate(point_trace, 0.0, 10.0, 60.0);
  const GeoPoint site(1.1, 1.1);
  const auto message = throws_validation_error("Rupture trace has no non-zero-length segment.");
  EXPECT_THAT([&] { degenerate.joyner_boore_distance_km(site); }, message);
  EXPECT_THAT([&] { degenerate.rupture_distance_km(site); }, message);
  EXPECT_THAT([&] { degenerate.rx_distance_km(site); }, message);
  EXPECT_THAT([&] { degenerate.ry0_distance_km(site); }, message);
  EXPECT_THAT([&] { finite_rupture_distance_measures(site, GeoPoint(1.0, 1.0, 5.0), degenerate); }, message);
}

TEST(FiniteRuptureDistanceMeasures, TakesEpicentralAndHypocentralDistancesFromTheHypocentre) {
  const FaultRuptureSurface fault(NORTHWARD_TRACE, 2.0, 12.0, 60.0);
  const GeoPoint site = site_at(-7.0, 20.0);
  const GeoPoint hypocenter(0.2, 0.05, 9.0);  // off the plane, so the two sets of distances differ
  const DistanceMeasures distances = finite_rupture_distance_measures(site, hypocenter, fault);
  EXPECT_EQ(distances.epicentral_km(), haversine_distance_km(site, hypocenter));
  EXPECT_EQ(distances.hypocentral_km(), hypocentral_distance_km(site, hypocenter));
  EXPECT_EQ(distances.joyner_boore_km(), fault.joyner_boore_distance_km(site));
  EXPECT_EQ(distances.rupture_km(), fault.rupture_distance_km(site));
  EXPECT_EQ(distances.rx_km(), fault.rx_distance_km(site));
  EXPECT_EQ(distances.ry0_km(), fault.ry0_distance_km(site));
  EXPECT_NEAR(distances.joyner_boore_km(), 7.0, KM_TOLERANCE);
  EXPECT_NEAR(*distances.rx_km(), -7.0, KM_TOLERANCE);
}

TEST(Wc1994RuptureArea, ChoosesTheRelationByRakeClass) {
  struct Case {
    std::optional<double> rake;
    double log_area;  // at M 6
  };
  const double strike_slip = -3.42 + 0.90 * 6.0;
  const double reverse = -3.99 + 0.98 * 6.0;
  const double normal = -2.87 + 0.82 * 6.0;
  for (const Case& c : std::vector<Case>{{std::nullopt, -3.49 + 0.91 * 6.0},
                                         {0.0, strike_slip},
                                         {45.0, strike_slip},
                                         {45.5, reverse},
                                         {134.9, reverse},
                                         {135.0, strike_slip},
                                         {180.0, strike_slip},
                                         {-45.0, strike_slip},
                                         {-45.5, normal},
                                         {-134.0, normal},
                                         {-135.0, strike_slip},
                                         {-180.0, strike_slip}}) {
    SCOPED_TRACE(c.rake.value_or(NaN));
    EXPECT_DOUBLE_EQ(wc1994_rupture_area_km2(6.0, c.rake), std::pow(10.0, c.log_area));
  }
  EXPECT_NEAR(wc1994_rupture_area_km2(6.0, std::nullopt), 93.325, 1e-3);  // 10^1.97
}

TEST(Wc1994RuptureArea, RefusesBadMagnitudesAndRakes) {
  const auto magnitude = throws_validation_error("Magnitude must be finite and greater than zero.");
  const auto rake = throws_validation_error("Rake must be finite and within [-180, 180].");
  EXPECT_THAT([] { wc1994_rupture_area_km2(0.0, 0.0); }, magnitude);
  EXPECT_THAT([] { wc1994_rupture_area_km2(NaN, std::nullopt); }, magnitude);
  EXPECT_THAT([] { wc1994_rupture_area_km2(6.0, 180.5); }, rake);
  EXPECT_THAT([] { wc1994_rupture_area_km2(6.0, NaN); }, rake);
}

// Rupture distance from the hypocentre and the distances from its epicentre. The ruptures below
// strike along meridians: their great-circle traces then stay straight in the flat projection the
// distances use, where an oblique trace would bow by about s² tan(latitude) / 2R (a metre or so
// over a few kilometres). The cross-strike moves follow great circles too, which leaves the
// hypocentre within a millimetre of the plane in that projection.
constexpr double SPHERE_TOLERANCE_KM = 1e-6;
struct SeenFromHypocentre {
  double rupture_km;
  FaultRuptureSurface::SiteDistances epicentre;
};
SeenFromHypocentre seen_from(const FaultRuptureSurface& surface, const GeoPoint& hypocenter) {
  return {surface.rupture_distance_km(hypocenter),
          surface.site_distances(GeoPoint(hypocenter.latitude(), hypocenter.longitude()))};
}

TEST(PointSourceWc1994Surface, DeepHypocentreClipsTheWidthAndMovesThePlaneUpDip) {
  const GeoPoint hypocenter(40.0, 30.0, 15.0);
  const FaultRuptureSurface surface = point_source_wc1994_surface(
      {.hypocenter = hypocenter, .magnitude = 7.5, .strike_degrees = 0.0, .dip_degrees = 60.0, .rake_degrees = 0.0});
  const double area = std::pow(10.0, -3.42 + 0.90 * 7.5);  // about 2.14e3 km²
  const double width = 10.0 / sin_degrees(60.0);           // clipped from about 37.8 km
  EXPECT_EQ(surface.dip_degrees(), 60.0);
  EXPECT_NEAR(surface.upper_depth_km(), 0.0, 1e-12);
  EXPECT_GE(surface.upper_depth_km(), 0.0);
  EXPECT_NEAR(surface.lower_depth_km(), 10.0, 1e-12);
  ASSERT_EQ(surface.trace().size(), 2u);
  // The two half traces lie on one meridian, so their great-circle lengths add up.
  EXPECT_NEAR(haversine_distance_km(surface.trace()[0], surface.trace()[1]), area / width, 1e-9);
  EXPECT_LT(surface.trace()[0].latitude(), surface.trace()[1].latitude());  // runs along the strike

  // Moved up-dip (west) by 10 / tan 60° ≈ 5.77 km, with the upper edge half of width × cos 60°
  // further west: the epicentre lies east of the surface projection, on the hanging wall, and the
  // hypocentre lies on the plane's extension, width / 2 below its bottom edge. Points tens of
  // kilometres apart measured in a flat projection: agreement to a few millimetres.
  const SeenFromHypocentre seen = seen_from(surface, hypocenter);
  EXPECT_NEAR(seen.epicentre.joyner_boore_km, 10.0 / std::tan(std::numbers::pi / 3.0) - 0.5 * width * 0.5, 1e-5);
  EXPECT_NEAR(seen.epicentre.rx_km, 10.0 / std::tan(std::numbers::pi / 3.0) + 0.5 * width * 0.5, 1e-5);
  EXPECT_NEAR(seen.epicentre.ry0_km, 0.0, 1e-9);
  EXPECT_NEAR(seen.rupture_km, width / 2.0, 1e-5);
}

TEST(PointSourceWc1994Surface, StaysCentredOnAHypocentreWellInsideTheLayer) {
  const GeoPoint hypocenter(40.0, 30.0, 5.0);
  const FaultRuptureSurface surface = point_source_wc1994_surface(
      {.hypocenter = hypocenter, .magnitude = 5.5, .strike_degrees = 0.0, .dip_degrees = 50.0, .rake_degrees = 90.0});
  const double area = std::pow(10.0, -3.99 + 0.98 * 5.5);  // reverse
  const double width = std::sqrt(area / 1.5);
  EXPECT_NEAR(surface.upper_depth_km() + surface.lower_depth_km(), 10.0, 1e-12);
  EXPECT_NEAR(surface.lower_depth_km() - surface.upper_depth_km(), width * sin_degrees(50.0), 1e-12);
  EXPECT_NEAR(haversine_distance_km(surface.trace()[0], surface.trace()[1]), 1.5 * width, 1e-9);
  EXPECT_NEAR(seen_from(surface, hypocenter).rupture_km, 0.0, SPHERE_TOLERANCE_KM);
}

TEST(PointSourceWc1994Surface, ShallowHypocentreMovesThePlaneDownDipToTheLayerTop) {
  // Strike south, dipping west at 45°: moved west until its top reaches 0 km, the plane still
  // passes through the hypocentre, whose depth (0.5 km) it reaches 0.5 km west of its top edge.
  const GeoPoint hypocenter(40.0, 30.0, 0.5);
  const FaultRuptureSurface surface = point_source_wc1994_surface(
      {.hypocenter = hypocenter, .magnitude = 6.0, .strike_degrees = 180.0, .dip_degrees = 45.0, .rake_degrees = 0.0});
  EXPECT_NEAR(surface.upper_depth_km(), 0.0, 1e-15);
  EXPECT_GE(surface.upper_depth_km(), 0.0);
  const SeenFromHypocentre seen = seen_from(surface, hypocenter);
  EXPECT_NEAR(seen.rupture_km, 0.0, SPHERE_TOLERANCE_KM);
  EXPECT_NEAR(seen.epicentre.rx_km, 0.5, SPHERE_TOLERANCE_KM);
}

TEST(PointSourceWc1994Surface, VerticalPlaneMovedDownHasItsTopExactlyAtTheLayerTop) {
  const FaultRuptureSurface surface = point_source_wc1994_surface({.hypocenter = GeoPoint(40.0, 30.0, 0.8),
                                                                   .magnitude = 5.94,
                                                                   .strike_degrees = 0.0,
                                                                   .dip_degrees = 90.0,
                                                                   .rake_degrees = 0.0});
  EXPECT_EQ(surface.upper_depth_km(), 0.0);
  EXPECT_NEAR(surface.lower_depth_km(), std::sqrt(std::pow(10.0, -3.42 + 0.90 * 5.94) / 1.5), 1e-12);
}

TEST(PointSourceWc1994Surface, RefusesWithTheFirstBrokenRule) {
  const PointSourceRuptureInputs valid{
      .hypocenter = GeoPoint(40.0, 30.0, 8.0), .magnitude = 6.0, .strike_degrees = 10.0, .dip_degrees = 60.0};
  EXPECT_NO_THROW(point_source_wc1994_surface(valid));
  struct Case {
    const char* what;
    std::function<void(PointSourceRuptureInputs&)> change;
    const char* message;
  };
  const char* const layer = "Point-source seismogenic depths are invalid.";
  for (const Case& c : std::vector<Case>{
           {"aspect ratio",
            [](auto& in) {
              in.rupture_aspect_ratio = 0.0;
              in.strike_degrees = 360.0;
            },
            "Rupture aspect ratio must be finite and greater than zero."},
           {"NaN aspect ratio", [](auto& in) { in.rupture_aspect_ratio = NaN; },
            "Rupture aspect ratio must be finite and greater than zero."},
           {"negative layer top",
            [](auto& in) {
              in.upper_seismogenic_depth_km = -1.0;
              in.dip_degrees = 0.0;
            },
            layer},
           {"empty layer", [](auto& in) { in.upper_seismogenic_depth_km = 10.0; }, layer},
           {"strike of a full turn",
            [](auto& in) {
              in.strike_degrees = 360.0;
              in.dip_degrees = 0.0;
            },
            "Strike must be in [0, 360)."},
           {"negative strike", [](auto& in) { in.strike_degrees = -1.0; }, "Strike must be in [0, 360)."},
           {"zero dip",
            [](auto& in) {
              in.dip_degrees = 0.0;
              in.magnitude = 0.0;
            },
            "Dip must be in (0, 90]."},
           {"zero magnitude", [](auto& in) { in.magnitude = 0.0; }, "Magnitude must be finite and greater than zero."},
           {"rake out of range", [](auto& in) { in.rake_degrees = -181.0; },
            "Rake must be finite and within [-180, 180]."},
       }) {
    SCOPED_TRACE(c.what);
    PointSourceRuptureInputs inputs = valid;
    c.change(inputs);
    EXPECT_THAT([&] { point_source_wc1994_surface(inputs); }, throws_validation_error(c.message));
  }
}

}  // namespace rupture_surface_cases
}  // namespace velmora
