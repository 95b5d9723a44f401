#include <iostream>

#include "velmora/cli/gmpe_tool.hpp"

int main(int argc, char** argv) { return velmora::run_velmora_gmpe_cli(argc, argv, std::cin, std::cout, std::cerr); }
