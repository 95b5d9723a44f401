#pragma once

#include <filesystem>
#include <string>

namespace velmora {

// The whole content of a file, as bytes. Throws std::filesystem::filesystem_error ("cannot open" or
// "cannot read", with the path and the system's error) when the file cannot be read, a folder included.
std::string read_file(const std::filesystem::path& path);

}  // namespace velmora
