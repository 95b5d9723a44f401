/*
 * Runs the release command line over temporary trees and compares its exit status, both output
 * streams and the readiness JSON it leaves on disk. One fixture swaps the automated check steps
 * for a helper program, so that failures, time-outs and planted links are cheap to stage; the
 * other runs the real configure, build and test steps on a tiny CMake project. Both go through
 * run_gate, which builds the argument vector and captures the streams. A test fills the tree with
 * evidence, changes what it wants to study, runs the gate, then reads the document back. Exit
 * status 0 means ready, 1 an internal block or error, and 2 a pending or failed external check or
 * a usage error.
 */
#include "velmora/release/release_gate.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "release_test_support.hpp"
#include "support/temp_folder.hpp"
#include "velmora/cli/release_command_line.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/sha256.hpp"

namespace velmora {
namespace release_gate_cases {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Used as the first element of a step's command, so this must name a program that can be started
// from any working folder.
const std::string HELPER = VELMORA_CHILD_PROCESS_HELPER;
const std::string GIT = VELMORA_CONFIGURED_GIT;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Without a third argument the gate gets its real steps; the fixtures pass their own factory to
// replace or bound them.
Outcome run_gate(const std::filesystem::path& root, const std::vector<std::string>& arguments,
                 const AutomatedCheckSteps& steps = automated_check_steps) {
  // These pointers borrow from `root` and `arguments`, which outlive the call. No null pointer
  // ends the array, so its length travels as the argument count.
  std::vector<const char*> argv{"velmora-release", "--root", root.c_str()};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_release_cli(static_cast<int>(argv.size()), argv.data(), out, err, steps);
  return {status, out.str(), err.str()};
}

// Compares the paths as text only, which still works once the build folder has been deleted.
// Against /t/tree, /t/tree/b gives "b" and lies within, while /t/b gives "../b" and does not. An
// empty result means that no relative path exists, for instance between an absolute and a relative
// path.
bool lies_within(const std::filesystem::path& path, const std::filesystem::path& root) {
  const auto relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

// One step of the automated checks played by the helper program.
struct HelperStep {
  std::string name;
  // Arguments for the helper, unless the first one starts with a slash: then the list is a
  // complete command of its own.
  std::vector<std::string> arguments;
  // Long enough for a helper that ends by itself; only the step that hangs on purpose sets a
  // shorter limit.
  std::chrono::milliseconds timeout = 30s;
};

// The gate over a temporary tree, with the automated checks played by the helper program.
class ReleaseGate : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Links in the temporary folder's own path are resolved first, because root_ is compared as
    // exact text with paths the gate reports. The tree is a subfolder, so tests can put files in
    // folder_ that are outside the root.
    root_ = std::filesystem::canonical(folder_) / "tree";
    std::filesystem::create_directories(root_);
  }

  // The default is one passing step that prints "out 1\nerr 1\nout 2". The factory captures locals
  // by reference, which holds because the gate calls it before run returns.
  Outcome run(const std::vector<std::string>& arguments, std::vector<HelperStep> steps = {{"test", {"speak", "0"}}}) {
    const AutomatedCheckSteps make_steps = [&](const std::filesystem::path& root,
                                               const std::filesystem::path& build_directory) {
      // Counted so that a test can show the gate stopped before it asked for any steps. The count
      // adds up over several runs in one test.
      ++checks_started_;
      EXPECT_EQ(root, root_);
      EXPECT_TRUE(std::filesystem::is_empty(build_directory)) << "a fresh build folder";
      // Kept for later assertions, since the folder no longer exists when the gate returns.
      build_directory_ = build_directory;
      // Runs after the gate has accepted the output path but before any step starts, which lets a
      // test change the tree in between.
      if (during_checks_) during_checks_();
      std::vector<AutomatedCheckStep> made;
      for (const HelperStep& step : steps) {
        std::vector<std::string> arguments = step.arguments;
        // The empty test comes first because front() on an empty vector is undefined. The vector
        // edited here is the step's copy, not the command-line arguments of the same name outside
        // the lambda.
        if (arguments.empty() || !arguments.front().starts_with("/")) arguments.insert(arguments.begin(), HELPER);
        made.push_back(
            {.name = step.name,
             .command = {.arguments = arguments, .working_directory = build_directory, .timeout = step.timeout}});
      }
      return made;
    };
    return run_gate(root_, arguments, make_steps);
  }

