/*
 * Answers questions about ground-motion models, as JSON answers to request lines or as CSV tables
 * built from options. Both routes meet in the JSON form of a model input: the scenario subcommands
 * write magnitude, distance, site and measure into the --inputs object, so the same field readers
 * and key checks serve them and evaluate. User model files are loaded before the chosen subcommand
 * runs, because models are then looked up by name. A failing evaluate line gets an error as its
 * answer and the stream goes on, whereas a table is built whole before it is written, so an
 * exception leaves no partial CSV.
 */
#include "velmora/cli/gmpe_tool.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmora/cli/scenario_rupture.hpp"
#include "velmora/core/command_arguments.hpp"
#include "velmora/core/csv.hpp"
#include "velmora/core/error_report.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/model_list.hpp"
#include "velmora/gmpe/registry.hpp"

namespace velmora {
namespace {

constexpr std::string_view PROGRAM = "velmora-gmpe";

// ---- Reading requests -------------------------------------------------------------------------

std::string in_quotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The value of `key`, or null when the key is absent or null.
const Json* find_value(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  // The pointer reaches into `object`, so it must not be used after that object is changed or
  // destroyed.
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

// "Unknown {what} "{prefix}{key}"." for the first key not among `keys`: a misspelt input is never
// taken for an absent one.
void refuse_unknown_keys(const Json& object, std::initializer_list<std::string_view> keys, std::string_view what,
                         std::string_view prefix = {}) {
  // Only the key is looked at, so an unknown key is refused even when its value is null. With the
  // prefix "distances." a key "rx" is reported as "distances.rx".
  for (const auto& [key, value] : object.items()) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
      throw ValidationError("Unknown " + std::string(what) + " " + in_quotes(std::string(prefix) + key) + ".");
    }
  }
}

// Absent and null both give nullopt, while a value of another type throws: 7 becomes 7.0, but "7"
// in quotes is refused. The prefix serves the message only; the lookup uses the bare key.
std::optional<double> optional_number(const Json& object, std::string_view key, std::string_view prefix = {}) {
  const Json* value = find_value(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_number())
    throw ValidationError("Model input " + in_quotes(std::string(prefix) + std::string(key)) + " must be a number.");
  return value->get<double>();
}

// Builds on optional_number, so a wrong type is reported as such and only an absent or null value
// as missing.
double required_number(const Json& object, std::string_view key, std::string_view prefix = {}) {
  const std::optional<double> value = optional_number(object, key, prefix);
  if (!value)
    throw ValidationError("Model input " + in_quotes(std::string(prefix) + std::string(key)) + " is required.");
  return *value;
}

// Numbers are not taken as truth values: 1 throws instead of meaning true.
std::optional<bool> optional_boolean(const Json& object, std::string_view key) {
  const Json* value = find_value(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_boolean()) throw ValidationError("Model input " + in_quotes(key) + " must be true or false.");
  return value->get<bool>();
}

// The object as a whole is optional, but once it is given its first three distances are required,
// so {} throws. The language does not fix the order in which the constructor's arguments are
// evaluated, so with several faulty distances the one named in the message may vary.
std::optional<DistanceMeasures> distances_of(const Json& inputs) {
  const Json* value = find_value(inputs, "distances");
  if (value == nullptr) return std::nullopt;
  if (!value->is_object()) throw ValidationError("Model input \"distances\" must be a JSON object.");
  constexpr std::string_view prefix = "distances.";
  refuse_unknown_keys(*value, {"epicentral_km", "hypocentral_km", "joyner_boore_km", "rupture_km", "rx_km", "ry0_km"},
                      "model input", prefix);
  return DistanceMeasures(
      required_number(*value, "epicentral_km", prefix), required_number(*value, "hypocentral_km", prefix),
      required_number(*value, "joyner_boore_km", prefix), optional_number(*value, "rupture_km", prefix),
      optional_number(*value, "rx_km", prefix), optional_number(*value, "ry0_km", prefix));
}

// The fields of the model input from its JSON form: the field names of the model input, null or
// absent for a value not given.
GmpeInput::Fields model_fields(const Json& inputs) {
  if (!inputs.is_object()) throw ValidationError("\"inputs\" must be a JSON object.");
  refuse_unknown_keys(
      inputs,
      {"magnitude", "distance_km", "distance_measure", "vs30_m_s", "rake_degrees", "dip_degrees", "ztor_km", "width_km",
       "z1pt0_m", "z2pt5_km", "vs30_measured", "hypocentral_depth_km", "backarc", "distances"},
      "model input");
  std::optional<DistanceMeasureValue> measure;
  // Only the JSON type is checked at this point. The text is carried on as given, and
  // rupture_input later converts it to a measure type.
  if (const Json* value = find_value(inputs, "distance_measure")) {
    if (!value->is_string()) throw ValidationError("Model input \"distance_measure\" must be text.");
    measure = value->get<std::string>();
  }
  // Braced values are evaluated in the order written, so a missing magnitude is reported before a
  // missing distance_km. Optional inputs stay empty when not given, which lets rupture_input fill
  // some of them; backarc alone falls back to a value here.
  return {.magnitude = required_number(inputs, "magnitude"),
          .distance_km = required_number(inputs, "distance_km"),
          .vs30_m_s = required_number(inputs, "vs30_m_s"),
          .distances = distances_of(inputs),
          .distance_measure = std::move(measure),
          .rake_degrees = optional_number(inputs, "rake_degrees"),
          .dip_degrees = optional_number(inputs, "dip_degrees"),
          .ztor_km = optional_number(inputs, "ztor_km"),
          .width_km = optional_number(inputs, "width_km"),
          .z1pt0_m = optional_number(inputs, "z1pt0_m"),
          .z2pt5_km = optional_number(inputs, "z2pt5_km"),
          .vs30_measured = optional_boolean(inputs, "vs30_measured"),
          .hypocentral_depth_km = optional_number(inputs, "hypocentral_depth_km"),
          .backarc = optional_boolean(inputs, "backarc").value_or(false)};
}

// The model input from its JSON form; the record's own rules follow.
GmpeInput model_input(const Json& inputs) { return GmpeInput(model_fields(inputs)); }

// Null means no options were given and is handed to make_gmpe as it is. Otherwise the pointer
// reaches into `request`, which must stay alive until the model is made.
const Json* options_of(const Json& request) {
  const Json* options = find_value(request, "options");
  if (options != nullptr && !options->is_object()) throw ValidationError("\"options\" must be a JSON object.");
  return options;
}

// PGA, or SA at a period.
struct Intensity {
  // Empty means PGA and a value means SA at that period; evaluate picks the model call by this
  // alone.
  std::optional<double> period_s;
};

// A period with PGA is refused rather than ignored. "SA" with a period_s of 0.2 gives 0.2, "PGA"
// gives an empty period, and "pga" is refused because the comparison is exact.
Intensity intensity_of(const Json& request) {
  const Json* imt = find_value(request, "imt");
  const Json* period = find_value(request, "period_s");
  if (imt == nullptr || !imt->is_string() || (*imt != "PGA" && *imt != "SA")) {
    throw ValidationError("\"imt\" must be \"PGA\" or \"SA\".");
  }
  if (*imt == "PGA") {
    if (period != nullptr) throw ValidationError("\"period_s\" is given for SA only.");
    return {};
  }
  if (period == nullptr || !period->is_number()) throw ValidationError("SA needs \"period_s\", a number of seconds.");
  return {period->get<double>()};
}

LognormalGroundMotion evaluate(const PgaGmpe& model, const GmpeInput& inputs, const Intensity& intensity) {
  if (!intensity.period_s) {
    model.capabilities().require_pga();
    return model.pga(inputs);
  }
  // as_sa's result is dereferenced without a null test, so this call must come first and refuse a
  // model or period that has no SA.
  model.capabilities().require_sa(*intensity.period_s);
  return model.as_sa()->sa(inputs, *intensity.period_s);
}

// The record's dictionary form on one line, each number in its shortest round-trip form.
std::string ground_motion_line(const LognormalGroundMotion& motion) {
  const Json fields = motion.to_dict();
  // The line is assembled by hand so that each number goes through format_shortest. The opening
  // brace counts as one character, so only later fields get a comma. Keys are quoted without
  // escaping and values are read as doubles, so to_dict must return plain keys and numbers only.
  std::string line = "{";
  for (const auto& [key, value] : fields.items()) {
    line += (line.size() > 1 ? "," : "") + in_quotes(key) + ":" + format_shortest(value.get<double>());
  }
  return line + "}";
}

std::string error_line(const std::exception& error) {
  const Json answer{{"error", Json{{"kind", std::string(error_kind(error))}, {"message", error.what()}}}};
  // An indent of -1 keeps the answer on one line, as one answer per line requires. The message may
  // repeat bytes of the request that are not valid UTF-8; the default handling would throw on them
  // from inside the caller's catch block, so they are replaced instead.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- Subcommands ------------------------------------------------------------------------------

// Numbers of a comma-separated list option.
std::vector<double> number_list(std::string_view text) {
  // Blank items are not skipped but go to parse_decimal like any other. Even an empty text makes
  // one pass, so a returned list holds at least one number: "6, 6.5" gives 6 and 6.5.
  std::vector<double> numbers;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::optional<double> number = parse_decimal(trim(text.substr(0, comma)));
    if (!number) throw ValidationError(in_quotes(trim(text.substr(0, comma))) + " is not a number.");
    numbers.push_back(*number);
    if (comma == std::string_view::npos) return numbers;
    text.remove_prefix(comma + 1);
  }
}

// What is wrong with a comma-separated number list, if anything.
std::string number_list_error(const std::string& value) {
  // Runs the real conversion and keeps only its message, so the check made while parsing cannot
  // disagree with the later reading in write_attenuation.
  try {
    number_list(value);
    return {};
  } catch (const ValidationError& error) {
    return error.what();
  }
}

// A check of one number that `rule` accepts, saying "must be {wording}" otherwise.
ArgumentCheck number_check(bool (*rule)(double), const std::string& wording) {
  // The rule and the wording are copied into the check because it is used after this function has
  // returned. The rule is a plain function pointer, so only lambdas without captures fit. Text
  // that is no number and a number the rule rejects get the same message.
  return [rule, wording](const std::string& value) -> std::string {
    const std::optional<double> number = parse_decimal(value);
    return number && rule(*number) ? std::string() : "must be " + wording;
  };
}

// What the attenuation and spectrum subcommands share: the model, its options, the site and, for
// finite-rupture models, the rupture.
struct ScenarioArguments {
  std::string model;
  // The defaults of this and `inputs` are parsed like given text, so an omitted option yields an
  // empty object and needs no branch of its own.
  std::string options = "{}";
  std::string inputs = "{}";
  std::optional<std::string> measure;
  double vs30_m_s = 0.0;
  // The rupture values are optional rather than preset, so that refuse_rupture_options can tell a
  // given option from a silent one; scenario_rupture supplies the defaults.
  std::optional<double> ztor_km;
  std::optional<double> width_km;
  std::optional<double> dip_degrees;
  std::optional<std::string> side;
};

// What a swept distance is.
constexpr std::string_view SWEPT_DISTANCE = "in km: Rjb for finite-rupture models, else in the measure";

constexpr std::string_view HANGING_WALL = "hanging-wall";
constexpr std::string_view FOOTWALL = "footwall";

// The parser writes into `arguments` when it parses, after this function has returned, so the
// record must outlive the parsing.
void add_scenario_options(CommandArguments& command, ScenarioArguments& arguments) {
  command.option("--model", arguments.model, "model type name").required();
  command.option("--options", arguments.options, "constructor options as a JSON object");
  command.option("--vs30", arguments.vs30_m_s, "Vs30 in m/s").required();
  command.option("--measure", arguments.measure, "distance measure (default: the model's)");
  command.option("--inputs", arguments.inputs, "further model inputs as a JSON object, as in evaluate");
  // The defaults shown in the help come from a default-built rupture, the same source
  // scenario_rupture falls back on, so changing them there changes both.
  const ScenarioRupture defaults;
  // The lower bound alone would let infinity through, hence the isfinite test. 0 is accepted and
  // puts the top of the rupture at the surface.
  command
      .option(
          "--ztor", arguments.ztor_km,
          "finite-rupture models: top depth of the rupture in km (default: " + format_general(defaults.ztor_km) + ")")
      .check(number_check([](double km) { return std::isfinite(km) && km >= 0.0; }, "a number of at least 0"));
  command
      .option("--width", arguments.width_km,
              "finite-rupture models: down-dip width of the rupture in km (default: " +
                  format_general(defaults.width_km) + ")")
      .check(number_check([](double km) { return km > 0.0 && km <= MAX_WIDTH_KM; },
                          "a number greater than 0 and at most " + format_general(MAX_WIDTH_KM)));
  // Bounds on both ends already shut out infinity, and NaN fails each comparison, so this rule
  // needs no isfinite test. A vertical rupture of 90 is accepted, a flat one of 0 is not.
  command
      .option("--dip", arguments.dip_degrees,
              "finite-rupture models: dip of the rupture in degrees (default: " + format_general(defaults.dip_degrees) +
                  ")")
      .check(number_check([](double degrees) { return degrees > 0.0 && degrees <= 90.0; },
                          "a number greater than 0 and at most 90"));
  command
      .option("--side", arguments.side,
              "finite-rupture models: the site's side of the rupture (default: " + std::string(HANGING_WALL) + ")")
      .one_of({std::string(HANGING_WALL), std::string(FOOTWALL)});
}

// Only malformed text is turned into an error naming the option. Well-formed JSON of another kind,
// such as [1], is returned, and the callers test for an object themselves.
Json parse_json_argument(const std::string& text, std::string_view option) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error&) {
    throw ValidationError(std::string(option) + " is not valid JSON.");
  }
}

