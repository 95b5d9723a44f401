#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// The effective expanded polygon of each Gaussian area source of a calculation, by source ID, in
// source-list order. Assigning an ID again replaces its polygon in place.
class EffectiveAreaMap {
 public:
  using Entry = std::pair<std::string, std::vector<GeoPoint>>;

  // The polygon of a source, or null when the map holds none.
  const std::vector<GeoPoint>* find(std::string_view source_id) const noexcept;
  void assign(std::string source_id, std::vector<GeoPoint> polygon);

  const std::vector<Entry>& entries() const noexcept { return entries_; }
  bool empty() const noexcept { return entries_.empty(); }
  std::size_t size() const noexcept { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
  // The engine looks every area source up for every site.
  std::map<std::string, std::size_t, std::less<>> positions_;
};

// For every Gaussian area source of the list: its own polygon, the parts of its halo (expanded
// polygon minus own polygon) that no other Gaussian source's expansion reaches, and of the
// overlapping parts those in the Voronoi cell of its centroid. Other sources take no part. A
// single Gaussian source gets its own expansion unchanged.
EffectiveAreaMap partition_gaussian_area_expansions(std::span<const SourcePtr> sources);

}  // namespace velmora
