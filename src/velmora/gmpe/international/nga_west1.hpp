#pragma once

// The NGA-West1 crustal models kept in the library beside the NGA-West2 ones. Outside the catalogue
// and the limit tables: the engine applies no limits to them.

#include <span>
#include <string>

#include "velmora/gmpe/builtin_gmpe.hpp"
#include "velmora/gmpe/faulting_style.hpp"

namespace velmora {

// The faulting style Boore and Atkinson (2008) fall back on for events without a rake: the same
// four values as the other models' styles ("strike_slip", "normal", "reverse", "unspecified").
using BA08FaultingStyle = FaultingStyle;

// One period's coefficients of Boore and Atkinson (2008); period 0.0 is PGA. e1 ... e4 are the
// unspecified, strike-slip, normal and reverse intercepts.
struct BooreAtkinson2008Coefficients {
  double period_s;
  double c1;
  double c2;
  double c3;
  double h_km;
  double e1;
  double e2;
  double e3;
  double e4;
  double e5;
  double e6;
  double e7;
  double mh;
  double sigma_ln;
  double b_lin;
  double b1;
  double b2;
};

// Boore and Atkinson (2008): PGA and SA at 0.5 s from moment magnitude 5-8 (refused outside),
// Joyner-Boore distance, the style (from the rake when the event has one, else the model's own)
// and Vs30, with the nonlinear site amplification driven by the rock PGA; total sigma.
class BooreAtkinson2008 final : public TabulatedGmpe<BooreAtkinson2008, BooreAtkinson2008Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "BooreAtkinson2008",
                                    .display_name = "Boore & Atkinson (2008)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .message_subject = "Boore & Atkinson (2008)",
                                    .measure_wording = "Joyner-Boore distance"};

  // A style outside the four, or an unknown text, raises ValidationError "Unsupported
  // Boore-Atkinson faulting style.".
  explicit BooreAtkinson2008(const FaultingStyleValue& faulting_style = BA08FaultingStyle::UNSPECIFIED,
                             std::string name = std::string(FACTS.display_name));

  // A model from its options: {"faulting_style": "reverse"}; an absent or null style is unspecified.
  static GmpePtr from_options(const Json& options);

  BA08FaultingStyle faulting_style() const noexcept { return faulting_style_; }

  // The published rows: PGA, then 0.5 s.
  static std::span<const BooreAtkinson2008Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const BooreAtkinson2008Coefficients& row) const;

  BA08FaultingStyle faulting_style_;
};

}  // namespace velmora
