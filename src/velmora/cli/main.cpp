#include <iostream>

#include "velmora/cli/command_line.hpp"
#include "velmora/cli/interrupts.hpp"

int main(int argc, char** argv) {
  const velmora::InterruptGuard interrupts;
  return velmora::run_velmora_cli(argc, argv, std::cout, std::cerr);
}
