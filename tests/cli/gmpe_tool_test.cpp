#include "velmora/cli/gmpe_tool.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/format.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"
#include "velmora/gmpe/registry.hpp"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string AC_INPUTS =
    R"("inputs": {"magnitude": 6.5, "distance_km": 20.0, "distance_measure": "Rjb", "vs30_m_s": 400.0})";

GmpeInput ac_input() {
  return GmpeInput({.magnitude = 6.5, .distance_km = 20.0, .vs30_m_s = 400.0, .distance_measure = "Rjb"});
}

// The answer line the evaluator must give for a record.
std::string answer(const LognormalGroundMotion& motion) {
  return "{\"mean_ln_g\":" + format_shortest(motion.mean_ln_g()) +
         ",\"sigma_ln\":" + format_shortest(motion.sigma_ln()) + ",\"tau_ln\":" + format_shortest(*motion.tau_ln()) +
         ",\"phi_ln\":" + format_shortest(*motion.phi_ln()) + "}";
}

std::string error_answer(const std::string& kind, const std::string& message) {
  return R"({"error":{"kind":")" + kind + R"(","message":")" + message + "\"}}";
}

TEST(GmpeToolEvaluate, AnswersWithTheRecordOfTheModelItself) {
  EXPECT_EQ(evaluate_model_line(R"({"model": "AkkarCagnan2010", "imt": "SA", "period_s": 1.0, )" + AC_INPUTS + "}"),
            answer(AkkarCagnan2010().sa(ac_input(), 1.0)));
  EXPECT_EQ(evaluate_model_line(R"({"model": "AkkarCagnan2010", "options": {"faulting_style": "reverse"},
                                    "imt": "PGA", "period_s": null, )" +
                                AC_INPUTS + "}"),
            answer(AkkarCagnan2010(FaultingStyle::REVERSE).pga(ac_input())));
  EXPECT_EQ(evaluate_model_line(R"({"model": "KayabaliBeyaz2011Revised", "imt": "PGA", "inputs": {"magnitude": 6,
                                    "distance_km": 20, "vs30_m_s": 760, "rake_degrees": null, "backarc": false}})"),
            R"({"mean_ln_g":)" +
                format_shortest(KayabaliBeyaz2011Revised()
                                    .pga(GmpeInput({.magnitude = 6.0, .distance_km = 20.0, .vs30_m_s = 760.0}))
                                    .mean_ln_g()) +
                R"(,"sigma_ln":0.707})");
}

