#pragma once

#include <span>
#include <string>
#include <vector>

#include "velmora/core/geometry/site.hpp"
#include "velmora/core/hazard/hazard_curve.hpp"
#include "velmora/core/sources/seismic_source.hpp"
#include "velmora/gmpe/capabilities.hpp"

namespace velmora {

// The spectral acceleration at one period. Immutable; validated (period first).
class UniformHazardSpectrumPoint {
 public:
  UniformHazardSpectrumPoint(double period_seconds, double intensity_level);

  double period_seconds() const noexcept { return period_seconds_; }
  double intensity_level() const noexcept { return intensity_level_; }

 private:
  double period_seconds_;
  double intensity_level_;
};

// Spectral accelerations at strictly increasing periods, all exceeded at one annual rate. PGA is
// never part of a spectrum: every period is positive. Immutable; validated.
class UniformHazardSpectrum {
 public:
  UniformHazardSpectrum(std::vector<UniformHazardSpectrumPoint> points, double annual_exceedance_rate,
                        std::string unit = "g");

  const std::vector<UniformHazardSpectrumPoint>& points() const noexcept { return points_; }
  double annual_exceedance_rate() const noexcept { return annual_exceedance_rate_; }
  const std::string& unit() const noexcept { return unit_; }

  // The columns, in point order.
  std::vector<double> periods_seconds() const;
  std::vector<double> intensity_levels() const;
  double return_period_years() const noexcept { return 1.0 / annual_exceedance_rate_; }

 private:
  std::vector<UniformHazardSpectrumPoint> points_;
  double annual_exceedance_rate_;
  std::string unit_;
};

// The SA hazard curve of one period. The curve's own label is not compared with the period.
class SpectrumHazardCurve {
 public:
  SpectrumHazardCurve(double period_seconds, HazardCurve curve);

  double period_seconds() const noexcept { return period_seconds_; }
  const HazardCurve& curve() const noexcept { return curve_; }

 private:
  double period_seconds_;
  HazardCurve curve_;
};

// Reads a spectrum off one hazard curve per period. Stateless.
struct UniformHazardSpectrumBuilder {
  // The level of every curve at `annual_rate`, in increasing period (curves of equal period are
  // refused). The curves' units must agree after trimming and lower-casing; the spectrum keeps the
  // unit text of the curve with the shortest period. A rate outside any curve fails the whole
  // spectrum with that curve's query error.
  static UniformHazardSpectrum at_annual_rate(std::span<const SpectrumHazardCurve> curves, double annual_rate);
  // at_annual_rate at the rate whose probability of exceedance in `years` is `probability`.
  static UniformHazardSpectrum at_probability(std::span<const SpectrumHazardCurve> curves, double probability,
                                              double years);
};

// The periods a spectrum is wanted at: at least one, each positive, ascending without duplicates.
// Immutable; validated.
class UniformHazardSpectrumRequest {
 public:
  explicit UniformHazardSpectrumRequest(std::vector<double> periods_s);

  const std::vector<double>& periods_s() const noexcept { return periods_s_; }

  // Throws UniformHazardSpectrumCoverageError naming every requested period the model does not
  // publish (matched within 1e-12 s) and the periods it does publish.
  void validate_against(const GmpeCapabilities& capabilities) const;

 private:
  std::vector<double> periods_s_;
};

// Arguments of HazardEngine::compute_uniform_hazard_spectrum: one SA hazard curve per period
// (finite, positive, strictly increasing) at the site, read at the annual rate. The rate is
// checked only after every curve is computed.
struct UniformHazardSpectrumCalculation {
  const Site& site;
  std::span<const SourcePtr> sources;
  std::vector<double> periods_s;
  std::vector<double> intensity_levels;
  double annual_exceedance_rate;
  std::string unit = "g";
};

}  // namespace velmora
