#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace velmora {

// The `velmora-gmpe` program: inspects ground-motion models without a project. Subcommands:
//   evaluate     JSON Lines on `in`, one answer line per input line on `out`, in order
//   list         a CSV of every model: names, region, regime, distance measure, limits, periods
//   attenuation  a CSV of the median and the medians at -1 and +1 sigma against distance
//   spectrum     a CSV of the median spectrum over the model's periods
// attenuation and spectrum measure a finite-rupture model's site to a stated rupture (ScenarioRupture),
// the swept distance being Rjb; other models read the swept distance in their measure.
// `--user-gmpe FILE` (repeatable) registers user-defined models first. Returns the exit status:
// 0 on success (`evaluate` succeeds even when lines fail: their errors are answers), 2 for a usage
// error, 1 for any other failure (error kind and message on `err`, nothing on `out`).
int run_velmora_gmpe_cli(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

// The answer to one input line of `evaluate`, without its line feed: the ground-motion record's
// dictionary form, or {"error": {"kind": ..., "message": ...}}. Nothing is kept across lines.
std::string evaluate_model_line(std::string_view line);

}  // namespace velmora
