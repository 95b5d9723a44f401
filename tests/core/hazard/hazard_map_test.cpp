/*
 * Checks that a hazard map holds, for each site, the ground-motion level its own hazard curve
 * gives at a target annual rate, and that bad input is refused or recorded in a fixed order. The
 * fixtures are five regional events, a line of numbered sites, and a source whose callback can
 * count or fail the sites it is asked about. The engine tests compare maps with single curves,
 * with maps at one rate, or with expected error messages. Two kinds of error are kept apart: a bad
 * request stops the run before a site is computed, while a ValidationError at one site stops it
 * only when continue_on_error is off. The last tests build records and maps directly, to check
 * their constructors and the exact bytes of their CSV files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gmpe/test_models.hpp"
#include "support/expect_error.hpp"
#include "support/list_source.hpp"
#include "support/special_values.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/hazard/engine.hpp"

namespace velmora {
namespace hazard_map_cases {

namespace fs = std::filesystem;
using test::make_event;

using test::INF;
using test::NaN;

// Strictly increasing, as the engine requires of intensity levels. The target rates 2e-3 and 1e-4
// fall inside the curves these levels give, while 10 a year lies above them.
const std::vector<double> LEVELS{0.001, 0.005, 0.01, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0};

// The rates add up to 0.03 + 0.01 + 0.003 + 8e-4 + 1e-4 = 0.0439 a year. No curve from these
// events can exceed that total, and the out-of-range messages below quote it, so changing a rate
// here changes those texts.
std::vector<EarthquakeEvent> regional_events() {
  return {make_event(5.0, 0.03, GeoPoint(41.1, 29.0, 8.0)), make_event(5.8, 0.01, GeoPoint(40.9, 29.3, 12.0)),
          make_event(6.4, 0.003, GeoPoint(41.4, 28.6, 10.0)), make_event(7.0, 8e-4, GeoPoint(40.7, 29.5, 15.0)),
          make_event(7.5, 1e-4, GeoPoint(41.2, 28.9, 10.0))};
}

// The regional events for every site, except that `check` may throw for a site first.
class CheckingSource final : public SeismicSource {
 public:
  // The callback gets the site before its events are prepared. The engine may work on sites in
  // several threads, so a callback that changes shared state has to synchronise it.
  explicit CheckingSource(std::function<void(const GeoPoint&)> check) : check_(std::move(check)) {}

  // The id returned here shows up in error texts: a ValidationError thrown by the callback reaches
  // the caller with "Source checking: " in front.
  const std::string& source_id() const noexcept override { return id_; }
  std::string_view source_type() const noexcept override { return "checking"; }
  // Passes on the same events for every site; only events_at_site runs the callback.
  void for_each_event(EventSink sink) const override {
    for (const EarthquakeEvent& event : events_) sink(event);
  }
  std::unique_ptr<const SiteEvents> events_at_site(const GeoPoint& site,
                                                   const std::vector<GeoPoint>* effective) const override {
    // Has to come before the base call, so that a throw leaves the method before any events are
    // prepared for the site. When the callback returns, the base class does the ordinary work with
    // unchanged arguments.
    check_(site);
    return SeismicSource::events_at_site(site, effective);
  }

 private:
  std::function<void(const GeoPoint&)> check_;
  std::string id_ = "checking";
  std::vector<EarthquakeEvent> events_ = regional_events();
};

// A source without a callback, for tests in which preparing the events should succeed at every
// site.
std::vector<SourcePtr> regional_sources() { return {std::make_shared<test::ListSource>("s", regional_events())}; }

// Sites S0, S1, ... on a line of longitude through the events; site i lies at latitude 40.5 + 0.01 i.
std::vector<Site> line_of_sites(int count) {
  std::vector<Site> sites;
  sites.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Longitude and Vs30 change with i as well as latitude, so a result stored under the wrong
    // index would show. S5, for example, lies at 40.55, 29.025 with Vs30 350. Changing the
    // latitude formula means changing site_index too.
    sites.emplace_back(std::string("S") + std::to_string(i), 40.5 + 0.01 * i, 29.0 + 0.005 * i, 300.0 + 10.0 * i);
  }
  return sites;
}

// Inverts the latitude formula of line_of_sites, so a callback that sees only a point can tell
// which site it is. Rounding is needed because 40.5 + 0.01 * 7 less 40.5, divided by 0.01, may
// come out slightly below 7, and a plain cast would then give 6.
int site_index(const GeoPoint& point) { return static_cast<int>(std::lround((point.latitude() - 40.5) / 0.01)); }

// Shared by the tests that need a model with spectral acceleration; the capability test builds its
// own engine with a PGA model.
const HazardEngine ENGINE(std::make_shared<test::TestSaGmpe>());

TEST(HazardMap, EachPointIsItsSitesCurveAtTheTargetRate) {
  // Enough sites for the parallel loop to split them between threads.
  const std::vector<Site> sites = line_of_sites(64);
  const auto sources = regional_sources();
  // The measure is given as "sa" and the unit as "G", while the curves below use "SA" and the
  // default unit. The results must still agree, so neither spelling may affect the numbers.
  const HazardMap map = ENGINE.compute_hazard_map({.sites = sites,
                                                   .sources = sources,
                                                   .intensity_levels = LEVELS,
                                                   .annual_exceedance_rate = 2e-3,
                                                   .intensity_measure = "sa",
                                                   .unit = "G",
                                                   .period_s = 0.2});
  // An assertion rather than an expectation, because the loop below indexes points() by site.
  ASSERT_EQ(map.points().size(), sites.size());
  EXPECT_TRUE(map.failures().empty());
  for (std::size_t i = 0; i < sites.size(); ++i) {
    const HazardCurve curve = ENGINE.compute_hazard_curve(
        {.site = sites[i], .sources = sources, .intensity_levels = LEVELS, .intensity_measure = "SA", .period_s = 0.2});
    const HazardMapPoint& point = map.points()[i];
    // Compared exactly, not within a tolerance: the map must take the same calculation path as a
    // single curve, whichever thread handled the site.
    EXPECT_EQ(point.intensity_level(), curve.intensity_at_annual_rate(2e-3)) << sites[i].name();
    EXPECT_EQ(point.site_name(), sites[i].name());
    EXPECT_EQ(point.latitude(), sites[i].latitude());
    EXPECT_EQ(point.longitude(), sites[i].longitude());
    EXPECT_EQ(point.vs30(), sites[i].vs30());
  }
  // The label is normalised to upper case with the period in brackets, although the request said
  // "sa".
  EXPECT_EQ(map.intensity_measure(), "SA(0.2)");
  EXPECT_EQ(map.unit(), "G");  // the unit as passed
  EXPECT_EQ(map.period_s(), 0.2);
  EXPECT_EQ(map.annual_exceedance_rate(), 2e-3);
  // The return period is the reciprocal of the rate: 1 / 0.002 = 500 years.
  EXPECT_EQ(map.return_period_years(), 500.0);
}

TEST(HazardMap, RequestChecksRunOnceBeforeAnySiteAndAlwaysPropagate) {
  // A site computed before the checks would end the run with this logic_error instead.
  const std::vector<SourcePtr> sources{
      std::make_shared<CheckingSource>([](const GeoPoint&) { throw std::logic_error("a site was computed"); })};
  const std::vector<Site> sites = line_of_sites(3);
  const std::vector<Site> twins{Site("A", 41.0, 29.0, 760.0), Site("A", 41.1, 29.0, 760.0)};
  // One bad request and the message expected for it. Most rows break several rules at once, so the
  // expected message also shows which rule is checked first.
  struct Case {
    std::vector<Site> sites;
    double rate;
    std::string measure;
    std::optional<double> period;
    std::vector<double> levels;
    std::string message;
  };
  const std::string rate_message = "Hazard-map annual exceedance rate must be finite and greater than zero.";
  // Read downwards, the rows fix the order of the checks: sites present, names unique, rate,
  // measure, period, then levels. The first row breaks nearly all of them yet must report the
  // missing sites; the "PGV" row also has a period and no levels, yet must report the measure.
  const std::vector<Case> cases{
      {{}, 0.0, "PGV", 0.1, {}, "Hazard-map calculation requires at least one site."},
      {twins, 0.0, "PGV", 0.1, {}, "Hazard-map site names must be unique."},
      {sites, 0.0, "PGV", 0.1, {}, rate_message},
      {sites, -1e-3, "PGA", std::nullopt, LEVELS, rate_message},
      {sites, INF, "PGA", std::nullopt, LEVELS, rate_message},
      {sites, NaN, "PGA", std::nullopt, LEVELS, rate_message},
      {sites, 1e-3, "PGV", 0.1, {}, "Intensity measure must be PGA or SA."},
      {sites, 1e-3, "PGA", 0.1, {}, "PGA does not use a spectral period."},
      {sites, 1e-3, "SA", std::nullopt, LEVELS, "SA requires a finite spectral period greater than zero."},
      {sites, 1e-3, "PGA", std::nullopt, {0.1}, "At least two intensity levels are required."},
      {sites, 1e-3, "PGA", std::nullopt, {0.2, 0.1}, "Intensity levels must be strictly increasing."},
  };
  for (const Case& c : cases) {
    // Both settings must throw the same error: a fault in the request belongs to no single site,
    // so continue_on_error must not turn it into a list of failures.
    for (const bool continue_on_error : {false, true}) {
      SCOPED_TRACE(c.message + (continue_on_error ? " (continuing)" : ""));
      EXPECT_THAT(
          [&] {
            ENGINE.compute_hazard_map({.sites = c.sites,
                                       .sources = sources,
                                       .intensity_levels = c.levels,
                                       .annual_exceedance_rate = c.rate,
                                       .intensity_measure = c.measure,
                                       .period_s = c.period,
                                       .continue_on_error = continue_on_error});
          },
          test::throws_validation_error(c.message));
    }
  }
  // The unit has its own check because Case has no field for it. The rest of the request is valid,
  // so only the unit can cause the error.
  EXPECT_THAT(
      [&] {
        ENGINE.compute_hazard_map({.sites = sites,
                                   .sources = sources,
                                   .intensity_levels = LEVELS,
                                   .annual_exceedance_rate = 1e-3,
                                   .unit = "cm/s2",
                                   .continue_on_error = true});
      },
      test::throws_validation_error("Ground-motion intensity levels must use unit 'g'."));
}

TEST(HazardMap, SiteNamesAreComparedExactly) {
  // Names that differ only in case count as different, even for two sites at the same place.
  EXPECT_EQ(validate_sites(std::vector<Site>{Site("A", 41.0, 29.0, 760.0), Site("a", 41.0, 29.0, 760.0)}).size(), 2U);
  // The repeated "A" is at another latitude and not next to the first, so the check must go by
  // name alone and look beyond neighbouring entries.
  EXPECT_THAT(
      [] {
        validate_sites(std::vector<Site>{Site("A", 41.0, 29.0, 760.0), Site("B", 41.0, 29.0, 760.0),
                                         Site("A", 42.0, 29.0, 760.0)});
      },
      test::throws_validation_error("Hazard-map site names must be unique."));
}

TEST(HazardMap, ATargetOutsideTheCurveFailsTheRunOrTheSite) {
  const std::vector<Site> sites{Site("Lone", 41.0, 29.0, 760.0)};
  const auto sources = regional_sources();
  // A rate of 10 a year is a return period of 1 / 10 = 0.1 years. The upper end, 0.0439, is the
  // sum of the event rates, reached at the lowest level, where practically every event exceeds it;
  // the lower end belongs to the highest level, 2.0.
  const std::string message =
      "Annual rate is outside the calculated hazard-curve range: PGA at return period 0.1 years (annual rate 10); "
      "the curve's annual rates run from 1.93736e-08 to 0.0439.";
  HazardMapRequest request{
      .sites = sites, .sources = sources, .intensity_levels = LEVELS, .annual_exceedance_rate = 10.0};
  EXPECT_THAT([&] { ENGINE.compute_hazard_map(request); }, test::throws_validation_error(message));

  request.continue_on_error = true;
  const HazardMap map = ENGINE.compute_hazard_map(request);
  // A map without points is still valid here because it has a failure; with neither, the HazardMap
  // constructor throws.
  EXPECT_TRUE(map.points().empty());
  ASSERT_EQ(map.failures().size(), 1U);
  EXPECT_EQ(map.failures()[0].site_name(), "Lone");
  EXPECT_EQ(map.failures()[0].latitude(), 41.0);
  EXPECT_EQ(map.failures()[0].longitude(), 29.0);
  EXPECT_EQ(map.failures()[0].message(), message);
  // The request left the measure out, so this also pins its default.
  EXPECT_EQ(map.intensity_measure(), "PGA");
}

// Sites 2, 5 and 7 of ten fail with a ValidationError that names them; `other_error_site`, when
// set, fails with a runtime_error.
std::vector<SourcePtr> failing_at_some_sites(int other_error_site = -1) {
  // The index is captured by value because the callback outlives this function. The default of -1
  // matches no site, since site_index gives 0 or more for line_of_sites.
  return {std::make_shared<CheckingSource>([other_error_site](const GeoPoint& site) {
    const int i = site_index(site);
    // The quotes and the comma make the message one that needs escaping when failures are written
    // as CSV.
    if (i == 2 || i == 5 || i == 7) throw ValidationError("Site S" + std::to_string(i) + " has \"bad\", data.");
    if (i == other_error_site) throw std::runtime_error("Event generation broke.");
  })};
}

TEST(HazardMap, ContinueOnErrorRecordsFailuresInSiteOrder) {
  const std::vector<Site> sites = line_of_sites(10);
  const auto sources = failing_at_some_sites();
  HazardMapRequest request{
      .sites = sites, .sources = sources, .intensity_levels = LEVELS, .annual_exceedance_rate = 2e-3};
  // Without continue_on_error the error of the first failing site in site order ends the run,
  // however the sites were shared between threads.
  EXPECT_THAT([&] { ENGINE.compute_hazard_map(request); },
              test::throws_validation_error("Source checking: Site S2 has \"bad\", data."));

  // The same request now runs to the end: ten sites split into seven points and three failures,
  // each list in site order.
  request.continue_on_error = true;
  const HazardMap map = ENGINE.compute_hazard_map(request);
  std::vector<std::string> point_names;
  for (const HazardMapPoint& point : map.points()) point_names.push_back(point.site_name());
  EXPECT_EQ(point_names, (std::vector<std::string>{"S0", "S1", "S3", "S4", "S6", "S8", "S9"}));
  ASSERT_EQ(map.failures().size(), 3U);
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string name = std::vector<std::string>{"S2", "S5", "S7"}[k];
    EXPECT_EQ(map.failures()[k].site_name(), name);
    // A source's preparation error names the source.
    EXPECT_EQ(map.failures()[k].message(), "Source checking: Site " + name + " has \"bad\", data.");
  }
}

TEST(HazardMap, ErrorsOtherThanValidationErrorsAlwaysPropagate) {
  const std::vector<Site> sites = line_of_sites(10);
  const auto sources = failing_at_some_sites(8);
  HazardMapRequest request{
      .sites = sites, .sources = sources, .intensity_levels = LEVELS, .annual_exceedance_rate = 2e-3};
  // S2 comes before S8 in site order, so its ValidationError is the one reported while the run
  // stops at the first failure.
  EXPECT_THAT([&] { ENGINE.compute_hazard_map(request); },
              test::throws_validation_error("Source checking: Site S2 has \"bad\", data."));
  request.continue_on_error = true;
  // With failures recorded, S2, S5 and S7 no longer stop the run, but the runtime_error of S8
  // does. It arrives with its text unchanged, without the source prefix that a ValidationError
  // gets.
  EXPECT_THAT([&] { ENGINE.compute_hazard_map(request); },
              ::testing::ThrowsMessage<std::runtime_error>(::testing::StrEq("Event generation broke.")));
}

TEST(HazardMap, CapabilityErrorsOfTheModelAreSiteFailures) {
  const std::vector<Site> sites = line_of_sites(2);
  const auto sources = regional_sources();
  // A measure the model lacks passes the request checks and fails at each site instead, so with
  // continue_on_error the result is a map of failures rather than an exception.
  const HazardMap map = HazardEngine(std::make_shared<test::TestPgaGmpe>())
                            .compute_hazard_map({.sites = sites,
                                                 .sources = sources,
                                                 .intensity_levels = LEVELS,
                                                 .annual_exceedance_rate = 2e-3,
                                                 .intensity_measure = "SA",
                                                 .period_s = 0.2,
                                                 .continue_on_error = true});
  ASSERT_EQ(map.failures().size(), 2U);
  // The text writes the period as "0.2 s", unlike the label "SA(0.2)" checked next, and has no
  // source prefix because the model raises it, not a source.
  EXPECT_EQ(map.failures()[1].message(), "This GMPE does not support SA(0.2 s).");
  EXPECT_EQ(map.intensity_measure(), "SA(0.2)");
}

// Several rates read one curve per site: each map has the bits and failures of a map at its rate
// alone. A curve that fails (S2, S5, S7) fails its site at every rate; a rate beyond the curves
// (10 a year) fails every site at that rate only.
TEST(HazardMaps, EachRateIsTheMapAtThatRateFromOneCurvePerSite) {
  const std::vector<Site> sites = line_of_sites(10);
  std::atomic<int> curves = 0;
  const std::vector<SourcePtr> sources{std::make_shared<CheckingSource>([&curves](const GeoPoint& site) {
    // Counted before the possible throw, so failing sites count too. The counter is atomic because
    // sites may be computed in parallel.
    ++curves;
    const int i = site_index(site);
    if (i == 2 || i == 5 || i == 7) throw ValidationError("Site S" + std::to_string(i) + " has \"bad\", data.");
  })};
  // Neither sorted nor unique: the maps must come back in the order given, and the repeated 2e-3
  // must get a map of its own.
  const std::vector<double> rates{2e-3, 10.0, 1e-4, 2e-3};
  HazardMapsRequest request{.sites = sites,
                            .sources = sources,
                            .intensity_levels = LEVELS,
                            .annual_exceedance_rates = rates,
                            .intensity_measure = "SA",
                            .period_s = 0.2,
                            .continue_on_error = true};
  const std::vector<HazardMap> maps = ENGINE.compute_hazard_maps(request);
  // Ten calls for ten sites and four rates, so the curves are not computed again for each rate.
  // This has to be checked before the loop, where every single-rate map calls the same callback
  // and raises the count.
  EXPECT_EQ(curves, 10);
  ASSERT_EQ(maps.size(), rates.size());
  for (std::size_t r = 0; r < rates.size(); ++r) {
    SCOPED_TRACE(rates[r]);
    const HazardMap alone = ENGINE.compute_hazard_map({.sites = sites,
                                                       .sources = sources,
                                                       .intensity_levels = LEVELS,
                                                       .annual_exceedance_rate = rates[r],
                                                       .intensity_measure = "SA",
                                                       .period_s = 0.2,
                                                       .continue_on_error = true});
    // The CSV text writes numbers in their shortest exact form, so equal text means equal values
    // and not just close ones.
    EXPECT_EQ(maps[r].csv_text(), alone.csv_text());
    EXPECT_EQ(maps[r].failures_csv_text(), alone.failures_csv_text());
    // At 10 a year the seven good curves are out of range and the three failing sites fail as
    // before, giving 10; at the other rates only those three fail.
    EXPECT_EQ(maps[r].failures().size(), rates[r] == 10.0 ? 10U : 3U);
  }
  EXPECT_EQ(maps[1].failures()[0].message(),
            "Annual rate is outside the calculated hazard-curve range: SA(0.2) at return period 0.1 years (annual "
            "rate 10); the curve's annual rates run from 1.76423e-08 to 0.0439.")
      << "a rate beyond one site's curve fails it with the message of a map at that rate alone";

  // Without continue_on_error the first failing site's first failing rate ends the run.
  request.continue_on_error = false;
  // Sites come before rates in the order of errors. S0 succeeds at 2e-3 and fails at 10, its
  // second rate, so that error wins over S2, which would have failed at the first rate. It is the
  // message already recorded first in maps[1].
  EXPECT_THAT([&] { ENGINE.compute_hazard_maps(request); },
              test::throws_validation_error(maps[1].failures()[0].message()));
}

TEST(HazardMaps, RatesAreCheckedBeforeAnySite) {
  const std::vector<SourcePtr> sources{
      std::make_shared<CheckingSource>([](const GeoPoint&) { throw std::logic_error("a site was computed"); })};
  const std::vector<Site> sites = line_of_sites(3);
  // The bad rate stands last in one list and first in another, so every rate must be checked, not
  // just the first. A site computed too early would throw the logic_error instead.
  for (const auto& [rates, message] : std::vector<std::pair<std::vector<double>, std::string>>{
           {{}, "Hazard-map calculation requires at least one annual exceedance rate."},
           {{1e-3, 0.0}, "Hazard-map annual exceedance rate must be finite and greater than zero."},
           {{NaN, 1e-3}, "Hazard-map annual exceedance rate must be finite and greater than zero."}}) {
    EXPECT_THAT(
        [&] {
          ENGINE.compute_hazard_maps(
              {.sites = sites, .sources = sources, .intensity_levels = LEVELS, .annual_exceedance_rates = rates});
        },
        test::throws_validation_error(message));
  }
}

TEST(HazardMapRecords, CheckTheirRulesInOrder) {
  const std::string name = "Hazard-map site name must not be empty.";
  const std::string latitude = "Hazard-map latitude must be finite and between -90 and 90 degrees.";
  const std::string longitude = "Hazard-map longitude must be finite and between -180 and 180 degrees.";
  const std::string vs30 = "Hazard-map Vs30 must be finite and greater than zero.";
  const std::string level = "Hazard-map intensity level must be finite and greater than zero.";
  struct PointCase {
    std::string name;
    double latitude, longitude, vs30, level;
    std::string message;
  };
  // The fields are checked in the order name, latitude, longitude, Vs30, level, and each row
  // leaves later fields bad where it can. The rows also show that limits are inclusive: latitude
  // 90 with longitude 180 passes both checks and fails only on Vs30. A name of blanks counts as
  // empty.
  for (const PointCase& c : std::vector<PointCase>{{" \t", NaN, NaN, 0.0, 0.0, name},
                                                   {"A", 90.5, 181.0, 0.0, 0.0, latitude},
                                                   {"A", -INF, 0.0, 760.0, 0.1, latitude},
                                                   {"A", -90.0, -180.5, 0.0, 0.0, longitude},
                                                   {"A", 90.0, NaN, 0.0, 0.0, longitude},
                                                   {"A", 90.0, 180.0, -1.0, 0.0, vs30},
                                                   {"A", 90.0, 180.0, INF, 0.0, vs30},
                                                   {"A", 0.0, 0.0, 760.0, 0.0, level},
                                                   {"A", 0.0, 0.0, 760.0, NaN, level}}) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT([&] { HazardMapPoint(c.name, c.latitude, c.longitude, c.vs30, c.level); },
                test::throws_validation_error(c.message));
  }
  EXPECT_THAT([] { HazardMapFailure("", 0.0, 0.0, ""); },
              test::throws_validation_error("Hazard-map failure site name must not be empty."));
  EXPECT_THAT([] { HazardMapFailure("A", 0.0, 0.0, " "); },
              test::throws_validation_error("Hazard-map failure message must not be empty."));
  EXPECT_NO_THROW(HazardMapFailure("A", NaN, 500.0, "Failed."));  // coordinates are not checked

  const HazardMapPoint point("A", 41.0, 29.0, 760.0, 0.3);
  struct MapCase {
    double rate;
    std::string label, unit;
    std::vector<HazardMapPoint> points;
    std::string message;
  };
  // The same scheme for the map itself: rate, measure, unit, then content. The row with an
  // infinite rate is otherwise valid, so the rate alone must be enough to refuse it.
  for (const MapCase& c : std::vector<MapCase>{
           {0.0, "", "", {}, "Hazard-map annual exceedance rate must be finite and greater than zero."},
           {INF, "PGA", "g", {point}, "Hazard-map annual exceedance rate must be finite and greater than zero."},
           {1e-3, " ", "", {}, "Hazard-map intensity measure must not be empty."},
           {1e-3, "PGA", "", {}, "Hazard-map unit must not be empty."},
           {1e-3, "PGA", "g", {}, "Hazard map must contain at least one result or failure."}}) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT([&] { HazardMap(c.rate, c.label, c.unit, std::nullopt, c.points); },
                test::throws_validation_error(c.message));
  }
  // One failure and no points satisfies the rule that a map must not be empty.
  const HazardMap failures_only(1e-3, "PGA", "g", std::nullopt, {}, {HazardMapFailure("A", 0.0, 0.0, "Failed.")});
  EXPECT_EQ(failures_only.failures().size(), 1U);
}

// Gives each test a folder path of its own and two points whose values are awkward to write as
// CSV.
class HazardMapCsv : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device device;
    // The process id and a random number keep test processes that run at the same time apart. The
    // folder is only named here; writing a CSV file creates it.
    folder_ = fs::temp_directory_path() /
              ("velmora-hazard-map-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload reports trouble without throwing, so a failed clean-up does not fail
    // the test. A folder that was never created is not an error.
    fs::remove_all(folder_, ignored);
  }

  static std::string read(const fs::path& path) {
    // Binary mode keeps "\r\n" as it is on disk; text mode could translate line ends on some
    // platforms and hide a wrong one. A file that cannot be opened reads as an empty string, which
    // fails the comparison.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path folder_;
  // The comma in the first name forces quoting; 1e-5 and 1/3 test the shortest number form,
  // written as 1e-05 and 0.3333333333333333.
  std::vector<HazardMapPoint> points_{HazardMapPoint("Site, north", 41.0, 29.5, 760.0, 0.25),
                                      HazardMapPoint("B", -0.5, 1e-5, 300.0, 1.0 / 3.0)};
};

TEST_F(HazardMapCsv, PointsFileHasOneCrLfRowPerPointWithShortestNumbers) {
  const HazardMap sa(0.002, "SA(0.2)", "g", 0.2, points_);
  const fs::path path = folder_ / "maps" / "sa.csv";  // parent folders are created
  EXPECT_EQ(sa.to_csv(path), path);
  // Only the field with a comma is quoted, and whole numbers keep a decimal, as in 41.0.
  EXPECT_EQ(read(path),
            "site_name,latitude,longitude,vs30_m_s,intensity_measure,period_s,annual_exceedance_rate,intensity_level,"
            "unit\r\n"
            "\"Site, north\",41.0,29.5,760.0,SA(0.2),0.2,0.002,0.25,g\r\n"
            "B,-0.5,1e-05,300.0,SA(0.2),0.2,0.002,0.3333333333333333,g\r\n");

  const HazardMap pga(1.0 / 475.0, "PGA", "g", std::nullopt, {points_[1]});
  // Writes to the path used above, so the old rows must be replaced and not added to. PGA has no
  // period, which leaves that field empty between two commas.
  pga.to_csv(path);
  EXPECT_EQ(read(path),
            "site_name,latitude,longitude,vs30_m_s,intensity_measure,period_s,annual_exceedance_rate,intensity_level,"
            "unit\r\n"
            "B,-0.5,1e-05,300.0,PGA,,0.002105263157894737,0.3333333333333333,g\r\n");
}

TEST_F(HazardMapCsv, FailuresFileQuotesMessagesAndIsOnlyAHeaderWithoutFailures) {
  const HazardMap map(0.002, "PGA", "g", std::nullopt, points_,
                      {HazardMapFailure("C", 40.25, 28.0, "Site C has \"bad\", data."),
                       HazardMapFailure("D", 40.0, -28.125, "Failed.")});
  const fs::path path = folder_ / "failures.csv";
  EXPECT_EQ(map.failures_to_csv(path), path);
  // A message with quotes or commas is wrapped in quotes and its inner quotes are doubled, so
  // "bad" becomes ""bad"". The plain "Failed." stays unquoted.
  EXPECT_EQ(read(path),
            "site_name,latitude,longitude,error\r\n"
            "C,40.25,28.0,\"Site C has \"\"bad\"\", data.\"\r\n"
            "D,40.0,-28.125,Failed.\r\n");

  // Without failures the file is still written, and the header alone replaces the rows from
  // before.
  HazardMap(0.002, "PGA", "g", std::nullopt, points_).failures_to_csv(path);
  EXPECT_EQ(read(path), "site_name,latitude,longitude,error\r\n");
}

}  // namespace hazard_map_cases
}  // namespace velmora
