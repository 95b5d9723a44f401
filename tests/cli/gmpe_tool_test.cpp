/*
 * Runs the velmora-gmpe tool at three depths and checks what it prints, mostly to the exact
 * character. Single JSON requests go straight to evaluate_model_line, whole command lines go
 * through run_tool with string streams in place of the console, and a few cases start the built
 * executable. Expected ground motions are largely computed by calling the models directly and
 * formatting with format_shortest, so these tests pin how the tool carries requests and numbers
 * rather than the models' coefficients. Exit status 0 covers answered requests, bad evaluate lines
 * included; 1 means a refused request or lost output, and 2 a command line that cannot be parsed.
 * User models loaded from a file stay registered in the process, so tests that load them need the
 * fixture that clears them.
 */
#include "velmora/cli/gmpe_tool.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/temp_folder.hpp"
#include "velmora/cli/scenario_rupture.hpp"
#include "velmora/core/format.hpp"
#include "velmora/gmpe/model_list.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"
#include "velmora/gmpe/registry.hpp"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A bare JSON member without braces or commas: tests put it last in a request and add the closing
// brace themselves. Its values must stay equal to those of ac_input(), from which the expected
// answers are computed.
const std::string AC_INPUTS =
    R"("inputs": {"magnitude": 6.5, "distance_km": 20.0, "distance_measure": "Rjb", "vs30_m_s": 400.0})";

// The typed twin of AC_INPUTS; change both together, or the comparisons with the models' own
// records fail.
GmpeInput ac_input() {
  return GmpeInput({.magnitude = 6.5, .distance_km = 20.0, .vs30_m_s = 400.0, .distance_measure = "Rjb"});
}

// The answer line the evaluator must give for a record.
std::string answer(const LognormalGroundMotion& motion) {
  // Reads tau_ln and phi_ln without checking that they are there, so it suits only models that
  // split sigma into both parts. A model without the split is answered with a shorter line, which
  // its test spells out.
  return "{\"mean_ln_g\":" + format_shortest(motion.mean_ln_g()) +
         ",\"sigma_ln\":" + format_shortest(motion.sigma_ln()) + ",\"tau_ln\":" + format_shortest(*motion.tau_ln()) +
         ",\"phi_ln\":" + format_shortest(*motion.phi_ln()) + "}";
}

// Puts the message in as it stands, so callers pass text already escaped for JSON. That is why the
// cases with quoted key names use raw strings containing \" rather than plain quotes.
std::string error_answer(const std::string& kind, const std::string& message) {
  return R"({"error":{"kind":")" + kind + R"(","message":")" + message + "\"}}";
}

TEST(GmpeToolEvaluate, AnswersWithTheRecordOfTheModelItself) {
  EXPECT_EQ(evaluate_model_line(R"({"model": "AkkarCagnan2010", "imt": "SA", "period_s": 1.0, )" + AC_INPUTS + "}"),
            answer(AkkarCagnan2010().sa(ac_input(), 1.0)));
  // The option text "reverse" must reach the same model as the enum value. A null period_s counts
  // as not given; a number there would be refused for PGA.
  EXPECT_EQ(evaluate_model_line(R"({"model": "AkkarCagnan2010", "options": {"faulting_style": "reverse"},
                                    "imt": "PGA", "period_s": null, )" +
                                AC_INPUTS + "}"),
            answer(AkkarCagnan2010(FaultingStyle::REVERSE).pga(ac_input())));
  // Whole numbers are accepted where the model takes decimals, a null rake_degrees counts as
  // absent, and distance_measure may be left out. This model gives no tau or phi, so the answer
  // must leave those keys out instead of writing null.
  EXPECT_EQ(evaluate_model_line(R"({"model": "KayabaliBeyaz2011Revised", "imt": "PGA", "inputs": {"magnitude": 6,
                                    "distance_km": 20, "vs30_m_s": 760, "rake_degrees": null, "backarc": false}})"),
            R"({"mean_ln_g":)" +
                format_shortest(KayabaliBeyaz2011Revised()
                                    .pga(GmpeInput({.magnitude = 6.0, .distance_km = 20.0, .vs30_m_s = 760.0}))
                                    .mean_ln_g()) +
                R"(,"sigma_ln":0.707})");
}

