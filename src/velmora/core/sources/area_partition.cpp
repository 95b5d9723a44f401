#include "velmora/core/sources/area_partition.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "velmora/core/exact_sum.hpp"
#include "velmora/core/geometry/geos.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/gaussian_area.hpp"

namespace velmora {
namespace {

// Vertices of an effective polygon closer than this to the line through their neighbours are
// dropped, km.
constexpr double SIMPLIFICATION_TOLERANCE_KM = 0.001;
// The Voronoi diagram covers the expanded polygons' bounding box widened by this many spans on every
// side, so that every cell reaching a halo is closed well beyond it.
constexpr double ENVELOPE_MARGIN_SPANS = 10.0;
constexpr double MINIMUM_SPAN_KM = 1.0;

// A Gaussian area source in the planar frame shared by the partition.
struct PlanarArea {
  const AreaSource* source;
  GeoPoint centroid;
  PlanarPoint centre;
  geos::Geometry own;
  geos::Geometry expanded;
};

std::vector<const AreaSource*> gaussian_area_sources(std::span<const SourcePtr> sources) {
  std::vector<const AreaSource*> gaussian;
  for (const SourcePtr& source : sources) {
    const auto* area = dynamic_cast<const AreaSource*>(source.get());
    if (area != nullptr && area->is_gaussian()) gaussian.push_back(area);
  }
  return gaussian;
}

// The mean latitude and the mean longitude of the points, each a compensated sum over the count.
GeoPoint mean_point(std::span<const GeoPoint> points) {
  NeumaierSum latitudes;
  NeumaierSum longitudes;
  for (const GeoPoint& point : points) {
    latitudes.add(point.latitude());
    longitudes.add(point.longitude());
  }
  const auto count = static_cast<double>(points.size());
  return GeoPoint(latitudes.value() / count, longitudes.value() / count, 0.0);
}

geos::Geometry planar_polygon(const GeoPoint& origin, std::span<const GeoPoint> polygon) {
  std::vector<PlanarPoint> ring;
  ring.reserve(polygon.size());
  for (const GeoPoint& vertex : polygon) ring.push_back(local_xy_km(origin, vertex));
  return geos::polygon(ring);
}

std::vector<PlanarArea> planar_areas(std::span<const AreaSource* const> sources, std::span<const GeoPoint> centroids,
                                     const GeoPoint& origin) {
  std::vector<PlanarArea> areas;
  areas.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const AreaSource& source = *sources[i];
    geos::Geometry expanded = planar_polygon(
        origin, expand_polygon_by_equivalent_radius(source.polygon(), source.boundary_expansion_ratio()));
    areas.push_back({.source = &source,
                     .centroid = centroids[i],
                     .centre = local_xy_km(origin, centroids[i]),
                     .own = planar_polygon(origin, source.polygon()),
                     .expanded = std::move(expanded)});
  }
  return areas;
}

geos::Geometry voronoi_envelope(std::span<const PlanarArea> areas) {
  geos::Bounds all = geos::bounds(areas.front().expanded);
  for (const PlanarArea& area : areas.subspan(1)) {
    const geos::Bounds bounds = geos::bounds(area.expanded);
    all = {.min_x = std::min(all.min_x, bounds.min_x),
           .min_y = std::min(all.min_y, bounds.min_y),
           .max_x = std::max(all.max_x, bounds.max_x),
           .max_y = std::max(all.max_y, bounds.max_y)};
  }
  const double margin =
      ENVELOPE_MARGIN_SPANS * std::max({all.max_x - all.min_x, all.max_y - all.min_y, MINIMUM_SPAN_KM});
  return geos::rectangle({.min_x = all.min_x - margin,
                          .min_y = all.min_y - margin,
                          .max_x = all.max_x + margin,
                          .max_y = all.max_y + margin});
}

// The Voronoi cells of the centres, in GEOS's order.
std::vector<geos::Geometry> voronoi_cells(std::span<const PlanarArea> areas) {
  std::vector<PlanarPoint> centres;
  centres.reserve(areas.size());
  for (const PlanarArea& area : areas) centres.push_back(area.centre);
  return geos::parts(geos::voronoi_diagram(geos::multi_point(centres), voronoi_envelope(areas)));
}

// The first cell that contains the centre or has it on its boundary, or null.
const geos::Geometry* cell_of(std::span<const geos::Geometry> cells, const geos::Geometry& centre) {
  const auto found = std::ranges::find_if(
      cells, [&](const geos::Geometry& cell) { return geos::contains(cell, centre) || geos::touches(cell, centre); });
  return found == cells.end() ? nullptr : &*found;
}

// The part with the largest area, the first of equals; an empty geometry is returned as it is.
geos::Geometry largest_part(const geos::Geometry& geometry) {
  std::vector<geos::Geometry> pieces = geos::parts(geometry);
  if (pieces.empty()) return geometry.clone();
  std::size_t largest = 0;
  double largest_area = geos::area(pieces.front());
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const double piece_area = geos::area(pieces[i]);
    if (piece_area > largest_area) {
      largest = i;
      largest_area = piece_area;
    }
  }
  return std::move(pieces[largest]);
}

// Of a multi-polygon, the parts that hold the centre or meet the own polygon, merged; failing
// those, the largest part.
geos::Geometry parts_of_source(geos::Geometry effective, const geos::Geometry& centre, const geos::Geometry& own) {
  if (geos::type_of(effective) != geos::GeometryType::MULTI_POLYGON) return effective;
  std::vector<geos::Geometry> kept;
  for (geos::Geometry& part : geos::parts(effective)) {
    if (geos::covers(part, centre) || geos::intersects(part, own)) kept.push_back(std::move(part));
  }
  geos::Geometry chosen = kept.empty() ? largest_part(effective) : geos::buffer(geos::unary_union(kept), 0.0);
  return geos::type_of(chosen) == geos::GeometryType::MULTI_POLYGON ? largest_part(chosen) : std::move(chosen);
}

