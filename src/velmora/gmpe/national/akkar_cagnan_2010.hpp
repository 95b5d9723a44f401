#pragma once

#include <span>
#include <string>

#include "velmora/gmpe/builtin_gmpe.hpp"
#include "velmora/gmpe/faulting_style.hpp"

namespace velmora {

// One period's coefficients of Akkar and Cagnan (2010), with the site coefficients of the same
// period; period 0.0 is PGA.
struct AkkarCagnanCoefficients {
  double period_s;
  double a1;
  double a2;
  double a3;
  double a4;
  double a5;
  double a6;
  double a7_km;
  double a8;
  double a9;
  double phi_ln;
  double tau_ln;
  double b_lin;
  double b1;
  double b2;
};

// Akkar and Cagnan (2010): PGA and 5 %-damped SA at 14 periods from moment magnitude, Joyner-Boore
// distance, faulting style and Vs30, with a nonlinear site term driven by the rock PGA; sigma comes
// as within-event and between-event parts. The style is the model's own (a default instance treats
// every event as strike-slip); the event's rake is never read. Valid for M 5.0-7.6 and Rjb
// 0-200 km; inputs outside are refused.
class AkkarCagnan2010 final : public TabulatedGmpe<AkkarCagnan2010, AkkarCagnanCoefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "AkkarCagnan2010",
                                    .display_name = "Akkar & Cagnan (2010)",
                                    .region = TURKIYE,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 200.0}, .magnitude = {5.0, 7.6}},
                                    .message_subject = "This GMPE",
                                    .range_distance_label = "Joyner-Boore distance (km)"};

  // A style outside the four, or an unknown text, raises ValidationError "Unsupported faulting style.".
  explicit AkkarCagnan2010(const FaultingStyleValue& faulting_style = FaultingStyle::STRIKE_SLIP,
                           std::string name = std::string(FACTS.display_name));

  // A model from its options: {"faulting_style": "reverse"}; an absent or null style is strike-slip.
  static GmpePtr from_options(const Json& options);

  FaultingStyle faulting_style() const noexcept { return faulting_style_; }

  // The published table, PGA row first, then the SA periods ascending.
  static std::span<const AkkarCagnanCoefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AkkarCagnanCoefficients& row) const;

  FaultingStyle faulting_style_;
};

}  // namespace velmora
