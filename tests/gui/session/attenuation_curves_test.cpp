/*
 * Checks the median PGA curves that gmpe_attenuation_curves computes for one GMPE over magnitude
 * and distance. Without explicit lists the function derives both from the model's applicability
 * domain; with them it uses the given values and reports magnitudes outside the domain separately.
 * Built-in models are looked up by name, and user-defined ones must be registered before the call.
 */
#include "velmora/gui/session/attenuation_curves.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gmpe/user_defined/example_definition.hpp"
#include "support/expect_error.hpp"
#include "velmora/gmpe/registry.hpp"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<double> magnitudes_of(const GmpeAttenuationCurves& result) {
  std::vector<double> magnitudes;
  for (const AttenuationCurve& curve : result.curves) magnitudes.push_back(curve.magnitude);
  return magnitudes;
}

// The last distance is included; multiples of 5 are exact in a double, so the comparison at the
// end cannot miss it by rounding.
std::vector<double> every_5_km(double first, double last) {
  std::vector<double> distances;
  for (double d = first; d <= last; d += 5.0) distances.push_back(d);
  return distances;
}

TEST(AttenuationCurves, DefaultMagnitudesAndDistancesSpanThePublishedDomain) {
  struct Case {
    std::string gmpe;
    std::vector<double> magnitudes;
    std::vector<double> distances_km;
  };
  const std::vector<Case> cases = {
      {"KayabaliBeyaz2011Revised", {4.0, 5.0, 7.0, 7.4}, every_5_km(5, 200)},
      {"GulkanKalkan2002", {5.0, 6.0, 7.0, 7.5}, every_5_km(5, 150)},
      {"BooreEtAl2014", {5.0, 6.0, 7.0, 8.0}, every_5_km(5, 400)},
      {"AkkarCagnan2010", {5.0, 6.0, 7.0, 7.6}, every_5_km(5, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gmpe);
    // Neither magnitudes nor distances are given, so both lists checked below are the function's
    // own choice.
    const GmpeAttenuationCurves result = gmpe_attenuation_curves({.gmpe_name = c.gmpe, .vs30_m_s = 760.0});
    EXPECT_EQ(magnitudes_of(result), c.magnitudes);
    EXPECT_EQ(result.distances_km, c.distances_km);
    EXPECT_TRUE(result.omitted_magnitudes.empty());
    for (const AttenuationCurve& curve : result.curves) {
      ASSERT_EQ(curve.median_pga_g.size(), c.distances_km.size());
      // Attenuation: the median falls with distance.
      EXPECT_GT(curve.median_pga_g.front(), curve.median_pga_g.back());
    }
  }
}

TEST(AttenuationCurves, OmitsMagnitudesOutsideTheDomain) {
  const GmpeAttenuationCurves result = gmpe_attenuation_curves({.gmpe_name = "GulkanKalkan2002",
                                                                .vs30_m_s = 400.0,
                                                                .magnitudes = {{4.5, 6.0, 7.6}},
                                                                .distances_km = {{10.0, 20.0}}});
  // A magnitude outside the domain is no error: 4.5 and 7.6 get no curve but are listed in the
  // order given.
  EXPECT_THAT(magnitudes_of(result), ElementsAre(6.0));
  EXPECT_THAT(result.omitted_magnitudes, ElementsAre(4.5, 7.6));
  EXPECT_EQ(result.applicability.distance_label, "Joyner-Boore distance");
}

// Registered models outlive a single test body, so they are cleared after each test to keep their
// names from reaching the next one.
class UserModelCurves : public ::testing::Test {
 protected:
  void TearDown() override { clear_user_defined_gmpes(); }

  // Starts from the shared example definition and replaces just the name and the two ranges, so
  // the expected domains follow from the arguments.
  static void register_model(const std::string& name, std::pair<double, double> distance_range_km,
                             std::pair<double, double> magnitude_range = {4.0, 7.5}) {
    UserDefinedGmpeDefinition::Fields fields = test::example_fields();
    fields.name = name;
    fields.distance_range_km = distance_range_km;
    fields.magnitude_range = magnitude_range;
    register_user_defined_gmpe(UserDefinedPgaGmpe(UserDefinedGmpeDefinition(fields)));
  }
};

TEST_F(UserModelCurves, TakeTheirDomainFromTheRegistry) {
  register_model("Local", {2.0, 23.0});
  const GmpeAttenuationCurves result = gmpe_attenuation_curves({.gmpe_name = "Local", .vs30_m_s = 760.0});
  EXPECT_EQ(result.applicability, (GmpeModel1Applicability{2.0, 23.0, 4.0, 7.5, "Rjb"}));
  // The distances are the multiples of 5 km inside 2 to 23 km; the ends of the range are not
  // added.
  EXPECT_THAT(result.distances_km, ElementsAreArray({5.0, 10.0, 15.0, 20.0}));
  // The five candidates are 4, 5, 6, 7 and the upper limit 7.5, so 6 is the one left out.
  EXPECT_THAT(magnitudes_of(result), ElementsAre(4.0, 5.0, 7.0, 7.5));  // first two and last two of five

  // A small-magnitude domain (as of TusaLanger2016): four magnitudes evenly spaced over it.
  register_model("Small", {0.5, 100.0}, {0.5, 4.8});
  const GmpeAttenuationCurves small = gmpe_attenuation_curves({.gmpe_name = "Small", .vs30_m_s = 760.0});
  // The range is 4.8 - 0.5 = 4.3 wide, so three equal steps of about 1.433 give 0.5, 1.933, 3.367
  // and 4.8.
  EXPECT_THAT(magnitudes_of(small), ElementsAre(0.5, 0.5 + 4.3 / 3.0, 0.5 + 2.0 * 4.3 / 3.0, 4.8));
  EXPECT_EQ(small.distances_km, every_5_km(5, 100));

  // Within 0 to 4.5 km the only multiple of 5 is 0, which is not positive, so no default distance
  // remains and the call is refused.
  register_model("Near", {0.0, 4.5});
  EXPECT_THAT(
      [] { gmpe_attenuation_curves({.gmpe_name = "Near", .vs30_m_s = 760.0}); },
      test::throws_error<std::invalid_argument>("Near has no valid MODEL 1 distance at a positive 5-km multiple "
                                                "inside its published range [0, 4.5] km."));
}

}  // namespace
}  // namespace velmora
