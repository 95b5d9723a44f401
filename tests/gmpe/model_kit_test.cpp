// The kit every built-in model is made of, through a small model written the way a library model
// is: facts, a coefficient table and one equation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "velmora/core/format.hpp"
#include "velmora/gmpe/builtin_gmpe.hpp"

namespace velmora {
namespace {

struct Row {
  double period_s;
  double c0;
};

// The row at period 0 supplies PGA, and the others are the SA periods. Every c0 is different, so
// the mean alone shows which row was used.
constexpr CoefficientTable ROWS{std::array<Row, 4>{{{0.0, -1.0}, {0.1, -0.5}, {0.2, -0.25}, {1.0, -2.0}}}};

// The order matters: the message about absent inputs names them in this order.
constexpr std::array REQUIRED{RequiredInput::RAKE, RequiredInput::DIP, RequiredInput::FINITE_RUPTURE_DISTANCES};

// The limits are stated but no range label is set, so by themselves they refuse nothing.
constexpr ModelFacts KIT_FACTS{.type_name = "KitModel2024",
                               .display_name = "Kit model (2024)",
                               .region = INTERNATIONAL,
                               .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                               .distance_measure = DistanceMeasureType::RUPTURE,
                               .limits = GmpeLimits{.distance_km = {1.0, 300.0}, .magnitude = {4.0, 8.0}},
                               .message_subject = "Kit model (2024)",
                               .required_inputs = REQUIRED};

// mean_ln_g = c0 + magnitude / 10, total sigma 0.5.
class KitModel final : public TabulatedGmpe<KitModel, Row> {
 public:
  // The base class is given the model as a template argument and works from its static facts and
  // table, so the model itself writes no period lookup or input check.
  static constexpr ModelFacts FACTS = KIT_FACTS;
  KitModel() : TabulatedGmpe(std::string(FACTS.display_name)) {}
  static std::span<const Row> coefficient_table() noexcept { return ROWS; }