  // Reads the file again on each call, so it shows the latest run that wrote to that path.
  Json document(const std::string& relative = std::string(DEFAULT_READINESS_OUTPUT)) const {
    return parse_json_strict(read(root_ / relative));
  }

  // Checks are found by position: 0 is the automated checks and 4 the independent external
  // validation. Changing their order in the gate breaks these tests.
  std::string status_of(const Json& document, std::size_t check) const {
    return document["checks"][check]["status"].get<std::string>();
  }

  // `missing` and `reasons` are pasted in as raw JSON, so callers supply the quotes around each
  // item. The match is exact, down to the spaces and the alphabetical keys, and the manifest path
  // is always the default one: a run with another --output cannot be compared with it.
  std::string summary(const std::string& status, const std::string& missing = "",
                      const std::string& reasons = "") const {
    return "{\"manifest\": \"" + (root_ / DEFAULT_READINESS_OUTPUT).string() + "\", \"missing\": [" + missing +
           "], \"reasons\": [" + reasons + "], \"status\": \"" + status + "\"}\n";
  }

  std::filesystem::path root_;
  int checks_started_ = 0;
  std::filesystem::path build_directory_;
  // Empty unless a test sets it, and then skipped.
  std::function<void()> during_checks_;
};

TEST_F(ReleaseGate, AllEvidenceAndPassingChecksWithoutManifestAreInternallyReady) {
  test::write_required_evidence(root_);
  // The first helper step prints its working folder and the second the fixed text, so the expected
  // output shows both where the steps ran and in which order.
  const Outcome result = run({}, {{"configure", {"where"}}, {"test", {"speak", "0"}}});
  // Nothing failed, yet the status is 2 and not 0, because no external manifest was given.
  EXPECT_EQ(result.status, 2);
  // Every step runs in the fresh build folder; its output comes first, unchanged, then the summary.
  EXPECT_EQ(result.out, build_directory_.string() + "out 1\nerr 1\nout 2" + summary("INTERNAL_READY_EXTERNAL_PENDING"));
  EXPECT_EQ(result.err, "");
  const Json written = document();
  EXPECT_EQ(written["status"], "INTERNAL_READY_EXTERNAL_PENDING");
  EXPECT_EQ(written["version"], "0.40.9.dev6");
  EXPECT_EQ(written["reasons"], Json::array());
  // This has to stop the test on failure: reading element 4 of a shorter constant array is
  // undefined.
  ASSERT_EQ(written["evidence_files"].size(), 9u);
  EXPECT_EQ(written["evidence_files"][4]["path"], "validation_reports/AkkarCagnan2010.md");
  // The evidence writer uses each file's own path as its content, so the hash of the path is the
  // hash of the file.
  EXPECT_EQ(written["evidence_files"][4]["sha256"], sha256_hex("validation_reports/AkkarCagnan2010.md"));
  // A folder that is no git checkout has no commit; the build folder is gone once the gate ends.
  EXPECT_EQ(written["tested_tree"], Json({{"build_directory", build_directory_.string()},
                                          {"commit", nullptr},
                                          {"root", root_.string()},
                                          {"uncommitted_changes", nullptr}}));
  EXPECT_FALSE(std::filesystem::exists(build_directory_));
  EXPECT_FALSE(lies_within(build_directory_, root_));
}

TEST_F(ReleaseGate, SkippingTheChecksBlocksTheGate) {
  test::write_required_evidence(root_);
  const Outcome result = run({"--skip-tests"});
  // The step factory was not even called, so no build folder was handed out; the document records
  // null for it below.
  EXPECT_EQ(checks_started_, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, summary("BLOCKED", "", "\"skipped: automated checks (--skip-tests)\""));
  EXPECT_EQ(result.err, "velmora-release: blocked: skipped: automated checks (--skip-tests)\n");
  const Json written = document();
  EXPECT_EQ(status_of(written, 0), "FAIL");
  // Skipping affects the automated checks only; the evidence is complete and still passes.
  EXPECT_EQ(status_of(written, 1), "PASS");
  EXPECT_EQ(written["reasons"], Json::array({"skipped: automated checks (--skip-tests)"}));
  EXPECT_EQ(written["tested_tree"]["build_directory"], nullptr);
}

TEST_F(ReleaseGate, AMissingNationalModelReportFailsTwoChecks) {
  test::write_required_evidence(root_);
  std::filesystem::remove(root_ / "validation_reports/AkkarCagnan2010.md");
  // The helper step succeeds here, so the failure of check 0 below comes from the missing report
  // alone. That report counts towards both check 0 and check 1.
  const Outcome result = run({});
  EXPECT_EQ(result.out, "out 1\nerr 1\nout 2" + summary("BLOCKED", "\"validation_reports/AkkarCagnan2010.md\"",
                                                        "\"missing evidence: validation_reports/AkkarCagnan2010.md\""));
  EXPECT_EQ(result.err, "velmora-release: blocked: missing evidence: validation_reports/AkkarCagnan2010.md\n");
  EXPECT_EQ(result.status, 1);
  const Json written = document();
  EXPECT_EQ(status_of(written, 0), "FAIL");
  EXPECT_EQ(status_of(written, 1), "FAIL");
  EXPECT_EQ(status_of(written, 2), "PASS");
  EXPECT_EQ(status_of(written, 3), "PASS");
  // A missing file gets no entry at all, which leaves 8 of the 9.
  EXPECT_EQ(written["evidence_files"].size(), 8u);
}

// The first step that fails ends the checks and is named, with what went wrong.
TEST_F(ReleaseGate, AFailedStepStopsTheChecksAndIsNamed) {
  struct Case {
    std::vector<HelperStep> steps;
    std::string out;
    std::string reason;
  };
  // The helper prints its text once per step that runs. In the first row a single copy shows that
  // "test" did not run after configure exited with 3; in the second the copy is from configure,
  // and build could not start. The hanging step prints nothing, and its 300 ms limit is reported
  // as 0.3 s. An empty list of steps is a failure too, not a pass with nothing to do.
  const std::vector<Case> table{
      {{{"configure", {"speak", "3"}}, {"test", {"speak", "0"}}},
       "out 1\nerr 1\nout 2",
       "failed step: configure (exit status 3)"},
      {{{"configure", {"speak", "0"}}, {"build", {"/nonexistent/velmora-tool"}}, {"test", {"speak", "0"}}},
       "out 1\nerr 1\nout 2",
       "failed step: build (could not start: cannot start /nonexistent/velmora-tool: No such file or directory)"},
      {{{"test", {"hang"}, 300ms}}, "", "failed step: test (stopped after 0.3 s)"},
      {{}, "", "failed step: none (no automated checks were given)"},
  };
  test::write_required_evidence(root_);
  for (const Case& row : table) {
    SCOPED_TRACE(row.reason);
    const Outcome result = run({}, row.steps);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, row.out + summary("BLOCKED", "", "\"" + row.reason + "\""));
    EXPECT_EQ(result.err, "velmora-release: blocked: " + row.reason + "\n");
    EXPECT_EQ(status_of(document(), 0), "FAIL");
    // The build folder is removed after a failed step as well as after success.
    EXPECT_FALSE(std::filesystem::exists(build_directory_));
  }
}