// Omitted options reach make_gmpe as a pointer to an empty object here, whereas a request line
// without options passes null.
GmpePtr scenario_model(const ScenarioArguments& arguments) {
  const Json options = parse_json_argument(arguments.options, "--options");
  if (!options.is_object()) throw ValidationError("--options must be a JSON object.");
  return make_gmpe(arguments.model, &options);
}

// The rupture the arguments describe, its defaults where they are silent.
ScenarioRupture scenario_rupture(const ScenarioArguments& arguments) {
  ScenarioRupture rupture;
  rupture.ztor_km = arguments.ztor_km.value_or(rupture.ztor_km);
  rupture.width_km = arguments.width_km.value_or(rupture.width_km);
  rupture.dip_degrees = arguments.dip_degrees.value_or(rupture.dip_degrees);
  // An empty optional compares unequal to FOOTWALL, so an omitted side keeps the default, and so
  // does "hanging-wall". That works only while the default side of ScenarioRupture is the hanging
  // wall, as the help says.
  if (arguments.side == FOOTWALL) rupture.side = RuptureSide::FOOTWALL;
  return rupture;
}

// A model that reads one distance takes no rupture: the first rupture option given is refused.
void refuse_rupture_options(const ScenarioArguments& arguments, const PgaGmpe& model) {
  // The order of this table, not that of the command line, decides which option is named: with
  // --side and --ztor both given, the message names --ztor.
  const std::pair<bool, std::string_view> options[] = {{arguments.ztor_km.has_value(), "--ztor"},
                                                       {arguments.width_km.has_value(), "--width"},
                                                       {arguments.dip_degrees.has_value(), "--dip"},
                                                       {arguments.side.has_value(), "--side"}};
  for (const auto& [given, option] : options) {
    if (!given) continue;
    throw ValidationError(std::string(option) + " describes the rupture of a finite-rupture model; " +
                          model.type_name() + " reads its distance as given.");
  }
}

