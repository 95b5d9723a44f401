/*
 * Checks computed hazard curves bit for bit against sums rebuilt in the tests, and checks which
 * error a bad request, model, argument or curve raises. The closed-form model stands at the
 * centre: the tests hand it to the engine through one-source lists and then compare either the
 * rates that come back or the inputs the model recorded. Exact comparison works because the
 * expected rates use the same exceedance function and an exactly rounded sum. The refusal tables
 * are ordered by precedence, and many rows break several rules at once so that the message shows
 * which rule is checked first.
 */
#include "velmora/core/hazard/engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "support/expect_error.hpp"
#include "support/list_source.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/hazard/exceedance.hpp"

namespace velmora {
namespace engine_cases {

using test::ListSource;
using test::make_event;

// A model whose median grows with magnitude and decays with distance, in closed form, with a
// constant sigma. It records the inputs it was given, so tests can see what the engine passed.
struct ClosedFormOptions {
  std::string type_name = "ClosedFormGmpe";
  // Added to the mean in ln units, so it scales the median: 0.4 multiplies it by exp(0.4), about
  // 1.49.
  double mean_offset = 0.0;
  GmpeOwnLimits limits;
  // By default the model offers PGA and SA at exactly 0.2 s and 1.0 s, which is why a request for
  // 0.3 s is refused with those two periods listed.
  GmpeCapabilities capabilities{
      true, {SpectralAcceleration(0.2), SpectralAcceleration(1.0)}, DistanceMeasureType::HYPOCENTRAL};
};

// Stands in for a real ground-motion model. Both pga() and sa() go through motion(), so each
// evaluation is recorded whichever measure was asked for, and the options let a test change
// limits, capabilities or median without another class.
class ClosedFormGmpe : public SaGmpe {
 public:
  using Options = ClosedFormOptions;
  explicit ClosedFormGmpe(Options options = {}) : options_(std::move(options)) {}

  std::string name() const override { return "Closed form (" + options_.type_name + ")"; }
  std::string type_name() const override { return options_.type_name; }
  const GmpeCapabilities& capabilities() const override { return options_.capabilities; }
  GmpeOwnLimits own_limits() const override { return options_.limits; }
  LognormalGroundMotion pga(const GmpeInput& inputs) const override { return motion(inputs, 0.0); }
  // The shift makes SA differ from PGA by a known amount: 0.02 in ln units at 0.2 s and 0.1 at 1.0
  // s.
  LognormalGroundMotion sa(const GmpeInput& inputs, double period_s) const override {
    return motion(inputs, 0.1 * period_s);
  }

  // Mutable because pga() and sa() are const. Entries are appended per evaluation and never
  // cleared, so a test that counts them needs a model of its own.
  mutable std::vector<GmpeInput> seen;

 private:
  LognormalGroundMotion motion(const GmpeInput& inputs, double shift) const {
    seen.push_back(inputs);
    // The 10 km added to the distance keeps the logarithm finite at zero distance. For magnitude 6
    // at 30 km with no offset or shift: -4 + 5.4 - 1.1 ln(40) is about -2.66, a median near 0.07
    // g.
    return {options_.mean_offset - 4.0 + 0.9 * inputs.magnitude() - 1.1 * std::log(inputs.distance_km() + 10.0) + shift,
            0.6};
  }
  Options options_;
};

// A model that declares SA periods but offers no SA evaluation.
class SaDeclaringPgaGmpe : public PgaGmpe {
 public:
  std::string name() const override { return "Declares SA"; }
  std::string type_name() const override { return "SaDeclaringPgaGmpe"; }
  const GmpeCapabilities& capabilities() const override { return capabilities_; }
  LognormalGroundMotion pga(const GmpeInput&) const override { return {0.0, 0.5}; }

 private:
  // Declares SA at 0.2 s although the class derives from the PGA-only interface. A request for
  // that period therefore agrees with the declared list and has to be refused for the absent sa()
  // instead.
  GmpeCapabilities capabilities_{true, {SpectralAcceleration(0.2)}};
};

// A model that answers every event with the same distribution.
class FixedMotionGmpe : public PgaGmpe {
 public:
  // The answer ignores magnitude and distance, so a test can place a level at a chosen number of
  // sigmas from the median.
  FixedMotionGmpe(double mean_ln_g, double sigma_ln) : motion_(mean_ln_g, sigma_ln) {}
  std::string name() const override { return "Fixed"; }
  std::string type_name() const override { return "FixedMotionGmpe"; }
  const GmpeCapabilities& capabilities() const override { return capabilities_; }
  LognormalGroundMotion pga(const GmpeInput&) const override { return motion_; }