 private:
  // Lets the base class call the private evaluate, so callers go through pga and sa, which check
  // the inputs and choose the row first.
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const Row& row) const {
    return {row.c0 + inputs.magnitude() / 10.0, 0.5};
  }
};

// Meets every required input, so a test can remove one and know what caused the refusal. The
// distance measure is left unset, which the check accepts.
GmpeInput::Fields complete_fields() {
  return {.magnitude = 6.0,
          .distance_km = 10.0,
          .vs30_m_s = 760.0,
          .distances = DistanceMeasures(10.0, 12.0, 9.0, 10.0, 4.0, 0.0),
          .rake_degrees = 0.0,
          .dip_degrees = 90.0};
}

TEST(ModelKit, CapabilitiesComeFromTheTableAndTheFacts) {
  const KitModel model;
  EXPECT_EQ(model.name(), "Kit model (2024)");
  EXPECT_EQ(model.type_name(), "KitModel2024");
  EXPECT_TRUE(model.capabilities().supports_pga());
  EXPECT_THAT(model.capabilities().supported_sa_periods_s(), ::testing::ElementsAre(0.1, 0.2, 1.0));
  EXPECT_EQ(model.capabilities().distance_measure(), DistanceMeasureType::RUPTURE);
  // Compares addresses: two objects of the model must share one capabilities object instead of
  // each building its own.
  EXPECT_EQ(&model.capabilities(), &KitModel().capabilities());
}

TEST(ModelKit, EvaluatesTheRowOfExactlyTheRequestedPeriod) {
  const KitModel model;
  const GmpeInput inputs(complete_fields());
  // Exact equality is meant: evaluate does the same double arithmetic, c0 + 6.0 / 10.0, so for PGA
  // both sides are -1.0 + 0.6.
  EXPECT_EQ(model.pga(inputs).mean_ln_g(), -1.0 + 0.6);
  EXPECT_EQ(model.sa(inputs, 0.2).mean_ln_g(), -0.25 + 0.6);
  // A period matches its row within a small tolerance: an offset of 5e-13 or 1e-12 still finds it,
  // while 1e-11 in the list below is refused.
  EXPECT_EQ(model.sa(inputs, 0.2 + 5e-13).mean_ln_g(), -0.25 + 0.6);
  EXPECT_EQ(model.sa(inputs, 1.0 - 1e-12).mean_ln_g(), -2.0 + 0.6);
  const std::string unsupported = " Supported periods (s): 0.1, 0.2, 1.";
  // 0.15 lies between two rows and must fail rather than be interpolated; 0.05 and 2.0 lie outside
  // the table.
  for (const double period_s : {0.15, 0.2 + 1e-11, 2.0, 0.05}) {
    EXPECT_THAT([&] { model.sa(inputs, period_s); },
                test::throws_error<UnsupportedIntensityMeasureError>("This GMPE does not support SA(" +
                                                                     format_general(period_s) + " s)." + unsupported))
        << period_s;
  }
  // Period 0 is not a way to ask for PGA, although the table has a row for it. It is refused with
  // a different error before any list of supported periods comes up.
  EXPECT_THAT([&] { model.sa(inputs, 0.0); },
              test::throws_validation_error("Requested SA period must be greater than zero."));
}

TEST(ModelKit, NamesEveryAbsentRequiredInputInOneMessage) {
  const KitModel model;
  struct Case {
    GmpeInput::Fields fields;
    std::string message;
  };
  GmpeInput::Fields no_rake_no_dip = complete_fields();
  no_rake_no_dip.rake_degrees.reset();
  no_rake_no_dip.dip_degrees.reset();
  GmpeInput::Fields no_rx = complete_fields();
  // The short form leaves out the last two distances, Rx among them. Partly filled distances are
  // reported just like absent ones.
  no_rx.distances = DistanceMeasures(10.0, 12.0, 9.0, 10.0);
  GmpeInput::Fields nothing = complete_fields();
  nothing.rake_degrees.reset();
  nothing.dip_degrees.reset();
  nothing.distances.reset();
  const std::vector<Case> cases{
      {no_rake_no_dip, "Kit model (2024) requires rake_degrees, dip_degrees."},
      {no_rx, "Kit model (2024) requires Rrup/Rjb/Rx distances."},
      {nothing, "Kit model (2024) requires rake_degrees, dip_degrees, Rrup/Rjb/Rx distances."},
  };
  for (const Case& c : cases) {
    const GmpeInput inputs(c.fields);
    // Both entry points must run the check, since a caller may use either one alone.
    EXPECT_THAT([&] { model.pga(inputs); }, test::throws_validation_error(c.message)) << c.message;
    EXPECT_THAT([&] { model.sa(inputs, 0.1); }, test::throws_validation_error(c.message)) << c.message;
  }
}

// The measure comes first unless the facts say otherwise; the wording is the model's.
TEST(ModelKit, ChecksTheMeasureAndTheInputsInTheOrderOfTheFacts) {
  // Breaks two rules at once, a missing rake and the wrong distance measure, so the message shows
  // which check ran first.
  GmpeInput::Fields fields = complete_fields();
  fields.rake_degrees.reset();
  fields.distance_measure = DistanceMeasureType::JOYNER_BOORE;
  const GmpeInput inputs(fields);

  EXPECT_THAT([&] { check_model_inputs(KIT_FACTS, inputs); },
              test::throws_validation_error("Kit model (2024) requires Rrup distance."));
  ModelFacts inputs_first = KIT_FACTS;
  inputs_first.inputs_checked_before_measure = true;
  EXPECT_THAT([&] { check_model_inputs(inputs_first, inputs); },
              test::throws_validation_error("Kit model (2024) requires rake_degrees."));
  ModelFacts worded = KIT_FACTS;
  // With no required inputs left, only the measure can fail, and the message must use the model's
  // own wording in place of "Rrup distance".
  worded.required_inputs = {};
  worded.measure_wording = "Rrup as the primary distance";
  EXPECT_THAT([&] { check_model_inputs(worded, inputs); },
              test::throws_validation_error("Kit model (2024) requires Rrup as the primary distance."));

  // An unstated measure passes; only one that contradicts the facts is refused.
  fields.distance_measure.reset();
  EXPECT_NO_THROW(check_model_inputs(worded, GmpeInput(fields)));
}

// Only models with a range label refuse inputs outside their limits; both ends are inclusive.
TEST(ModelKit, PublishedRangesAreCheckedOnlyWhereTheFactsAskForIt) {
  ModelFacts ranged = KIT_FACTS;
  // The inputs built below carry just magnitude, distance and Vs30, so the required ones are
  // dropped to let the range check be reached.
  ranged.required_inputs = {};
  ranged.range_distance_label = "Rupture distance (km)";
  const auto check = [&](const ModelFacts& facts, double magnitude, double distance_km) {
    check_model_inputs(facts, GmpeInput({.magnitude = magnitude, .distance_km = distance_km, .vs30_m_s = 760.0}));
  };
  EXPECT_NO_THROW(check(ranged, 4.0, 1.0));
  EXPECT_NO_THROW(check(ranged, 8.0, 300.0));
  EXPECT_THAT([&] { check(ranged, 8.05, 300.0); },
              test::throws_validation_error("Moment magnitude must be within the published range [4, 8]."));
  // Both values are out of range, and magnitude is reported first.
  EXPECT_THAT([&] { check(ranged, 3.9, 0.5); },
              test::throws_validation_error("Moment magnitude must be within the published range [4, 8]."));
  EXPECT_THAT([&] { check(ranged, 6.0, 0.5); },
              test::throws_validation_error("Rupture distance (km) must be within the published range [1, 300]."));

  ModelFacts unranged = ranged;
  // An empty label turns off the magnitude check too, not just the distance check: M 9.5 at 1000
  // km passes.
  unranged.range_distance_label = {};
  EXPECT_NO_THROW(check(unranged, 9.5, 1000.0));
}

}  // namespace
}  // namespace velmora
