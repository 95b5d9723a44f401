/*
 * Builds GMPE logic trees, both directly from branches and from JSON, and checks which inputs are
 * accepted, which are refused and with what exact message. Direct construction has two stages,
 * each with its own rules: a branch checks its ID, weight and model, then the tree checks the
 * branches as a set. JSON reading adds checks on the document's shape and resolves model names
 * through a lookup function before it builds the same branches and tree. Several inputs break more
 * than one rule at once, so the tests also fix the order of the checks. That order decides which
 * message a caller sees, and reordering checks in the library will fail here.
 */
#include "velmora/gmpe/logic_tree.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gmpe/test_models.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

// Each call makes a new object, so two models with the same name are still different pointers. A
// test that compares models by identity has to keep the pointer it got.
GmpePtr model(const std::string& name) {
  return std::make_shared<test::TestPgaGmpe>(test::TestModelOptions{.name = name});
}

// IDs are numbered from the position, so {0.5, 0.4} becomes b0 with 0.5 and b1 with 0.4. They
// can't collide, which leaves the weight total as the tree rule under test. All branches share one
// model, so the tree must allow a model to appear more than once.
std::vector<GmpeLogicTreeBranch> branches_with_weights(const std::vector<double>& weights) {
  const GmpePtr gmpe = model("Model A");
  std::vector<GmpeLogicTreeBranch> branches;
  for (std::size_t i = 0; i < weights.size(); ++i)
    branches.emplace_back(std::string("b") + std::to_string(i), gmpe, weights[i]);
  return branches;
}

// The ID keeps its blanks although a blank-only ID is refused: trimming may decide validity but
// must not change the stored text. The model is compared as a pointer, so a copy would fail.
TEST(GmpeLogicTreeBranch, KeepsItsValuesUntrimmedAndSharesTheModel) {
  const GmpePtr gmpe = model("Model A");
  const GmpeLogicTreeBranch branch(" a ", gmpe, 0.25);
  EXPECT_EQ(branch.branch_id(), " a ");
  EXPECT_EQ(branch.gmpe(), gmpe);
  EXPECT_EQ(branch.weight(), 0.25);
}