// A bad request comes back as an ordinary answer line and not as an exception, which lets evaluate
// carry on with the next line.
TEST(GmpeToolEvaluate, AnswersABadLineWithItsError) {
  // The valid remainder of a PGA request, used where the fault lies in the model, its options or a
  // stray period_s.
  const std::string pga = R"("imt": "PGA", )" + AC_INPUTS;
  // The cases also fix which complaint wins. The request with "input" both has an unknown key and
  // lacks "inputs", and the unknown key is reported, so keys are checked before required members.
  // An unknown key inside "distances" is named by its path, as in distances.rjb. Magnitude 7.7
  // lies just above the model's upper limit of 7.6.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"not json", error_answer("ValidationError", "The input line is not valid JSON.")},
      {"", error_answer("ValidationError", "The input line is not valid JSON.")},
      {"[1]", error_answer("ValidationError", "The input line must be a JSON object.")},
      {R"({"model": "Nobody2020", )" + pga + "}", error_answer("LookupError", "Unknown GMPE: Nobody2020")},
      {R"({"model": 3, )" + pga + "}", error_answer("ValidationError", R"(\"model\" must be a model type name.)")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGV", )" + AC_INPUTS + "}",
       error_answer("ValidationError", R"(\"imt\" must be \"PGA\" or \"SA\".)")},
      {R"({"model": "AkkarCagnan2010", "period_s": 1.0, )" + pga + "}",
       error_answer("ValidationError", R"(\"period_s\" is given for SA only.)")},
      {R"({"model": "AkkarCagnan2010", "imt": "SA", )" + AC_INPUTS + "}",
       error_answer("ValidationError", R"(SA needs \"period_s\", a number of seconds.)")},
      {R"({"model": "AkkarCagnan2010", "imt": "SA", "period_s": 3.0, )" + AC_INPUTS + "}",
       error_answer("UnsupportedIntensityMeasureError",
                    "This GMPE does not support SA(3 s). Supported periods (s): 0.03, 0.05, 0.075, 0.1, 0.15, 0.2, "
                    "0.25, 0.3, 0.4, 0.5, 0.75, 1, 1.5, 2.")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGA"})",
       error_answer("ValidationError", R"(\"inputs\" must be a JSON object.)")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGA", "input": {}})",
       error_answer("ValidationError", R"(Unknown key \"input\".)")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGA", "inputs": {"magnitude": "6", "distance_km": 1, "vs30_m_s": 760}})",
       error_answer("ValidationError", R"(Model input \"magnitude\" must be a number.)")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGA", "inputs": {"distance_km": 1, "vs30_m_s": 760}})",
       error_answer("ValidationError", R"(Model input \"magnitude\" is required.)")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGA", "inputs": {"magnitude": 6, "distance_km": 1, "vs30_m_s": 760,
          "rake": 0}})",
       error_answer("ValidationError", R"(Unknown model input \"rake\".)")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGA", "inputs": {"magnitude": 6, "distance_km": 1, "vs30_m_s": 760,
          "distances": {"epicentral_km": 1, "hypocentral_km": 2, "joyner_boore_km": 1, "rjb": 1}}})",
       error_answer("ValidationError", R"(Unknown model input \"distances.rjb\".)")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGA", "inputs": {"magnitude": 6, "distance_km": 1, "vs30_m_s": 760,
          "backarc": 1}})",
       error_answer("ValidationError", R"(Model input \"backarc\" must be true or false.)")},
      // The rules of the model input and of the model, in their own words.
      {R"({"model": "AkkarCagnan2010", "imt": "PGA", "inputs": {"magnitude": 6, "distance_km": 1, "vs30_m_s": 760,
          "distance_measure": "Rjbb"}})",
       error_answer("ValidationError", "Unsupported GMPE distance measure.")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGA", "inputs": {"magnitude": 7.7, "distance_km": 1, "vs30_m_s": 760}})",
       error_answer("ValidationError", "Moment magnitude must be within the published range [5, 7.6].")},
      {R"({"model": "AkkarCagnan2010", "imt": "PGA", "inputs": {"magnitude": 6, "distance_km": 1, "vs30_m_s": 760,
          "distance_measure": "Rrup"}})",
       error_answer("ValidationError", "This GMPE requires Rjb distance.")},
      {R"({"model": "AkkarCagnan2010", "options": {"faulting_style": "thrust"}, )" + pga + "}",
       error_answer("ValidationError", "Unsupported faulting style.")},
      {R"({"model": "AkkarCagnan2010", "options": {"style": "normal"}, )" + pga + "}",
       error_answer("ValidationError", R"(GMPE AkkarCagnan2010 has no option \"style\".)")},
      {R"({"model": "GulkanKalkan2002", "options": {"faulting_style": "normal"}, )" + pga + "}",
       error_answer("ValidationError", "GMPE GulkanKalkan2002 has no options.")},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(evaluate_model_line(line), expected) << line;
  }
}

