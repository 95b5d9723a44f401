// A stand-in for the automated checks in tests of the child-process runner and the release gate.
//   helper speak STATUS      writes to standard output and standard error in turn, exits with STATUS
//   helper flood BYTES       writes BYTES bytes of 'x', exits with 0
//   helper where             writes its working folder
//   helper hang              starts a child that sleeps, then sleeps itself; both hold the output open
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "speak" && argc > 2) {
    std::fputs("out 1\n", stdout);
    std::fflush(stdout);
    std::fputs("err 1\n", stderr);
    std::fflush(stderr);
    std::fputs("out 2", stdout);
    std::fflush(stdout);
    return std::atoi(argv[2]);
  }
  if (mode == "flood" && argc > 2) {
    const std::string bytes(static_cast<std::size_t>(std::atol(argv[2])), 'x');
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return 0;
  }
  if (mode == "where") {
    std::fputs(std::filesystem::current_path().c_str(), stdout);
    return 0;
  }
  if (mode == "hang") {
    if (::fork() == 0) std::this_thread::sleep_for(std::chrono::hours(1));
    std::this_thread::sleep_for(std::chrono::hours(1));
    return 0;
  }
  return 64;
}
