#pragma once

// The stable-continent models, Toro et al. (2002), Atkinson and Boore (2006) and Campbell (2003),
// and the volcanic model of Tusa and Langer (2016). Each matches SA periods against its own list
// and leaves magnitude and distance ranges to the engine's limit tables.

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"
#include "velmora/gmpe/nonlinear_site_amplification.hpp"

namespace velmora {

// Toro et al. (2002), ln of g; period 0.0 is PGA. m50, m55 and m80 are the magnitude part of the
// deviation at M 5, 5.5 and 8; r5 and r20 the distance part at 5 and 20 km.
struct ToroEtAl2002Coefficients {
  double period_s;
  double c1;
  double c2;
  double c3;
  double c4;
  double c5;
  double c6;
  double c7;
  double m50;
  double m55;
  double m80;
  double r5;
  double r20;
};

// Hard rock of central and eastern North America (Vs30 is not read); a total deviation of
// magnitude, distance and epistemic parts.
class ToroEtAl2002 final : public TabulatedGmpe<ToroEtAl2002, ToroEtAl2002Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "ToroEtAl2002",
                                    .display_name = "Toro et al. (2002) — Stable Continental",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = STABLE_CONTINENTAL,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .limits = GmpeLimits{.distance_km = {1.0, 500.0}, .magnitude = {5.0, 8.0}},
                                    .message_subject = "Toro et al. (2002)"};

  explicit ToroEtAl2002(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  static std::span<const ToroEtAl2002Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const ToroEtAl2002Coefficients& row) const;
};

// One of the two coefficient sets of Atkinson and Boore (2006), log10 of cm/s^2.
struct AtkinsonBoore2006Set {
  double c1;
  double c2;
  double c3;
  double c4;
  double c5;
  double c6;
  double c7;
  double c8;
  double c9;
  double c10;
};

// Atkinson and Boore (2006) at one period (0.0 is PGA): the hard-rock set, the B/C-boundary set and
// the site coefficients.
struct AtkinsonBoore2006Coefficients {
  double period_s;
  AtkinsonBoore2006Set hard_rock;
  AtkinsonBoore2006Set bc_boundary;
  SiteAmplificationCoefficients site;
};

// The hard-rock set from 2000 m/s up; below it the B/C-boundary set with the linear and nonlinear
// site amplification driven by the B/C rock PGA. Total deviation 0.3 in log10 units.
class AtkinsonBoore2006 final : public TabulatedGmpe<AtkinsonBoore2006, AtkinsonBoore2006Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "AtkinsonBoore2006",
                                    .display_name = "Atkinson & Boore (2006) — Stable Continental",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = STABLE_CONTINENTAL,
                                    .distance_measure = DistanceMeasureType::RUPTURE,
                                    .limits = GmpeLimits{.distance_km = {1.0, 1000.0}, .magnitude = {4.0, 8.0}},
                                    .message_subject = "Atkinson & Boore (2006)"};

  explicit AtkinsonBoore2006(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  static std::span<const AtkinsonBoore2006Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AtkinsonBoore2006Coefficients& row) const;
};

// Campbell (2003), ln of g; period 0.0 is PGA. c11, c12 and c13 give the total deviation.
struct Campbell2003Coefficients {
  double period_s;
  double c1;
  double c2;
  double c3;
  double c4;
  double c5;
  double c6;
  double c7;
  double c8;
  double c9;
  double c10;
  double c11;
  double c12;
  double c13;
};

// Hard rock (Vs30 is not read); a distance term in three segments (breaks at 70 and 130 km); the
// deviation falls with magnitude up to M 7.16 and is constant from there.
class Campbell2003 final : public TabulatedGmpe<Campbell2003, Campbell2003Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "Campbell2003",
                                    .display_name = "Campbell (2003) — Stable Continental",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = STABLE_CONTINENTAL,
                                    .distance_measure = DistanceMeasureType::RUPTURE,
                                    .limits = GmpeLimits{.distance_km = {1.0, 1000.0}, .magnitude = {5.0, 8.2}},
                                    .message_subject = "Campbell (2003)"};

  explicit Campbell2003(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  static std::span<const Campbell2003Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const Campbell2003Coefficients& row) const;
};

// Tusa and Langer (2016), log10 of cm/s^2; period 0.0 is PGA. s_a, s_b and s_d are the terms of
// site classes A, B and D; sigma is the total deviation in log10 units.
struct TusaLanger2016Coefficients {
  double period_s;
  double a;
  double b1;
  double b2;
  double c1;
  double c2;
  double h_km;
  double c3;
  double s_a;
  double s_b;
  double s_d;
  double sigma;
};

// Small shallow volcanic earthquakes (Mount Etna), hypocentral distance. The model publishes no
// class C (Vs30 180-360 m/s): sites there are refused, never given a neighbouring class.
class TusaLanger2016 final : public TabulatedGmpe<TusaLanger2016, TusaLanger2016Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "TusaLanger2016",
                                    .display_name = "Tusa & Langer (2016) — Volcanic Crust",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = VOLCANIC_CRUST,
                                    .distance_measure = DistanceMeasureType::HYPOCENTRAL,
                                    .limits = GmpeLimits{.distance_km = {0.5, 100.0}, .magnitude = {0.5, 4.8}},
                                    .message_subject = "Tusa & Langer (2016)",
                                    .measure_wording = "hypocentral distance"};

  explicit TusaLanger2016(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  static std::span<const TusaLanger2016Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const TusaLanger2016Coefficients& row) const;
};

}  // namespace velmora
