/*
 * Hashes each input file, then hashes the canonical JSON of those hashes, and stores that digest
 * beside the job in the metadata.
 */
#include "velmora/results/run_record.hpp"

#include "velmora/core/json_writer.hpp"
#include "velmora/core/sha256.hpp"

namespace velmora {

Json file_sha256s(std::span<const PlannedFile> files) {
  Json digests = Json::object();
  // A path that occurs twice keeps only the digest of its last file.
  for (const PlannedFile& file : files) digests[file.path] = sha256_hex(file.bytes);
  return digests;
}

std::string inputs_digest(std::span<const PlannedFile> inputs) {
  return sha256_hex(canonical_json(file_sha256s(inputs)));
}

Metadata run_metadata(const Json& resolved_job, std::span<const PlannedFile> inputs) {
  return {{"inputs_digest", inputs_digest(inputs)}, {"job", resolved_job}};
}

}  // namespace velmora
