#include "velmora/output/calculation_audit.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "gmpe/user_defined/example_definition.hpp"
#include "support/expect_error.hpp"
#include "support/shewchuk_sum.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/sources/area_partition.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/point_source.hpp"
#include "velmora/gmpe/registry.hpp"
#include "xlsx_test_support.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Two magnitude bins, 5.25 and 5.75.
TruncatedGutenbergRichter two_bins() {
  return TruncatedGutenbergRichter(
      {.a_value = 3.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 6.0, .bin_width = 0.5});
}

ModeledSourcePtr point_source(std::string id) {
  return std::make_shared<PointSource>(
      PointSource::Fields{.common = {.name = "Point " + id, .source_id = std::move(id), .mfd = two_bins()},
                          .location = GeoPoint(40.0, 30.1, 12.5)});
}

ModeledSourcePtr fault_source() {
  return std::make_shared<FaultSource>(
      FaultSource::Fields{.common = {.name = "Fault", .source_id = "F1", .mfd = two_bins()},
                          .trace = {GeoPoint(40.2, 29.9), GeoPoint(40.2, 30.1)},
                          .upper_depth_km = 2.0,
                          .lower_depth_km = 14.5,
                          .dip_degrees = 60.0,
                          .rake_degrees = -90.0});
}

ModeledSourcePtr area_source(std::string id, double south, std::string occurrence = "gaussian") {
  return std::make_shared<AreaSource>(
      AreaSource::Fields{.common = {.name = "Area " + id, .source_id = std::move(id), .mfd = two_bins()},
                         .polygon = {GeoPoint(south, 29.9), GeoPoint(south, 30.1), GeoPoint(south + 0.2, 30.1),
                                     GeoPoint(south + 0.2, 29.9)},
                         .annulus_width_km = 5.0,
                         .annulus_angular_step_degrees = 10.0,
                         .occurrence_model = std::move(occurrence)});
}

Project project_of(std::vector<ModeledSourcePtr> sources) {
  return Project({.name = "Audit & Co", .site = Site("Site A", 40.0, 30.0, 760.0), .sources = std::move(sources)});
}

// The workbook's cells as openpyxl reads them: each row's values.
std::vector<Json> values_of(const fs::path& workbook) {
  std::vector<Json> rows;
  const Json view = test::openpyxl_view(workbook);
  for (const Json& row : view["cells"]) {
    Json values = Json::array();
    for (const Json& cell : row) values.push_back(cell["value"]);
    rows.push_back(std::move(values));
  }
  return rows;
}

// The index of the row whose first cell is `title`, or the row count.
std::size_t row_of(const std::vector<Json>& rows, std::string_view title) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][0] == title) return i;
  }
  ADD_FAILURE() << "no row " << title;
  return rows.size();
}

// What a numeric cell reads back as: the workbook stores numbers in 15 significant digits (%.15g).
double stored(double value) {
  const std::string text = fmt::format("{:.15g}", value);
  double parsed = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), parsed);
  return parsed;
}

// The rows of the section titled `title`, after its column heads, up to the blank row that ends it.
std::vector<Json> section_rows(const std::vector<Json>& rows, std::string_view title) {
  std::vector<Json> section;
  for (std::size_t i = row_of(rows, title) + 2; i < rows.size() && !rows[i][0].is_null(); ++i) {
    section.push_back(rows[i]);
  }
  return section;
}

// The hazard curve that the event trace read back from a workbook gives: every row adds branch
// weight x event rate x P[PGA > level] of the branch's model at the row's magnitude and selected
// distance. The test models read nothing else (magnitude, distance, Vs30), so the trace holds all
// that they see.
std::vector<double> curve_of_trace(const std::vector<Json>& rows, std::span<const double> levels, double vs30) {
  std::vector<test::ShewchukSum> sums(levels.size());
  for (const Json& event : section_rows(rows, "GMPE / EVENT TRACE")) {
    const LognormalGroundMotion motion =
        get_gmpe(event[0].get<std::string>())
            ->pga(GmpeInput(
                {.magnitude = event[3].get<double>(), .distance_km = event[9].get<double>(), .vs30_m_s = vs30}));
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const double z = (std::log(levels[i]) - motion.mean_ln_g()) / motion.sigma_ln();
      sums[i].add(event[1].get<double>() * event[4].get<double>() * 0.5 * std::erfc(z / std::numbers::sqrt2));
    }
  }
  std::vector<double> curve;
  for (const test::ShewchukSum& sum : sums) curve.push_back(sum.value());
  return curve;
}

