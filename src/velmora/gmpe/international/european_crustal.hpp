#pragma once

// The European and Middle-Eastern crustal models, each evaluated from one distance and a few scalar
// inputs: Akkar and Bommer (2010), Akkar, Sandikkaya and Bommer (2014), Bindi et al. (2014) and
// Lanzano et al. (2019) from the catalogue, and Cauzzi and Faccioli (2008) and Kotha et al. (2020)
// built directly. All offer PGA and SA at 0.1, 0.2, 0.5, 1 and 2 s and leave magnitude and distance
// ranges to the engine's limit tables (the last two have none).

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"

namespace velmora {

inline constexpr RequiredInput RAKE_NEEDED[] = {RequiredInput::RAKE};
inline constexpr RequiredInput HYPOCENTRAL_DEPTH_NEEDED[] = {RequiredInput::HYPOCENTRAL_DEPTH};

// Akkar and Bommer (2010), log10 of cm/s^2; period 0.0 is PGA. sigma1 and tau are the within- and
// between-event deviations in log10 units.
struct AkkarBommer2010Coefficients {
  double period_s;
  double b1;
  double b2;
  double b3;
  double b4;
  double b5;
  double b6_km;
  double b7;
  double b8;
  double b9;
  double b10;
  double sigma1;
  double tau;
};

// Soft (below 360 m/s) and stiff (360-750 m/s) soil terms; normal and reverse terms for rakes within
// 45 degrees of pure dip-slip, the bounds included.
class AkkarBommer2010 final : public TabulatedGmpe<AkkarBommer2010, AkkarBommer2010Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "AkkarBommer2010",
                                    .display_name = "Akkar & Bommer (2010)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 100.0}, .magnitude = {5.0, 7.6}},
                                    .message_subject = "Akkar & Bommer (2010)",
                                    .required_inputs = RAKE_NEEDED};

  explicit AkkarBommer2010(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  static std::span<const AkkarBommer2010Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AkkarBommer2010Coefficients& row) const;
};

// Akkar, Sandikkaya and Bommer (2014), Joyner-Boore form, ln of g; period 0.0 is PGA.
struct AkkarSandikkayaBommer2014Coefficients {
  double period_s;
  double a1;
  double a2;
  double a3;
  double a4;
  double a5;
  double a6_km;
  double a7;
  double a8;
  double a9;
  double b1;
  double b2;
  double phi;
  double tau;
};

// A rock motion (750 m/s) and a site term that is nonlinear below 750 m/s, driven by the rock PGA;
// normal and reverse terms for rakes strictly within 45 degrees of pure dip-slip.
class AkkarSandikkayaBommer2014 final
    : public TabulatedGmpe<AkkarSandikkayaBommer2014, AkkarSandikkayaBommer2014Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "AkkarSandikkayaBommer2014",
                                    .display_name = "Akkar, Sandikkaya & Bommer (2014)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 200.0}, .magnitude = {4.0, 7.6}},
                                    .message_subject = "Akkar, Sandikkaya & Bommer (2014)",
                                    .required_inputs = RAKE_NEEDED};

  explicit AkkarSandikkayaBommer2014(std::string name = std::string(FACTS.display_name))
      : TabulatedGmpe(std::move(name)) {}

  static std::span<const AkkarSandikkayaBommer2014Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AkkarSandikkayaBommer2014Coefficients& row) const;
};

// Bindi et al. (2014), Joyner-Boore form, log10 of cm/s^2; period 0.0 is PGA. tau and phi in log10
// units.
struct BindiEtAl2014RjbCoefficients {
  double period_s;
  double e1;
  double c1;
  double c2;
  double h_km;
  double c3;
  double b1;
  double b2;
  double b3;
  double gamma;
  double sof_n;
  double sof_r;
  double sof_s;
  double tau;
  double phi;
};

