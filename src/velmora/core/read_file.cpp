#include "velmora/core/read_file.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include "velmora/core/file_error.hpp"

namespace velmora {

void read_file_in_blocks(const std::filesystem::path& path, std::size_t block_bytes,
                         FunctionRef<void(std::string_view)> consume) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw_file_error("cannot open", path, errno);
  std::vector<char> buffer(block_bytes);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    consume(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  // A folder opens like a file and fails on the first read.
  if (in.bad()) throw_file_error("cannot read", path, errno);
}

std::string read_file(const std::filesystem::path& path) {
  std::string text;
  read_file_in_blocks(path, std::size_t{1} << 16, [&text](std::string_view block) { text.append(block); });
  return text;
}

}  // namespace velmora
