/*
 * Wraps GEOS calls so that raw pointers and error codes do not reach the caller. Each call runs on
 * the calling thread's context, and its result goes through Geometry::adopt, predicate,
 * check_status or a direct test. A failure there ends in ThreadContext::raise, which throws the
 * message the error handler stored during the call. The check therefore has to follow its call on
 * the same thread, before another GEOS call can replace the message. Inputs are only read;
 * functions that need to hand geometries over to GEOS clone them first.
 */
#include "velmora/core/geometry/geos.hpp"

#include <geos_c.h>

#include <utility>

#include "velmora/core/errors.hpp"

namespace velmora::geos {
namespace {

// One GEOS context per thread. GEOS reports an error through the handler and then returns null
// (or its error code); the message is kept here until the wrapper raises it.
class ThreadContext {
 public:
  ThreadContext() : handle_(GEOS_init_r()) {
    // Passing this as the handler's data lets the static callback find the object whose message it
    // must fill.
    GEOSContext_setErrorMessageHandler_r(handle_, &ThreadContext::keep_error, this);
    GEOSContext_setNoticeMessageHandler_r(handle_, &ThreadContext::ignore_notice, nullptr);
  }
  ~ThreadContext() { GEOS_finish_r(handle_); }
  // The registered handler holds this object's address, and the destructor finishes the handle, so
  // a copy would share both and finish the handle twice.
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;

  GEOSContextHandle_t handle() const noexcept { return handle_; }

  // Moves the stored message out and clears it before throwing, so a later failure that reports no
  // text gets the general message and not this old one.
  [[noreturn]] void raise() {
    std::string message = last_error_.empty() ? "GEOS operation failed." : std::move(last_error_);
    last_error_.clear();
    throw GeometryError(message);
  }

 private:
  static void keep_error(const char* message, void* context) {
    // Copies the text into the context, so it no longer depends on the library's buffer. A newer
    // error replaces an older one, and a null message becomes empty, which raise() turns into the
    // general text.
    static_cast<ThreadContext*>(context)->last_error_ = message != nullptr ? message : "";
  }
  static void ignore_notice(const char*, void*) {}

  GEOSContextHandle_t handle_;
  std::string last_error_;
};

ThreadContext& context() {
  // Built on the thread's first use and finished when that thread ends.
  thread_local ThreadContext thread_context;
  return thread_context;
}

GEOSContextHandle_t handle() { return context().handle(); }

// GEOS predicates answer 0 or 1, and 2 on error.
bool predicate(char answer) {
  // The error answer must be caught before the comparison below, which would report it as a plain
  // false.
  if (answer == 2) context().raise();
  return answer == 1;
}

// The ring's vertices followed by the first again; no vertices give the empty sequence (an empty ring).
GEOSCoordSequence* closed_sequence(std::span<const PlanarPoint> ring) {
  // Three vertices give a size of 4, and index 3 wraps to vertex 0 through the remainder. An empty
  // ring gives size 0, so the loop that divides by the ring's size is not entered.
  const std::size_t size = ring.empty() ? 0 : ring.size() + 1;
  GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle(), static_cast<unsigned>(size), 2);
  if (sequence == nullptr) context().raise();
  for (std::size_t i = 0; i < size; ++i) {
    const PlanarPoint& vertex = ring[i % ring.size()];
    if (GEOSCoordSeq_setXY_r(handle(), sequence, static_cast<unsigned>(i), vertex.x, vertex.y) == 0) {
      // No Geometry owns the sequence yet, so it has to be destroyed by hand before raise() leaves
      // the function.
      GEOSCoordSeq_destroy_r(handle(), sequence);
      context().raise();
    }
  }
  return sequence;
}

// A collection that takes ownership of its members. GEOS takes them over even when it fails (it
// destroys them then), so they are released before the call, never after.
Geometry collection(int type, std::vector<Geometry> members) {
  std::vector<GEOSGeometry*> pointers;
  // Reserving first means push_back cannot allocate, and so cannot throw, while released pointers
  // have no owner.
  pointers.reserve(members.size());
  for (Geometry& member : members) pointers.push_back(member.release());
  return Geometry::adopt(
      GEOSGeom_createCollection_r(handle(), type, pointers.data(), static_cast<unsigned>(pointers.size())));
}

// GEOS getters answer 0 on error.
void check_status(int status) {
  if (status == 0) context().raise();
}

}  // namespace

