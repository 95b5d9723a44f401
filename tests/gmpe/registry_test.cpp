/*
 * Exercises the process-wide registry of user-defined models together with the built-in catalogue.
 * A model enters directly, from a dictionary or from a JSON file, and is then found by name,
 * listed after the built-in entries, asked for its limits or made a branch of a logic tree. As the
 * tests share one registry, both fixtures clear it before and after each test. The last test
 * registers and reads from several threads at once and checks the final contents after all of them
 * have been joined.
 */
#include "velmora/gmpe/registry.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "gmpe/limit_bounds.hpp"
#include "gmpe/user_defined/example_definition.hpp"
#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

using test::Bounds;
using test::bounds;

// A valid user model; the name, region and ranges are what registry tests look at.
UserDefinedPgaGmpe user_model(const std::string& name, std::pair<double, double> magnitude_range = {4.0, 7.5},
                              std::pair<double, double> distance_range_km = {0.0, 200.0}) {
  // Starts from the example definition and replaces only the fields the registry exposes. The
  // default lower magnitude of 4.0 is relied on by the readers of the concurrency test, so the two
  // must change together.
  UserDefinedGmpeDefinition::Fields fields = test::example_fields();
  fields.name = name;
  fields.region = name + " region";
  fields.tectonic_regime = name + " regime";
  fields.magnitude_range = magnitude_range;
  fields.distance_range_km = distance_range_km;
  return UserDefinedPgaGmpe(UserDefinedGmpeDefinition(fields));
}

// Reads the catalogue afresh on each call, so a test sees the registrations made up to that point,
// in catalogue order.
std::vector<std::string> catalogue_names() {
  std::vector<std::string> names;
  for (const GmpeCatalogueEntry& entry : get_gmpe_catalogue()) names.push_back(entry.name());
  return names;
}

// The names after the 22 built-in ones.
std::vector<std::string> user_names() {
  // Held in a variable because both iterators of the range below must come from the same vector.
  const std::vector<std::string> names = catalogue_names();
  return {names.begin() + static_cast<std::ptrdiff_t>(BUILTIN_GMPE_COUNT), names.end()};
}

// The registry is process-wide: every test starts and ends with it empty.
class GmpeRegistry : public ::testing::Test {
 protected:
  void SetUp() override { clear_user_defined_gmpes(); }
  void TearDown() override { clear_user_defined_gmpes(); }
};

TEST_F(GmpeRegistry, UserModelsResolveToThemselvesBuiltInNamesToNewModels) {
  const UserGmpePtr registered = register_user_defined_gmpe(user_model("Local model"));
  EXPECT_EQ(registered->name(), "Local model");
  // Pointer equality: the lookup returns the registered object itself, not a copy.
  EXPECT_EQ(get_gmpe("Local model"), registered);
  EXPECT_EQ(get_gmpe(" Local model\n"), registered);
  EXPECT_TRUE(is_user_defined_gmpe("\tLocal model "));
  // Outer white space is trimmed but case counts, so this is a different name.
  EXPECT_FALSE(is_user_defined_gmpe("local model"));
  EXPECT_FALSE(is_user_defined_gmpe("AkkarCagnan2010"));

  const GmpePtr first = get_gmpe("AkkarCagnan2010");
  const GmpePtr second = get_gmpe(" AkkarCagnan2010 ");
  // Each lookup of a built-in name makes a new model, so callers must not compare built-in models
  // by pointer.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->type_name(), second->type_name());
  EXPECT_EQ(first->name(), second->name());
}

TEST_F(GmpeRegistry, UnknownNamesRaiseTheBuiltInLookupError) {
  register_user_defined_gmpe(user_model("Local model"));
  // The message carries the trimmed name. The registered "Local model" differs by case only and is
  // not offered as a match.
  EXPECT_THAT([] { get_gmpe(" local model "); }, test::throws_error<LookupError>("Unknown built-in GMPE: local model"));
  clear_user_defined_gmpes();
  EXPECT_THAT([] { get_gmpe("Local model"); }, test::throws_error<LookupError>("Unknown built-in GMPE: Local model"));
}