// The inputs a finite-rupture model reads from the rupture cannot come from --inputs as well.
void refuse_rupture_inputs(const Json& inputs) {
  // rupture_input overwrites each of these fields, so a value given here would be lost without a
  // word. A null passes, since find_value counts it as absent.
  for (const std::string_view key : {"distances", "dip_degrees", "ztor_km", "width_km"}) {
    if (find_value(inputs, key) == nullptr) continue;
    throw ValidationError("--inputs cannot give " + in_quotes(key) +
                          ": a finite-rupture model reads it from the rupture set by --ztor, --width, --dip and "
                          "--side.");
  }
}

// A finite-rupture model's input at Rjb `distance_km` from the rupture: the distances measured to
// it, its geometry, strike-slip unless --inputs gives a rake, and a hypocentre at the rupture's
// middle unless --inputs gives its depth. The distance the model reads is that of its measure.
GmpeInput rupture_input(GmpeInput::Fields fields, const ScenarioRupture& rupture, double distance_km) {
  // The depth has to be settled first because distances_at reads it on the next line.
  fields.hypocentral_depth_km = fields.hypocentral_depth_km.value_or(rupture.middle_depth_km());
  fields.distances = rupture.distances_at(distance_km, *fields.hypocentral_depth_km);
  // Needs both `distances` and `distance_measure` to be set; scenario_input always provides the
  // measure. From here on distance_km may differ from the swept Rjb, for instance when the model's
  // measure is another distance to the rupture.
  fields.distance_km = fields.distances->value_for(to_distance_measure_type(*fields.distance_measure));
  // value_or tests presence and not the value, so a rake given as 0 is kept like any other.
  fields.rake_degrees = fields.rake_degrees.value_or(0.0);
  fields.dip_degrees = rupture.dip_degrees;
  fields.ztor_km = rupture.ztor_km;
  fields.width_km = rupture.width_km;
  return GmpeInput(fields);
}

