#include "velmora/release/release_gate.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "release_test_support.hpp"
#include "support/temp_folder.hpp"
#include "velmora/cli/release_command_line.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/sha256.hpp"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::string HELPER = VELMORA_CHILD_PROCESS_HELPER;

// The gate over a temporary tree, with the automated checks played by the helper program.
class ReleaseGate : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    root_ = std::filesystem::canonical(folder_) / "tree";
    std::filesystem::create_directories(root_);
  }

  struct Run {
    int status;
    std::string out;
    std::string err;
  };

  Run run(const std::vector<std::string>& arguments, std::vector<std::string> checks = {"speak", "0"},
          std::chrono::milliseconds timeout = 30s) {
    std::vector<const char*> argv{"velmora-release", "--root"};
    argv.push_back(root_.c_str());
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    checks.insert(checks.begin(), HELPER);
    const AutomatedCheckCommand command = [&](const std::filesystem::path& root) {
      ++checks_started_;
      EXPECT_EQ(root, root_);
      return ChildProcessRequest{.arguments = checks, .working_directory = root, .timeout = timeout};
    };
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_release_cli(static_cast<int>(argv.size()), argv.data(), out, err, command);
    return {status, out.str(), err.str()};
  }

  Json document(const std::string& relative = std::string(DEFAULT_READINESS_OUTPUT)) const {
    return parse_json_strict(read(root_ / relative));
  }

  std::string status_of(const Json& document, std::size_t check) const {
    return document["checks"][check]["status"].get<std::string>();
  }

  std::string summary(const std::string& status, const std::string& missing = "") const {
    return "{\"manifest\": \"" + (root_ / DEFAULT_READINESS_OUTPUT).string() + "\", \"missing\": [" + missing +
           "], \"status\": \"" + status + "\"}\n";
  }

  std::filesystem::path root_;
  int checks_started_ = 0;
};

TEST_F(ReleaseGate, AllEvidenceAndPassingChecksWithoutManifestAreInternallyReady) {
  test::write_required_evidence(root_);
  const Run result = run({});
  EXPECT_EQ(result.status, 2);
  // The checks' output comes first, unchanged, then the summary line.
  EXPECT_EQ(result.out, "out 1\nerr 1\nout 2" + summary("INTERNAL_READY_EXTERNAL_PENDING"));
  EXPECT_EQ(result.err, "");
  const Json written = document();
  EXPECT_EQ(written["status"], "INTERNAL_READY_EXTERNAL_PENDING");
  EXPECT_EQ(written["version"], "0.40.9.dev6");
  ASSERT_EQ(written["evidence_files"].size(), 9u);
  EXPECT_EQ(written["evidence_files"][4]["path"], "validation_reports/AkkarCagnan2010.md");
  EXPECT_EQ(written["evidence_files"][4]["sha256"], sha256_hex("validation_reports/AkkarCagnan2010.md"));
}

TEST_F(ReleaseGate, SkippingTheChecksBlocksTheGate) {
  test::write_required_evidence(root_);
  const Run result = run({"--skip-tests"});
  EXPECT_EQ(checks_started_, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, summary("BLOCKED"));
  EXPECT_EQ(status_of(document(), 0), "FAIL");
  EXPECT_EQ(status_of(document(), 1), "PASS");
}

TEST_F(ReleaseGate, AMissingNationalModelReportFailsTwoChecks) {
  test::write_required_evidence(root_);
  std::filesystem::remove(root_ / "validation_reports/AkkarCagnan2010.md");
  const Run result = run({});
  EXPECT_EQ(result.out, "out 1\nerr 1\nout 2" + summary("BLOCKED", "\"validation_reports/AkkarCagnan2010.md\""));
  EXPECT_EQ(result.status, 1);
  const Json written = document();
  EXPECT_EQ(status_of(written, 0), "FAIL");
  EXPECT_EQ(status_of(written, 1), "FAIL");
  EXPECT_EQ(status_of(written, 2), "PASS");
  EXPECT_EQ(status_of(written, 3), "PASS");
  EXPECT_EQ(written["evidence_files"].size(), 8u);
}

TEST_F(ReleaseGate, AValidManifestMakesTheTreeReady) {
  test::write_required_evidence(root_);
  const std::string text = test::manifest_text(R"([{"case_id": "AREA-01", "status": "PASS"}])");
  test::write_text(root_ / "validation/external.json", text);
  const Run relative = run({"--external-manifest", "validation/external.json"});
  EXPECT_EQ(relative.status, 0);
  EXPECT_THAT(relative.out, ::testing::EndsWith(summary("READY")));
  const Json written = document();
  EXPECT_EQ(status_of(written, 4), "PASS");
  EXPECT_EQ(written["checks"][4]["evidence"], Json::array({"external.json", sha256_hex(text)}));

  const Run absolute = run({"--external-manifest", (root_ / "validation/external.json").string(), "--output",
                            (folder_ / "elsewhere.json").string()});
  EXPECT_EQ(absolute.status, 0);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "elsewhere.json"));
}

