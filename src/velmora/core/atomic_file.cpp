#include "velmora/core/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>

#include "velmora/core/file_error.hpp"

namespace velmora {
namespace {

// The longest file name the file systems we write to accept, in bytes.
constexpr std::size_t MAX_FILE_NAME_BYTES = 255;

// A name for the temporary file beside the target: ".<name>.tmp-<pid>-<16 hex digits>", the name
// cut short as needed to keep the whole within MAX_FILE_NAME_BYTES, so that any name the target
// can have, its temporary file can have too. The suffix mixes a process-wide counter, the clock
// and a random seed, and O_EXCL settles any clash.
std::filesystem::path temporary_path(const std::filesystem::path& target) {
  static std::atomic<std::uint64_t> counter{0};
  static const std::uint64_t seed = [] {
    std::uint64_t s = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      s ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
      // no entropy source: the clock, the pid and the counter still make the name unique enough
    }
    return s;
  }();
  std::uint64_t x = seed + 0x9E3779B97F4A7C15ull * (counter.fetch_add(1) + 1) +
                    static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // splitmix64 finaliser
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  static constexpr char HEX_DIGITS[] = "0123456789abcdef";
  std::string suffix(16, '0');
  for (int i = 15; i >= 0; --i, x >>= 4) suffix[static_cast<std::size_t>(i)] = HEX_DIGITS[x & 15];
  // Appended piece by piece (GCC 12 gives a false -Wrestrict on a chain of operator+ at -O3).
  std::string tail(".tmp-");
  tail.append(std::to_string(::getpid()));
  tail.push_back('-');
  tail.append(suffix);
  std::string name(1, '.');
  name.append(target.filename().string(), 0, MAX_FILE_NAME_BYTES - 1 - tail.size());
  name.append(tail);
  return target.parent_path() / name;
}

// Closes the temporary file (when still open), removes it and throws for `error`.
[[noreturn]] void abandon(int fd, const std::filesystem::path& temporary, const char* what,
                          const std::filesystem::path& path, int error) {
  if (fd >= 0) ::close(fd);
  ::unlink(temporary.c_str());
  throw_file_error(what, path, error);
}

}  // namespace

void write_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  if (!path.has_filename()) throw_file_error("cannot write a file without a name", path, EISDIR);

  // The new file takes the permissions of the file it replaces, if any; else 0666 less the umask.
  mode_t mode = 0666;
  bool keep_mode = false;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 0777;
    keep_mode = true;
  }

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = temporary_path(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) throw_file_error("cannot create a temporary file to write", path, errno);

  if (keep_mode && ::fchmod(fd, mode) != 0) abandon(fd, temporary, "cannot set the permissions of", path, errno);
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      abandon(fd, temporary, "cannot write", path, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::fsync(fd) != 0) abandon(fd, temporary, "cannot flush to disk", path, errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) abandon(fd, temporary, "cannot close", path, errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) abandon(fd, temporary, "cannot replace", path, errno);

  // Make the rename itself durable; the new file is in place whatever this gives.
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
}

}  // namespace velmora