// A project of every kind of source around the site at (40, 30): a point and a fault source, the
// Gaussian area source holding the site beside a second one whose expanded boundaries overlap (so
// the partition changes both), and a uniform area source further north.
Project every_kind_of_source() {
  return project_of({point_source("P1"), fault_source(), area_source("A1", 39.9), area_source("A2", 40.1),
                     area_source("U", 40.3, "uniform")});
}

class CalculationAudit : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    clear_user_defined_gmpes();
    register_model("Near model", {0.0, 200.0});
    register_model("Far model", {300.0, 400.0});
    register_model("Wide model", {0.0, 200.0}, {4.0, 7.5}, -3.5);
  }
  void TearDown() override {
    clear_user_defined_gmpes();
    TempFolderTest::TearDown();
  }

  // A magnitude range of 5.5 to 7.5 keeps the 5.75 bin only.
  static void register_model(const std::string& name, std::pair<double, double> distance_range_km,
                             std::pair<double, double> magnitude_range = {5.5, 7.5}, double c0 = -4.0) {
    UserDefinedGmpeDefinition::Fields fields = test::example_fields();
    fields.name = name;
    fields.magnitude_range = magnitude_range;
    fields.distance_range_km = distance_range_km;
    fields.coefficients[0].second = c0;
    register_user_defined_gmpe(UserDefinedPgaGmpe(UserDefinedGmpeDefinition(fields)));
  }
};

TEST_F(CalculationAudit, TracesAPointSourceThroughTheModelsFilters) {
  const fs::path path = folder_ / "audit" / "point.xlsx";
  const CalculationAuditReceipt receipt =
      export_calculation_audit(path, project_of({point_source("P1")}), 2, "Near model");
  EXPECT_EQ(receipt.workbook_path, path);
  EXPECT_EQ(receipt.geometry_path, std::nullopt);
  EXPECT_EQ(receipt.source_type, "POINT");
  EXPECT_EQ(receipt.event_rows, 1u);

  const std::vector<Json> rows = values_of(path);
  // Empty texts are empty cells.
  const Json blank =
      Json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "VELMORA OPTIONAL CALCULATION AUDIT");
  EXPECT_EQ(rows[1], Json::array({"Model", 2, "Source type", "POINT", "Project", "Audit & Co", "Site", "Site A",
                                  "Vs30 (m/s)", 760}));
  EXPECT_EQ(rows[2], Json::array({"Site latitude", 40, "Site longitude", 30, "GMPE mode", "Single GMPE",
                                  "GMPE / branches", "Near model", nullptr, nullptr}));
  const std::size_t summary = row_of(rows, "SOURCE SUMMARY");
  EXPECT_EQ(rows[summary + 2],
            Json::array({"P1", "Point P1", "PointSource", 3, 1, 5, 6, 0.5, "Point",
                         "hypocentral depths=((12.5, 1.0),); nodal planes=((0.0, 90.0, 0.0, 1.0),)"}));
  const std::size_t bins = row_of(rows, "MAGNITUDE BINS");
  EXPECT_EQ(rows[bins + 1][2], "Annual rate (1/yr)");
  EXPECT_EQ(rows[bins + 2][1], 5.25);
  EXPECT_EQ(rows[bins + 3][1], 5.75);
  for (const Json& row : rows) EXPECT_NE(row[0], "AREA ANNULUS TRACE");
  const std::size_t trace = row_of(rows, "GMPE / EVENT TRACE");
  EXPECT_EQ(rows[trace + 1][9], "Selected distance (km)");
  const Json& event = rows[trace + 2];
  EXPECT_EQ(event[0], "Near model");
  EXPECT_EQ(event[1], 1);
  EXPECT_EQ(event[2], "P1");
  EXPECT_EQ(event[3], 5.75);
  EXPECT_EQ(event[7], 12.5);
  EXPECT_EQ(event[8], "Rjb");
  // 0.1 degree of longitude at 40 N; the great circle and the parallel differ by far less than 1 m.
  EXPECT_NEAR(event[9].get<double>(),
              0.1 * std::numbers::pi / 180.0 * 6371.0088 * std::cos(40.0 * std::numbers::pi / 180.0), 1e-3);
  EXPECT_EQ(rows[trace + 3], blank);
  EXPECT_EQ(rows[trace + 4][0], "AUDIT INTERPRETATION");
  EXPECT_EQ(rows.back()[0], "Area-source rule");
  EXPECT_EQ(test::openpyxl_view(path)["widths"],
            Json::parse(R"({"A": 24.0, "B": 24.0, "C": 22.0, "D": 18.0, "E": 18.0, "F": 18.0, "G": 18.0,
                            "H": 20.0, "I": 28.0, "J": 32.0})"));
}