TEST(GmpeLogicTreeBranch, RefusesBrokenRulesInOrder) {
  struct Case {
    std::string branch_id;
    GmpePtr gmpe;
    double weight;
    const char* message;
  };
  // The rows with several faults fix the order ID, weight, model. The first breaks all three rules
  // and must report the ID; the third has a zero weight and no model and must report the weight. A
  // model with a blank name counts as unnamed, and blank includes the no-break space, written here
  // as its UTF-8 bytes C2 A0.
  const Case cases[] = {
      {" \t", nullptr, 0.0, "GMPE logic-tree branch ID must not be empty."},
      {"", model("Model A"), 0.5, "GMPE logic-tree branch ID must not be empty."},
      {"a", nullptr, 0.0, "GMPE logic-tree branch weight must be finite and greater than zero."},
      {"a", model("Model A"), -0.5, "GMPE logic-tree branch weight must be finite and greater than zero."},
      {"a", model("Model A"), std::numeric_limits<double>::infinity(),
       "GMPE logic-tree branch weight must be finite and greater than zero."},
      {"a", model("Model A"), std::numeric_limits<double>::quiet_NaN(),
       "GMPE logic-tree branch weight must be finite and greater than zero."},
      {"a", nullptr, 0.5, "Each GMPE logic-tree branch must reference a named GMPE."},
      {"a", model(""), 0.5, "Each GMPE logic-tree branch must reference a named GMPE."},
      {"a", model(" \xC2\xA0"), 0.5, "Each GMPE logic-tree branch must reference a named GMPE."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    test::expect_error<ValidationError>([&] { GmpeLogicTreeBranch(c.branch_id, c.gmpe, c.weight); }, c.message);
  }
}

TEST(GmpeLogicTree, AcceptsWeightsThatSumToOne) {
  EXPECT_EQ(GmpeLogicTree(branches_with_weights({1.0})).branches().size(), 1u);
  // Added one by one in double arithmetic, ten times 0.1 gives 0.9999999999999999, so a plain
  // running sum compared for equality with 1.0 would refuse this tree.
  EXPECT_NO_THROW(GmpeLogicTree(branches_with_weights(std::vector<double>(10, 0.1))));
  // A total off by 5e-13 passes on either side of 1, while the refusal test below uses 2e-12. The
  // tolerance must stay between these two.
  EXPECT_NO_THROW(GmpeLogicTree(branches_with_weights({0.5, 0.5 + 5e-13})));
  EXPECT_NO_THROW(GmpeLogicTree(branches_with_weights({0.5, 0.5 - 5e-13})));
}

TEST(GmpeLogicTree, KeepsBranchesInTheGivenOrderAndTellsIdsApartByExactText) {
  // The IDs are out of alphabetical order, so sorting them would show. "a " and "a" differ by one
  // trailing blank and must not count as duplicates.
  const GmpeLogicTree tree({GmpeLogicTreeBranch("b", model("Model B"), 0.5),
                            GmpeLogicTreeBranch("a ", model("Model A"), 0.25),
                            GmpeLogicTreeBranch("a", model("Model A"), 0.25)});
  ASSERT_EQ(tree.branches().size(), 3u);
  EXPECT_EQ(tree.branches()[0].branch_id(), "b");
  EXPECT_EQ(tree.branches()[1].branch_id(), "a ");
  EXPECT_EQ(tree.branches()[2].branch_id(), "a");
}

TEST(GmpeLogicTree, RefusesBrokenRulesInOrder) {
  test::expect_error<ValidationError>([] { GmpeLogicTree({}); }, "A GMPE logic tree must contain at least one branch.");
  // Duplicate IDs are reported before a wrong weight total.
  test::expect_error<ValidationError>(
      [] {
        GmpeLogicTree(
            {GmpeLogicTreeBranch("a", model("Model A"), 0.5), GmpeLogicTreeBranch("a", model("Model B"), 0.2)});
      },
      "GMPE logic-tree branch IDs must be unique.");
  test::expect_error<ValidationError>(
      [] {
        // The received total is printed with up to 17 significant digits and no trailing zeros.
        // The double nearest to 0.9 therefore shows as 0.90000000000000002, while 1.5 stays short.
        // Fewer digits could print a refused total such as 1.000000000002 as 1.
        GmpeLogicTree(branches_with_weights({0.5, 0.4}));
      },
      "GMPE logic-tree branch weights must sum to 1.0; received 0.90000000000000002.");
  test::expect_error<ValidationError>(
      [] {
        GmpeLogicTree(branches_with_weights({0.5, 0.5 + 2e-12}));
      },
      "GMPE logic-tree branch weights must sum to 1.0; received 1.000000000002.");
  test::expect_error<ValidationError>(
      [] {
        GmpeLogicTree(branches_with_weights({0.75, 0.75}));
      },
      "GMPE logic-tree branch weights must sum to 1.0; received 1.5.");
}

// 2^16 terms of 2^-54 each vanish when added one by one to 0.5 (each is half an ulp, rounded to
// even), which would lose 2^-38 (3.6e-12, beyond the tolerance); the exactly rounded sum keeps them.
TEST(GmpeLogicTree, SumsTheWeightsExactly) {
  // The large weight has to come first. Were the tiny ones added before it, a plain running sum
  // would keep them and the test would prove nothing.
  std::vector<double> weights{0.5};
  weights.insert(weights.end(), 1 << 16, std::ldexp(1.0, -54));
  // Completes the total to exactly 1: 0.5 + 2^16 * 2^-54 + (0.5 - 2^-38), where the middle term
  // equals 2^-38.
  weights.push_back(0.5 - std::ldexp(1.0, -38));
  EXPECT_NO_THROW(GmpeLogicTree(branches_with_weights(weights)));
}

// A registry keyed by display name, as the application keeps one.
struct Registry {
  std::map<std::string, GmpePtr> models;
  // The returned function holds a pointer to this registry, so the registry must outlive it and
  // stay in place. Names match by exact text, so "model b" does not find "Model B". An unknown
  // name gives a null pointer, which from_dict reports as an unregistered GMPE.
  GmpeRegistryLookup lookup() const {
    return [this](const std::string& name) {
      const auto found = models.find(name);
      return found == models.end() ? nullptr : found->second;
    };
  }
};

// Gives each test two registered models and a short way to read a JSON text against them. The
// models are kept as members too, so a test can check that reading returns the registered objects.
class GmpeLogicTreeDict : public ::testing::Test {
 protected:
  GmpeLogicTree read(const char* json) const { return GmpeLogicTree::from_dict(Json::parse(json), registry_.lookup()); }

  GmpePtr model_a_ = model("Akkar & Cagnan (2010)");
  GmpePtr model_b_ = model("Model B");
  // Must stay declared after the two models: members are initialised in declaration order, and the
  // map copies their pointers.
  Registry registry_{{{"Akkar & Cagnan (2010)", model_a_}, {"Model B", model_b_}}};
};

TEST_F(GmpeLogicTreeDict, WritesDisplayNamesInBranchOrder) {
  const GmpeLogicTree tree(
      {GmpeLogicTreeBranch("branch-1", model_a_, 0.75), GmpeLogicTreeBranch("branch-2", model_b_, 0.25)});
  // Compared as text, so the order of the keys and the compact layout count as well. The middle
  // piece needs its own raw-string delimiter because the name ends in a bracket followed by a
  // quote, which would close a plain raw string early.
  const std::string expected = R"({"type":"gmpe_logic_tree","branches":[)"
                               R"j({"branch_id":"branch-1","gmpe_name":"Akkar & Cagnan (2010)","weight":0.75},)j"
                               R"({"branch_id":"branch-2","gmpe_name":"Model B","weight":0.25}]})";
  EXPECT_EQ(tree.to_dict().dump(), expected);
}

TEST_F(GmpeLogicTreeDict, ReadsBackTheSameModelsIdsAndWeights) {
  // One model serves two branches here, so branches must be told apart by ID and not by model.
  const GmpeLogicTree written({GmpeLogicTreeBranch("x", model_b_, 0.1), GmpeLogicTreeBranch("y", model_a_, 0.2),
                               GmpeLogicTreeBranch("z", model_b_, 0.7)});
  const GmpeLogicTree read = GmpeLogicTree::from_dict(written.to_dict(), registry_.lookup());
  ASSERT_EQ(read.branches().size(), written.branches().size());
  for (std::size_t i = 0; i < read.branches().size(); ++i) {
    EXPECT_EQ(read.branches()[i].branch_id(), written.branches()[i].branch_id());
    EXPECT_EQ(read.branches()[i].gmpe(), written.branches()[i].gmpe());  // the registry's object itself
    EXPECT_EQ(read.branches()[i].weight(), written.branches()[i].weight());
  }
}

TEST_F(GmpeLogicTreeDict, ConvertsNumbersToTextAndNumberTextsToWeights) {
  // The number 7 becomes the ID "7" and the text "0.5" the weight 0.5. The unknown key "extra" is
  // ignored.
  const GmpeLogicTree tree = read(R"({"type": "gmpe_logic_tree", "branches": [
      {"branch_id": 7, "gmpe_name": "Model B", "weight": "0.5"},
      {"branch_id": 0.3, "gmpe_name": "Model B", "weight": 0.5, "extra": true}]})");
  EXPECT_EQ(tree.branches()[0].branch_id(), "7");
  EXPECT_EQ(tree.branches()[0].weight(), 0.5);
  EXPECT_EQ(tree.branches()[1].branch_id(), "0.3");
}

