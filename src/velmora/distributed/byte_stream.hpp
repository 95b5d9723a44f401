#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

// Values as bytes sent from one process to another. Integers go as eight bytes, least significant
// first, whatever the byte order of either machine; a double as the eight bytes of its bits; a text
// as its length and its bytes.
class ByteWriter {
 public:
  void tag(char value) { bytes_.push_back(value); }
  void u64(std::uint64_t value);
  void f64(double value);
  void text(std::string_view value);

  const std::string& bytes() const noexcept { return bytes_; }
  std::string take() noexcept { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Reads what a ByteWriter wrote, in the same order. A read past the end throws std::runtime_error
// "{what} is cut short.", with `what` naming the message ("A map share from another process").
class ByteReader {
 public:
  ByteReader(std::string_view bytes, std::string what) : bytes_(bytes), what_(std::move(what)) {}

  char tag() { return take(1).front(); }
  std::uint64_t u64();
  double f64();
  std::string_view text() { return take(u64()); }
  bool done() const noexcept { return bytes_.empty(); }
  // Throws std::runtime_error "{what} {problem}".
  [[noreturn]] void fail(std::string_view problem) const;

 private:
  std::string_view take(std::uint64_t count);

  std::string_view bytes_;
  std::string what_;
};

}  // namespace velmora
