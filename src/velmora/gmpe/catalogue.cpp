#include "velmora/gmpe/catalogue.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"
#include "velmora/gmpe/national/national_gmpe.hpp"

namespace velmora {
namespace {

using enum DistanceMeasureType;

// The catalogue, in its order.
constexpr std::array<BuiltinCatalogueRow, BUILTIN_GMPE_COUNT> CATALOGUE_ROWS{{
    {"KayabaliBeyaz2011Revised", "Kayabali & Beyaz (2011) Revised", "Turkiye", "Active Shallow Crust", EPICENTRAL},
    {"GulkanKalkan2002", "Gulkan & Kalkan (2002)", "Turkiye", "Active Shallow Crust", JOYNER_BOORE},
    {"AkkarCagnan2010", "Akkar & Cagnan (2010)", "Turkiye", "Active Shallow Crust", JOYNER_BOORE},
    {"BooreEtAl2014", "Boore et al. (2014)", "International", "Active Shallow Crust", JOYNER_BOORE},
    {"AbrahamsonEtAl2014", "Abrahamson, Silva & Kamai (2014)", "International", "Active Shallow Crust", RUPTURE},
    {"CampbellBozorgnia2014", "Campbell & Bozorgnia (2014)", "International", "Active Shallow Crust", RUPTURE},
    {"ChiouYoungs2014", "Chiou & Youngs (2014)", "International", "Active Shallow Crust", RUPTURE},
    {"AkkarBommer2010", "Akkar & Bommer (2010)", "International", "Active Shallow Crust", JOYNER_BOORE},
    {"AkkarSandikkayaBommer2014", "Akkar, Sandikkaya & Bommer (2014)", "International", "Active Shallow Crust", JOYNER_BOORE},
    {"BindiEtAl2014Rjb", "Bindi et al. (2014) Rjb", "International", "Active Shallow Crust", JOYNER_BOORE},
    {"LanzanoEtAl2019Rjb", "Lanzano et al. (2019) RJB OMO", "International", "Active Shallow Crust", JOYNER_BOORE},
    {"AbrahamsonGulerce2020SInter", "Abrahamson & Gulerce (2020) Subduction Interface — Global", "International", "Subduction Interface", RUPTURE},
    {"AbrahamsonEtAl2015SInter", "Abrahamson, Gregor & Addo (2015) — Subduction Interface", "International", "Subduction Interface", RUPTURE},
    {"AbrahamsonEtAl2018SInter", "Abrahamson et al. (2018) — Cascadia Subduction Interface", "International", "Subduction Interface", RUPTURE},
    {"YoungsEtAl1997SInter", "Youngs et al. (1997) — Subduction Interface", "International", "Subduction Interface", RUPTURE},
    {"AbrahamsonGulerce2020SSlab", "Abrahamson & Gulerce (2020) Subduction Intraslab — Global", "International", "Subduction Intraslab", RUPTURE},
    {"AbrahamsonEtAl2015SSlab", "Abrahamson, Gregor & Addo (2015) — Subduction Intraslab", "International", "Subduction Intraslab", HYPOCENTRAL},
    {"AbrahamsonEtAl2018SSlab", "Abrahamson et al. (2018) — Cascadia Subduction Intraslab", "International", "Subduction Intraslab", HYPOCENTRAL},
    {"ToroEtAl2002", "Toro et al. (2002) — Stable Continental", "International", "Stable Continental", JOYNER_BOORE},
    {"AtkinsonBoore2006", "Atkinson & Boore (2006) — Stable Continental", "International", "Stable Continental", RUPTURE},
    {"Campbell2003", "Campbell (2003) — Stable Continental", "International", "Stable Continental", RUPTURE},
    {"TusaLanger2016", "Tusa & Langer (2016) — Volcanic Crust", "International", "Volcanic Crust", HYPOCENTRAL},
}};

// The distance (km) and magnitude limit tables: the catalogue's models in catalogue order, then
// the one library model outside the catalogue that has limits.
constexpr std::array<BuiltinGmpeLimitRow, BUILTIN_GMPE_COUNT + 1> LIMIT_ROWS{{
    {"KayabaliBeyaz2011Revised", {{0.0, 200.0}, {4.0, 7.4}}},
    {"GulkanKalkan2002", {{0.0, 150.0}, {5.0, 7.5}}},
    {"AkkarCagnan2010", {{0.0, 200.0}, {5.0, 7.6}}},
    {"BooreEtAl2014", {{0.0, 400.0}, {3.0, 8.5}}},
    {"AbrahamsonEtAl2014", {{0.0, 300.0}, {3.0, 8.5}}},
    {"CampbellBozorgnia2014", {{0.0, 300.0}, {3.3, 8.5}}},
    {"ChiouYoungs2014", {{0.0, 300.0}, {3.5, 8.5}}},
    {"AkkarBommer2010", {{0.0, 100.0}, {5.0, 7.6}}},
    {"AkkarSandikkayaBommer2014", {{0.0, 200.0}, {4.0, 7.6}}},
    {"BindiEtAl2014Rjb", {{0.0, 300.0}, {4.0, 7.6}}},
    {"LanzanoEtAl2019Rjb", {{0.0, 200.0}, {3.5, 8.0}}},
    {"AbrahamsonGulerce2020SInter", {{0.0, 500.0}, {5.0, 9.5}}},
    {"AbrahamsonEtAl2015SInter", {{0.0, 300.0}, {5.0, 9.5}}},
    {"AbrahamsonEtAl2018SInter", {{0.0, 500.0}, {5.0, 9.5}}},
    {"YoungsEtAl1997SInter", {{8.5, 550.0}, {5.0, 8.2}}},
    {"AbrahamsonGulerce2020SSlab", {{0.0, 500.0}, {5.0, 9.5}}},
    {"AbrahamsonEtAl2015SSlab", {{0.0, 300.0}, {5.0, 8.0}}},
    {"AbrahamsonEtAl2018SSlab", {{0.0, 500.0}, {5.0, 8.0}}},
    {"ToroEtAl2002", {{1.0, 500.0}, {5.0, 8.0}}},
    {"AtkinsonBoore2006", {{1.0, 1000.0}, {4.0, 8.0}}},
    {"Campbell2003", {{1.0, 1000.0}, {5.0, 8.2}}},
    {"TusaLanger2016", {{0.5, 100.0}, {0.5, 4.8}}},
    {"Idriss2014", {{0.0, 150.0}, {5.0, 8.5}}},
}};

// A model of the type with its constructor's defaults (the national models' display names, a
// strike-slip AkkarCagnan2010).
template <typename Model>
GmpePtr make_model() {
  return std::make_shared<const Model>();
}

struct BuiltModel {
  std::string_view type_name;
  GmpeFactory factory;
};

// The built-in models whose code is part of this build. A catalogue row without a factory here
// keeps its data, but asking for its model raises a LookupError; a model joins with its row here.
constexpr std::array BUILT_MODELS{
    BuiltModel{"KayabaliBeyaz2011Revised", &make_model<KayabaliBeyaz2011Revised>},
    BuiltModel{"GulkanKalkan2002", &make_model<GulkanKalkan2002>},
    BuiltModel{"AkkarCagnan2010", &make_model<AkkarCagnan2010>},
};

// The checks on the tables run while building: a failure is a defect of the build, never a user
// error.
template <typename Row, std::size_t N>
constexpr bool names_distinct(const std::array<Row, N>& rows, std::string_view Row::*name) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (rows[i].*name == rows[j].*name) return false;
    }
  }
  return true;
}

