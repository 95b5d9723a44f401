#include "velmora/output/zip_archive.hpp"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace velmora {
namespace {

// 1980-01-01 00:00 in the MS-DOS date and time fields of a ZIP entry.
constexpr zip_uint16_t DOS_DATE_1980_01_01 = (0u << 9) | (1u << 5) | 1u;
constexpr zip_uint16_t DOS_TIME_MIDNIGHT = 0;

[[noreturn]] void fail(zip_error_t* error) {
  const std::string message = std::string("Cannot build a ZIP archive: ") + zip_error_strerror(error) + ".";
  zip_error_fini(error);
  throw std::runtime_error(message);
}

// Gives up on an archive that failed, reporting its error.
[[noreturn]] void abandon(zip_t* archive) {
  zip_error_t error;
  zip_error_init(&error);
  zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), zip_error_code_system(zip_get_error(archive)));
  zip_discard(archive);
  fail(&error);
}

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// The bytes a closed archive left in its memory source.
std::string source_bytes(zip_source_t* source) {
  if (zip_source_open(source) != 0) fail(zip_source_error(source));
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(source, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
    zip_source_close(source);
    fail(zip_source_error(source));
  }
  std::string bytes(stat.size, '\0');
  const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) fail(zip_source_error(source));
  return bytes;
}

}  // namespace

std::string deflated_zip(std::span<const ZipEntry> entries) {
  zip_error_t error;
  zip_error_init(&error);
  const Source memory(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!memory) fail(&error);
  // The archive takes a reference of its own; ours keeps the bytes readable after closing it.
  zip_source_keep(memory.get());
  zip_t* archive = zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_source_free(memory.get());
    fail(&error);
  }
  for (const ZipEntry& entry : entries) {
    // libzip reads the entry's bytes when the archive is closed; `entries` outlives that.
    zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    const zip_int64_t index = data == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      if (data != nullptr) zip_source_free(data);
      abandon(archive);
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 6) != 0 ||
        zip_file_set_dostime(archive, at, DOS_TIME_MIDNIGHT, DOS_DATE_1980_01_01, 0) != 0) {
      abandon(archive);
    }
  }
  if (zip_close(archive) != 0) abandon(archive);
  return source_bytes(memory.get());
}

}  // namespace velmora