TEST_F(ReleaseGate, AValidManifestMakesTheTreeReady) {
  test::write_required_evidence(root_);
  // Kept in a variable because the expected hash must be taken from exactly the bytes written to
  // the manifest.
  const std::string text = test::manifest_text(R"([{"case_id": "AREA-01", "status": "PASS"}])");
  test::write_text(root_ / "validation/external.json", text);
  // The relative manifest path is resolved against the root, which is where the file was written.
  const Outcome relative = run({"--external-manifest", "validation/external.json"});
  EXPECT_EQ(relative.status, 0);
  EXPECT_THAT(relative.out, EndsWith(summary("READY")));
  const Json written = document();
  EXPECT_EQ(status_of(written, 4), "PASS");
  // The evidence is the manifest's file name without its folder, then the hash of its content. For
  // the link further down it is the link's own name, not that of its target.
  EXPECT_EQ(written["checks"][4]["evidence"], Json::array({"external.json", sha256_hex(text)}));

  // An absolute path into the tree, and a link that stays in it, are the tree's own manifest.
  std::filesystem::create_symlink("validation/external.json", root_ / "alias.json");
  // The output may lie outside the tree when its path says so plainly; what the gate refuses is a
  // path inside the tree that a link leads out.
  const Outcome absolute =
      run({"--external-manifest", (root_ / "alias.json").string(), "--output", (folder_ / "elsewhere.json").string()});
  EXPECT_EQ(absolute.status, 0);
  EXPECT_EQ(parse_json_strict(read(folder_ / "elsewhere.json"))["checks"][4]["evidence"],
            Json::array({"alias.json", sha256_hex(text)}));
}

