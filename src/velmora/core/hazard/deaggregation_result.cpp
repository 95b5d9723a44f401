/*
 * Builds and validates the results of a hazard deaggregation: single bins, and the whole set of
 * bins with its total rate. A cell's constructor checks that bin on its own, and the constructor
 * of the whole result then checks that the cells add up to the total. Each constructor stores its
 * arguments first and throws ValidationError at the first rule broken, so an object that exists
 * has passed its checks. The template constructor is compiled here for both cell kinds.
 */
#include "velmora/core/hazard/deaggregation_result.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/numeric.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

bool all_finite(std::initializer_list<double> values) {
  return std::ranges::all_of(values, [](double x) { return std::isfinite(x); });
}

// The bin-edge rules both cell kinds share.
void check_magnitude_and_distance_edges(double magnitude_min, double magnitude_max, double distance_min_km,
                                        double distance_max_km) {
  // Infinite upper edges would pass the comparisons here, so both cell constructors test for
  // finite values before they call this.
  if (!(magnitude_max > magnitude_min)) throw ValidationError("Magnitude-bin upper edge must exceed its lower edge.");
  // A bin may start at the site itself: 0 to 10 km passes, while 10 to 10 km is refused because it
  // has no width.
  if (!(distance_min_km >= 0.0 && distance_max_km > distance_min_km)) {
    throw ValidationError("Distance-bin edges must be non-negative and increasing.");
  }
}

// Both ends are allowed, so one bin may hold the whole rate; NaN gives false.
bool is_fraction(double x) { return x >= 0.0 && x <= 1.0; }

// |sum - expected| <= max(relative * max(|sum|, |expected|), absolute).
bool matches(double sum, double expected, double relative, double absolute) {
  // The larger tolerance wins. With 1e-10 and 1e-15, a total of 0.002 allows a difference of
  // 2e-13, while a total of 1e-6 would allow only 1e-16 by the relative rule and so gets 1e-15.
  return std::abs(sum - expected) <= std::max(relative * std::max(std::abs(sum), std::abs(expected)), absolute);
}

// The messages that name the kind of deaggregation.
template <typename Cell>
struct SumMessages;

// The general template has no definition, so a new cell kind without its own specialization fails
// to compile instead of reporting the wrong text.
template <>
struct SumMessages<DeaggregationCell> {
  static constexpr const char* rates = "Deaggregation cell rates must sum to the total rate.";
  static constexpr const char* fractions = "Deaggregation cell fractions must sum to one.";
};

template <>
struct SumMessages<EpsilonDeaggregationCell> {
  static constexpr const char* rates = "M-R-epsilon cell rates must sum to the total rate.";
  static constexpr const char* fractions = "M-R-epsilon cell fractions must sum to one.";
};

}  // namespace

DeaggregationCell::DeaggregationCell(double magnitude_min, double magnitude_max, double distance_min_km,
                                     double distance_max_km, double annual_exceedance_rate, double fraction)
    : magnitude_min_(magnitude_min),
      magnitude_max_(magnitude_max),
      distance_min_km_(distance_min_km),
      distance_max_km_(distance_max_km),
      annual_exceedance_rate_(annual_exceedance_rate),
      fraction_(fraction) {
  if (!all_finite({magnitude_min, magnitude_max, distance_min_km, distance_max_km, annual_exceedance_rate, fraction})) {
    throw ValidationError("Deaggregation cell values must be finite.");
  }
  check_magnitude_and_distance_edges(magnitude_min, magnitude_max, distance_min_km, distance_max_km);
  // NaN would slip through this comparison; the finite check above has already excluded it.
  if (annual_exceedance_rate < 0.0) throw ValidationError("Cell annual exceedance rate must be non-negative.");
  if (!is_fraction(fraction)) throw ValidationError("Cell fraction must be between zero and one.");
}

