#pragma once

// The NGA-West1 crustal models kept in the library beside the NGA-West2 ones. Outside the catalogue
// and the limit tables: the engine applies no limits to them.

#include <span>
#include <string>
#include <utility>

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

// One period's coefficients of Abrahamson and Silva (2008); period 0.0 is PGA. s1e, s2e and s1m, s2m
// are the within-event deviations for inferred and measured Vs30, s3, s4 the between-event ones.
struct AbrahamsonSilva2008Coefficients {
  double period_s;
  double vlin_m_s;
  double b;
  double a1;
  double a2;
  double a8;
  double a10;
  double a12;
  double a13;
  double a14;
  double a16;
  double a18;
  double s1e;
  double s2e;
  double s1m;
  double s2m;
  double s3;
  double s4;
  double rho;
};

// Abrahamson and Silva (2008): rupture distance with the rupture's geometry (hanging-wall,
// top-depth and large-distance terms), the nonlinear site term driven by the rock PGA at 1100 m/s
// and the soil-depth term; between- and within-event deviations that depend on magnitude and on the
// site's nonlinearity. Every geometry and site input is required; the engine builds a rupture for
// events that have none.
class AbrahamsonSilva2008 final : public TabulatedGmpe<AbrahamsonSilva2008, AbrahamsonSilva2008Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "AbrahamsonSilva2008",
                                    .display_name = "Abrahamson & Silva (2008)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::RUPTURE,
                                    .finite_rupture_context = true,
                                    .message_subject = "Abrahamson & Silva (2008)",
                                    .measure_wording = "Rrup as primary distance"};

  explicit AbrahamsonSilva2008(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  // The published rows, PGA first, then the SA periods ascending.
  static std::span<const AbrahamsonSilva2008Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AbrahamsonSilva2008Coefficients& row) const;
};

}  // namespace velmora
