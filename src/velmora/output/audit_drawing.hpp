#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/sources/area_partition.hpp"
#include "velmora/core/sources/area_source.hpp"

namespace velmora {

// The one-line SVG drawing (900 x 650) of the calculation audit: the site, each area source's
// polygon (solid) and expanded boundary (dashed; the effective polygon of `effective_map`, else
// the equivalent-radius expansion), its label, and for a Gaussian source each annulus record as a
// coloured band and a dashed ellipse, both clipped to the source polygon. A uniform source is drawn
// without annuli, its boundary its own. Texts from the project are XML-escaped.
std::string audit_drawing_svg(const GeoPoint& site, std::span<const AreaSource* const> areas,
                              const EffectiveAreaMap& effective_map);

// Writes audit_drawing_svg at `path` atomically and returns `path`.
std::filesystem::path write_audit_drawing(const std::filesystem::path& path, const GeoPoint& site,
                                          std::span<const AreaSource* const> areas,
                                          const EffectiveAreaMap& effective_map);

}  // namespace velmora