TEST_F(CalculationAudit, TracesEveryEventOncePerBranchAndNoneOutsideTheDistanceWindow) {
  const Project project = project_of({point_source("P1")});
  const std::vector<AuditBranch> branches = {{"Near model", 0.25}, {"Near model", 0.75}};
  const CalculationAuditReceipt two = export_calculation_audit(folder_ / "two.xlsx", project, 2, "ignored", branches);
  EXPECT_EQ(two.event_rows, 2u);
  const std::vector<Json> rows = values_of(folder_ / "two.xlsx");
  EXPECT_EQ(rows[2][5], "Logic Tree");
  EXPECT_EQ(rows[2][7], "Near model=0.250000 + Near model=0.750000");
  const std::size_t trace = row_of(rows, "GMPE / EVENT TRACE");
  EXPECT_EQ(rows[trace + 2][1], 0.25);
  EXPECT_EQ(rows[trace + 3][1], 0.75);

  const CalculationAuditReceipt none = export_calculation_audit(folder_ / "far.xlsx", project, 2, "Far model");
  EXPECT_EQ(none.event_rows, 0u);
  const std::vector<Json> far = values_of(folder_ / "far.xlsx");
  EXPECT_EQ(far[row_of(far, "GMPE / EVENT TRACE") + 3][0], "AUDIT INTERPRETATION");

  EXPECT_THROW(export_calculation_audit(folder_ / "unknown.xlsx", project, 2, "No such model"), std::exception);
  EXPECT_FALSE(fs::exists(folder_ / "unknown.xlsx"));
}

