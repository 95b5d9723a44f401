#include "velmora/core/read_file.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

namespace velmora {
namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error) {
  throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

}  // namespace

std::string read_file(const std::filesystem::path& path) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot open", path, errno);
  std::string text;
  std::vector<char> buffer(1 << 16);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // A folder opens like a file and fails on the first read.
  if (in.bad()) fail("cannot read", path, errno);
  return text;
}

}  // namespace velmora