// The two streams are kept apart so that a test can show that a failure left standard output
// empty, not just that a message appeared.
struct ToolOutcome {
  int status;
  std::string out;
  std::string err;
};

// Calls the command line's entry point inside the test process. The arguments are taken by value
// because the program name is inserted into them and argv points into this copy until the call
// returns.
ToolOutcome run_tool(std::vector<std::string> arguments, const std::string& input = {}) {
  // Fills the argv[0] place, and has to happen before the pointers are taken: inserting at the
  // front moves the strings and would leave earlier c_str() pointers dangling.
  arguments.insert(arguments.begin(), "velmora-gmpe");
  std::vector<const char*> argv;
  argv.reserve(arguments.size());
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  // The count is the full length of the array; unlike the argv of main, no null pointer follows
  // the last argument.
  const int status = run_velmora_gmpe_cli(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

TEST(GmpeTool, EvaluateAnswersEveryLineInOrderAndGoesOnAfterBadOnes) {
  const std::string good = R"({"model": "AkkarCagnan2010", "imt": "PGA", )" + AC_INPUTS + "}";
  // Four input lines: a good one, "nope" with a Windows line ending, an empty one, and a good one
  // without a closing newline. The empty line gets its own error answer instead of being skipped,
  // so answer n still belongs to line n, and the unterminated last line is answered too.
  const ToolOutcome outcome = run_tool({"evaluate"}, good + "\nnope\r\n\n" + good);
  // Bad lines do not count as a failure of the run: their errors stand in the output stream, and
  // the status and error stream stay as for a clean run.
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  const std::string pga = answer(AkkarCagnan2010().pga(ac_input()));
  const std::string not_json = error_answer("ValidationError", "The input line is not valid JSON.");
  EXPECT_EQ(outcome.out, pga + "\n" + not_json + "\n" + not_json + "\n" + pga + "\n");
}

TEST(GmpeTool, ListDescribesEveryModel) {
  const ToolOutcome outcome = run_tool({"list"});
  EXPECT_EQ(outcome.status, 0);
  // StartsWith fixes the column order and the first model listed. The row's closing ",," is an
  // empty sa_periods_s and an empty description, since this model gives PGA alone.
  EXPECT_THAT(outcome.out, StartsWith("type_name,name,region,tectonic_regime,distance_measure,min_magnitude,"
                                      "max_magnitude,min_distance_km,max_distance_km,in_catalogue,available,pga,"
                                      "sa_periods_s,description\nKayabaliBeyaz2011Revised,Kayabali & Beyaz (2011) "
                                      "Revised,Turkiye,Active Shallow Crust,Repi,4,7.4,0,200,yes,yes,yes,,\n"));
  // Periods are separated by spaces so that the whole list stays one CSV field.
  EXPECT_THAT(outcome.out,
              HasSubstr("\nAkkarCagnan2010,Akkar & Cagnan (2010),Turkiye,Active Shallow Crust,Rjb,5,7.6,"
                        "0,200,yes,yes,yes,0.03 0.05 0.075 0.1 0.15 0.2 0.25 0.3 0.4 0.5 0.75 1 1.5 2,\n"));
  // The first "no" is in_catalogue and the "yes" after it is available: a model can be usable by
  // the tool without being in the catalogue.
  EXPECT_THAT(outcome.out, HasSubstr("\nIdriss2014,Idriss (2014),International,Active Shallow Crust,Rrup,5,8.5,0,150,"
                                     "no,yes,yes,0.01 0.02 0.03 0.05 0.075 0.1 0.15 0.2 0.25 0.3 0.4 0.5 0.75 1 1.5 2 "
                                     "3 4 5 7.5 10,\n"));
  // An intraslab model defined as the offset form of its interface partner says so.
  EXPECT_THAT(outcome.out, HasSubstr("\nAbrahamsonGulerce2020SSlab,Abrahamson & Gulerce (2020) Subduction Intraslab — "
                                     "Global,International,Subduction Intraslab,Rrup,5,9.5,0,500,yes,yes,yes,"
                                     "0.1 0.2 0.5 1 2,\"Offset form of the AG20 interface model"));
  // One header and 27 models, each on one physical line. Adding or removing a built-in model
  // changes this number, and a line break inside a description would break the count as well.
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1 + 27);
}

TEST(GmpeTool, AttenuationAndSpectrumTabulateTheModel) {
  // The list "20, 50" has a space on purpose: it must parse like "20,50". No --measure is given,
  // yet the table has to match the Rjb input of ac_input().
  const ToolOutcome attenuation =
      run_tool({"attenuation", "--model", "AkkarCagnan2010", "--vs30", "400", "--magnitudes", "6.5", "--distances",
                "20, 50", "--imt", "SA", "--period", "1"});
  ASSERT_EQ(attenuation.status, 0) << attenuation.err;
  const LognormalGroundMotion at_20 = AkkarCagnan2010().sa(ac_input(), 1.0);
  // Sigma is in natural-log units, so the band is exp(mean - sigma) to exp(mean + sigma), which
  // divides and multiplies the median by exp(sigma); it is not the median plus or minus a value in
  // g.
  EXPECT_THAT(attenuation.out,
              StartsWith("magnitude,distance_km,median_g,minus_one_sigma_g,plus_one_sigma_g\n6.5,20.0," +
                         format_shortest(std::exp(at_20.mean_ln_g())) + "," +
                         format_shortest(std::exp(at_20.mean_ln_g() - at_20.sigma_ln())) + "," +
                         format_shortest(std::exp(at_20.mean_ln_g() + at_20.sigma_ln())) + "\n6.5,50.0,"));

  const ToolOutcome spectrum =
      run_tool({"spectrum", "--model", "AkkarCagnan2010", "--options", R"({"faulting_style": "normal"})", "--magnitude",
                "6.5", "--distance", "20", "--vs30", "400"});
  ASSERT_EQ(spectrum.status, 0) << spectrum.err;
  // The PGA row carries the period 0.0. Its median is that of the "normal" faulting style, so an
  // ignored --options would show here.
  EXPECT_THAT(spectrum.out,
              StartsWith("imt,period_s,median_g,sigma_ln\nPGA,0.0," +
                         format_shortest(std::exp(AkkarCagnan2010("normal").pga(ac_input()).mean_ln_g()))));
  EXPECT_THAT(spectrum.out, HasSubstr("\nSA,2.0,"));
  // A header, the PGA row and one row for each of the model's 14 SA periods, from 0.03 to 2
  // seconds.
  EXPECT_EQ(std::count(spectrum.out.begin(), spectrum.out.end(), '\n'), 1 + 15);
}

TEST(GmpeTool, FailuresPrintTheErrorAndWriteNoTable) {
  // These command lines parse correctly and are refused later, by the model, the model lookup or
  // the reading of --options, which is what separates status 1 from status 2.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"attenuation", "--model", "AkkarCagnan2010", "--vs30", "400", "--magnitudes", "6,7.7"},
       "ValidationError: Moment magnitude must be within the published range [5, 7.6].\n"},
      {{"spectrum", "--model", "AkkarCagnan2010", "--measure", "Rrup", "--magnitude", "6", "--distance", "10", "--vs30",
        "760"},
       "ValidationError: This GMPE requires Rjb distance.\n"},
      {{"spectrum", "--model", "Nobody", "--magnitude", "6", "--distance", "10", "--vs30", "760"},
       "LookupError: Unknown GMPE: Nobody\n"},
      {{"spectrum", "--model", "AkkarCagnan2010", "--options", "{", "--magnitude", "6", "--distance", "10", "--vs30",
        "760"},
       "ValidationError: --options is not valid JSON.\n"},
  };
  for (const auto& [arguments, message] : cases) {
    const ToolOutcome outcome = run_tool(arguments);
    EXPECT_EQ(outcome.status, 1) << message;
    // In the "6,7.7" case the first magnitude is valid and the second is not. Empty output means
    // the rows already computed for 6 are held back until the whole table is known to succeed.
    EXPECT_EQ(outcome.out, "") << message;
    EXPECT_EQ(outcome.err, message);
  }
}

