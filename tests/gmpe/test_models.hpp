#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/gmpe/gmpe.hpp"

// Small closed-form models for tests of everything that evaluates ground motion.
namespace velmora::test {

// mean_ln_g = a + b*M - c*ln(R + d), plus period_slope*ln(T) for SA at period T; constant sigma.
struct ClosedForm {
  double a = -1.0;
  double b = 0.5;
  double c = 1.2;
  double d = 10.0;
  double period_slope = -0.4;
  double sigma_ln = 0.6;

  double pga_mean_ln_g(double magnitude, double distance_km) const {
    return a + b * magnitude - c * std::log(distance_km + d);
  }
  double sa_mean_ln_g(double magnitude, double distance_km, double period_s) const {
    return pga_mean_ln_g(magnitude, distance_km) + period_slope * std::log(period_s);
  }
};

struct TestModelOptions {
  std::string name = "Test model";
  std::string type_name = "TestGmpe";
  ClosedForm form{};
  DistanceMeasureType distance_measure = DistanceMeasureType::HYPOCENTRAL;
  GmpeOwnLimits own_limits{};
};

inline const std::vector<double>& test_sa_periods_s() {
  static const std::vector<double> periods{0.1, 0.2, 0.5, 1.0, 2.0};
  return periods;
}

// The part both test models share. Like a built-in model, it refuses an input whose distance
// measure is given and differs from the declared one.
template <typename Interface>
class ClosedFormGmpe : public Interface {
 public:
  ClosedFormGmpe(TestModelOptions options, GmpeCapabilities capabilities)
      : options_(std::move(options)), capabilities_(std::move(capabilities)) {}

  std::string name() const override { return options_.name; }
  std::string type_name() const override { return options_.type_name; }
  const GmpeCapabilities& capabilities() const override { return capabilities_; }
  GmpeOwnLimits own_limits() const override { return options_.own_limits; }
  const ClosedForm& form() const noexcept { return options_.form; }

  LognormalGroundMotion pga(const GmpeInput& inputs) const override {
    check_measure(inputs);
    return {options_.form.pga_mean_ln_g(inputs.magnitude(), inputs.distance_km()), options_.form.sigma_ln};
  }

 protected:
  void check_measure(const GmpeInput& inputs) const {
    if (inputs.distance_measure() && *inputs.distance_measure() != capabilities_.distance_measure()) {
      throw ValidationError("This GMPE requires " + std::string(to_text(capabilities_.distance_measure())) +
                            " distance.");
    }
  }

 private:
  TestModelOptions options_;
  GmpeCapabilities capabilities_;
};

// PGA only.
class TestPgaGmpe final : public ClosedFormGmpe<PgaGmpe> {
 public:
  explicit TestPgaGmpe(TestModelOptions options = {})
      : ClosedFormGmpe(options, GmpeCapabilities(true, {}, options.distance_measure)) {}
};

// PGA and SA at 0.1, 0.2, 0.5, 1 and 2 s; SA periods are matched as built-in models match them.
class TestSaGmpe final : public ClosedFormGmpe<SaGmpe> {
 public:
  explicit TestSaGmpe(TestModelOptions options = {})
      : ClosedFormGmpe(options, GmpeCapabilities(true, ordinates(), options.distance_measure)) {}

  LognormalGroundMotion sa(const GmpeInput& inputs, double period_s) const override {
    capabilities().require_sa(period_s);
    check_measure(inputs);
    return {form().sa_mean_ln_g(inputs.magnitude(), inputs.distance_km(), period_s), form().sigma_ln};
  }

 private:
  static std::vector<SpectralAcceleration> ordinates() {
    std::vector<SpectralAcceleration> result;
    for (double period_s : test_sa_periods_s()) result.emplace_back(period_s);
    return result;
  }
};

}  // namespace velmora::test