// The model's input at one magnitude and distance: --inputs with the scenario's magnitude, distance,
// Vs30 and distance measure, and for a finite-rupture model the rupture's.
GmpeInput scenario_input(const ScenarioArguments& arguments, const PgaGmpe& model, double magnitude,
                         double distance_km) {
  // The text is parsed anew for each magnitude and distance, so no row sees values written for an
  // earlier one. The assignments below replace equal keys: a "magnitude" inside --inputs has no
  // effect.
  Json inputs = parse_json_argument(arguments.inputs, "--inputs");
  if (!inputs.is_object()) throw ValidationError("--inputs must be a JSON object.");
  inputs["magnitude"] = magnitude;
  inputs["distance_km"] = distance_km;
  inputs["vs30_m_s"] = arguments.vs30_m_s;
  inputs["distance_measure"] =
      arguments.measure.value_or(std::string(to_text(model.capabilities().distance_measure())));
  // The same number means two things: a model that reads one distance takes it as given, a
  // finite-rupture model takes it as Rjb. Both branches go through model_fields, so misspelt keys
  // in --inputs are refused either way.
  if (!needs_finite_rupture_context(model)) {
    refuse_rupture_options(arguments, model);
    return model_input(inputs);
  }
  refuse_rupture_inputs(inputs);
  return rupture_input(model_fields(inputs), scenario_rupture(arguments), distance_km);
}

