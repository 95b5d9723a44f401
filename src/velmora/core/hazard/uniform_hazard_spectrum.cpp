/*
 * Turns a site's sources into spectral accelerations that share one annual exceedance rate. The
 * engine method checks the periods, computes one SA hazard curve per period and hands the curves
 * to the builder, which sorts them, checks them against each other and reads each one at the
 * wanted rate. The value types validate in their constructors, so a finished object already meets
 * its rules. UniformHazardSpectrumRequest takes no part in that calculation: it holds wanted
 * periods and compares them with what a GMPE supports.
 */
#include "velmora/core/hazard/uniform_hazard_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/poisson.hpp"
#include "velmora/core/numeric.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

void require_spectrum_period(double period_seconds) {
  if (!positive_finite(period_seconds)) throw ValidationError("Spectrum period must be finite and greater than zero.");
}

void require_annual_rate(double annual_rate) {
  if (!positive_finite(annual_rate)) {
    throw ValidationError("Annual exceedance rate must be finite and greater than zero.");
  }
}

// "0.1, 0.2, 0.5": six-digit general format joined by a comma and a blank.
std::string period_list(std::span<const double> periods_s) {
  std::string text;
  for (const double period : periods_s) {
    if (!text.empty()) text += ", ";
    text += format_general(period);
  }
  return text;
}

}  // namespace

UniformHazardSpectrumPoint::UniformHazardSpectrumPoint(double period_seconds, double intensity_level)
    : period_seconds_(period_seconds), intensity_level_(intensity_level) {
  require_spectrum_period(period_seconds);
  if (!positive_finite(intensity_level)) {
    throw ValidationError("Spectrum intensity level must be finite and greater than zero.");
  }
}

UniformHazardSpectrum::UniformHazardSpectrum(std::vector<UniformHazardSpectrumPoint> points,
                                             double annual_exceedance_rate, std::string unit)
    : points_(std::move(points)), annual_exceedance_rate_(annual_exceedance_rate), unit_(std::move(unit)) {
  // The checks read the members, not the parameters: `points` and `unit` have already been moved
  // from.
  if (points_.empty()) throw ValidationError("A uniform hazard spectrum requires at least one point.");
  // Testing for >= catches a repeated period as well as a falling one: 0.1, 0.2, 0.2 is refused at
  // its last pair.
  const auto not_after = [](const UniformHazardSpectrumPoint& a, const UniformHazardSpectrumPoint& b) {
    return a.period_seconds() >= b.period_seconds();
  };
  if (std::ranges::adjacent_find(points_, not_after) != points_.end()) {
    throw ValidationError("Spectrum periods must be strictly increasing.");
  }
  require_annual_rate(annual_exceedance_rate);
  if (is_blank(unit_)) throw ValidationError("Spectrum unit must not be empty.");
}

std::vector<double> UniformHazardSpectrum::periods_seconds() const {
  std::vector<double> periods;
  periods.reserve(points_.size());
  for (const auto& point : points_) periods.push_back(point.period_seconds());
  return periods;
}

std::vector<double> UniformHazardSpectrum::intensity_levels() const {
  std::vector<double> levels;
  levels.reserve(points_.size());
  for (const auto& point : points_) levels.push_back(point.intensity_level());
  return levels;
}

SpectrumHazardCurve::SpectrumHazardCurve(double period_seconds, HazardCurve curve)
    : period_seconds_(period_seconds), curve_(std::move(curve)) {
  require_spectrum_period(period_seconds);
}

UniformHazardSpectrum UniformHazardSpectrumBuilder::at_annual_rate(std::span<const SpectrumHazardCurve> curves,
                                                                   double annual_rate) {
  require_annual_rate(annual_rate);
  // Sorting pointers leaves the caller's span in its own order and copies no curve. They point
  // into that span, so they must not outlive this call.
  std::vector<const SpectrumHazardCurve*> sorted;
  sorted.reserve(curves.size());
  for (const SpectrumHazardCurve& curve : curves) sorted.push_back(&curve);
  // Callers may pass curves in any order. Sorting brings equal periods side by side, which the
  // duplicate check below relies on, and gives the ascending order that the spectrum's constructor
  // demands.
  std::ranges::stable_sort(sorted, std::less<>(), &SpectrumHazardCurve::period_seconds);
  // Has to come before the unit check, which reads the front element.
  if (sorted.empty()) throw ValidationError("At least one period-specific hazard curve is required.");
  const auto same_period = [](const SpectrumHazardCurve* a, const SpectrumHazardCurve* b) {
    return a->period_seconds() == b->period_seconds();
  };
  if (std::ranges::adjacent_find(sorted, same_period) != sorted.end()) {
    throw ValidationError("Period-specific hazard curves must have unique periods.");
  }
  // The normalised unit serves the comparison only: " G " and "g" agree, and the result still
  // carries the first curve's text unchanged.
  const std::string unit = ascii_lower(trim(sorted.front()->curve().unit()));
  if (!std::ranges::all_of(sorted, [&](const auto* c) { return ascii_lower(trim(c->curve().unit())) == unit; })) {
    throw ValidationError("All hazard curves in a spectrum must use the same unit.");
  }

  std::vector<UniformHazardSpectrumPoint> points;
  points.reserve(sorted.size());
  for (const SpectrumHazardCurve* curve : sorted) {
    // Building the point validates the level too, so a curve that yields zero or a non-finite
    // intensity fails here and no partial spectrum is returned.
    points.emplace_back(curve->period_seconds(), curve->curve().intensity_at_annual_rate(annual_rate));
  }
  return UniformHazardSpectrum(std::move(points), annual_rate, sorted.front()->curve().unit());
}

