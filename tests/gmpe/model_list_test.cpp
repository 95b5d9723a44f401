#include "velmora/gmpe/model_list.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gmpe/complete_input.hpp"
#include "velmora/gmpe/catalogue.hpp"

namespace velmora {
namespace {

// A model this build holds is the model its facts describe, and evaluates every intensity it
// declares at the four corners of its limits (a fixed window for models without limits), on rock
// and on stiff soil. A model joining the list is checked here without a line of its own.
TEST(ModelList, EveryBuiltModelMatchesItsFactsAndEvaluatesAtTheCornersOfItsLimits) {
  std::size_t built = 0;
  for (const GmpeModelEntry& entry : gmpe_models()) {
    const ModelFacts& facts = entry.facts;
    if (entry.factory == nullptr) continue;
    ++built;
    SCOPED_TRACE(std::string(facts.type_name));
    const GmpePtr model = entry.factory();
    EXPECT_EQ(model->type_name(), facts.type_name);
    EXPECT_EQ(model->name(), facts.display_name);
    EXPECT_EQ(model->capabilities().distance_measure(), facts.distance_measure);
    EXPECT_EQ(model->as_sa() != nullptr, model->capabilities().supports_sa());

    const GmpeLimits limits = test::exercised_limits(facts);
    for (const double magnitude : {limits.magnitude.lower, limits.magnitude.upper}) {
      for (const double distance_km : {limits.distance_km.lower, limits.distance_km.upper}) {
        for (const double vs30_m_s : {400.0, 760.0}) {
          const GmpeInput inputs = test::complete_input(facts, magnitude, distance_km, vs30_m_s);
          SCOPED_TRACE("M " + std::to_string(magnitude) + ", R " + std::to_string(distance_km) + " km, Vs30 " +
                       std::to_string(vs30_m_s));
          if (model->capabilities().supports_pga()) {
            EXPECT_NO_THROW(model->pga(inputs));
          }
          for (const double period_s : model->capabilities().supported_sa_periods_s()) {
            EXPECT_NO_THROW(model->as_sa()->sa(inputs, period_s)) << "SA " << period_s;
          }
        }
      }
    }
  }
  EXPECT_GE(built, TURKIYE_BUILTIN_GMPE_NAMES.size());
}

TEST(ModelList, FiniteRuptureContextIsReadByTypeName) {
  for (const GmpeModelEntry& entry : gmpe_models()) {
    if (entry.factory == nullptr) continue;
    EXPECT_EQ(needs_finite_rupture_context(*entry.factory()), entry.facts.finite_rupture_context)
        << entry.facts.type_name;
  }
  EXPECT_TRUE(find_gmpe_model("ChiouYoungs2014")->facts.finite_rupture_context);
  EXPECT_FALSE(find_gmpe_model("AkkarCagnan2010")->facts.finite_rupture_context);
  EXPECT_EQ(find_gmpe_model("chiouyoungs2014"), nullptr);
}

// The national models are picked by their aliases only, every other catalogue model by its type
// name; library models outside the catalogue are no choices.
TEST(ModelList, CommandLineChoicesFollowTheCatalogue) {
  std::vector<std::string_view> choices;
  for (const CommandLineModelChoice& choice : command_line_model_choices()) {
    choices.push_back(choice.choice);
    EXPECT_NE(find_builtin_gmpe_entry(choice.type_name), nullptr) << choice.choice;
  }
  std::vector<std::string_view> expected{"kayabali-beyaz-2011-revised", "kayabali-beyaz-2011", "gulkan-kalkan-2002",
                                         "akkar-cagnan-2010"};
  expected.insert(expected.end(), INTERNATIONAL_MAJOR_GMPE_NAMES.begin(), INTERNATIONAL_MAJOR_GMPE_NAMES.end());
  EXPECT_THAT(choices, ::testing::ElementsAreArray(expected));
}

}  // namespace
}  // namespace velmora
