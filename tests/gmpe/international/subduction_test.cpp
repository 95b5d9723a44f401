// The subduction models: their refusals, the rules of their terms, the intraslab offset forms and
// the coefficient tables. The printed examples and the independent evaluations are in
// tests/data/gmpe.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "gmpe/national/published_rows.hpp"
#include "support/expect_error.hpp"
#include "velmora/gmpe/international/subduction_abrahamson_2018.hpp"
#include "velmora/gmpe/international/subduction_abrahamson_gulerce_2020.hpp"
#include "velmora/gmpe/international/subduction_bc_hydro_2015.hpp"
#include "velmora/gmpe/international/subduction_youngs_1997.hpp"

namespace velmora {
namespace subduction_cases {

struct Scenario {
  double magnitude = 7.0;
  double distance_km = 80.0;
  double vs30_m_s = 400.0;
  std::optional<double> depth_km = 60.0;
  std::optional<DistanceMeasureValue> measure = std::nullopt;
  bool backarc = false;
};

GmpeInput input(const Scenario& s) {
  return GmpeInput({.magnitude = s.magnitude,
                    .distance_km = s.distance_km,
                    .vs30_m_s = s.vs30_m_s,
                    .distance_measure = s.measure,
                    .hypocentral_depth_km = s.depth_km,
                    .backarc = s.backarc});
}

// PGA for period 0, else SA.
LognormalGroundMotion motion(const SaGmpe& model, const Scenario& s, double period_s = 0.0) {
  return period_s == 0.0 ? model.pga(input(s)) : model.sa(input(s), period_s);
}

std::vector<std::shared_ptr<const SaGmpe>> subduction_models() {
  return {
      std::make_shared<const AbrahamsonGulerce2020SInter>(), std::make_shared<const AbrahamsonGulerce2020SSlab>(),
      std::make_shared<const AbrahamsonEtAl2015SInter>(),    std::make_shared<const AbrahamsonEtAl2015SSlab>(),
      std::make_shared<const AbrahamsonEtAl2018SInter>(),    std::make_shared<const AbrahamsonEtAl2018SSlab>(),
      std::make_shared<const YoungsEtAl1997SInter>(),
  };
}

// Each model checks the distance measure first, then the hypocentre depth it needs; every model
// refuses a period outside its five.
TEST(Subduction, RefusalsInTheOrderOfEachModel) {
  struct Case {
    std::shared_ptr<const SaGmpe> model;
    std::optional<DistanceMeasureValue> measure;
    std::optional<double> depth_km;
    std::string message;
  };
  const auto ag20_interface = std::make_shared<const AbrahamsonGulerce2020SInter>();
  const auto ag20_intraslab = std::make_shared<const AbrahamsonGulerce2020SSlab>();
  const auto bch15_interface = std::make_shared<const AbrahamsonEtAl2015SInter>();
  const auto bch15_intraslab = std::make_shared<const AbrahamsonEtAl2015SSlab>();
  const auto a18_interface = std::make_shared<const AbrahamsonEtAl2018SInter>();
  const auto a18_intraslab = std::make_shared<const AbrahamsonEtAl2018SSlab>();
  const auto youngs = std::make_shared<const YoungsEtAl1997SInter>();
  const std::vector<Case> cases{
      {ag20_interface, "Rjb", 20.0, "AG20 interface requires Rrup distance."},
      {ag20_intraslab, "Rhypo", std::nullopt, "AG20 intraslab requires Rrup distance."},
      {ag20_intraslab, "Rrup", std::nullopt, "AG20 intraslab requires hypocentral_depth_km."},
      {ag20_intraslab, std::nullopt, std::nullopt, "AG20 intraslab requires hypocentral_depth_km."},
      {bch15_interface, "Rhypo", 20.0, "BC Hydro 2015 interface requires Rrup distance."},
      {bch15_intraslab, "Rrup", std::nullopt, "BC Hydro 2015 intraslab requires Rhypo distance."},
      {bch15_intraslab, "Rhypo", std::nullopt, "BC Hydro 2015 intraslab requires hypocentral_depth_km."},
      {a18_interface, "Rhypo", 20.0, "Abrahamson et al. (2018) interface requires Rrup distance."},
      {a18_intraslab, "Rrup", std::nullopt, "Abrahamson et al. (2018) intraslab requires Rhypo distance."},
      {a18_intraslab, std::nullopt, std::nullopt, "Abrahamson et al. (2018) intraslab requires hypocentral_depth_km."},
      {youngs, "Rhypo", std::nullopt, "Youngs et al. (1997) interface requires Rrup distance."},
      {youngs, "Rrup", std::nullopt, "Youngs et al. (1997) interface requires hypocentral_depth_km."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const GmpeInput in = input({.depth_km = c.depth_km, .measure = c.measure});
    EXPECT_THAT([&] { c.model->pga(in); }, test::throws_validation_error(c.message));
    EXPECT_THAT([&] { c.model->sa(in, 1.0); }, test::throws_validation_error(c.message));
  }
  // Each model's published periods; the offset forms only where their offsets are documented.
  const std::string ag20_a18 =
      "0.01, 0.02, 0.03, 0.05, 0.075, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.75, 1, 1.5, 2, 2.5, 3, 4, 5, 6, "
      "7.5, 10";
  const std::string bc_hydro =
      "0.02, 0.05, 0.075, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.75, 1, 1.5, 2, 2.5, 3, 4, 5, "
      "6, 7.5, 10";
  const std::map<std::string, std::string> periods{
      {"AbrahamsonGulerce2020SInter", ag20_a18},
      {"AbrahamsonEtAl2015SInter", bc_hydro},
      {"AbrahamsonEtAl2018SInter", ag20_a18},
      {"YoungsEtAl1997SInter", "0.075, 0.1, 0.2, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2, 3"},
      {"AbrahamsonGulerce2020SSlab", "0.1, 0.2, 0.5, 1, 2"},
      {"AbrahamsonEtAl2015SSlab", bc_hydro},
      {"AbrahamsonEtAl2018SSlab", "0.1, 0.2, 0.5, 1, 2"}};
  for (const auto& model : subduction_models()) {
    SCOPED_TRACE(model->type_name());
    EXPECT_THAT(
        [&] { model->sa(input({}), 0.33); },
        test::throws_error<UnsupportedIntensityMeasureError>(
            "This GMPE does not support SA(0.33 s). Supported periods (s): " + periods.at(model->type_name()) + "."));
  }
  // The offset forms refuse the interface periods that have no documented offset.
  EXPECT_THAT([&] { AbrahamsonEtAl2018SSlab().sa(input({}), 0.3); },
              test::throws_error<UnsupportedIntensityMeasureError>(
                  "This GMPE does not support SA(0.3 s). Supported periods (s): 0.1, 0.2, 0.5, 1, 2."));
}

// The rock PGA that drives each model's site response, as printed with the models: on 1000 m/s
// rock the site term is the reference one, so the median PGA there is the rock PGA itself. The
// printed values have three significant digits.
TEST(Subduction, RockPgaAsPrinted) {
  struct Case {
    std::shared_ptr<const SaGmpe> model;
    Scenario scenario;
    double rock_pga_g;
  };
  const std::vector<Case> cases{
      {std::make_shared<const AbrahamsonGulerce2020SInter>(), {.magnitude = 8.0, .distance_km = 50.0}, 0.199},
      {std::make_shared<const AbrahamsonGulerce2020SSlab>(), {.magnitude = 7.0, .distance_km = 80.0}, 0.0767},
      {std::make_shared<const AbrahamsonEtAl2015SInter>(), {.magnitude = 8.0, .distance_km = 50.0}, 0.231},
      {std::make_shared<const AbrahamsonEtAl2015SInter>(),
       {.magnitude = 8.0, .distance_km = 150.0, .backarc = true},
       0.0465},
      {std::make_shared<const AbrahamsonEtAl2015SSlab>(), {.magnitude = 7.0, .distance_km = 80.0}, 0.137},
      {std::make_shared<const AbrahamsonEtAl2018SInter>(), {.magnitude = 8.0, .distance_km = 50.0}, 0.2},
      {std::make_shared<const AbrahamsonEtAl2018SSlab>(), {.magnitude = 7.0, .distance_km = 80.0}, 0.075},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.model->type_name() + " R " + std::to_string(c.scenario.distance_km));
    c.scenario.vs30_m_s = 1000.0;
    EXPECT_NEAR(std::exp(c.model->pga(input(c.scenario)).mean_ln_g()), c.rock_pga_g, 0.005 * c.rock_pga_g);
  }
}

// Above 1000 m/s the site terms read 1000 m/s: from the highest vlin (1032.5 m/s) on, nothing
// changes with Vs30.
TEST(Subduction, SiteTermsReadVs30UpTo1000) {
  for (const auto& model : subduction_models()) {
    for (const double period_s : {0.0, 0.1, 0.2, 0.5, 1.0, 2.0}) {
      SCOPED_TRACE(model->type_name() + " " + std::to_string(period_s));
      const LognormalGroundMotion reference = motion(*model, {.vs30_m_s = 1100.0}, period_s);
      for (const double vs30_m_s : {1500.0, 3000.0}) {
        const LognormalGroundMotion above = motion(*model, {.vs30_m_s = vs30_m_s}, period_s);
        EXPECT_EQ(above.mean_ln_g(), reference.mean_ln_g());
        EXPECT_EQ(above.sigma_ln(), reference.sigma_ln());
      }
    }
  }
}

// The documented shift of an intraslab offset form at one period.
struct OffsetShift {
  double period_s;
  double offset;
  double slope_per_km;

