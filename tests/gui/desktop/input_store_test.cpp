/*
 * Checks, without opening a window, how the texts of the form become typed sources, run settings
 * and lists of issues, and how a project is turned back into form texts. Most tests start from the
 * built-in example entries or a default form, change a few values and compare exact results or
 * whole error messages. Entries are maps of text, converted to input structures first and to core
 * sources when those are built, so each stage can refuse a value with its own message. The last
 * tests cover the shortening of intensity levels and the size, colours and pixels of the ribbon
 * buttons.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/point_source.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gui/window/levels_text.hpp"
#include "velmora/gui/window/project_store.hpp"
#include "velmora/gui/window/ribbon.hpp"
#include "velmora/gui/window/ribbon_icons.hpp"
#include "velmora/gui/window/source_store.hpp"

namespace velmora::gui {
namespace {

// These values belong to the area list as a whole and not to its entries, so they are passed next
// to the list and repeated in each converted area.
const SharedAreaValues SHARED{.hypocentral_depth_km = 12.0,
                              .annulus_width_km = 4.0,
                              .annulus_angular_step_degrees = 3.0,
                              .occurrence_model = "uniform",
                              .rake_degrees = 90.0};

// Gives the message of the exception, or "no error" when nothing was thrown, so that a missing
// refusal appears as a plain text mismatch. The functions under test return values that are
// dropped here, because only the failure matters.
std::string conversion_error(const std::function<void()>& convert) {
  try {
    convert();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

TEST(SourceStoreTest, CornerCountSkipsBlankPieces) {
  EXPECT_EQ(corner_count(""), 0u);
  EXPECT_EQ(corner_count("40.1,30.1;40.4,30.5"), 2u);
  // Splitting at the semicolons gives five pieces: a space, a pair, a space, a pair and an empty
  // end. Only the two pairs count.
  EXPECT_EQ(corner_count(" ;40.1,30.1; ;40.4,30.5;"), 2u);
}

TEST(SourceStoreTest, StartsWithOnePointOneFaultAndTheThreeExampleAreas) {
  const SourceStore store = initial_source_store();
  ASSERT_EQ(store.point.size(), 1u);
  EXPECT_EQ(store.point[0].at("source_id"), "STEP1-POINT-001");
  ASSERT_EQ(store.fault.size(), 1u);
  EXPECT_EQ(store.fault[0].at("coordinates"), "40.10,30.10;40.40,30.50");
  ASSERT_EQ(store.area.size(), 3u);
  EXPECT_EQ(corner_count(store.area[0].at("coordinates")), 5u);
  EXPECT_EQ(corner_count(store.area[1].at("coordinates")), 3u);
  EXPECT_EQ(corner_count(store.area[2].at("coordinates")), 4u);
  // The seeded areas carry no corner count. The comparison with the number of pairs applies only
  // once an entry has this key, as the refusal test below sets it.
  EXPECT_FALSE(store.area[0].contains("corner_count"));
}

TEST(SourceStoreTest, ConvertsEntriesWithTheSharedAreaValues) {
  const SourceStore store = initial_source_store();
  const std::vector<GuiPointSourceInput> points = point_source_inputs(store.point);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].latitude, 39.93);
  EXPECT_EQ(points[0].depth_km, 10.0);
  EXPECT_EQ(points[0].bin_width, 0.1);

  const std::vector<GuiFaultSourceInput> faults = fault_source_inputs(store.fault);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].lower_depth_km, 15.0);
  EXPECT_EQ(faults[0].integration_spacing_km, 5.0);

  const std::vector<GuiAreaSourceInput> areas = area_source_inputs(store.area, SHARED);
  ASSERT_EQ(areas.size(), 3u);
  // The last area is checked so that its own name and magnitude are seen to be combined with the
  // shared depth, angle, model and rake.
  EXPECT_EQ(areas[2].name, "Example Area Source 3");
  EXPECT_EQ(areas[2].max_magnitude, 7.3);
  EXPECT_EQ(areas[2].hypocentral_depth_km, 12.0);
  EXPECT_EQ(areas[2].annulus_angular_step_degrees, 3.0);
  EXPECT_EQ(areas[2].occurrence_model, "uniform");
  EXPECT_EQ(areas[2].rake_degrees, 90.0);

  SourceEntry without_rake = store.point[0];
  // An entry without the rake key is accepted and gets 0, unlike an entry with a rake that is not
  // a number would suggest at first sight: absence is not an error.
  without_rake.erase("rake");
  EXPECT_EQ(point_source_inputs({without_rake})[0].rake_degrees, 0.0);
}

TEST(SourceStoreTest, RefusesEntriesWithTheFirstFailure) {
  const SourceStore store = initial_source_store();
  // The entries are copied before they are broken, so the store keeps good ones to place in front
  // of them.
  SourceEntry area_four_of_five = store.area[0];
  area_four_of_five["corner_count"] = "4";
  SourceEntry fault_three_of_two = store.fault[0];
  fault_three_of_two["vertex_count"] = "3";
  SourceEntry fault_fractional_count = store.fault[0];
  // The value equals the two pairs of the trace, but a count has to be written as a whole number,
  // so the text is refused before any comparison.
  fault_fractional_count["vertex_count"] = "2.0";
  SourceEntry point_bad_latitude = store.point[0];
  // The spaces around the word are missing from the expected message: the text is trimmed before
  // it is quoted.
  point_bad_latitude["latitude"] = " north ";

  EXPECT_EQ(conversion_error([&] { area_source_inputs({area_four_of_five}, SHARED); }),
            "Source 1: corner count is 4, but 5 coordinate pairs were entered.");
  // The number in a message is the position in the list that was passed, counted from 1. The same
  // broken area is source 1 when alone and source 2 behind a good one.
  EXPECT_EQ(conversion_error([&] {
              area_source_inputs({store.area[1], area_four_of_five}, SHARED);
            }),
            "Source 2: corner count is 4, but 5 coordinate pairs were entered.");
  EXPECT_EQ(conversion_error([&] {
              fault_source_inputs({store.fault[0], fault_three_of_two});
            }),
            "Fault source 2: vertex count does not match coordinate count.");
  EXPECT_EQ(conversion_error([&] { fault_source_inputs({fault_fractional_count}); }),
            "Number of trace vertices of fault source 1: \"2.0\" is not a whole number.");
  EXPECT_EQ(conversion_error([&] {
              point_source_inputs({store.point[0], point_bad_latitude});
            }),
            "Latitude of point source 2: \"north\" is not a number.");
  SourceEntry area_bad_mmax = store.area[2];
  // A decimal comma is not accepted, whatever the locale of the machine would allow.
  area_bad_mmax["mmax"] = "7,3";
  EXPECT_EQ(conversion_error([&] {
              area_source_inputs({store.area[0], store.area[1], area_bad_mmax}, SHARED);
            }),
            "Mmax of area source 3: \"7,3\" is not a number.");
}

TEST(SourceStoreTest, FaultWithoutVertexCountTakesAnyNumberOfPairs) {
  SourceEntry fault = initial_source_store().fault[0];
  // Without the key there is no count to compare, so the three pairs below are taken as they are
  // and all of them reach the trace of the built source.
  fault.erase("vertex_count");
  fault["coordinates"] = "40.1,30.1;40.2,30.3;40.4,30.5";
  ASSERT_EQ(fault_source_inputs({fault}).size(), 1u);
  EXPECT_EQ(fault_source_inputs({fault})[0].build_source().trace().size(), 3u);
}

// Form variables with the window's defaults and the given changes.
struct FormFixture {
  // The folder is the base of the default paths in the form; the configuration test below expects
  // the project file beneath it.
  FormVariables form{"/home/engineer"};
  // Each test or case makes its own fixture, so a change to these lists cannot leak into the next
  // one.
  SourceStore sources = initial_source_store();
};

TEST(ProjectStoreTest, LogicTreeBranchesAreCheckedInOrder) {
  struct Case {
    std::vector<LogicTreeBranchEntry> branches;
    std::string error;
  };
  // Each case is built to fail at one step. A single branch of weight 1.0 has a correct sum but is
  // too few. The weights 1.5 and -0.5 also sum to 1.0, so only the check for positive weights can
  // refuse them. Two thirds is reported with twelve significant digits, as 0.666666666667.
  const std::vector<Case> cases{
      {{}, "Multiple GMPE / Logic Tree mode is enabled but contains no branches."},
      {{{"AkkarCagnan2010", 1.0}},
       "Logic Tree requires at least two GMPE branches. For a single GMPE, turn Logic Tree off and use Single GMPE "
       "mode."},
      {{{"AkkarCagnan2010", 0.5}, {"BooreEtAl2014", 0.4}}, "Logic Tree weights must sum to 1.0; current sum = 0.9."},
      {{{"AkkarCagnan2010", 1.0 / 3}, {"BooreEtAl2014", 1.0 / 3}},
       "Logic Tree weights must sum to 1.0; current sum = 0.666666666667."},
      {{{"AkkarCagnan2010", 1.5}, {"BooreEtAl2014", -0.5}},
       "Every Logic Tree branch weight must be greater than zero."},
  };
  for (const Case& test_case : cases) {
    FormFixture fixture;
    fixture.form.logic_tree_enabled = true;
    fixture.form.logic_tree_branches = test_case.branches;
    EXPECT_EQ(conversion_error([&] { active_logic_tree_branches(fixture.form); }), test_case.error);
  }

  FormFixture fixture;
  fixture.form.logic_tree_branches = {{"AkkarCagnan2010", 0.5}, {"BooreEtAl2014", 0.5}};
  // Branches stay stored while the tree is off. They are then ignored and not checked, and the
  // empty result means that the single model is used.
  EXPECT_TRUE(active_logic_tree_branches(fixture.form).empty()) << "the logic tree is off";
  fixture.form.logic_tree_enabled = true;
  // Ten weights of 0.1 add up to 1 only with compensation.
  fixture.form.logic_tree_branches.assign(10, {"AkkarCagnan2010", 0.1});
  // All ten branches name the same model, so a repeated name is no reason for refusal here.
  EXPECT_EQ(active_logic_tree_branches(fixture.form).size(), 10u);
}

TEST(ProjectStoreTest, ConfigurationNamesTheResultAfterTheMeasure) {
  FormFixture fixture;
  const GuiRunConfiguration pga = run_configuration(fixture.form);
  EXPECT_EQ(pga.result_name, "pga");
  EXPECT_EQ(pga.intensity_levels.size(), 50u);
  // A period has a meaning only for SA, so for PGA it stays unset even though the form holds a
  // default, which appears as 0.5 further down.
  EXPECT_FALSE(pga.period_s.has_value());
  EXPECT_EQ(pga.project_file, "/home/engineer/Documents/Velmora/Projects/Example_Project.json");

  fixture.form.intensity_measure.set_value("SA");
  fixture.form.logic_tree_enabled = true;
  fixture.form.logic_tree_branches = {{"AkkarCagnan2010", 0.25}, {"BooreEtAl2014", 0.75}};
  const GuiRunConfiguration sa = run_configuration(fixture.form);
  EXPECT_EQ(sa.result_name, "sa");
  EXPECT_EQ(sa.period_s, 0.5);
  // The branches reach the configuration in the order of the form, with their weights unchanged.
  EXPECT_EQ(sa.logic_tree_branches,
            (std::vector<GmpeBranchChoice>{{"AkkarCagnan2010", 0.25}, {"BooreEtAl2014", 0.75}}));
}

TEST(ProjectStoreTest, UnsupportedSourceTypeIsNamedAsHeld) {
  FormFixture fixture;
  fixture.form.source_type.set_value(" Line ");
  // The message quotes the text exactly as held, with its outer spaces, hence the two spaces after
  // the colon.
  EXPECT_EQ(conversion_error([&] { current_source_inputs(fixture.form, fixture.sources); }),
            "Unsupported source type:  Line ");
  // Recognised types are matched without regard to outer spaces or letter case.
  fixture.form.source_type.set_value(" point ");
  EXPECT_EQ(current_source_inputs(fixture.form, fixture.sources).size(), 1u);
}

TEST(ProjectStoreTest, InputIssuesCollectEveryProblem) {
  struct Case {
    const char* what;
    std::function<void(FormFixture&)> change;
    std::vector<std::string> issues;
  };
  // Each case starts from a default form that has no issues and lists the complete result in
  // order. The vectors are compared as a whole, so one issue too many fails the case just as a
  // missing one does.
  const std::vector<Case> cases{
      {"defaults", [](FormFixture&) {}, {}},
      {"site not numeric",
       [](FormFixture& f) { f.form.site_vs30.set_value("fast"); },
       {"Site latitude, longitude and Vs30 must be numeric."}},
      {"site out of range",
       [](FormFixture& f) {
         // All three texts are numbers, so they pass the numeric check and are judged one by one:
         // 90.5 is above 90, -181 is below -180, and 0 is not greater than zero.
         f.form.site_latitude.set_value("90.5");
         f.form.site_longitude.set_value("-181");
         f.form.site_vs30.set_value("0");
       },
       {"Site latitude must be between -90 and 90.", "Site longitude must be between -180 and 180.",
        "Vs30 must be greater than zero."}},
      {"unsupported source type",
       [](FormFixture& f) { f.form.source_type.set_value("Line"); },
       {"A supported seismic source type must be selected.", "At least one seismic source is required."}},
      {"empty list",
       [](FormFixture& f) {
         // Only the list of the selected kind counts; the three areas still in the store do not
         // make up for the empty fault list.
         f.form.source_type.set_value("Fault");
         f.sources.fault.clear();
       },
       {"At least one seismic source is required."}},
      {"second source stops the source checks",
       [](FormFixture& f) {
         // The second and third areas are both changed, but only the second is reported: the
         // source checks end at the first source that fails.
         f.sources.area[1]["mmin"] = "7.5";
         f.sources.area[2]["b"] = "-1";
       },
       {"Area source 2 (Example Area Source 2): Maximum magnitude must be greater than minimum magnitude."}},
      {"a self-intersecting polygon is named",
       [](FormFixture& f) { f.sources.area[2]["coordinates"] = "40.0,31.0;40.5,31.5;40.0,31.5;40.5,31.0"; },
       {"Area source 3 (Example Area Source 3): An area source polygon must not self-intersect."}},
      {"a point source named by its ID",
       [](FormFixture& f) {
         // With a blank name the message falls back to the source ID in its brackets.
         f.form.source_type.set_value("Point");
         f.sources.point[0]["name"] = " ";
         f.sources.point[0]["mmax"] = "4.0";
       },
       {"Point source 1 (STEP1-POINT-001): Maximum magnitude must be greater than minimum magnitude."}},
      {"no model", [](FormFixture& f) { f.form.gmpe_name.set_value("  "); }, {"A GMPE must be selected."}},
      {"unknown model", [](FormFixture& f) { f.form.gmpe_name.set_value("Nobody2099"); }, {"Unknown GMPE: Nobody2099"}},
      {"unknown branches",
       [](FormFixture& f) {
         // The weights 0.5, 0.25 and 0.25 sum to 1, so the tree passes its own checks and the
         // names are looked up. Both unknown ones go into a single issue, in branch order.
         f.form.logic_tree_enabled = true;
         f.form.logic_tree_branches = {{"Nobody2099", 0.5}, {"AkkarCagnan2010", 0.25}, {"Ghost", 0.25}};
       },
       {"Unknown Logic Tree GMPE(s): Nobody2099, Ghost"}},
      {"broken tree counts as no branches",
       [](FormFixture& f) {
         // While the tree is on, the empty single model is not reported, because the branches take
         // its place.
         f.form.logic_tree_enabled = true;
         f.form.gmpe_name.set_value("");
       },
       {"Multiple GMPE / Logic Tree mode is enabled but contains no branches."}},
      {"analysis",
       [](FormFixture& f) {
         // The blank pieces are dropped, which leaves 0.1 as the only level, one fewer than the
         // two required.
         f.form.intensity_measure.set_value("PGV");
         f.form.intensity_levels.set_value("0.1, ,");
       },
       {"Intensity measure must be PGA or SA.", "Intensity levels must contain at least two positive values."}},
      {"levels a run refuses",
       [](FormFixture& f) { f.form.intensity_levels.set_value("0.2,0.1,0.1"); },
       {"Intensity levels must be strictly increasing."}},
      {"no project file", [](FormFixture& f) { f.form.project_file.set_value(" "); }, {"Project file is required."}},
      {"SA period",
       [](FormFixture& f) {
         // The other cases leave the period at its default; here SA is selected, so the period is
         // checked and 0 is refused.
         f.form.intensity_measure.set_value("SA");
         f.form.sa_period.set_value("0");
       },
       {"SA period must be greater than zero."}},
      {"levels not numeric skip the period",
       [](FormFixture& f) {
         // Levels and period are read as one step. The word "lots" ends it, so the period of 0 is
         // not reported as a second issue.
         f.form.intensity_measure.set_value("SA");
         f.form.intensity_levels.set_value("0.1,lots");
         f.form.sa_period.set_value("0");
       },
       {"Analysis intensity levels / period must be numeric."}},
  };
  for (const Case& test_case : cases) {
    FormFixture fixture;
    // The change is made on a new default form before any check runs.
    test_case.change(fixture);
    EXPECT_EQ(input_issues(fixture.form, fixture.sources), test_case.issues) << test_case.what;
  }
}

TEST(ProjectStoreTest, ReadySummaryListsTheInputs) {
  FormFixture fixture;
  fixture.form.gmpe_name.set_value("AkkarCagnan2010");
  // The number of sources is given by the caller and not counted here. Coordinates are printed
  // with five decimals, while the Vs30 has none when it is whole.
  EXPECT_EQ(ready_input_summary(fixture.form, 3),
            "Project: Example Project\nSite: Site 1 (40.40000, 30.50000)\nVs30: 760 m/s\nSource type: Area\n"
            "Number of sources: 3\nGMPE: AkkarCagnan2010\nIntensity measure: PGA\n\n"
            "The project is structurally ready for Solution Manager.");
  fixture.form.logic_tree_enabled = true;
  fixture.form.logic_tree_branches = {{"AkkarCagnan2010", 0.6}, {"BooreEtAl2014", 0.4}};
  // The line breaks at both ends make sure that this is a complete line of the summary. Weights
  // are printed with three decimals, so 0.6 becomes 0.600.
  EXPECT_NE(
      ready_input_summary(fixture.form, 3).find("\nGMPE Logic Tree: AkkarCagnan2010=0.600, BooreEtAl2014=0.400\n"),
      std::string::npos);
}

// The site is fixed, so tests can compare against its values; the sources are the only part that
// varies.
Project project_of(std::vector<ModeledSourcePtr> sources) {
  return Project({.name = "Opened", .site = Site("Bridge", 39.5, 29.25, 400.0), .sources = std::move(sources)});
}

TEST(ProjectStoreTest, FormValuesGiveBackTheProjectsSources) {
  FormFixture fixture;
  fixture.form.source_type.set_value("Point");
  fixture.form.site_name.set_value("Bridge");
  // Goes the long way round: the text entry is converted and built into a core source, and the
  // project made from it is then turned back into text. The latitude must return as "39.93".
  const Project point_project = project_of(
      {std::make_shared<const PointSource>(point_source_inputs({fixture.sources.point[0]})[0].build_source())});
  const ProjectFormValues values = project_form_values(point_project);
  EXPECT_EQ(values.source_type, "Point");
  EXPECT_EQ(values.site_longitude, "29.25");
  // A whole number keeps one decimal when it is turned into text.
  EXPECT_EQ(values.site_vs30, "400.0");
  ASSERT_EQ(values.entries.size(), 1u);
  EXPECT_EQ(values.entries[0].at("latitude"), "39.93");

  // Replaces only the list that matches the kind of the project, so opening a point project does
  // not cost the user the areas in memory.
  apply_project_form_values(values, fixture.form, fixture.sources);
  EXPECT_EQ(fixture.form.project_name.value(), "Opened");
  EXPECT_EQ(fixture.sources.area.size(), 3u) << "the other lists stay";
  EXPECT_EQ(current_source_inputs(fixture.form, fixture.sources).size(), 1u);
}

TEST(ProjectStoreTest, ProjectsTheFormCannotHoldAreRefused) {
  const SourceStore store = initial_source_store();
  // Builds one of the seeded areas with a chosen annulus width. The shared values are copied, so
  // SHARED itself stays the same for other calls.
  const auto area = [&](std::size_t index, double width_km) {
    SharedAreaValues shared = SHARED;
    shared.annulus_width_km = width_km;
    return std::make_shared<const AreaSource>(area_source_inputs({store.area[index]}, shared)[0].build_source());
  };
  const auto point = std::make_shared<const PointSource>(point_source_inputs(store.point)[0].build_source());
  EXPECT_EQ(conversion_error([&] {
              project_form_values(project_of({area(0, 4.0), point}));
            }),
            "The Input Manager edits projects of one source kind; this project mixes them.");
  // The form has one annulus width for all areas, so 4 and 6 cannot both be kept. The first source
  // sets the width and the second is named as the one that differs.
  EXPECT_EQ(conversion_error([&] {
              project_form_values(project_of({area(0, 4.0), area(1, 6.0)}));
            }),
            "Source 2 uses settings the Input Manager cannot edit, so the project was not opened in the form.");
  const auto plain = area(0, 4.0);
  // Takes name, ID, magnitude distribution and polygon from an ordinary area and adds an expansion
  // ratio, for which the entries have no key. Opening it in the form would lose the ratio on the
  // next save, so it is refused.
  AreaSource::Fields expanded{.common = {.name = plain->name(), .source_id = plain->source_id(), .mfd = plain->mfd()},
                              .polygon = {plain->polygon().begin(), plain->polygon().end()},
                              .boundary_expansion_ratio = 0.5};
  EXPECT_EQ(conversion_error([&] { project_form_values(project_of({std::make_shared<const AreaSource>(expanded)})); }),
            "Source 1 uses settings the Input Manager cannot edit, so the project was not opened in the form.");
  // The counterpart to the refusal above: two areas with the same width are accepted, and that
  // width becomes the shared value of the form.
  EXPECT_EQ(project_form_values(project_of({area(0, 4.0), area(1, 4.0)})).annulus_width, "4.0");
}

TEST(LevelsTextTest, KeepsAtMostSixDecimals) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Six decimals turn 0.00565032292905 into 0.005650, and the trailing zero is dropped. 1.23456789
  // is rounded up to 1.234568, while 0.0000004 rounds to 0. Blank pieces vanish, exponents are
  // written out, and a word stays in the list for the later checks to report.
  const Case cases[] = {
      {"0.005,0.00565032292905,2", "0.005,0.00565,2"},
      {" 1.23456789 , , 10 ,", "1.234568,10"},
      {"0.0000004,1e-3,2.5e1", "0,0.001,25"},
      {"0.1, lots ,0.3", "0.1,lots,0.3"},
      {"", ""},
  };
  for (const Case& test_case : cases) EXPECT_EQ(shorten_intensity_levels(test_case.typed), test_case.shown);
}

TEST(RibbonTest, ButtonWidthsColoursAndIconKinds) {
  // Short labels share a minimum width. Beyond it the width grows with the text: "Seismic Sources"
  // has one character more than "Validate Input" and is 8 pixels wider.
  EXPECT_EQ(ribbon_button_width("New"), 94);
  EXPECT_EQ(ribbon_button_width("Site"), 94);
  EXPECT_EQ(ribbon_button_width("Seismic Sources"), 146);
  EXPECT_EQ(ribbon_button_width("Validate Input"), 138);
  // The kind comes from the label in lower case with an underscore for the space; it is the kind
  // of name that make_ribbon_icon() takes.
  EXPECT_EQ(ribbon_icon_kind("Seismic Sources"), "seismic_sources");
  EXPECT_EQ(ribbon_colours("Save As").background, QColor("#FFDCC5"));
  EXPECT_EQ(ribbon_colours("Save As").icon, QColor("#D55A11"));
  EXPECT_EQ(ribbon_colours("Help").background, QColor("#E9F0F6"));
  EXPECT_EQ(ribbon_colours("Help").icon, QColor("#163A63"));
}

TEST(RibbonTest, IconsArePaintedPixelByPixel) {
  const QColor ink("#5730A5");
  // Compares the exact colour, so a pixel softened by antialiasing would count as not painted.
  const auto painted = [&](const QImage& icon, int x, int y) { return icon.pixelColor(x, y) == ink; };
  // A width-2 line paints 3 x 3 squares: the first segment of the wave covers x 1..8, y 15..17.
  const QImage gmpe = make_ribbon_icon("gmpe", ink);
  EXPECT_EQ(gmpe.size(), QSize(30, 30));
  EXPECT_TRUE(painted(gmpe, 1, 15));
  EXPECT_TRUE(painted(gmpe, 1, 17));
  EXPECT_FALSE(painted(gmpe, 0, 16));
  EXPECT_FALSE(painted(gmpe, 4, 18));
  // Pixels that no shape covers stay fully transparent, which lets the button colour show through.
  EXPECT_EQ(gmpe.pixelColor(0, 0).alpha(), 0);
  // Rings keep (r - w)² <= d² <= r²: radius 6 reaches x = 21 but not 22, and its inside is empty
  // but for the radius-2 ring, which covers its centre.
  const QImage site = make_ribbon_icon("site", ink);
  // The centre is at (15, 11). For x = 21 the squared distance is 36, equal to 6², while 22 gives
  // 49. At x = 18 it is 9, below the inner limit of 16 for the large ring and above the 4 of the
  // small one, so nothing is painted.
  EXPECT_TRUE(painted(site, 21, 11));
  EXPECT_FALSE(painted(site, 22, 11));
  EXPECT_FALSE(painted(site, 18, 11));
  EXPECT_TRUE(painted(site, 15, 11));
  // A width-3 line also paints 3 x 3 squares; a diagonal walk steps x and y together.
  const QImage analysis = make_ribbon_icon("analysis", ink);
  EXPECT_TRUE(painted(analysis, 5, 5));
  EXPECT_FALSE(painted(analysis, 4, 4));
  EXPECT_TRUE(painted(analysis, 14, 1));
  // A smaller image is cut: the wave's vertex at (10, 10) lies outside, its square's corner inside.
  EXPECT_TRUE(painted(make_ribbon_icon("gmpe", ink, 10), 9, 9));
  // A kind without a drawing gives an empty image of the usual size and no error, so the button
  // simply has no picture.
  const QImage unknown = make_ribbon_icon("help", ink);
  for (int x = 0; x < 30; ++x) {
    // An assertion ends the test at the first painted pixel, where an expectation could report up
    // to 900 failures.
    for (int y = 0; y < 30; ++y) ASSERT_EQ(unknown.pixelColor(x, y).alpha(), 0);
  }
}

}  // namespace
}  // namespace velmora::gui
