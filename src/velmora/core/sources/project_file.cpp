// The project file: Project::save_json and Project::load_json.

#include <exception>
#include <string>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/read_file.hpp"
#include "velmora/core/sources/project.hpp"

namespace velmora {
namespace {

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Called while handling the specific error, which becomes the nested cause.
[[noreturn]] void refuse_write(const std::filesystem::path& path) {
  std::throw_with_nested(ValidationError("Project file could not be written: " + quoted(path) + "."));
}

}  // namespace

std::filesystem::path Project::save_json(const std::filesystem::path& path) const {
  try {
    // The whole text is made before the disk is touched, so a project that cannot be serialised
    // creates no folders.
    const std::string text = write_json(to_dict());
    // A bare file name has no parent path, and there is then no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    write_file_atomically(path, text);
  } catch (const std::filesystem::filesystem_error&) {
    refuse_write(path);
  } catch (const std::invalid_argument&) {  // a text that is not UTF-8 has no JSON form
    refuse_write(path);
  }
  return path;
}

Project Project::load_json(const std::filesystem::path& path) {
  std::string text;
  try {
    text = read_file(path);
  } catch (const std::filesystem::filesystem_error&) {
    // The file system's own error stays reachable as the nested cause, while the outer message
    // names the project file.
    std::throw_with_nested(ValidationError("Project file could not be read: " + quoted(path) + "."));
  }
  Json data;
  try {
    data = parse_json_strict(text);
  } catch (const std::invalid_argument&) {
    std::throw_with_nested(ValidationError("Project file contains invalid JSON: " + quoted(path) + "."));
  }
  // This call stands outside both try blocks, so refusals from from_dict reach the caller with
  // their own messages and are not reported as invalid JSON.
  return from_dict(data);
}

}  // namespace velmora
