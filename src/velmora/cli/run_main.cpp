#include <unistd.h>

#include <iostream>

#include "velmora/cli/interrupts.hpp"
#include "velmora/jobs/run_command_line.hpp"

int main(int argc, char** argv) {
  const velmora::InterruptGuard interrupts;
  return velmora::run_velmora_run_cli(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