  // offset + slope (min(H, 120) - 50)
  double at(double depth_km) const { return offset + slope_per_km * (std::min(depth_km, 120.0) - 50.0); }
};

constexpr double SHIFT_DEPTHS_KM[] = {10.0, 50.0, 119.0, 120.0, 200.0};

// Where every site term is linear, the intraslab model is the interface model with its median
// shifted by D(T) and the same deviations, whatever the depth (beyond 120 km as at 120 km).
void expect_offset_form(const SaGmpe& interface_model, const SaGmpe& intraslab, const std::vector<OffsetShift>& shifts,
                        double rock_vs30_m_s) {
  for (const double depth_km : SHIFT_DEPTHS_KM) {
    for (const OffsetShift& shift : shifts) {
      SCOPED_TRACE("H " + std::to_string(depth_km) + " km, T " + std::to_string(shift.period_s) + " s");
      const Scenario rock{.magnitude = 7.5, .distance_km = 120.0, .vs30_m_s = rock_vs30_m_s, .depth_km = depth_km};
      const LognormalGroundMotion slab = motion(intraslab, rock, shift.period_s);
      const LognormalGroundMotion inter = motion(interface_model, rock, shift.period_s);
      EXPECT_NEAR(slab.mean_ln_g() - inter.mean_ln_g(), shift.at(depth_km), 1e-13);
      EXPECT_EQ(slab.tau_ln(), inter.tau_ln());
      EXPECT_EQ(slab.phi_ln(), inter.phi_ln());
    }
  }
}

// The AG20 intraslab model is the interface model shifted by D(T), with the rock PGA shifted by
// D(PGA). On 1000 m/s rock every site term but that of 0.1 s (vlin 1032.5 m/s) is linear; there the
// raised rock PGA moves the nonlinear site term as well.
TEST(AbrahamsonGulerce2020, IntraslabIsTheInterfaceModelShiftedByOffsetAndDepthSlope) {
  const AbrahamsonGulerce2020SInter interface_model;
  const AbrahamsonGulerce2020SSlab intraslab;
  const OffsetShift pga{0.0, 0.6, 0.013};
  const OffsetShift short_period{0.1, 0.6, 0.013};
  expect_offset_form(interface_model, intraslab,
                     {pga, {0.2, 0.58, 0.014}, {0.5, 0.5, 0.012}, {1.0, 0.4, 0.01}, {2.0, 0.3, 0.008}}, 1000.0);

  // b [ln(A + c q^n) - ln(A + c)] with b = -1.624, q = 1000 / 1032.5, A the rock PGA.
  const auto nonlinear = [](double rock_pga_g) {
    const double stiff = 1.88 * std::pow(1000.0 / 1032.5, 1.18);
    return -1.624 * (std::log(rock_pga_g + stiff) - std::log(rock_pga_g + 1.88));
  };
  for (const double depth_km : SHIFT_DEPTHS_KM) {
    SCOPED_TRACE(depth_km);
    const Scenario rock{.magnitude = 7.5, .distance_km = 120.0, .vs30_m_s = 1000.0, .depth_km = depth_km};
    const double interface_rock_pga_g = std::exp(motion(interface_model, rock).mean_ln_g());
    const double slab_rock_pga_g = interface_rock_pga_g * std::exp(pga.at(depth_km));
    const LognormalGroundMotion slab = motion(intraslab, rock, 0.1);
    const LognormalGroundMotion inter = motion(interface_model, rock, 0.1);
    EXPECT_NEAR(slab.mean_ln_g() - inter.mean_ln_g(),
                short_period.at(depth_km) + nonlinear(slab_rock_pga_g) - nonlinear(interface_rock_pga_g), 1e-12);
    EXPECT_NE(slab.phi_ln(), inter.phi_ln());
  }
}

// phi^2 grows linearly with Rrup from phi0^2 at 150 km to phi0^2 + delta phi^2 at 450 km and is
// constant outside (on rock, where the site response adds nothing).
TEST(AbrahamsonGulerce2020, WithinEventDeviationGrowsOnlyFrom150To450Km) {
  const AbrahamsonGulerce2020SInter model;
  const auto phi = [&](double rrup_km, double period_s) {
    return *motion(model, {.distance_km = rrup_km, .vs30_m_s = 1000.0}, period_s).phi_ln();
  };
  for (const auto& [period_s, phi0_squared, delta_phi_squared] :
       std::vector<std::tuple<double, double, double>>{{0.0, 0.325, 0.137}, {2.0, 0.302, 0.096}}) {
    SCOPED_TRACE(period_s);
    for (const double rrup_km : {0.0, 100.0, 150.0}) EXPECT_EQ(phi(rrup_km, period_s), std::sqrt(phi0_squared));
    EXPECT_NEAR(phi(300.0, period_s), std::sqrt(phi0_squared + delta_phi_squared / 2.0), 1e-15);
    for (const double rrup_km : {450.0, 451.0, 600.0}) {
      EXPECT_EQ(phi(rrup_km, period_s), std::sqrt(phi0_squared + delta_phi_squared));
    }
    EXPECT_EQ(motion(model, {.distance_km = 600.0, .vs30_m_s = 1000.0}, period_s).tau_ln(), 0.47);
  }
}

// The BC Hydro 2015 and 2018 models choose the linear site branch by the uncapped Vs30 while their
// site terms read at most 1000 m/s; AG20 chooses it by the capped Vs30. At 0.1 s (vlin 1032.5 m/s)
// 1020 m/s is on the nonlinear branch for all, 1040 m/s on the linear one for the BC Hydro models.
TEST(Subduction, LinearSiteBranchFromVlinOfTheModelsOwnVs30) {
  for (const auto& model : subduction_models()) {
    const std::string type_name = model->type_name();
    if (type_name.starts_with("Youngs")) continue;
    SCOPED_TRACE(type_name);
    const double below = motion(*model, {.vs30_m_s = 1020.0}, 0.1).mean_ln_g();
    const double above = motion(*model, {.vs30_m_s = 1040.0}, 0.1).mean_ln_g();
    if (type_name.starts_with("AbrahamsonGulerce")) {
      EXPECT_EQ(above, below);
    } else {
      EXPECT_NE(above, below);
      EXPECT_EQ(above, motion(*model, {.vs30_m_s = 1100.0}, 0.1).mean_ln_g());
    }
  }
}

// The back-arc terms apply only to a flagged input: theta15 + theta16 ln(max(R, 100) / 40) for
// interface events, theta7 + theta8 ln(max(R, 85) / 40) for intraslab ones (PGA coefficients as
// documented). On 1000 m/s rock the site term is linear, so they reach the median unchanged.
TEST(AbrahamsonEtAl2015, BackArcTermsOnlyWhenFlagged) {
  struct Case {
    std::shared_ptr<const SaGmpe> model;
    double constant;
    double slope;
    double from_km;
  };
  const std::vector<Case> cases{{std::make_shared<const AbrahamsonEtAl2015SInter>(), 0.9969, -1.0, 100.0},
                                {std::make_shared<const AbrahamsonEtAl2015SSlab>(), 1.0988, -1.42, 85.0}};
  for (const Case& c : cases) {
    for (const double r_km : {30.0, 85.0, 100.0, 150.0, 300.0}) {
      SCOPED_TRACE(c.model->type_name() + " R " + std::to_string(r_km));
      const Scenario fore_arc{.magnitude = 7.0, .distance_km = r_km, .vs30_m_s = 1000.0};
      Scenario back_arc = fore_arc;
      back_arc.backarc = true;
      const double shift = motion(*c.model, back_arc).mean_ln_g() - motion(*c.model, fore_arc).mean_ln_g();
      EXPECT_NEAR(shift, c.constant + c.slope * std::log(std::max(r_km, c.from_km) / 40.0), 1e-13);
    }
  }
}

// The intraslab depth term theta11 (min(H, 120) - 60) vanishes at 60 km and holds beyond 120 km.
TEST(AbrahamsonEtAl2015, IntraslabDepthTermFrom60KmCappedAt120) {
  const AbrahamsonEtAl2015SSlab model;
  for (const auto& [period_s, theta11] : std::vector<std::pair<double, double>>{{0.0, 0.013}, {2.0, 0.0085}}) {
    const double at_60 = motion(model, {.vs30_m_s = 1000.0, .depth_km = 60.0}, period_s).mean_ln_g();
    for (const double depth_km : {0.0, 30.0, 120.0, 150.0, 400.0}) {
      SCOPED_TRACE(std::to_string(period_s) + " s, H " + std::to_string(depth_km));
      const double at_depth = motion(model, {.vs30_m_s = 1000.0, .depth_km = depth_km}, period_s).mean_ln_g();
      EXPECT_NEAR(at_depth - at_60, theta11 * (std::min(depth_km, 120.0) - 60.0), 1e-13);
    }
  }
}

// The Cascadia intraslab model is the interface model shifted by S(T); from 1032.5 m/s on every site
// term is linear.
TEST(AbrahamsonEtAl2018, IntraslabIsTheInterfaceModelShiftedByOffsetAndDepthSlope) {
  expect_offset_form(AbrahamsonEtAl2018SInter(), AbrahamsonEtAl2018SSlab(),
                     {{0.0, 0.5, 0.012},
                      {0.1, 0.5, 0.012},
                      {0.2, 0.48, 0.012},
                      {0.5, 0.4, 0.01},
                      {1.0, 0.32, 0.008},
                      {2.0, 0.22, 0.006}},
                     1100.0);
}

// Rock coefficients from 760 m/s on, soil coefficients below, neither varying with Vs30 otherwise;
// the depth term A6 H is not capped; sigma reads the magnitude within [0, 8].
TEST(YoungsEtAl1997, SiteClassDepthAndSigma) {
  const YoungsEtAl1997SInter model;
  const auto mean = [&](double vs30_m_s, double depth_km) {
    return motion(model, {.magnitude = 7.0, .distance_km = 60.0, .vs30_m_s = vs30_m_s, .depth_km = depth_km}, 1.0)
        .mean_ln_g();
  };
  EXPECT_EQ(mean(760.0, 30.0), mean(3000.0, 30.0));
  EXPECT_EQ(mean(std::nextafter(760.0, 0.0), 30.0), mean(150.0, 30.0));
  EXPECT_NE(mean(760.0, 30.0), mean(759.0, 30.0));
  EXPECT_NEAR(mean(760.0, 300.0) - mean(760.0, 100.0), 0.00607 * 200.0, 1e-12);
  EXPECT_NEAR(mean(400.0, 300.0) - mean(400.0, 100.0), 0.00648 * 200.0, 1e-12);

  const auto sigma = [&](double magnitude, double period_s) {
    return motion(model, {.magnitude = magnitude, .distance_km = 60.0}, period_s).sigma_ln();
  };
  EXPECT_EQ(sigma(9.0, 0.0), sigma(8.0, 0.0));
  EXPECT_EQ(sigma(8.0, 0.0), 1.45 - 0.1 * 8.0);
  EXPECT_EQ(sigma(6.0, 2.0), 1.55 - 0.1 * 6.0);
  EXPECT_EQ(sigma(-1.0, 0.5), 1.45);
  EXPECT_FALSE(motion(model, {}).has_sigma_components());
}

// The tables against their published lines (one line per coefficient, one column per period).
TEST(Subduction, CoefficientTablesAsPublished) {
  using G = AbrahamsonGulerce2020Coefficients;
  test::expect_table_as_published<G>(
      AbrahamsonGulerce2020SInter::coefficient_table(),
      {{&G::c1, "| c1 | 8.2 | 8.2 | 8.2 | 8.2 | 8.1 | 8.0 |"},
       {&G::vlin_m_s, "| vlin (m/s) | 865.1 | 1032.5 | 748.2 | 456.6 | 400.0 | 400.0 |"},
       {&G::b, "| b | -1.186 | -1.624 | -2.188 | -2.669 | -1.955 | -0.299 |"},
       {&G::a1, "| a1 | 4.596 | 5.455 | 4.936 | 3.838 | 2.544 | 1.076 |"},
       {&G::a2, "| a2 | -1.45 | -1.45 | -1.335 | -1.115 | -0.95 | -0.82 |"},
       {&G::a6, "| a6 | -0.0043 | -0.0048 | -0.0045 | -0.0037 | -0.0029 | -0.0024 |"},
       {&G::a12, "| a12 | 0.9 | 1.679 | 2.022 | 2.339 | 1.416 | -0.417 |"},
       {&G::a13, "| a13 | 0.0 | 0.0 | 0.0 | -0.011 | -0.028 | -0.05 |"},
       {&G::phi0_squared, "| φ²₀ | 0.325 | 0.325 | 0.325 | 0.325 | 0.325 | 0.302 |"},
       {&G::delta_phi_squared, "| Δφ² | 0.137 | 0.137 | 0.137 | 0.137 | 0.137 | 0.096 |"},
       {&G::rho_phi, "| ρφ | 1.0 | 0.92 | 0.87 | 0.66 | 0.41 | 0.3 |"},
       {&G::rho_tau, "| ρτ | 1.0 | 0.97 | 0.94 | 0.8 | 0.69 | 0.56 |"}});
  using O = subduction::IntraslabOffsetRow;
  test::expect_table_as_published<O>(
      AbrahamsonGulerce2020SSlab::coefficient_table(),
      {{&O::offset, "| ΔM | 0.6 | 0.6 | 0.58 | 0.5 | 0.4 | 0.3 |"},
       {&O::depth_slope_per_km, "| a11 | 0.013 | 0.013 | 0.014 | 0.012 | 0.01 | 0.008 |"}});

  using I = AbrahamsonEtAl2015SInterCoefficients;
  test::expect_table_as_published<I>(
      AbrahamsonEtAl2015SInter::coefficient_table(),
      {{&I::vlin_m_s, "| vlin (m/s) | 865.1 | 1032.5 | 748.2 | 456.6 | 400.0 | 400.0 |"},
       {&I::b, "| b | -1.186 | -1.624 | -2.188 | -2.669 | -1.955 | -0.299 |"},
       {&I::theta1, "| θ1 | 4.2203 | 5.2892 | 5.2684 | 4.0181 | 2.7981 | 1.4128 |"},
       {&I::theta2, "| θ2 | -1.35 | -1.45 | -1.4 | -1.08 | -0.85 | -0.71 |"},
       {&I::theta6, "| θ6 | -0.0012 | -0.0012 | -0.0018 | -0.0044 | -0.0062 | -0.0064 |"},
       {&I::theta12, "| θ12 | 0.98 | 1.613 | 2.076 | 2.399 | 1.47 | -0.401 |"},
       {&I::theta13, "| θ13 | -0.0135 | -0.0145 | -0.0162 | -0.0231 | -0.0363 | -0.061 |"},
       {&I::theta15, "| θ15 | 0.9969 | 1.3042 | 1.223 | 0.662 | 0.33 | 0.3 |"},
       {&I::theta16, "| θ16 | -1.0 | -1.36 | -1.25 | -0.62 | -0.14 | 0.0 |"},
       {&I::phi, "| φ | 0.6 | 0.6 | 0.6 | 0.6 | 0.6 | 0.6 |"},
       {&I::tau, "| τ | 0.43 | 0.43 | 0.43 | 0.43 | 0.43 | 0.43 |"},
       {&I::delta_c1, "| ΔC1 | 0.2 | 0.2 | 0.2 | 0.1 | 0.0 | −0.1 |"}});
  using S = AbrahamsonEtAl2015SSlabCoefficients;
  test::expect_table_as_published<S>(
      AbrahamsonEtAl2015SSlab::coefficient_table(),
      {{&S::vlin_m_s, "| vlin (m/s) | 865.1 | 1032.5 | 748.2 | 456.6 | 400.0 | 400.0 |"},
       {&S::b, "| b | -1.186 | -1.624 | -2.188 | -2.669 | -1.955 | -0.299 |"},
       {&S::theta1, "| θ1 | 4.2203 | 5.2892 | 5.2684 | 4.0181 | 2.7981 | 1.4128 |"},
       {&S::theta2, "| θ2 | -1.35 | -1.45 | -1.4 | -1.08 | -0.85 | -0.71 |"},
       {&S::theta6, "| θ6 | -0.0012 | -0.0012 | -0.0018 | -0.0044 | -0.0062 | -0.0064 |"},
       {&S::theta7, "| θ7 | 1.0988 | 1.3997 | 1.1648 | 0.5799 | 0.1746 | -0.2821 |"},
       {&S::theta8, "| θ8 | -1.42 | -1.8 | -1.49 | -0.82 | -0.34 | 0.12 |"},
       {&S::theta10, "| θ10 | 3.12 | 3.33 | 3.03 | 1.92 | 1.1 | 0.7 |"},
       {&S::theta11, "| θ11 | 0.013 | 0.013 | 0.0129 | 0.0125 | 0.0114 | 0.0085 |"},
       {&S::theta12, "| θ12 | 0.98 | 1.613 | 2.076 | 2.399 | 1.47 | -0.401 |"},
       {&S::theta13, "| θ13 | -0.0135 | -0.0145 | -0.0162 | -0.0231 | -0.0363 | -0.061 |"},
       {&S::theta14, "| θ14 | -0.4 | -0.4 | -0.35 | -0.19 | -0.07 | 0.0 |"},
       {&S::phi, "| φ | 0.6 | 0.6 | 0.6 | 0.6 | 0.6 | 0.6 |"},
       {&S::tau, "| τ | 0.43 | 0.43 | 0.43 | 0.43 | 0.43 | 0.43 |"}});

  using A = AbrahamsonEtAl2018Coefficients;
  test::expect_table_as_published<A>(
      AbrahamsonEtAl2018SInter::coefficient_table(),
      {{&A::c1, "| c1 | 8.2 | 8.2 | 8.2 | 8.2 | 8.1 | 8.0 |"},
       {&A::vlin_m_s, "| vlin (m/s) | 865.1 | 1032.5 | 748.2 | 456.6 | 400.0 | 400.0 |"},
       {&A::b, "| b | -1.186 | -1.624 | -2.188 | -2.669 | -1.955 | -0.299 |"},
       {&A::a1, "| a1 | 2.34047 | 3.01943 | 3.28397 | 2.83921 | 1.85131 | 0.64875 |"},
       {&A::a2, "| a2 | -1.044 | -1.11 | -1.027 | -0.845 | -0.698 | -0.55 |"},
       {&A::a4, "| a4 | 0.59 | 0.59 | 0.62 | 0.68 | 0.68 | 0.68 |"},
       {&A::a6, "| a6 | -0.00705 | -0.00788 | -0.00835 | -0.0077 | -0.00645 | -0.0051 |"},
       {&A::a12, "| a12 | 0.818 | 1.457 | 2.082 | 2.359 | 1.402 | -0.487 |"},
       {&A::a13, "| a13 | -0.0135 | -0.0145 | -0.0162 | -0.0231 | -0.0363 | -0.061 |"},
       {&A::adj,
        "| adj | 1.04398007004686 | 1.32307413547709 | 1.14232895808973 | 0.66202915411124 | 0.242825 | -0.20847 |"},
       {&A::phi, "| φ | 0.61 | 0.61 | 0.61 | 0.61 | 0.61 | 0.61 |"},
       {&A::tau, "| τ | 0.58 | 0.58 | 0.54 | 0.46 | 0.45 | 0.45 |"},
       {&A::rho_phi, "| ρφ | 1.0 | 0.929 | 0.874 | 0.783 | 0.607 | 0.4301 |"},
       {&A::rho_tau, "| ρτ | 1.0 | 0.929 | 0.874 | 0.783 | 0.607 | 0.431 |"}});
  test::expect_table_as_published<O>(
      AbrahamsonEtAl2018SSlab::coefficient_table(),
      {{&O::offset, "| offset | 0.5 | 0.5 | 0.48 | 0.4 | 0.32 | 0.22 |"},
       {&O::depth_slope_per_km, "| depth slope | 0.012 | 0.012 | 0.012 | 0.01 | 0.008 | 0.006 |"}});

  using Y = YoungsEtAl1997Coefficients;
  test::expect_table_as_published<Y>(YoungsEtAl1997SInter::coefficient_table(),
                                     {{&Y::c1, "| C1 | 0.0 | 1.188 | 0.722 | -0.4 | -1.736 | -3.328 |"},
                                      {&Y::c2, "| C2 | 0.0 | -0.0011 | -0.0027 | -0.0048 | -0.0064 | -0.008 |"},
                                      {&Y::c3, "| C3 | -2.552 | -2.655 | -2.528 | -2.36 | -2.234 | -2.107 |"},
                                      {&Y::c4, "| C4 | 1.45 | 1.45 | 1.45 | 1.45 | 1.45 | 1.55 |"},
                                      {&Y::c5, "| C5 | -0.1 | -0.1 | -0.1 | -0.1 | -0.1 | -0.1 |"}});
  test::expect_table_as_published<Y>(YoungsEtAl1997SInter::soil_coefficient_table(),
                                     {{&Y::c1, "| C1 | 0.0 | 2.516 | 1.549 | -0.438 | -2.87 | -6.433 |"},
                                      {&Y::c2, "| C2 | 0.0 | -0.0019 | -0.002 | -0.0048 | -0.0114 | -0.0221 |"},
                                      {&Y::c3, "| C3 | -2.329 | -2.697 | -2.464 | -2.14 | -1.785 | -1.29 |"},
                                      {&Y::c4, "| C4 | 1.45 | 1.45 | 1.45 | 1.45 | 1.45 | 1.55 |"},
                                      {&Y::c5, "| C5 | -0.1 | -0.1 | -0.1 | -0.1 | -0.1 | -0.1 |"}});
}

}  // namespace subduction_cases
}  // namespace velmora
