// velmora-run under mpirun on this machine: the same output bytes for any number of processes, one
// message for a failure, and a clean end when a process dies.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ios>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.hpp"
#include "support/temp_folder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path EXAMPLES = VELMORA_EXAMPLES;

class MpiRunTest : public test::TempFolderTest {
 protected:
  // A job over the example point source: the site's curves and return periods, a site list with a
  // site too far away to reach the rate (kept as a failure) and a small grid, at two return periods.
  fs::path write_job() const {
    std::ofstream(folder_ / "sites.csv") << "site_name,latitude,longitude,vs30_m_s\nnear,39.92,32.85,760\n"
                                            "far,0,0,760\nsoft,39.95,32.9,300\nwest,39.9,32.5,560\n";
    fs::path job = folder_ / "job.json";
    std::ofstream(job) << R"({"schema_version": "velmora.job.v1", "project_file": ")"
                       << (EXAMPLES / "point_source_project.json").string() << R"(",
      "gmpe": {"name": "AkkarCagnan2010"},
      "intensity_measures": [{"imt": "PGA", "levels": [0.001, 0.01, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0]}],
      "return_periods": {"return_periods_years": [475]},
      "maps": [{"name": "list", "sites_csv": "sites.csv", "return_periods_years": [475, 2475]},
               {"name": "grid", "grid": {"longitude_min": 32.7, "longitude_max": 33.0, "latitude_min": 39.8,
                "latitude_max": 40.0, "spacing_deg": 0.1, "vs30_m_s": 760}, "return_periods_years": [475]}]})";
    return job;
  }

  // A job whose one map takes long enough to act on its processes while it runs.
  fs::path write_long_map_job() const {
    const fs::path job = folder_ / "long.json";
    std::ofstream(job) << R"({"schema_version": "velmora.job.v1", "project_file": ")"
                       << (EXAMPLES / "area_source_project.json").string() << R"(",
      "gmpe": {"name": "AkkarCagnan2010"}, "intensity_measures": [{"imt": "PGA", "levels": [0.01, 0.1, 1.0]}],
      "maps": [{"name": "m", "grid": {"longitude_min": 29, "longitude_max": 32, "latitude_min": 39,
                "latitude_max": 42, "spacing_deg": 0.01, "vs30_m_s": 760}, "return_periods_years": [475]}]})";
    return job;
  }

  // Starts mpirun with `ranks` processes of velmora-run on `job` without waiting for it, standard
  // output discarded and standard error written to `err_file`; returns its process id, or 0.
  static pid_t start_launch(int ranks, const fs::path& job, const fs::path& output, const std::string& progress,
                            const fs::path& err_file) {
    std::vector<std::string> texts{VELMORA_MPIRUN,        "--oversubscribe",      "-np",
                                   std::to_string(ranks), VELMORA_RUN_EXECUTABLE, job.string(),
                                   output.string(),       "--progress",           progress};
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t launcher = 0;
    const int failed = posix_spawn(&launcher, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? launcher : 0;
  }

  static test::ProgramOutcome run_ranks(int ranks, const std::vector<std::string>& arguments, const fs::path& folder) {
    std::vector<std::string> launch{"--oversubscribe", "-np", std::to_string(ranks), VELMORA_RUN_EXECUTABLE};
    launch.insert(launch.end(), arguments.begin(), arguments.end());
    return test::run_program(VELMORA_MPIRUN, launch, folder);
  }

  // Every file of an output directory by its relative path, with the results' creation time (the
  // one value that differs between two runs) blanked out, and the run record without the digests
  // of the files, which cover that time.
  static std::map<std::string, std::string> files_of(const fs::path& directory) {
    const std::string created =
        nlohmann::json::parse(read(directory / "results" / "project.json"))["created_utc"].get<std::string>();
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
      if (!entry.is_regular_file()) continue;
      std::string bytes = read(entry.path());
      for (std::size_t at = bytes.find(created); at != std::string::npos; at = bytes.find(created)) {
        bytes.erase(at, created.size());
      }
      const std::string path = fs::relative(entry.path(), directory).string();
      if (path == "velmora_run.json") {
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(bytes);
        record.erase("sha256");
        bytes = record.dump();
      }
      files[path] = std::move(bytes);
    }
    return files;
  }

  // The process id of the velmora-run rank `rank` whose command line names `marker`, or 0.
  // A process can end while the scan reads its files; libstdc++ then throws from the read. Such a
  // process is not the one looked for.
  static std::string read_process_file(const fs::path& path) {
    try {
      return read(path);
    } catch (const std::ios_base::failure&) {
      return {};
    }
  }

  static pid_t find_rank(int rank, const std::string& marker) {
    const std::string wanted = std::string("OMPI_COMM_WORLD_RANK=") + std::to_string(rank) + '\0';
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string command_line = read_process_file(entry.path() / "cmdline");
      if (command_line.find(VELMORA_RUN_EXECUTABLE) != 0 || command_line.find(marker) == std::string::npos) continue;
      const std::string environment = '\0' + read_process_file(entry.path() / "environ");
      if (environment.find('\0' + wanted) != std::string::npos) return std::stoi(name);
    }
    return 0;
  }
};

