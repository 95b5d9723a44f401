#pragma once

// Planar polygon operations through the GEOS library's reentrant C interface. Each thread gets
// its own GEOS context; every geometry is owned by a Geometry value. An error GEOS reports is
// raised as GeometryError carrying GEOS's message, never left as a null result.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "velmora/core/geometry/planar.hpp"

struct GEOSGeom_t;

namespace velmora::geos {

// An owned GEOS geometry. Move-only; copies are made with clone().
class Geometry {
 public:
  Geometry(const Geometry&) = delete;
  Geometry& operator=(const Geometry&) = delete;
  Geometry(Geometry&&) noexcept = default;
  Geometry& operator=(Geometry&&) noexcept = default;
  ~Geometry() = default;

  // Takes ownership of a geometry GEOS created on this thread's context; a null pointer raises the
  // error GEOS reported.
  static Geometry adopt(GEOSGeom_t* geometry);

  const GEOSGeom_t* get() const noexcept { return geometry_.get(); }
  // Gives up ownership, for GEOS calls that take it over.
  GEOSGeom_t* release() noexcept { return geometry_.release(); }
  Geometry clone() const;

 private:
  struct Deleter {
    void operator()(GEOSGeom_t* geometry) const noexcept;
  };
  explicit Geometry(GEOSGeom_t* geometry) : geometry_(geometry) {}
  std::unique_ptr<GEOSGeom_t, Deleter> geometry_;
};

// In GEOS's numbering of geometry types.
enum class GeometryType {
  POINT,
  LINE_STRING,
  LINEAR_RING,
  POLYGON,
  MULTI_POINT,
  MULTI_LINE_STRING,
  MULTI_POLYGON,
  COLLECTION
};

struct Bounds {
  double min_x;
  double min_y;
  double max_x;
  double max_y;
};

// Construction. A polygon is given without its closing vertex; the ring is closed here (no vertices
// give the empty polygon).
Geometry polygon(std::span<const PlanarPoint> ring);
Geometry point(PlanarPoint at);
Geometry multi_point(std::span<const PlanarPoint> points);
Geometry rectangle(const Bounds& bounds);

// Queries.
GeometryType type_of(const Geometry& geometry);
bool is_empty(const Geometry& geometry);
bool is_valid(const Geometry& geometry);
double area(const Geometry& geometry);
Bounds bounds(const Geometry& geometry);
bool contains(const Geometry& a, const Geometry& b);
bool touches(const Geometry& a, const Geometry& b);
bool covers(const Geometry& a, const Geometry& b);
bool intersects(const Geometry& a, const Geometry& b);

// Operations; each returns a new geometry.
// Buffer with round caps and joins, each quarter circle approximated by 16 segments. A distance of
// 0 cleans a geometry (repairs self-touching rings, merges overlapping parts).
Geometry buffer(const Geometry& geometry, double distance);
Geometry difference(const Geometry& a, const Geometry& b);
Geometry intersection(const Geometry& a, const Geometry& b);
Geometry union_of(const Geometry& a, const Geometry& b);
Geometry unary_union(std::span<const Geometry> geometries);
Geometry simplify_preserving_topology(const Geometry& geometry, double tolerance);
// Voronoi cells of the points, extended to cover the envelope: a collection of polygons.
Geometry voronoi_diagram(const Geometry& points, const Geometry& envelope);

// Copies of the parts of a collection or multi-geometry, in GEOS's order (a single geometry has one part).
std::vector<Geometry> parts(const Geometry& geometry);
// The vertices of a polygon's exterior ring without the closing repeat, in GEOS's order.
std::vector<PlanarPoint> exterior_ring(const Geometry& geometry);

// "GEOS x.y.z", the library version the program runs with.
std::string version_text();

}  // namespace velmora::geos
