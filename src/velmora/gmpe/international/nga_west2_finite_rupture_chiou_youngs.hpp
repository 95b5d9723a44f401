#pragma once

// Chiou and Youngs (2014), the California branch of the NGA-West2 crustal models: a model of the
// finite rupture (Rrup, Rjb and the hanging-wall coordinate Rx, rake, dip and top depth) with a
// nonlinear site term driven by its own rock motion and a basin term in Z1.0. PGA and SA at 0.1,
// 0.2, 0.5, 1 and 2 s; magnitude and distance ranges are left to the engine's limit tables.

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"

namespace velmora {

// One period's coefficients, named as published; period 0.0 is PGA.
struct ChiouYoungs2014Coefficients {
  double period_s;
  double c1;
  double c1a;
  double c1b;
  double c1c;
  double c1d;
  double cn;
  double cm;
  double c3;
  double c5;
  double chm;
  double c6;
  double c7;
  double c7b;
  double c9;
  double c9a;
  double c9b;
  double c11b;
  double cg1;
  double cg2;
  double cg3;
  double phi1;
  double phi2;
  double phi3;
  double phi4;
  double phi5;
  double t1;
  double t2;
  double s1;
  double s2;
  double s3;
};

inline constexpr RequiredInput CHIOU_YOUNGS_2014_REQUIRED[] = {
    RequiredInput::RAKE,  RequiredInput::DIP,           RequiredInput::ZTOR,
    RequiredInput::Z1PT0, RequiredInput::VS30_MEASURED, RequiredInput::FINITE_RUPTURE_DISTANCES};

// Base form: no directivity, no regional or aftershock adjustment. The mean at 0.1 and 0.2 s is
// never below the PGA mean at the same site.
class ChiouYoungs2014 final : public TabulatedGmpe<ChiouYoungs2014, ChiouYoungs2014Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "ChiouYoungs2014",
                                    .display_name = "Chiou & Youngs (2014)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::RUPTURE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 300.0}, .magnitude = {3.5, 8.5}},
                                    .finite_rupture_context = true,
                                    .message_subject = "Chiou & Youngs (2014)",
                                    .required_inputs = CHIOU_YOUNGS_2014_REQUIRED,
                                    .distance_measure_checked = false};

  explicit ChiouYoungs2014(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  // The published rows, PGA first, then the SA periods ascending.
  static std::span<const ChiouYoungs2014Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const ChiouYoungs2014Coefficients& row) const;
};

}  // namespace velmora