TEST_F(CalculationAudit, MixedProjectsListTheAnnuliButAreNotDrawn) {
  const CalculationAuditReceipt receipt = export_calculation_audit(
      folder_ / "mixed.xlsx", project_of({fault_source(), area_source("A1", 39.9)}), 3, "Near model");
  EXPECT_EQ(receipt.source_type, "MIXED");
  EXPECT_EQ(receipt.geometry_path, std::nullopt);
  const std::vector<Json> rows = values_of(folder_ / "mixed.xlsx");
  const std::size_t summary = row_of(rows, "SOURCE SUMMARY");
  EXPECT_EQ(rows[summary + 2][9], "upper=2 km; lower=14.5 km; dip=60; rake=-90");
  EXPECT_EQ(rows[summary + 3][8], "GAUSSIAN");
  EXPECT_EQ(rows[summary + 3][9],
            "annuli=dynamic by 5 km width; angular step=10 deg; sigma/equivalent-radius=0.25; truncation=1 sigma; "
            "only actual overlapping Gaussian halos partitioned at nearest-source midpoint boundaries");
  const std::size_t annuli = row_of(rows, "AREA ANNULUS TRACE");
  const Json& first = rows[annuli + 2];
  EXPECT_EQ(first[0], "A1");
  EXPECT_EQ(first[1], 1);
  EXPECT_EQ(first[8], "gaussian");
  EXPECT_THAT(first[7].get<std::string>(), ::testing::MatchesRegex("[0-9]+\\.[0-9]{6} - [0-9]+\\.[0-9]{6}"));
  EXPECT_GT(first[6].get<double>(), first[5].get<double>());  // the expanded polygon is larger
  // 0.2 x 0.2 degrees at 40 N, within the spread of the cosine over the polygon.
  const double degree_km = std::numbers::pi / 180.0 * 6371.0088;
  EXPECT_NEAR(first[5].get<double>(), 0.2 * 0.2 * degree_km * degree_km * std::cos(40.0 * std::numbers::pi / 180.0),
              1.0);
  const std::size_t count = static_cast<std::size_t>(first[9].get<int>());
  EXPECT_EQ(rows[annuli + 1 + count][1], count);
  EXPECT_EQ(rows[annuli + 2 + count][0], nullptr);
}