TEST(GmpeTool, UsageErrorsExitWithTwo) {
  // No subcommand, a misspelt one, a missing --magnitudes, and text where a number belongs, once
  // inside a list and once alone.
  const std::vector<std::vector<std::string>> cases{
      {},
      {"evaluat"},
      {"attenuation", "--model", "AkkarCagnan2010", "--vs30", "400"},
      {"attenuation", "--model", "AkkarCagnan2010", "--vs30", "400", "--magnitudes", "6,x"},
      {"spectrum", "--model", "AkkarCagnan2010", "--magnitude", "six", "--distance", "10", "--vs30", "760"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const ToolOutcome outcome = run_tool(arguments);
    EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(arguments);
    EXPECT_EQ(outcome.out, "");
    // Only the prefix is checked, so the wording after it can change without breaking this test.
    EXPECT_THAT(outcome.err, StartsWith("velmora-gmpe: error: "));
  }
  const ToolOutcome help = run_tool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("evaluate"));
}

// The median column of an attenuation table, row by row.
std::vector<std::string> attenuation_medians(const std::string& table) {
  // Medians stay text, so that callers can compare the printed digits exactly or convert them when
  // only their order matters.
  std::vector<std::string> medians;
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    const std::size_t first = line.find(',');
    const std::size_t second = line.find(',', first + 1);
    // In the row "6.5,20.0,0.12,0.07,0.2" the commas stand at 3, 8 and 13, so the median starts at
    // 9 and is 13 - 8 - 1 = 4 characters long: "0.12".
    medians.push_back(line.substr(second + 1, line.find(',', second + 1) - second - 1));
  }
  return medians;
}

