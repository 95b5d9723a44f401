#pragma once

// The one list of the library's ground-motion models. The catalogue, the limit tables, the
// factories of default models, the engine's finite-rupture flags and the command-line choices are
// all read from it.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "velmora/core/json_values.hpp"
#include "velmora/gmpe/logic_tree.hpp"
#include "velmora/gmpe/model_facts.hpp"

namespace velmora {

// Makes a new model with default settings.
using GmpeFactory = GmpePtr (*)();
// Makes a new model from its constructor options as a JSON object ({"faulting_style": "reverse"}).
using GmpeOptionsFactory = GmpePtr (*)(const Json& options);

// One model of the library.
struct GmpeModelEntry {
  ModelFacts facts;
  // Null while the model's code is not part of this build: its facts are known, its model is not.
  GmpeFactory factory = nullptr;
  // Null for a model without constructor options.
  GmpeOptionsFactory options_factory = nullptr;
  // Library models outside the catalogue cannot be picked by name.
  bool in_catalogue = true;
  // The names `velmora --gmpe` accepts for a catalogue model; none means its type name.
  std::array<std::string_view, 2> command_line_names{};
};

// Every model: the catalogue's in catalogue order, then the library models outside it.
std::span<const GmpeModelEntry> gmpe_models() noexcept;

// The entry of exactly this type name (case-sensitive, untrimmed), else null.
const GmpeModelEntry* find_gmpe_model(std::string_view type_name) noexcept;

// True when the engine must give the model finite-rupture geometry for events without a rupture:
// a model whose type name is listed with that fact. Other models (user-defined ones included) are
// measured to the events as they are.
bool needs_finite_rupture_context(const PgaGmpe& model);

// A name `velmora --gmpe` accepts, and the catalogue model it stands for.
struct CommandLineModelChoice {
  std::string_view choice;
  std::string_view type_name;
};

// The choices in catalogue order.
std::vector<CommandLineModelChoice> command_line_model_choices();

}  // namespace velmora
