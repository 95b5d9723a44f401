/*
 * Builds and validates a weighted set of models and converts it to and from JSON. Reading checks
 * the outer object, resolves each model name through the caller's lookup, and hands the finished
 * branches to the same constructors that direct callers use. The rules on a single branch
 * therefore sit in the branch constructor, and those on the whole set in the tree constructor,
 * whichever way the data arrives.
 */
#include "velmora/gmpe/logic_tree.hpp"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

// An absolute tolerance that absorbs rounding only: three weights of 0.333 sum to 0.999, miss 1 by
// 0.001 and are refused.
constexpr double WEIGHT_SUM_TOLERANCE = 1e-12;

void check_branch_ids_unique(const std::vector<GmpeLogicTreeBranch>& branches) {
  // The views point into the branches' own ID strings, so the vector must stay unchanged while
  // this set is in use.
  std::unordered_set<std::string_view> seen;
  for (const GmpeLogicTreeBranch& branch : branches) {
    if (!seen.insert(branch.branch_id()).second) throw ValidationError("GMPE logic-tree branch IDs must be unique.");
  }
}

void check_weights_sum_to_one(const std::vector<GmpeLogicTreeBranch>& branches) {
  ExactSum total;
  for (const GmpeLogicTreeBranch& branch : branches) total.add(branch.weight());
  if (std::fabs(total.value() - 1.0) > WEIGHT_SUM_TOLERANCE) {
    throw ValidationError("GMPE logic-tree branch weights must sum to 1.0; received " +
                          format_general(total.value(), 17) + ".");
  }
}

// Reads one field of a branch object. A missing key or a value `convert` refuses becomes one
// message, the conversion error kept as its cause (std::throw_with_nested, as every reader of
// stored data does).
template <typename Convert>
auto branch_field(const Json& branch, const char* key, Convert convert) {
  try {
    // Both the key lookup and the conversion must stay inside the try, so that either failure gets
    // the same message.
    return convert(json_required(branch, key));
  } catch (const std::invalid_argument&) {
    std::throw_with_nested(ValidationError("GMPE logic-tree data contains invalid branch values."));
  }
}

// Rule failures of the branch itself (not registered, blank ID, bad weight) reach the caller as
// they are; only reading the values is wrapped.
GmpeLogicTreeBranch branch_from_dict(const Json& item, const GmpeRegistryLookup& gmpe_registry) {
  if (!item.is_object()) throw ValidationError("Each GMPE logic-tree branch must be a JSON object.");
  const std::string gmpe_name = branch_field(item, "gmpe_name", json_to_text);
  // The lookup precedes the reading of the ID and weight, so an unregistered model is reported
  // ahead of a fault in those fields.
  GmpePtr gmpe = gmpe_registry(gmpe_name);
  if (!gmpe) throw ValidationError("GMPE is not registered: \"" + gmpe_name + "\".");
  std::string branch_id = branch_field(item, "branch_id", json_to_text);
  const double weight = branch_field(item, "weight", json_to_double);
  return GmpeLogicTreeBranch(std::move(branch_id), std::move(gmpe), weight);
}

}  // namespace

GmpeLogicTreeBranch::GmpeLogicTreeBranch(std::string branch_id, GmpePtr gmpe, double weight)
    : branch_id_(std::move(branch_id)), gmpe_(std::move(gmpe)), weight_(weight) {
  // The checks read the members because the parameters have already been moved from.
  if (is_blank(branch_id_)) throw ValidationError("GMPE logic-tree branch ID must not be empty.");
  // The finiteness test is needed beside the comparison, since positive infinity is greater than
  // zero.
  if (!(std::isfinite(weight_) && weight_ > 0.0)) {
    throw ValidationError("GMPE logic-tree branch weight must be finite and greater than zero.");
  }
  if (!gmpe_ || is_blank(gmpe_->name())) {
    throw ValidationError("Each GMPE logic-tree branch must reference a named GMPE.");
  }
}

Json GmpeLogicTreeBranch::to_dict() const {
  // Only the model's name is stored, so reading the branch back needs a lookup that knows that
  // name.
  return Json{{"branch_id", branch_id_}, {"gmpe_name", gmpe_->name()}, {"weight", weight_}};
}

GmpeLogicTree::GmpeLogicTree(std::vector<GmpeLogicTreeBranch> branches) : branches_(std::move(branches)) {
  // Must come first: an empty set would otherwise be reported as weights summing to 0.
  if (branches_.empty()) throw ValidationError("A GMPE logic tree must contain at least one branch.");
  check_branch_ids_unique(branches_);
  check_weights_sum_to_one(branches_);
}

Json GmpeLogicTree::to_dict() const {
  Json branches = Json::array();
  for (const GmpeLogicTreeBranch& branch : branches_) branches.push_back(branch.to_dict());
  return Json{{"type", "gmpe_logic_tree"}, {"branches", std::move(branches)}};
}

GmpeLogicTree GmpeLogicTree::from_dict(const Json& data, const GmpeRegistryLookup& gmpe_registry) {
  if (!data.is_object()) throw ValidationError("GMPE logic-tree data must be a JSON object.");
  const auto type = data.find("type");
  // The string test must precede get_ref, which throws the JSON library's own error on another
  // type.
  if (type == data.end() || !type->is_string() || type->get_ref<const std::string&>() != "gmpe_logic_tree") {
    throw ValidationError("Unsupported GMPE logic-tree type.");
  }
  const auto items = data.find("branches");
  if (items == data.end() || !items->is_array())
    throw ValidationError("GMPE logic-tree branches must be a JSON array.");
  std::vector<GmpeLogicTreeBranch> branches;
  branches.reserve(items->size());
  // An empty array passes through this loop and is refused by the tree constructor.
  for (const Json& item : *items) branches.push_back(branch_from_dict(item, gmpe_registry));
  return GmpeLogicTree(std::move(branches));
}

}  // namespace velmora