// Runs with the context of the thread that destroys the value, looked up at that moment.
void Geometry::Deleter::operator()(GEOSGeom_t* geometry) const noexcept { GEOSGeom_destroy_r(handle(), geometry); }

Geometry Geometry::adopt(GEOSGeom_t* geometry) {
  // The null test comes before the wrapper is built, so a Geometry fresh from here holds a real
  // pointer; it is empty only after release() or a move.
  if (geometry == nullptr) context().raise();
  return Geometry(geometry);
}

Geometry Geometry::clone() const { return adopt(GEOSGeom_clone_r(handle(), get())); }

// GEOS owns the sequence once it is handed to the ring, and the ring once it is handed to the
// polygon, whether or not the construction succeeds.
Geometry polygon(std::span<const PlanarPoint> ring) {
  // The shell stays a raw pointer because the polygon call takes it over; a Geometry around it
  // would free it a second time. The null and 0 passed to that call mean no holes.
  GEOSGeometry* shell = GEOSGeom_createLinearRing_r(handle(), closed_sequence(ring));
  if (shell == nullptr) context().raise();
  return Geometry::adopt(GEOSGeom_createPolygon_r(handle(), shell, nullptr, 0));
}

Geometry point(PlanarPoint at) { return Geometry::adopt(GEOSGeom_createPointFromXY_r(handle(), at.x, at.y)); }

Geometry multi_point(std::span<const PlanarPoint> points) {
  std::vector<Geometry> members;
  members.reserve(points.size());
  // Each point is owned by the vector as soon as it exists, so if a later one fails, those already
  // made are freed.
  for (const PlanarPoint& at : points) members.push_back(point(at));
  return collection(GEOS_MULTIPOINT, std::move(members));
}

Geometry rectangle(const Bounds& bounds) {
  return Geometry::adopt(GEOSGeom_createRectangle_r(handle(), bounds.min_x, bounds.min_y, bounds.max_x, bounds.max_y));
}

GeometryType type_of(const Geometry& geometry) {
  const int type = GEOSGeomTypeId_r(handle(), geometry.get());
  // GEOS answers -1 on error. Other values are cast unchanged, which relies on GeometryType
  // keeping GEOS's numbering.
  if (type < 0) context().raise();
  return static_cast<GeometryType>(type);
}

bool is_empty(const Geometry& geometry) { return predicate(GEOSisEmpty_r(handle(), geometry.get())); }
bool is_valid(const Geometry& geometry) { return predicate(GEOSisValid_r(handle(), geometry.get())); }

double area(const Geometry& geometry) {
  double value = 0.0;
  // The area arrives through the pointer, while the returned status tells only whether the call
  // worked; the two must not be confused.
  check_status(GEOSArea_r(handle(), geometry.get(), &value));
  return value;
}

Bounds bounds(const Geometry& geometry) {
  Bounds result{};
  // The four limits are asked for separately, and the first that fails raises, so a partly filled
  // result is not returned.
  check_status(GEOSGeom_getXMin_r(handle(), geometry.get(), &result.min_x));
  check_status(GEOSGeom_getYMin_r(handle(), geometry.get(), &result.min_y));
  check_status(GEOSGeom_getXMax_r(handle(), geometry.get(), &result.max_x));
  check_status(GEOSGeom_getYMax_r(handle(), geometry.get(), &result.max_y));
  return result;
}

// Stricter than covers: a point lying on a polygon's boundary is covered by the polygon but not
// contained in it.
bool contains(const Geometry& a, const Geometry& b) { return predicate(GEOSContains_r(handle(), a.get(), b.get())); }
bool touches(const Geometry& a, const Geometry& b) { return predicate(GEOSTouches_r(handle(), a.get(), b.get())); }
bool covers(const Geometry& a, const Geometry& b) { return predicate(GEOSCovers_r(handle(), a.get(), b.get())); }
bool intersects(const Geometry& a, const Geometry& b) {
  return predicate(GEOSIntersects_r(handle(), a.get(), b.get()));
}

