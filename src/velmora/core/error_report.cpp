#include "velmora/core/error_report.hpp"

#include <filesystem>

#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

void report_error_line(const std::exception& error, std::ostream& err, bool is_cause) {
  err << (is_cause ? "Caused by " : "") << error_kind(error) << ": " << error.what() << '\n';
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& cause) {
    report_error_line(cause, err, true);
  }
}

}  // namespace

std::string_view error_kind(const std::exception& error) {
  if (dynamic_cast<const UnsupportedIntensityMeasureError*>(&error)) return "UnsupportedIntensityMeasureError";
  if (dynamic_cast<const ValidationError*>(&error)) return "ValidationError";
  if (dynamic_cast<const LookupError*>(&error)) return "LookupError";
  if (dynamic_cast<const std::filesystem::filesystem_error*>(&error)) return "FileSystemError";
  return "Error";
}

// An error such as a user-defined model's "User-defined GMPE JSON contains invalid or missing
// fields." is only actionable with its cause.
void report_error(const std::exception& error, std::ostream& err) { report_error_line(error, err, false); }

}  // namespace velmora