TEST_F(ReleaseGate, AFailedExternalCaseBlocksWithTheInternalExitStatus) {
  test::write_required_evidence(root_);
  test::write_text(root_ / "m.json", test::manifest_text(R"([{"case_id": "AREA-01", "status": "FAIL"}])"));
  const Outcome result = run({"--external-manifest", "m.json"});
  const std::string reason =
      "failed check: independent_external_validation (External comparison case 'AREA-01' has not passed.)";
  // The summary says BLOCKED but the status is 2, not 1, because the internal checks passed and
  // only the external one failed.
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.out, EndsWith(summary("BLOCKED", "", "\"" + reason + "\"")));
  EXPECT_EQ(result.err, "velmora-release: blocked: " + reason + "\n");
  EXPECT_EQ(document()["checks"][4]["note"], "External comparison case 'AREA-01' has not passed.");
  // This run overwrites the default document, so the note read next belongs to the absent
  // manifest.
  EXPECT_EQ(run({"--external-manifest", "absent.json"}).status, 2);
  EXPECT_EQ(document()["checks"][4]["note"], "External-validation manifest does not exist.");
}

// A valid manifest that is not the tree's own is never read: however its path leads out of the
// root, the external check fails and names the path as given.
TEST_F(ReleaseGate, AManifestOutsideTheRootFailsUnread) {
  test::write_required_evidence(root_);
  // A sibling of the tree: within the temporary folder but not below the root.
  const std::filesystem::path outside = folder_ / "outside";
  test::write_text(outside / "manifest.json", test::manifest_text(R"([{"case_id": "AREA-01", "status": "PASS"}])"));
  std::filesystem::create_symlink(outside / "manifest.json", root_ / "linked.json");
  std::filesystem::create_directory_symlink(outside, root_ / "validation");
  // Four ways out of the root: a parent reference, an absolute path, a link to the file, and a
  // link to the folder that holds it.
  for (const std::string& path : {std::string("../outside/manifest.json"), (outside / "manifest.json").string(),
                                  std::string("linked.json"), std::string("validation/manifest.json")}) {
    SCOPED_TRACE(path);
    const Outcome result = run({"--external-manifest", path});
    const std::string note = "External-validation manifest " + path + " lies outside the repository root.";
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "velmora-release: blocked: failed check: independent_external_validation (" + note + ")\n");
    const Json written = document();
    EXPECT_EQ(status_of(written, 4), "FAIL");
    EXPECT_EQ(written["checks"][4]["note"], note);
    // The evidence list stays empty, with neither a name nor a hash of the outside file.
    EXPECT_EQ(written["checks"][4]["evidence"], Json::array());
  }
}

