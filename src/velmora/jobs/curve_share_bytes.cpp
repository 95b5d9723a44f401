/*
 * Turns a curve share into one flat byte record and back. The record holds no field names, so the
 * encoder and the decoder must visit the same fields in the same order: block range, block count,
 * each model's counted list of sums, then a one-character tag that says whether a failure follows.
 * Any change to one side needs the same change on the other.
 */
#include "velmora/jobs/curve_share_bytes.hpp"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "velmora/distributed/byte_stream.hpp"
#include "velmora/distributed/process_group.hpp"

namespace velmora {
namespace {

constexpr char NO_FAILURE = 'N';
constexpr char FAILURE = 'F';

void write_sum(ByteWriter& writer, const ExactSum& sum) {
  const ExactSum::State state = sum.state();
  for (const std::int64_t limb : state.limbs) writer.u64(static_cast<std::uint64_t>(limb));
  writer.u64(state.and_of_bits);
  writer.tag(static_cast<char>(state.flags));
}

ExactSum read_sum(ByteReader& reader) {
  ExactSum::State state{};
  for (std::int64_t& limb : state.limbs) limb = static_cast<std::int64_t>(reader.u64());
  state.and_of_bits = reader.u64();
  state.flags = static_cast<std::uint8_t>(reader.tag());
  try {
    // A state that from_state rejects is reported as a bad record, like other damage to the bytes.
    return ExactSum::from_state(state);
  } catch (const std::invalid_argument&) {
    reader.fail("holds a sum that no calculation gives.");
  }
}

}  // namespace

std::string encode_curve_share(const CurveShare& share) {
  ByteWriter writer;
  writer.u64(share.blocks.begin);
  writer.u64(share.blocks.end);
  writer.u64(share.block_count);
  writer.u64(share.model_sums.size());
  for (const std::vector<ExactSum>& sums : share.model_sums) {
    writer.u64(sums.size());
    for (const ExactSum& sum : sums) write_sum(writer, sum);
  }
  if (!share.failure) {
    writer.tag(NO_FAILURE);
  } else {
    writer.tag(FAILURE);
    writer.u64(share.failure->model);
    writer.u64(share.failure->position);
    // An exception object cannot be sent to another process, so its report travels as text.
    writer.text(failure_report(share.failure->error));
  }
  return writer.take();
}

CurveShare decode_curve_share(std::string_view bytes) {
  ByteReader reader(bytes, "A hazard curve share from another process");
  CurveShare share;
  share.blocks.begin = reader.u64();
  share.blocks.end = reader.u64();
  share.block_count = reader.u64();
  // Every count is checked against the bytes left before anything is reserved for it.
  const auto count = [&](std::size_t least_bytes_each) {
    const std::uint64_t n = reader.u64();
    // Dividing the record's length avoids the overflow that multiplying n could cause: with 80
    // bytes and 8 for each item, a count of 11 is refused because 80 / 8 is 10.
    if (least_bytes_each > 0 && n > bytes.size() / least_bytes_each) reader.fail("is cut short.");
    return static_cast<std::size_t>(n);
  };
  // Each model takes at least the 8 bytes of its own count of sums.
  share.model_sums.resize(count(8));
  for (std::vector<ExactSum>& sums : share.model_sums) {
    const std::size_t level_count = count(sizeof(std::int64_t) * ExactSum::LIMB_COUNT);
    sums.reserve(level_count);
    for (std::size_t level = 0; level < level_count; ++level) sums.push_back(read_sum(reader));
  }
  const char tag = reader.tag();
  if (tag == FAILURE) {
    // Braced initializers run from left to right, so the model is read before the position, as
    // they were written.
    CurveShareFailure failure{.model = reader.u64(), .position = reader.u64()};
    failure.error = std::make_exception_ptr(RemoteFailure(std::string(reader.text())));
    share.failure = std::move(failure);
  } else if (tag != NO_FAILURE) {
    reader.fail("holds an unknown record.");
  }
  if (!reader.done()) reader.fail("holds more than one share.");
  return share;
}

}  // namespace velmora
