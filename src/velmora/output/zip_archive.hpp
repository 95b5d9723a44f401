#pragma once

#include <span>
#include <string>

namespace velmora {

// One member of a ZIP archive: its name ("/" separators) and its bytes.
struct ZipEntry {
  std::string name;
  std::string bytes;
};

// A ZIP archive, built in memory, holding the entries in the order given, each compressed with
// Deflate and stamped 1980-01-01 00:00 (the earliest ZIP time), so that the same entries always
// give the same bytes. Throws std::runtime_error when the archive library fails.
std::string deflated_zip(std::span<const ZipEntry> entries);

}  // namespace velmora