// One row of `list`: what is known of a model, and the model when this build can make it.
struct ListedModel {
  std::string_view type_name;
  std::string name;
  std::string_view region;
  std::string_view tectonic_regime;
  DistanceMeasureType distance_measure;
  // Empty when no limits are known, which leaves the four limit cells blank instead of showing
  // zeros.
  std::optional<GmpeLimits> limits;
  bool in_catalogue;
  // Null when the entry has no factory. The row then says "no" under available and leaves the pga
  // and period cells blank.
  GmpePtr model;
  std::string_view description;
};

void write_list_row(CsvWriter& csv, const ListedModel& listed) {
  // The second argument picks the range and the first its end: &LimitRange::upper with
  // &GmpeLimits::magnitude reads limits->magnitude.upper.
  const auto limit = [&](double LimitRange::*end, LimitRange GmpeLimits::*range) {
    return listed.limits ? format_general((*listed.limits).*range.*end) : std::string();
  };
  std::string periods;
  if (listed.model) {
    for (const double period_s : listed.model->capabilities().supported_sa_periods_s()) {
      // Periods share one cell and are joined by spaces, since the comma separates cells: 0.1 and
      // 0.2 become "0.1 0.2".
      periods += (periods.empty() ? "" : " ") + format_general(period_s);
    }
  }
  // Blank means there is no model to ask; "no" means that a model was made and lacks PGA.
  const std::string_view pga = !listed.model ? "" : listed.model->capabilities().supports_pga() ? "yes" : "no";
  csv.write_row({listed.type_name, listed.name, listed.region, listed.tectonic_regime, to_text(listed.distance_measure),
                 limit(&LimitRange::lower, &GmpeLimits::magnitude), limit(&LimitRange::upper, &GmpeLimits::magnitude),
                 limit(&LimitRange::lower, &GmpeLimits::distance_km),
                 limit(&LimitRange::upper, &GmpeLimits::distance_km), listed.in_catalogue ? "yes" : "no",
                 listed.model ? "yes" : "no", pga, periods, listed.description});
}

