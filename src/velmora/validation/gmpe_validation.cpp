/*
 * Runs the national ground-motion models on fixed cases and checks their mean and sigma against
 * independently computed reference values. Constant case definitions are turned into validation
 * cases, whose expected numbers come from the reference functions at the moment they are built.
 * Each validate function then evaluates the model on those inputs and collects one result per
 * case, in table order. A mismatch is recorded in the result rather than thrown. Periods and
 * faulting styles are not passed on to a validation case, so the validate functions obtain them
 * separately.
 */
#include "velmora/validation/gmpe_validation.hpp"

#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"
#include "velmora/validation/gmpe_reference.hpp"

namespace velmora {
namespace {

// One reference case as published; period 0.0 is PGA. The style is read by Akkar-Cagnan only.
struct CaseDefinition {
  std::string_view case_id;
  double magnitude;
  // Epicentral for the Kayabali-Beyaz cases and Joyner-Boore for the other two tables; the case
  // builders attach the measure.
  double distance_km;
  // The Kayabali-Beyaz reference takes no Vs30, so there the value only fills the model input.
  double vs30_m_s;
  // For the two period-dependent models it must equal a period in the reference tables exactly, or
  // building the case throws std::out_of_range.
  double period_s;
  FaultingStyle style;
};

// case_id, M, distance (km), Vs30 (m/s), period (s), style.
constexpr std::array<CaseDefinition, 5> KAYABALI_BEYAZ_CASES{{
    {"lower-bound-near", 4.0, 0.0, 760, 0.0, FaultingStyle::UNSPECIFIED},
    {"m5-r10", 5.0, 10.0, 760, 0.0, FaultingStyle::UNSPECIFIED},
    {"m6-r20", 6.0, 20.0, 760, 0.0, FaultingStyle::UNSPECIFIED},
    {"m7-r100", 7.0, 100.0, 760, 0.0, FaultingStyle::UNSPECIFIED},
    {"upper-bound-far", 7.4, 200.0, 760, 0.0, FaultingStyle::UNSPECIFIED},
}};

// The start of each case_id carries meaning: gulkan_kalkan_2002_case_period_s reads the period
// from it. "sa010" must therefore stay with 0.1, and a changed period needs a matching change
// there.
constexpr std::array<CaseDefinition, 5> GULKAN_KALKAN_CASES{{
    {"pga-lower-bound-rock", 5.0, 0.0, 700, 0.0, FaultingStyle::UNSPECIFIED},
    {"sa010-soft-soil", 5.5, 10.0, 200, 0.1, FaultingStyle::UNSPECIFIED},
    {"sa030-soil", 6.0, 30.0, 400, 0.3, FaultingStyle::UNSPECIFIED},
    {"sa100-rock", 7.0, 75.0, 700, 1.0, FaultingStyle::UNSPECIFIED},
    {"sa200-upper-bound-far", 7.5, 150.0, 700, 2.0, FaultingStyle::UNSPECIFIED},
}};

// Several inputs sit exactly on branch limits of the reference: magnitude 6.5 and Vs30 of 180, 300
// and 760 m/s. The 450 m/s case falls inside the range between 300 and 760.
constexpr std::array<CaseDefinition, 5> AKKAR_CAGNAN_CASES{{
    {"pga-lower-branch-rock-ss", 5.0, 0.0, 760, 0.0, FaultingStyle::STRIKE_SLIP},
    {"sa003-normal-soft", 5.5, 10.0, 180, 0.03, FaultingStyle::NORMAL},
    {"sa020-c1-transition", 6.5, 30.0, 300, 0.2, FaultingStyle::STRIKE_SLIP},
    {"sa100-reverse-stiff", 7.0, 75.0, 450, 1.0, FaultingStyle::REVERSE},
    {"sa200-upper-bound-far", 7.6, 200.0, 760, 2.0, FaultingStyle::STRIKE_SLIP},
}};

constexpr std::string_view KAYABALI_BEYAZ_BASIS =
    "Kayabali-Beyaz revised user-supplied reanalysis; PGA in cm/s2, Mw, epicentral distance in km, sigma(ln)=0.707";
constexpr std::string_view GULKAN_KALKAN_BASIS =
    "Gülkan & Kalkan (2002), Eq. (1) and Table 3; Y in g, Mw, closest horizontal distance rcl in km, Vs in m/s, and "
    "period-specific sigma in natural-log units";
constexpr std::string_view AKKAR_CAGNAN_BASIS =
    "Akkar & Çağnan (2010), Eqs. (1)-(4), Tables 2-3; geometric-mean PGA/PSA, Mw, Rjb in km, Vs30 in m/s, and "
    "period-specific intraevent/interevent sigma";

// The period and style of the definition are not copied: the callers have already used them to
// compute `expected`. Anyone evaluating the model on this case has to supply the same period and
// style again, or the comparison is meaningless. No tolerance is set here, so the type's default
// applies.
ValidationCase make_case(const CaseDefinition& definition, DistanceMeasureType measure, ReferenceMotion expected,
                         std::string_view source_basis) {
  return ValidationCase({.case_id = std::string(definition.case_id),
                         .inputs = GmpeInput({.magnitude = definition.magnitude,
                                              .distance_km = definition.distance_km,
                                              .vs30_m_s = definition.vs30_m_s,
                                              .distance_measure = measure}),
                         .expected_mean_ln_g = expected.mean_ln_g,
                         .expected_sigma_ln = expected.sigma_ln,
                         .source_basis = std::string(source_basis)});
}

ValidationCase kayabali_beyaz_case(const CaseDefinition& d) {
  // Only magnitude and distance reach this reference, which is PGA with a constant sigma.
  return make_case(d, DistanceMeasureType::EPICENTRAL, kayabali_beyaz_2011_reference(d.magnitude, d.distance_km),
                   KAYABALI_BEYAZ_BASIS);
}

ValidationCase gulkan_kalkan_case(const CaseDefinition& d) {
  // The closest horizontal distance of this model is passed as the Joyner-Boore measure.
  return make_case(d, DistanceMeasureType::JOYNER_BOORE,
                   gulkan_kalkan_2002_reference(d.magnitude, d.distance_km, d.vs30_m_s, d.period_s),
                   GULKAN_KALKAN_BASIS);
}

ValidationCase akkar_cagnan_case(const CaseDefinition& d) {
  return make_case(d, DistanceMeasureType::JOYNER_BOORE,
                   akkar_cagnan_2010_reference(d.magnitude, d.distance_km, d.vs30_m_s, d.period_s, d.style),
                   AKKAR_CAGNAN_BASIS);
}

// Keeps the order of the definitions. `make` is one of the case builders above, and an exception
// from its reference lookup ends the whole build.
template <typename MakeCase>
std::vector<ValidationCase> build_cases(std::span<const CaseDefinition> definitions, MakeCase make) {
  std::vector<ValidationCase> cases;
  cases.reserve(definitions.size());
  for (const CaseDefinition& definition : definitions) cases.push_back(make(definition));
  return cases;
}

// PGA for period 0, else SA at the period.
LognormalGroundMotion predict(const SaGmpe& model, const GmpeInput& inputs, std::optional<double> period_s) {
  // A period of 0 would be sent to sa(), so PGA must arrive here as nullopt and not as 0.0.
  return period_s ? model.sa(inputs, *period_s) : model.pga(inputs);
}

}  // namespace

ValidationCase::ValidationCase(Fields fields) : fields_(std::move(fields)) {}

ValidationResult::ValidationResult(Fields fields) : fields_(std::move(fields)) {}

// Calls the evaluator once and compares mean and sigma separately, both in ln units and against
// the same absolute tolerance. The result keeps the calculated and expected values with both
// errors, so a failed case can be explained without running it again.
ValidationResult validate_gmpe_case(GroundMotionEvaluator evaluator, const ValidationCase& validation_case) {
  const LognormalGroundMotion motion = evaluator(validation_case.inputs());
  const double mean_error = std::fabs(motion.mean_ln_g() - validation_case.expected_mean_ln_g());
  const double sigma_error = std::fabs(motion.sigma_ln() - validation_case.expected_sigma_ln());
  // An error equal to the tolerance still passes. A NaN error fails because comparisons with NaN
  // are false, and the isfinite tests refuse a non-finite prediction whatever the tolerance is.
  const bool passed = std::isfinite(motion.mean_ln_g()) && std::isfinite(motion.sigma_ln()) &&
                      mean_error <= validation_case.tolerance() && sigma_error <= validation_case.tolerance();
  return ValidationResult({.case_id = validation_case.case_id(),
                           .passed = passed,
                           .calculated_mean_ln_g = motion.mean_ln_g(),
                           .expected_mean_ln_g = validation_case.expected_mean_ln_g(),
                           .calculated_sigma_ln = motion.sigma_ln(),
                           .expected_sigma_ln = validation_case.expected_sigma_ln(),
                           .absolute_mean_error = mean_error,
                           .absolute_sigma_error = sigma_error,
                           .source_basis = validation_case.source_basis()});
}

std::vector<ValidationCase> kayabali_beyaz_2011_cases() {
  return build_cases(KAYABALI_BEYAZ_CASES, kayabali_beyaz_case);
}

std::vector<ValidationCase> gulkan_kalkan_2002_cases() { return build_cases(GULKAN_KALKAN_CASES, gulkan_kalkan_case); }

std::vector<ValidationCase> akkar_cagnan_2010_cases() { return build_cases(AKKAR_CAGNAN_CASES, akkar_cagnan_case); }

std::vector<ValidationResult> validate_kayabali_beyaz_2011() {
  const KayabaliBeyaz2011Revised model;
  std::vector<ValidationResult> results;
  for (const ValidationCase& c : kayabali_beyaz_2011_cases()) {
    // The lambda fixes the measure to PGA, since all cases of this model have period 0.
    results.push_back(validate_gmpe_case([&](const GmpeInput& inputs) { return model.pga(inputs); }, c));
  }
  return results;
}

std::vector<ValidationResult> validate_gulkan_kalkan_2002() {
  const GulkanKalkan2002 model;
  std::vector<ValidationResult> results;
  for (const ValidationCase& c : gulkan_kalkan_2002_cases()) {
    // The validation case holds no period, so it is recovered from the id: "sa030-soil" gives 0.3
    // and selects sa(), while "pga-lower-bound-rock" gives nullopt and selects pga().
    const std::optional<double> period_s = gulkan_kalkan_2002_case_period_s(c.case_id());
    results.push_back(validate_gmpe_case([&](const GmpeInput& inputs) { return predict(model, inputs, period_s); }, c));
  }
  return results;
}

// Each case has its own model, built with the case's faulting style.
std::vector<ValidationResult> validate_akkar_cagnan_2010() {
  std::vector<ValidationResult> results;
  // Loops over the definitions instead of akkar_cagnan_2010_cases(), because the style and period
  // needed for the model are found only there.
  for (const CaseDefinition& definition : AKKAR_CAGNAN_CASES) {
    const AkkarCagnan2010 model(definition.style);
    // The table marks PGA as 0.0, which becomes nullopt for predict; 0.03 stays a period and goes
    // to sa().
    const std::optional<double> period_s =
        definition.period_s == 0.0 ? std::nullopt : std::optional<double>(definition.period_s);
    results.push_back(validate_gmpe_case([&](const GmpeInput& inputs) { return predict(model, inputs, period_s); },
                                         akkar_cagnan_case(definition)));
  }
  return results;
}

// Matches the prefix only, so the descriptive rest of an id is free to change. The returned values
// must equal the periods in GULKAN_KALKAN_CASES, or the model and the reference would be evaluated
// at different periods.
std::optional<double> gulkan_kalkan_2002_case_period_s(std::string_view case_id) {
  if (case_id.starts_with("pga")) return std::nullopt;
  if (case_id.starts_with("sa010")) return 0.1;
  if (case_id.starts_with("sa030")) return 0.3;
  if (case_id.starts_with("sa100")) return 1.0;
  // Reached by "sa200-upper-bound-far", and by every id that has none of the prefixes above.
  return 2.0;
}

}  // namespace velmora
