/*
 * Pins the rules of LognormalGroundMotion, a mean with a total deviation and optional tau and phi.
 * The constructor settles the total first, either taken as given or combined from the two
 * components, and refuses inconsistent or non-finite values in a fixed order. The dictionary tests
 * then go through to_dict and from_dict, which end in the same constructor rules but wrap a
 * failure in one general message that keeps the original error as its cause.
 */
#include "velmora/gmpe/ground_motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

using test::INF;
using test::NaN;
constexpr std::nullopt_t NONE = std::nullopt;

TEST(LognormalGroundMotion, FillsSigmaFromTheComponents) {
  const LognormalGroundMotion motion(-2.0, NONE, 0.3, 0.4);
  // The total is sqrt(0.09 + 0.16), about 0.5. Calling hypot here too allows an exact comparison.
  EXPECT_EQ(motion.sigma_ln(), std::hypot(0.3, 0.4));
  EXPECT_TRUE(motion.has_sigma_components());
  EXPECT_EQ(motion.tau_ln(), 0.3);
  EXPECT_EQ(motion.phi_ln(), 0.4);

  const LognormalGroundMotion total_only(-2.0, 0.6);
  EXPECT_EQ(total_only.sigma_ln(), 0.6);
  // A lone total is never split: both components stay absent and do not become zero.
  EXPECT_FALSE(total_only.has_sigma_components());
  EXPECT_FALSE(total_only.tau_ln().has_value());
}

TEST(LognormalGroundMotion, CombinesComponentsWithoutIntermediateOverflow) {
  // tau² alone would overflow; the hypotenuse stays finite.
  EXPECT_EQ(LognormalGroundMotion(0.0, NONE, 1e200, 1e200).sigma_ln(), std::hypot(1e200, 1e200));
  // One component may be zero.
  EXPECT_EQ(LognormalGroundMotion(0.0, NONE, 0.0, 0.7).sigma_ln(), 0.7);
}

TEST(LognormalGroundMotion, KeepsAGivenSigmaThatAgreesWithTheComponents) {
  // The tolerance is relative for ordinary values and 1e-12 absolute for tiny ones.
  struct Case {
    double sigma, tau, phi;
    bool accepted;
  };
  // In the 500 pair the components give exactly 500, so the excesses of 4e-10 and 6e-10 are
  // relative errors of 8e-13 and 1.2e-12, one on each side of the limit. In the tiny pair the
  // hypotenuse is about 1.41e-13, so the absolute gaps are about 8.6e-13 and 1.06e-12.
  for (const Case& c : {Case{0.5, 0.3, 0.4, true}, Case{0.51, 0.3, 0.4, false},
                        Case{500.0000000004, 300.0, 400.0, true}, Case{500.0000000006, 300.0, 400.0, false},
                        Case{1e-12, 1e-13, 1e-13, true}, Case{1.2e-12, 1e-13, 1e-13, false}}) {
    SCOPED_TRACE(c.sigma);
    if (c.accepted) {
      // An accepted total is stored as given, not replaced by the hypotenuse it was checked
      // against.
      EXPECT_EQ(LognormalGroundMotion(0.0, c.sigma, c.tau, c.phi).sigma_ln(), c.sigma);
    } else {
      test::expect_error<ValidationError>([&] { LognormalGroundMotion(0.0, c.sigma, c.tau, c.phi); },
                                          "GMPE sigma is inconsistent with tau and phi.");
    }
  }
}

