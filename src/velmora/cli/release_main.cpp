/*
 * Runs the release gate's command line, then fails with 1 if standard output was lost.
 */
#include <iostream>

#include "velmora/cli/output_stream.hpp"
#include "velmora/cli/release_command_line.hpp"

int main(int argc, char** argv) {
  return velmora::exit_status_after_output(velmora::run_release_cli(argc, argv, std::cout, std::cerr), std::cout,
                                           std::cerr);
}