TEST(GmpeToolEvaluate, AnswersABadLineWithItsError) {
  const std::string pga = R"("imt": "PGA", )" + AC_INPUTS;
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

struct ToolOutcome {
  int status;
  std::string out;
  std::string err;
};

ToolOutcome run_tool(std::vector<std::string> arguments, const std::string& input = {}) {
  arguments.insert(arguments.begin(), "velmora-gmpe");
  std::vector<const char*> argv;
  argv.reserve(arguments.size());
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_velmora_gmpe_cli(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

TEST(GmpeTool, EvaluateAnswersEveryLineInOrderAndGoesOnAfterBadOnes) {
  const std::string good = R"({"model": "AkkarCagnan2010", "imt": "PGA", )" + AC_INPUTS + "}";
  const ToolOutcome outcome = run_tool({"evaluate"}, good + "\nnope\r\n\n" + good);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  const std::string pga = answer(AkkarCagnan2010().pga(ac_input()));
  const std::string not_json = error_answer("ValidationError", "The input line is not valid JSON.");
  EXPECT_EQ(outcome.out, pga + "\n" + not_json + "\n" + not_json + "\n" + pga + "\n");
}

TEST(GmpeTool, ListDescribesEveryModel) {
  const ToolOutcome outcome = run_tool({"list"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_THAT(outcome.out, StartsWith("type_name,name,region,tectonic_regime,distance_measure,min_magnitude,"
                                      "max_magnitude,min_distance_km,max_distance_km,in_catalogue,available,pga,"
                                      "sa_periods_s,description\nKayabaliBeyaz2011Revised,Kayabali & Beyaz (2011) "
                                      "Revised,Turkiye,Active Shallow Crust,Repi,4,7.4,0,200,yes,yes,yes,,\n"));
  EXPECT_THAT(outcome.out,
              HasSubstr("\nAkkarCagnan2010,Akkar & Cagnan (2010),Turkiye,Active Shallow Crust,Rjb,5,7.6,"
                        "0,200,yes,yes,yes,0.03 0.05 0.075 0.1 0.15 0.2 0.25 0.3 0.4 0.5 0.75 1 1.5 2,\n"));
  EXPECT_THAT(outcome.out, HasSubstr("\nIdriss2014,Idriss (2014),International,Active Shallow Crust,Rrup,5,8.5,0,150,"
                                     "no,yes,yes,0.1 0.2 0.5 1 2,\n"));
  // An intraslab model defined as the offset form of its interface partner says so.
  EXPECT_THAT(outcome.out, HasSubstr("\nAbrahamsonGulerce2020SSlab,Abrahamson & Gulerce (2020) Subduction Intraslab — "
                                     "Global,International,Subduction Intraslab,Rrup,5,9.5,0,500,yes,yes,yes,"
                                     "0.1 0.2 0.5 1 2,\"Offset form of the AG20 interface model"));
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1 + 27);
}

TEST(GmpeTool, AttenuationAndSpectrumTabulateTheModel) {
  const ToolOutcome attenuation =
      run_tool({"attenuation", "--model", "AkkarCagnan2010", "--vs30", "400", "--magnitudes", "6.5", "--distances",
                "20, 50", "--imt", "SA", "--period", "1"});
  ASSERT_EQ(attenuation.status, 0) << attenuation.err;
  const LognormalGroundMotion at_20 = AkkarCagnan2010().sa(ac_input(), 1.0);
  EXPECT_THAT(attenuation.out,
              StartsWith("magnitude,distance_km,median_g,minus_one_sigma_g,plus_one_sigma_g\n6.5,20.0," +
                         format_shortest(std::exp(at_20.mean_ln_g())) + "," +
                         format_shortest(std::exp(at_20.mean_ln_g() - at_20.sigma_ln())) + "," +
                         format_shortest(std::exp(at_20.mean_ln_g() + at_20.sigma_ln())) + "\n6.5,50.0,"));

  const ToolOutcome spectrum =
      run_tool({"spectrum", "--model", "AkkarCagnan2010", "--options", R"({"faulting_style": "normal"})", "--magnitude",
                "6.5", "--distance", "20", "--vs30", "400"});
  ASSERT_EQ(spectrum.status, 0) << spectrum.err;
  EXPECT_THAT(spectrum.out,
              StartsWith("imt,period_s,median_g,sigma_ln\nPGA,0.0," +
                         format_shortest(std::exp(AkkarCagnan2010("normal").pga(ac_input()).mean_ln_g()))));
  EXPECT_THAT(spectrum.out, HasSubstr("\nSA,2.0,"));
  EXPECT_EQ(std::count(spectrum.out.begin(), spectrum.out.end(), '\n'), 1 + 15);
}

TEST(GmpeTool, FailuresPrintTheErrorAndWriteNoTable) {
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
    EXPECT_EQ(outcome.out, "") << message;
    EXPECT_EQ(outcome.err, message);
  }
}

TEST(GmpeTool, UsageErrorsExitWithTwo) {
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
    EXPECT_THAT(outcome.err, StartsWith("velmora-gmpe: error: "));
  }
  const ToolOutcome help = run_tool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("evaluate"));
}

class GmpeToolFiles : public test::TempFolderTest {
 protected:
  void TearDown() override {
    clear_user_defined_gmpes();
    TempFolderTest::TearDown();
  }

  std::string write(const std::string& name, const std::string& text) {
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
  const ToolOutcome outcome = run_tool({"evaluate", "--user-gmpe", file}, line + "\n");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, R"({"mean_ln_g":0.0,"sigma_ln":0.6})"
                         "\n");

  const ToolOutcome listed = run_tool({"list", "--user-gmpe", file});
  EXPECT_THAT(listed.out, ::testing::EndsWith("\nLocal2024,Local2024,Anatolia,Active shallow crust,Rjb,4,7.5,0,200,yes,"
                                              "yes,yes,,\n"));

  const ToolOutcome missing = run_tool({"evaluate", "--user-gmpe", (folder_ / "absent.json").string()}, line);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_THAT(missing.err, StartsWith("ValidationError: Could not read user-defined GMPE JSON: "));
}

// The real program: standard input to standard output, and its exit statuses.
TEST_F(GmpeToolFiles, TheProgramStreamsStandardInput) {
  const std::string line = R"({"model": "AkkarCagnan2010", "imt": "SA", "period_s": 1.0, )" + AC_INPUTS + "}";
  const std::string input = write("requests.jsonl", line + "\n[]\n");
  const test::ProgramOutcome outcome =
      test::run_program(VELMORA_GMPE_EXECUTABLE, {"evaluate"}, folder_, {.in_file = input});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, answer(AkkarCagnan2010().sa(ac_input(), 1.0)) + "\n" +
                             error_answer("ValidationError", "The input line must be a JSON object.") + "\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(test::run_program(VELMORA_GMPE_EXECUTABLE, {}, folder_).status, 2);
}

}  // namespace
}  // namespace velmora
