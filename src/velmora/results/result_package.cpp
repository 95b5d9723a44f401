#include "velmora/results/result_package.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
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

bool is_layout_folder(const PackageLayout& layout, std::string_view name) {
  return std::find(layout.folders.begin(), layout.folders.end(), name) != layout.folders.end();
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos;
}

// A planned path is the manifest or "<layout folder>/<plain name>/.../<plain name>": whatever a
// caller passes, no file lands outside the package or in a folder the package does not own.
void check_layout_path(const PackageLayout& layout, std::string_view path) {
  if (path == layout.manifest_name) return;
  std::size_t slash = path.find('/');
  bool plain = slash != std::string_view::npos && is_layout_folder(layout, path.substr(0, slash));
  while (plain && slash != std::string_view::npos) {
    const std::size_t next = path.find('/', slash + 1);
    plain = is_plain_name(path.substr(slash + 1, next == path.npos ? path.npos : next - slash - 1));
    slash = next;
  }
  if (!plain) {
    throw std::invalid_argument("Not a file path inside " + std::string(layout.description) + ": \"" +
                                std::string(path) + "\".");
  }
}

void check_layout_paths(const PackageLayout& layout, std::span<const PlannedFile> files) {
  std::set<std::string> folded;
  for (const PlannedFile& file : files) {
    check_layout_path(layout, file.path);
    if (!folded.insert(ascii_lower(file.path)).second) {
      throw std::invalid_argument("Two files of " + std::string(layout.description) + " share the path \"" + file.path +
                                  "\".");
    }
  }
}

// A result file is "<package folder>/<plain file name>".
void check_result_path(std::string_view path) {
  const std::size_t slash = path.find('/');
  const bool plain = slash != std::string_view::npos && is_package_folder(path.substr(0, slash)) &&
                     is_plain_name(path.substr(slash + 1));
  if (!plain) throw std::invalid_argument("Not a file path inside a result package: \"" + std::string(path) + "\".");
}

