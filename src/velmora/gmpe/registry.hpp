#pragma once

// The runtime registry: user-defined models added for the life of the process, and the resolution
// of a model name, user-defined first, built-in second. The registry is shared by the whole
// process; every operation holds one lock for its own duration only, so the interface thread may
// register models while a calculation thread resolves names.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "velmora/core/json_fwd.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gmpe/logic_tree.hpp"
#include "velmora/gmpe/user_defined/user_defined_gmpe.hpp"

namespace velmora {

using UserGmpePtr = std::shared_ptr<const UserDefinedPgaGmpe>;

// Registers the model under its name and returns it as registered. A name equal to a built-in
// catalogue name is refused with ValidationError "User-defined GMPE name conflicts with built-in
// GMPE "{name}"." and leaves the registry unchanged; display names of built-in models are not
// reserved. A name already registered is given the new model and keeps its place in the order.
UserGmpePtr register_user_defined_gmpe(UserDefinedPgaGmpe model);
// Reads a user-model JSON file, builds the model and registers it; a file that cannot be read or
// holds an invalid definition raises the file reader's error and registers nothing.
UserGmpePtr load_user_defined_gmpe(const std::filesystem::path& path);
// Validates a definition in the user-model JSON form, builds the model and registers it.
UserGmpePtr create_user_defined_gmpe(const Json& data);

// The model of the trimmed name: the registered user model itself (the same object every time),
// else a new built-in model from get_builtin_gmpe (or its LookupError).
GmpePtr get_gmpe(std::string_view name);

// The 22 built-in entries, then one entry per registered user model in registration order, each
// with the model's name, region and tectonic regime and the kind UserDefinedPgaGmpe.
std::vector<GmpeCatalogueEntry> get_gmpe_catalogue();

// Limits of the name exactly as given (not trimmed): a registered user model's own, else the
// built-in limit rows (Idriss2014 has some though it is not in the catalogue). A name in neither
// raises LookupError "No applicability limits are known for GMPE "{name}".".
GmpeLimits get_gmpe_limits(std::string_view name);

// A model by type name: a registered user model (exact name, which takes no options), else a model
// of the library (catalogue or not), made with its constructor options when a non-empty options
// object is given ({"faulting_style": "reverse"}). An unknown name raises LookupError
// "Unknown GMPE: {name}".
GmpePtr make_gmpe(const std::string& name, const Json* options = nullptr);

// True when the trimmed name is registered.
bool is_user_defined_gmpe(std::string_view name);

// Empties the registry.
void clear_user_defined_gmpes();

// A model name and its branch weight, as the application's logic-tree editor lists them.
using GmpeBranchChoice = std::pair<std::string, double>;

// What the application runs (the engine's model argument): with no branch choices the model named
// `gmpe_name`, else a logic tree with one branch per choice in order, IDs "branch-1", "branch-2",
// ... Every name resolves through get_gmpe; the tree applies its own weight rules.
GmpeOrLogicTree gmpe_or_logic_tree(std::string_view gmpe_name, std::span<const GmpeBranchChoice> branch_choices = {});

}  // namespace velmora
