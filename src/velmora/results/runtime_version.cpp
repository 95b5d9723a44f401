/*
 * Builds one line of text from version macros and geos::version_text(), once per process.
 */
#include "velmora/results/runtime_version.hpp"

#include <fmt/format.h>
#include <oneapi/tbb/version.h>

#include <nlohmann/json.hpp>

#include "velmora/core/geometry/geos.hpp"

namespace velmora {
namespace {

// Clang also defines __GNUC__, so it must be tested first or it would be reported as GCC.
std::string compiler() {
#if defined(__clang__)
  return "Clang " __clang_version__;
#elif defined(__GNUC__)
  return "GCC " __VERSION__;
#elif defined(_MSC_VER)
  return fmt::format("MSVC {}", _MSC_FULL_VER);
#else
  return "unknown compiler";
#endif
}

std::string standard_library() {
#if defined(_GLIBCXX_RELEASE)
  return fmt::format("libstdc++ {} ({})", _GLIBCXX_RELEASE, __GLIBCXX__);
#elif defined(_LIBCPP_VERSION)
  return fmt::format("libc++ {}", _LIBCPP_VERSION);
#else
  return "C++ standard library";
#endif
}

}  // namespace

const std::string& runtime_version() {
  // Formatted on the first call and kept, so the returned reference stays valid. FMT_VERSION packs
  // major * 10000 + minor * 100 + patch: 90100 gives 9.1.0.
  static const std::string text = fmt::format(
      "{}; {}; {}; nlohmann_json {}.{}.{}; {{fmt}} {}.{}.{}; oneTBB {}.{}", compiler(), standard_library(),
      geos::version_text(), NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR, NLOHMANN_JSON_VERSION_PATCH,
      FMT_VERSION / 10000, FMT_VERSION / 100 % 100, FMT_VERSION % 100, TBB_VERSION_MAJOR, TBB_VERSION_MINOR);
  return text;
}

}  // namespace velmora
