#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/core/sources/project.hpp"

namespace velmora {

// What a calculation audit wrote. Immutable.
struct CalculationAuditReceipt {
  std::filesystem::path workbook_path;
  // The drawing of the area sources, written only for a project made of area sources alone.
  std::optional<std::filesystem::path> geometry_path;
  // "POINT", "FAULT" or "AREA" when every source is of that kind, else (mixed or none) "MIXED".
  std::string source_type;
  std::size_t event_rows;
};

// One branch of a traced logic tree: the model's name and its weight.
using AuditBranch = std::pair<std::string, double>;

// "POINT", "FAULT", "AREA" or "MIXED" for the project's sources.
std::string audit_source_type(const Project& project);

// The area of a polygon in km^2: its vertices projected about its centroid (x scaled by the cosine
// of the mean latitude of vertex and centroid), the absolute shoelace area of the closed ring.
double audit_polygon_area_km2(std::span<const GeoPoint> polygon);

// Records, for one project and one model or logic tree, the discretised inputs the engine uses,
// in a single-sheet workbook "Calculation Audit" of ten columns: the title, the project identity,
// the source summary, the magnitude bins, the annulus trace of the area sources (only when there
// are any), the event trace and the interpretation rows. The traced models are the branches in
// order (resolved by name through the registry, labelled by name) or, without branches,
// `gmpe_name` with weight 1. The event trace keeps exactly the events the engine integrates: every
// source's events at the site (Gaussian area sources with their effective expanded polygon of the
// partition) that pass the model's magnitude floor and distance window, with the model's distance.
//
// For a project of area sources alone, the drawing "{workbook stem}_AREA_GEOMETRY.svg" beside the
// workbook shows the site, each source polygon and its expanded boundary, and the Gaussian annuli
// clipped to the source; a uniform area source is drawn without annuli (its boundary is its own).
//
// Errors reach the caller: an unknown model name, a source whose events cannot be generated, a
// file-system error, and ValidationError "Calculation audit does not fit in one worksheet (at most
// 1048576 rows)." when the event trace is too long (checked before anything is written). Each file is written
// atomically; the workbook comes first, so a failure while drawing leaves it in place. Parent folders are created.
CalculationAuditReceipt export_calculation_audit(const std::filesystem::path& path, const Project& project,
                                                 std::int64_t model_number, std::string_view gmpe_name,
                                                 std::span<const AuditBranch> logic_tree_branches = {});

}  // namespace velmora
