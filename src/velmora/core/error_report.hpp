#pragma once

#include <exception>
#include <ostream>
#include <string_view>

namespace velmora {

// The most specific kind of error the user can act on: "UnsupportedIntensityMeasureError",
// "ValidationError", "LookupError", "FileSystemError", else "Error".
std::string_view error_kind(const std::exception& error);

// How the programs report a failure: "{kind}: {message}" on one line, then each cause (if any) on a
// line of its own after the error it explains, as "Caused by {kind}: {message}".
void report_error(const std::exception& error, std::ostream& err);

}  // namespace velmora
