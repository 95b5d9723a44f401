/*
 * Gathers the sources, magnitude bins, annuli and events of one project into rows of ten cells,
 * writes them as a single worksheet, and adds a drawing when the project holds area sources alone.
 * export_calculation_audit drives everything: it resolves the models, computes one effective area
 * map, fills an AuditSheet section by section and only then touches the disk. The annulus rows,
 * the event rows and the drawing all read that same map, so they describe the same expanded
 * polygons. Rows stay in memory until the end, which lets the worksheet limit stop the export
 * before a file exists.
 */
#include "velmora/output/calculation_audit.hpp"

#include <algorithm>
#include <memory>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/geometry/geos.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/hazard/event_preparation.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/gaussian_area.hpp"
#include "velmora/core/sources/point_source.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/output/audit_drawing.hpp"
#include "velmora/output/xlsx_writer.hpp"

namespace velmora {
namespace fs = std::filesystem;
namespace {

// Width shared by the rows, the column widths and each section's header. A section with fewer
// headings is padded by audit_row.
constexpr std::size_t AUDIT_COLUMNS = 10;
// The most rows one worksheet holds.
constexpr std::size_t MAX_WORKSHEET_ROWS = 1048576;
// Indexed by column position. Raising AUDIT_COLUMNS without adding widths here still compiles and
// leaves the new columns with width 0.
constexpr double AUDIT_COLUMN_WIDTHS[AUDIT_COLUMNS] = {24, 24, 22, 18, 18, 18, 18, 20, 28, 32};

// A row of the audit: the cells given, padded with empty texts to ten.
XlsxRow audit_row(std::initializer_list<XlsxCell> cells) {
  XlsxRow row(cells);
  // resize also cuts: an eleventh cell would be dropped without an error, so callers must pass ten
  // at most.
  row.resize(AUDIT_COLUMNS, std::string());
  return row;
}

XlsxCell text(std::string value) { return XlsxCell(std::move(value)); }
// Converts to a signed 64-bit integer so that the cell holds a number, not a text.
XlsxCell count(std::size_t value) { return XlsxCell(static_cast<std::int64_t>(value)); }

// A model traced by the audit.
struct TracedModel {
  std::string label;
  // Reported in its own column; no rate in the sheet is multiplied by it.
  double weight;
  GmpePtr model;
};

// With branches present, gmpe_name is not looked up at all. Branches keep their order and weights:
// nothing is normalised or merged, so a name listed twice is traced twice.
std::vector<TracedModel> traced_models(std::string_view gmpe_name, std::span<const AuditBranch> branches) {
  std::vector<TracedModel> models;
  if (branches.empty()) {
    models.push_back({std::string(gmpe_name), 1.0, get_gmpe(gmpe_name)});
  }
  for (const auto& [name, weight] : branches) models.push_back({name, weight, get_gmpe(name)});
  return models;
}

// Joins the branches for the header row: A with weight 0.6 and B with 0.4 give "A=0.600000 +
// B=0.400000". No branches give an empty text.
std::string branch_list(std::span<const AuditBranch> branches) {
  std::string list;
  for (const auto& [name, weight] : branches) {
    if (!list.empty()) list += " + ";
    list.append(name).append("=").append(format_fixed(weight, 6));
  }
  return list;
}

// A distribution written like a tuple of tuples: ((10.0, 1.0),) keeps the trailing comma of a
// single item, numbers in shortest form with at least one decimal.
template <typename Item, typename Numbers>
std::string tuple_text(const std::vector<Item>& items, Numbers numbers_of) {
  // No items give "()", one gives "((10.0, 1.0),)" and two give "((5.0, 0.4), (10.0, 0.6))". Only
  // the outer level handles the single-item comma; an inner group of one number would be written
  // without it, but both callers supply two or four numbers.
  std::string out = "(";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += "(";
    const std::vector<double> numbers = numbers_of(items[i]);
    for (std::size_t j = 0; j < numbers.size(); ++j) out.append(j > 0 ? ", " : "").append(format_shortest(numbers[j]));
    out += ")";
  }
  return out + (items.size() == 1 ? ",)" : ")");
}

// The three texts of a SOURCE SUMMARY row that depend on the kind of source; the numeric columns
// come from the magnitude distribution, which the kinds share.
struct SourceTexts {
  std::string kind;
  std::string occurrence;
  std::string parameters;
};

// Chooses the texts by the dynamic type of the source, not by its source_type text. A new kind of
// source needs a branch of its own before the final cast.
SourceTexts source_texts(const ModeledSource& source) {
  if (const auto* point = dynamic_cast<const PointSource*>(&source)) {
    return {"PointSource", "Point",
            "hypocentral depths=" +
                tuple_text(point->hypocentral_depth_distribution(),
                           [](const DepthWeight& d) {
                             return std::vector<double>{d.depth_km, d.weight};
                           }) +
                "; nodal planes=" + tuple_text(point->nodal_plane_distribution(), [](const NodalPlane& p) {
                  return std::vector<double>{p.strike_degrees, p.dip_degrees, p.rake_degrees, p.weight};
                })};
  }
  if (const auto* fault = dynamic_cast<const FaultSource*>(&source)) {
    return {"FaultSource", "Finite fault trace",
            "upper=" + format_general(fault->upper_depth_km()) +
                " km; lower=" + format_general(fault->lower_depth_km()) +
                " km; dip=" + format_general(fault->dip_degrees()) + "; rake=" + format_general(fault->rake_degrees())};
  }
  // A reference cast, so a source that is none of the three kinds throws std::bad_cast here
  // instead of yielding an empty description.
  const auto& area = dynamic_cast<const AreaSource&>(source);
  return {"AreaSource", ascii_upper(area.occurrence_model()),
          "annuli=dynamic by " + format_general(area.annulus_width_km()) +
              " km width; angular step=" + format_general(area.annulus_angular_step_degrees()) +
              " deg; sigma/equivalent-radius=" + format_general(area.boundary_expansion_ratio()) +
              "; truncation=1 sigma; only actual overlapping Gaussian halos partitioned at nearest-source midpoint "
              "boundaries"};
}

// Collects the rows in memory and enforces the worksheet limit at the single point where a row
// enters, so blank and title rows count towards it as well.
class AuditSheet {
 public:
  void add(XlsxRow row) {
    // Tested before the push: row 1048576 is still accepted and the next one throws.
    if (rows_.size() == MAX_WORKSHEET_ROWS) {
      throw ValidationError("Calculation audit does not fit in one worksheet (at most 1048576 rows).");
    }
    rows_.push_back(std::move(row));
  }
  void blank() { add(audit_row({})); }
  // Costs two rows: a separating blank one and the title. The caller adds the column headings
  // itself.
  void section(std::string title) {
    blank();
    add(audit_row({text(std::move(title))}));
  }
  const std::vector<XlsxRow>& rows() const noexcept { return rows_; }

