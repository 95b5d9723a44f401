/*
 * Checks how a model looks through the PgaGmpe interface, and that the test models follow a
 * formula simple enough to recompute in the test. The inputs for the second test come from
 * input_at, which fixes Vs30 at 760 m/s and leaves the distance measure absent unless a case names
 * one.
 */
#include "velmora/gmpe/gmpe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "gmpe/test_models.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

GmpeInput input_at(double magnitude, double distance_km, std::optional<DistanceMeasureValue> measure = std::nullopt) {
  return GmpeInput(
      {.magnitude = magnitude, .distance_km = distance_km, .vs30_m_s = 760.0, .distance_measure = std::move(measure)});
}

// A caller tells an SA model from a PGA-only one through the interface alone.
TEST(GmpeInterface, OffersSaOnlyWhereTheModelImplementsIt) {
  const test::TestPgaGmpe pga_model;
  const test::TestSaGmpe sa_model;
  const PgaGmpe& pga_only = pga_model;
  const PgaGmpe& with_sa = sa_model;
  EXPECT_EQ(pga_only.as_sa(), nullptr);
  // The call goes through a base reference, so the answer depends on the object's own type;
  // comparing addresses shows that as_sa hands back the same object, not a copy.
  EXPECT_EQ(with_sa.as_sa(), &sa_model);
  EXPECT_FALSE(pga_only.own_limits().min_magnitude.has_value());
}

TEST(GmpeTestModels, EvaluateTheirClosedFormAndRefuseAnotherMeasure) {
  const test::TestSaGmpe model(
      {.name = "SA model", .type_name = "TestSa", .distance_measure = DistanceMeasureType::RUPTURE});
  EXPECT_EQ(model.name(), "SA model");
  EXPECT_EQ(model.type_name(), "TestSa");
  const test::ClosedForm form;
  EXPECT_EQ(model.pga(input_at(6.0, 30.0)).mean_ln_g(), form.a + form.b * 6.0 - form.c * std::log(30.0 + form.d));
  EXPECT_EQ(model.sa(input_at(6.0, 30.0), 1.0).mean_ln_g(), model.pga(input_at(6.0, 30.0)).mean_ln_g());
  EXPECT_EQ(model.sa(input_at(6.0, 30.0, DistanceMeasureType::RUPTURE), 0.2).sigma_ln(), form.sigma_ln);
  // The text Rjb names a measure other than the model's RUPTURE, whereas the absent measure above
  // was accepted.
  test::expect_error<ValidationError>([&] { model.pga(input_at(6.0, 30.0, std::string("Rjb"))); },
                                      "This GMPE requires Rrup distance.");
  // The period 0.3 s lies between the supported 0.2 and 0.5 s and is refused, not interpolated.
  test::expect_error<UnsupportedIntensityMeasureError>(
      [&] { model.sa(input_at(6.0, 30.0), 0.3); },
      "This GMPE does not support SA(0.3 s). Supported periods (s): 0.1, 0.2, 0.5, 1, 2.");
}

}  // namespace
}  // namespace velmora
