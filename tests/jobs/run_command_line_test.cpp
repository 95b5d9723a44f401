#include "velmora/jobs/run_command_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/gmpe/registry.hpp"

namespace velmora {
namespace run_command_line_cases {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const fs::path EXAMPLES = VELMORA_EXAMPLES;
const std::string USAGE =
    "usage: velmora-run [-h] [--threads THREADS] [--progress {auto,always,never}] job_file output_directory\n";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class RunCommandLineTest : public test::TempFolderTest {
 protected:
  // Runs the command line in this process; standard error counts as a terminal when `terminal`.
  static Outcome run(std::vector<std::string> arguments, bool terminal = false) {
    arguments.insert(arguments.begin(), "velmora-run");
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_velmora_run_cli(static_cast<int>(argv.size()), argv.data(), out, err, terminal);
    return {status, out.str(), err.str()};
  }
  std::string output(const std::string& name) const { return (folder_ / name).string(); }
  // A job of one PGA map named `map` over the sites `rows` (CSV rows after the header) of an example
  // project, at the return periods `periods` (a JSON array).
  fs::path write_site_list_job(const std::string& project, const std::string& map, const std::string& periods,
                               const std::string& rows) const {
    std::ofstream(folder_ / "sites.csv") << "site_name,latitude,longitude,vs30_m_s\n" << rows;
    const fs::path job = folder_ / "job.json";
    std::ofstream(job) << R"({"schema_version": "velmora.job.v1", "project_file": ")" << (EXAMPLES / project).string()
                       << R"(", "gmpe": {"name": "AkkarCagnan2010"},
      "intensity_measures": [{"imt": "PGA", "levels": [0.001, 0.01, 0.1, 1.0]}],
      "maps": [{"name": ")"
                       << map << R"(", "sites_csv": "sites.csv", "return_periods_years": )" << periods << "}]}";
    return job;
  }
};

TEST_F(RunCommandLineTest, UsageErrorsExitWithTwoAndTheUsageLine) {
  const std::string job = (EXAMPLES / "jobs" / "site_curves.json").string();
  const std::vector<std::vector<std::string>> cases{{},
                                                    {job},
                                                    {job, output("a"), "--threads", "0"},
                                                    {job, output("a"), "--progress", "sometimes"},
                                                    {job, output("a"), "--levels", "0.1"}};
  for (const auto& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.err, StartsWith(USAGE + "velmora-run: error: "));
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_FALSE(fs::exists(output("a")));
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, StartsWith(USAGE));
}