// The readiness document is never written through a link that leaves the tree: the run ends with
// an error before the tree is built, and nothing is written outside.
TEST_F(ReleaseGate, AnOutputLinkedOutOfTheTreeIsRefused) {
  test::write_required_evidence(root_);
  const std::filesystem::path outside = folder_ / "outside";
  std::filesystem::create_directories(outside);
  test::write_text(outside / "kept.json", "kept");
  struct Case {
    std::string output;
    std::function<void()> plant;
  };
  // The link sits in turn at the document itself, at its folder, at the folder of another relative
  // output, and above a subfolder that does not exist yet in an absolute output.
  const std::vector<Case> table{
      {std::string(DEFAULT_READINESS_OUTPUT),
       [&] { std::filesystem::create_symlink(outside / "kept.json", root_ / DEFAULT_READINESS_OUTPUT); }},
      {std::string(DEFAULT_READINESS_OUTPUT),
       [&] {
         // The real folder has to go first, because a link cannot be created under a name already
         // in use.
         std::filesystem::remove_all(root_ / "validation_data");
         std::filesystem::create_directory_symlink(outside, root_ / "validation_data");
       }},
      {"out/readiness.json", [&] { std::filesystem::create_directory_symlink(outside, root_ / "out"); }},
      {(root_ / "out/nested/readiness.json").string(),
       [&] { std::filesystem::create_directory_symlink(outside, root_ / "out"); }},
  };
  for (const Case& row : table) {
    SCOPED_TRACE(row.output);
    // Undoes the previous row. Both removals delete a link itself and do not follow it, so the
    // outside folder keeps its file. The folder is then made anew, since the first row needs a
    // real one to hold its link.
    std::filesystem::remove_all(root_ / "validation_data");
    std::filesystem::remove(root_ / "out");
    std::filesystem::create_directories(root_ / "validation_data");
    row.plant();
    // The fixture lives through all rows, so the count must restart for each.
    checks_started_ = 0;
    const Outcome result = run({"--output", row.output});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: The readiness document path " + row.output +
                              " leads outside the repository root through a symbolic link.\n");
    EXPECT_EQ(checks_started_, 0);
    // No build folder or partly written document was left beside the tree.
    EXPECT_THAT(entries(), ElementsAre("outside", "tree"));
    EXPECT_EQ(read(outside / "kept.json"), "kept");
    std::vector<std::string> written;
    // The names are listed as well as the content checked, so a new file or a "nested" folder
    // created through the link would show up.
    for (const auto& entry : std::filesystem::directory_iterator(outside)) written.push_back(entry.path().filename());
    EXPECT_THAT(written, ElementsAre("kept.json"));
  }
}