// Every listed model, given the inputs any of them needs, at a magnitude it takes. A model that
// floors its distance falls beyond the floor.
TEST(GmpeTool, EveryModelsMedianFallsWithDistance) {
  // The same object goes to every model, so a model must accept inputs it has no use for.
  const std::string inputs =
      R"({"rake_degrees": 0.0, "z1pt0_m": 100.0, "vs30_measured": false, "hypocentral_depth_km": 10.0})";
  const std::map<std::string_view, std::string> floored{{"CauzziFaccioli2008", "15,30,100"}};
  // Walks the model list itself, so a newly added model is tested without a change here, unless it
  // needs a further input or floors its distance.
  for (const GmpeModelEntry& entry : gmpe_models()) {
    const std::string_view name = entry.facts.type_name;
    SCOPED_TRACE(name);
    const LimitRange range = entry.facts.limits ? entry.facts.limits->magnitude : LimitRange{6.5, 6.5};
    // Takes 6.5 when the model's range holds it and the middle of the range otherwise: 7 to 9
    // would give 8. A model without limits gets the range 6.5 to 6.5 above, and so 6.5.
    const double magnitude = range.lower <= 6.5 && 6.5 <= range.upper ? 6.5 : 0.5 * (range.lower + range.upper);
    const std::string distances = floored.contains(name) ? floored.at(name) : "1,10,100";
    const ToolOutcome outcome = run_tool({"attenuation", "--model", std::string(name), "--vs30", "400", "--magnitudes",
                                          format_shortest(magnitude), "--distances", distances, "--inputs", inputs});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> medians = attenuation_medians(outcome.out);
    ASSERT_EQ(medians.size(), 3u);
    // The comparison is strict, so two distances under a model's floor, with equal medians, would
    // fail. This is why the floored model starts at 15 km instead of 1.
    EXPECT_GT(std::stod(medians[0]), std::stod(medians[1]));
    EXPECT_GT(std::stod(medians[1]), std::stod(medians[2]));
  }
}