 private:
  LognormalGroundMotion motion_;
  GmpeCapabilities capabilities_{true};
};

const Site SITE("Site", 41.0, 29.0, 760.0);
// Strictly increasing and positive, as the engine demands of its levels. The same list sizes the
// expected rates in the tests below.
const std::vector<double> LEVELS{0.01, 0.05, 0.1, 0.2, 0.5, 1.0};

// Puts the events in a single source. An empty list still yields one source, which differs from
// having no sources at all.
std::vector<SourcePtr> sources_of(std::vector<EarthquakeEvent> events) {
  return {std::make_shared<ListSource>("s", std::move(events))};
}

// Three events whose rates fall as magnitude rises, at hypocentral distances from about 15 km to a
// little over 60 km from the site. The largest magnitude is 7.2, which the test with a floor of
// 8.0 relies on.
std::vector<EarthquakeEvent> sample_events() {
  return {make_event(5.5, 0.01, GeoPoint(41.1, 29.0, 10.0)), make_event(6.5, 0.002, GeoPoint(41.3, 29.2, 12.0)),
          make_event(7.2, 1e-4, GeoPoint(40.6, 28.5, 15.0))};
}

// Runs a new engine on the shared site and levels. The unit is left at its default, and the period
// stays empty unless an SA request supplies one.
HazardCurve curve_of(const GmpeOrLogicTree& gmpe, const std::vector<SourcePtr>& sources,
                     std::string intensity_measure = "PGA", std::optional<double> period_s = std::nullopt) {
  return HazardEngine(gmpe).compute_hazard_curve({.site = SITE,
                                                  .sources = sources,
                                                  .intensity_levels = LEVELS,
                                                  .intensity_measure = std::move(intensity_measure),
                                                  .period_s = period_s});
}

TEST(HazardEngine, RatesAreTheExactlyRoundedSumOfRateTimesExceedance) {
  const auto model = std::make_shared<ClosedFormGmpe>();
  const auto events = sample_events();
  const HazardCurve curve = curve_of(model, sources_of(events));

  // A separate instance with the same default options, so the expected motions follow the same
  // formula without adding entries to the engine's model.
  ClosedFormGmpe reference;
  for (std::size_t i = 0; i < LEVELS.size(); ++i) {
    std::vector<double> terms;
    for (const EarthquakeEvent& event : events) {
      const double r = hypocentral_distance_km(SITE.point(), event.hypocenter());
      // Only magnitude and distance enter the closed form, so this input can omit the rest of the
      // context the engine supplies and still give the same motion.
      const GmpeInput input({.magnitude = event.magnitude(), .distance_km = r, .vs30_m_s = 760.0});
      const LognormalGroundMotion motion = reference.pga(input);
      terms.push_back(event.annual_rate() *
                      lognormal_exceedance_probability(LEVELS[i], motion.mean_ln_g(), motion.sigma_ln()));
    }
    // Equality without a tolerance is justified because an exactly rounded sum has one correct
    // result for a given set of terms.
    EXPECT_EQ(curve.annual_exceedance_rates()[i], exact_sum(terms)) << "level " << LEVELS[i];
  }
  EXPECT_EQ(curve.intensity_levels(), LEVELS);
  EXPECT_EQ(curve.intensity_measure(), "PGA");
  EXPECT_EQ(curve.unit(), "g");
}

TEST(HazardEngine, EventOrderDoesNotChangeASingleBit) {
  std::vector<EarthquakeEvent> events;
  // The fixed seed makes the run repeatable with a given standard library. Another library may
  // draw other events, which does no harm since the test compares two orders of one list and no
  // stored values.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  events.reserve(200);
  for (int i = 0; i < 200; ++i) {
    // Magnitudes run from 4.5 to 7.5 and rates from 1e-6 to 0.1. Terms spread over so many orders
    // of magnitude are where ordinary floating-point addition would depend on the order.
    events.push_back(make_event(4.5 + 3.0 * unit(random), std::pow(10.0, -6.0 + 5.0 * unit(random)),
                                GeoPoint(40.5 + unit(random), 28.5 + unit(random), 20.0 * unit(random))));
  }
  const auto model = std::make_shared<ClosedFormGmpe>();
  const HazardCurve forward = curve_of(model, sources_of(events));
  // Shuffles in place, so the forward curve must be computed before this line.
  std::shuffle(events.begin(), events.end(), random);
  const HazardCurve shuffled = curve_of(model, sources_of(events));
  EXPECT_EQ(forward.annual_exceedance_rates(), shuffled.annual_exceedance_rates());
}

TEST(HazardEngine, NoSurvivingEventsGiveZeroRates) {
  ClosedFormGmpe::Options options;
  // The floor of 8.0 lies above every sample event, so magnitude alone removes them all.
  options.limits = {.min_magnitude = 8.0, .max_magnitude = 9.0, .min_distance_km = 0.0, .max_distance_km = 500.0};
  const auto floor_model = std::make_shared<ClosedFormGmpe>(options);
  // Three ways to have nothing to sum: no source, a source without events, and events that are all
  // filtered out. Each must give a full-length curve of zeros and no error.
  for (const auto& sources : {std::vector<SourcePtr>{}, sources_of({}), sources_of(sample_events())}) {
    const HazardCurve curve = curve_of(floor_model, sources);
    EXPECT_EQ(curve.annual_exceedance_rates(), std::vector<double>(LEVELS.size(), 0.0));
  }
}

TEST(HazardEngine, MagnitudeFloorAndDistanceWindowIncludeTheirBounds) {
  ClosedFormGmpe::Options options;
  // The upper magnitude limit of 5.5 is set so that the 7.5 event below can show it does not
  // filter.
  options.limits = {.min_magnitude = 5.0, .max_magnitude = 5.5, .min_distance_km = 10.0, .max_distance_km = 30.0};
  const auto model = std::make_shared<ClosedFormGmpe>(options);
  // Hypocentres straight below the site: the hypocentral distance is exactly the depth.
  const GeoPoint below10(41.0, 29.0, 10.0);
  const GeoPoint below30(41.0, 29.0, 30.0);
  // The curve itself is ignored; what matters is which events reach the model. std::nextafter
  // gives the largest double below 5.0, so the floor is tested to the last bit.
  curve_of(model, sources_of({make_event(5.0, 0.01, below10),                       // at the floor: kept
                              make_event(std::nextafter(5.0, 0.0), 0.01, below10),  // below: skipped
                              make_event(7.5, 0.01, below30),  // above the upper limit: kept, never applied
                              make_event(5.2, 0.01, GeoPoint(41.0, 29.0, 9.999)),      // nearer: skipped
                              make_event(5.2, 0.01, GeoPoint(41.0, 29.0, 30.001))}));  // farther: skipped
  // Fatal on failure, because the indexing below would otherwise read past the end. The recorded
  // order also shows that the two kept events arrived in list order.
  ASSERT_EQ(model->seen.size(), 2U);
  EXPECT_EQ(model->seen[0].magnitude(), 5.0);
  EXPECT_EQ(model->seen[0].distance_km(), 10.0);
  EXPECT_EQ(model->seen[1].magnitude(), 7.5);
  EXPECT_EQ(model->seen[1].distance_km(), 30.0);
}

TEST(HazardEngine, ModelInputCarriesTheEngineContext) {
  const auto model = std::make_shared<ClosedFormGmpe>();
  curve_of(model, sources_of({make_event(6.0, 0.01, GeoPoint(41.2, 29.0, 8.0))}));
  ASSERT_EQ(model->seen.size(), 1U);
  const GmpeInput& input = model->seen.front();
  EXPECT_NEAR(*input.z1pt0_m(), 41.3, 0.05);  // the Vs30 relation at 760 m/s, about 41.3 m
  EXPECT_EQ(input.vs30_measured(), false);
  EXPECT_EQ(input.vs30_m_s(), 760.0);
  EXPECT_EQ(input.distance_measure(), DistanceMeasureType::HYPOCENTRAL);
  // The depth comes from the event's own point, whereas the rake of 0 and dip of 90 below are seen
  // without the test having given either.
  EXPECT_EQ(input.hypocentral_depth_km(), 8.0);
  EXPECT_EQ(input.rake_degrees(), 0.0);
  EXPECT_EQ(input.dip_degrees(), 90.0);
  EXPECT_FALSE(input.ztor_km().has_value());
  EXPECT_FALSE(input.z2pt5_km().has_value());
  EXPECT_FALSE(input.backarc());
  // A point event: Rjb is the epicentral and Rrup the hypocentral distance.
  EXPECT_EQ(input.distances()->joyner_boore_km(), input.distances()->epicentral_km());
  EXPECT_EQ(input.distances()->rupture_km(), input.distances()->hypocentral_km());
}

TEST(HazardEngine, LevelAtTheMedianContributesHalfTheRate) {
  const double level = 0.125;
  // The mean is the logarithm of the level itself, so z is 0 and the exceedance 0.5. With sigma
  // 0.05, the level 1e6 lies ln(8e6) / 0.05, about 318 sigmas, above the median.
  const auto model = std::make_shared<FixedMotionGmpe>(std::log(level), 0.05);
  const HazardCurve curve = HazardEngine(model).compute_hazard_curve(
      {.site = SITE,
       .sources = sources_of({make_event(6.0, 0.004, GeoPoint(41.0, 29.0, 10.0))}),
       .intensity_levels = {level, 1e6}});
  // Half of 0.004 can be compared exactly, since halving a normal double loses no bits.
  EXPECT_EQ(curve.annual_exceedance_rates()[0], 0.002);
  // Thousands of sigmas above the median the term underflows to zero, never below it.
  EXPECT_EQ(curve.annual_exceedance_rates()[1], 0.0);
}

TEST(HazardEngine, LogicTreeIsTheExactlyRoundedWeightedSumOfBranchRates) {
  const auto first = std::make_shared<ClosedFormGmpe>();
  ClosedFormGmpe::Options options;
  options.type_name = "Second";
  // Gives the second branch a higher median than the first, so swapped weights or a branch counted
  // twice would change the result.
  options.mean_offset = 0.4;
  const auto second = std::make_shared<ClosedFormGmpe>(options);
  const auto sources = sources_of(sample_events());
  const auto tree =
      std::make_shared<GmpeLogicTree>(std::vector<GmpeLogicTreeBranch>{{"a", first, 0.3}, {"b", second, 0.7}});

  const HazardCurve combined = curve_of(tree, sources);
  const HazardCurve one = curve_of(first, sources);
  const HazardCurve two = curve_of(second, sources);
  for (std::size_t i = 0; i < LEVELS.size(); ++i) {
    // The weights apply to branch rates that are already rounded, not to single events. Rebuilding
    // the sum from the unrounded event terms could differ in the last bit.
    const std::vector<double> terms{0.3 * one.annual_exceedance_rates()[i], 0.7 * two.annual_exceedance_rates()[i]};
    EXPECT_EQ(combined.annual_exceedance_rates()[i], exact_sum(terms));
  }
}

TEST(HazardEngine, LabelsAndNormalisesTheRequest) {
  const auto model = std::make_shared<ClosedFormGmpe>();
  const auto sources = sources_of(sample_events());
  // Stray spaces and letter case in the measure and unit are accepted, and the curve reports the
  // normalised spelling.
  const HazardCurve pga = HazardEngine(model).compute_hazard_curve(
      {.site = SITE, .sources = sources, .intensity_levels = LEVELS, .intensity_measure = " pga ", .unit = " G "});
  EXPECT_EQ(pga.intensity_measure(), "PGA");
  EXPECT_EQ(pga.unit(), "g");
  EXPECT_EQ(curve_of(model, sources, "SA", 0.2).intensity_measure(), "SA(0.2)");
  EXPECT_EQ(curve_of(model, sources, "sa", 1.0).intensity_measure(), "SA(1)");
  // Checked on the request directly because the model does not offer this period, so an engine run
  // would be refused before giving a label.
  EXPECT_EQ(IntensityRequest({IntensityMeasureType::SA, 1e-5}).label(), "SA(1e-05)");
}

TEST(HazardEngine, RefusesBadRequestsWithTheFirstFailingRule) {
  const auto model = std::make_shared<ClosedFormGmpe>();
  const auto sources = sources_of(sample_events());
  // NaN fails every ordered comparison, so a plain test for a period at or below zero would let it
  // through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string measure;
    std::string unit;
    std::optional<double> period;
    std::vector<double> levels;
    const char* message;
  };
  // Rows follow the order of the checks: measure, unit, period, levels, then the model's support.
  // The first row also has a wrong unit and no levels, yet must report the measure. Among the
  // levels, {0.0} shows that the count comes before positivity, and {0.2, 0.1, -1.0} that
  // positivity of the whole list comes before ordering.
  const std::vector<Case> cases{
      {"PGV", "cm", std::nullopt, {}, "Intensity measure must be PGA or SA."},
      {"PGA", "cm/s2", 0.0, {}, "Ground-motion intensity levels must use unit 'g'."},
      {"PGA", "g", 0.0, LEVELS, "PGA does not use a spectral period."},
      {"SA", "g", std::nullopt, LEVELS, "SA requires a finite spectral period greater than zero."},
      {"SA", "g", 0.0, LEVELS, "SA requires a finite spectral period greater than zero."},
      {"SA", "g", nan, LEVELS, "SA requires a finite spectral period greater than zero."},
      {"PGA", "g", std::nullopt, {0.0}, "At least two intensity levels are required."},
      {"PGA", "g", std::nullopt, {0.1, 0.1}, "Intensity levels must be strictly increasing."},
      {"PGA", "g", std::nullopt, {0.2, 0.1, -1.0}, "Intensity levels must be finite and greater than zero."},
      {"PGA", "g", std::nullopt, {0.0, 0.1}, "Intensity levels must be finite and greater than zero."},
      {"SA", "g", 0.3, LEVELS, "This GMPE does not support SA(0.3 s). Supported periods (s): 0.2, 1."},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(
        [&] {
          HazardEngine(model).compute_hazard_curve({.site = SITE,
                                                    .sources = sources,
                                                    .intensity_levels = c.levels,
                                                    .intensity_measure = c.measure,
                                                    .unit = c.unit,
                                                    .period_s = c.period});
        },
        test::throws_error<ValidationError>(c.message));
  }
}

TEST(HazardEngine, RefusesModelsThatCannotServeTheRequest) {
  const auto sources = sources_of(sample_events());
  EXPECT_THAT([&] { curve_of(std::make_shared<SaDeclaringPgaGmpe>(), sources, "SA", 0.2); },
              test::throws_error<ValidationError>("GMPE declares SA support but does not implement sa()."));
  ClosedFormGmpe::Options sa_only;
  // The first argument turns PGA off, so the default PGA request must fail even though the model
  // has an SA period.
  sa_only.capabilities = GmpeCapabilities(false, {SpectralAcceleration(1.0)});
  EXPECT_THAT([&] { curve_of(std::make_shared<ClosedFormGmpe>(sa_only), sources); },
              test::throws_error<UnsupportedIntensityMeasureError>("This GMPE does not support PGA."));
  ClosedFormGmpe::Options rx;
  // PGA is supported here, which leaves the distance measure as the reason for refusal: a point
  // event has no Rx to offer.
  rx.capabilities = GmpeCapabilities(true, {}, DistanceMeasureType::RX);
  EXPECT_THAT([&] { curve_of(std::make_shared<ClosedFormGmpe>(rx), sources); },
              test::throws_error<ValidationError>("Rx is unavailable for a point-event representation."));
}

TEST(HazardEngine, FirstFailingBranchEndsALogicTree) {
  ClosedFormGmpe::Options sa_only;
  sa_only.capabilities = GmpeCapabilities(false, {SpectralAcceleration(1.0)});
  // The working branch comes first, so the test shows that its success does not rescue the tree:
  // the second branch's error reaches the caller and no partial curve is returned.
  const auto tree = std::make_shared<GmpeLogicTree>(std::vector<GmpeLogicTreeBranch>{
      {"ok", std::make_shared<ClosedFormGmpe>(), 0.5}, {"pga-less", std::make_shared<ClosedFormGmpe>(sa_only), 0.5}});
  EXPECT_THAT([&] { curve_of(tree, sources_of(sample_events())); },
              test::throws_error<UnsupportedIntensityMeasureError>("This GMPE does not support PGA."));
}

TEST(ExceedanceProbability, FollowsTheNormalTail) {
  EXPECT_EQ(standard_normal_exceedance(0.0), 0.5);
  EXPECT_EQ(standard_normal_exceedance(std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(standard_normal_exceedance(-std::numeric_limits<double>::infinity()), 1.0);
  // Far in the upper tail erfc keeps relative precision: P[Z > 10] is about 7.62e-24, not 0.
  EXPECT_NEAR(standard_normal_exceedance(10.0) / 7.619853024160527e-24, 1.0, 1e-12);
  // ln(1.0) equals the mean of 0, so z is 0 and the result exactly one half.
  EXPECT_EQ(lognormal_exceedance_probability(1.0, 0.0, 0.5), 0.5);
  // Here z is (ln 100 + 5) / 0.1, about 96, far enough out for the tail to vanish; the result may
  // reach zero but must not go negative.
  EXPECT_GE(lognormal_exceedance_probability(100.0, -5.0, 0.1), 0.0);
}

// The engine's row of probabilities per answer has the bits of one lognormal_exceedance_probability
// per level, over an odd number of levels (a vector loop's tail) and answers whose z runs to either
// infinity, into the far tails and onto the median.
TEST(ExceedanceProbability, RowHasTheBitsOfEachLevelAlone) {
  const std::vector<double> levels{1e-300, 1e-4, 0.0123, 0.5, 1.0, 2.0, 1e300};
  std::vector<double> ln_levels(levels.size());
  // The row function takes logarithms of the levels, while the single-level function takes the
  // levels themselves. Both sides must use the same logarithm for the bits to agree.
  std::ranges::transform(levels, ln_levels.begin(), [](double level) { return std::log(level); });
  // The third answer has its median on the level 0.0123, so z is 0 there. With sigma 1e-300, a
  // mean of 700 lies above every ln level (at most about 691) and drives the probabilities to 1,
  // while -700 drives them to 0. Sigma 1e300 flattens every z to almost nothing, giving one half.
  const struct {
    double mean_ln_g;
    double sigma_ln;
  } answers[] = {{0.0, 1.0}, {-3.2, 0.6}, {std::log(0.0123), 0.45}, {700.0, 1e-300}, {-700.0, 1e-300}, {5.0, 1e300}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.mean_ln_g);
    std::vector<double> row(levels.size());
    lognormal_exceedance_row(ln_levels, answer.mean_ln_g, answer.sigma_ln, row);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      // Comparing bit patterns is stricter than comparing doubles, which would treat 0.0 and -0.0
      // as equal.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(row[i]), std::bit_cast<std::uint64_t>(lognormal_exceedance_probability(
                                                          levels[i], answer.mean_ln_g, answer.sigma_ln)));
    }
  }
}

