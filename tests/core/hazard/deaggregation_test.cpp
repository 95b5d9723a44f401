/*
 * Checks the engine's split of a site's hazard into magnitude-distance bins, with and without
 * epsilon bins, and the records that hold the result. Each engine test wraps a few events in one
 * list source, builds a request, and compares the cells with terms computed here from the test
 * model's closed form. Where the engine does the same arithmetic in the same order the comparison
 * is exact; elsewhere a small tolerance covers a different order of summation. The refusal tests
 * use inputs that break several rules at once, so they fix the order of the checks as well as the
 * messages. The last tests construct cells and results directly, without an engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gmpe/test_models.hpp"
#include "support/expect_error.hpp"
#include "support/list_source.hpp"
#include "support/special_values.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/exceedance.hpp"

namespace velmora {
namespace deaggregation_cases {

using test::ListSource;
using test::make_event;

using test::INF;
using test::NaN;

const Site SITE("Site", 41.0, 29.0, 760.0);
const test::ClosedForm FORM{};  // the test models' default coefficients

// A hypocentre straight below the site: its hypocentral distance is exactly the depth.
GeoPoint below_site(double depth_km) { return GeoPoint(SITE.latitude(), SITE.longitude(), depth_km); }

// All events go into a single source and keep their order, which the test of plain sums in event
// order relies on.
std::vector<SourcePtr> sources_of(std::vector<EarthquakeEvent> events) {
  return {std::make_shared<ListSource>("s", std::move(events))};
}

// Events spread in magnitude and distance, all within magnitudes 5-8 and 0-100 km.
std::vector<EarthquakeEvent> spread_events() {
  // The arguments are magnitude, annual rate and hypocentre. Magnitudes and rates are deliberately
  // not in sorted order, so code that assumed sorted events would show up.
  return {make_event(5.2, 0.02, GeoPoint(41.1, 29.0, 8.0)),   make_event(5.7, 0.01, GeoPoint(41.3, 29.2, 12.0)),
          make_event(6.1, 0.004, GeoPoint(40.8, 29.1, 10.0)), make_event(6.6, 0.002, GeoPoint(41.6, 28.8, 15.0)),
          make_event(7.3, 3e-4, GeoPoint(40.6, 28.7, 9.0)),   make_event(5.4, 0.015, GeoPoint(41.0, 29.6, 5.0))};
}

// Three magnitude and three distance bins make nine possible cells. A result lists only the cells
// that received hazard, so tests read the size of the list before they index it.
const std::vector<double> MAGNITUDE_EDGES{5.0, 6.0, 7.0, 8.0};
const std::vector<double> DISTANCE_EDGES{0.0, 20.0, 50.0, 100.0};

// The measure, unit and period are left at their defaults, which give PGA in g without a period.
// Callers that need SA or other edges change the returned copy.
DeaggregationRequest request_for(const std::vector<SourcePtr>& sources, double level = 0.1) {
  return {.site = SITE,
          .sources = sources,
          .intensity_level = level,
          .magnitude_bin_edges = MAGNITUDE_EDGES,
          .distance_bin_edges_km = DISTANCE_EDGES};
}

// rate x P[exceed] of one event under the test model's PGA form, at hypocentral distance `r_km`.
double contribution(double annual_rate, double magnitude, double r_km, double level) {
  // Several tests compare this product with the engine's rate by exact equality, so rewriting it,
  // for example by scaling the probability in another way, can break them through rounding alone.
  return annual_rate * lognormal_exceedance_probability(level, FORM.pga_mean_ln_g(magnitude, r_km), FORM.sigma_ln);
}

TEST(Deaggregation, BinsAreHalfOpenWithTheTopEdgeInTheLastBin) {
  const HazardEngine engine(std::make_shared<test::TestPgaGmpe>());
  struct Case {
    double magnitude;
    double depth_km;
    std::optional<std::pair<double, double>> magnitude_bin;  // none: the event is dropped
    // Expected lower distance edge. The distance bins in this test are all 10 km wide, so the
    // upper edge is checked as this value plus 10. It is not read for dropped events.
    double distance_min_km = 0.0;
  };
  const std::vector<Case> cases{
      {6.0, 5.0, {{6.0, 7.0}}, 0.0},    // an interior edge starts its bin
      {7.0, 5.0, {{6.0, 7.0}}, 0.0},    // the top edge belongs to the last bin
      {5.0, 5.0, {{5.0, 6.0}}, 0.0},    // the bottom edge belongs to the first
      {7.01, 5.0, std::nullopt},        // above the top edge
      {4.99, 5.0, std::nullopt},        // below the bottom edge
      {5.5, 10.0, {{5.0, 6.0}}, 10.0},  // on an interior distance edge
      {5.5, 20.0, {{5.0, 6.0}}, 10.0},  // on the top distance edge
      {5.5, 20.001, std::nullopt},      // beyond the distance range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "M" << c.magnitude << " at " << c.depth_km << " km");
    // One event per request means that its bin is the only one that can hold hazard, so the cell
    // found shows directly where the event was put.
    const auto sources = sources_of({make_event(c.magnitude, 0.01, below_site(c.depth_km))});
    const DeaggregationRequest request{.site = SITE,
                                       .sources = sources,
                                       .intensity_level = 0.05,
                                       .magnitude_bin_edges = {5.0, 6.0, 7.0},
                                       .distance_bin_edges_km = {0.0, 10.0, 20.0}};
    // With its only event outside the edges, the request has no hazard to share out. The engine
    // reports that as an error and does not return an empty result.
    if (!c.magnitude_bin) {
      EXPECT_THAT([&] { engine.compute_deaggregation(request); },
                  test::throws_validation_error("Deaggregation produced zero hazard within the requested bins."));
      continue;
    }
    const HazardDeaggregation result = engine.compute_deaggregation(request);
    ASSERT_EQ(result.cells().size(), 1U);
    const DeaggregationCell& cell = result.cells()[0];
    EXPECT_EQ(cell.magnitude_min(), c.magnitude_bin->first);
    EXPECT_EQ(cell.magnitude_max(), c.magnitude_bin->second);
    EXPECT_EQ(cell.distance_min_km(), c.distance_min_km);
    EXPECT_EQ(cell.distance_max_km(), c.distance_min_km + 10.0);
    // Exact equality works because the event lies straight below the site: the depth is the
    // hypocentral distance without rounding.
    EXPECT_EQ(cell.annual_exceedance_rate(), contribution(0.01, c.magnitude, c.depth_km, 0.05));
    EXPECT_EQ(cell.fraction(), 1.0);
    EXPECT_EQ(result.total_annual_exceedance_rate(), cell.annual_exceedance_rate());
  }
}

TEST(Deaggregation, BinRatesArePlainSumsInEventOrderAndTheTotalANestedNeumaierSum) {
  // Two events share the bin (M 5-6, 0-20 km); one more has a bin of its own.
  const std::vector<EarthquakeEvent> events{make_event(5.5, 0.01, below_site(8.0)),
                                            make_event(6.5, 0.003, below_site(30.0)),
                                            make_event(5.8, 0.004, below_site(15.0))};
  const auto sources = sources_of(events);
  const HazardDeaggregation result =
      HazardEngine(std::make_shared<test::TestPgaGmpe>()).compute_deaggregation(request_for(sources));

  // The first and third events share this bin, with an event of another bin between them. The sum
  // follows the order of the list, 0.01 x P first and then 0.004 x P.
  const double shared_bin = contribution(0.01, 5.5, 8.0, 0.1) + contribution(0.004, 5.8, 15.0, 0.1);
  const double own_bin = contribution(0.003, 6.5, 30.0, 0.1);
  // The total is built from the finished bin sums, not from the single events, and in the order of
  // the cells. Adding the events directly could differ in the last bit.
  NeumaierSum total;
  total.add(shared_bin);
  total.add(own_bin);
  // Two of the nine possible bins hold events. The cells come in order of magnitude, and the seven
  // empty bins are left out.
  ASSERT_EQ(result.cells().size(), 2U);
  EXPECT_EQ(result.cells()[0].magnitude_min(), 5.0);
  EXPECT_EQ(result.cells()[0].distance_min_km(), 0.0);
  EXPECT_EQ(result.cells()[0].annual_exceedance_rate(), shared_bin);
  EXPECT_EQ(result.cells()[1].magnitude_min(), 6.0);
  EXPECT_EQ(result.cells()[1].distance_min_km(), 20.0);
  EXPECT_EQ(result.cells()[1].annual_exceedance_rate(), own_bin);
  EXPECT_EQ(result.total_annual_exceedance_rate(), total.value());
  // A fraction is the cell's rate over the total of the cells, so the fractions of a result add up
  // to one.
  EXPECT_EQ(result.cells()[0].fraction(), shared_bin / total.value());
  EXPECT_EQ(result.intensity_level(), 0.1);
  EXPECT_EQ(result.intensity_measure(), "PGA");
  EXPECT_EQ(result.unit(), "g");
  EXPECT_FALSE(result.period_s().has_value());
}

TEST(Deaggregation, IntegratesTheEventsOfTheHazardCurve) {
  // The model's own limits drop the M 5.2 event and the one at 69 km: the deaggregation must drop
  // the same ones, so with bins covering every event its total is the curve's rate.
  test::TestModelOptions options;
  // Limits of the model itself, set apart from the bin edges. An event they drop is not evaluated
  // at all, so it counts neither in a bin nor in the rate outside the bins.
  options.own_limits = {.min_magnitude = 5.3, .max_magnitude = 8.0, .min_distance_km = 0.0, .max_distance_km = 60.0};
  const HazardEngine engine(std::make_shared<test::TestPgaGmpe>(options));
  const auto sources = sources_of(spread_events());
  const double level = 0.08;
  const double curve_rate =
      engine.compute_hazard_curve({.site = SITE, .sources = sources, .intensity_levels = {level, 1.0}})
          .annual_exceedance_rates()[0];
  // The tolerances below are relative to this rate. At zero they would shrink to nothing and the
  // comparison would prove little.
  ASSERT_GT(curve_rate, 0.0);

  const HazardDeaggregation all = engine.compute_deaggregation(request_for(sources, level));
  // Plain and Neumaier sums here, an exactly rounded sum in the curve: equal up to rounding.
  EXPECT_NEAR(all.total_annual_exceedance_rate(), curve_rate, 1e-14 * curve_rate);

  EXPECT_EQ(all.outside_bins_annual_exceedance_rate(), 0.0);
  EXPECT_EQ(all.outside_bins_fraction(), 0.0);

  // Bins that leave events out keep their meaning (shares of what they hold) and report the rest
  // beside them: together the curve's rate, and the same for the epsilon form.
  DeaggregationRequest narrow = request_for(sources, level);
  // One bin from 6 to 8. Of the events that pass the model's limits, M 5.7 and M 5.4 fall outside
  // it and M 6.1 and M 7.3 inside, so both parts are positive.
  narrow.magnitude_bin_edges = {6.0, 8.0};
  const HazardDeaggregation part = engine.compute_deaggregation(narrow);
  const double inside = part.total_annual_exceedance_rate();
  const double outside = part.outside_bins_annual_exceedance_rate();
  // This and the next check make sure the split is a real one. Otherwise the sum below would also
  // hold for code that put everything on one side.
  EXPECT_LT(inside, curve_rate * (1.0 - 1e-6));
  EXPECT_GT(outside, 1e-6 * curve_rate);
  EXPECT_NEAR(inside + outside, curve_rate, 1e-14 * curve_rate);
  // The outside fraction is a share of the whole rate, inside plus outside, unlike the cell
  // fractions, which are shares of the inside rate only.
  EXPECT_EQ(part.outside_bins_fraction(), outside / (inside + outside));
  EXPECT_EQ(engine.compute_epsilon_deaggregation({narrow, {-INF, 0.0, INF}}).outside_bins_annual_exceedance_rate(),
            outside);
}

TEST(Deaggregation, LogicTreeBinsAreTheWeightedBranchBins) {
  const auto first = std::make_shared<test::TestPgaGmpe>();
  test::TestModelOptions options;
  // Changing one coefficient gives the second branch other medians for the same events, so a
  // result that ignored a branch or swapped the weights would not match.
  options.form.a = -0.6;
  const auto second = std::make_shared<test::TestPgaGmpe>(options);
  const auto tree =
      std::make_shared<GmpeLogicTree>(std::vector<GmpeLogicTreeBranch>{{"a", first, 0.6}, {"b", second, 0.4}});
  const auto sources = sources_of(spread_events());

  const HazardDeaggregation combined = HazardEngine(tree).compute_deaggregation(request_for(sources));
  const HazardDeaggregation one = HazardEngine(first).compute_deaggregation(request_for(sources));
  const HazardDeaggregation two = HazardEngine(second).compute_deaggregation(request_for(sources));
  // The loop compares cells by index. That is valid only if the three results list the same bins,
  // which equal counts support here because the events and edges are the same.
  ASSERT_EQ(combined.cells().size(), one.cells().size());
  ASSERT_EQ(combined.cells().size(), two.cells().size());
  for (std::size_t i = 0; i < combined.cells().size(); ++i) {
    const double expected =
        0.6 * one.cells()[i].annual_exceedance_rate() + 0.4 * two.cells()[i].annual_exceedance_rate();
    // The weight multiplies each event's term rather than the bin's sum: equal up to rounding.
    EXPECT_NEAR(combined.cells()[i].annual_exceedance_rate(), expected, 1e-14 * expected) << "cell " << i;
  }
}

TEST(Deaggregation, SignedDistanceIsBinnedByItsSizeWhileTheModelSeesTheSign) {
  // A model reading Rx gets a point-source rupture for the event; the site lies on the negative
  // side of the north-striking plane. d = 100 keeps ln(Rx + d) defined for negative Rx.
  test::TestModelOptions options;
  options.type_name = "ChiouYoungs2014";
  options.distance_measure = DistanceMeasureType::RX;
  options.form.d = 100.0;
  options.own_limits = {
      .min_magnitude = 4.0, .max_magnitude = 8.0, .min_distance_km = -100.0, .max_distance_km = 100.0};
  const auto model = std::make_shared<test::TestPgaGmpe>(options);
  // The event lies 0.15 degrees east of the site, about 12.6 km at this latitude, so the site is
  // west of the plane and Rx is negative.
  const EarthquakeEvent event = make_event(6.0, 0.01, GeoPoint(41.0, 29.15, 10.0));
  const double rx_km = adapt_event_context(*model, event, SITE.point()).distances.value_for(DistanceMeasureType::RX);
  // These two bounds place the size of Rx between 5 and 50 km, inside the second distance bin. If
  // the adapted geometry changed, the test would stop here and not at a puzzling bin mismatch.
  ASSERT_LT(rx_km, -5.0);
  ASSERT_GT(rx_km, -50.0);

  const auto sources = sources_of({event});
  // The edges are non-negative, as requests require. A signed Rx would fall below the first edge
  // and be dropped, so finding a cell at all shows that its absolute value was binned.
  const DeaggregationRequest request{.site = SITE,
                                     .sources = sources,
                                     .intensity_level = 0.1,
                                     .magnitude_bin_edges = {5.0, 7.0},
                                     .distance_bin_edges_km = {0.0, 5.0, 50.0}};
  const HazardDeaggregation result = HazardEngine(model).compute_deaggregation(request);
  ASSERT_EQ(result.cells().size(), 1U);
  EXPECT_EQ(result.cells()[0].distance_min_km(), 5.0);
  EXPECT_EQ(result.cells()[0].distance_max_km(), 50.0);
  // The closed form gets Rx with its sign. Using the absolute value here would give ln(|Rx| + 100)
  // instead of ln(Rx + 100), and so another rate.
  const double expected = 0.01 * lognormal_exceedance_probability(0.1, options.form.pga_mean_ln_g(6.0, rx_km), 0.6);
  EXPECT_EQ(result.cells()[0].annual_exceedance_rate(), expected);
}

TEST(Deaggregation, LabelsTheMeasureAndUsesItsPrediction) {
  const HazardEngine engine(std::make_shared<test::TestSaGmpe>());
  const auto sources = sources_of({make_event(6.0, 0.01, below_site(10.0))});

  DeaggregationRequest pga = request_for(sources);
  // Measure and unit are accepted with surrounding spaces and in either case, and the result
  // carries the normalised forms PGA and g.
  pga.intensity_measure = " pga ";
  pga.unit = " G ";
  const HazardDeaggregation pga_result = engine.compute_deaggregation(pga);
  EXPECT_EQ(pga_result.intensity_measure(), "PGA");
  EXPECT_EQ(pga_result.unit(), "g");
  EXPECT_EQ(pga_result.cells()[0].annual_exceedance_rate(), contribution(0.01, 6.0, 10.0, 0.1));
  EXPECT_EQ(engine.compute_epsilon_deaggregation({.deaggregation = pga, .epsilon_bin_edges = {-INF, INF}})
                .intensity_measure(),
            "PGA");

  DeaggregationRequest sa = request_for(sources);
  // For SA the period is part of the request and ends up in two places of the result: in the
  // label, as SA(0.2), and as a separate number.
  sa.intensity_measure = "SA";
  sa.period_s = 0.2;
  const HazardDeaggregation sa_result = engine.compute_deaggregation(sa);
  EXPECT_EQ(sa_result.intensity_measure(), "SA(0.2)");
  EXPECT_EQ(sa_result.period_s(), 0.2);
  // The rate must come from the spectral form at 0.2 s. With the PGA form the label could be right
  // and the number wrong.
  EXPECT_EQ(sa_result.cells()[0].annual_exceedance_rate(),
            0.01 * lognormal_exceedance_probability(0.1, FORM.sa_mean_ln_g(6.0, 10.0, 0.2), FORM.sigma_ln));
  // A single epsilon bin over the whole line is the smallest valid set of edges. It is enough
  // here, where only the labels are checked.
  const EpsilonHazardDeaggregation sa_epsilon =
      engine.compute_epsilon_deaggregation({.deaggregation = sa, .epsilon_bin_edges = {-INF, INF}});
  EXPECT_EQ(sa_epsilon.intensity_measure(), "SA(0.2)");
  EXPECT_EQ(sa_epsilon.period_s(), 0.2);
}

// Phi(1) - Phi(0.5) and 1 - Phi(1) for the standard normal distribution function Phi.
constexpr double HALF_TO_ONE = 0.1498822847945298;
// Together with HALF_TO_ONE this gives about 0.3085, which is 1 - Phi(0.5): the whole probability
// of exceeding a level half a sigma above the median.
constexpr double ABOVE_ONE = 0.15865525393145707;

TEST(EpsilonDeaggregation, SplitsTheExceedanceAboveTheThreshold) {
  // The level half a sigma above the median: threshold t = 0.5, so the bins below it receive nothing.
  const double level = std::exp(FORM.pga_mean_ln_g(6.0, 10.0) + 0.5 * FORM.sigma_ln);
  const auto sources = sources_of({make_event(6.0, 0.01, below_site(10.0))});
  const EpsilonHazardDeaggregation result =
      HazardEngine(std::make_shared<test::TestPgaGmpe>())
          .compute_epsilon_deaggregation(
              {.deaggregation = request_for(sources, level), .epsilon_bin_edges = {-INF, -1.0, 0.0, 1.0, INF}});
  // Of the four epsilon bins, the two that end at -1 and at 0 lie wholly below the threshold 0.5.
  // They receive nothing and are left out like other empty cells.
  ASSERT_EQ(result.cells().size(), 2U);
  const EpsilonDeaggregationCell& middle = result.cells()[0];
  const EpsilonDeaggregationCell& top = result.cells()[1];
  // The cell keeps the requested edges 0 and 1, although only the part from 0.5 to 1 contributes
  // to its rate.
  EXPECT_EQ(middle.epsilon_min(), 0.0);
  EXPECT_EQ(middle.epsilon_max(), 1.0);
  EXPECT_EQ(top.epsilon_min(), 1.0);
  EXPECT_EQ(top.epsilon_max(), INF);
  // exp and log round-trip the level only to rounding, so t is 0.5 only to about 1e-16.
  EXPECT_NEAR(middle.annual_exceedance_rate(), 0.01 * HALF_TO_ONE, 1e-17);
  EXPECT_NEAR(top.annual_exceedance_rate(), 0.01 * ABOVE_ONE, 1e-17);
  EXPECT_NEAR(result.total_annual_exceedance_rate(), 0.01 * (HALF_TO_ONE + ABOVE_ONE), 1e-17);
}

TEST(EpsilonDeaggregation, EpsilonBinsAddUpToTheMagnitudeDistanceBins) {
  const HazardEngine engine(std::make_shared<test::TestPgaGmpe>());
  const auto sources = sources_of(spread_events());
  const DeaggregationRequest request = request_for(sources, 0.15);
  const HazardDeaggregation plain = engine.compute_deaggregation(request);
  const EpsilonHazardDeaggregation split = engine.compute_epsilon_deaggregation(
      {.deaggregation = request, .epsilon_bin_edges = {-INF, -2.0, -1.0, 0.0, 0.5, 1.0, 2.0, INF}});

  // This index moves on through the epsilon cells and is never reset. It works because they are
  // grouped by magnitude and distance bin in the same order as the plain cells, with the epsilon
  // bins innermost.
  std::size_t next = 0;
  for (const DeaggregationCell& cell : plain.cells()) {
    double sum = 0.0;
    for (; next < split.cells().size() && split.cells()[next].magnitude_min() == cell.magnitude_min() &&
           split.cells()[next].distance_min_km() == cell.distance_min_km();
         ++next) {
      sum += split.cells()[next].annual_exceedance_rate();
    }
    // 1 - Phi(t) as a sum of differences of Phi against erfc(t / sqrt 2) / 2: equal to rounding.
    EXPECT_NEAR(sum, cell.annual_exceedance_rate(), 1e-12 * cell.annual_exceedance_rate())
        << "M " << cell.magnitude_min() << ", R " << cell.distance_min_km();
  }
  // If a cell remained here, the epsilon result would hold a magnitude-distance bin that the plain
  // one lacks, or list its groups in another order.
  EXPECT_EQ(next, split.cells().size());
  EXPECT_NEAR(split.total_annual_exceedance_rate(), plain.total_annual_exceedance_rate(),
              1e-12 * plain.total_annual_exceedance_rate());
}

TEST(Deaggregation, RefusesBadRequestsWithTheFirstFailingRule) {
  const HazardEngine engine(std::make_shared<test::TestSaGmpe>());
  const auto sources = sources_of(spread_events());
  // The fields before the message stand in the order in which the request is checked: level,
  // measure, unit, period, magnitude edges, distance edges. A row may be wrong in later fields
  // too, but must report the earliest.
  struct Case {
    double level;
    std::string measure;
    std::string unit;
    std::optional<double> period;
    std::vector<double> magnitude_edges;
    std::vector<double> distance_edges;
    std::string message;
  };
  const std::string level_message = "Deaggregation intensity level must be finite and greater than zero.";
  // The first row is wrong in all six fields and must still report the level. Further down, the
  // edges -5, -10 are both negative and decreasing, and the sign is reported before the order.
  const std::vector<Case> cases{
      {0.0, "PGV", "cm", 0.1, {}, {}, level_message},
      {-0.1, "PGA", "g", std::nullopt, {}, {}, level_message},
      {INF, "PGA", "g", std::nullopt, {}, {}, level_message},
      {NaN, "PGA", "g", std::nullopt, {}, {}, level_message},
      {0.1, "PGV", "cm", 0.1, {}, {}, "Intensity measure must be PGA or SA."},
      {0.1, "PGA", "cm/s2", 0.1, {}, {}, "Ground-motion intensity levels must use unit 'g'."},
      {0.1, "PGA", "g", 0.1, {}, {}, "PGA does not use a spectral period."},
      {0.1, "SA", "g", std::nullopt, {}, {}, "SA requires a finite spectral period greater than zero."},
      {0.1, "PGA", "g", std::nullopt, {5.0}, {-1.0}, "Magnitude bin edges require at least two finite values."},
      {0.1, "PGA", "g", std::nullopt, {5.0, INF}, {}, "Magnitude bin edges require at least two finite values."},
      {0.1, "PGA", "g", std::nullopt, {5.0, 5.0}, {-1.0}, "Magnitude bin edges must be strictly increasing."},
      {0.1, "PGA", "g", std::nullopt, {5.0, 6.0}, {0.0, NaN}, "Distance bin edges require at least two finite values."},
      {0.1, "PGA", "g", std::nullopt, {5.0, 6.0}, {-5.0, 10.0}, "Distance bin edges must be non-negative."},
      {0.1, "PGA", "g", std::nullopt, {5.0, 6.0}, {-5.0, -10.0}, "Distance bin edges must be non-negative."},
      {0.1, "PGA", "g", std::nullopt, {5.0, 6.0}, {0.0, 10.0, 10.0}, "Distance bin edges must be strictly increasing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const DeaggregationRequest request{.site = SITE,
                                       .sources = sources,
                                       .intensity_level = c.level,
                                       .magnitude_bin_edges = c.magnitude_edges,
                                       .distance_bin_edges_km = c.distance_edges,
                                       .intensity_measure = c.measure,
                                       .unit = c.unit,
                                       .period_s = c.period};
    EXPECT_THAT([&] { engine.compute_deaggregation(request); }, test::throws_validation_error(c.message));
    // The epsilon variant runs the same checks first, even with bad epsilon edges.
    EXPECT_THAT([&] { engine.compute_epsilon_deaggregation({.deaggregation = request, .epsilon_bin_edges = {}}); },
                test::throws_validation_error(c.message));
  }
  // The model's capability errors come from the evaluation, after every request check.
  DeaggregationRequest unsupported = request_for(sources);
  // The request is well formed, but 0.3 s is not among the model's periods. The error has its own
  // type, so a caller can tell an unsupported measure from a malformed request.
  unsupported.intensity_measure = "SA";
  unsupported.period_s = 0.3;
  const std::string capability = "This GMPE does not support SA(0.3 s). Supported periods (s): 0.1, 0.2, 0.5, 1, 2.";
  EXPECT_THAT([&] { engine.compute_deaggregation(unsupported); },
              test::throws_error<UnsupportedIntensityMeasureError>(capability));
  EXPECT_THAT(
      [&] {
        engine.compute_epsilon_deaggregation({.deaggregation = unsupported, .epsilon_bin_edges = {-INF, INF}});
      },
      test::throws_error<UnsupportedIntensityMeasureError>(capability));
}

TEST(EpsilonDeaggregation, RefusesEpsilonEdgesThatDoNotSpanOrIncrease) {
  const HazardEngine engine(std::make_shared<test::TestPgaGmpe>());
  const auto sources = sources_of(spread_events());
  const std::string span = "Epsilon bins must span from -infinity to +infinity.";
  const std::string order = "Epsilon bin edges must be strictly increasing and not NaN.";
  // The ends are tested before the order: NaN, INF fails because its first edge is not -infinity,
  // while a NaN between proper ends is reported as an order error. A lone -infinity fails because
  // it is also the last edge and is not +infinity.
  const std::vector<std::pair<std::vector<double>, std::string>> cases{
      {{}, span},
      {{-INF}, span},
      {{-3.0, 0.0, 3.0}, span},
      {{-INF, 0.0, 3.0}, span},
      {{NaN, INF}, span},
      {{-INF, NaN, INF}, order},
      {{-INF, 1.0, 0.0, INF}, order},
      {{-INF, 0.0, 0.0, INF}, order},
  };
  for (const auto& [edges, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(edges));
    // The init-capture gives the lambda an ordinary reference to the structured binding, since
    // compilers have differed in whether they capture one by name.
    const auto compute = [&, &edges = edges] {
      engine.compute_epsilon_deaggregation({.deaggregation = request_for(sources), .epsilon_bin_edges = edges});
    };
    EXPECT_THAT(compute, test::throws_validation_error(message));
  }
  EXPECT_NO_THROW(engine.compute_epsilon_deaggregation(
      {.deaggregation = request_for(sources), .epsilon_bin_edges = {-INF, 0.0, INF}}));
}

TEST(Deaggregation, BinsThatCatchNoHazardFail) {
  const HazardEngine engine(std::make_shared<test::TestPgaGmpe>());
  const auto sources = sources_of(spread_events());
  DeaggregationRequest request = request_for(sources);
  // The largest magnitude among the spread events is 7.3, so a bin from 8 to 9 catches none of
  // them.
  request.magnitude_bin_edges = {8.0, 9.0};
  EXPECT_THAT([&] { engine.compute_deaggregation(request); },
              test::throws_validation_error("Deaggregation produced zero hazard within the requested bins."));
  EXPECT_THAT(
      [&] {
        // The epsilon variant fails under the same condition but with a message that names its own
        // kind, so the two texts must be kept apart.
        engine.compute_epsilon_deaggregation({.deaggregation = request, .epsilon_bin_edges = {-INF, INF}});
      },
      test::throws_validation_error("M-R-epsilon deaggregation produced zero hazard within the requested bins."));
  // A level so far above every median that every term underflows to zero.
  EXPECT_THAT([&] { engine.compute_deaggregation(request_for(sources, 1e300)); },
              test::throws_validation_error("Deaggregation produced zero hazard within the requested bins."));
}

TEST(DeaggregationCell, ChecksItsRulesInOrder) {
  struct Case {
    std::vector<double> values;  // magnitude min, max, distance min, max, rate, fraction
    std::string message;
  };
  // Most rows break later rules as well, which shows the order: finite values, magnitude edges,
  // distance edges, rate, fraction. The last rows, 1e-15 above one and 1e-300 below zero, show
  // that a cell's limits have no tolerance.
  const std::vector<Case> cases{
      {{NaN, 5.0, -1.0, 0.0, -1.0, 2.0}, "Deaggregation cell values must be finite."},
      {{5.0, 6.0, 0.0, 10.0, INF, 0.5}, "Deaggregation cell values must be finite."},
      {{6.0, 6.0, -1.0, 0.0, -1.0, 2.0}, "Magnitude-bin upper edge must exceed its lower edge."},
      {{5.0, 6.0, -1.0, 10.0, -1.0, 2.0}, "Distance-bin edges must be non-negative and increasing."},
      {{5.0, 6.0, 10.0, 10.0, -1.0, 2.0}, "Distance-bin edges must be non-negative and increasing."},
      {{5.0, 6.0, 0.0, 10.0, -1e-300, 2.0}, "Cell annual exceedance rate must be non-negative."},
      {{5.0, 6.0, 0.0, 10.0, 0.0, 1.0 + 1e-15}, "Cell fraction must be between zero and one."},
      {{5.0, 6.0, 0.0, 10.0, 0.0, -1e-300}, "Cell fraction must be between zero and one."},
  };
  for (const Case& c : cases) {
    const auto& v = c.values;
    EXPECT_THAT([&] { DeaggregationCell(v[0], v[1], v[2], v[3], v[4], v[5]); },
                test::throws_validation_error(c.message));
  }
  // Both limits are allowed: a rate of exactly zero and a fraction of exactly one.
  const DeaggregationCell edge(5.0, 6.0, 0.0, 10.0, 0.0, 1.0);
  EXPECT_EQ(edge.fraction(), 1.0);
}

TEST(EpsilonDeaggregationCell, ChecksItsRulesInOrder) {
  struct Case {
    std::vector<double> values;  // magnitudes, distances, epsilons, rate, fraction
    std::string message;
  };
  // The finite check leaves out the epsilon edges, which may be infinite. In the first row it is
  // the infinite distance that fails; in the fourth, with the other values finite, NaN is caught
  // by the epsilon rule. Equal edges, even both +infinity, count as unordered, and one message
  // covers rate and fraction.
  const std::vector<Case> cases{
      {{5.0, 6.0, 0.0, INF, NaN, NaN, -1.0, 2.0}, "M-R-epsilon cell finite values must be finite."},
      {{6.0, 5.0, 0.0, 10.0, NaN, 0.0, -1.0, 2.0}, "Magnitude-bin upper edge must exceed its lower edge."},
      {{5.0, 6.0, 10.0, 0.0, NaN, 0.0, -1.0, 2.0}, "Distance-bin edges must be non-negative and increasing."},
      {{5.0, 6.0, 0.0, 10.0, NaN, 0.0, -1.0, 2.0}, "Epsilon-bin edges must be ordered and not NaN."},
      {{5.0, 6.0, 0.0, 10.0, INF, INF, -1.0, 2.0}, "Epsilon-bin edges must be ordered and not NaN."},
      {{5.0, 6.0, 0.0, 10.0, 1.0, 0.0, -1.0, 2.0}, "Epsilon-bin edges must be ordered and not NaN."},
      {{5.0, 6.0, 0.0, 10.0, -INF, INF, -1.0, 0.5}, "M-R-epsilon cell rate and fraction are invalid."},
      {{5.0, 6.0, 0.0, 10.0, -INF, INF, 0.1, 1.5}, "M-R-epsilon cell rate and fraction are invalid."},
  };
  for (const Case& c : cases) {
    const auto& v = c.values;
    EXPECT_THAT([&] { EpsilonDeaggregationCell(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); },
                test::throws_validation_error(c.message));
  }
  const EpsilonDeaggregationCell open(5.0, 6.0, 0.0, 10.0, -INF, INF, 0.1, 1.0);
  EXPECT_EQ(open.epsilon_min(), -INF);
  EXPECT_EQ(open.epsilon_max(), INF);
}

// The result records share one implementation; each case runs for both, with the messages that
// name the kind.
template <typename Result>
struct ResultKind;
template <>
struct ResultKind<HazardDeaggregation> {
  // The edges are fixed, so the result tests vary only the rate and the fraction. Two such cells
  // in one result cover the same bin, and the record accepts that: it checks sums, not overlaps.
  static DeaggregationCell cell(double rate, double fraction) { return {5.0, 6.0, 0.0, 10.0, rate, fraction}; }
  static constexpr const char* rates = "Deaggregation cell rates must sum to the total rate.";
  static constexpr const char* fractions = "Deaggregation cell fractions must sum to one.";
};
template <>
struct ResultKind<EpsilonHazardDeaggregation> {
  // Spans the whole epsilon range, so that the cell passes its own checks and a failure in the
  // shared test comes from the result record.
  static EpsilonDeaggregationCell cell(double rate, double fraction) {
    return {5.0, 6.0, 0.0, 10.0, -INF, INF, rate, fraction};
  }
  static constexpr const char* rates = "M-R-epsilon cell rates must sum to the total rate.";
  static constexpr const char* fractions = "M-R-epsilon cell fractions must sum to one.";
};

// The fixture is empty and exists only to carry the type parameter. A further result record needs
// an entry in the type list and a ResultKind specialisation with a cell function and both
// messages.
template <typename Result>
class DeaggregationResult : public ::testing::Test {};
using ResultTypes = ::testing::Types<HazardDeaggregation, EpsilonHazardDeaggregation>;
TYPED_TEST_SUITE(DeaggregationResult, ResultTypes);

TYPED_TEST(DeaggregationResult, ChecksItsRulesInOrder) {
  using Kind = ResultKind<TypeParam>;
  // Builds a result from parallel lists of rates and fractions. The fractions must be at least as
  // many as the rates, because the loop indexes both by the number of rates.
  const auto make = [](double level, std::string label, std::string unit, double total, std::vector<double> rates,
                       std::vector<double> fractions) {
    // Takes the cell type from the helper's return type, so the lambda does not have to name a
    // different cell class for each kind of result.
    std::vector<decltype(Kind::cell(0.0, 0.0))> cells;
    for (std::size_t i = 0; i < rates.size(); ++i) cells.push_back(Kind::cell(rates[i], fractions[i]));
    return TypeParam(level, std::move(label), std::move(unit), std::nullopt, total, std::move(cells));
  };
  const std::string blank = "Deaggregation intensity measure and unit must not be empty.";
  struct Case {
    double level;
    std::string label;
    std::string unit;
    double total;
    std::vector<double> rates;
    std::vector<double> fractions;
    std::string message;
  };
  // The order shown is level, total, labels, rates, fractions. Labels made only of a space or a
  // tab count as empty. A list without cells fails on the rates, because its sum of 0 does not
  // match the total 1e-3.
  const std::vector<Case> cases{
      {0.0, "", "", 0.0, {}, {}, "Deaggregation intensity level must be finite and positive."},
      {NaN, "", "", 0.0, {}, {}, "Deaggregation intensity level must be finite and positive."},
      {0.1, "", "", INF, {}, {}, "Total deaggregation rate must be finite and positive."},
      {0.1, "", "", 0.0, {}, {}, "Total deaggregation rate must be finite and positive."},
      {0.1, " ", "g", 1e-3, {}, {}, blank},
      {0.1, "PGA", "\t", 1e-3, {}, {}, blank},
      {0.1, "PGA", "g", 1e-3, {}, {}, Kind::rates},
      {0.1, "PGA", "g", 1e-3, {6e-4, 3e-4}, {0.6, 0.4}, Kind::rates},
      {0.1, "PGA", "g", 1e-3, {6e-4, 4e-4}, {0.6, 0.3}, Kind::fractions},
      // Beyond the tolerances: a relative 2e-10 on the rates, 2e-10 on the fractions.
      {0.1, "PGA", "g", 1e-3, {6e-4, 4e-4 + 2e-13}, {0.6, 0.4}, Kind::rates},
      {0.1, "PGA", "g", 1e-3, {6e-4, 4e-4}, {0.6, 0.4 - 2e-10}, Kind::fractions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT([&] { make(c.level, c.label, c.unit, c.total, c.rates, c.fractions); },
                test::throws_validation_error(c.message));
  }
  // Within the tolerances: relative 0.5e-10 on the rates, 0.5e-10 on the fractions; and the
  // absolute 1e-15 that lets rates near the underflow match.
  EXPECT_NO_THROW(make(0.1, "PGA", "g", 1e-3, {6e-4, 4e-4 + 5e-14}, {0.6, 0.4 + 5e-11}));
  // The rates sum to about 9e-16 against a total of 1e-300, far beyond the relative tolerance.
  // Only the absolute one, 1e-15, lets them match.
  EXPECT_NO_THROW(make(0.1, "PGA", "g", 1e-300, {1e-300 + 9e-16}, {1.0}));
  // The label and the cells are moved into the record, and the plain case without rounding offsets
  // must be accepted for both kinds.
  const TypeParam kept = make(0.1, "SA(0.2)", "g", 1e-3, {6e-4, 4e-4}, {0.6, 0.4});
  EXPECT_EQ(kept.cells().size(), 2U);
  EXPECT_EQ(kept.total_annual_exceedance_rate(), 1e-3);
}

}  // namespace deaggregation_cases
}  // namespace velmora
