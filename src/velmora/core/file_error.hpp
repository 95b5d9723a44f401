#pragma once

#include <filesystem>
#include <system_error>

namespace velmora {

// Throws the file-system error of a failed call on `path`, with the errno value it left.
[[noreturn]] inline void throw_file_error(const char* what, const std::filesystem::path& path, int error) {
  throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

}  // namespace velmora
