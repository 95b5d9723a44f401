/*
 * Builds the table of ground-motion models at compile time and answers lookups on it. Each model
 * class supplies its own `FACTS`; `built` joins them with factory pointers into one entry, and
 * `MODELS` holds the entries in a constexpr array. Static assertions then check the order, the
 * uniqueness and the limits, so a mistake in the list stops the build instead of reaching a run.
 * The functions at the end read the array without a lock, because nothing can change it, and hand
 * out views or pointers into it.
 */
#include "velmora/gmpe/model_list.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gmpe/international/abrahamson_et_al_2014.hpp"
#include "velmora/gmpe/international/european_crustal.hpp"
#include "velmora/gmpe/international/nga_west1.hpp"
#include "velmora/gmpe/international/nga_west2_finite_rupture_campbell_bozorgnia.hpp"
#include "velmora/gmpe/international/nga_west2_finite_rupture_chiou_youngs.hpp"
#include "velmora/gmpe/international/nga_west2_single_distance.hpp"
#include "velmora/gmpe/international/stable_continent_volcanic.hpp"
#include "velmora/gmpe/international/subduction_abrahamson_2018.hpp"
#include "velmora/gmpe/international/subduction_abrahamson_gulerce_2020.hpp"
#include "velmora/gmpe/international/subduction_bc_hydro_2015.hpp"
#include "velmora/gmpe/international/subduction_youngs_1997.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"