// The trace lists exactly what the engine integrates: its events, evaluated with the traced models
// and summed level by level, give the engine's hazard curve of the project, for one model and for
// a logic tree. Not bit for bit: the workbook keeps rates and distances in 15 significant digits,
// which moves a term by up to 5e-15 of itself, and the roundings of the terms largely cancel in the
// sum (this fixture's curves differ from the engine's by at most 4.4e-16, two units in the last
// place). 1e-15 holds that with a margin; an event more or less, a changed rate or another ring
// moves the curve by orders of magnitude more.
TEST_F(CalculationAudit, EventTraceGivesTheEnginesHazardCurve) {
  const Project project = every_kind_of_source();
  const std::vector<SourcePtr> sources(project.sources().begin(), project.sources().end());
  const std::vector<double> levels = {0.001, 0.01, 0.05, 0.1, 0.3, 1.0};
  struct Case {
    std::string gmpe_name;
    std::vector<AuditBranch> branches;
    GmpeOrLogicTree engine_model;
  };
  const std::vector<Case> cases = {
      {"Wide model", {}, get_gmpe("Wide model")},
      {"ignored",
       {{"Near model", 0.25}, {"Wide model", 0.75}},
       std::make_shared<const GmpeLogicTree>(
           std::vector<GmpeLogicTreeBranch>{GmpeLogicTreeBranch("near", get_gmpe("Near model"), 0.25),
                                            GmpeLogicTreeBranch("wide", get_gmpe("Wide model"), 0.75)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branches.empty() ? c.gmpe_name : "logic tree");
    const fs::path path = folder_ / "trace.xlsx";
    const CalculationAuditReceipt receipt = export_calculation_audit(path, project, 2, c.gmpe_name, c.branches);
    const std::vector<Json> rows = values_of(path);
    const std::vector<Json> events = section_rows(rows, "GMPE / EVENT TRACE");
    EXPECT_EQ(events.size(), receipt.event_rows);
    std::set<std::string> traced_sources;
    for (const Json& event : events) traced_sources.insert(event[2].get<std::string>());
    EXPECT_EQ(traced_sources, (std::set<std::string>{"P1", "F1", "A1", "A2", "U"}));

    const std::vector<double> engine =
        HazardEngine(c.engine_model)
            .compute_hazard_curve({.site = project.site(), .sources = sources, .intensity_levels = levels})
            .annual_exceedance_rates();
    const std::vector<double> traced = curve_of_trace(rows, levels, project.site().vs30());
    for (std::size_t i = 0; i < levels.size(); ++i) {
      EXPECT_GT(engine[i], 0.0) << levels[i];
      EXPECT_NEAR(traced[i] / engine[i], 1.0, 1e-15) << levels[i];
    }
  }
}

// Every annulus row holds a ring of the source's own integration at the site, cell by cell: a
// Gaussian source's records with its effective expanded polygon from the partition, a uniform
// source's distance-weight pairs.
TEST_F(CalculationAudit, ListsTheRingsEachAreaSourceIntegrates) {
  const Project project = every_kind_of_source();
  const GeoPoint site = project.site().point();
  const std::vector<SourcePtr> sources(project.sources().begin(), project.sources().end());
  const EffectiveAreaMap partition = partition_gaussian_area_expansions(sources);
  export_calculation_audit(folder_ / "rings.xlsx", project, 2, "Wide model");
  const std::vector<Json> rows = section_rows(values_of(folder_ / "rings.xlsx"), "AREA ANNULUS TRACE");

  std::vector<Json> expected;
  for (const ModeledSourcePtr& source : project.sources()) {
    const auto* area = dynamic_cast<const AreaSource*>(source.get());
    if (area == nullptr) continue;
    const double source_area = stored(audit_polygon_area_km2(area->polygon()));
    if (area->is_gaussian()) {
      const std::vector<GeoPoint>* effective = partition.find(area->source_id());
      ASSERT_NE(effective, nullptr);
      // The overlap takes part of each halo away: the fixture sees a trace that ignores the partition.
      const double expanded_area = audit_polygon_area_km2(*effective);
      EXPECT_LT(expanded_area, audit_polygon_area_km2(expand_polygon_by_equivalent_radius(area->polygon(), 0.25)));
      const std::vector<GaussianAnnulusRecord> records = area->gaussian_annulus_records(site, effective);
      for (std::size_t k = 0; k < records.size(); ++k) {
        const GaussianAnnulusRecord& r = records[k];
        expected.push_back(Json::array(
            {area->source_id(), k + 1, stored(r.representative_distance_km), stored(r.spatial_weight),
             stored(r.physical_area_km2), source_area, stored(expanded_area),
             fmt::format("{:.6f} - {:.6f}", r.inner_radius_km, r.outer_radius_km), "gaussian", records.size()}));
      }
    } else {
      const std::vector<DistanceWeight> pairs = area->annulus_distance_weights(site);
      for (std::size_t k = 0; k < pairs.size(); ++k) {
        expected.push_back(Json::array({area->source_id(), k + 1, stored(pairs[k].distance_km), stored(pairs[k].weight),
                                        nullptr, source_area, source_area, nullptr, "uniform", pairs.size()}));
      }
    }
  }
  EXPECT_EQ(rows, expected);

  // Whatever the integration gives, each source's weights add up to 1 (to rounding: 15-digit
  // cells summed in order) and its distances grow ring by ring.
  std::map<std::string, double> weights;
  std::map<std::string, double> last_distance;
  for (const Json& row : rows) {
    const std::string id = row[0].get<std::string>();
    weights[id] += row[3].get<double>();
    EXPECT_GT(row[2].get<double>(), last_distance[id]) << id;
    last_distance[id] = row[2].get<double>();
  }
  EXPECT_EQ(weights.size(), 3u);
  for (const auto& [id, sum] : weights) EXPECT_NEAR(sum, 1.0, 1e-12) << id;
}

TEST(AuditPolygonArea, IsThePlanarAreaAboutTheCentroid) {
  // A 0.1-degree square on the equator: (0.1 x pi/180 x 6371.0088)^2 less the tiny cosine of
  // half its height; the shoelace area is exact up to rounding.
  const std::vector<GeoPoint> square = {GeoPoint(-0.05, 0), GeoPoint(-0.05, 0.1), GeoPoint(0.05, 0.1),
                                        GeoPoint(0.05, 0)};
  const double side = 0.1 * std::numbers::pi / 180.0 * 6371.0088;
  EXPECT_NEAR(audit_polygon_area_km2(square), side * side * std::cos(0.025 * std::numbers::pi / 180.0), 1e-9);
}

TEST_F(CalculationAudit, DrawsAnAllAreaProjectThatARendererDraws) {
  const Project project = project_of({area_source("A<1> & \"2\"", 39.9), area_source("U", 40.3, "uniform")});
  const fs::path path = folder_ / "area.xlsx";
  const CalculationAuditReceipt receipt = export_calculation_audit(path, project, 4, "Near model");
  EXPECT_EQ(receipt.source_type, "AREA");
  ASSERT_EQ(receipt.geometry_path, folder_ / "area_AREA_GEOMETRY.svg");
  const std::string svg = read(*receipt.geometry_path);
  EXPECT_TRUE(
      svg.starts_with(R"(<svg xmlns="http://www.w3.org/2000/svg" width="900" height="650" viewBox="0 0 900 650">)"
                      R"(<rect x="0" y="0" width="900" height="650" fill="white"/>)"));
  EXPECT_TRUE(svg.ends_with("</svg>"));
  EXPECT_EQ(svg.find('\n'), std::string::npos);
  EXPECT_NE(svg.find(R"(<defs><clipPath id="source-clip-2">)"), std::string::npos);
  EXPECT_NE(svg.find(R"(font-size="13">Area 1: A&lt;1&gt; &amp; "2"</text>)"), std::string::npos);
  EXPECT_NE(svg.find(R"(<ellipse data-source-id="A&lt;1&gt; &amp; &quot;2&quot;" data-annulus="1" )"),
            std::string::npos);
  EXPECT_NE(svg.find(R"(<path data-annulus-fill="1" d="M )"), std::string::npos);
  EXPECT_NE(svg.find(R"(fill="#d9edf7" fill-opacity="0.72" fill-rule="evenodd" clip-rule="evenodd" )"
                     R"x(style="clip-path:url(#source-clip-1)"/>)x"),
            std::string::npos);
  // The uniform source has no annuli.
  EXPECT_EQ(svg.find("url(#source-clip-2)"), std::string::npos);

  const fs::path png = folder_ / "area.png";
  const test::ProgramOutcome render = test::run_program(
      VELMORA_RSVG_CONVERT, {"--format", "png", "--output", png.string(), receipt.geometry_path->string()}, folder_);
  ASSERT_EQ(render.status, 0) << render.err;
  const test::ProgramOutcome summary =
      test::run_program(VELMORA_PYTHON3, {VELMORA_OUTPUT_TEST_DATA "/png_summary.py", png.string()}, folder_);
  ASSERT_EQ(summary.status, 0) << summary.err;
  const Json image = parse_json_strict(summary.out);
  EXPECT_EQ(image["width"], 900);
  EXPECT_EQ(image["height"], 650);
  EXPECT_GT(image["non_white_pixels"].get<int>(), 10000);
}

// A single small source is padded by at least 0.05 degrees: its polygon stays clear of the margin.
TEST_F(CalculationAudit, PadsASmallSourceOnEverySide) {
  const auto tiny = std::make_shared<AreaSource>(AreaSource::Fields{
      .common = {.name = "Tiny", .source_id = "T", .mfd = two_bins()},
      .polygon = {GeoPoint(40.0, 30.0), GeoPoint(40.0, 30.001), GeoPoint(40.001, 30.001), GeoPoint(40.001, 30.0)},
      .annulus_width_km = 1.0,
      .annulus_angular_step_degrees = 10.0});
  const CalculationAuditReceipt receipt =
      export_calculation_audit(folder_ / "tiny.xlsx", project_of({tiny}), 1, "Near model");
  const std::string svg = read(*receipt.geometry_path);
  // A span of about 0.0016 degrees (polygon and halo) padded by 0.05 on each side: the polygon's
  // first vertex, its south-west corner, lies just left of the middle of the plot.
  const std::size_t at = svg.find("<polyline points=\"");
  ASSERT_NE(at, std::string::npos);
  const double x = std::stod(svg.substr(at + 18, svg.find(',', at) - at - 18));
  EXPECT_GT(x, 70.0 + 0.45 * 760.0);
  EXPECT_LT(x, 70.0 + 0.5 * 760.0);
}

}  // namespace
}  // namespace velmora
