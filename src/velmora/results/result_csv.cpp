/*
 * Turns hazard curves, spectra and deaggregations into CSV text held in memory: a header row, then
 * one row per point or cell. Each call fills its own local CsvWriter and returns the text, so
 * calls share no state here. Both deaggregation kinds pass through one template, which picks the
 * edge columns by overload and appends the same trailing columns. Names and values are matched by
 * position alone, so a column added or moved in a header must change in the row too.
 */
#include "velmora/results/result_csv.hpp"

#include <vector>

#include "velmora/core/csv.hpp"
#include "velmora/core/format.hpp"

namespace velmora {
namespace {

// Tests whether a value is present, not the value itself, so a period of 0 still gives a number.
std::string period_text(const std::optional<double>& period_s) {
  return period_s ? format_shortest(*period_s) : std::string();
}

// The pointer is never read: its type alone selects the overload, so the header can be built
// without a cell, even for an empty deaggregation.
std::vector<std::string> edge_header(const DeaggregationCell*) {
  return {"magnitude_min", "magnitude_max", "distance_min_km", "distance_max_km"};
}

std::vector<std::string> edge_header(const EpsilonDeaggregationCell*) {
  return {"magnitude_min", "magnitude_max", "distance_min_km", "distance_max_km", "epsilon_min", "epsilon_max"};
}

std::vector<std::string> edges(const DeaggregationCell& cell) {
  return {format_shortest(cell.magnitude_min()), format_shortest(cell.magnitude_max()),
          format_shortest(cell.distance_min_km()), format_shortest(cell.distance_max_km())};
}

// Must keep the order of the six names in the matching edge_header overload.
std::vector<std::string> edges(const EpsilonDeaggregationCell& cell) {
  return {format_shortest(cell.magnitude_min()),   format_shortest(cell.magnitude_max()),
          format_shortest(cell.distance_min_km()), format_shortest(cell.distance_max_km()),
          format_shortest(cell.epsilon_min()),     format_shortest(cell.epsilon_max())};
}

// Cell needs edge_header and edges overloads of equal length. The nine shared columns follow,
// giving 4 + 9 = 13 or 6 + 9 = 15 fields per row.
template <typename Cell>
std::string cells_csv(const BasicHazardDeaggregation<Cell>& deaggregation) {
  CsvWriter csv(LineEnding::CRLF);
  std::vector<std::string> header = edge_header(static_cast<const Cell*>(nullptr));
  header.insert(header.end(),
                {"annual_exceedance_rate", "fraction", "intensity_measure", "period_s", "intensity_level", "unit",
                 "total_annual_exceedance_rate", "outside_bins_annual_exceedance_rate", "outside_bins_fraction"});
  csv.write_row(header);
  // Values of the whole result are formatted once and repeated in each row; with no cells they do
  // not appear at all.
  const std::string period = period_text(deaggregation.period_s());
  const std::string level = format_shortest(deaggregation.intensity_level());
  const std::string total = format_shortest(deaggregation.total_annual_exceedance_rate());
  const std::string outside = format_shortest(deaggregation.outside_bins_annual_exceedance_rate());
  const std::string outside_fraction = format_shortest(deaggregation.outside_bins_fraction());
  for (const Cell& cell : deaggregation.cells()) {
    std::vector<std::string> row = edges(cell);
    row.insert(row.end(), {format_shortest(cell.annual_exceedance_rate()), format_shortest(cell.fraction()),
                           deaggregation.intensity_measure(), period, level, deaggregation.unit(), total, outside,
                           outside_fraction});
    csv.write_row(row);
  }
  return csv.text();
}

}  // namespace

std::string hazard_curve_csv(const HazardCurve& curve) {
  CsvWriter csv(LineEnding::CRLF);
  csv.write_row({"intensity_measure", "intensity_level", "unit", "annual_exceedance_rate", "return_period_years"});
  for (const HazardCurvePoint& point : curve.points()) {
    csv.write_row({curve.intensity_measure(), format_shortest(point.intensity_level()), curve.unit(),
                   format_shortest(point.annual_exceedance_rate()), format_shortest(point.return_period_years())});
  }
  return csv.text();
}

std::string uniform_hazard_spectrum_csv(const UniformHazardSpectrum& spectrum) {
  CsvWriter csv(LineEnding::CRLF);
  csv.write_row({"period_s", "intensity_level", "unit", "annual_exceedance_rate", "return_period_years"});
  // One rate and return period hold for the whole spectrum, unlike a hazard curve, where both are
  // read from each point.
  const std::string rate = format_shortest(spectrum.annual_exceedance_rate());
  const std::string return_period = format_shortest(spectrum.return_period_years());
  for (const UniformHazardSpectrumPoint& point : spectrum.points()) {
    csv.write_row({format_shortest(point.period_seconds()), format_shortest(point.intensity_level()), spectrum.unit(),
                   rate, return_period});
  }
  return csv.text();
}

std::string deaggregation_csv(const HazardDeaggregation& deaggregation) { return cells_csv(deaggregation); }

// The argument's type fixes Cell, and with it the two extra epsilon columns.
std::string deaggregation_csv(const EpsilonHazardDeaggregation& deaggregation) { return cells_csv(deaggregation); }

}  // namespace velmora