 private:
  std::vector<XlsxRow> rows_;
};

// Adds one row per annulus, numbered from 1, with the total repeated in the last column. A source
// without annuli adds none.
void add_annulus_rows(AuditSheet& sheet, const AreaSource& area, const GeoPoint& site,
                      const EffectiveAreaMap& effective_map) {
  const double source_area = audit_polygon_area_km2(area.polygon());
  if (!area.is_gaussian()) {
    // A uniform source has no expansion, so its own area fills both the original and the expanded
    // column, while annulus area and radial limits stay empty.
    const std::vector<DistanceWeight> pairs = area.annulus_distance_weights(site);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      sheet.add(audit_row({text(area.source_id()), count(k + 1), pairs[k].distance_km, pairs[k].weight, text(""),
                           source_area, source_area, text(""), text(area.occurrence_model()), count(pairs.size())}));
    }
    return;
  }
  // The map's polygon takes precedence; the equivalent-radius expansion is only the fallback when
  // the map has no entry for this source id.
  const std::vector<GeoPoint>* effective = effective_map.find(area.source_id());
  const std::vector<GeoPoint> expanded =
      effective != nullptr ? *effective
                           : expand_polygon_by_equivalent_radius(area.polygon(), area.boundary_expansion_ratio());
  const double expanded_area = audit_polygon_area_km2(expanded);
  // Built from the very polygon whose area was just measured, so the records and the expanded-area
  // column agree.
  const std::vector<GaussianAnnulusRecord> records = area.gaussian_annulus_records(site, &expanded);
  for (std::size_t k = 0; k < records.size(); ++k) {
    const GaussianAnnulusRecord& record = records[k];
    // The radial limits go in as one text, for example "2.000000 - 4.500000" for radii 2 and 4.5
    // km.
    sheet.add(
        audit_row({text(area.source_id()), count(k + 1), record.representative_distance_km, record.spatial_weight,
                   record.physical_area_km2, source_area, expanded_area,
                   text(format_fixed(record.inner_radius_km, 6) + " - " + format_fixed(record.outer_radius_km, 6)),
                   text("gaussian"), count(records.size())}));
  }
}

