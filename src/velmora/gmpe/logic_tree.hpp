#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "velmora/core/json_fwd.hpp"
#include "velmora/gmpe/gmpe.hpp"

namespace velmora {

// One weighted model of a logic tree.
class GmpeLogicTreeBranch {
 public:
  GmpeLogicTreeBranch(std::string branch_id, GmpePtr gmpe, double weight);

  const std::string& branch_id() const noexcept { return branch_id_; }
  const GmpePtr& gmpe() const noexcept { return gmpe_; }
  double weight() const noexcept { return weight_; }

  // {"branch_id", "gmpe_name" (display name), "weight"}.
  Json to_dict() const;

 private:
  std::string branch_id_;
  GmpePtr gmpe_;
  double weight_;
};

// Looks a model up by the exact text of its name; null when not registered.
using GmpeRegistryLookup = std::function<GmpePtr(const std::string& gmpe_name)>;

// A one-level weighted set of models whose weights sum to 1.
class GmpeLogicTree {
 public:
  explicit GmpeLogicTree(std::vector<GmpeLogicTreeBranch> branches);

  const std::vector<GmpeLogicTreeBranch>& branches() const noexcept { return branches_; }

  // {"type": "gmpe_logic_tree", "branches": [...]}.
  Json to_dict() const;
  static GmpeLogicTree from_dict(const Json& data, const GmpeRegistryLookup& gmpe_registry);

 private:
  std::vector<GmpeLogicTreeBranch> branches_;
};

using LogicTreePtr = std::shared_ptr<const GmpeLogicTree>;
// One model, or a weighted logic tree of models.
using GmpeOrLogicTree = std::variant<GmpePtr, LogicTreePtr>;

}  // namespace velmora