TEST_F(MpiRunTest, OutputIsTheSameForAnyNumberOfProcessesAndThreads) {
  const std::string job = write_job().string();
  const test::ProgramOutcome alone =
      test::run_program(VELMORA_RUN_EXECUTABLE, {job, (folder_ / "alone").string()}, folder_);
  ASSERT_EQ(alone.status, 0) << alone.err;
  const std::map<std::string, std::string> expected = files_of(folder_ / "alone");
  ASSERT_TRUE(expected.contains("results/hazard_maps/list_PGA_475yr_failures.csv")) << "the far site fails";
  EXPECT_EQ(alone.err.find("Map list: 1 of 4 sites failed; see results/hazard_maps/list_PGA_475yr_failures.csv\n"), 0u);

  for (const auto& [ranks, threads] : std::vector<std::pair<int, std::string>>{{1, "2"}, {2, "1"}, {3, "2"}}) {
    const fs::path output = folder_ / ("ranks" + std::to_string(ranks));
    const test::ProgramOutcome shared = run_ranks(ranks, {job, output.string(), "--threads", threads}, folder_);
    ASSERT_EQ(shared.status, 0) << shared.err;
    EXPECT_EQ(shared.out + shared.err, alone.out + alone.err) << ranks << " processes print what one prints";
    EXPECT_EQ(files_of(output), expected) << ranks << " processes";
  }
}

