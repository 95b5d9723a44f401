/*
 * Exercises the command line in two ways: in process, through run_velmora_cli with string streams,
 * and as a real child process where signals, standard streams or a full output device matter.
 * Tests that run a model read the written package back from disk. Curves are judged by how they
 * relate to each other or to the level, not against stored rates. The exit statuses checked are 0
 * for success, 1 for a run that fails and 2 for arguments that are refused.
 */
#include "velmora/cli/command_line.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/run_program.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gmpe/model_list.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Tests rely on details of this project: its name is looked for in the exported manifest, and its
// vs30 text is replaced to make a softer site.
const std::string EXAMPLE = VELMORA_EXAMPLE_PROJECT;

// Compared character for character with the start of the help and with the text before a usage
// error, so adding, renaming or reordering a model choice means changing this string too.
const std::string USAGE =
    "usage: velmora [-h] --gmpe {kayabali-beyaz-2011-revised,kayabali-beyaz-2011,gulkan-kalkan-2002,"
    "akkar-cagnan-2010,BooreEtAl2014,AbrahamsonEtAl2014,CampbellBozorgnia2014,ChiouYoungs2014,AkkarBommer2010,"
    "AkkarSandikkayaBommer2014,BindiEtAl2014Rjb,LanzanoEtAl2019Rjb,AbrahamsonGulerce2020SInter,"
    "AbrahamsonEtAl2015SInter,AbrahamsonEtAl2018SInter,YoungsEtAl1997SInter,AbrahamsonGulerce2020SSlab,"
    "AbrahamsonEtAl2015SSlab,AbrahamsonEtAl2018SSlab,ToroEtAl2002,AtkinsonBoore2006,Campbell2003,TusaLanger2016}"
    " --levels LEVELS [--result-name RESULT_NAME] [--threads THREADS] project_file output_directory\n";

using Outcome = test::ProgramOutcome;