TEST_F(GmpeLogicTreeDict, RefusesBadDocumentsWithTheirOwnMessages) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The rows follow the reading order: object, type, branches array, then each branch in turn, and
  // the tree's own rules last. The type is matched with its case. The "Nope" row has no weight at
  // all, yet the unknown name is what gets reported.
  const Case cases[] = {
      {R"([])", "GMPE logic-tree data must be a JSON object."},
      {R"("gmpe_logic_tree")", "GMPE logic-tree data must be a JSON object."},
      {R"({"branches": []})", "Unsupported GMPE logic-tree type."},
      {R"({"type": "GMPE_logic_tree", "branches": []})", "Unsupported GMPE logic-tree type."},
      {R"({"type": ["gmpe_logic_tree"], "branches": []})", "Unsupported GMPE logic-tree type."},
      {R"({"type": "gmpe_logic_tree"})", "GMPE logic-tree branches must be a JSON array."},
      {R"({"type": "gmpe_logic_tree", "branches": {}})", "GMPE logic-tree branches must be a JSON array."},
      {R"({"type": "gmpe_logic_tree", "branches": []})", "A GMPE logic tree must contain at least one branch."},
      {R"({"type": "gmpe_logic_tree", "branches": [null]})", "Each GMPE logic-tree branch must be a JSON object."},
      // The registry is asked before the other fields are read.
      {R"({"type": "gmpe_logic_tree", "branches": [{"branch_id": "a", "gmpe_name": "Nope"}]})",
       "GMPE is not registered: \"Nope\"."},
      {R"({"type": "gmpe_logic_tree", "branches": [{"branch_id": "a", "gmpe_name": "model b", "weight": 1}]})",
       "GMPE is not registered: \"model b\"."},
      {R"({"type": "gmpe_logic_tree", "branches": [{"branch_id": " ", "gmpe_name": "Model B", "weight": 1}]})",
       "GMPE logic-tree branch ID must not be empty."},
      {R"({"type": "gmpe_logic_tree", "branches": [{"branch_id": "a", "gmpe_name": "Model B", "weight": "0"}]})",
       "GMPE logic-tree branch weight must be finite and greater than zero."},
      {R"({"type": "gmpe_logic_tree", "branches": [{"branch_id": "a", "gmpe_name": "Model B", "weight": 0.5},
                                                   {"branch_id": "a", "gmpe_name": "Model B", "weight": 0.5}]})",
       "GMPE logic-tree branch IDs must be unique."},
      // The first failing branch stops the conversion.
      {R"({"type": "gmpe_logic_tree", "branches": [{"branch_id": "a", "gmpe_name": "Model B", "weight": -1},
                                                   {"branch_id": "b", "gmpe_name": "Nope", "weight": 1}]})",
       "GMPE logic-tree branch weight must be finite and greater than zero."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto error = test::expect_error<ValidationError>([&] { read(c.json); }, c.message);
    EXPECT_FALSE(test::cause_of(error)) << "a rule failure reaches the caller unwrapped";
  }
}