// The single-site work of a job alone: a logic tree's curves over the example fault at PGA and two
// periods, their return periods and the uniform hazard spectrum, whose blocks the processes share.
TEST_F(MpiRunTest, SiteCurvesAreTheSameForAnyNumberOfProcessesAndThreads) {
  const fs::path job = folder_ / "site.json";
  std::ofstream(job) << R"({"schema_version": "velmora.job.v1", "project_file": ")"
                     << (EXAMPLES / "fault_source_project.json").string() << R"(",
    "logic_tree": [{"name": "AkkarCagnan2010", "weight": 0.6}, {"name": "BooreEtAl2014", "weight": 0.4}],
    "intensity_measures": [{"imt": "PGA", "levels": [0.001, 0.01, 0.05, 0.1, 0.2, 0.5, 1.0]},
                           {"imt": "SA", "period_s": 0.2, "levels": [0.001, 0.01, 0.05, 0.1, 0.5, 1.0, 2.0]},
                           {"imt": "SA", "period_s": 1.0, "levels": [0.001, 0.01, 0.05, 0.1, 0.5, 1.0]}],
    "return_periods": {"return_periods_years": [50, 200]},
    "uniform_hazard_spectra": {"return_periods_years": [200]}})";
  const test::ProgramOutcome alone =
      test::run_program(VELMORA_RUN_EXECUTABLE, {job.string(), (folder_ / "alone").string()}, folder_);
  ASSERT_EQ(alone.status, 0) << alone.err;
  const std::map<std::string, std::string> expected = files_of(folder_ / "alone");
  for (const auto& [ranks, threads] : std::vector<std::pair<int, std::string>>{{2, "2"}, {3, "1"}}) {
    const fs::path output = folder_ / ("ranks" + std::to_string(ranks));
    const test::ProgramOutcome shared =
        run_ranks(ranks, {job.string(), output.string(), "--threads", threads, "--progress", "always"}, folder_);
    ASSERT_EQ(shared.status, 0) << shared.err;
    EXPECT_EQ(files_of(output), expected) << ranks << " processes";
    // Rank 0 alone reports, once per curve: how long it waited for the others, then the curve.
    for (const std::string line : {"Hazard curve SA(0.2): waited ", "Hazard curve SA(0.2) done"}) {
      const std::size_t first = shared.err.find(line);
      ASSERT_NE(first, std::string::npos) << shared.err;
      EXPECT_EQ(shared.err.find(line, first + 1), std::string::npos) << shared.err;
    }
  }
}

// A model that fails on the largest magnitudes only: the failing blocks are the last process's, and
// rank 0 prints that process's message once, as a single process prints it.
TEST_F(MpiRunTest, ASiteCurveFailingAtAnotherProcessFailsAsASingleProcess) {
  std::ofstream(folder_ / "model.json") << R"json({"schema": "velmora.user_gmpe.v1", "name": "LargeMagnitudeFault",
    "region": "Test", "tectonic_regime": "Active shallow crust", "distance_measure": "Rjb",
    "magnitude_range": [4.0, 7.5], "distance_range_km": [0.0, 300.0], "coefficients": {"c0": -4.0, "c1": 0.9},
    "mean_expression": "c0 + c1*M - ln(R + 10) + ln(6.6 - M)", "sigma_expression": "0.65",
    "mean_space": "ln_g", "sigma_space": "ln"})json";
  const fs::path job = folder_ / "failing.json";
  std::ofstream(job) << R"({"schema_version": "velmora.job.v1", "project_file": ")"
                     << (EXAMPLES / "point_source_project.json").string() << R"(",
    "user_models": ["model.json"], "gmpe": {"name": "LargeMagnitudeFault"},
    "intensity_measures": [{"imt": "PGA", "levels": [0.01, 0.1, 1.0]}]})";
  const test::ProgramOutcome alone =
      test::run_program(VELMORA_RUN_EXECUTABLE, {job.string(), (folder_ / "alone").string()}, folder_);
  ASSERT_EQ(alone.status, 1);
  ASSERT_THAT(alone.err, HasSubstr("User-defined GMPE expression"));
  const test::ProgramOutcome shared = run_ranks(3, {job.string(), (folder_ / "shared").string()}, folder_);
  EXPECT_EQ(shared.status, 1);
  const std::size_t first = shared.err.find(alone.err);
  ASSERT_NE(first, std::string::npos) << shared.err;
  EXPECT_EQ(shared.err.find(alone.err, first + 1), std::string::npos) << "printed once: " << shared.err;
  EXPECT_FALSE(fs::exists(folder_ / "alone"));
  EXPECT_FALSE(fs::exists(folder_ / "shared"));
}