// Each case also breaks a later rule where one exists, to show the order of the checks.
TEST(LognormalGroundMotion, RefusesBrokenRulesInOrder) {
  struct Case {
    double mean;
    std::optional<double> sigma, tau, phi;
    const char* message;
  };
  // The order is mean, pairing, tau, phi, a zero combination, then the total itself. For example,
  // the row with sigma -1, tau -0.1 and phi NaN breaks three rules and must report tau. The
  // 1.5e308 pair combines to about 2.1e308, above the largest double of about 1.8e308.
  const Case cases[] = {
      {NaN, -1.0, 0.3, NONE, "GMPE mean must be finite."},
      {INF, 0.5, NONE, NONE, "GMPE mean must be finite."},
      {0.0, -1.0, 0.3, NONE, "GMPE tau and phi must be provided together."},
      {0.0, 0.5, NONE, 0.4, "GMPE tau and phi must be provided together."},
      {0.0, -1.0, -0.1, NaN, "GMPE tau must be finite and non-negative."},
      {0.0, 0.5, INF, 0.4, "GMPE tau must be finite and non-negative."},
      {0.0, -1.0, 0.3, NaN, "GMPE phi must be finite and non-negative."},
      {0.0, 0.5, 0.3, -0.4, "GMPE phi must be finite and non-negative."},
      {0.0, NONE, 0.0, 0.0, "Combined GMPE sigma must be greater than zero."},
      {0.0, 0.5, 0.0, 0.0, "Combined GMPE sigma must be greater than zero."},
      {0.0, NONE, NONE, NONE, "GMPE sigma or both tau and phi must be provided."},
      {0.0, 0.0, NONE, NONE, "GMPE sigma must be finite and greater than zero."},
      {0.0, -1.0, 0.3, 0.4, "GMPE sigma must be finite and greater than zero."},
      {0.0, INF, NONE, NONE, "GMPE sigma must be finite and greater than zero."},
      {0.0, NaN, NONE, NONE, "GMPE sigma must be finite and greater than zero."},
      // Components whose hypotenuse overflows cannot give a finite total.
      {0.0, NONE, 1.5e308, 1.5e308, "GMPE sigma must be finite and greater than zero."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    test::expect_error<ValidationError>([&] { LognormalGroundMotion(c.mean, c.sigma, c.tau, c.phi); }, c.message);
  }
}

TEST(LognormalGroundMotionDict, WritesOnlyThePresentComponentsInOrder) {
  EXPECT_EQ(LognormalGroundMotion(-1.5, 0.5).to_dict().dump(), R"({"mean_ln_g":-1.5,"sigma_ln":0.5})");
  EXPECT_EQ(LognormalGroundMotion(-1.5, NONE, 0.3, 0.4).to_dict().dump(),
            R"({"mean_ln_g":-1.5,"sigma_ln":0.5,"tau_ln":0.3,"phi_ln":0.4})");
}

TEST(LognormalGroundMotionDict, ReadsBackWhatItWrites) {
  // Phi is sqrt(0.3675), about 0.606, so that it agrees with the given 0.7 and 0.35; an
  // inconsistent set would be refused before anything is written.
  const LognormalGroundMotion written(-0.123456789012345, 0.7, 0.35, std::sqrt(0.49 - 0.35 * 0.35));
  const LognormalGroundMotion read = LognormalGroundMotion::from_dict(written.to_dict());
  EXPECT_EQ(read.mean_ln_g(), written.mean_ln_g());
  EXPECT_EQ(read.sigma_ln(), written.sigma_ln());
  EXPECT_EQ(read.tau_ln(), written.tau_ln());
  EXPECT_EQ(read.phi_ln(), written.phi_ln());
}

TEST(LognormalGroundMotionDict, TreatsNullAsAbsentAndConvertsNumberTexts) {
  // The null sigma has to count as absent for the total to be filled from tau and phi.
  const auto motion = LognormalGroundMotion::from_dict(
      Json::parse(R"({"mean_ln_g": "-1.25", "sigma_ln": null, "tau_ln": 0.3, "phi_ln": "0.4"})"));
  EXPECT_EQ(motion.mean_ln_g(), -1.25);
  EXPECT_EQ(motion.sigma_ln(), std::hypot(0.3, 0.4));
  EXPECT_EQ(motion.phi_ln(), 0.4);
}

TEST(LognormalGroundMotionDict, ReportsEveryFailureAsInvalidValuesWithItsCause) {
  struct Case {
    const char* json;
    const char* cause;  // the underlying message, when it is ours to pin
  };
  // The first three rows fail in the constructor, so their cause carries its message; "nan"
  // therefore converts as a number and is refused only afterwards. A nullptr row pins just the
  // type of the cause.
  const Case cases[] = {
      {R"({"mean_ln_g": 0.0, "sigma_ln": -1})", "GMPE sigma must be finite and greater than zero."},
      {R"({"mean_ln_g": 0.0, "tau_ln": 0.3})", "GMPE tau and phi must be provided together."},
      {R"({"mean_ln_g": "nan", "sigma_ln": 0.5})", "GMPE mean must be finite."},
      {R"({"sigma_ln": 0.5})", nullptr},
      {R"({"mean_ln_g": null, "sigma_ln": 0.5})", nullptr},
      {R"({"mean_ln_g": "abc", "sigma_ln": 0.5})", nullptr},
      {R"({"mean_ln_g": 0.0, "sigma_ln": true})", nullptr},
      {R"({"mean_ln_g": 0.0, "sigma_ln": [0.5]})", nullptr},
      {R"([0.0, 0.5])", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // All rows are well-formed JSON, so what fails is reading the values, not parsing the text.
    const auto error = test::expect_error<ValidationError>(
        [&] { LognormalGroundMotion::from_dict(Json::parse(c.json)); }, "Ground-motion data contains invalid values.");
    const auto cause = test::cause_of(error);
    // The checks below read the cause, so a missing one ends the whole test here, including the
    // remaining rows.
    ASSERT_TRUE(cause);
    EXPECT_TRUE(test::holds<std::invalid_argument>(cause));
    if (c.cause != nullptr) {
      EXPECT_EQ(test::message_of(cause), c.cause);
    }
  }
}

}  // namespace
}  // namespace velmora
