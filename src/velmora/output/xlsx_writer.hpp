#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmora/output/zip_archive.hpp"

namespace velmora {

// One cell of a workbook: absent, a boolean, a number or a text (any other value is passed as its
// text). An empty text is an empty cell.
using XlsxCell = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
using XlsxRow = std::vector<XlsxCell>;

// Column `number` (from 1) in bijective base 26: 1 -> A, 26 -> Z, 27 -> AA, 703 -> AAA.
std::string xlsx_column_letters(std::size_t number);

// The bytes of a single-sheet workbook (Office Open XML, SpreadsheetML): a ZIP package of six XML
// parts ([Content_Types].xml, _rels/.rels, xl/workbook.xml, xl/_rels/workbook.xml.rels,
// xl/styles.xml, xl/worksheets/sheet1.xml), each Deflate-compressed, one line without whitespace.
// - The sheet is named by the first 31 characters of `sheet_name` ("Results" when empty).
// - Row 1 is the header: style 1 (white bold text on dark blue), 24 points high, frozen in view.
// - Numbers (not booleans) are numeric cells in %.15g with style 2 (thin light-blue borders) below
//   the header; booleans ("True", "False"), non-finite numbers ("inf", "-inf", "nan", style 2)
//   and texts are inline strings, which spreadsheets show as text and never run as formulas.
// - Widths: `column_widths` padded with 18 to the column count (the longest row), each clamped to
//   8..32; an auto-filter spans A1 to the last column of the last row.
// - Text is escaped for XML (&, <, > and, in attributes, "); a character that XML 1.0 does not
//   allow (a control character other than tab, line feed and carriage return, or a byte that is not
//   UTF-8) becomes U+FFFD, so that every spreadsheet program opens the file.
std::string xlsx_bytes(std::string_view sheet_name, std::span<const XlsxRow> rows,
                       std::span<const double> column_widths = {});

// The six XML parts of xlsx_bytes, in their order, before compression.
std::vector<ZipEntry> xlsx_parts(std::string_view sheet_name, std::span<const XlsxRow> rows,
                                 std::span<const double> column_widths = {});

// Writes xlsx_bytes at `path`, creating missing parent folders, atomically: a failure leaves the
// earlier file (or none) in place. File-system failures reach the caller as
// std::filesystem::filesystem_error. Returns `path`.
std::filesystem::path write_xlsx(const std::filesystem::path& path, std::string_view sheet_name,
                                 std::span<const XlsxRow> rows, std::span<const double> column_widths = {});

}  // namespace velmora