// The tree's own build runs between the first look at the output path and the write: a link it plants
// then is refused too.
TEST_F(ReleaseGate, AnOutputLinkPlantedWhileTheTreeIsTestedIsRefused) {
  test::write_required_evidence(root_);
  const std::filesystem::path outside = folder_ / "outside";
  std::filesystem::create_directories(outside);
  during_checks_ = [&] {
    // Moving the folder frees its name for the link while keeping its content. The first look at
    // the output path has already passed, so only a second look before the write can notice the
    // change.
    std::filesystem::rename(root_ / "validation_data", folder_ / "moved");
    std::filesystem::create_directory_symlink(outside, root_ / "validation_data");
  };
  const Outcome result = run({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: The readiness document path " + std::string(DEFAULT_READINESS_OUTPUT) +
                            " leads outside the repository root through a symbolic link.\n");
  // The error alone would not prove this: the document could have been written through the link
  // before the run failed.
  EXPECT_TRUE(std::filesystem::is_empty(outside));
}

TEST_F(ReleaseGate, EvidenceLinkedFromOutsideTheTreeIsMissing) {
  test::write_required_evidence(root_);
  const std::filesystem::path report = root_ / "validation_reports/NamedFaultSource.md";
  std::filesystem::remove(report);
  test::write_text(folder_ / "outside.md", "not part of the tree");
  // The file opens normally through this link; it counts as missing only because the link leads
  // out of the tree.
  std::filesystem::create_symlink(folder_ / "outside.md", report);
  const Outcome result = run({});
  EXPECT_EQ(result.out,
            "out 1\nerr 1\nout 2" + summary("BLOCKED", "\"validation_reports/NamedFaultSource.md\"",
                                            "\"missing evidence: validation_reports/NamedFaultSource.md\""));
  // This report belongs to check 2, unlike the national model report, which fails checks 0 and 1.
  EXPECT_EQ(status_of(document(), 2), "FAIL");
}

TEST_F(ReleaseGate, SummaryLineEscapesNonAsciiCharacters) {
  // The folder name holds U+00FC as a real character, while the summary must show it as the six
  // ASCII characters of its JSON escape. The evidence writer creates the folder.
  root_ = root_ / "T\u00fcrkiye";
  test::write_required_evidence(root_);
  const Outcome result = run({"--skip-tests"});
  EXPECT_THAT(result.out, HasSubstr("/T\\u00fcrkiye/validation_data/release_readiness_v0349.json\""));
}

TEST_F(ReleaseGate, UsageErrorsAndBadRootsEndTheRunEarly) {
  // An unknown option is rejected before any work starts, so the step count stays at 0.
  const Outcome usage = run({"--unknown"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_THAT(usage.err, HasSubstr("velmora-release: error: "));
  EXPECT_EQ(checks_started_, 0);

  root_ = root_ / "absent";
  const Outcome absent = run({});
  EXPECT_EQ(absent.status, 1);
  EXPECT_EQ(absent.err, "Error: The repository root " + root_.string() + " is not a folder.\n");
  // The gate must not create the missing root while preparing its output path.
  EXPECT_FALSE(std::filesystem::exists(root_));

  std::ostringstream out;
  std::ostringstream err;
  // Calls the command line directly, because run_gate would add --root. Help goes to the output
  // stream and ends with status 0.
  const char* help[] = {"velmora-release", "--help"};
  EXPECT_EQ(run_release_cli(2, help, out, err), 0);
  EXPECT_THAT(out.str(), HasSubstr("Evaluate the Velmora release-candidate gate."));
  EXPECT_THAT(out.str(), HasSubstr("A Boolean override is intentionally unsupported."));
}

// The output of a git command run in `folder` by the git Velmora was configured with.
std::string git(const std::filesystem::path& folder, std::vector<std::string> arguments) {
  // Name, address and signing are set for this one command, so commits work without any git
  // settings on the machine. The git program must come first in the list.
  arguments.insert(arguments.begin(), {GIT, "-c", "user.name=Velmora Tests", "-c", "user.email=tests@velmora.invalid",
                                       "-c", "commit.gpgsign=false"});
  const ChildProcessResult result =
      run_child_process({.arguments = arguments, .working_directory = folder, .timeout = 60s});
  // A failed command is reported together with its output, but the test goes on.
  EXPECT_TRUE(result.succeeded()) << result.output;
  return result.output;
}

// The gate over a tiny real CMake project: configured, built and tested for real in a fresh build
// folder with the tools and options fixed when Velmora was configured.
class RealTree : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    root_ = std::filesystem::canonical(folder_) / "tree";
    test::write_required_evidence(root_);
    // The project is written before the commit, so the tree starts with no uncommitted changes.
    write_project("");
    git(root_, {"init", "-q"});
    git(root_, {"add", "."});
    git(root_, {"commit", "-q", "-m", "A tree with one passing test"});
    commit_ = git(root_, {"rev-parse", "HEAD"});
    // git ends the hash with a newline, which the document's commit field does not have.
    commit_.pop_back();
  }

  // A project whose configure step reports the options it was given, with one passing test and
  // `more_tests` after it.
  void write_project(const std::string& more_tests) const {
    // Replaces the whole file. With no languages enabled the project needs no compiler, and its
    // passing test merely runs cmake itself, so the real steps stay quick.
    test::write_text(root_ / "CMakeLists.txt",
                     "cmake_minimum_required(VERSION 3.16)\n"
                     "project(tiny NONE)\n"
                     "message(STATUS \"options: ${CMAKE_BUILD_TYPE} ${VELMORA_SANITIZE} ${VELMORA_TSAN} "
                     "${VELMORA_BENCH}\")\n"
                     "enable_testing()\n"
                     "add_test(NAME passes COMMAND ${CMAKE_COMMAND} -E true)\n" +
                         more_tests);
  }

  // The gate with the real steps, each held to a time fit for a tiny project.
  Outcome run() const {
    const AutomatedCheckSteps bounded = [](const std::filesystem::path& root, const std::filesystem::path& build) {
      // Commands and folders remain those of the real steps; only the time limit is changed.
      std::vector<AutomatedCheckStep> steps = automated_check_steps(root, build);
      for (AutomatedCheckStep& step : steps) step.command.timeout = 2min;
      return steps;
    };
    return run_gate(root_, {"--output", output().string()}, bounded);
  }

  // Beside the tree, so that the document does not turn up in the checkout as an untracked file.
  std::filesystem::path output() const { return folder_ / "readiness.json"; }
  Json document() const { return parse_json_strict(read(output())); }

  std::filesystem::path root_;
  std::string commit_;
};

TEST_F(RealTree, ConfiguresBuildsAndTestsTheTreeAndNamesItsCommit) {
  const Outcome result = run();
  // Status 2 is the good result here, as no external manifest is given; the output is printed on
  // failure to show which tool went wrong.
  EXPECT_EQ(result.status, 2) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  // The tree was configured with this build's type and sanitizer options, benchmarks off.
  EXPECT_THAT(result.out, HasSubstr(std::string("-- options: ") + VELMORA_CONFIGURED_BUILD_TYPE + " " +
                                    (VELMORA_CONFIGURED_SANITIZE ? "ON" : "OFF") + " " +
                                    (VELMORA_CONFIGURED_TSAN ? "ON" : "OFF") + " OFF\n"));
  EXPECT_THAT(result.out, HasSubstr("100% tests passed, 0 tests failed out of 1"));
  const Json written = document();
  EXPECT_EQ(written["status"], "INTERNAL_READY_EXTERNAL_PENDING");
  EXPECT_EQ(written["tested_tree"]["root"], root_.string());
  EXPECT_EQ(written["tested_tree"]["commit"], commit_);
  EXPECT_EQ(written["tested_tree"]["uncommitted_changes"], false);
  // Taken from the document, because this fixture does not record the build folder itself.
  const std::filesystem::path build = written["tested_tree"]["build_directory"].get<std::string>();
  EXPECT_FALSE(lies_within(build, root_));
  EXPECT_FALSE(std::filesystem::exists(build));
}

TEST_F(RealTree, AFailingTestBlocksTheGateByName) {
  // Rewriting the project without committing it also produces the uncommitted change checked at
  // the end.
  write_project("add_test(NAME named_failure COMMAND ${CMAKE_COMMAND} -E false)\n");
  const Outcome result = run();
  EXPECT_EQ(result.status, 1);
  // The reason names the failing test, where a failing helper step is named by its step.
  EXPECT_EQ(result.err, "velmora-release: blocked: failed test: named_failure (Failed)\n");
  EXPECT_THAT(result.out, HasSubstr("The following tests FAILED:"));
  EXPECT_THAT(result.out,
              EndsWith("\"reasons\": [\"failed test: named_failure (Failed)\"], \"status\": \"BLOCKED\"}\n"));
  const Json written = document();
  EXPECT_EQ(written["reasons"], Json::array({"failed test: named_failure (Failed)"}));
  EXPECT_EQ(written["checks"][0]["status"], "FAIL");
  // The failing test was added after the commit: the tree that was tested is not the commit alone.
  EXPECT_EQ(written["tested_tree"]["commit"], commit_);
  EXPECT_EQ(written["tested_tree"]["uncommitted_changes"], true);
}

// Programs named like the tools, in the tree and first on the search path, never run: the gate
// names its tools by the absolute paths fixed when Velmora was configured.
TEST_F(RealTree, NeverRunsToolsPlantedInTheTreeOrOnTheSearchPath) {
  for (const char* tool : {"cmake", "ctest", "ninja", "make", "git", "c++", "g++"}) {
    for (const std::filesystem::path& folder : {root_, root_ / "bin"}) {
      test::write_text(folder / tool, "#!/bin/sh\ntouch \"" + (folder_ / "planted-tool-ran").string() + "\"\n");
      // Without the execute permission a search of the path would pass over these scripts, and the
      // test would prove nothing.
      std::filesystem::permissions(folder / tool, std::filesystem::perms::owner_all);
    }
  }
  const char* path = ::getenv("PATH");
  // Copied at once, since the pointer from getenv may no longer be valid after setenv.
  const std::string saved = path ? path : "";
  ::setenv("PATH", ((root_ / "bin").string() + ":" + root_.string()).c_str(), 1);
  // While this runs, the search path holds nothing but the two planted folders, so a tool started
  // by bare name would be a planted one.
  const Outcome result = run_gate(root_, {"--output", output().string()});
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(result.status, 2) << result.out << result.err;
  // Each planted script would create this file, so its absence shows that none of them ran.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "planted-tool-ran"));
  EXPECT_EQ(document()["tested_tree"]["commit"], commit_);
  EXPECT_EQ(document()["tested_tree"]["uncommitted_changes"], true) << "the planted programs are untracked";
}

}  // namespace release_gate_cases
}  // namespace velmora