namespace velmora {
namespace {

using enum DistanceMeasureType;

// Instantiated per model type, so that its address fits the entry's plain function pointer. The
// settings come from the constructor's default arguments, and each call makes a separate object.
template <typename Model>
GmpePtr make_default_model() {
  return std::make_shared<const Model>();
}

// A model whose code is part of the build: its facts are the model's own, and a model with
// constructor options makes itself from them (`static GmpePtr from_options(const Json&)`).
template <typename Model>
constexpr GmpeModelEntry built(std::array<std::string_view, 2> command_line_names = {}, bool in_catalogue = true) {
  GmpeModelEntry entry{.facts = Model::FACTS, .factory = &make_default_model<Model>, .in_catalogue = in_catalogue};
  entry.command_line_names = command_line_names;
  // Set only if the call to `from_options` compiles for this model; otherwise the pointer keeps
  // its null, which callers read as "no options". A misspelt `from_options` is therefore passed
  // over without a build error.
  if constexpr (requires(const Json& options) { Model::from_options(options); }) {
    entry.options_factory = &Model::from_options;
  }
  return entry;
}

// Gives the bare `false` in the list below a readable name.
constexpr bool OUTSIDE_CATALOGUE = false;

// A new model joins with one line: its `built<Model>()`.
constexpr std::array MODELS{
    built<KayabaliBeyaz2011Revised>({"kayabali-beyaz-2011-revised", "kayabali-beyaz-2011"}),
    built<GulkanKalkan2002>({"gulkan-kalkan-2002"}),
    built<AkkarCagnan2010>({"akkar-cagnan-2010"}),
    built<BooreEtAl2014>(),
    built<AbrahamsonEtAl2014>(),
    built<CampbellBozorgnia2014>(),
    built<ChiouYoungs2014>(),
    built<AkkarBommer2010>(),
    built<AkkarSandikkayaBommer2014>(),
    built<BindiEtAl2014Rjb>(),
    built<LanzanoEtAl2019Rjb>(),
    built<AbrahamsonGulerce2020SInter>(),
    built<AbrahamsonEtAl2015SInter>(),
    built<AbrahamsonEtAl2018SInter>(),
    built<YoungsEtAl1997SInter>(),
    built<AbrahamsonGulerce2020SSlab>(),
    built<AbrahamsonEtAl2015SSlab>(),
    built<AbrahamsonEtAl2018SSlab>(),
    built<ToroEtAl2002>(),
    built<AtkinsonBoore2006>(),
    built<Campbell2003>(),
    built<TusaLanger2016>(),
    // The library models outside the catalogue; only Idriss2014 has rows in the limit tables.
    built<Idriss2014>({}, OUTSIDE_CATALOGUE),
    built<CauzziFaccioli2008>({}, OUTSIDE_CATALOGUE),
    built<KothaEtAl2020>({}, OUTSIDE_CATALOGUE),
    built<BooreAtkinson2008>({}, OUTSIDE_CATALOGUE),
    built<AbrahamsonSilva2008>({}, OUTSIDE_CATALOGUE),
};

// The checks on the list run while building: a failure is a defect of the build, never a user error.

constexpr bool type_names_distinct() {
  for (std::size_t i = 0; i < MODELS.size(); ++i) {
    // Starting at i + 1 compares each pair once and never an entry with itself.
    for (std::size_t j = i + 1; j < MODELS.size(); ++j) {
      if (MODELS[i].facts.type_name == MODELS[j].facts.type_name) return false;
    }
  }
  return true;
}

// The catalogue's models lead the list in catalogue order, national names first; each has limits.
constexpr bool catalogue_leads_in_order() {
  for (std::size_t i = 0; i < MODELS.size(); ++i) {
    // Position alone decides membership: the first `BUILTIN_GMPE_COUNT` entries must carry the
    // flag and the later ones must not, so a catalogue model appended at the end fails here.
    const bool catalogued = i < BUILTIN_GMPE_COUNT;
    if (MODELS[i].in_catalogue != catalogued) return false;
    if (!catalogued) continue;
    // The two name lists are read as one sequence. With three national names, index 2 reads
    // national name 2 and index 3 reads international name 0.
    const std::string_view expected = i < TURKIYE_BUILTIN_GMPE_NAMES.size()
                                          ? TURKIYE_BUILTIN_GMPE_NAMES[i]
                                          : INTERNATIONAL_MAJOR_GMPE_NAMES[i - TURKIYE_BUILTIN_GMPE_NAMES.size()];
    if (MODELS[i].facts.type_name != expected || !MODELS[i].facts.limits) return false;
  }
  return true;
}

// A model that refuses inputs outside its published ranges checks them against its limit rows.
constexpr bool range_checks_have_limits() {
  // An empty label marks a model that does no range check, and such a model may go without limits.
  return std::ranges::all_of(MODELS, [](const GmpeModelEntry& entry) {
    return entry.facts.range_distance_label.empty() || entry.facts.limits.has_value();
  });
}

// Keeps the index into the international names within bounds in the order check: the last
// catalogue position maps to the last name.
static_assert(TURKIYE_BUILTIN_GMPE_NAMES.size() + INTERNATIONAL_MAJOR_GMPE_NAMES.size() == BUILTIN_GMPE_COUNT);
static_assert(type_names_distinct(), "a model is listed twice");
static_assert(catalogue_leads_in_order(), "catalogue models out of order, or without limits");
static_assert(range_checks_have_limits(), "a range-checking model without limits");

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const GmpeModelEntry> gmpe_models() noexcept { return MODELS; }

const GmpeModelEntry* find_gmpe_model(std::string_view type_name) noexcept {
  // A linear search that compares type names only. Names are proven distinct above, so at most one
  // entry matches, and the returned pointer needs no release.
  const auto entry = std::ranges::find(MODELS, type_name, [](const GmpeModelEntry& e) { return e.facts.type_name; });
  return entry == MODELS.end() ? nullptr : &*entry;
}

bool needs_finite_rupture_context(const PgaGmpe& model) {
  // The lookup goes by type name, not by the name given to the instance, and a model that is not
  // listed yields false.
  const GmpeModelEntry* entry = find_gmpe_model(model.type_name());
  return entry != nullptr && entry->facts.finite_rupture_context;
}

std::vector<CommandLineModelChoice> command_line_model_choices() {
  std::vector<CommandLineModelChoice> choices;
  for (const GmpeModelEntry& entry : MODELS) {
    if (!entry.in_catalogue) continue;
    // The first slot decides: if it is empty, the type name serves as both the choice and its
    // target, and the second slot is not looked at.
    if (entry.command_line_names.front().empty()) {
      choices.push_back({entry.facts.type_name, entry.facts.type_name});
      continue;
    }
    for (const std::string_view name : entry.command_line_names) {
      // One model can give several choices: `KayabaliBeyaz2011Revised` adds two that share a type
      // name, while `GulkanKalkan2002` fills one slot and its empty second one is skipped.
      if (!name.empty()) choices.push_back({name, entry.facts.type_name});
    }
  }
  return choices;
}

}  // namespace velmora