TEST_F(ReleaseGate, AFailedExternalCaseBlocksWithTheInternalExitStatus) {
  test::write_required_evidence(root_);
  test::write_text(root_ / "m.json", test::manifest_text(R"([{"case_id": "AREA-01", "status": "FAIL"}])"));
  const Run result = run({"--external-manifest", "m.json"});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.out, ::testing::EndsWith(summary("BLOCKED")));
  EXPECT_EQ(document()["checks"][4]["note"], "External comparison case 'AREA-01' has not passed.");
  EXPECT_EQ(run({"--external-manifest", "absent.json"}).status, 2);
  EXPECT_EQ(document()["checks"][4]["note"], "External-validation manifest does not exist.");
}

TEST_F(ReleaseGate, FailingOrHangingChecksBlockTheGate) {
  test::write_required_evidence(root_);
  const Run failing = run({}, {"speak", "8"});
  EXPECT_EQ(failing.status, 1);
  EXPECT_EQ(status_of(document(), 0), "FAIL");

  const Run hanging = run({}, {"hang"}, 300ms);
  EXPECT_EQ(hanging.status, 1);
  EXPECT_EQ(hanging.err,
            "velmora-release: the automated checks did not finish within 0.3 s and were stopped; they count as "
            "failed.\n");
  EXPECT_EQ(status_of(document(), 0), "FAIL");
}

TEST_F(ReleaseGate, EvidenceLinkedFromOutsideTheTreeIsMissing) {
  test::write_required_evidence(root_);
  const std::filesystem::path report = root_ / "validation_reports/NamedFaultSource.md";
  std::filesystem::remove(report);
  test::write_text(folder_ / "outside.md", "not part of the tree");
  std::filesystem::create_symlink(folder_ / "outside.md", report);
  const Run result = run({});
  EXPECT_EQ(result.out, "out 1\nerr 1\nout 2" + summary("BLOCKED", "\"validation_reports/NamedFaultSource.md\""));
  EXPECT_EQ(status_of(document(), 2), "FAIL");
}

TEST_F(ReleaseGate, SummaryLineEscapesNonAsciiCharacters) {
  root_ = root_ / "T\u00fcrkiye";
  test::write_required_evidence(root_);
  const Run result = run({"--skip-tests"});
  EXPECT_THAT(result.out, HasSubstr("/T\\u00fcrkiye/validation_data/release_readiness_v0349.json\""));
}

TEST_F(ReleaseGate, UsageErrorsAndBadRootsEndTheRunEarly) {
  const Run usage = run({"--unknown"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_THAT(usage.err, HasSubstr("velmora-release: error: "));
  EXPECT_EQ(checks_started_, 0);

  root_ = root_ / "absent";
  const Run absent = run({});
  EXPECT_EQ(absent.status, 1);
  EXPECT_EQ(absent.err, "Error: The repository root " + root_.string() + " is not a folder.\n");
  EXPECT_FALSE(std::filesystem::exists(root_));

  std::ostringstream out;
  std::ostringstream err;
  const char* help[] = {"velmora-release", "--help"};
  EXPECT_EQ(run_release_cli(2, help, out, err), 0);
  EXPECT_THAT(out.str(), HasSubstr("Evaluate the Velmora release-candidate gate."));
  EXPECT_THAT(out.str(), HasSubstr("A Boolean override is intentionally unsupported."));
}

// The program the gate runs is fixed when Velmora is configured: an absolute CTest over the build
// tree. The tree under review is only the working folder, so an executable planted in it, or a
// search path pointing into it, never runs.
TEST_F(ReleaseGate, RunsAFixedCommandWhateverTheTreeHolds) {
  test::write_text(root_ / "ctest", "#!/bin/sh\ntouch planted-ran\n");
  std::filesystem::permissions(root_ / "ctest", std::filesystem::perms::owner_all);
  const ChildProcessRequest command = automated_check_command(root_);
  EXPECT_EQ(command.arguments, (std::vector<std::string>{VELMORA_CONFIGURED_CTEST, "--test-dir",
                                                         VELMORA_CONFIGURED_BUILD_DIRECTORY, "--quiet"}));
  EXPECT_TRUE(std::filesystem::path(command.arguments.front()).is_absolute());
  for (const std::string& argument : command.arguments) {
    EXPECT_THAT(argument, ::testing::Not(::testing::StartsWith(root_.string())));
  }
  EXPECT_EQ(command.working_directory, root_);
  EXPECT_GT(command.timeout, 0s);
  EXPECT_GT(command.max_output_bytes, 0u);
}

}  // namespace
}  // namespace velmora