// The model itself at the distances of the rupture the options state, with its geometry, a
// strike-slip rake and a hypocentre at the rupture's middle.
TEST(GmpeTool, FiniteRuptureModelsAreMeasuredToTheStatedRupture) {
  // Each pair states one rupture twice, as options and as a struct, and the two must be kept in
  // step. The empty pair ties the tool's defaults to those of ScenarioRupture, and the last one
  // shows that the struct's default side is the hanging wall, since only the option names it.
  const std::vector<std::pair<std::vector<std::string>, ScenarioRupture>> ruptures{
      {{}, ScenarioRupture{}},
      {{"--ztor", "2", "--width", "8", "--dip", "45", "--side", "footwall"},
       ScenarioRupture{.ztor_km = 2.0, .width_km = 8.0, .dip_degrees = 45.0, .side = RuptureSide::FOOTWALL}},
      {{"--dip", "30", "--side", "hanging-wall"}, ScenarioRupture{.dip_degrees = 30.0}},
  };
  for (const std::string_view name : {"ChiouYoungs2014", "CampbellBozorgnia2014", "AbrahamsonEtAl2014"}) {
    const GmpePtr model = get_gmpe(std::string(name));
    for (const auto& [options, rupture] : ruptures) {
      SCOPED_TRACE(std::string(name) + " " + ::testing::PrintToString(options));
      std::vector<std::string> arguments{"attenuation",
                                         "--model",
                                         std::string(name),
                                         "--vs30",
                                         "400",
                                         "--inputs",
                                         R"({"z1pt0_m": 100, "vs30_measured": false})",
                                         "--magnitudes",
                                         "6.5",
                                         "--distances",
                                         "0,3,30"};
      arguments.insert(arguments.end(), options.begin(), options.end());
      const ToolOutcome outcome = run_tool(arguments);
      ASSERT_EQ(outcome.status, 0) << outcome.err;
      std::vector<std::string> expected;
      // The same distances as in --distances above: for these models the swept distance is Rjb,
      // and the other measures are derived from it and the rupture.
      for (const double rjb_km : {0.0, 3.0, 30.0}) {
        const DistanceMeasures distances = rupture.distances_at(rjb_km, rupture.middle_depth_km());
        // The input distance is the derived rupture distance, as the measure RUPTURE demands, not
        // the swept Rjb. At Rjb 0 the two differ whenever the rupture is buried.
        const GmpeInput input({.magnitude = 6.5,
                               .distance_km = distances.rupture_km(),
                               .vs30_m_s = 400.0,
                               .distances = distances,
                               .distance_measure = DistanceMeasureType::RUPTURE,
                               .rake_degrees = 0.0,
                               .dip_degrees = rupture.dip_degrees,
                               .ztor_km = rupture.ztor_km,
                               .width_km = rupture.width_km,
                               .z1pt0_m = 100.0,
                               .vs30_measured = false,
                               .hypocentral_depth_km = rupture.middle_depth_km()});
        expected.push_back(format_shortest(std::exp(model->pga(input).mean_ln_g())));
      }
      // Compares printed digits, not values within a tolerance, so the tool has to build the same
      // input as above, down to the last bit that shows in the median.
      EXPECT_EQ(attenuation_medians(outcome.out), expected);
    }
  }
  // The spectrum is measured to the same rupture.
  const ToolOutcome spectrum = run_tool({"spectrum", "--model", "CampbellBozorgnia2014", "--vs30", "400", "--magnitude",
                                         "6.5", "--distance", "3", "--dip", "30"});
  ASSERT_EQ(spectrum.status, 0) << spectrum.err;
  const ToolOutcome attenuation = run_tool({"attenuation", "--model", "CampbellBozorgnia2014", "--vs30", "400",
                                            "--magnitudes", "6.5", "--distances", "3", "--dip", "30"});
  // The attenuation table was checked against the model above, so an equal PGA median shows that
  // the spectrum places its site by the same rupture.
  EXPECT_THAT(spectrum.out, StartsWith("imt,period_s,median_g,sigma_ln\nPGA,0.0," +
                                       attenuation_medians(attenuation.out).front() + ","));
}

