/*
 * Holds the built-in model tables to independently written values and checks that the ways of
 * reading them agree. The model list is the common source: catalogue entries, limit lookups and
 * default models are each compared with its rows, by type name. Names are treated differently by
 * the two kinds of lookup: get_builtin_gmpe trims white space and throws for an unknown name,
 * while the limit lookups want an exact match and return an empty optional. The last test reads a
 * job file from the examples and checks that its models offer the periods it asks for.
 */
#include "velmora/gmpe/catalogue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gmpe/limit_bounds.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/gmpe/builtin_limits.hpp"
#include "velmora/gmpe/model_list.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"

namespace velmora {
namespace {

using test::Bounds;
using test::bounds;

// A full row of all three tables, written out independently of the tables' source.
struct ExpectedRow {
  std::string name;
  std::string display_name;
  std::string region;
  std::string tectonic_regime;
  DistanceMeasureType distance_measure;
  // Both bounds are written as lower, then upper. The distance is in the measure named by
  // distance_measure, so the two fields must be changed together.
  Bounds distance_km;
  Bounds magnitude;
};

// A sample rather than a copy of the tables: it takes in four tectonic regimes and three distance
// measures, including rows whose lower distance limit is above zero.
const std::vector<ExpectedRow> SAMPLE_ROWS{
    {"KayabaliBeyaz2011Revised",
     "Kayabali & Beyaz (2011) Revised",
     "Turkiye",
     "Active Shallow Crust",
     DistanceMeasureType::EPICENTRAL,
     {0.0, 200.0},
     {4.0, 7.4}},
    {"CampbellBozorgnia2014",
     "Campbell & Bozorgnia (2014)",
     "International",
     "Active Shallow Crust",
     DistanceMeasureType::RUPTURE,
     {0.0, 300.0},
     {3.3, 8.5}},
    {"YoungsEtAl1997SInter",
     "Youngs et al. (1997) \xE2\x80\x94 Subduction Interface",
     "International",
     "Subduction Interface",
     DistanceMeasureType::RUPTURE,
     {8.5, 550.0},
     {5.0, 8.2}},
    {"AbrahamsonEtAl2015SSlab",
     "Abrahamson, Gregor & Addo (2015) \xE2\x80\x94 Subduction Intraslab",
     "International",
     "Subduction Intraslab",
     DistanceMeasureType::HYPOCENTRAL,
     {0.0, 300.0},
     {5.0, 8.0}},
    {"TusaLanger2016",
     "Tusa & Langer (2016) \xE2\x80\x94 Volcanic Crust",
     "International",
     "Volcanic Crust",
     DistanceMeasureType::HYPOCENTRAL,
     {0.5, 100.0},
     {0.5, 4.8}},
};

TEST(BuiltinCatalogue, TablesHaveTheirRowsInCatalogueOrder) {
  const auto rows = builtin_catalogue_models();
  const std::vector<GmpeCatalogueEntry>& entries = get_builtin_gmpe_catalogue();
  // The sizes are asserted, not just expected, because the loop below uses one index for rows,
  // entries and the name lists.
  ASSERT_EQ(rows.size(), 22U);
  ASSERT_EQ(entries.size(), 22U);
  EXPECT_EQ(INTERNATIONAL_MAJOR_GMPE_NAMES.size(), 19U);

  std::set<std::string_view> names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ModelFacts& facts = rows[i].facts;
    SCOPED_TRACE(facts.type_name);
    names.insert(facts.type_name);
    // The catalogue puts the 3 Turkish models before the 19 international ones, so row 3 matches
    // international name 0 and row 21 matches name 18. Adding a Turkish model means changing the 3
    // here and in the region check.
    EXPECT_EQ(facts.type_name, i < 3 ? TURKIYE_BUILTIN_GMPE_NAMES[i] : INTERNATIONAL_MAJOR_GMPE_NAMES[i - 3]);
    EXPECT_EQ(facts.region, i < 3 ? "Turkiye" : "International");
    EXPECT_THAT(facts.tectonic_regime,
                ::testing::AnyOf("Active Shallow Crust", "Subduction Interface", "Subduction Intraslab",
                                 "Stable Continental", "Volcanic Crust"));
    ASSERT_TRUE(facts.limits.has_value());
    EXPECT_LT(facts.limits->distance_km.lower, facts.limits->distance_km.upper);
    EXPECT_LT(facts.limits->magnitude.lower, facts.limits->magnitude.upper);
    // The expected entry borrows its gmpe_type from the entry under test, so this comparison says
    // nothing about that field; the next check ties it to the row by name.
    EXPECT_EQ(entries[i], GmpeCatalogueEntry(std::string(facts.type_name), std::string(facts.region),
                                             std::string(facts.tectonic_regime), entries[i].gmpe_type()));
    EXPECT_EQ(entries[i].gmpe_type().type_name(), facts.type_name);
  }
  // The set drops repeats, so 22 names from 22 rows means that no type name occurs twice.
  EXPECT_EQ(names.size(), 22U);
  // Of the library models outside the catalogue, only Idriss2014 has limits.
  std::vector<std::string_view> limited;
  // Walks the whole library, not just the catalogue: 22 catalogue rows plus one other model make
  // the 23 expected below. Since that model must come last, the order of the list matters too.
  for (const GmpeModelEntry& model : gmpe_models()) {
    if (model.facts.limits) limited.push_back(model.facts.type_name);
  }
  ASSERT_EQ(limited.size(), 23U);
  EXPECT_EQ(limited.back(), "Idriss2014");
  EXPECT_EQ(bounds(*builtin_gmpe_distance_limits("Idriss2014")), Bounds(0.0, 150.0));
  EXPECT_EQ(bounds(*builtin_gmpe_magnitude_limits("Idriss2014")), Bounds(5.0, 8.5));
}

TEST(BuiltinCatalogue, SampleRowsHoldThePublishedValues) {
  for (const ExpectedRow& expected : SAMPLE_ROWS) {
    SCOPED_TRACE(expected.name);
    const GmpeModelEntry* row = find_gmpe_model(expected.name);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->in_catalogue);
    EXPECT_EQ(row->facts.display_name, expected.display_name);
    EXPECT_EQ(row->facts.region, expected.region);
    EXPECT_EQ(row->facts.tectonic_regime, expected.tectonic_regime);
    EXPECT_EQ(row->facts.distance_measure, expected.distance_measure);
    // Reads the limits through the lookup by name instead of from the row, so that the sample
    // values also cover that path.
    const std::optional<GmpeLimits> limits = builtin_gmpe_limits(expected.name);
    ASSERT_TRUE(limits.has_value());
    EXPECT_EQ(bounds(limits->distance_km), expected.distance_km);
    EXPECT_EQ(bounds(limits->magnitude), expected.magnitude);
  }
}

