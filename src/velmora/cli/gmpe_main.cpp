/*
 * Runs the model tool on the standard streams and passes its status through
 * exit_status_after_output.
 */
#include <iostream>

#include "velmora/cli/gmpe_tool.hpp"
#include "velmora/cli/output_stream.hpp"

int main(int argc, char** argv) {
  return velmora::exit_status_after_output(velmora::run_velmora_gmpe_cli(argc, argv, std::cin, std::cout, std::cerr),
                                           std::cout, std::cerr);
}
