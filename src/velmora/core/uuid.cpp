/*
 * Checks whether text is a UUID and makes new random ones; the two share only the idea of 32
 * hexadecimal digits, no state. The check narrows a view of the caller's text and counts digits,
 * while the generator draws sixteen random bytes, stamps the version and variant bits, and prints
 * them.
 */
#include "velmora/core/uuid.hpp"

#include <array>
#include <cstdint>
#include <random>

namespace velmora {
namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool is_valid_uuid(std::string_view text) {
  // Prefixes are matched in lower case and in this order: "urn:uuid:" loses both, but "uuid:urn:"
  // keeps its "urn:" and fails at the 'u'.
  if (text.starts_with("urn:")) text.remove_prefix(4);
  if (text.starts_with("uuid:")) text.remove_prefix(5);
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') text = text.substr(1, text.size() - 2);
  std::size_t digits = 0;
  for (const char c : text) {
    if (c == '-') continue;
    if (!is_hex_digit(c)) return false;
    ++digits;
  }
  return digits == 32;
}

std::string new_uuid_v4() {
  // std::random_device reads the system's entropy source (getrandom, /dev/urandom or the CPU's
  // generator), never a seeded pseudo-random sequence.
  std::random_device device;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t word = device();
    for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before these bytes give the 8-4-4-4-12 grouping, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += HEX[bytes[i] >> 4];
    text += HEX[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace velmora
