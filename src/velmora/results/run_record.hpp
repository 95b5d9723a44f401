#pragma once

#include <span>
#include <string>
#include <string_view>

#include "velmora/core/json_values.hpp"
#include "velmora/results/metadata.hpp"
#include "velmora/results/result_package.hpp"

namespace velmora {

// The one job file format (velmora-run reads it); a run's record gives its job in this format.
inline constexpr std::string_view JOB_SCHEMA_VERSION = "velmora.job.v1";

// The SHA-256 of each file's bytes, as {path: 64 lower-case hex digits}, in the files' order.
Json file_sha256s(std::span<const PlannedFile> files);

// The inputs digest of a run: the SHA-256 (lower-case hex) of the canonical JSON (canonical_json:
// keys sorted, no whitespace) of file_sha256s(inputs), the run's input files as it records them
// (the resolved job and the files it names). It depends on nothing but the names and bytes of
// those files, so the same inputs give the same digest on every run and machine, and anyone can
// recompute it from the recorded files.
std::string inputs_digest(std::span<const PlannedFile> inputs);

// The metadata of a run's results: {"inputs_digest": inputs_digest(inputs), "job": resolved_job},
// the resolved job being the document of the run's job file as it was run.
Metadata run_metadata(const Json& resolved_job, std::span<const PlannedFile> inputs);

}  // namespace velmora
