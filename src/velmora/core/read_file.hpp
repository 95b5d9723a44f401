#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "velmora/core/function_ref.hpp"

namespace velmora {

// The whole content of a file, as bytes. Throws std::filesystem::filesystem_error ("cannot open" or
// "cannot read", with the path and the system's error) when the file cannot be read, a folder included.
// Anything else that is not a regular file once symbolic links are followed (a FIFO, a device) is
// refused at once, without blocking, by ValidationError "\"<path>\" is not a regular file.".
std::string read_file(const std::filesystem::path& path);

// Hands the file's bytes to `consume` in order, in blocks of at most `block_bytes`, so that a large
// file is never held at once. Fails as read_file does.
void read_file_in_blocks(const std::filesystem::path& path, std::size_t block_bytes,
                         FunctionRef<void(std::string_view)> consume);

}  // namespace velmora
