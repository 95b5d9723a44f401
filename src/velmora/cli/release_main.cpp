#include <iostream>

#include "velmora/cli/release_command_line.hpp"

int main(int argc, char** argv) { return velmora::run_release_cli(argc, argv, std::cout, std::cerr); }