// Only catalogue names are reserved: a built-in display name, or a library model outside the
// catalogue, may be taken by a user model.
TEST_F(GmpeRegistry, RefusesCatalogueNamesOnly) {
  register_user_defined_gmpe(user_model("First"));
  // The refusal compares catalogue names, which are type names, so display names such as the one
  // registered further down stay free.
  for (const std::string name : {"AkkarCagnan2010", "TusaLanger2016", "BooreEtAl2014"}) {
    EXPECT_THAT([&] { register_user_defined_gmpe(user_model(name)); },
                test::throws_validation_error("User-defined GMPE name conflicts with built-in GMPE \"" + name + "\"."));
  }
  // A refused registration leaves the registry as it was, with the earlier model still in place.
  EXPECT_EQ(user_names(), std::vector<std::string>{"First"});

  const UserGmpePtr display_named = register_user_defined_gmpe(user_model("Akkar & Cagnan (2010)"));
  EXPECT_EQ(get_gmpe("Akkar & Cagnan (2010)"), display_named);
  // The user model took the display name only; the catalogue name still leads to the built-in
  // model.
  EXPECT_EQ(get_gmpe("AkkarCagnan2010")->type_name(), "AkkarCagnan2010");

  // A user model named like Idriss2014 has its own limits in place of the table's row.
  register_user_defined_gmpe(user_model("Idriss2014", {5.5, 7.0}, {1.0, 80.0}));
  EXPECT_EQ(bounds(get_gmpe_limits("Idriss2014").distance_km), Bounds(1.0, 80.0));
  EXPECT_EQ(bounds(get_gmpe_limits("Idriss2014").magnitude), Bounds(5.5, 7.0));
}