void check_planned_paths(std::span<const PackageFile> files) {
  std::set<std::string> folded;
  for (const PackageFile& file : files) {
    check_result_path(file.path);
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

bool is_own_result_manifest(std::string_view text) {
  try {
    const Json manifest = parse_json_strict(without_non_finite_tokens(text));
    const Json* software = manifest.is_object() && manifest.contains("software") ? &manifest["software"] : nullptr;
    return software != nullptr && software->is_object() && software->value("name", "") == RESULTS_SOFTWARE_NAME &&
           manifest.contains("schema_version") && manifest.contains("files") && manifest["files"].is_array();
  } catch (const std::invalid_argument&) {
    return false;
  }
}

bool is_own_manifest(const PackageLayout& layout, const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (!stream.good() && !stream.eof()) return false;
  return layout.is_own_manifest(text);
}

// Only an earlier package may be replaced: this program's manifest as a regular file plus nothing
// but package folders (real folders, not links). Anything else may be a user's folder.
bool is_earlier_package(const PackageLayout& layout, const fs::path& target) {
  bool has_manifest = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
    const std::string name = entry.path().filename().string();
    const fs::file_status status = entry.symlink_status();
    if (name == layout.manifest_name && fs::is_regular_file(status) && is_own_manifest(layout, entry.path())) {
      has_manifest = true;
    } else if (!(fs::is_directory(status) && is_layout_folder(layout, name))) {
      return false;
    }
  }
  return has_manifest;
}

enum class Target { ABSENT, EMPTY, EARLIER_PACKAGE };

Target inspect_target(const PackageLayout& layout, const fs::path& target, const fs::path& directory, bool overwrite) {
  const fs::file_status status = fs::symlink_status(target);
  if (!fs::exists(status)) return Target::ABSENT;
  if (fs::is_symlink(status)) {
    fail("a result package folder must not be a symbolic link", directory, std::errc::too_many_symbolic_link_levels);
  }
  if (!fs::is_directory(status))
    fail("a result package folder must be a directory", directory, std::errc::not_a_directory);
  if (fs::is_empty(target)) return Target::EMPTY;
  const std::string root = "\"" + directory.string() + "\".";
  if (!overwrite) throw ValidationError("Export directory is not empty: " + root);
  if (!is_earlier_package(layout, target)) {
    throw ValidationError("Export directory is not " + std::string(layout.description) +
                          " and will not be replaced: " + root);
  }
  return Target::EARLIER_PACKAGE;
}

// The target as an absolute path ending in a folder name, so that siblings can be placed beside it.
fs::path resolved_target(const fs::path& directory) {
  fs::path target = fs::absolute(directory).lexically_normal();
  if (!target.has_filename()) target = target.parent_path();
  if (!target.has_filename())
    fail("a result package needs a folder of its own", directory, std::errc::invalid_argument);
  return target;
}

// Folders of this process that an interrupt must remove: staging folders being filled and earlier
// packages moved aside. The lock also makes each step of an installation whole with respect to an
// interrupt, which waits for it and then keeps every later step from starting.
std::mutex& in_progress_lock() {
  static std::mutex lock;
  return lock;
}
std::set<fs::path>& in_progress() {
  static std::set<fs::path> folders;
  return folders;
}

// Temporary folders are named ".velmora-<role>-<pid>-<16 hex digits>": plainly temporary, short
// whatever the target's name (so never longer than a name the target itself may have), and
// telling which process made them, so that a later run can recognise one whose process is gone.
constexpr std::string_view TEMPORARY_PREFIX = ".velmora-";
constexpr std::string_view STAGING_ROLE = "staging";

fs::path temporary_sibling(const fs::path& target, std::string_view role) {
  std::string name(TEMPORARY_PREFIX);
  const std::string random = new_uuid_v4();  // 8-4-4-4-12 hex digits; the first and last groups are random
  name.append(role).append("-").append(std::to_string(::getpid())).append("-");
  name.append(random, 0, 8).append(random, 28, 8);
  return target.parent_path() / name;
}

// The process a staging folder's name gives, or 0 when the name is not one of ours.
pid_t staging_owner(std::string_view name) {
  const std::string prefix = std::string(TEMPORARY_PREFIX) + std::string(STAGING_ROLE) + "-";
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || name.size() - dash - 1 != 16) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  return error == std::errc() && end == name.data() + dash && pid > 0 ? pid : 0;
}

// Removes the staging folders beside the target that a process which no longer runs left behind
// (killed while it wrote). A folder whose process may still run (or whose number a new process
// took) is left alone; links and files are never touched.
void remove_stale_staging_folders(const fs::path& target) {
  std::error_code error;
  for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end; it.increment(error)) {
    const pid_t owner = staging_owner(it->path().filename().string());
    if (owner == 0 || owner == ::getpid() || !fs::is_directory(it->symlink_status())) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

// A new, empty staging folder beside the target, registered for removal on an interrupt.
fs::path create_staging_folder(const fs::path& target) {
  remove_stale_staging_folders(target);
  const std::lock_guard lock(in_progress_lock());
  fs::path staging = temporary_sibling(target, STAGING_ROLE);
  if (!fs::create_directory(staging)) fail("cannot create a staging folder", target, std::errc::file_exists);
  in_progress().insert(staging);
  return staging;
}

void discard_staging_folder(const fs::path& staging) noexcept {
  const std::lock_guard lock(in_progress_lock());
  // remove_all deletes links, never what they point to.
  std::error_code ignored;
  fs::remove_all(staging, ignored);
  in_progress().erase(staging);
}

// Moves the complete package into place. Renaming replaces an absent or empty target; an earlier
// package is first moved aside and put back if the new one cannot take its place.
void install(const fs::path& staging, const fs::path& target, Target state) {
  const std::lock_guard lock(in_progress_lock());
  if (state != Target::EARLIER_PACKAGE) {
    fs::rename(staging, target);
    in_progress().erase(staging);
    return;
  }
  const fs::path previous = temporary_sibling(target, "previous");
  fs::rename(target, previous);
  try {
    fs::rename(staging, target);
  } catch (...) {
    fs::rename(previous, target);
    throw;
  }
  in_progress().erase(staging);
  // The new package is complete and in place: a copy of the old one that cannot be removed is
  // clutter, not a failed export.
  std::error_code ignored;
  fs::remove_all(previous, ignored);
}

}  // namespace