// The listed models, then the registered user models.
std::string write_list() {
  CsvWriter csv(LineEnding::LF);
  csv.write_row({"type_name", "name", "region", "tectonic_regime", "distance_measure", "min_magnitude", "max_magnitude",
                 "min_distance_km", "max_distance_km", "in_catalogue", "available", "pga", "sa_periods_s",
                 "description"});
  for (const GmpeModelEntry& entry : gmpe_models()) {
    const ModelFacts& facts = entry.facts;
    write_list_row(csv, {facts.type_name, std::string(facts.display_name), facts.region, facts.tectonic_regime,
                         facts.distance_measure, facts.limits, entry.in_catalogue,
                         entry.factory != nullptr ? entry.factory() : nullptr, facts.description});
  }
  const std::vector<GmpeCatalogueEntry> catalogue = get_gmpe_catalogue();
  // The first BUILTIN_GMPE_COUNT entries are skipped because the loop above has covered the
  // built-in models. This relies on the catalogue keeping them in front of the user models and
  // holding at least that many entries, or the start would lie past the end.
  for (auto entry = catalogue.begin() + BUILTIN_GMPE_COUNT; entry != catalogue.end(); ++entry) {
    const GmpePtr model = get_gmpe(entry->name());
    write_list_row(csv, {entry->name(), model->name(), entry->region(), entry->tectonic_regime(),
                         model->capabilities().distance_measure(), get_gmpe_limits(entry->name()), true, model, ""});
  }
  return csv.text();
}

struct AttenuationArguments {
  ScenarioArguments scenario;
  std::string magnitudes;
  // Kept as text so that the default takes the same path through number_list as a given list.
  std::string distances = "1,2,5,10,20,50,100,200";
  std::string imt = "PGA";
  std::optional<double> period_s;
};

// Rebuilds the request form of evaluate so that one set of rules applies: --imt PGA with a period
// is refused here, and so is SA without one.
Intensity intensity_argument(const std::string& imt, std::optional<double> period_s) {
  Json request{{"imt", imt}};
  if (period_s) request["period_s"] = *period_s;
  return intensity_of(request);
}