TEST(GmpeTool, RuptureOptionsAndInputsEachHaveOneSource) {
  const std::string rupture_inputs_message =
      ": a finite-rupture model reads it from the rupture set by --ztor, --width, --dip and --side.\n";
  // The first case gives both --dip and --side, and the message names --dip alone: the run stops
  // at the first option that does not apply. The "-1" case shows that a negative number after
  // --distance is read as its value and refused later as an Rjb, with status 1.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--model", "AkkarCagnan2010", "--dip", "45", "--side", "footwall"},
       "ValidationError: --dip describes the rupture of a finite-rupture model; AkkarCagnan2010 reads its "
       "distance as given.\n"},
      {{"--model", "GulkanKalkan2002", "--side", "footwall"},
       "ValidationError: --side describes the rupture of a finite-rupture model; GulkanKalkan2002 reads its "
       "distance as given.\n"},
      {{"--model", "ChiouYoungs2014", "--inputs",
        R"({"z1pt0_m": 100, "vs30_measured": false, "distances": {"epicentral_km": 1, "hypocentral_km": 2,
            "joyner_boore_km": 1, "rx_km": 1}})"},
       "ValidationError: --inputs cannot give \"distances\"" + rupture_inputs_message},
      {{"--model", "CampbellBozorgnia2014", "--inputs", R"({"dip_degrees": 30})"},
       "ValidationError: --inputs cannot give \"dip_degrees\"" + rupture_inputs_message},
      {{"--model", "AbrahamsonEtAl2014", "--inputs", R"({"width_km": 5})"},
       "ValidationError: --inputs cannot give \"width_km\"" + rupture_inputs_message},
      {{"--model", "AbrahamsonEtAl2014", "--distance", "-1"}, "ValidationError: Rjb must be from 0 to 10000 km.\n"},
      // Site inputs still come from --inputs, under their documented names.
      {{"--model", "ChiouYoungs2014"}, "ValidationError: Chiou & Youngs (2014) requires z1pt0_m, vs30_measured.\n"},
  };
  for (const auto& [options, message] : cases) {
    std::vector<std::string> arguments{"spectrum", "--vs30", "400", "--magnitude", "6.5"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // Adds a distance unless the case brings its own, so that --distance is given exactly once and
    // the expected error is the one under test.
    if (std::ranges::find(options, "--distance") == options.end())
      arguments.insert(arguments.end(), {"--distance", "10"});
    const ToolOutcome outcome = run_tool(arguments);
    EXPECT_EQ(outcome.status, 1) << message;
    EXPECT_EQ(outcome.out, "") << message;
    EXPECT_EQ(outcome.err, message);
  }
}

TEST(GmpeTool, RuptureOptionsOutsideTheirRangeAreUsageErrors) {
  // Values at or just past the limits: 0 is excluded for width and dip but not for ztor, while
  // 1000 and 90 are the last accepted values. Infinity and text that is no number get the same
  // message as a number out of range.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--ztor", "-1"}, "--ztor: must be a number of at least 0"},
      {{"--ztor", "inf"}, "--ztor: must be a number of at least 0"},
      {{"--width", "0"}, "--width: must be a number greater than 0 and at most 1000"},
      {{"--width", "1001"}, "--width: must be a number greater than 0 and at most 1000"},
      {{"--dip", "0"}, "--dip: must be a number greater than 0 and at most 90"},
      {{"--dip", "90.5"}, "--dip: must be a number greater than 0 and at most 90"},
      {{"--dip", "steep"}, "--dip: must be a number greater than 0 and at most 90"},
      {{"--side", "above"}, "--side: above not in {hanging-wall,footwall}"},
  };
  for (const auto& [options, message] : cases) {
    std::vector<std::string> arguments{"attenuation",  "--model", "ChiouYoungs2014", "--vs30", "400",
                                       "--magnitudes", "6.5"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ToolOutcome outcome = run_tool(arguments);
    EXPECT_EQ(outcome.status, 2) << message;
    EXPECT_EQ(outcome.out, "") << message;
    // The whole error text is compared, including the closing hint, which the parser adds to its
    // message.
    EXPECT_EQ(outcome.err, "velmora-gmpe: error: " + message + "\nRun with --help for more information.\n");
  }
}

class GmpeToolFiles : public test::TempFolderTest {
 protected:
  void TearDown() override {
    // The registry belongs to the process and not to the test: without this, Local2024 would still
    // be registered when the next test in the same process runs.
    clear_user_defined_gmpes();
    TempFolderTest::TearDown();
  }

  std::string write(const std::string& name, const std::string& text) {
    // Binary mode keeps line endings as given. The unnamed stream is destroyed at the end of this
    // statement, which flushes and closes the file before its path is handed to the tool.
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return (folder_ / name).string();
  }
};