// A model this build holds must agree with its row (the limits are in its declared measure); any
// other row refuses to make a model, naming it.
TEST(BuiltinCatalogue, EveryRowMakesItsModelOrSaysItIsNotInThisBuild) {
  for (const GmpeModelEntry& row : builtin_catalogue_models()) {
    const ModelFacts& facts = row.facts;
    SCOPED_TRACE(facts.type_name);
    const GmpeCatalogueEntry* entry = find_builtin_gmpe_entry(facts.type_name);
    ASSERT_NE(entry, nullptr);
    // Which models have a default depends on the build, so both outcomes are accepted, but each is
    // checked in full: a model must match its row, and a missing one must refuse.
    if (entry->gmpe_type().has_default_model()) {
      const GmpePtr model = get_builtin_gmpe(facts.type_name);
      EXPECT_EQ(model->type_name(), facts.type_name);
      EXPECT_EQ(model->name(), facts.display_name);
      EXPECT_EQ(model->capabilities().distance_measure(), facts.distance_measure);
    } else {
      const std::string message = "GMPE is not available in this build: \"" + std::string(facts.type_name) + "\".";
      // Asking by name and asking the entry's type must fail alike, with the same error type and
      // text.
      EXPECT_THAT([&] { get_builtin_gmpe(facts.type_name); }, test::throws_error<LookupError>(message));
      EXPECT_THAT([&] { entry->gmpe_type().make_default(); }, test::throws_error<LookupError>(message));
    }
  }
  // The Turkish models get no such leeway: each must be makeable, or the refusing branch above
  // would let a lost one pass.
  for (const std::string_view name : TURKIYE_BUILTIN_GMPE_NAMES) {
    EXPECT_TRUE(find_builtin_gmpe_entry(name)->gmpe_type().has_default_model()) << name;
  }
}

TEST(BuiltinCatalogue, GetBuiltinGmpeTrimsAndMakesANewDefaultModelEachCall) {
  const GmpePtr first = get_builtin_gmpe(" GulkanKalkan2002 ");
  EXPECT_EQ(first->type_name(), "GulkanKalkan2002");
  // A no-break space typed in a form is white space too.
  const GmpePtr second = get_builtin_gmpe("\xC2\xA0GulkanKalkan2002\t");
  EXPECT_EQ(second->type_name(), "GulkanKalkan2002");
  // Compares the pointers, not the models: two calls must give two separate objects.
  EXPECT_NE(first, second);

  // The faulting style belongs to the concrete class, so the shared base pointer is cast first;
  // the cast gives null if the name produced another type.
  const auto akkar_cagnan = std::dynamic_pointer_cast<const AkkarCagnan2010>(get_builtin_gmpe("AkkarCagnan2010"));
  ASSERT_NE(akkar_cagnan, nullptr);
  EXPECT_EQ(akkar_cagnan->faulting_style(), FaultingStyle::STRIKE_SLIP);
}

