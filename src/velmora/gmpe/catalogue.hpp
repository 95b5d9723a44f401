#pragma once

// The fixed list of built-in models users pick by name, read from the model list. Everything here
// is immutable and safe from any thread.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/gmpe/logic_tree.hpp"
#include "velmora/gmpe/model_list.hpp"

namespace velmora {

// The kind of model a catalogue entry stands for: its type name and, when this build can make one,
// the factory of a default model.
class GmpeKind {
 public:
  constexpr GmpeKind(std::string_view type_name, GmpeFactory factory) noexcept
      : type_name_(type_name), factory_(factory) {}

  std::string_view type_name() const noexcept { return type_name_; }
  // False for a built-in model whose code is not part of this build, and for user-defined models,
  // which are only ever made from a definition.
  bool has_default_model() const noexcept { return factory_ != nullptr; }
  // A new model with default settings; without one, LookupError
  // "GMPE is not available in this build: "{type name}".".
  GmpePtr make_default() const;

  friend bool operator==(const GmpeKind&, const GmpeKind&) = default;

 private:
  std::string_view type_name_;
  GmpeFactory factory_;
};

// One model users can pick: built-in, or user-defined and registered.
class GmpeCatalogueEntry {
 public:
  GmpeCatalogueEntry(std::string name, std::string region, std::string tectonic_regime, GmpeKind gmpe_type);

  const std::string& name() const noexcept { return name_; }
  const std::string& region() const noexcept { return region_; }
  const std::string& tectonic_regime() const noexcept { return tectonic_regime_; }
  const GmpeKind& gmpe_type() const noexcept { return gmpe_type_; }

  friend bool operator==(const GmpeCatalogueEntry&, const GmpeCatalogueEntry&) = default;

 private:
  std::string name_;
  std::string region_;
  std::string tectonic_regime_;
  GmpeKind gmpe_type_;
};

inline constexpr std::size_t BUILTIN_GMPE_COUNT = 22;

// Type names of the international built-in models, in catalogue order; they follow the national
// models.
inline constexpr std::array<std::string_view, 19> INTERNATIONAL_MAJOR_GMPE_NAMES{
    "BooreEtAl2014",
    "AbrahamsonEtAl2014",
    "CampbellBozorgnia2014",
    "ChiouYoungs2014",
    "AkkarBommer2010",
    "AkkarSandikkayaBommer2014",
    "BindiEtAl2014Rjb",
    "LanzanoEtAl2019Rjb",
    "AbrahamsonGulerce2020SInter",
    "AbrahamsonEtAl2015SInter",
    "AbrahamsonEtAl2018SInter",
    "YoungsEtAl1997SInter",
    "AbrahamsonGulerce2020SSlab",
    "AbrahamsonEtAl2015SSlab",
    "AbrahamsonEtAl2018SSlab",
    "ToroEtAl2002",
    "AtkinsonBoore2006",
    "Campbell2003",
    "TusaLanger2016",
};

// Type names of the national models, in catalogue order; they lead the catalogue.
inline constexpr std::array<std::string_view, 3> TURKIYE_BUILTIN_GMPE_NAMES{"KayabaliBeyaz2011Revised",
                                                                            "GulkanKalkan2002", "AkkarCagnan2010"};

// The catalogue's models in catalogue order, with their facts: the first BUILTIN_GMPE_COUNT entries
// of the model list.
std::span<const GmpeModelEntry> builtin_catalogue_models() noexcept;

// The 22 built-in entries in catalogue order.
const std::vector<GmpeCatalogueEntry>& get_builtin_gmpe_catalogue();
// The built-in entry of exactly this name (no trimming, case matters), else null.
const GmpeCatalogueEntry* find_builtin_gmpe_entry(std::string_view name) noexcept;

// A new model, with default settings, of the entry named by the trimmed name (exact,
// case-sensitive). A name not in the catalogue raises LookupError "Unknown built-in GMPE: {name}"
// with the trimmed name; a model whose code is not part of this build, GmpeKind's LookupError.
GmpePtr get_builtin_gmpe(std::string_view name);

}  // namespace velmora