TEST_F(GmpeRegistry, ReRegisteringReplacesTheModelInItsFirstPlace) {
  const UserGmpePtr first_a = register_user_defined_gmpe(user_model("A", {4.0, 7.0}));
  register_user_defined_gmpe(user_model("B"));
  // Registering a taken user name is no error: the new model replaces the old one. Lookups and
  // limits switch to it, while the order stays A, B instead of becoming B, A.
  const UserGmpePtr second_a = register_user_defined_gmpe(user_model("A", {5.0, 8.0}));
  EXPECT_NE(second_a, first_a);
  EXPECT_EQ(get_gmpe("A"), second_a);
  EXPECT_EQ(bounds(get_gmpe_limits("A").magnitude), Bounds(5.0, 8.0));
  EXPECT_EQ(user_names(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(GmpeRegistry, CatalogueListsUserModelsAfterTheBuiltInOnes) {
  register_user_defined_gmpe(user_model("Second"));
  register_user_defined_gmpe(user_model("First"));
  const std::vector<GmpeCatalogueEntry> catalogue = get_gmpe_catalogue();
  // The 22 built-in entries and the two registered here.
  ASSERT_EQ(catalogue.size(), 24U);
  // Compares the first 22 entries only, as the built-in catalogue sets the length; the user
  // entries after them are checked one by one.
  EXPECT_TRUE(std::equal(get_builtin_gmpe_catalogue().begin(), get_builtin_gmpe_catalogue().end(), catalogue.begin()));
  const GmpeCatalogueEntry& last = catalogue.back();
  // User models are listed in the order of registration, not by name: "Second" was registered
  // first.
  EXPECT_EQ(catalogue[22].name(), "Second");
  EXPECT_EQ(last.name(), "First");
  EXPECT_EQ(last.region(), "First region");
  EXPECT_EQ(last.tectonic_regime(), "First regime");
  EXPECT_EQ(last.gmpe_type().type_name(), get_gmpe("First")->type_name());
  EXPECT_FALSE(last.gmpe_type().has_default_model());

  clear_user_defined_gmpes();
  // Clearing removes the user models alone and leaves the built-in catalogue whole.
  EXPECT_EQ(get_gmpe_catalogue(), get_builtin_gmpe_catalogue());
  EXPECT_FALSE(is_user_defined_gmpe("First"));
}

TEST_F(GmpeRegistry, LimitsUseTheNameExactlyAsGiven) {
  register_user_defined_gmpe(user_model("Local", {4.5, 7.2}, {2.0, 150.0}));
  const GmpeLimits local = get_gmpe_limits("Local");
  EXPECT_EQ(bounds(local.distance_km), Bounds(2.0, 150.0));
  EXPECT_EQ(bounds(local.magnitude), Bounds(4.5, 7.2));
  EXPECT_EQ(bounds(get_gmpe_limits("YoungsEtAl1997SInter").distance_km), Bounds(8.5, 550.0));
  // This is the library's own row for Idriss2014. A user model of that name would hide it, so the
  // test depends on the registry having been cleared beforehand.
  EXPECT_EQ(bounds(get_gmpe_limits("Idriss2014").distance_km), Bounds(0.0, 150.0));
  EXPECT_EQ(bounds(get_gmpe_limits("Idriss2014").magnitude), Bounds(5.0, 8.5));

  // Unlike get_gmpe, the limits lookup does not trim: " Local" fails although "Local" is
  // registered, and a trailing space hides even a built-in name. The quotes in the message make
  // such spaces visible.
  for (const std::string name : {" Local", "AkkarCagnan2010 ", "BooreAtkinson2008", ""}) {
    EXPECT_THAT([&] { get_gmpe_limits(name); },
                test::throws_error<LookupError>("No applicability limits are known for GMPE \"" + name + "\"."));
  }
}

// File and dictionary sources of user models, with a folder of their own.
class UserGmpeSources : public test::TempFolderTest {
 protected:
  // Overriding replaces the base class's SetUp, so it must be called explicitly. The folder is set
  // up first and torn down last, the reverse order in TearDown.
  void SetUp() override {
    TempFolderTest::SetUp();
    clear_user_defined_gmpes();
  }
  void TearDown() override {
    clear_user_defined_gmpes();
    TempFolderTest::TearDown();
  }
};

TEST_F(UserGmpeSources, CreateAndLoadRegisterTheModelOfTheDefinition) {
  UserDefinedGmpeDefinition::Fields fields = test::example_fields();
  const UserDefinedGmpeDefinition definition(fields);
  // Goes through the dictionary form and back, so the equality below also checks that the
  // definition survives the round trip.
  const UserGmpePtr created = create_user_defined_gmpe(definition.to_dict());
  EXPECT_EQ(created->definition(), definition);
  EXPECT_EQ(get_gmpe(fields.name), created);

  // A new name is needed: under the same one the loaded model would replace the created one, and
  // the list at the end would have a single entry.
  fields.name = "From file";
  const fs::path path = UserDefinedGmpeDefinition(fields).to_json_file(folder_ / "model.json");
  const UserGmpePtr loaded = load_user_defined_gmpe(path);
  EXPECT_EQ(loaded->name(), "From file");
  EXPECT_EQ(get_gmpe("From file"), loaded);
  EXPECT_EQ(user_names(), (std::vector<std::string>{"Example model", "From file"}));
}

// The definition's errors reach the caller and nothing is registered.
TEST_F(UserGmpeSources, InvalidDefinitionsRegisterNothing) {
  Json conflicting = UserDefinedGmpeDefinition(test::example_fields()).to_dict();
  conflicting["name"] = " GulkanKalkan2002 ";  // trimmed by the definition, then refused
  EXPECT_THAT(
      [&] { create_user_defined_gmpe(conflicting); },
      test::throws_validation_error("User-defined GMPE name conflicts with built-in GMPE \"GulkanKalkan2002\"."));

  Json incomplete = UserDefinedGmpeDefinition(test::example_fields()).to_dict();
  // The missing field is found while the definition is read, before the registry is involved.
  incomplete.erase("mean_expression");
  EXPECT_THAT([&] { create_user_defined_gmpe(incomplete); },
              test::throws_validation_error("User-defined GMPE JSON contains invalid or missing fields."));

  // Only the start of the message is fixed; the rest is left open so that the test does not depend
  // on how the failure is described.
  EXPECT_THAT(
      [&] { load_user_defined_gmpe(folder_ / "missing.json"); },
      ::testing::ThrowsMessage<ValidationError>(::testing::StartsWith("Could not read user-defined GMPE JSON: ")));
  // Checked once after all three failures: a model registered by any of them would show up here.
  EXPECT_TRUE(user_names().empty());
}

TEST_F(GmpeRegistry, NoBranchChoicesResolveTheNamedModel) {
  const UserGmpePtr local = register_user_defined_gmpe(user_model("Local"));
  // Without choices the result holds a plain model and not a tree with one branch. The name is
  // trimmed, as in get_gmpe.
  const auto single = gmpe_or_logic_tree(" Local ");
  ASSERT_TRUE(std::holds_alternative<GmpePtr>(single));
  EXPECT_EQ(std::get<GmpePtr>(single), local);
  EXPECT_THAT([] { gmpe_or_logic_tree("Nowhere"); }, test::throws_error<LookupError>("Unknown built-in GMPE: Nowhere"));
}

TEST_F(GmpeRegistry, BranchChoicesBecomeNumberedBranchesInOrder) {
  const UserGmpePtr local = register_user_defined_gmpe(user_model("Local"));
  const std::vector<GmpeBranchChoice> choices{{"AkkarCagnan2010", 0.5}, {" Local", 0.3}, {"GulkanKalkan2002", 0.2}};
  // The first argument is not used once there are choices: KayabaliBeyaz2011Revised appears in
  // none of the three branches.
  const auto chosen = gmpe_or_logic_tree("KayabaliBeyaz2011Revised", choices);
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const GmpeLogicTree>>(chosen));
  const auto& branches = std::get<std::shared_ptr<const GmpeLogicTree>>(chosen)->branches();
  ASSERT_EQ(branches.size(), 3U);
  EXPECT_EQ(branches[0].branch_id(), "branch-1");
  EXPECT_EQ(branches[0].gmpe()->type_name(), "AkkarCagnan2010");
  EXPECT_EQ(branches[0].weight(), 0.5);
  EXPECT_EQ(branches[1].branch_id(), "branch-2");
  // The user model is shared with the registry by pointer, while the built-in branches are
  // recognised by type name because each lookup makes a new object.
  EXPECT_EQ(branches[1].gmpe(), local);
  EXPECT_EQ(branches[1].weight(), 0.3);
  EXPECT_EQ(branches[2].branch_id(), "branch-3");
  EXPECT_EQ(branches[2].gmpe()->type_name(), "GulkanKalkan2002");
}

TEST_F(GmpeRegistry, BranchChoicesFailWithTheLookupOrTheTreesOwnRules) {
  // These weights sum to 1, so the unknown name is the only reason to fail. The empty first
  // argument raises no error of its own, as the choices take its place.
  const std::vector<GmpeBranchChoice> unknown{{"AkkarCagnan2010", 0.5}, {"Nowhere", 0.5}};
  EXPECT_THAT([&] { gmpe_or_logic_tree("", unknown); },
              test::throws_error<LookupError>("Unknown built-in GMPE: Nowhere"));
  // 0.5 + 0.4 falls short of 1. The message prints the sum with 17 significant digits, hence
  // 0.90000000000000002.
  const std::vector<GmpeBranchChoice> short_weights{{"AkkarCagnan2010", 0.5}, {"GulkanKalkan2002", 0.4}};
  EXPECT_THAT(
      [&] { gmpe_or_logic_tree("", short_weights); },
      test::throws_validation_error("GMPE logic-tree branch weights must sum to 1.0; received 0.90000000000000002."));
  // The sum is exactly 1, so it is the rule on the single weight that refuses the zero.
  const std::vector<GmpeBranchChoice> zero_weight{{"AkkarCagnan2010", 1.0}, {"GulkanKalkan2002", 0.0}};
  EXPECT_THAT([&] { gmpe_or_logic_tree("", zero_weight); },
              test::throws_validation_error("GMPE logic-tree branch weight must be finite and greater than zero."));
}

// Writers register (new names and one shared name, over and over) while readers resolve names and
// list the catalogue. Each operation is atomic, so every writer's names end up once each, in its
// own order, and readers never see a torn registry.
TEST_F(GmpeRegistry, ConcurrentRegistrationAndLookupStayConsistent) {
  constexpr std::size_t WRITERS = 3;
  constexpr std::size_t MODELS_PER_WRITER = 20;
  // All models are built before any thread starts, so that the writers spend their time on
  // registration alone.
  std::vector<std::vector<UserDefinedPgaGmpe>> models(WRITERS);
  for (std::size_t w = 0; w < WRITERS; ++w) {
    for (std::size_t i = 0; i < MODELS_PER_WRITER; ++i) {
      models[w].push_back(user_model("w" + std::to_string(w) + "-" + std::to_string(i)));
      models[w].push_back(user_model("shared"));
    }
  }

  std::atomic<bool> writing = true;
  // Readers only count failures; the main thread checks the total once they have all been joined.
  std::atomic<int> reader_failures = 0;
  constexpr int READERS = 2;
  std::vector<std::thread> readers;
  readers.reserve(READERS);
  for (int r = 0; r < READERS; ++r) {
    readers.emplace_back([&] {
      while (writing) {
        const std::vector<GmpeCatalogueEntry> catalogue = get_gmpe_catalogue();
        // The most that can ever be registered is 22 built-in models, one "shared" and 3 x 20
        // writer names, 83 in all. A larger list would mean that a replaced model had been added
        // again.
        if (catalogue.size() > BUILTIN_GMPE_COUNT + 1 + WRITERS * MODELS_PER_WRITER) ++reader_failures;
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
          const std::string& name = catalogue[i].name();
          const bool user = i >= BUILTIN_GMPE_COUNT;
          // Nothing is removed while the threads run, so each name in the snapshot must still
          // resolve, even if "shared" has been replaced since. Each user model has the default
          // lower magnitude of 4.0. A lookup that threw here would leave the thread's function and
          // end the whole program.
          if (is_user_defined_gmpe(name) != user || (user && get_gmpe(name)->name() != name) ||
              (user && get_gmpe_limits(name).magnitude.lower != 4.0)) {
            ++reader_failures;
          }
        }
        if (get_gmpe("GulkanKalkan2002")->type_name() != "GulkanKalkan2002") ++reader_failures;
      }
    });
  }
  std::vector<std::thread> writers;
  writers.reserve(WRITERS);
  for (std::size_t w = 0; w < WRITERS; ++w) {
    writers.emplace_back([&models, w] {
      // Each writer moves from its own inner vector only, so the models need no lock. The index is
      // captured by value because the loop variable changes while the threads run.
      for (UserDefinedPgaGmpe& model : models[w]) register_user_defined_gmpe(std::move(model));
    });
  }
  for (std::thread& writer : writers) writer.join();
  // The flag is cleared after the writers have finished and before the readers are joined. Joining
  // the readers first would wait forever, as they loop until it is false.
  writing = false;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(reader_failures, 0);

  const std::vector<std::string> names = user_names();
  // 3 x 20 names of their own and the one shared name, 61 in all.
  ASSERT_EQ(names.size(), WRITERS * MODELS_PER_WRITER + 1);
  // The 60 registrations under this name replaced one another and left a single entry.
  EXPECT_EQ(std::ranges::count(names, "shared"), 1);
  for (std::size_t w = 0; w < WRITERS; ++w) {
    std::vector<std::string> own;
    // Keeps the relative order of the list, so the comparison below tests order as well as
    // presence. Writers may interleave with each other, which is why each one's names are picked
    // out first.
    std::ranges::copy_if(names, std::back_inserter(own),
                         [w](const std::string& name) { return name.starts_with("w" + std::to_string(w) + "-"); });
    std::vector<std::string> expected;
    expected.reserve(MODELS_PER_WRITER);
    for (std::size_t i = 0; i < MODELS_PER_WRITER; ++i)
      expected.push_back("w" + std::to_string(w) + "-" + std::to_string(i));
    EXPECT_EQ(own, expected) << "writer " << w;
  }
}

}  // namespace
}  // namespace velmora