TEST(BuiltinCatalogue, UnknownNamesRaiseTheLookupErrorWithTheTrimmedName) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"gulkankalkan2002", "Unknown built-in GMPE: gulkankalkan2002"},              // case matters
      {" Idriss2014 ", "Unknown built-in GMPE: Idriss2014"},                        // has limits, not in the catalogue
      {"Gulkan & Kalkan (2002)", "Unknown built-in GMPE: Gulkan & Kalkan (2002)"},  // display names are no keys
      {"  ", "Unknown built-in GMPE: "},
  };
  for (const auto& [name, message] : cases) {
    // The init-capture hands the lambda an ordinary reference, because C++17 does not let a lambda
    // capture a structured binding directly.
    const std::exception_ptr error =
        test::expect_error<LookupError>([&name = name] { get_builtin_gmpe(name); }, message);
    // A handler for std::out_of_range must catch this error, while one for ValidationError must
    // not.
    EXPECT_TRUE(test::holds<std::out_of_range>(error)) << name;
    EXPECT_FALSE(test::holds<ValidationError>(error)) << name;
  }
}

// The engine reads the same rows; a type name without a row (or not matching exactly) has no limits.
TEST(BuiltinLimits, EngineLookupIsAViewOverTheModelList) {
  for (const GmpeModelEntry& row : gmpe_models()) {
    SCOPED_TRACE(row.facts.type_name);
    ASSERT_EQ(builtin_gmpe_distance_limits(row.facts.type_name).has_value(), row.facts.limits.has_value());
    // Rows without limits end here, after the check that the lookup finds none either; going on
    // would dereference an empty optional.
    if (!row.facts.limits) continue;
    EXPECT_EQ(bounds(*builtin_gmpe_distance_limits(row.facts.type_name)), bounds(row.facts.limits->distance_km));
    EXPECT_EQ(bounds(*builtin_gmpe_magnitude_limits(row.facts.type_name)), bounds(row.facts.limits->magnitude));
  }
  EXPECT_EQ(bounds(*builtin_gmpe_magnitude_limits("AkkarCagnan2010")), Bounds(5.0, 7.6));
  EXPECT_EQ(bounds(*builtin_gmpe_distance_limits("AkkarCagnan2010")), Bounds(0.0, 200.0));
  // The last three names pin the exact match: a change of case, a leading space and an empty name
  // each find nothing, although get_builtin_gmpe would trim the space.
  for (const std::string_view name :
       {"BooreAtkinson2008", "KothaEtAl2020", "akkarcagnan2010", " AkkarCagnan2010", ""}) {
    EXPECT_FALSE(builtin_gmpe_distance_limits(name).has_value()) << name;
    EXPECT_FALSE(builtin_gmpe_magnitude_limits(name).has_value()) << name;
    EXPECT_FALSE(builtin_gmpe_limits(name).has_value()) << name;
  }
}

// The full-period spectrum example (examples/spectra) asks each branch of its logic tree for each
// of its 20 SA periods: every branch offers every one.
TEST(GmpeCatalogue, SpectrumExampleBranchesShareItsPeriods) {
  // Reads the example job itself, so editing its periods or its logic tree can make this test
  // fail.
  std::ifstream file(std::filesystem::path(VELMORA_EXAMPLES) / "spectra" / "full_period_spectrum.json");
  const Json job = Json::parse(file);
  std::vector<double> periods_s;
  for (const Json& measure : job.at("intensity_measures")) periods_s.push_back(measure.at("period_s").get<double>());
  // Also keeps the test from passing on nothing: with an empty list the inner loop below would
  // check no period at all.
  EXPECT_EQ(periods_s.size(), 20U);
  for (const Json& branch : job.at("logic_tree")) {
    const GmpeModelEntry* entry = find_gmpe_model(branch.at("name").get<std::string>());
    ASSERT_NE(entry, nullptr) << branch.at("name");
    const GmpePtr model = entry->factory();
    for (const double period_s : periods_s) {
      // Uses the default tolerance, so a period in the job must match a declared one almost
      // exactly; nothing is interpolated here.
      EXPECT_NO_THROW(model->capabilities().require_sa(period_s)) << model->type_name() << " at " << period_s << " s";
    }
  }
}

}  // namespace
}  // namespace velmora
