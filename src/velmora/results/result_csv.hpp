#pragma once

#include <string>

#include "velmora/core/hazard/deaggregation_result.hpp"
#include "velmora/core/hazard/hazard_curve.hpp"
#include "velmora/core/hazard/uniform_hazard_spectrum.hpp"

namespace velmora {

// CSV texts of a result package: a header line, CR LF after every line, minimal quoting, numbers in
// the shortest round-trip form (inf, -inf, nan for non-finite values), an absent period empty.

// intensity_measure,intensity_level,unit,annual_exceedance_rate,return_period_years; one row per
// level, the return period inf where the rate is zero.
std::string hazard_curve_csv(const HazardCurve& curve);

// period_s,intensity_level,unit,annual_exceedance_rate,return_period_years; one row per period, each
// with the spectrum's rate and return period.
std::string uniform_hazard_spectrum_csv(const UniformHazardSpectrum& spectrum);

// One row per stored cell: the cell's edges (magnitude, distance, and for the epsilon kind the
// epsilon edges), its rate and fraction, then the result's measure, period, level, unit and total,
// and the rate and share of the level's rate from events outside the bins
// (outside_bins_annual_exceedance_rate, outside_bins_fraction).
std::string deaggregation_csv(const HazardDeaggregation& deaggregation);
std::string deaggregation_csv(const EpsilonHazardDeaggregation& deaggregation);

}  // namespace velmora
