#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "velmora/core/json_reader.hpp"

namespace velmora::test {

// One member of a ZIP archive as read back: its name, compression method and bytes.
struct ZipMember {
  std::string name;
  int compression_method;
  std::string bytes;
};

// Every member of the archive `bytes`, in the archive's order.
inline std::vector<ZipMember> zip_members(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  std::vector<ZipMember> members;
  if (archive == nullptr) {
    ADD_FAILURE() << "not a ZIP archive: " << zip_error_strerror(&error);
    zip_error_fini(&error);
    zip_source_free(source);
    return members;
  }
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, i, 0, &stat);
    std::string content(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    zip_fread(file, content.data(), content.size());
    zip_fclose(file);
    members.push_back({stat.name, stat.comp_method, std::move(content)});
  }
  zip_discard(archive);
  return members;
}

// What openpyxl reads from the workbook at `path` (see data/read_xlsx.py); a workbook it refuses
// fails the test.
inline Json openpyxl_view(const std::filesystem::path& path) {
  const ProgramOutcome run =
      run_program(VELMORA_PYTHON3, {VELMORA_OUTPUT_TEST_DATA "/read_xlsx.py", path.string()}, path.parent_path());
  EXPECT_EQ(run.status, 0) << run.err;
  if (run.status != 0) return Json::object();
  return parse_json_strict(run.out);
}

}  // namespace velmora::test