std::string write_attenuation(const AttenuationArguments& arguments) {
  const GmpePtr model = scenario_model(arguments.scenario);
  const Intensity intensity = intensity_argument(arguments.imt, arguments.period_s);
  CsvWriter csv(LineEnding::LF);
  csv.write_row({"magnitude", "distance_km", "median_g", "minus_one_sigma_g", "plus_one_sigma_g"});
  // Magnitudes form the outer loop: "6,7" with "10,20" gives the rows 6/10, 6/20, 7/10 and 7/20.
  for (const double magnitude : number_list(arguments.magnitudes)) {
    for (const double distance_km : number_list(arguments.distances)) {
      const LognormalGroundMotion motion =
          evaluate(*model, scenario_input(arguments.scenario, *model, magnitude, distance_km), intensity);
      // Sigma belongs to the logarithm, so it is added or taken away before exp: a mean of 0 and a
      // sigma of 0.693 give a median of 1 g with about 0.5 and 2 around it. The distance column
      // shows the swept value even where the model reads another distance.
      csv.write_row({format_shortest(magnitude), format_shortest(distance_km),
                     format_shortest(std::exp(motion.mean_ln_g())),
                     format_shortest(std::exp(motion.mean_ln_g() - motion.sigma_ln())),
                     format_shortest(std::exp(motion.mean_ln_g() + motion.sigma_ln()))});
    }
  }
  return csv.text();
}

struct SpectrumArguments {
  ScenarioArguments scenario;
  double magnitude = 0.0;
  double distance_km = 0.0;
};

std::string write_spectrum(const SpectrumArguments& arguments) {
  const GmpePtr model = scenario_model(arguments.scenario);
  // Nothing in the input depends on the period, so one input serves the whole spectrum.
  const GmpeInput inputs = scenario_input(arguments.scenario, *model, arguments.magnitude, arguments.distance_km);
  CsvWriter csv(LineEnding::LF);
  csv.write_row({"imt", "period_s", "median_g", "sigma_ln"});
  const auto row = [&](std::string_view imt, double period_s, const LognormalGroundMotion& motion) {
    csv.write_row({imt, format_shortest(period_s), format_shortest(std::exp(motion.mean_ln_g())),
                   format_shortest(motion.sigma_ln())});
  };
  // PGA comes first with a period of 0, which keeps the period column numeric.
  if (model->capabilities().supports_pga()) row("PGA", 0.0, model->pga(inputs));
  // as_sa is dereferenced inside the loop only, so a model without SA periods is not asked for it.
  for (const double period_s : model->capabilities().supported_sa_periods_s()) {
    row("SA", period_s, model->as_sa()->sa(inputs, period_s));
  }
  return csv.text();
}

// Answers input lines as they come; the output is flushed whenever the input has nothing more
// buffered, so an interactive caller sees each answer while a pipe is written in blocks. Once a
// write is lost no further line is answered: the caller reports the loss.
void evaluate_stream(std::istream& in, std::ostream& out) {
  std::string line;
  // The output is tested before reading, so no further line is taken from the input once a write
  // has failed.
  while (out && std::getline(in, line)) {
    // getline removes the newline but leaves the carriage return of a CRLF line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A blank line is not skipped: it fails as JSON and gets an error answer, so answers stay
    // paired one to one with input lines.
    out << evaluate_model_line(line) << '\n';
    // in_avail may give 0 or -1 when nothing is waiting, and the next getline could then block
    // with the answer still unsent.
    if (in.rdbuf()->in_avail() <= 0) out.flush();
  }
  out.flush();
}

}  // namespace

std::string evaluate_model_line(std::string_view line) {
  try {
    Json request;
    try {
      // The inner handler replaces the JSON parser's own message with a fixed one and throws
      // again, so the outer handler formats this failure like the others.
      request = Json::parse(line);
    } catch (const Json::parse_error&) {
      throw ValidationError("The input line is not valid JSON.");
    }
    if (!request.is_object()) throw ValidationError("The input line must be a JSON object.");
    refuse_unknown_keys(request, {"model", "options", "imt", "period_s", "inputs"}, "key");
    const Json* name = find_value(request, "model");
    if (name == nullptr || !name->is_string()) throw ValidationError("\"model\" must be a model type name.");
    // The intensity is read before the model is made, so a bad imt is reported even when the model
    // name is unknown too.
    const Intensity intensity = intensity_of(request);
    const Json* inputs = find_value(request, "inputs");
    if (inputs == nullptr) throw ValidationError("\"inputs\" must be a JSON object.");
    // `name`, `inputs` and the options all point into `request`, which must stay unchanged until
    // the answer is built.
    const GmpePtr model = make_gmpe(name->get<std::string>(), options_of(request));
    return ground_motion_line(evaluate(*model, model_input(*inputs), intensity));
  } catch (const std::exception& error) {
    return error_line(error);
  }
}

