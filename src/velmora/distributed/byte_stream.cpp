/*
 * Turns numbers and texts into one flat string of bytes and back. No type marks are added, so the
 * reader has to ask for values in the order they were written.
 */
#include "velmora/distributed/byte_stream.hpp"

#include <bit>
#include <stdexcept>

namespace velmora {

void ByteWriter::u64(std::uint64_t value) {
  for (int byte = 0; byte < 8; ++byte) bytes_.push_back(static_cast<char>((value >> (8 * byte)) & 0xFFu));
}

void ByteWriter::f64(double value) { u64(std::bit_cast<std::uint64_t>(value)); }

void ByteWriter::text(std::string_view value) {
  u64(value.size());
  bytes_ += value;
}

std::uint64_t ByteReader::u64() {
  const std::string_view raw = take(8);
  std::uint64_t value = 0;
  // Without the unsigned cast, a byte of 0x80 or more could sign-extend and overwrite the higher
  // bits.
  for (int byte = 7; byte >= 0; --byte) value = (value << 8) | static_cast<unsigned char>(raw[byte]);
  return value;
}

double ByteReader::f64() { return std::bit_cast<double>(u64()); }

void ByteReader::fail(std::string_view problem) const { throw std::runtime_error(what_ + " " + std::string(problem)); }

// The view points into the caller's buffer, which must outlive it.
std::string_view ByteReader::take(std::uint64_t count) {
  if (count > bytes_.size()) fail("is cut short.");
  const std::string_view taken = bytes_.substr(0, count);
  bytes_.remove_prefix(count);
  return taken;
}

}  // namespace velmora
