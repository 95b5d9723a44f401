/*
 * Holds what a ground-motion model declares it can compute and refuses requests outside that
 * declaration. Ordinates check their own period and damping when made, and the capabilities then
 * check the list as a whole, so the require functions can rely on a sorted list without repeated
 * periods. A refused declaration or malformed request raises ValidationError; a well-formed
 * request for an undeclared measure raises UnsupportedIntensityMeasureError.
 */
#include "velmora/gmpe/capabilities.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"

namespace velmora {
namespace {

// Checked in the documented order: a period below an earlier one is an ordering fault, an equal
// neighbour (which passes the ordering check) a duplicate.
void check_declared_ordinates(const std::vector<SpectralAcceleration>& ordinates) {
  // Compares periods alone, unlike the type's own ordering, so two ordinates with one period and
  // different dampings count as duplicates.
  const auto by_period = [](const SpectralAcceleration& a, const SpectralAcceleration& b) {
    return a.period_s() < b.period_s();
  };
  if (!std::is_sorted(ordinates.begin(), ordinates.end(), by_period)) {
    throw ValidationError("Supported SA periods must be strictly increasing.");
  }
  const auto same_period = [](const SpectralAcceleration& a, const SpectralAcceleration& b) {
    return a.period_s() == b.period_s();
  };
  if (std::adjacent_find(ordinates.begin(), ordinates.end(), same_period) != ordinates.end()) {
    throw ValidationError("Supported SA periods must not contain duplicates.");
  }
  const auto other_damping = [&](const SpectralAcceleration& ordinate) {
    return ordinate.damping_ratio() != ordinates.front().damping_ratio();
  };
  // An empty list never calls the predicate, so front() is read only when there is an element.
  if (std::any_of(ordinates.begin(), ordinates.end(), other_damping)) {
    throw ValidationError("A GMPE capability declaration must use one damping ratio.");
  }
}

}  // namespace

std::string_view to_text(IntensityMeasureType measure) noexcept {
  switch (measure) {
    case IntensityMeasureType::PGA:
      return "PGA";
    case IntensityMeasureType::SA:
      return "SA";
  }
  return {};
}

SpectralAcceleration::SpectralAcceleration(double period_s, double damping_ratio)
    : period_s_(period_s), damping_ratio_(damping_ratio) {
  // Infinity passes the comparison with zero, hence the separate finiteness test.
  if (!(std::isfinite(period_s) && period_s > 0.0)) {
    throw ValidationError("SA period must be a finite value greater than zero.");
  }
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(damping_ratio > 0.0 && damping_ratio < 1.0))
    throw ValidationError("Damping ratio must be between zero and one.");
}

GmpeCapabilities::GmpeCapabilities(bool supports_pga, std::vector<SpectralAcceleration> spectral_accelerations,
                                   const DistanceMeasureValue& distance_measure)
    : supports_pga_(supports_pga),
      spectral_accelerations_(std::move(spectral_accelerations)),
      distance_measure_(to_distance_measure_type(distance_measure)) {
  // Reads the member because the parameter has already been moved from. An empty list passes this
  // check, which is how a model of PGA alone is declared; the next test refuses it only when PGA
  // is missing as well.
  check_declared_ordinates(spectral_accelerations_);
  if (!supports_pga_ && spectral_accelerations_.empty()) {
    throw ValidationError("A GMPE must support at least one intensity measure.");
  }
}

std::vector<double> GmpeCapabilities::supported_sa_periods_s() const {
  std::vector<double> periods;
  periods.reserve(spectral_accelerations_.size());
  for (const SpectralAcceleration& ordinate : spectral_accelerations_) periods.push_back(ordinate.period_s());
  return periods;
}

void GmpeCapabilities::require_pga() const {
  if (!supports_pga_) throw UnsupportedIntensityMeasureError("This GMPE does not support PGA.");
}

void GmpeCapabilities::require_sa(double period_s, double absolute_tolerance) const {
  if (!(std::isfinite(period_s) && period_s > 0.0)) {
    throw ValidationError("Requested SA period must be greater than zero.");
  }
  if (!(std::isfinite(absolute_tolerance) && absolute_tolerance >= 0.0)) {
    throw ValidationError("SA period tolerance must be finite and non-negative.");
  }
  const auto matches = [&](const SpectralAcceleration& ordinate) {
    // With the default tolerance of 1e-12, a request for 0.2000000000005 s matches a declared 0.2
    // s, being about 5e-13 away, while 0.201 s does not. The match only grants permission: the
    // declared period is not handed back to the caller.
    return ordinate.period_s() == period_s || std::fabs(period_s - ordinate.period_s()) <= absolute_tolerance;
  };
  if (std::any_of(spectral_accelerations_.begin(), spectral_accelerations_.end(), matches)) return;

  std::string message = "This GMPE does not support SA(" + format_general(period_s, 6) + " s).";
  // A model without SA has no periods to list, so its message ends after the first sentence.
  if (!spectral_accelerations_.empty()) {
    message += " Supported periods (s): ";
    for (std::size_t i = 0; i < spectral_accelerations_.size(); ++i) {
      if (i > 0) message += ", ";
      message += format_general(spectral_accelerations_[i].period_s(), 6);
    }
    message += ".";
  }
  throw UnsupportedIntensityMeasureError(message);
}

}  // namespace velmora