TEST(ExceedanceProbability, RefusesInvalidArgumentsInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THAT([&] { standard_normal_exceedance(nan); },
              test::throws_error<ValidationError>("Standard-normal variate must not be NaN."));
  // All three arguments are invalid, and the next two calls repair them one at a time, which pins
  // the order level, mean, sigma.
  EXPECT_THAT([&] { lognormal_exceedance_probability(0.0, nan, 0.0); },
              test::throws_error<ValidationError>("Intensity level must be finite and greater than zero."));
  EXPECT_THAT([&] { lognormal_exceedance_probability(0.1, nan, 0.0); },
              test::throws_error<ValidationError>("GMPE mean must be finite."));
  EXPECT_THAT([&] { lognormal_exceedance_probability(0.1, 0.0, 0.0); },
              test::throws_error<ValidationError>("GMPE sigma must be finite and greater than zero."));
}

TEST(HazardCurve, ChecksItsRulesInOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> levels;
    std::vector<double> rates;
    std::string label;
    std::string unit;
    const char* message;
  };
  // Most rows also break a later rule. The third pairs a zero level with a negative rate and must
  // report the level; the fourth pairs an infinite rate with falling levels and must report the
  // rate. A label of only whitespace counts as empty.
  const std::vector<Case> cases{
      {{0.1}, {0.1, 0.0}, "PGA", "g", "Intensity levels and rates must have equal length."},
      {{0.1}, {0.1}, "", "", "A hazard curve requires at least two points."},
      {{0.0, 0.1}, {-1.0, 0.0}, "PGA", "g", "Intensity levels must be finite and greater than zero."},
      {{0.2, 0.1}, {inf, 0.0}, "PGA", "g", "Annual rates must be finite and non-negative."},
      {{0.2, 0.1}, {0.1, 0.2}, "PGA", "g", "Intensity levels must be strictly increasing."},
      {{0.1, 0.2}, {0.1, 0.2}, "PGA", "g", "Annual rates must be non-increasing."},
      {{0.1, 0.2}, {0.1, 0.0}, " \t", "", "Intensity measure must not be empty."},
      {{0.1, 0.2}, {0.1, 0.0}, "PGA", " ", "Intensity unit must not be empty."},
  };
  for (const Case& c : cases) {
    EXPECT_THAT([&] { HazardCurve(c.levels, c.rates, c.label, c.unit); },
                test::throws_error<ValidationError>(c.message));
  }
  // Two points are enough, and a final rate of zero is valid. Leaving out the label and unit
  // yields PGA in g.
  const HazardCurve valid({0.1, 0.2}, {0.1, 0.0});
  EXPECT_EQ(valid.intensity_measure(), "PGA");
  EXPECT_EQ(valid.unit(), "g");
}

}  // namespace engine_cases
}  // namespace velmora
