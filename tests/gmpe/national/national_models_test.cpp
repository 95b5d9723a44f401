// The checks and conventions the three national models share: faulting styles, catalogue names,
// declared capabilities, the order and text of the range refusals, and SA row selection.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gmpe/faulting_style.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"

namespace velmora {
namespace national_models_cases {

// With no measure given, the models accept the distance as being in their own measure; a test that
// wants the measure check must pass one explicitly.
GmpeInput input(double magnitude, double distance_km, std::optional<DistanceMeasureValue> measure = std::nullopt,
                double vs30_m_s = 760.0) {
  return GmpeInput({.magnitude = magnitude,
                    .distance_km = distance_km,
                    .vs30_m_s = vs30_m_s,
                    .distance_measure = std::move(measure)});
}

TEST(FaultingStyle, ConvertsItsTextValuesAndRefusesAnythingElse) {
  const std::vector<std::pair<std::string, FaultingStyle>> members{{"strike_slip", FaultingStyle::STRIKE_SLIP},
                                                                   {"normal", FaultingStyle::NORMAL},
                                                                   {"reverse", FaultingStyle::REVERSE},
                                                                   {"unspecified", FaultingStyle::UNSPECIFIED}};
  for (const auto& [text, style] : members) {
    EXPECT_EQ(to_text(style), text);
    EXPECT_EQ(to_faulting_style(text), style);
    // The overload that takes a style hands a known one back unchanged, so callers can pass either
    // form.
    EXPECT_EQ(to_faulting_style(style), style);
  }
  // Matching is exact: a capital letter, a synonym, a hyphen in place of the underscore, a leading
  // space and an empty text are each refused, so nothing is trimmed or folded to lower case.
  for (const std::string text : {"Normal", "thrust", "strike-slip", " normal", ""}) {
    EXPECT_THAT([&] { to_faulting_style(text); }, test::throws_validation_error("Unsupported faulting style.")) << text;
  }
  // 9 is none of the four styles. The enum overload checks its argument too, so a value made by a
  // cast gets the same error as an unknown text.
  EXPECT_THAT([] { to_faulting_style(static_cast<FaultingStyle>(9)); },
              test::throws_validation_error("Unsupported faulting style."));
}

TEST(NationalModels, CatalogueNamesAreTheModelTypeNamesInOrder) {
  // The names are compared by position, so reordering the constant fails here even if it still
  // holds the same three names.
  ASSERT_EQ(TURKIYE_BUILTIN_GMPE_NAMES.size(), 3u);
  EXPECT_EQ(TURKIYE_BUILTIN_GMPE_NAMES[0], KayabaliBeyaz2011Revised().type_name());
  EXPECT_EQ(TURKIYE_BUILTIN_GMPE_NAMES[1], GulkanKalkan2002().type_name());
  EXPECT_EQ(TURKIYE_BUILTIN_GMPE_NAMES[2], AkkarCagnan2010().type_name());
  EXPECT_EQ(KayabaliBeyaz2011Revised().name(), "Kayabali & Beyaz (2011) Revised");
  EXPECT_EQ(GulkanKalkan2002().name(), "Gulkan & Kalkan (2002)");
  EXPECT_EQ(AkkarCagnan2010().name(), "Akkar & Cagnan (2010)");
  EXPECT_EQ(AkkarCagnan2010(FaultingStyle::NORMAL, "AC normal").name(), "AC normal");
}

TEST(NationalModels, DeclareTheirTablePeriodsAndDistanceMeasure) {
  const KayabaliBeyaz2011Revised kb;
  EXPECT_TRUE(kb.capabilities().supports_pga());
  EXPECT_FALSE(kb.capabilities().supports_sa());
  EXPECT_EQ(kb.capabilities().distance_measure(), DistanceMeasureType::EPICENTRAL);
  // A PGA-only model answers with null, so callers must test as_sa() or the capabilities before
  // asking for SA.
  EXPECT_EQ(kb.as_sa(), nullptr);

  const GulkanKalkan2002 gk;
  const AkkarCagnan2010 ac;
  for (const PgaGmpe* model : std::vector<const PgaGmpe*>{&gk, &ac}) {
    EXPECT_TRUE(model->capabilities().supports_pga());
    EXPECT_EQ(model->capabilities().distance_measure(), DistanceMeasureType::JOYNER_BOORE);
    // The SA interface is the same object seen through another type, not a separate model.
    EXPECT_EQ(model->as_sa(), model);
    for (const SpectralAcceleration& ordinate : model->capabilities().spectral_accelerations()) {
      EXPECT_EQ(ordinate.damping_ratio(), 0.05);
    }
  }
  // One less than the 47 rows of the coefficient table, because the PGA row at period 0 is not an
  // SA period. The same holds below for 14 periods out of 15 rows.
  EXPECT_EQ(gk.capabilities().spectral_accelerations().size(), 46u);
  EXPECT_EQ(ac.capabilities().spectral_accelerations().size(), 14u);
  // One declaration per model type, whatever the instance.
  EXPECT_EQ(&AkkarCagnan2010(FaultingStyle::REVERSE).capabilities(), &ac.capabilities());
  // Addresses are compared, not contents: the two instances must refer to one shared object. The
  // temporary lives until the end of the full expression, so the reference is still usable here.
  EXPECT_EQ(&GulkanKalkan2002("other").capabilities(), &gk.capabilities());
}

// One model's evaluations (PGA and, where offered, an SA period) for the table-driven checks.
struct ModelUnderTest {
  // Labels the evaluation in failure traces, since one model can appear more than once.
  std::string label;
  std::shared_ptr<const PgaGmpe> model;
  // Hides whether PGA or SA is evaluated, so that the range checks run the same way over both
  // paths.
  std::function<LognormalGroundMotion(const GmpeInput&)> evaluate;
};

// Each closure captures its shared pointer by value, so the model outlives this function. The SA
// periods 1.0 and 0.2 s are in the tables of their models; an unlisted one would raise the period
// error before the range checks could be seen.
std::vector<ModelUnderTest> evaluations() {
  const auto kb = std::make_shared<KayabaliBeyaz2011Revised>();
  const auto gk = std::make_shared<GulkanKalkan2002>();
  const auto ac = std::make_shared<AkkarCagnan2010>();
  return {
      {"KB PGA", kb, [kb](const GmpeInput& in) { return kb->pga(in); }},
      {"GK PGA", gk, [gk](const GmpeInput& in) { return gk->pga(in); }},
      {"GK SA(1)", gk, [gk](const GmpeInput& in) { return gk->sa(in, 1.0); }},
      {"AC PGA", ac, [ac](const GmpeInput& in) { return ac->pga(in); }},
      {"AC SA(0.2)", ac, [ac](const GmpeInput& in) { return ac->sa(in, 0.2); }},
  };
}

// One input and its expected outcome. It applies to each evaluation whose model has this type
// name, so a GulkanKalkan2002 case runs for both PGA and SA(1).
struct RangeCase {
  std::string type_name;
  double magnitude;
  double distance_km;
  std::optional<std::string> measure;
  std::string message;  // empty: accepted
};

TEST(NationalModels, CheckMeasureThenMagnitudeThenDistanceWithInclusiveEnds) {
  const std::string kb_m = "Moment magnitude must be within the published range [4, 7.4].";
  const std::string kb_r = "Epicentral distance (km) must be within the published range [0, 200].";
  const std::string gk_m = "Moment magnitude must be within the published range [5, 7.5].";
  const std::string gk_r = "Joyner-Boore distance (km) must be within the published range [0, 150].";
  const std::string ac_m = "Moment magnitude must be within the published range [5, 7.6].";
  const std::string ac_r = "Joyner-Boore distance (km) must be within the published range [0, 200].";
  const std::vector<RangeCase> cases{
      {"KayabaliBeyaz2011Revised", 4.0, 0.0, "Repi", ""},
      {"KayabaliBeyaz2011Revised", 7.4, 200.0, std::nullopt, ""},
      {"KayabaliBeyaz2011Revised", 7.45, 20.0, std::nullopt, kb_m},
      {"KayabaliBeyaz2011Revised", 3.99, 20.0, "Repi", kb_m},
      {"KayabaliBeyaz2011Revised", 6.0, 200.01, std::nullopt, kb_r},
      {"KayabaliBeyaz2011Revised", 6.0, 10.0, "Rjb", "This GMPE requires Repi distance."},
      {"KayabaliBeyaz2011Revised", 9.0, 500.0, "Rrup", "This GMPE requires Repi distance."},
      {"KayabaliBeyaz2011Revised", 9.0, 500.0, std::nullopt, kb_m},
      {"GulkanKalkan2002", 5.0, 0.0, "Rjb", ""},
      {"GulkanKalkan2002", 7.5, 150.0, std::nullopt, ""},
      {"GulkanKalkan2002", 4.99, 10.0, std::nullopt, gk_m},
      {"GulkanKalkan2002", 7.51, 10.0, std::nullopt, gk_m},
      {"GulkanKalkan2002", 6.0, 150.5, "Rjb", gk_r},
      {"GulkanKalkan2002", 6.0, 10.0, "Repi", "This GMPE requires Rjb distance."},
      {"GulkanKalkan2002", 8.0, 300.0, std::nullopt, gk_m},
      {"AkkarCagnan2010", 5.0, 0.0, std::nullopt, ""},
      {"AkkarCagnan2010", 7.6, 200.0, "Rjb", ""},
      {"AkkarCagnan2010", 7.61, 10.0, std::nullopt, ac_m},
      {"AkkarCagnan2010", 6.0, 200.1, std::nullopt, ac_r},
      {"AkkarCagnan2010", 4.0, 10.0, "Rrup", "This GMPE requires Rjb distance."},
  };
  for (const ModelUnderTest& model : evaluations()) {
    for (const RangeCase& c : cases) {
      // Names must match type_name() exactly: a case that matches no evaluation is passed over
      // without a failure. As listed, 8 cases run once and 12 run twice, which makes 32 checks.
      if (c.type_name != model.model->type_name()) continue;
      SCOPED_TRACE(model.label + " M " + std::to_string(c.magnitude) + " R " + std::to_string(c.distance_km));
      std::optional<DistanceMeasureValue> measure;
      if (c.measure) measure = *c.measure;
      const GmpeInput in = input(c.magnitude, c.distance_km, measure);
      if (c.message.empty()) {
        // Finite is enough here, and it matters at distance 0, where a bare logarithm of the
        // distance would be minus infinity.
        EXPECT_TRUE(std::isfinite(model.evaluate(in).mean_ln_g()));
      } else {
        EXPECT_THAT([&] { model.evaluate(in); }, test::throws_validation_error(c.message));
      }
    }
  }
}

TEST(NationalModels, UnsupportedSaPeriodsGetTheRequireSaMessage) {
  const std::string gk_list =
      "0.1, 0.11, 0.12, 0.13, 0.14, 0.15, 0.16, 0.17, 0.18, 0.19, 0.2, 0.22, 0.24, 0.26, 0.28, 0.3, 0.32, 0.34, "
      "0.36, 0.38, 0.4, 0.42, 0.44, 0.46, 0.48, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1, 1.1, 1.2, "
      "1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2";
  const std::string ac_list = "0.03, 0.05, 0.075, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2";
  const GmpeInput in = input(6.0, 10.0);
  // The period is checked before the input's ranges.
  const GmpeInput out_of_range = input(9.0, 10.0);
  // 0.21 s lies between the rows at 0.2 and 0.22 s. The input is within range, so only the period
  // can be at fault.
  EXPECT_THAT([&] { GulkanKalkan2002().sa(in, 0.21); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.21 s). Supported periods (s): " + gk_list + "."));
  // 1e-11 s off the key is outside the tolerance, although the message prints the period as 0.1, a
  // value that its own list contains. The magnitude of 9 would be refused as well, so this error
  // shows that the period check comes first.
  EXPECT_THAT([&] { GulkanKalkan2002().sa(out_of_range, 0.1 + 1e-11); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.1 s). Supported periods (s): " + gk_list + "."));
  EXPECT_THAT([&] { AkkarCagnan2010().sa(out_of_range, 3.0); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(3 s). Supported periods (s): " + ac_list + "."));
  // These are refused as invalid values, with a different error type from unlisted periods. NaN
  // belongs here because it compares false with everything: a check written as "period <= 0" would
  // let it through.
  for (const double not_positive : {0.0, -0.1, std::nan("")}) {
    EXPECT_THAT([&] { AkkarCagnan2010().sa(in, not_positive); },
                test::throws_validation_error("Requested SA period must be greater than zero."));
  }
  // Within the tolerance of the PGA row's key, which is no SA period.
  EXPECT_THAT([&] { GulkanKalkan2002().sa(in, 1e-13); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(1e-13 s). Supported periods (s): " + gk_list + "."));
  // With no SA periods declared, the message ends after the refused period and has no list.
  EXPECT_THAT([] { KayabaliBeyaz2011Revised().capabilities().require_sa(1.0); },
              test::throws_error<UnsupportedIntensityMeasureError>("This GMPE does not support SA(1 s)."));
}

TEST(NationalModels, SaUsesTheRowOfThePeriodWithinOnePicosecond) {
  // M 6 at 20 km is within the ranges of both models, so the one input serves them both.
  const GmpeInput in = input(6.0, 20.0, std::nullopt, 400.0);
  const GulkanKalkan2002 gk;
  // Each row's sigma is distinct from its neighbours', so it shows which row was used.
  EXPECT_EQ(gk.sa(in, 0.11).sigma_ln(), 0.618);
  EXPECT_EQ(gk.sa(in, 0.1).sigma_ln(), 0.621);
  EXPECT_EQ(gk.sa(in, 0.12).sigma_ln(), 0.615);
  // Half a picosecond off still selects the 0.11 s row. Equal means show that the requested period
  // only picks the row and does not enter the result, and that nothing is interpolated towards the
  // 0.12 s row.
  EXPECT_EQ(gk.sa(in, 0.11 + 5e-13).mean_ln_g(), gk.sa(in, 0.11).mean_ln_g());
  EXPECT_EQ(gk.sa(in, 2.0).sigma_ln(), 0.895);

  const AkkarCagnan2010 ac;
  // This model keeps the two parts of its sigma apart, so the row is recognised by phi and tau
  // instead of by one total.
  EXPECT_EQ(ac.sa(in, 0.075).phi_ln(), 0.6849);
  EXPECT_EQ(ac.sa(in, 0.075).tau_ln(), 0.5144);
  // The tolerance works on both sides of the key: above it for the 0.11 s row, below it here.
  EXPECT_EQ(ac.sa(in, 0.075 - 5e-13).mean_ln_g(), ac.sa(in, 0.075).mean_ln_g());
  // PGA comes from the row at period 0, whose phi is 0.6527.
  EXPECT_EQ(ac.pga(in).phi_ln(), 0.6527);
}

}  // namespace national_models_cases
}  // namespace velmora
