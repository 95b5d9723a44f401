/*
 * Keeps the user-defined models of the process and resolves names across them and the built-in
 * ones. Registration, whether from a ready model, a file or JSON, ends in
 * `register_user_defined_gmpe`, which refuses built-in names. Lookups search the user models first
 * and then fall back to the built-in ones. All access to the shared list goes through one mutex,
 * which each function takes for itself.
 */
#include "velmora/gmpe/registry.hpp"

#include <algorithm>
#include <mutex>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/builtin_limits.hpp"
#include "velmora/gmpe/model_list.hpp"

namespace velmora {
namespace {

// Kind of every user entry: a user model is only ever made from its definition.
constexpr GmpeKind USER_DEFINED_KIND("UserDefinedPgaGmpe", nullptr);

// The registered models in order of first registration, names unique. Only ever touched with
// `mutex` held.
struct UserGmpeRegistry {
  // Not recursive: code that holds it must not call another function here that locks it, such as
  // `get_gmpe`.
  std::mutex mutex;
  std::vector<UserGmpePtr> models;

  // The iterator is usable only while the lock is held, as another registration may reallocate the
  // vector.
  std::vector<UserGmpePtr>::iterator find(std::string_view name) {
    return std::ranges::find_if(models,
                                [name](const UserGmpePtr& model) { return model->definition().name() == name; });
  }
  // Returns a shared pointer, so the model stays alive after the lock is released, even if it is
  // replaced or cleared meanwhile.
  UserGmpePtr find_model(std::string_view name) {
    const auto found = find(name);
    return found == models.end() ? nullptr : *found;
  }
};

UserGmpeRegistry& user_registry() {
  // Created on first use; the language makes this initialisation thread-safe.
  static UserGmpeRegistry registry;
  return registry;
}

}  // namespace

UserGmpePtr register_user_defined_gmpe(UserDefinedPgaGmpe model) {
  // Checked before anything is stored, so a refused model leaves the registry as it was.
  if (find_builtin_gmpe_entry(model.name()) != nullptr) {
    throw ValidationError("User-defined GMPE name conflicts with built-in GMPE \"" + model.name() + "\".");
  }
  auto registered = std::make_shared<const UserDefinedPgaGmpe>(std::move(model));
  UserGmpeRegistry& registry = user_registry();
  const std::lock_guard lock(registry.mutex);
  // A known name is replaced in place and keeps its position in the catalogue. Callers still
  // holding the earlier model keep that one unchanged.
  if (const auto existing = registry.find(registered->name()); existing != registry.models.end()) {
    *existing = registered;
  } else {
    registry.models.push_back(registered);
  }
  return registered;
}

UserGmpePtr load_user_defined_gmpe(const std::filesystem::path& path) {
  return register_user_defined_gmpe(UserDefinedPgaGmpe(UserDefinedGmpeDefinition::from_json_file(path)));
}

UserGmpePtr create_user_defined_gmpe(const Json& data) {
  return register_user_defined_gmpe(UserDefinedPgaGmpe(UserDefinedGmpeDefinition::from_dict(data)));
}

GmpePtr get_gmpe(std::string_view name) {
  const std::string_view trimmed = trim(name);
  {
    // The inner scope releases the lock before the built-in lookup, which does not need the
    // registry.
    UserGmpeRegistry& registry = user_registry();
    const std::lock_guard lock(registry.mutex);
    if (UserGmpePtr model = registry.find_model(trimmed)) return model;
  }
  return get_builtin_gmpe(trimmed);
}

std::vector<GmpeCatalogueEntry> get_gmpe_catalogue() {
  // Built-in entries come first, followed by user models in order of first registration.
  std::vector<GmpeCatalogueEntry> entries = get_builtin_gmpe_catalogue();
  UserGmpeRegistry& registry = user_registry();
  const std::lock_guard lock(registry.mutex);
  for (const UserGmpePtr& model : registry.models) {
    entries.emplace_back(model->name(), model->region(), model->tectonic_regime(), USER_DEFINED_KIND);
  }
  return entries;
}

GmpeLimits get_gmpe_limits(std::string_view name) {
  {
    UserGmpeRegistry& registry = user_registry();
    const std::lock_guard lock(registry.mutex);
    // The name is compared as given, whereas `get_gmpe` trims it first.
    if (const UserGmpePtr model = registry.find_model(name)) {
      return {.distance_km = {model->min_distance_km(), model->max_distance_km()},
              .magnitude = {model->min_magnitude(), model->max_magnitude()}};
    }
  }
  if (const std::optional<GmpeLimits> limits = builtin_gmpe_limits(name)) return *limits;
  throw LookupError("No applicability limits are known for GMPE \"" + std::string(name) + "\".");
}

bool is_user_defined_gmpe(std::string_view name) {
  UserGmpeRegistry& registry = user_registry();
  const std::lock_guard lock(registry.mutex);
  return registry.find(trim(name)) != registry.models.end();
}

void clear_user_defined_gmpes() {
  UserGmpeRegistry& registry = user_registry();
  const std::lock_guard lock(registry.mutex);
  // Drops only the registry's own references; models already handed out stay usable.
  registry.models.clear();
}

GmpeOrLogicTree gmpe_or_logic_tree(std::string_view gmpe_name, std::span<const GmpeBranchChoice> branch_choices) {
  // Without branches the name picks a single model; with branches `gmpe_name` is ignored.
  if (branch_choices.empty()) return get_gmpe(gmpe_name);
  std::vector<GmpeLogicTreeBranch> branches;
  branches.reserve(branch_choices.size());
  for (const auto& [name, weight] : branch_choices) {
    // The size is read before the branch is added, so the labels run "branch-1", "branch-2" and so
    // on. An unresolved name throws before any tree is made.
    branches.emplace_back("branch-" + std::to_string(branches.size() + 1), get_gmpe(name), weight);
  }
  return std::make_shared<const GmpeLogicTree>(std::move(branches));
}

GmpePtr make_gmpe(const std::string& name, const Json* options) {
  // A null pointer and an empty object both mean default settings.
  const bool has_options = options != nullptr && !options->empty();
  // `is_user_defined_gmpe` trims its argument, so the second test restricts this path to names
  // without surrounding spaces; a padded name goes on to the exact type-name lookup.
  if (is_user_defined_gmpe(name) && trim(name) == name) {
    if (has_options) throw ValidationError("User-defined GMPE \"" + name + "\" has no options.");
    return get_gmpe(name);
  }
  // Searches the whole model list, so models outside the catalogue, such as `Idriss2014`, can be
  // made here by type name.
  const GmpeModelEntry* entry = find_gmpe_model(name);
  if (entry == nullptr) throw LookupError("Unknown GMPE: " + name);
  // Tested before the options, so a listed model without code gets this message whatever options
  // were passed.
  if (entry->factory == nullptr) throw LookupError("GMPE is not available in this build: \"" + name + "\".");
  if (!has_options) return entry->factory();
  if (entry->options_factory == nullptr) throw ValidationError("GMPE " + name + " has no options.");
  return entry->options_factory(*options);
}

}  // namespace velmora
