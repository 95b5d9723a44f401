#pragma once

#include <ostream>
#include <string_view>

namespace velmora {

// What a program says on standard error when some of its standard output was lost.
inline constexpr std::string_view LOST_OUTPUT_MESSAGE =
    "Error: Standard output could not be written; the output is incomplete.";

// The exit status of a program whose run ended with `status`, once its output is known to have
// arrived: `out` is flushed and `status` returned, unless anything written to it was lost; then
// LOST_OUTPUT_MESSAGE goes to `err` as one line and the program fails with status 1.
int exit_status_after_output(int status, std::ostream& out, std::ostream& err);

}  // namespace velmora