TEST_F(RunCommandLineTest, FailuresExitWithOneAndTheErrorKind) {
  const fs::path job = folder_ / "job.json";
  std::ofstream(job) << R"({"schema_version": "velmora.job.v2"})";
  const Outcome bad = run({job.string(), output("out")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "ValidationError: schema_version: must be \"velmora.job.v1\".\n");

  const Outcome missing = run({output("absent.json"), output("out")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, StartsWith("FileSystemError: "));
  EXPECT_FALSE(fs::exists(output("out")));
}

// Every example job runs; progress goes to standard error only when asked for or on a terminal.
TEST_F(RunCommandLineTest, EveryExampleJobRuns) {
  std::size_t examples = 0;
  for (const auto& entry : fs::directory_iterator(EXAMPLES / "jobs")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string name = entry.path().stem().string();
    const Outcome quiet = run({entry.path().string(), output(name)});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out + quiet.err, "");
    EXPECT_TRUE(fs::is_regular_file(folder_ / name / "results" / "project.json"));
    ++examples;
  }
  EXPECT_EQ(examples, 6u);
  clear_user_defined_gmpes();

  const std::string grid = (EXAMPLES / "jobs" / "grid_map.json").string();
  const Outcome shown = run({grid, output("shown"), "--progress", "always", "--threads", "2"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_THAT(shown.err, StartsWith("Prepared 3 sources (elapsed "));
  EXPECT_THAT(shown.err, HasSubstr("Map grid_PGA: 12 of 12 sites done (elapsed "));
  EXPECT_EQ(run({grid, output("terminal")}, true).err.empty(), false);
  EXPECT_EQ(run({grid, output("never"), "--progress", "never"}, true).err, "");
}

// A map whose sites fail still succeeds: one warning line per map on standard error, whatever
// --progress asks, and the count in the run record. A site out of the sources' reach has zero
// hazard, and its failure says so.
TEST_F(RunCommandLineTest, AMapWithFailingSitesWarnsAndRecordsTheCount) {
  const fs::path job = write_site_list_job("point_source_project.json", "list", "[475, 2475]",
                                           "near,39.92,32.85,760\nfar,0,0,760\nfarther,1,1,760\n");
  const Outcome outcome = run({job.string(), output("out"), "--progress", "never"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err,
            "Map list: 2 of 3 sites failed; see results/hazard_maps/list_PGA_475yr_failures.csv\n"
            "Map list: 3 of 3 sites failed; see results/hazard_maps/list_PGA_2475yr_failures.csv\n");
  const Json record = parse_json_strict(read(folder_ / "out" / "velmora_run.json"));
  EXPECT_EQ(record.at("map_failures").at(0), Json({{"failed_sites", 2},
                                                   {"failures_file", "results/hazard_maps/list_PGA_475yr_failures.csv"},
                                                   {"map", "list"},
                                                   {"result", "list_PGA_475yr"},
                                                   {"sites", 3}}));
  const std::string failures = read(folder_ / "out" / "results" / "hazard_maps" / "list_PGA_475yr_failures.csv");
  EXPECT_THAT(failures,
              HasSubstr("far,0.0,0.0,\"Zero hazard: the PGA hazard curve is 0 at every level, so no level has "
                        "the annual rate 0.00210526 (return period 475 years).\""));
}

// A site beyond every area source's reach, even on the far side of the Earth, has zero hazard like
// any site out of the sources' reach: no source refuses it.
TEST_F(RunCommandLineTest, ASiteBeyondEveryAreaSourcesReachHasZeroHazard) {
  const fs::path job =
      write_site_list_job("area_source_project.json", "m", "[475]", "near,40.6,30.5,760\nantipodal,0,0,760\n");
  const Outcome outcome = run({job.string(), output("out")});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(read(folder_ / "out" / "results" / "hazard_maps" / "m_PGA_475yr_failures.csv"),
            "site_name,latitude,longitude,error\r\n"
            "antipodal,0.0,0.0,\"Zero hazard: the PGA hazard curve is 0 at every level, so no level has the annual "
            "rate 0.00210526 (return period 475 years).\"\r\n");
}

// An output place that cannot be written fails before anything is computed (no progress line),
// naming the folder the user gave: a folder of the kernel's, and a read-only folder.
TEST_F(RunCommandLineTest, AnOutputPlaceThatCannotBeWrittenFailsAtOnce) {
  const std::string job = (EXAMPLES / "jobs" / "grid_map.json").string();
  const Outcome kernel = run({job, "/proc/velmora-out", "--progress", "always"});
  EXPECT_EQ(kernel.status, 1);
  EXPECT_EQ(kernel.err,
            "FileSystemError: filesystem error: cannot write a job output: No such file or directory "
            "[/proc/velmora-out]\n");

  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const fs::path locked = folder_ / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string out = (locked / "new" / "out").string();
  const Outcome refused = run({job, out, "--progress", "always"});
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "FileSystemError: filesystem error: cannot write a job output: Permission denied [" + out + "]\n");
  EXPECT_TRUE(fs::is_empty(locked));
}

// The program itself: a run prints nothing, and an interrupt leaves no output behind.
TEST_F(RunCommandLineTest, ProgramRunsAndStopsCleanlyOnInterrupt) {
  const test::ProgramOutcome done = test::run_program(
      VELMORA_RUN_EXECUTABLE, {(EXAMPLES / "jobs" / "site_curves.json").string(), output("done")}, folder_);
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out + done.err, "");

  const fs::path job = folder_ / "long.json";
  std::ofstream(job) << R"({"schema_version": "velmora.job.v1", "project_file": ")"
                     << (EXAMPLES / "area_source_project.json").string() << R"(",
    "gmpe": {"name": "AkkarCagnan2010"}, "intensity_measures": [{"imt": "PGA", "levels": [0.01, 0.1, 1.0]}],
    "maps": [{"name": "m", "grid": {"longitude_min": 29, "longitude_max": 32, "latitude_min": 39, "latitude_max": 42,
              "spacing_deg": 0.01, "vs30_m_s": 760}, "return_periods_years": [475]}]})";
  const test::ProgramOutcome stopped =
      test::run_program(VELMORA_RUN_EXECUTABLE, {job.string(), output("stopped"), "--progress", "always"}, folder_,
                        {.interrupt = SIGINT, .interrupt_when_err_has = "Prepared"});
  EXPECT_EQ(stopped.status, 1);
  EXPECT_THAT(stopped.err, EndsWith("Interrupted.\n"));
  EXPECT_FALSE(fs::exists(output("stopped")));
}

// Help that cannot be written, on a full disk, is a failure.
TEST_F(RunCommandLineTest, ProgramFailsWhenItsOutputIsLost) {
  const test::ProgramOutcome lost =
      test::run_program(VELMORA_RUN_EXECUTABLE, {"--help"}, folder_, {.out_file = "/dev/full"});
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.err, "Error: Standard output could not be written; the output is incomplete.\n");
}

}  // namespace run_command_line_cases
}  // namespace velmora