Geometry buffer(const Geometry& geometry, double distance) {
  // Sixteen segments per quarter make 64 around a full circle, so buffering a point gives a
  // 64-sided polygon whose area is slightly below the true circle's.
  constexpr int QUADRANT_SEGMENTS = 16;
  constexpr double MITRE_LIMIT = 5.0;  // unused with round joins; GEOS's default
  return Geometry::adopt(GEOSBufferWithStyle_r(handle(), geometry.get(), distance, QUADRANT_SEGMENTS, GEOSBUF_CAP_ROUND,
                                               GEOSBUF_JOIN_ROUND, MITRE_LIMIT));
}

Geometry difference(const Geometry& a, const Geometry& b) {
  return Geometry::adopt(GEOSDifference_r(handle(), a.get(), b.get()));
}
Geometry intersection(const Geometry& a, const Geometry& b) {
  return Geometry::adopt(GEOSIntersection_r(handle(), a.get(), b.get()));
}
Geometry union_of(const Geometry& a, const Geometry& b) {
  return Geometry::adopt(GEOSUnion_r(handle(), a.get(), b.get()));
}

Geometry unary_union(std::span<const Geometry> geometries) {
  std::vector<Geometry> members;
  members.reserve(geometries.size());
  // The collection takes over its members, so clones go in and the caller's geometries remain
  // usable.
  for (const Geometry& geometry : geometries) members.push_back(geometry.clone());
  // Kept in a named value so that the collection and its clones are freed after the union, even
  // when the union raises.
  const Geometry all = collection(GEOS_GEOMETRYCOLLECTION, std::move(members));
  return Geometry::adopt(GEOSUnaryUnion_r(handle(), all.get()));
}

Geometry simplify_preserving_topology(const Geometry& geometry, double tolerance) {
  return Geometry::adopt(GEOSTopologyPreserveSimplify_r(handle(), geometry.get(), tolerance));
}

Geometry voronoi_diagram(const Geometry& points, const Geometry& envelope) {
  // The tolerance of 0.0 asks for no snapping of nearby points, and the final 0 asks for cell
  // polygons instead of only their edges.
  return Geometry::adopt(GEOSVoronoiDiagram_r(handle(), points.get(), envelope.get(), 0.0, 0));
}

std::vector<Geometry> parts(const Geometry& geometry) {
  const int count = GEOSGetNumGeometries_r(handle(), geometry.get());
  if (count < 0) context().raise();
  std::vector<Geometry> result;
  result.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const GEOSGeometry* part = GEOSGetGeometryN_r(handle(), geometry.get(), i);
    if (part == nullptr) context().raise();
    // GEOS returns a pointer into the parent geometry, which still owns the part. Cloning gives
    // each result its own life, so the parts may outlive the parent.
    result.push_back(Geometry::adopt(GEOSGeom_clone_r(handle(), part)));
  }
  return result;
}

std::vector<PlanarPoint> exterior_ring(const Geometry& geometry) {
  // Both the ring and its sequence are borrowed from the geometry, so neither is destroyed here.
  const GEOSGeometry* ring = GEOSGetExteriorRing_r(handle(), geometry.get());
  if (ring == nullptr) context().raise();
  const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(handle(), ring);
  if (sequence == nullptr) context().raise();
  unsigned size = 0;
  check_status(GEOSCoordSeq_getSize_r(handle(), sequence, &size));
  std::vector<PlanarPoint> vertices;
  // An empty ring must leave here, as the unsigned size - 1 below would wrap to a huge number.
  if (size == 0) return vertices;
  vertices.reserve(size - 1);
  // Stops one short of the end to drop the closing repeat: a stored size of 5 gives the four
  // corners of a rectangle.
  for (unsigned i = 0; i + 1 < size; ++i) {
    PlanarPoint vertex{};
    check_status(GEOSCoordSeq_getXY_r(handle(), sequence, i, &vertex.x, &vertex.y));
    vertices.push_back(vertex);
  }
  return vertices;
}

std::string version_text() {
  const std::string full = GEOSversion();
  // Cuts the C interface's suffix at the first hyphen. Without a hyphen, find gives npos and
  // substr keeps the whole text.
  return "GEOS " + full.substr(0, full.find('-'));
}

}  // namespace velmora::geos
