#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "velmora/release/child_process.hpp"
#include "velmora/release/release_gate.hpp"

namespace velmora {

// The automated checks the gate runs for a root; replaceable for tests of the gate itself.
using AutomatedCheckCommand = std::function<ChildProcessRequest(const std::filesystem::path& root)>;

// The `velmora-release` program: evaluates the release gate over a source tree, writes the
// readiness document and prints the automated checks' output and one summary line of JSON on `out`.
// Returns 0 when release-ready, 2 when internally ready or for a usage error, 1 otherwise (also
// after an error, whose kind and message go to `err`). `--help` prints the help text and returns 0.
int run_release_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                    const AutomatedCheckCommand& automated_checks = automated_check_command);

}  // namespace velmora
