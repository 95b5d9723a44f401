#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

enum class LineEnding { LF, CRLF };

// Builds CSV text: comma separated, a field quoted only when it holds a comma, a double quote,
// CR or LF (double quotes inside doubled). Every line, the last included, ends with the line
// ending the file's format fixes.
class CsvWriter {
 public:
  explicit CsvWriter(LineEnding line_ending) : line_ending_(line_ending) {}

  void write_row(std::span<const std::string> fields);
  void write_row(std::initializer_list<std::string_view> fields);

  const std::string& text() const noexcept { return text_; }

 private:
  LineEnding line_ending_;
  std::string text_;
};

// One field with minimal quoting.
std::string csv_field(std::string_view field);

}  // namespace velmora
