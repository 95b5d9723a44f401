#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Written into every manifest: the name of the program and the version of the package layout.
inline constexpr std::string_view RESULTS_SOFTWARE_NAME = "Velmora III";
inline constexpr std::string_view RESULTS_SCHEMA_VERSION = "1.0";

// The name of a result package's manifest and the sub-folders a package may hold; nothing else is
// ever part of one.
inline constexpr std::string_view RESULT_MANIFEST_NAME = "project.json";
inline constexpr std::array<std::string_view, 5> RESULT_PACKAGE_FOLDERS = {"hazard_curves", "uhs", "hazard_maps",
                                                                           "deaggregation", "epsilon_deaggregation"};

// One file of a package, planned in memory: its place relative to the package ("/" separators)
// and its bytes. Digests of an export are taken from these bytes, never from the disk.
struct PlannedFile {
  std::string path;
  std::string bytes;
};

// What a kind of package is: the name its messages give it, the manifest by which an earlier
// package of the kind is recognised, and the only top-level folders it may hold.
struct PackageLayout {
  // With its article, as in `Export directory is not a result package and will not be replaced`.
  std::string_view description;
  std::string_view manifest_name;
  std::span<const std::string_view> folders;
  // Whether a manifest's text is one this program wrote for this kind of package.
  bool (*is_own_manifest)(std::string_view text);
};

// Writes a whole planned package at `directory`, the files in the order given.
//
// Nothing is changed on disk until the request is checked:
// - every planned path must be the manifest or lie below one of the layout's folders, made of
//   plain names (no "", ".", "..", "\" or NUL), and no two may be equal when ASCII case is ignored,
//   else std::invalid_argument;
// - a directory that holds any entry throws ValidationError
//   `Export directory is not empty: "{root}".` without `overwrite`; with it, the directory is
//   replaced only when it is recognisably an earlier package (its own manifest as a regular file
//   and nothing else than the layout's folders), else ValidationError
//   `Export directory is not {description} and will not be replaced: "{root}".`;
// - a path that is a symbolic link or not a directory throws std::filesystem::filesystem_error.
// The package is built in a new folder beside the target and renamed into place only when
// complete; an earlier package is renamed aside first and removed once the new one is in place.
// So a failure at any step (reported as the file system's error, naming `directory`) leaves the
// target as it was, and no partial package. The temporary folders are named
// ".velmora-staging-<pid>-<16 hex digits>" (and ".velmora-previous-..."); staging folders beside the
// target whose process no longer runs are removed first. Missing parent folders are created.
// Returns `directory`.
std::filesystem::path write_package(const std::filesystem::path& directory, bool overwrite, const PackageLayout& layout,
                                    std::span<const PlannedFile> files);

// One file of a result package.
struct PackageFile {
  // Relative to the package, "/" separators, one of RESULT_PACKAGE_FOLDERS then the file name.
  std::string path;
  std::string result_type;
  // The stored name of the result the file belongs to, named when two files would collide.
  std::string result_name;
  std::string bytes;
};

// The whole result package as planned files: `files` in the order given, then the manifest. Two
// paths that are equal when ASCII case is ignored (a case-insensitive file system would make them
// one file) throw ValidationError `Duplicate result name: "{name}".` naming the later file's
// result; a path that is not "<package folder>/<file name>" throws std::invalid_argument.
std::vector<PlannedFile> plan_result_package(std::vector<PackageFile> files, std::string manifest_text);

// The layout of a result package: RESULT_PACKAGE_FOLDERS and project.json, an earlier package
// recognised by a manifest that names RESULTS_SOFTWARE_NAME.
extern const PackageLayout RESULT_PACKAGE_LAYOUT;

// Writes a result package at `directory`: write_package with RESULT_PACKAGE_LAYOUT and the plan of
// plan_result_package, checked as there. Returns `directory`.
std::filesystem::path write_result_package(const std::filesystem::path& directory, bool overwrite,
                                           std::vector<PackageFile> files, std::string manifest_text);

// For an interrupt that ends the process: removes the staging folders of packages being written
// (waiting for an installation under way to finish) and keeps any other from starting. The caller
// ends the process next.
void abandon_result_packages_in_progress() noexcept;

// The checks write_result_package makes of `directory` before it writes anything (the folder name,
// no symbolic link, a directory, empty or, with `overwrite`, an earlier package), with the same
// errors, and that a folder can be made where the package will be built (in the nearest existing
// folder on the way to it), else std::filesystem::filesystem_error "cannot write a result
// package" naming `directory`; leaves nothing behind. A caller runs them before a long calculation
// so that a package that cannot be written fails at once; the export checks again, as the folder
// may change meanwhile.
void check_result_package_target(const std::filesystem::path& directory, bool overwrite);

// The same checks for a package of another layout, whose description the errors give.
void check_package_target(const std::filesystem::path& directory, bool overwrite, const PackageLayout& layout);

}  // namespace velmora
