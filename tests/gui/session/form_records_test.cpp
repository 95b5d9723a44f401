/*
 * Checks how form texts and typed inputs become run configurations, geometry points, projects and
 * seismic sources, along with the default return periods and the published GMPE domains.
 * GuiRunConfiguration::from_strings parses and normalises texts, while GuiProjectInput and the
 * per-source inputs turn numbers plus a geometry text into model objects. Most refusals are
 * std::invalid_argument with an exact message, and the tests also fix which rule wins when several
 * are broken.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/expect_error.hpp"
#include "velmora/gui/session/input_records.hpp"
#include "velmora/gui/session/model1_applicability.hpp"
#include "velmora/gui/session/run_configuration.hpp"

namespace velmora {
namespace {

using ::testing::ElementsAre;

// Holds a configuration that passes, so a failure case breaks only what its own change touches.
// The measure and period are left at their defaults.
GuiRunConfigurationTexts valid_texts() {
  return {.project_file = "project.json", .gmpe_name = "AkkarCagnan2010", .intensity_levels = "0.1,0.2"};
}

// One row of the refusal table: change edits a fresh copy of the valid texts, and message must
// match the thrown text.
struct ConfigurationFailure {
  std::string label;
  std::function<void(GuiRunConfigurationTexts&)> change;
  std::string message;
};

TEST(GuiRunConfigurationFromStrings, EachRuleFailsWithItsMessageInOrder) {
  // The order of the rules shows where a row breaks two of them: "0.3,0.2,0" is both descending
  // and not positive, and the positivity message must win. A repeated level counts as disorder
  // because the levels must strictly increase.
  const std::vector<ConfigurationFailure> cases = {
      {"blank project, bad levels",
       [](auto& t) {
         // The empty level list would be refused as well, so this row proves that the project file
         // is checked first.
         t.project_file = " \t";
         t.intensity_levels = "";
       },
       "Project file is required."},
      {"only blanks and commas", [](auto& t) { t.intensity_levels = " , ,"; },
       "At least one intensity level is required."},
      {"a level that is no number", [](auto& t) { t.intensity_levels = "0.1, abc"; }, "\"abc\" is not a number."},
      {"zero before disorder", [](auto& t) { t.intensity_levels = "0.3,0.2,0"; },
       "Intensity levels must be greater than zero."},
      {"repeated level", [](auto& t) { t.intensity_levels = "0.1,0.1"; },
       "Intensity levels must be strictly increasing."},
      {"descending", [](auto& t) { t.intensity_levels = "0.2,0.1"; }, "Intensity levels must be strictly increasing."},
      {"unknown measure", [](auto& t) { t.intensity_measure = "PGV"; }, "Intensity measure must be PGA or SA."},
      {"SA without period",
       [](auto& t) {
         t.intensity_measure = "SA";
         t.period_s = "  ";
       },
       "SA requires a spectral period."},
      {"SA period zero",
       [](auto& t) {
         // Zero parses as a number and is refused by the range rule, unlike the blank period
         // above, which counts as missing.
         t.intensity_measure = "SA";
         t.period_s = "0";
       },
       "Spectral period must be greater than zero."},
      {"SA period no number",
       [](auto& t) {
         // The whole text has to be a number; a leading 1 followed by a unit is not accepted.
         t.intensity_measure = "SA";
         t.period_s = "1s";
       },
       "\"1s\" is not a number."},
  };
  for (const ConfigurationFailure& failure : cases) {
    SCOPED_TRACE(failure.label);
    GuiRunConfigurationTexts texts = valid_texts();
    failure.change(texts);
    EXPECT_THAT([&] { GuiRunConfiguration::from_strings(texts); },
                test::throws_error<std::invalid_argument>(failure.message));
  }
}

TEST(GuiRunConfigurationFromStrings, TrimsAndNormalisesTheFormTexts) {
  // The doubled and trailing commas give empty pieces, which are skipped instead of being refused
  // as bad numbers.
  const GuiRunConfiguration sa = GuiRunConfiguration::from_strings({.project_file = " p.json",
                                                                    .gmpe_name = " BooreEtAl2014 ",
                                                                    .intensity_levels = " 0.05, 0.1,,0.2, ",
                                                                    .intensity_measure = " sa ",
                                                                    .unit = " g ",
                                                                    .period_s = " 0.5 ",
                                                                    .result_name = "   ",
                                                                    .logic_tree_branches = {{" A ", 0.25}}});
  // The project path keeps its leading blank, while the GMPE, unit and branch names are trimmed
  // and the measure is also put in upper case. A result name made of blanks falls back to
  // "hazard".
  EXPECT_EQ(sa, (GuiRunConfiguration{.project_file = " p.json",
                                     .gmpe_name = "BooreEtAl2014",
                                     .intensity_levels = {0.05, 0.1, 0.2},
                                     .logic_tree_branches = {{"A", 0.25}},
                                     .intensity_measure = "SA",
                                     .unit = "g",
                                     .period_s = 0.5,
                                     .result_name = "hazard"}));

  // For PGA the period text is not read at all.
  const GuiRunConfiguration pga = GuiRunConfiguration::from_strings(
      {.project_file = "~/velmora/p.json", .gmpe_name = "X", .intensity_levels = "0.1,0.2", .period_s = "junk"});
  // No measure is given, so this also shows that PGA is the default; with SA the text "junk" would
  // be refused.
  EXPECT_EQ(pga.period_s, std::nullopt);
  // A leading tilde stands for the home folder. The expected path is built from HOME, so the test
  // needs that variable to be set.
  EXPECT_EQ(pga.project_file, std::filesystem::path(std::getenv("HOME")) / "velmora/p.json");
}

TEST(DefaultReturnPeriods, AreLogSpacedWithTheDesignPeriodsInPlace) {
  // Value i is 50 * 100^(i/29), which runs from 50 to 5000 over 30 values. The design periods
  // replace computed values instead of being added: index 14 would be about 462, index 19 about
  // 1022 and index 25 about 2649. The count therefore stays 30 and the list stays sorted.
  const std::vector<double> periods = default_return_periods();
  ASSERT_EQ(periods.size(), 30U);
  EXPECT_EQ(periods.front(), 50.0);
  EXPECT_EQ(periods.back(), 5000.0);
  EXPECT_EQ(periods[14], 475.0);
  EXPECT_EQ(periods[19], 975.0);
  EXPECT_EQ(periods[25], 2475.0);
  EXPECT_TRUE(std::ranges::is_sorted(periods));
  // Generated values, computed in floating point: compared with the closed form to rounding.
  EXPECT_NEAR(periods[1], 50.0 * std::pow(100.0, 1.0 / 29.0), 1e-9);
  // Index 13, about 394, is the computed neighbour just below 475 and must not be shifted by the
  // replacement.
  EXPECT_NEAR(periods[13], 50.0 * std::pow(100.0, 13.0 / 29.0), 1e-9);
}

TEST(GeometryText, ParsesPointListsAndRefusesOtherShapes) {
  // The second argument is the depth for points that give none: the first point gets 10 km, while
  // the second keeps its own 7. Empty pieces between semicolons are skipped.
  const std::vector<GeoPoint> points = GuiProjectInput::parse_points(" 40, 30 ;; 41,31,7 ; ", 10.0);
  ASSERT_EQ(points.size(), 2U);
  EXPECT_EQ(points[0], GeoPoint(40.0, 30.0, 10.0));
  EXPECT_EQ(points[1], GeoPoint(41.0, 31.0, 7.0));

  const std::string shape = "Geometry points must use 'lat,lon' or 'lat,lon,depth', separated by semicolons.";
  // One bad point refuses the whole text, even after a good one as in "40,30;41". The number of
  // values is judged separately from whether each is a number, hence the two messages.
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {" ; ;", "Source geometry is required."},
           {"40", shape},
           {"40,30,5,1", shape},
           {"40,30;41", shape},
           {"40,north", "\"north\" is not a number."},
       }) {
    SCOPED_TRACE(text);
    EXPECT_THAT([&text = text] { GuiProjectInput::parse_points(text); },
                test::throws_error<std::invalid_argument>(message));
  }
}

// Names and the identifier carry outer blanks so that the builds below also prove trimming.
// Hypocentral depth, spacing and occurrence model are not set and come from the input's defaults.
GuiProjectInput one_source_input(std::string type, std::string geometry) {
  return {.project_name = " Bursa ",
          .site_name = " Site A ",
          .site_latitude = 40.2,
          .site_longitude = 29.0,
          .site_vs30 = 760.0,
          .source_type = std::move(type),
          .source_name = " Source ",
          .source_id = " S1 ",
          .a_value = 4.0,
          .b_value = 1.0,
          .min_magnitude = 5.0,
          .max_magnitude = 7.0,
          .bin_width = 0.1,
          .geometry_text = std::move(geometry)};
}

TEST(GuiProjectInputBuild, BuildsOneSourceOfTheTypedKind) {
  // The source type is matched without regard to case or outer blanks.
  const Project point_project = one_source_input(" pOiNt ", "40.1,29.1").build_project();
  EXPECT_EQ(point_project.name(), "Bursa");
  EXPECT_EQ(point_project.site().name(), "Site A");
  ASSERT_EQ(point_project.sources().size(), 1U);
  // A cast to a reference throws std::bad_cast for another type, so the cast itself checks the
  // kind of source. The reference points into the project, which must stay alive while it is used.
  const auto& point = dynamic_cast<const PointSource&>(*point_project.sources()[0]);
  EXPECT_EQ(point.location(), GeoPoint(40.1, 29.1, 10.0));  // the hypocentral depth
  EXPECT_EQ(point.name(), "Source");
  EXPECT_EQ(point.source_id(), "S1");
  // A third number in the geometry overrides the default depth for that point.
  const Project own_depth_project = one_source_input("Point", "40.1,29.1,4").build_project();
  const auto& own_depth = dynamic_cast<const PointSource&>(*own_depth_project.sources()[0]);
  EXPECT_EQ(own_depth.location().depth_km(), 4.0);

  const Project fault_project = one_source_input("FAULT", "40,29,9;40.2,29.3,12").build_project();
  const auto& fault = dynamic_cast<const FaultSource&>(*fault_project.sources()[0]);
  // Depths typed for trace points, here 9 and 12, are dropped: the trace lies at the surface.
  EXPECT_THAT(std::vector(fault.trace().begin(), fault.trace().end()),
              ElementsAre(GeoPoint(40, 29, 0), GeoPoint(40.2, 29.3, 0)));
  EXPECT_EQ(fault.integration_spacing_km(), 5.0);

  GuiProjectInput area_input = one_source_input("area", "40,29,3;40.5,29;40.5,29.5,8");
  area_input.occurrence_model = " Uniform ";
  const Project area_project = area_input.build_project();
  const auto& area = dynamic_cast<const AreaSource&>(*area_project.sources()[0]);
  // The vertices mix typed depths with none, and all must end at 0, including the one that would
  // otherwise take the default depth.
  for (const GeoPoint& vertex : area.polygon()) EXPECT_EQ(vertex.depth_km(), 0.0);
  EXPECT_EQ(area.occurrence_model(), "uniform");
  EXPECT_EQ(area.annulus_width_km(), 5.0);
}

TEST(GuiProjectInputBuild, RefusesGeometryThatDoesNotFitTheType) {
  // A point needs exactly one position, a fault at least two and an area at least three, so each
  // row is one off its limit. The "Line" row has enough points for a fault, so only its type can
  // be refused.
  for (const auto& [type, geometry, message] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"Point", "40,29;40.1,29", "Point source geometry must contain exactly one point."},
           {"Fault", "40,29", "Fault source geometry requires at least two trace points."},
           {"Area", "40,29;40.5,29", "Area source geometry requires at least three polygon vertices."},
           {"Line", "40,29;40.5,29", "Source type must be Point, Fault or Area."},
       }) {
    SCOPED_TRACE(type);
    const auto build = [&type = type, &geometry = geometry] { one_source_input(type, geometry).build_project(); };
    EXPECT_THAT(build, test::throws_error<std::invalid_argument>(message));
  }
  // The site is checked first, before the geometry.
  GuiProjectInput bad_site = one_source_input("Line", "");
  // Type and geometry are invalid too and would give std::invalid_argument; a ValidationError for
  // latitude 91 shows that neither was reached.
  bad_site.site_latitude = 91.0;
  EXPECT_THROW(bad_site.build_project(), ValidationError);
}

TEST(GuiSourceInputs, BuildTheirSourcesAndNameTheSourceInRefusals) {
  // With an empty name the refusal falls back to the source identifier, so the message still tells
  // which source is meant.
  const GuiFaultSourceInput fault{.name = "",
                                  .source_id = "F7",
                                  .a_value = 3.5,
                                  .b_value = 1.0,
                                  .min_magnitude = 5.0,
                                  .max_magnitude = 7.0,
                                  .bin_width = 0.1,
                                  .coordinates_text = "40,29",
                                  .upper_depth_km = 0,
                                  .lower_depth_km = 15,
                                  .dip_degrees = 90,
                                  .rake_degrees = 0,
                                  .integration_spacing_km = 5};
  EXPECT_THAT([&] { (void)fault.build_source(); },
              test::throws_error<std::invalid_argument>("F7: fault source requires at least two vertices."));
  GuiAreaSourceInput area{.name = " Marmara ",
                          .source_id = "A1",
                          .a_value = 3.5,
                          .b_value = 1.0,
                          .min_magnitude = 5.0,
                          .max_magnitude = 7.0,
                          .bin_width = 0.1,
                          .coordinates_text = "40,29;41,29"};
  // The message quotes the name as typed, blanks included, while the source built below carries
  // the trimmed name.
  EXPECT_THAT([&] { (void)area.build_source(); },
              test::throws_error<std::invalid_argument>(" Marmara : area source requires at least three vertices."));
  area.coordinates_text = "40,29,5;41,29;41,30";
  const AreaSource built = area.build_source();
  EXPECT_EQ(built.name(), "Marmara");
  // No occurrence model was set, so a Gaussian one is the default for an area input.
  EXPECT_TRUE(built.is_gaussian());
  EXPECT_EQ(built.polygon()[0].depth_km(), 0.0);

  // A point input takes its position and depth as separate numbers, so no geometry text is parsed
  // and the 12 km depth arrives unchanged.
  const PointSource point = GuiPointSourceInput{.name = " P ",
                                                .source_id = " P1 ",
                                                .latitude = 40,
                                                .longitude = 29,
                                                .depth_km = 12,
                                                .a_value = 3,
                                                .b_value = 1,
                                                .min_magnitude = 5,
                                                .max_magnitude = 6,
                                                .bin_width = 0.5,
                                                .rake_degrees = 90}
                                .build_source();
  EXPECT_EQ(point.location(), GeoPoint(40, 29, 12));
  EXPECT_EQ(point.source_id(), "P1");
  EXPECT_EQ(point.rake_degrees(), 90.0);
}

TEST(Model1Applicability, ListsThePublishedDomainsByExactName) {
  // The values are minimum and maximum distance in km, minimum and maximum magnitude, and the
  // label of the distance measure.
  EXPECT_EQ(model1_applicability("YoungsEtAl1997SInter"),
            (GmpeModel1Applicability{8.5, 550.0, 5.0, 8.2, "Rupture distance"}));
  EXPECT_EQ(model1_applicability("KayabaliBeyaz2011Revised"),
            (GmpeModel1Applicability{0.0, 200.0, 4.0, 7.4, "Epicentral distance"}));
  EXPECT_EQ(model1_applicability("Idriss2014"), (GmpeModel1Applicability{0.0, 150.0, 5.0, 8.5, "Rupture distance"}));
  // The lookup is case-sensitive, and a name it does not know gives an empty optional instead of
  // an exception.
  EXPECT_EQ(model1_applicability("idriss2014"), std::nullopt);
}

}  // namespace
}  // namespace velmora