UniformHazardSpectrum UniformHazardSpectrumBuilder::at_probability(std::span<const SpectrumHazardCurve> curves,
                                                                   double probability, double years) {
  // The conversion runs first, so an error in the probability or the years is reported before the
  // curves are looked at.
  return at_annual_rate(curves, annual_rate_from_probability(probability, years));
}

UniformHazardSpectrumRequest::UniformHazardSpectrumRequest(std::vector<double> periods_s)
    : periods_s_(std::move(periods_s)) {
  if (periods_s_.empty()) throw ValidationError("A UHS request requires at least one SA period.");
  // A NaN fails this test because it compares false with everything, so the order tests below
  // never meet one.
  if (!std::ranges::all_of(periods_s_, [](double p) { return p > 0.0; })) {
    throw ValidationError("UHS periods must be greater than zero.");
  }
  // Equal neighbours pass the order test and are refused as duplicates.
  if (!std::ranges::is_sorted(periods_s_)) throw ValidationError("UHS periods must be strictly increasing.");
  if (std::ranges::adjacent_find(periods_s_) != periods_s_.end()) {
    throw ValidationError("UHS periods must not contain duplicates.");
  }
}

void UniformHazardSpectrumRequest::validate_against(const GmpeCapabilities& capabilities) const {
  std::vector<double> missing;
  // Goes through all periods instead of stopping at the first refusal, so the error can list every
  // gap at once. Only ValidationError counts as "not supported"; other exceptions pass through to
  // the caller.
  for (const double period : periods_s_) {
    try {
      capabilities.require_sa(period);
    } catch (const ValidationError&) {
      missing.push_back(period);
    }
  }
  if (missing.empty()) return;
  const std::vector<double> supported = capabilities.supported_sa_periods_s();
  throw UniformHazardSpectrumCoverageError(
      "UHS cannot be calculated because the GMPE does not support the requested period(s): " + period_list(missing) +
      " s. Supported SA periods (s): " + (supported.empty() ? "none" : period_list(supported)) + ".");
}

UniformHazardSpectrum HazardEngine::compute_uniform_hazard_spectrum(
    const UniformHazardSpectrumCalculation& request) const {
  const std::vector<double>& periods = request.periods_s;
  // Checked before the loop, so that a bad last period does not surface only after the curves of
  // the earlier ones have been computed.
  if (periods.empty() || !std::ranges::all_of(periods, positive_finite)) {
    throw ValidationError("UHS periods must be finite and greater than zero.");
  }
  // Finds the first neighbours where the left period is not below the right one, so both 0.5, 0.2
  // and 0.5, 0.5 are refused.
  if (std::ranges::adjacent_find(periods, std::greater_equal<>()) != periods.end()) {
    throw ValidationError("UHS periods must be strictly increasing.");
  }
  // The effective map is the same for every period: built once for all of them.
  const std::optional<EffectiveAreaMap> effective_map = shared_effective_area_map(request.sources);
  // Null when no shared map was built. Otherwise it points into the local optional above, which
  // must stay alive until the last curve is computed.
  const EffectiveAreaMap* shared_map = effective_map ? &*effective_map : nullptr;
  std::vector<SpectrumHazardCurve> curves;
  curves.reserve(periods.size());
  for (const double period : periods) {
    // Only the period changes from one pass to the next; site, sources, levels and unit stay the
    // same, so the curves agree in unit when the builder compares them.
    curves.emplace_back(period, compute_hazard_curve({.site = request.site,
                                                      .sources = request.sources,
                                                      .intensity_levels = request.intensity_levels,
                                                      .intensity_measure = "SA",
                                                      .unit = request.unit,
                                                      .period_s = period,
                                                      .effective_area_map = shared_map}));
  }
  return UniformHazardSpectrumBuilder::at_annual_rate(curves, request.annual_exceedance_rate);
}

}  // namespace velmora