int run_velmora_gmpe_cli(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
  CommandArguments command{"Inspect Velmora's ground-motion models without a project.", std::string(PROGRAM)};
  // The final else of the dispatch below counts on this: without a subcommand it would run
  // spectrum.
  command.require_subcommand();
  // One vector serves all four subcommands, so loading needs no knowledge of which one was chosen.
  // The parser fills it, so it has to outlive the parse call, as do the two argument records
  // below.
  std::vector<std::string> user_gmpe_files;
  const auto add_user_gmpe = [&](CommandArguments& subcommand) {
    subcommand.option("--user-gmpe", user_gmpe_files, "user-defined model JSON file to register (repeatable)")
        .take_all();
  };

  CommandArguments& evaluate_command =
      command.subcommand("evaluate", "answer JSON Lines of model requests on standard input");
  add_user_gmpe(evaluate_command);
  CommandArguments& list_command = command.subcommand("list", "list every model as CSV");
  add_user_gmpe(list_command);

  AttenuationArguments attenuation;
  CommandArguments& attenuation_command =
      command.subcommand("attenuation", "CSV of the median and +-1 sigma against distance");
  add_scenario_options(attenuation_command, attenuation.scenario);
  attenuation_command.option("--magnitudes", attenuation.magnitudes, "comma-separated magnitudes")
      .required()
      .check(number_list_error, "NUMBERS");
  attenuation_command
      .option("--distances", attenuation.distances, "comma-separated distances " + std::string(SWEPT_DISTANCE))
      .check(number_list_error, "NUMBERS")
      .show_default();
  attenuation_command.option("--imt", attenuation.imt, "PGA or SA").one_of({"PGA", "SA"});
  attenuation_command.option("--period", attenuation.period_s, "SA period in s");
  add_user_gmpe(attenuation_command);

  SpectrumArguments spectrum;
  CommandArguments& spectrum_command =
      command.subcommand("spectrum", "CSV of the median spectrum over the model's periods");
  add_scenario_options(spectrum_command, spectrum.scenario);
  spectrum_command.option("--magnitude", spectrum.magnitude, "moment magnitude").required();
  spectrum_command.option("--distance", spectrum.distance_km, "distance " + std::string(SWEPT_DISTANCE)).required();
  add_user_gmpe(spectrum_command);

  // The outcome is kept because help takes it to tell the two help requests apart.
  switch (const ArgumentsOutcome outcome = command.parse(argc, argv)) {
    case ArgumentsOutcome::RUN:
      break;
    case ArgumentsOutcome::HELP:
    case ArgumentsOutcome::HELP_ALL:
      out << command.help(outcome);
      return 0;
    case ArgumentsOutcome::REFUSED:
      err << PROGRAM << ": error: " << command.error() << "\nRun with --help for more information.\n";
      return 2;
  }

  try {
    // Files are loaded in the order given, and the first one that throws ends the run before any
    // output is written.
    for (const std::string& file : user_gmpe_files) load_user_defined_gmpe(file);
    if (evaluate_command.parsed()) {
      // Failed requests are answered inside the stream and do not reach the handler below, so a
      // run in which each request fails still returns 0.
      evaluate_stream(in, out);
    } else if (list_command.parsed()) {
      out << write_list();
    } else if (attenuation_command.parsed()) {
      out << write_attenuation(attenuation);
    } else {
      // Only spectrum is left at this point; a further subcommand needs its own branch above.
      out << write_spectrum(spectrum);
    }
  } catch (const std::exception& error) {
    report_error(error, err);
    return 1;
  }
  return 0;
}

}  // namespace velmora