fs::path write_package(const fs::path& directory, bool overwrite, const PackageLayout& layout,
                       std::span<const PlannedFile> files) {
  check_layout_paths(layout, files);
  const fs::path target = resolved_target(directory);
  const Target state = inspect_target(layout, target, directory, overwrite);
  fs::path staging;
  try {
    fs::create_directories(target.parent_path());
    staging = create_staging_folder(target);
    for (const PlannedFile& file : files) {
      const fs::path path = staging / fs::path(file.path);
      fs::create_directories(path.parent_path());
      write_file_atomically(path, file.bytes);
    }
    install(staging, target, state);
  } catch (const fs::filesystem_error& error) {
    // The staging folder is ours, not the user's: the error names the package's folder.
    if (!staging.empty()) discard_staging_folder(staging);
    throw fs::filesystem_error("cannot write " + std::string(layout.description), directory, error.code());
  } catch (...) {
    if (!staging.empty()) discard_staging_folder(staging);
    throw;
  }
  return directory;
}

std::vector<PlannedFile> plan_result_package(std::vector<PackageFile> files, std::string manifest_text) {
  check_planned_paths(files);
  std::vector<PlannedFile> planned;
  planned.reserve(files.size() + 1);
  for (PackageFile& file : files) planned.push_back({std::move(file.path), std::move(file.bytes)});
  planned.push_back({std::string(RESULT_MANIFEST_NAME), std::move(manifest_text)});
  return planned;
}

const PackageLayout RESULT_PACKAGE_LAYOUT = {.description = "a result package",
                                             .manifest_name = RESULT_MANIFEST_NAME,
                                             .folders = RESULT_PACKAGE_FOLDERS,
                                             .is_own_manifest = is_own_result_manifest};

fs::path write_result_package(const fs::path& directory, bool overwrite, std::vector<PackageFile> files,
                              std::string manifest_text) {
  return write_package(directory, overwrite, RESULT_PACKAGE_LAYOUT,
                       plan_result_package(std::move(files), std::move(manifest_text)));
}

void abandon_result_packages_in_progress() noexcept {
  // Held until the process ends, so that no staging folder is made or installed after this.
  in_progress_lock().lock();
  for (const fs::path& folder : in_progress()) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
}

void check_result_package_target(const fs::path& directory, bool overwrite) {
  check_package_target(directory, overwrite, RESULT_PACKAGE_LAYOUT);
}

void check_package_target(const fs::path& directory, bool overwrite, const PackageLayout& layout) {
  const fs::path target = resolved_target(directory);
  inspect_target(layout, target, directory, overwrite);
  // A folder made and removed where the package's staging folder will go (in the nearest folder
  // that exists, as missing ones are made when the package is written): the one sure test that
  // the place can be written, whatever permissions, mounts or quotas say.
  fs::path existing = target.parent_path();
  while (!fs::exists(existing) && existing.has_relative_path()) existing = existing.parent_path();
  try {
    const fs::path probe = temporary_sibling(existing / "probe", STAGING_ROLE);
    fs::create_directory(probe);
    fs::remove(probe);
  } catch (const fs::filesystem_error& error) {
    throw fs::filesystem_error("cannot write " + std::string(layout.description), directory, error.code());
  }
}

}  // namespace velmora
