/*
 * Turns a finished run's status into 1 when the stream, once flushed, reports a failure.
 */
#include "velmora/cli/output_stream.hpp"

namespace velmora {

int exit_status_after_output(int status, std::ostream& out, std::ostream& err) {
  out.flush();
  if (out.good()) return status;
  err << LOST_OUTPUT_MESSAGE << '\n';
  err.flush();
  return 1;
}

}  // namespace velmora
