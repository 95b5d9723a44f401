/*
 * Builds the list of built-in models from the leading entries of the model list and makes models
 * from it by name. The list is created on first use and shared from then on; a lookup finds the
 * entry, and the entry's kind calls the factory.
 */
#include "velmora/gmpe/catalogue.hpp"

#include <algorithm>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

std::vector<GmpeCatalogueEntry> make_builtin_catalogue() {
  std::vector<GmpeCatalogueEntry> entries;
  entries.reserve(BUILTIN_GMPE_COUNT);
  for (const GmpeModelEntry& model : builtin_catalogue_models()) {
    const ModelFacts& facts = model.facts;
    // The entry copies its three texts, but the kind keeps a view of the type name, so the text
    // behind the facts must outlive the catalogue.
    entries.emplace_back(std::string(facts.type_name), std::string(facts.region), std::string(facts.tectonic_regime),
                         GmpeKind(facts.type_name, model.factory));
  }
  return entries;
}

}  // namespace

GmpePtr GmpeKind::make_default() const {
  // A model without a factory still has its catalogue entry, so it can be found by name and fails
  // only here.
  if (factory_ == nullptr)
    throw LookupError("GMPE is not available in this build: \"" + std::string(type_name_) + "\".");
  return factory_();
}

GmpeCatalogueEntry::GmpeCatalogueEntry(std::string name, std::string region, std::string tectonic_regime,
                                       GmpeKind gmpe_type)
    : name_(std::move(name)),
      region_(std::move(region)),
      tectonic_regime_(std::move(tectonic_regime)),
      gmpe_type_(gmpe_type) {}

// Taking the first entries requires the model list to hold at least BUILTIN_GMPE_COUNT of them.
std::span<const GmpeModelEntry> builtin_catalogue_models() noexcept { return gmpe_models().first(BUILTIN_GMPE_COUNT); }

const std::vector<GmpeCatalogueEntry>& get_builtin_gmpe_catalogue() {
  static const std::vector<GmpeCatalogueEntry> catalogue = make_builtin_catalogue();
  return catalogue;
}

const GmpeCatalogueEntry* find_builtin_gmpe_entry(std::string_view name) noexcept {
  const std::vector<GmpeCatalogueEntry>& catalogue = get_builtin_gmpe_catalogue();
  // The pointer returned stays valid because the shared list is const and lives until the program
  // ends.
  const auto entry = std::ranges::find(catalogue, name, &GmpeCatalogueEntry::name);
  return entry == catalogue.end() ? nullptr : &*entry;
}

GmpePtr get_builtin_gmpe(std::string_view name) {
  const std::string_view trimmed = trim(name);
  const GmpeCatalogueEntry* entry = find_builtin_gmpe_entry(trimmed);
  if (entry == nullptr) throw LookupError("Unknown built-in GMPE: " + std::string(trimmed));
  return entry->gmpe_type().make_default();
}

}  // namespace velmora
