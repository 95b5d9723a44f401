/*
 * Builds the interrupt guard before anything else, runs the command line, and lets lost standard
 * output turn the exit status into 1.
 */
#include <iostream>

#include "velmora/cli/command_line.hpp"
#include "velmora/cli/interrupts.hpp"
#include "velmora/cli/output_stream.hpp"

int main(int argc, char** argv) {
  const velmora::InterruptGuard interrupts;
  return velmora::exit_status_after_output(velmora::run_velmora_cli(argc, argv, std::cout, std::cerr), std::cout,
                                           std::cerr);
}
