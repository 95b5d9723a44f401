#pragma once

#include <filesystem>
#include <string_view>

namespace velmora {

// Writes `contents` to `path` so that readers see either the old file or the complete new one:
// the bytes go to a temporary file in the same folder, are flushed to disk, and the temporary file
// is renamed over the target. On any failure the temporary file is removed, the target is left as
// it was, and std::filesystem::filesystem_error is thrown. Parent folders are not created.
void write_file_atomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace velmora