// Every event the engine integrates for each model, with the distance the model reads.
std::size_t add_event_rows(AuditSheet& sheet, const Project& project, std::span<const SourcePtr> sources,
                           const EffectiveAreaMap& effective_map, std::span<const TracedModel> models) {
  const GeoPoint site = project.site().point();
  std::size_t rows = 0;
  // Rows are grouped by model, then source, then event. The events of a source are generated anew
  // for each model, so run time grows with the number of branches, and so does the row count: two
  // models that each keep 500 events give 1000 rows.
  for (const TracedModel& traced : models) {
    // One filter per model, because the distance measure and the events it keeps depend on the
    // model.
    const ModelEventFilter filter(*traced.model, site);
    const std::string measure(to_text(filter.distance_measure()));
    for (const SourcePtr& source : sources) {
      const std::unique_ptr<const SiteEvents> events = events_for_source(*source, site, effective_map);
      events->for_each_event([&](const EarthquakeEvent& event) {
        const std::optional<FilteredEvent> kept = filter.apply(event);
        if (!kept) return;
        const GeoPoint& hypocenter = event.hypocenter();
        // The annual rate is the event's own, not weighted by the branch: weight 0.4 and rate 0.01
        // appear as two cells, and a reader wanting the weighted rate multiplies them to get
        // 0.004.
        sheet.add(audit_row({text(traced.label), traced.weight, text(source->source_id()), event.magnitude(),
                             event.annual_rate(), hypocenter.latitude(), hypocenter.longitude(), hypocenter.depth_km(),
                             text(measure), kept->distance_km}));
        ++rows;
      });
    }
  }
  return rows;
}

// Only the last extension is removed: "out/run.v2.xlsx" gives "out/run.v2_AREA_GEOMETRY.svg".
fs::path drawing_path(const fs::path& workbook) {
  return workbook.parent_path() / (workbook.stem().string() + "_AREA_GEOMETRY.svg");
}

}  // namespace

std::string audit_source_type(const Project& project) {
  const auto every = [&](std::string_view type) {
    // std::all_of is true for an empty range, so without this test a project with no sources would
    // be reported as "POINT".
    return !project.sources().empty() &&
           std::all_of(project.sources().begin(), project.sources().end(),
                       [&](const ModeledSourcePtr& source) { return source->source_type() == type; });
  };
  if (every("point")) return "POINT";
  if (every("fault")) return "FAULT";
  if (every("area")) return "AREA";
  return "MIXED";
}

// Degrees of longitude and latitude do not measure area, so the vertices are first turned into
// kilometres. The centroid serves as the one origin for the whole ring; vertices projected from
// different origins would not form a common plane.
double audit_polygon_area_km2(std::span<const GeoPoint> polygon) {
  const GeoPoint centroid = polygon_centroid(polygon);
  std::vector<PlanarPoint> ring;
  ring.reserve(polygon.size());
  for (const GeoPoint& vertex : polygon) ring.push_back(local_xy_km(centroid, vertex));
  return geos::area(geos::polygon(ring));
}