TEST_F(GmpeToolFiles, EvaluatesRegisteredUserModels) {
  const std::string file = write("local.json", R"({
  "schema": "velmora.user_gmpe.v1",
  "name": "Local2024",
  "region": "Anatolia",
  "tectonic_regime": "Active shallow crust",
  "distance_measure": "Rjb",
  "magnitude_range": [4.0, 7.5],
  "distance_range_km": [0.0, 200.0],
  "coefficients": {"c0": -3.0, "c1": 0.5},
  "mean_expression": "c0 + c1*M",
  "sigma_expression": "0.6",
  "mean_space": "ln_g",
  "sigma_space": "ln"
}
)");
  const std::string line =
      R"({"model": "Local2024", "imt": "PGA", "inputs": {"magnitude": 6, "distance_km": 10, "vs30_m_s": 760}})";
  // With magnitude 6 the mean is -3.0 + 0.5 * 6 = 0, which must print as 0.0. The sigma has no
  // parts, so tau and phi are left out of the answer.
  const ToolOutcome outcome = run_tool({"evaluate", "--user-gmpe", file}, line + "\n");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, R"({"mean_ln_g":0.0,"sigma_ln":0.6})"
                         "\n");

  // The same file is loaded a second time without clearing the registry, so repeating a
  // registration must not stop the listing. The user model comes last, with its name also serving
  // as the type name.
  const ToolOutcome listed = run_tool({"list", "--user-gmpe", file});
  EXPECT_THAT(listed.out, ::testing::EndsWith("\nLocal2024,Local2024,Anatolia,Active shallow crust,Rjb,4,7.5,0,200,yes,"
                                              "yes,yes,,\n"));

  // A model file that cannot be read ends the run before the request is answered, unlike a bad
  // request line, which gets its own answer.
  const ToolOutcome missing = run_tool({"evaluate", "--user-gmpe", (folder_ / "absent.json").string()}, line);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_THAT(missing.err, StartsWith("ValidationError: Could not read user-defined GMPE JSON: "));
}

// The real program: standard input to standard output, and its exit statuses.
TEST_F(GmpeToolFiles, TheProgramStreamsStandardInput) {
  const std::string line = R"({"model": "AkkarCagnan2010", "imt": "SA", "period_s": 1.0, )" + AC_INPUTS + "}";
  // The second request is valid JSON but not an object, so the stream carries one answer and one
  // error and still ends with status 0.
  const std::string input = write("requests.jsonl", line + "\n[]\n");
  const test::ProgramOutcome outcome =
      test::run_program(VELMORA_GMPE_EXECUTABLE, {"evaluate"}, folder_, {.in_file = input});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, answer(AkkarCagnan2010().sa(ac_input(), 1.0)) + "\n" +
                             error_answer("ValidationError", "The input line must be a JSON object.") + "\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(test::run_program(VELMORA_GMPE_EXECUTABLE, {}, folder_).status, 2);
}

// Standard output on a full disk: every subcommand, and help, fails with the loss reported.
TEST_F(GmpeToolFiles, TheProgramFailsWhenItsOutputIsLost) {
  std::string lines;
  const std::string line = R"({"model": "AkkarCagnan2010", "imt": "PGA", )" + AC_INPUTS + "}\n";
  // Ten thousand answers are far more than an output buffer usually holds, so writes fail while
  // evaluate is still running. The help text and the shorter tables may fail only at the final
  // flush, so that has to be checked too.
  for (int i = 0; i < 10000; ++i) lines += line;
  const std::string input = write("requests.jsonl", lines);
  const std::vector<std::vector<std::string>> cases{
      {"evaluate"},
      {"list"},
      {"attenuation", "--model", "AkkarCagnan2010", "--vs30", "400", "--magnitudes", "6.5"},
      {"spectrum", "--model", "ChiouYoungs2014", "--vs30", "400", "--magnitude", "6.5", "--distance", "10", "--inputs",
       R"({"z1pt0_m": 100, "vs30_measured": false})"},
      {"--help"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    // On Linux, /dev/full accepts being opened and fails writes with "no space left", which gives
    // a full disk without filling one.
    const test::ProgramOutcome outcome =
        test::run_program(VELMORA_GMPE_EXECUTABLE, arguments, folder_, {.in_file = input, .out_file = "/dev/full"});
    EXPECT_EQ(outcome.status, 1) << arguments.front();
    // The full text is compared, so the loss is reported once for the run and not once for each
    // answer that could not be written.
    EXPECT_EQ(outcome.err, "Error: Standard output could not be written; the output is incomplete.\n")
        << arguments.front();
  }
}

}  // namespace
}  // namespace velmora