// National names first, then the international ones; each catalogue row leads a limit row.
constexpr bool catalogue_order_holds() {
  for (std::size_t i = 0; i < BUILTIN_GMPE_COUNT; ++i) {
    const std::string_view expected = i < TURKIYE_BUILTIN_GMPE_NAMES.size()
                                          ? TURKIYE_BUILTIN_GMPE_NAMES[i]
                                          : INTERNATIONAL_MAJOR_GMPE_NAMES[i - TURKIYE_BUILTIN_GMPE_NAMES.size()];
    if (CATALOGUE_ROWS[i].name != expected || LIMIT_ROWS[i].type_name != expected) return false;
  }
  return true;
}

constexpr bool built_models_are_catalogued() {
  return std::ranges::all_of(BUILT_MODELS, [](const BuiltModel& model) {
    return std::ranges::find(CATALOGUE_ROWS, model.type_name, &BuiltinCatalogueRow::name) != CATALOGUE_ROWS.end();
  });
}

static_assert(TURKIYE_BUILTIN_GMPE_NAMES.size() + INTERNATIONAL_MAJOR_GMPE_NAMES.size() == BUILTIN_GMPE_COUNT);
static_assert(names_distinct(CATALOGUE_ROWS, &BuiltinCatalogueRow::name), "catalogue names repeat");
static_assert(names_distinct(LIMIT_ROWS, &BuiltinGmpeLimitRow::type_name), "limit rows repeat");
static_assert(names_distinct(BUILT_MODELS, &BuiltModel::type_name), "a model has two factories");
static_assert(catalogue_order_holds(), "catalogue and limit rows out of order");
static_assert(built_models_are_catalogued(), "a factory without a catalogue row");

GmpeFactory factory_of(std::string_view type_name) {
  const auto built = std::ranges::find(BUILT_MODELS, type_name, &BuiltModel::type_name);
  return built == BUILT_MODELS.end() ? nullptr : built->factory;
}

std::vector<GmpeCatalogueEntry> make_builtin_catalogue() {
  std::vector<GmpeCatalogueEntry> entries;
  entries.reserve(CATALOGUE_ROWS.size());
  for (const BuiltinCatalogueRow& row : CATALOGUE_ROWS) {
    entries.emplace_back(std::string(row.name), std::string(row.region), std::string(row.tectonic_regime),
                         GmpeKind(row.name, factory_of(row.name)));
  }
  return entries;
}

}  // namespace

GmpePtr GmpeKind::make_default() const {
  if (factory_ == nullptr) throw LookupError("GMPE is not available in this build: \"" + std::string(type_name_) + "\".");
  return factory_();
}

GmpeCatalogueEntry::GmpeCatalogueEntry(std::string name, std::string region, std::string tectonic_regime,
                                       GmpeKind gmpe_type)
    : name_(std::move(name)),
      region_(std::move(region)),
      tectonic_regime_(std::move(tectonic_regime)),
      gmpe_type_(gmpe_type) {}

std::span<const BuiltinCatalogueRow> builtin_catalogue_rows() noexcept { return CATALOGUE_ROWS; }

std::span<const BuiltinGmpeLimitRow> builtin_gmpe_limit_rows() noexcept { return LIMIT_ROWS; }

const BuiltinGmpeLimitRow* find_builtin_gmpe_limits(std::string_view type_name) noexcept {
  const auto row = std::ranges::find(LIMIT_ROWS, type_name, &BuiltinGmpeLimitRow::type_name);
  return row == LIMIT_ROWS.end() ? nullptr : &*row;
}

const std::vector<GmpeCatalogueEntry>& get_builtin_gmpe_catalogue() {
  static const std::vector<GmpeCatalogueEntry> catalogue = make_builtin_catalogue();
  return catalogue;
}

const GmpeCatalogueEntry* find_builtin_gmpe_entry(std::string_view name) noexcept {
  const std::vector<GmpeCatalogueEntry>& catalogue = get_builtin_gmpe_catalogue();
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
