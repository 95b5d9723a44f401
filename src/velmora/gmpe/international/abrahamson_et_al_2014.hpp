#pragma once

// Abrahamson, Silva and Kamai (2014), the NGA-West2 crustal model of the California base region that
// reads finite-rupture geometry: rupture distance, the hanging-wall coordinates Rx and Ry0, the
// rupture's rake, dip, top depth and width. A catalogue model: the engine builds a rupture for events
// that have none and applies the catalogue's limits.

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"

namespace velmora {

// One period's coefficients; period 0.0 is PGA.
struct AbrahamsonEtAl2014Coefficients {
  double period_s;
  double m1;
  double vlin_m_s;
  double b;
  double c;
  double c4_km;
  double a1;
  double a2;
  double a3;
  double a4;
  double a5;
  double a6;
  double a7;
  double a8;
  double a10;
  double a11;
  double a12;
  double a13;
  double a15;
  double a17;
  double a43;
  double a44;
  double a45;
  double a46;
  double s1e;
  double s2e;
  double s3;
  double s4;
  double s1m;
  double s2m;
};

inline constexpr RequiredInput ASK14_REQUIRED[] = {RequiredInput::RAKE, RequiredInput::DIP, RequiredInput::ZTOR,
                                                   RequiredInput::WIDTH};

// Base form without regional, aftershock or directivity terms. An absent Z1.0 is the model's
// reference depth for the site's Vs30 (no basin term); an absent measured flag means inferred. The
// between-event deviation is |tauA (1 + d)|, so very soft sites under strong rock motion, where the
// nonlinear site term's slope d falls below -1, still give a valid standard deviation.
class AbrahamsonEtAl2014 final : public TabulatedGmpe<AbrahamsonEtAl2014, AbrahamsonEtAl2014Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "AbrahamsonEtAl2014",
                                    .display_name = "Abrahamson, Silva & Kamai (2014)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::RUPTURE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 300.0}, .magnitude = {3.0, 8.5}},
                                    .finite_rupture_context = true,
                                    .message_subject = "Abrahamson et al. (2014)",
                                    .measure_wording = "Rrup as the primary distance",
                                    .required_inputs = ASK14_REQUIRED,
                                    .inputs_checked_before_measure = true};

  explicit AbrahamsonEtAl2014(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  // The published rows, PGA first, then the SA periods ascending.
  static std::span<const AbrahamsonEtAl2014Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AbrahamsonEtAl2014Coefficients& row) const;
};

}  // namespace velmora
