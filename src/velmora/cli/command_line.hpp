#pragma once

#include <ostream>

namespace velmora {

// The `velmora` program: runs a project file with one built-in model and writes the result
// package. Returns the exit status: 0 after a successful run (nothing printed), 2 for a usage
// error (usage line and error on `err`), 1 for any other failure (error kind and message on `err`).
// `--help` prints the help text on `out` and returns 0.
int run_velmora_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace velmora