// What of a source's expansion no other source claims: all of it but the other expansions outside
// its centre's cell. With the own polygon added, this is the own polygon, the halo (expansion minus
// own polygon) that no other expansion reaches and the overlap inside the cell. Halo and overlap are
// taken in one difference: computed apart, the two pieces meet along boundaries that GEOS computes
// twice with different rounding, and the slivers and cracks left between them can cut the halo off
// the own polygon or pinch the ring.
geos::Geometry unclaimed_expansion(std::span<const PlanarArea> areas, std::size_t index, const geos::Geometry* cell) {
  const PlanarArea& area = areas[index];
  // Without a cell every overlap stays with the source; without a halo (ratio 0) the expansion is
  // the own polygon, which is never shared.
  if (cell == nullptr || area.source->boundary_expansion_ratio() == 0.0) return area.expanded.clone();
  std::vector<geos::Geometry> other_expansions;
  other_expansions.reserve(areas.size() - 1);
  for (std::size_t j = 0; j < areas.size(); ++j) {
    if (j != index) other_expansions.push_back(areas[j].expanded.clone());
  }
  return geos::difference(area.expanded, geos::difference(geos::unary_union(other_expansions), *cell));
}

// The own polygon and its unclaimed expansion as one simplified planar polygon; the own polygon when
// they do not make one.
geos::Geometry effective_planar_polygon(std::span<const PlanarArea> areas, std::size_t index,
                                        std::span<const geos::Geometry> cells) {
  const PlanarArea& area = areas[index];
  const geos::Geometry centre = geos::point(area.centre);
  geos::Geometry effective = parts_of_source(
      geos::buffer(geos::union_of(area.own, unclaimed_expansion(areas, index, cell_of(cells, centre))), 0.0), centre,
      area.own);
  if (geos::is_empty(effective) || geos::type_of(effective) != geos::GeometryType::POLYGON) {
    effective = area.own.clone();
  }
  return geos::simplify_preserving_topology(effective, SIMPLIFICATION_TOLERANCE_KM);
}

// The inverse projection can bend a ring that was simple in the plane; an invalid ring is cleaned,
// and of the pieces the one holding the centroid is kept, failing that the largest.
geos::Geometry repaired_longitude_latitude_polygon(geos::Geometry polygon, const GeoPoint& centroid) {
  if (geos::is_valid(polygon)) return polygon;
  geos::Geometry cleaned = geos::buffer(polygon, 0.0);
  if (geos::type_of(cleaned) != geos::GeometryType::MULTI_POLYGON) return cleaned;
  const geos::Geometry centre = geos::point({.x = centroid.longitude(), .y = centroid.latitude()});
  for (geos::Geometry& part : geos::parts(cleaned)) {
    if (geos::covers(part, centre)) return std::move(part);
  }
  return largest_part(cleaned);
}

// The planar polygon back in latitude and longitude about the frame's origin (vertices that close
// to a pole were already refused by the expansions), repaired and validated.
std::vector<GeoPoint> geographic_polygon(const geos::Geometry& planar, const GeoPoint& origin,
                                         const GeoPoint& centroid) {
  std::vector<PlanarPoint> longitude_latitude;
  for (const PlanarPoint& vertex : geos::exterior_ring(planar)) {
    const LatLon position = from_local_xy_km(origin, vertex);
    longitude_latitude.push_back({.x = position.longitude, .y = position.latitude});
  }
  const geos::Geometry repaired = repaired_longitude_latitude_polygon(geos::polygon(longitude_latitude), centroid);
  std::vector<GeoPoint> vertices;
  for (const PlanarPoint& vertex : geos::exterior_ring(repaired)) vertices.emplace_back(vertex.y, vertex.x, 0.0);
  return validate_simple_polygon(vertices);
}

}  // namespace

const std::vector<GeoPoint>* EffectiveAreaMap::find(std::string_view source_id) const noexcept {
  const auto found = positions_.find(source_id);
  return found == positions_.end() ? nullptr : &entries_[found->second].second;
}

void EffectiveAreaMap::assign(std::string source_id, std::vector<GeoPoint> polygon) {
  if (const auto found = positions_.find(source_id); found != positions_.end()) {
    entries_[found->second].second = std::move(polygon);
    return;
  }
  positions_.emplace(source_id, entries_.size());
  entries_.emplace_back(std::move(source_id), std::move(polygon));
}

EffectiveAreaMap partition_gaussian_area_expansions(std::span<const SourcePtr> sources) {
  const std::vector<const AreaSource*> gaussian = gaussian_area_sources(sources);
  EffectiveAreaMap map;
  if (gaussian.empty()) return map;
  if (gaussian.size() == 1) {
    const AreaSource& source = *gaussian.front();
    map.assign(source.source_id(),
               expand_polygon_by_equivalent_radius(source.polygon(), source.boundary_expansion_ratio()));
    return map;
  }
  std::vector<GeoPoint> centroids;
  centroids.reserve(gaussian.size());
  for (const AreaSource* source : gaussian) centroids.push_back(polygon_centroid(source->polygon()));
  const GeoPoint origin = mean_point(centroids);
  const std::vector<PlanarArea> areas = planar_areas(gaussian, centroids, origin);
  const std::vector<geos::Geometry> cells = voronoi_cells(areas);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    map.assign(areas[i].source->source_id(),
               geographic_polygon(effective_planar_polygon(areas, i, cells), origin, areas[i].centroid));
  }
  return map;
}

}  // namespace velmora