// A failure at any process (here every process refuses the job, or only rank 0 its output
// directory) ends every process with status 1 and one message, printed by rank 0.
TEST_F(MpiRunTest, AFailureEndsEveryProcessWithOneMessage) {
  const fs::path bad_job = folder_ / "bad.json";
  std::ofstream(bad_job) << R"({"schema_version": "velmora.job.v1", "colour": "red"})";
  const fs::path taken = folder_ / "taken";
  fs::create_directories(taken);
  std::ofstream(taken / "notes.txt") << "mine\n";

  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{bad_job.string(), (folder_ / "out").string()}, "ValidationError: colour: unknown key.\n"},
      {{write_job().string(), taken.string()},
       "ValidationError: Export directory is not empty: \"" + taken.string() + "\".\n"},
  };
  for (const auto& [arguments, message] : cases) {
    const test::ProgramOutcome failed = run_ranks(3, arguments, folder_);
    EXPECT_EQ(failed.status, 1) << failed.err;
    const std::size_t first = failed.err.find(message);
    ASSERT_NE(first, std::string::npos) << failed.err;
    EXPECT_EQ(failed.err.find(message, first + 1), std::string::npos) << "printed once: " << failed.err;
  }
  EXPECT_FALSE(fs::exists(folder_ / "out"));
  EXPECT_EQ(read(taken / "notes.txt"), "mine\n");
}

// A process that dies (killed here while the map runs) ends the whole launch: mpirun stops the
// others, no output directory and no partial file is left, and nothing waits for the dead process.
TEST_F(MpiRunTest, AProcessThatDiesEndsTheRunCleanly) {
  const fs::path job = write_long_map_job();
  const fs::path output = folder_ / "never";
  const fs::path err_file = folder_ / "stderr.txt";
  const pid_t launcher = start_launch(3, job, output, "always", err_file);
  ASSERT_NE(launcher, 0);

  // Rank 0 reports its sources prepared once every rank has read the job; then rank 1 is killed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  pid_t victim = 0;
  int status = 0;
  while (victim == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(waitpid(launcher, &status, WNOHANG), 0) << "the launch ended early: " << read(err_file);
    if (read(err_file).find("Prepared") != std::string::npos) victim = find_rank(1, output.string());
  }
  ASSERT_NE(victim, 0) << read(err_file);
  kill(victim, SIGKILL);

  while (waitpid(launcher, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(launcher, SIGKILL);
      waitpid(launcher, &status, 0);
      FAIL() << "the launch did not end after a process died";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // mpirun stops the other ranks with a signal; rank 0 alone says so.
  const std::string err = read(err_file);
  const std::size_t said = err.find("Interrupted.\n");
  EXPECT_EQ(said == std::string::npos ? said : err.find("Interrupted.\n", said + 1), std::string::npos) << err;
  EXPECT_EQ(find_rank(0, output.string()), 0) << "no rank is left running";
  EXPECT_EQ(find_rank(2, output.string()), 0) << "no rank is left running";
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(entries(), (std::vector<std::string>{"long.json", "stderr.txt"}));
}

// Killing the launcher itself, even with SIGKILL, ends every process it started with no output
// and no staging folder left behind.
TEST_F(MpiRunTest, KillingTheLauncherLeavesNoProcessAndNoOutput) {
  const fs::path job = write_long_map_job();
  const fs::path output = folder_ / "never";
  const pid_t launcher = start_launch(2, job, output, "never", "/dev/null");
  ASSERT_NE(launcher, 0);

  // Both ranks run before the launcher is killed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int status = 0;
  while ((find_rank(0, output.string()) == 0 || find_rank(1, output.string()) == 0) &&
         std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(waitpid(launcher, &status, WNOHANG), 0) << "the launch ended early";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(launcher, SIGKILL);
  waitpid(launcher, &status, 0);
  while ((find_rank(0, output.string()) != 0 || find_rank(1, output.string()) != 0) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (const int rank : {0, 1}) {
    const pid_t left = find_rank(rank, output.string());
    EXPECT_EQ(left, 0) << "no rank is left running";
    if (left != 0) kill(left, SIGKILL);  // so that a failing test leaves nothing running
  }
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(entries(), (std::vector<std::string>{"long.json"}));
}

}  // namespace
}  // namespace velmora
