#pragma once

#include <ostream>

#include "velmora/release/automated_checks.hpp"

namespace velmora {

// The `velmora-release` program: describes the tree at the root (its commit), configures, builds and
// tests it in a fresh build folder (the steps `automated_checks` gives; replaceable for tests of the
// gate itself), evaluates the release gate, writes the readiness document, prints every step's output
// and one summary line of JSON on `out`, and each reason that blocks the gate on `err`. Returns 0
// when release-ready, 2 when internally ready or for a usage error, 1 otherwise (also after an
// error, whose kind and message go to `err`). `--help` prints the help text and returns 0.
int run_release_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                    const AutomatedCheckSteps& automated_checks = automated_check_steps);

}  // namespace velmora
