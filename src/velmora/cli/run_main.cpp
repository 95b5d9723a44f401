#include <unistd.h>

#include <iostream>

#include "velmora/cli/interrupts.hpp"
#include "velmora/cli/output_stream.hpp"
#include "velmora/distributed/process_group.hpp"
#include "velmora/jobs/run_command_line.hpp"

int main(int argc, char** argv) {
  velmora::InterruptGuard interrupts;
  // Under mpirun: this process's place among the ranks; started alone: a group of one.
  const auto processes = velmora::join_process_group(argc, argv);
  // mpirun passes an interrupt on to every rank: rank 0 alone says so.
  if (!processes->is_root()) interrupts.print_nothing();
  const int status =
      velmora::run_velmora_run_cli(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) == 1, processes.get());
  return velmora::exit_status_after_output(status, std::cout, std::cerr);
}