TEST_F(GmpeLogicTreeDict, ReportsMissingAndUnconvertibleValuesAsInvalidBranchValues) {
  // Each entry spoils a single field, by leaving it out or giving it a value that can't be
  // converted, and keeps the other two valid. Numbers convert to text, but null, booleans, arrays
  // and objects do not, and true is no weight of 1.
  const char* branches[] = {
      R"({"branch_id": "a", "weight": 1})",
      R"({"branch_id": "a", "gmpe_name": null, "weight": 1})",
      R"({"branch_id": "a", "gmpe_name": true, "weight": 1})",
      R"({"branch_id": "a", "gmpe_name": ["Model B"], "weight": 1})",
      R"({"gmpe_name": "Model B", "weight": 1})",
      R"({"branch_id": null, "gmpe_name": "Model B", "weight": 1})",
      R"({"branch_id": {}, "gmpe_name": "Model B", "weight": 1})",
      R"({"branch_id": "a", "gmpe_name": "Model B"})",
      R"({"branch_id": "a", "gmpe_name": "Model B", "weight": null})",
      R"({"branch_id": "a", "gmpe_name": "Model B", "weight": "one"})",
      R"({"branch_id": "a", "gmpe_name": "Model B", "weight": true})",
  };
  for (const char* branch : branches) {
    SCOPED_TRACE(branch);
    const std::string json = std::string(R"({"type": "gmpe_logic_tree", "branches": [)") + branch + "]}";
    const auto error = test::expect_error<ValidationError>([&] { read(json.c_str()); },
                                                           "GMPE logic-tree data contains invalid branch values.");
    // Unlike a broken rule, a failed conversion is wrapped: the caller gets one general message,
    // and the original std::invalid_argument stays attached as the cause.
    EXPECT_TRUE(test::holds<std::invalid_argument>(test::cause_of(error)));
  }
}

}  // namespace
}  // namespace velmora
