#include "velmora/core/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/file_error.hpp"

namespace velmora {
namespace {

// Closes the descriptor it holds when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) noexcept : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const noexcept { return descriptor_; }

 private:
  int descriptor_;
};

// Refuses what the opened descriptor shows not to be a regular file: a FIFO or a device such as
// /dev/zero would block or never end. The check is made on the opened descriptor, so the file cannot
// be swapped between the check and the reads. A folder keeps failing as an unreadable file.
void require_regular_file(const Descriptor& file, const std::filesystem::path& path) {
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throw_file_error("cannot read", path, errno);
  if (S_ISDIR(status.st_mode)) throw_file_error("cannot read", path, EISDIR);
  if (!S_ISREG(status.st_mode)) throw ValidationError("\"" + path.string() + "\" is not a regular file.");
}

}  // namespace

void read_file_in_blocks(const std::filesystem::path& path, std::size_t block_bytes,
                         FunctionRef<void(std::string_view)> consume) {
  // Symbolic links are followed. The open does not block: a FIFO without a writer would wait forever.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) throw_file_error("cannot open", path, errno);
  require_regular_file(file, path);
  std::vector<char> buffer(block_bytes);
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count == 0) return;
    if (count < 0) {
      if (errno == EINTR) continue;
      throw_file_error("cannot read", path, errno);
    }
    consume(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
  }
}

std::string read_file(const std::filesystem::path& path) {
  std::string text;
  read_file_in_blocks(path, std::size_t{1} << 16, [&text](std::string_view block) { text.append(block); });
  return text;
}

}  // namespace velmora