// Magnitude hinge at 6.75, Vs30 scaling against 800 m/s, a style term for every rake.
class BindiEtAl2014Rjb final : public TabulatedGmpe<BindiEtAl2014Rjb, BindiEtAl2014RjbCoefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "BindiEtAl2014Rjb",
                                    .display_name = "Bindi et al. (2014) Rjb",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 300.0}, .magnitude = {4.0, 7.6}},
                                    .message_subject = "Bindi et al. (2014)",
                                    .required_inputs = RAKE_NEEDED};

  explicit BindiEtAl2014Rjb(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  static std::span<const BindiEtAl2014RjbCoefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const BindiEtAl2014RjbCoefficients& row) const;
};

// Lanzano et al. (2019), Joyner-Boore form for the whole Italian data set, log10 of cm/s^2; period
// 0.0 is PGA. The hinge magnitude, the reference magnitude and the pseudo-depth vary by period; tau,
// phi_a and phi_b in log10 units.
struct LanzanoEtAl2019RjbCoefficients {
  double period_s;
  double a;
  double b1;
  double b2;
  double c1;
  double c2;
  double c3;
  double k;
  double f1;
  double f2;
  double tau;
  double phi_a;
  double phi_b;
  double mh;
  double mref;
  double h_km;
};

// Vs30 scaling against 800 m/s (read up to 1500 m/s); strike-slip and reverse terms, none for
// normal faulting.
class LanzanoEtAl2019Rjb final : public TabulatedGmpe<LanzanoEtAl2019Rjb, LanzanoEtAl2019RjbCoefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "LanzanoEtAl2019Rjb",
                                    .display_name = "Lanzano et al. (2019) RJB OMO",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 200.0}, .magnitude = {3.5, 8.0}},
                                    .message_subject = "Lanzano et al. (2019)",
                                    .required_inputs = RAKE_NEEDED};

  explicit LanzanoEtAl2019Rjb(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  static std::span<const LanzanoEtAl2019RjbCoefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const LanzanoEtAl2019RjbCoefficients& row) const;
};

// Cauzzi and Faccioli (2008), log10 units: PGA in m/s^2, SA as the displacement spectrum in cm;
// period 0.0 is PGA. sigma is the total deviation in log10 units.
struct CauzziFaccioli2008Coefficients {
  double period_s;
  double a1;
  double a2;
  double a_n;
  double a_r;
  double a_s;
  double a3;
  double a_b;
  double a_c;
  double a_d;
  double sigma;
};

// Hypocentral distance floored at 15 km, site classes by Vs30, style by rake; a total deviation.
// Outside the catalogue: built directly.
class CauzziFaccioli2008 final : public TabulatedGmpe<CauzziFaccioli2008, CauzziFaccioli2008Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "CauzziFaccioli2008",
                                    .display_name = "Cauzzi & Faccioli (2008)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::HYPOCENTRAL,
                                    .message_subject = "Cauzzi & Faccioli (2008)",
                                    .required_inputs = RAKE_NEEDED};

  explicit CauzziFaccioli2008(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  static std::span<const CauzziFaccioli2008Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const CauzziFaccioli2008Coefficients& row) const;
};

// Kotha et al. (2020), regional-average base model, ln of cm/s^2; period 0.0 is PGA. tau, phi_a
// and phi_b in ln units.
struct KothaEtAl2020Coefficients {
  double period_s;
  double e1;
  double b1;
  double b2;
  double b3;
  double c1;
  double c2;
  double c3;
  double phi_a;
  double tau;
  double phi_b;
};

// A pseudo-depth chosen by the hypocentre depth; no site and no style term (Vs30 and the rake are
// not read). Outside the catalogue: built directly.
class KothaEtAl2020 final : public TabulatedGmpe<KothaEtAl2020, KothaEtAl2020Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "KothaEtAl2020",
                                    .display_name = "Kotha et al. (2020)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .message_subject = "Kotha et al. (2020)",
                                    .required_inputs = HYPOCENTRAL_DEPTH_NEEDED};

  explicit KothaEtAl2020(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  static std::span<const KothaEtAl2020Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const KothaEtAl2020Coefficients& row) const;
};

}  // namespace velmora
