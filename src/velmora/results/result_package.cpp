#include "velmora/results/result_package.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/text.hpp"
#include "velmora/core/uuid.hpp"

namespace velmora {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, std::errc error) {
  throw fs::filesystem_error(what, path, std::make_error_code(error));
}

bool is_package_folder(std::string_view name) {
  return std::find(RESULT_PACKAGE_FOLDERS.begin(), RESULT_PACKAGE_FOLDERS.end(), name) != RESULT_PACKAGE_FOLDERS.end();
}

// A planned path must be "<package folder>/<plain file name>": whatever a caller passes, no file
// lands outside the package or in a folder the package does not own.
void check_plain_path(std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view name = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  const bool plain = slash != std::string_view::npos && is_package_folder(path.substr(0, slash)) && !name.empty() &&
                     name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos;
  if (!plain) throw std::invalid_argument("Not a file path inside a result package: \"" + std::string(path) + "\".");
}

void check_planned_paths(std::span<const PackageFile> files) {
  std::set<std::string> folded;
  for (const PackageFile& file : files) {
    check_plain_path(file.path);
    if (!folded.insert(ascii_lower(file.path)).second) {
      throw ValidationError("Duplicate result name: \"" + file.result_name + "\".");
    }
  }
}

// The manifest text with every Infinity, -Infinity and NaN token outside strings read as null,
// so that the strict reader accepts what write_json wrote with non_finite_tokens.
std::string without_non_finite_tokens(std::string_view text) {
  std::string out;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      out += c;
      if (c == '\\' && i + 1 < text.size()) {
        out += text[++i];
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    bool replaced = false;
    for (const std::string_view token : {"-Infinity", "Infinity", "NaN"}) {
      if (text.substr(i).starts_with(token)) {
        out += "null";
        i += token.size() - 1;
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    if (c == '"') in_string = true;
    out += c;
  }
  return out;
}

bool is_own_manifest(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (!stream.good() && !stream.eof()) return false;
  try {
    const Json manifest = parse_json_strict(without_non_finite_tokens(text));
    const Json* software = manifest.is_object() && manifest.contains("software") ? &manifest["software"] : nullptr;
    return software != nullptr && software->is_object() && software->value("name", "") == RESULTS_SOFTWARE_NAME &&
           manifest.contains("schema_version") && manifest.contains("files") && manifest["files"].is_array();
  } catch (const std::invalid_argument&) {
    return false;
  }
}

// Only an earlier package may be replaced: this program's manifest as a regular file plus nothing
// but package folders (real folders, not links). Anything else may be a user's folder.
bool is_earlier_package(const fs::path& target) {
  bool has_manifest = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
    const std::string name = entry.path().filename().string();
    const fs::file_status status = entry.symlink_status();
    if (name == RESULT_MANIFEST_NAME && fs::is_regular_file(status) && is_own_manifest(entry.path())) {
      has_manifest = true;
    } else if (!(fs::is_directory(status) && is_package_folder(name))) {
      return false;
    }
  }
  return has_manifest;
}

enum class Target { absent, empty, earlier_package };

Target inspect_target(const fs::path& target, const fs::path& directory, bool overwrite) {
  const fs::file_status status = fs::symlink_status(target);
  if (!fs::exists(status)) return Target::absent;
  if (fs::is_symlink(status)) {
    fail("a result package folder must not be a symbolic link", directory, std::errc::too_many_symbolic_link_levels);
  }
  if (!fs::is_directory(status)) fail("a result package folder must be a directory", directory, std::errc::not_a_directory);
  if (fs::is_empty(target)) return Target::empty;
  const std::string root = "\"" + directory.string() + "\".";
  if (!overwrite) throw ValidationError("Export directory is not empty: " + root);
  if (!is_earlier_package(target)) {
    throw ValidationError("Export directory is not a result package and will not be replaced: " + root);
  }
  return Target::earlier_package;
}

// The target as an absolute path ending in a folder name, so that siblings can be placed beside it.
fs::path resolved_target(const fs::path& directory) {
  fs::path target = fs::absolute(directory).lexically_normal();
  if (!target.has_filename()) target = target.parent_path();
  if (!target.has_filename()) fail("a result package needs a folder of its own", directory, std::errc::invalid_argument);
  return target;
}

// A new hidden name beside the target, e.g. ".results.staging-<uuid>".
fs::path sibling(const fs::path& target, std::string_view role) {
  std::string name = ".";
  name.append(target.filename().string()).append(".").append(role).append("-").append(new_uuid_v4());
  return target.parent_path() / name;
}

// Moves the complete package into place. Renaming replaces an absent or empty target; an earlier
// package is first moved aside and put back if the new one cannot take its place.
void install(const fs::path& staging, const fs::path& target, Target state) {
  if (state != Target::earlier_package) {
    fs::rename(staging, target);
    return;
  }
  const fs::path previous = sibling(target, "previous");
  fs::rename(target, previous);
  try {
    fs::rename(staging, target);
  } catch (...) {
    fs::rename(previous, target);
    throw;
  }
  // The new package is complete and in place: a copy of the old one that cannot be removed is
  // clutter, not a failed export.
  std::error_code ignored;
  fs::remove_all(previous, ignored);
}

}  // namespace

fs::path write_result_package(const fs::path& directory, bool overwrite, std::span<const PackageFile> files,
                              std::string_view manifest_text) {
  check_planned_paths(files);
  const fs::path target = resolved_target(directory);
  const Target state = inspect_target(target, directory, overwrite);
  fs::create_directories(target.parent_path());
  const fs::path staging = sibling(target, "staging");
  if (!fs::create_directory(staging)) fail("cannot create a staging folder", staging, std::errc::file_exists);
  try {
    for (const PackageFile& file : files) {
      const fs::path path = staging / fs::path(file.path);
      fs::create_directories(path.parent_path());
      file.write(path);
    }
    write_file_atomically(staging / RESULT_MANIFEST_NAME, manifest_text);
    install(staging, target, state);
  } catch (...) {
    // remove_all deletes links, never what they point to.
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw;
  }
  return directory;
}

void check_result_package_target(const fs::path& directory, bool overwrite) {
  inspect_target(resolved_target(directory), directory, overwrite);
}

}  // namespace velmora