// The command-line function itself, its streams captured.
Outcome run_cli(std::vector<std::string> arguments) {
  // The program name takes the argv[0] slot, so callers list only the real arguments. It is
  // inserted before the pointers are collected, since inserting can move the strings and leave
  // earlier c_str() pointers dangling.
  arguments.insert(arguments.begin(), "velmora");
  std::vector<const char*> argv;
  argv.reserve(arguments.size());
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_velmora_cli(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

class CommandLineTest : public test::TempFolderTest {
 protected:
  // The real program. `interrupt`, when given, is sent to it after `interrupt_after`.
  Outcome run_program(const std::vector<std::string>& arguments, int interrupt = 0,
                      std::chrono::milliseconds interrupt_after = std::chrono::milliseconds(0)) {
    return test::run_program(VELMORA_EXECUTABLE, arguments, folder_,
                             {.interrupt = interrupt, .interrupt_after = interrupt_after});
  }

  // Only joins the path and creates nothing, so a test can later assert that a refused run left no
  // directory there.
  std::string output(const std::string& name) const { return (folder_ / name).string(); }
};

TEST_F(CommandLineTest, RunWritesThePackageSilentlyAndNeverReplacesIt) {
  const std::string package = output("package");
  // No result name is given, so the curve is expected in pga.csv. The list also has a space before
  // 0.1, which must not spoil that level.
  const Outcome first = run_program({EXAMPLE, package, "--gmpe", "akkar-cagnan-2010", "--levels", "0.05, 0.1,,0.2,"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "");

  const std::string curve = read(fs::path(package) / "hazard_curves" / "pga.csv");
  const std::string manifest = read(fs::path(package) / "project.json");
  // Blank level items are skipped: three rows of the three levels.
  EXPECT_THAT(curve, ::testing::MatchesRegex("intensity_measure,[^\n]*\r?\n"
                                             "PGA,0\\.05,g,[^\n]*\r?\n"
                                             "PGA,0\\.1,g,[^\n]*\r?\n"
                                             "PGA,0\\.2,g,[^\n]*\r?\n"));
  EXPECT_THAT(manifest, ::testing::HasSubstr("\"project_name\": \"Example Project\""));

  // Uses another model and other levels on purpose: if the second run replaced anything, the curve
  // would differ and the comparisons below would notice.
  const Outcome second = run_program({EXAMPLE, package, "--gmpe", "gulkan-kalkan-2002", "--levels", "0.1,0.2"});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "ValidationError: Export directory is not empty: \"" + package + "\".\n");
  EXPECT_EQ(read(fs::path(package) / "hazard_curves" / "pga.csv"), curve);
  EXPECT_EQ(read(fs::path(package) / "project.json"), manifest);
}

TEST_F(CommandLineTest, AliasesOfOneModelGiveTheSameCurveUnderTheResultName) {
  const Outcome revised =
      run_cli({EXAMPLE, output("a"), "--gmpe", "kayabali-beyaz-2011-revised", "--levels", "0.1,0.2,0.3"});
  // Needs a folder of its own, because an export into a directory that is not empty is refused.
  const Outcome short_alias = run_cli(
      {EXAMPLE, output("b"), "--gmpe", "kayabali-beyaz-2011", "--levels", "0.1,0.2,0.3", "--result-name", "design"});
  ASSERT_EQ(revised.status, 0) << revised.err;
  ASSERT_EQ(short_alias.status, 0) << short_alias.err;
  const std::string curve = read(fs::path(output("a")) / "hazard_curves" / "pga.csv");
  // Without this check, two empty texts would also compare equal below.
  EXPECT_NE(curve, "");
  EXPECT_EQ(read(fs::path(output("b")) / "hazard_curves" / "design.csv"), curve);
  // The result name takes the place of the default file name; it does not add a second file.
  EXPECT_FALSE(fs::exists(fs::path(output("b")) / "hazard_curves" / "pga.csv"));
}

// A finite-rupture model chosen by name runs on the fault example (the engine gives it the
// rupture's geometry) and its curve falls with the level.
TEST_F(CommandLineTest, FiniteRuptureModelByNameGivesAFallingCurve) {
  const std::string package = output("ask14");
  const Outcome outcome = run_cli({std::string(VELMORA_EXAMPLES) + "/fault_source_project.json", package, "--gmpe",
                                   "AbrahamsonEtAl2014", "--levels", "0.01,0.1,0.4"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  std::istringstream lines(read(fs::path(package) / "hazard_curves" / "pga.csv"));
  std::string line;
  // Drops the header row, so that the loop sees data rows only.
  std::getline(lines, line);
  std::vector<double> rates;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string field;
    // After four reads, field holds the fourth column, the annual exceedance rate; the three
    // before it are the measure, the level and the unit.
    for (int column = 0; column < 4; ++column) std::getline(fields, field, ',');
    // A rate that cannot be parsed becomes -1.0, which the checks below cannot accept: together
    // they hold only when all three rates are positive and falling.
    rates.push_back(parse_decimal(field).value_or(-1.0));
  }
  ASSERT_EQ(rates.size(), 3u);
  EXPECT_GT(rates[2], 0.0);
  EXPECT_GT(rates[0], rates[1]);
  EXPECT_GT(rates[1], rates[2]);
}

TEST_F(CommandLineTest, ThreadCountLeavesTheCurveUnchanged) {
  // Leaves --threads out, so this run uses the default of all cores and serves as the reference
  // for the limited ones.
  const Outcome all_cores =
      run_cli({EXAMPLE, output("all"), "--gmpe", "akkar-cagnan-2010", "--levels", "0.05,0.1,0.2"});
  ASSERT_EQ(all_cores.status, 0) << all_cores.err;
  const std::string curve = read(fs::path(output("all")) / "hazard_curves" / "pga.csv");
  // 1 and 1024 are the two ends of the accepted range. The curves are compared as text, so even a
  // change in the last printed digit, such as from summing in another order, would fail.
  for (const std::string threads : {"1", "2", "1024"}) {
    SCOPED_TRACE(threads);
    const Outcome limited = run_cli(
        {EXAMPLE, output(threads), "--gmpe", "akkar-cagnan-2010", "--levels", "0.05,0.1,0.2", "--threads", threads});
    ASSERT_EQ(limited.status, 0) << limited.err;
    EXPECT_EQ(limited.err, "");
    EXPECT_EQ(read(fs::path(output(threads)) / "hazard_curves" / "pga.csv"), curve);
  }
}

// A point-source curve with every catalogue model this build holds (each by its first choice) is
// positive and falls strictly with the level.
TEST_F(CommandLineTest, EveryCatalogueModelGivesACurveThatFallsWithLevel) {
  std::vector<std::string_view> tried_types;
  for (const CommandLineModelChoice& choice : command_line_model_choices()) {
    // Several choices can name the same model type, as the two Kayabali-Beyaz ones do; only the
    // first choice of a type is run.
    if (std::ranges::find(tried_types, choice.type_name) != tried_types.end()) continue;
    if (find_gmpe_model(choice.type_name)->factory == nullptr) continue;
    // Recorded only after the factory check, so the count at the end covers models that were
    // really run, not ones that were skipped.
    tried_types.push_back(choice.type_name);
    const std::string model(choice.choice);
    SCOPED_TRACE(model);
    const Outcome outcome = run_cli({EXAMPLE, output(model), "--gmpe", model, "--levels", "0.01,0.05,0.1,0.2,0.4"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream curve(read(fs::path(output(model)) / "hazard_curves" / "pga.csv"));
    std::string line;
    std::getline(curve, line);  // intensity_measure,intensity_level,unit,annual_exceedance_rate,...
    std::vector<double> rates;
    while (std::getline(curve, line)) {
      std::istringstream fields(line);
      std::string field;
      for (int column = 0; column < 4; ++column) std::getline(fields, field, ',');
      // stod throws on text that is not a number, which ends the test as a failure.
      rates.push_back(std::stod(field));
    }
    ASSERT_EQ(rates.size(), 5U);
    EXPECT_GT(rates.back(), 0.0);
    // Sorting by greater still accepts ties: 0.3, 0.2, 0.2 counts as sorted. The adjacent_find
    // check that follows rules out equal neighbours, and the two together mean strictly falling.
    EXPECT_TRUE(std::ranges::is_sorted(rates, std::greater<>())) << ::testing::PrintToString(rates);
    EXPECT_EQ(std::ranges::adjacent_find(rates), rates.end()) << ::testing::PrintToString(rates);
  }
  // Keeps the test from passing with little or nothing run if the skips above were to drop most
  // models.
  EXPECT_GE(tried_types.size(), 12U);
}

// TusaLanger2016 defines no site class for Vs30 180-360 m/s: a run at such a site fails with its
// refusal and leaves no package.
TEST_F(CommandLineTest, TusaLangerRunAtASiteOfItsMissingClassFails) {
  std::string project = read(EXAMPLE);
  const std::string rock = "\"vs30\": 760.0";
  // Stops here if the example's text has changed, since replace at npos would throw instead of
  // giving a clear failure.
  ASSERT_NE(project.find(rock), std::string::npos);
  project.replace(project.find(rock), rock.size(), "\"vs30\": 300.0");
  const fs::path soft_site = folder_ / "soft_site.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the run opens it.
  std::ofstream(soft_site) << project;
  const Outcome outcome =
      run_cli({soft_site.string(), output("out"), "--gmpe", "TusaLanger2016", "--levels", "0.1,0.2"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "ValidationError: Tusa & Langer (2016) does not define site class C (Vs30 180-360 m/s).\n");
  EXPECT_FALSE(fs::exists(output("out")));
}

// The error is only the part after "velmora: error: ", without the newline; the loop adds the
// usage text and both of these.
struct UsageCase {
  std::vector<std::string> arguments;
  std::string error;
};

// The test never writes p.json, so a status of 2 with these messages also shows that arguments are
// refused before the project file is read.
TEST_F(CommandLineTest, UsageErrorsPrintTheUsageLineAndExitWithTwo) {
  const std::string out = output("out");
  std::vector<UsageCase> cases{
      // The national models' catalogue names are not choices, and choices are case-sensitive.
      {{"p.json", out, "--gmpe", "KayabaliBeyaz2011Revised", "--levels", "0.1,0.2"},
       "--gmpe: invalid choice: 'KayabaliBeyaz2011Revised'"},
      {{"p.json", out, "--gmpe", "booreetal2014", "--levels", "0.1,0.2"}, "--gmpe: invalid choice: 'booreetal2014'"},
      {{"p.json", out, "--levels", "0.1,0.2"}, "--gmpe is required"},
      {{"p.json", "--gmpe", "akkar-cagnan-2010", "--levels", "0.1,0.2"}, "output_directory is required"},
      {{"p.json", out, "--gmpe", "akkar-cagnan-2010", "--levels", "0.1,0.2", "--period", "1"},
       "The following arguments were not expected: 1 --period"},
  };
  // A thread count is a whole number from 1 to 1024, in plain digits.
  for (const std::string threads : {"0", "-2", "1.5", "two", "1025", "99999999999999999999"}) {
    cases.push_back({{"p.json", out, "--gmpe", "akkar-cagnan-2010", "--levels", "0.1,0.2", "--threads", threads},
                     "--threads: invalid thread count: '" + threads + "' (a whole number from 1 to 1024)"});
  }
  for (const UsageCase& usage_case : cases) {
    SCOPED_TRACE(usage_case.error);
    const Outcome outcome = run_cli(usage_case.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, USAGE + "velmora: error: " + usage_case.error + "\n");
  }
  // One check after the loop is enough, because the cases that name an output directory share this
  // one.
  EXPECT_FALSE(fs::exists(out));
}

// Unlike UsageCase, the error here is the complete expected text of standard error, with the error
// kind and the newline.
struct FailureCase {
  std::string levels;
  std::string error;
};

TEST_F(CommandLineTest, RunFailuresPrintTheErrorKindAndMessageAndExitWithOne) {
  const std::string missing = output("missing.json");
  // These lists are accepted as arguments and refused only once the run starts, hence status 1 and
  // no usage text. "," leaves no levels after blank items are skipped, and "0.1" leaves one where
  // two are needed.
  const std::vector<FailureCase> cases{
      {",", "ValidationError: At least one intensity level is required.\n"},
      {"0.1, abc", "ValidationError: Intensity level \"abc\" is not a number.\n"},
      {"0.1", "ValidationError: At least two intensity levels are required.\n"},
  };
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.error);
    const Outcome outcome =
        run_cli({EXAMPLE, output("out"), "--gmpe", "akkar-cagnan-2010", "--levels", failure.levels});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, failure.error);
  }
  // A choice whose model is not part of this build parses, then fails to run.
  for (std::string_view name : INTERNATIONAL_MAJOR_GMPE_NAMES) {
    if (find_builtin_gmpe_entry(name)->gmpe_type().has_default_model()) continue;
    const Outcome outcome = run_cli({EXAMPLE, output("out"), "--gmpe", std::string(name), "--levels", "0.1,0.2"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "LookupError: GMPE is not available in this build: \"" + std::string(name) + "\".\n");
    // One absent model is enough to show the message; a build that holds them all runs nothing in
    // this loop.
    break;
  }
  // A misspelt key of the project file is refused on one line, naming it, before anything runs.
  const fs::path misspelt = folder_ / "misspelt.json";
  std::string fault_project = read(fs::path(VELMORA_EXAMPLES) / "fault_source_project.json");
  // 13 is the length of "dip_degrees" with its two quotes. Only the first occurrence is changed,
  // which is why the expected message points at sources[0].
  fault_project.replace(fault_project.find("\"dip_degrees\""), 13, "\"dip_degree\"");
  std::ofstream(misspelt) << fault_project;
  const Outcome strict =
      run_cli({misspelt.string(), output("out"), "--gmpe", "akkar-cagnan-2010", "--levels", "0.1,0.2"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, "ValidationError: sources[0].dip_degree: unknown key (did you mean \"dip_degrees\"?).\n");
  // The project file's error is followed by its cause.
  const Outcome unreadable = run_cli({missing, output("out"), "--gmpe", "akkar-cagnan-2010", "--levels", "0.1,0.2"});
  EXPECT_EQ(unreadable.status, 1);
  // Only the start is fixed; the wording of the underlying file error is left open.
  EXPECT_THAT(unreadable.err, ::testing::StartsWith("ValidationError: Project file could not be read: \"" + missing +
                                                    "\".\nCaused by FileSystemError: "));
  EXPECT_FALSE(fs::exists(output("out")));
}

// An area source of fine sectors, well below the work cap, that takes far longer than the wait.
const std::string LONG_PROJECT = R"({
  "schema_version": "0.3", "name": "Long", "site": {"name": "S", "latitude": 40.0, "longitude": 30.0, "vs30": 760.0},
  "project_id": "6f1d2a4b-8c3e-4f57-9a21-3b7c5d9e0f42", "created_utc": "2026-01-01T00:00:00+00:00",
  "sources": [{"type": "area", "name": "A", "source_id": "A1",
    "mfd": {"a_value": 4.0, "b_value": 1.0, "min_magnitude": 4.0, "max_magnitude": 8.0, "bin_width": 0.01},
    "polygon": [{"latitude": 39.0, "longitude": 29.0}, {"latitude": 39.0, "longitude": 31.0},
                {"latitude": 41.0, "longitude": 31.0}, {"latitude": 41.0, "longitude": 29.0}],
    "annulus_width_km": 1.0, "annulus_angular_step_degrees": 0.5,
    "nodal_plane_distribution": [{"strike_degrees": 0.0, "dip_degrees": 60.0, "rake_degrees": 90.0, "weight": 1.0}]}]
})";

// Needs the child process, since a signal raised in process would reach the test runner itself.
TEST_F(CommandLineTest, InterruptEndsTheRunWithStatusOneAndNoPackage) {
  const fs::path project = folder_ / "long.json";
  std::ofstream(project) << LONG_PROJECT;
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    // The signal must arrive while the calculation is still going. Steps of 0.5 degrees cut a full
    // ring into 720 sectors, and magnitudes 4.0 to 8.0 in bins of 0.01 make 400 bins, which keeps
    // the run busy past 1.5 s. Shrinking the project or making the engine much faster could let it
    // finish first.
    const Outcome outcome =
        run_program({project.string(), output("package"), "--gmpe", "akkar-cagnan-2010", "--levels", "0.1,0.2"}, signal,
                    std::chrono::milliseconds(1500));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "Interrupted.\n");
    EXPECT_FALSE(fs::exists(output("package")));
    // Lists the whole folder, so partial output left under another name would fail as well. It
    // also means that the second signal starts from the same state as the first.
    EXPECT_EQ(entries(), std::vector<std::string>{"long.json"});
  }
}

// Uses no fixture, because help writes no files.
TEST(CommandLine, HelpPrintsUsageDescriptionAndArgumentsAndExitsWithZero) {
  const Outcome outcome = run_cli({"--help"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out.substr(0, USAGE.size()), USAGE);
  EXPECT_THAT(outcome.out, ::testing::HasSubstr("\nRun a Velmora project JSON file.\n"));
  EXPECT_THAT(outcome.out, ::testing::HasSubstr(
                               "--levels LEVELS       Comma-separated intensity levels in g, e.g. 0.05,0.1,0.2,0.4\n"));
  EXPECT_THAT(outcome.out,
              ::testing::HasSubstr("--threads THREADS     number of threads, 1 to 1024 (default: all cores)\n"));
  EXPECT_EQ(run_cli({"-h"}).out, outcome.out);
}

// The real program puts help on standard output and a usage error on standard error, with the
// function's exit statuses.
TEST_F(CommandLineTest, TheProgramWritesHelpAndUsageErrorsToTheirStreams) {
  // The in-process test already pins the help text, so this one only asks whether the program
  // passes it on unchanged and to the right stream.
  const Outcome help = run_program({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, run_cli({"--help"}).out);
  EXPECT_EQ(help.err, "");

  const Outcome usage = run_program({"p.json", output("out"), "--levels", "0.1,0.2"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err, USAGE + "velmora: error: --gmpe is required\n");
}

// Help that cannot be written, on a full disk, is a failure, and so is the release gate's.
TEST_F(CommandLineTest, TheProgramsFailWhenTheirOutputIsLost) {
  for (const std::string program : {VELMORA_EXECUTABLE, VELMORA_RELEASE_EXECUTABLE}) {
    // Writes to /dev/full fail as if the disk had no space left. Buffered text can seem accepted
    // until it is flushed, so a program has to check the stream after its last write to report
    // this. The helper is called directly because the fixture's run_program is tied to one
    // executable and offers no output file.
    const Outcome lost = test::run_program(program, {"--help"}, folder_, {.out_file = "/dev/full"});
    EXPECT_EQ(lost.status, 1) << program;
    EXPECT_EQ(lost.err, "Error: Standard output could not be written; the output is incomplete.\n") << program;
  }
}

}  // namespace
}  // namespace velmora
