#pragma once

#include <ostream>

#include "velmora/distributed/process_group.hpp"

namespace velmora {

// The `velmora-run` program: runs a job file and writes its output directory. Returns the exit
// status: 0 after a successful run (nothing printed but progress and the run's warnings, one line
// each on `err`, always), 2 for a usage error (usage line
// and error on `err`), 1 for any other failure (error kind and message on `err`). `--help` prints
// the help text on `out` and returns 0. Progress goes to `err` with `--progress always`, or with
// `--progress auto` (the default) when `err_is_terminal`.
//
// Under `mpirun` every process runs this with the same arguments and `processes` its group: all
// share the work and end with the same status, and only rank 0 prints (progress, help, errors,
// including the error of another process). Null means one process alone.
int run_velmora_run_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool err_is_terminal,
                        ProcessGroup* processes = nullptr);

}  // namespace velmora