CalculationAuditReceipt export_calculation_audit(const fs::path& path, const Project& project,
                                                 std::int64_t model_number, std::string_view gmpe_name,
                                                 std::span<const AuditBranch> logic_tree_branches) {
  // Resolved before anything else, so an unknown model name ends the export before rows are built
  // or files written.
  const std::vector<TracedModel> models = traced_models(gmpe_name, logic_tree_branches);
  const std::string source_type = audit_source_type(project);
  const std::vector<SourcePtr> sources(project.sources().begin(), project.sources().end());
  // Computed once from all sources together, because the expanded polygon of one area source can
  // depend on its neighbours.
  const EffectiveAreaMap effective_map = effective_area_map(sources);
  const Site& site = project.site();

  AuditSheet sheet;
  sheet.add(audit_row({text("VELMORA OPTIONAL CALCULATION AUDIT")}));
  sheet.add(audit_row({text("Model"), model_number, text("Source type"), text(source_type), text("Project"),
                       text(project.name()), text("Site"), text(site.name()), text("Vs30 (m/s)"), site.vs30()}));
  const bool logic_tree = !logic_tree_branches.empty();
  sheet.add(audit_row({text("Site latitude"), site.latitude(), text("Site longitude"), site.longitude(),
                       text("GMPE mode"), text(logic_tree ? "Logic Tree" : "Single GMPE"), text("GMPE / branches"),
                       text(logic_tree ? branch_list(logic_tree_branches) : std::string(gmpe_name))}));

  sheet.section("SOURCE SUMMARY");
  sheet.add(audit_row({text("Source ID"), text("Source name"), text("Type"), text("a"), text("b"), text("Mmin"),
                       text("Mmax"), text("Delta M"), text("Occurrence / geometry"), text("Additional parameters")}));
  for (const ModeledSourcePtr& source : project.sources()) {
    SourceTexts texts = source_texts(*source);
    const TruncatedGutenbergRichter& mfd = source->mfd();
    sheet.add(audit_row({text(source->source_id()), text(source->name()), text(std::move(texts.kind)), mfd.a_value(),
                         mfd.b_value(), mfd.min_magnitude(), mfd.max_magnitude(), mfd.bin_width(),
                         text(std::move(texts.occurrence)), text(std::move(texts.parameters))}));
  }

  sheet.section("MAGNITUDE BINS");
  sheet.add(audit_row({text("Source ID"), text("Magnitude"), text("Annual rate (1/yr)")}));
  for (const ModeledSourcePtr& source : project.sources()) {
    // These are the source's bins before any model filter, so a magnitude may be listed here and
    // yet be absent from the event trace.
    for (const MagnitudeBin& bin : source->mfd().bins()) {
      sheet.add(audit_row({text(source->source_id()), bin.magnitude, bin.annual_rate}));
    }
  }

  // Borrowed pointers: the project owns the sources and must outlive this list, which the drawing
  // step still uses at the end.
  std::vector<const AreaSource*> areas;
  for (const ModeledSourcePtr& source : project.sources()) {
    if (const auto* area = dynamic_cast<const AreaSource*>(source.get())) areas.push_back(area);
  }
  if (!areas.empty()) {
    sheet.section("AREA ANNULUS TRACE");
    sheet.add(audit_row({text("Source ID"), text("Annulus"), text("Representative distance (km)"),
                         text("Spatial weight"), text("Annulus area (km^2)"), text("Original source area (km^2)"),
                         text("Gaussian-expanded area (km^2)"), text("Radial limits (km)"), text("Occurrence model"),
                         text("Actual annulus count")}));
    for (const AreaSource* area : areas) add_annulus_rows(sheet, *area, site.point(), effective_map);
  }

  sheet.section("GMPE / EVENT TRACE");
  sheet.add(audit_row({text("GMPE branch"), text("Branch weight"), text("Source ID"), text("Magnitude"),
                       text("Event annual rate"), text("Hypocenter lat"), text("Hypocenter lon"), text("Depth (km)"),
                       text("Distance measure"), text("Selected distance (km)")}));
  const std::size_t event_rows = add_event_rows(sheet, project, sources, effective_map, models);

  sheet.section("AUDIT INTERPRETATION");
  sheet.add(audit_row({text("Rule"), text("This report records the discretized source/event contexts used by the PSHA "
                                          "core. Primary hazard results remain in the normal Model output.")}));
  sheet.add(audit_row({text("Area-source rule"),
                       text("Gaussian occurrence is used for Velmora Area Sources in the validated workflow.")}));

  // The first write of the export. By now each row has been accepted by the sheet, so the row
  // limit can no longer fail.
  write_xlsx(path, "Calculation Audit", sheet.rows(), AUDIT_COLUMN_WIDTHS);
  CalculationAuditReceipt receipt{
      .workbook_path = path, .geometry_path = std::nullopt, .source_type = source_type, .event_rows = event_rows};
  // A mixed project can have annulus rows and still gets no drawing; geometry_path then stays
  // empty. "AREA" implies at least one source, so the drawing is never asked for with none.
  if (source_type == "AREA") {
    receipt.geometry_path = write_audit_drawing(drawing_path(path), site.point(), areas, effective_map);
  }
  return receipt;
}

}  // namespace velmora
