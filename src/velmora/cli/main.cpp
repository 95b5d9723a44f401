#include <iostream>

#include "velmora/cli/command_line.hpp"

int main(int argc, char** argv) { return velmora::run_velmora_cli(argc, argv, std::cout, std::cerr); }
