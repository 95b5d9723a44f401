/*
 * Appends CSV rows to one growing string, with a single quoting routine shared by both row writers
 * and csv_field.
 */
#include "velmora/core/csv.hpp"

namespace velmora {
namespace {

// For example, `3 km` goes out as it is, `a,b` becomes `"a,b"`, and `a"b` becomes `"a""b"`.
void append_field(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

template <typename Fields>
void append_row(std::string& out, const Fields& fields, LineEnding line_ending) {
  bool first = true;
  for (const auto& field : fields) {
    if (!first) out += ',';
    first = false;
    append_field(out, field);
  }
  out += line_ending == LineEnding::CRLF ? "\r\n" : "\n";
}

}  // namespace

void CsvWriter::write_row(std::span<const std::string> fields) { append_row(text_, fields, line_ending_); }

void CsvWriter::write_row(std::initializer_list<std::string_view> fields) { append_row(text_, fields, line_ending_); }

std::string csv_field(std::string_view field) {
  std::string out;
  // The 2 covers the outer quotes; doubled inner quotes may still make the string grow.
  out.reserve(field.size() + 2);
  append_field(out, field);
  return out;
}

}  // namespace velmora