EpsilonDeaggregationCell::EpsilonDeaggregationCell(double magnitude_min, double magnitude_max, double distance_min_km,
                                                   double distance_max_km, double epsilon_min, double epsilon_max,
                                                   double annual_exceedance_rate, double fraction)
    : magnitude_min_(magnitude_min),
      magnitude_max_(magnitude_max),
      distance_min_km_(distance_min_km),
      distance_max_km_(distance_max_km),
      epsilon_min_(epsilon_min),
      epsilon_max_(epsilon_max),
      annual_exceedance_rate_(annual_exceedance_rate),
      fraction_(fraction) {
  // The epsilon edges are left out on purpose, because the outermost bins may run to infinity: a
  // bin from 3 to +infinity is valid.
  if (!all_finite({magnitude_min, magnitude_max, distance_min_km, distance_max_km, annual_exceedance_rate, fraction})) {
    throw ValidationError("M-R-epsilon cell finite values must be finite.");
  }
  check_magnitude_and_distance_edges(magnitude_min, magnitude_max, distance_min_km, distance_max_km);
  // NaN fails the comparison, so one test covers both rules.
  if (!(epsilon_max > epsilon_min)) throw ValidationError("Epsilon-bin edges must be ordered and not NaN.");
  if (annual_exceedance_rate < 0.0 || !is_fraction(fraction)) {
    throw ValidationError("M-R-epsilon cell rate and fraction are invalid.");
  }
}

template <typename Cell>
BasicHazardDeaggregation<Cell>::BasicHazardDeaggregation(double intensity_level, std::string intensity_measure,
                                                         std::string unit, std::optional<double> period_s,
                                                         double total_annual_exceedance_rate, std::vector<Cell> cells,
                                                         double outside_bins_annual_exceedance_rate)
    : intensity_level_(intensity_level),
      intensity_measure_(std::move(intensity_measure)),
      unit_(std::move(unit)),
      period_s_(period_s),
      total_annual_exceedance_rate_(total_annual_exceedance_rate),
      cells_(std::move(cells)),
      outside_bins_annual_exceedance_rate_(outside_bins_annual_exceedance_rate) {
  // Zero is refused along with negative and non-finite values.
  if (!positive_finite(intensity_level)) {
    throw ValidationError("Deaggregation intensity level must be finite and positive.");
  }
  // The total must be above zero because it is part of the divisor in outside_bins_fraction().
  if (!positive_finite(total_annual_exceedance_rate)) {
    throw ValidationError("Total deaggregation rate must be finite and positive.");
  }
  if (!(std::isfinite(outside_bins_annual_exceedance_rate) && outside_bins_annual_exceedance_rate >= 0.0)) {
    throw ValidationError("Deaggregation rate outside the bins must be finite and non-negative.");
  }
  // The members are tested, not the parameters, whose contents were moved away in the initializer
  // list.
  if (is_blank(intensity_measure_) || is_blank(unit_)) {
    throw ValidationError("Deaggregation intensity measure and unit must not be empty.");
  }
  // Compensated sums keep rounding from many small cells well below the tolerances tested
  // afterwards.
  NeumaierSum rates;
  NeumaierSum fractions;
  for (const Cell& cell : cells_) {
    rates.add(cell.annual_exceedance_rate());
    fractions.add(cell.fraction());
  }
  if (!matches(rates.value(), total_annual_exceedance_rate, 1e-10, 1e-15)) {
    throw ValidationError(SumMessages<Cell>::rates);
  }
  // The larger of the sum and 1 is at least 1, so the relative 1e-10 decides here. An empty cell
  // list sums to 0 and is refused here at the latest, even if its total is tiny enough to pass the
  // rate test.
  if (!matches(fractions.value(), 1.0, 1e-10, 1e-12)) throw ValidationError(SumMessages<Cell>::fractions);
}

// The header declares these two instantiations extern and holds no constructor body, so a further
// cell kind needs a line here as well as its SumMessages.
template class BasicHazardDeaggregation<DeaggregationCell>;
template class BasicHazardDeaggregation<EpsilonDeaggregationCell>;

}  // namespace velmora
