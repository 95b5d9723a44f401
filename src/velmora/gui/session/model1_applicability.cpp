/*
 * Looks up a ground-motion model by name in a fixed table and returns the distance and magnitude
 * ranges it applies to, with a label for its distance measure.
 */
#include "velmora/gui/session/model1_applicability.hpp"

#include <algorithm>
#include <array>

namespace velmora {
namespace {

// Table rows fill these fields by position, so reordering them would silently change the meaning
// of the numbers. The Idriss2014 row, for instance, reads as 0 to 150 km and magnitude 5.0 to 8.5.
struct ApplicabilityRow {
  std::string_view gmpe_name;
  double min_distance_km;
  double max_distance_km;
  double min_magnitude;
  double max_magnitude;
  // A view of one of the constants below, which live as long as the program.
  std::string_view distance_label;
};

// Shared by the rows so that models with the same distance measure show identical wording.
constexpr std::string_view EPICENTRAL = "Epicentral distance";
constexpr std::string_view JOYNER_BOORE = "Joyner-Boore distance";
constexpr std::string_view RUPTURE = "Rupture distance";
constexpr std::string_view HYPOCENTRAL = "Hypocentral distance";

// As the models' authors publish them.
constexpr std::array<ApplicabilityRow, 23> MODEL1_APPLICABILITY = {{
    {"KayabaliBeyaz2011Revised", 0.0, 200.0, 4.0, 7.4, EPICENTRAL},
    {"GulkanKalkan2002", 0.0, 150.0, 5.0, 7.5, JOYNER_BOORE},
    {"AkkarCagnan2010", 0.0, 200.0, 5.0, 7.6, JOYNER_BOORE},
    {"BooreEtAl2014", 0.0, 400.0, 3.0, 8.5, JOYNER_BOORE},
    {"AbrahamsonEtAl2014", 0.0, 300.0, 3.0, 8.5, RUPTURE},
    {"CampbellBozorgnia2014", 0.0, 300.0, 3.3, 8.5, RUPTURE},
    {"ChiouYoungs2014", 0.0, 300.0, 3.5, 8.5, RUPTURE},
    {"AkkarBommer2010", 0.0, 100.0, 5.0, 7.6, JOYNER_BOORE},
    {"AkkarSandikkayaBommer2014", 0.0, 200.0, 4.0, 7.6, JOYNER_BOORE},
    {"BindiEtAl2014Rjb", 0.0, 300.0, 4.0, 7.6, JOYNER_BOORE},
    {"LanzanoEtAl2019Rjb", 0.0, 200.0, 3.5, 8.0, JOYNER_BOORE},
    {"Idriss2014", 0.0, 150.0, 5.0, 8.5, RUPTURE},
    {"AbrahamsonGulerce2020SInter", 0.0, 500.0, 5.0, 9.5, RUPTURE},
    {"AbrahamsonEtAl2015SInter", 0.0, 300.0, 5.0, 9.5, RUPTURE},
    {"AbrahamsonEtAl2018SInter", 0.0, 500.0, 5.0, 9.5, RUPTURE},
    {"YoungsEtAl1997SInter", 8.5, 550.0, 5.0, 8.2, RUPTURE},
    {"AbrahamsonGulerce2020SSlab", 0.0, 500.0, 5.0, 9.5, RUPTURE},
    {"AbrahamsonEtAl2015SSlab", 0.0, 300.0, 5.0, 8.0, HYPOCENTRAL},
    {"AbrahamsonEtAl2018SSlab", 0.0, 500.0, 5.0, 8.0, HYPOCENTRAL},
    {"ToroEtAl2002", 1.0, 500.0, 5.0, 8.0, JOYNER_BOORE},
    {"AtkinsonBoore2006", 1.0, 1000.0, 4.0, 8.0, RUPTURE},
    {"Campbell2003", 1.0, 1000.0, 5.0, 8.2, RUPTURE},
    {"TusaLanger2016", 0.5, 100.0, 0.5, 4.8, HYPOCENTRAL},
}};

}  // namespace

// The name must match exactly, including case. A model without a row gives nullopt rather than an
// error, so the caller has to handle that case.
std::optional<GmpeModel1Applicability> model1_applicability(std::string_view gmpe_name) {
  // A linear search, so rows may stand in any order; if a name appeared twice, the first row would
  // win.
  const auto* row = std::ranges::find(MODEL1_APPLICABILITY, gmpe_name, &ApplicabilityRow::gmpe_name);
  if (row == MODEL1_APPLICABILITY.end()) return std::nullopt;
  // The label is copied into a string, so the result owns its text.
  return GmpeModel1Applicability{.min_distance_km = row->min_distance_km,
                                 .max_distance_km = row->max_distance_km,
                                 .min_magnitude = row->min_magnitude,
                                 .max_magnitude = row->max_magnitude,
                                 .distance_label = std::string(row->distance_label)};
}

}  // namespace velmora
