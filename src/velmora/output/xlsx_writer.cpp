/*
 * Builds a one-sheet spreadsheet package as XML text held in memory, then compresses it and, on
 * request, stores it on disk. write_xlsx calls xlsx_bytes, which hands the parts from xlsx_parts
 * to deflated_zip. Three parts are constant texts behind a declaration, while the workbook and the
 * worksheet are assembled from the caller's sheet name, rows and widths. The parts refer to each
 * other by path, relationship id and style position, so a change to one of these has to be made in
 * each part that uses it.
 */
#include "velmora/output/xlsx_writer.hpp"

#include <algorithm>
#include <cmath>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/format.hpp"
#include "velmora/output/xml_text.hpp"

namespace velmora {
namespace {

// The longest sheet name Excel accepts; workbook counts it in code points, not bytes.
constexpr std::size_t MAX_SHEET_NAME_CHARACTERS = 31;
constexpr double DEFAULT_WIDTH = 18.0;
constexpr double MIN_WIDTH = 8.0;
constexpr double MAX_WIDTH = 32.0;

// XML allows a declaration only at the very start of a document, so workbook and worksheet begin
// their text with it and the constant parts get it from with_declaration.
constexpr std::string_view XML_DECLARATION = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr std::string_view MAIN_NAMESPACE = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The Override part names are absolute within the package and have to match the entry names in
// xlsx_parts, apart from the leading slash. The .rels parts need no Override because the Default
// for their extension covers them.
constexpr std::string_view CONTENT_TYPES =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

constexpr std::string_view PACKAGE_RELATIONSHIPS =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// Targets are relative to the folder of the workbook, so "worksheets/sheet1.xml" means
// xl/worksheets/sheet1.xml. The id rId1 is the one the sheet element in workbook names as r:id.
constexpr std::string_view WORKBOOK_RELATIONSHIPS =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
    R"(Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Cells select a format by its position in cellXfs: 0 is the default, 1 the header, 2 a bordered
// number, so reordering the xf elements would restyle cells written by append_cell. The same goes
// for fontId, fillId and borderId. Spreadsheet programs reserve fills 0 and 1 for "none" and
// "gray125", which is why the header's own fill is number 2. The count attributes have to follow
// the number of children.
constexpr std::string_view STYLES =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="2">)"
    R"(<font><sz val="11"/><name val="Calibri"/></font>)"
    R"(<font><b/><color rgb="FFFFFFFF"/><sz val="11"/><name val="Calibri"/></font>)"
    R"(</fonts>)"
    R"(<fills count="3">)"
    R"(<fill><patternFill patternType="none"/></fill>)"
    R"(<fill><patternFill patternType="gray125"/></fill>)"
    R"(<fill><patternFill patternType="solid"><fgColor rgb="FF1F4E78"/></patternFill></fill>)"
    R"(</fills>)"
    R"(<borders count="2">)"
    R"(<border><left/><right/><top/><bottom/><diagonal/></border>)"
    R"(<border>)"
    R"(<left style="thin"><color rgb="FFD9E1F2"/></left>)"
    R"(<right style="thin"><color rgb="FFD9E1F2"/></right>)"
    R"(<top style="thin"><color rgb="FFD9E1F2"/></top>)"
    R"(<bottom style="thin"><color rgb="FFD9E1F2"/></bottom>)"
    R"(<diagonal/>)"
    R"(</border>)"
    R"(</borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="3">)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" )"
    R"(applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1"/>)"
    R"(</cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

std::string workbook(std::string_view sheet_name) {
  const std::string_view name = sheet_name.empty() ? std::string_view("Results") : sheet_name;
  std::string xml(XML_DECLARATION);
  xml.append(R"(<workbook xmlns=")").append(MAIN_NAMESPACE);
  xml.append(R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)");
  xml.append(R"(<sheets><sheet name=")");
  // The name is cut before it is escaped, so an ampersand counts as one character and the cut
  // cannot fall inside an entity such as "&amp;".
  xml.append(xml_attribute_text(first_characters(name, MAX_SHEET_NAME_CHARACTERS)));
  xml.append(R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)");
  return xml;
}

// A bool is a separate alternative of the variant and does not count as a number, so it ends up as
// text.
bool is_number(const XlsxCell& cell) {
  return std::holds_alternative<std::int64_t>(cell) || std::holds_alternative<double>(cell);
}

// Expects a cell for which is_number holds; for another alternative std::get throws
// std::bad_variant_access. Integers beyond 2^53 may be rounded by the conversion to double.
double number_of(const XlsxCell& cell) {
  return std::holds_alternative<double>(cell) ? std::get<double>(cell)
                                              : static_cast<double>(std::get<std::int64_t>(cell));
}

// The text of a cell that is written as an inline string.
std::string text_of(const XlsxCell& cell) {
  // An absent cell must not get here, as it would fall through to number_of and throw; append_cell
  // writes it as an empty element first.
  if (const bool* flag = std::get_if<bool>(&cell)) return *flag ? "True" : "False";
  if (const std::string* text = std::get_if<std::string>(&cell)) return *text;
  return format_shortest(number_of(cell));  // a non-finite number: inf, -inf or nan
}

// Row and column both count from 1: row 3, column 28 gives the reference "AB3". The opening tag is
// left unclosed until the value is known, because the style and type attributes still have to go
// into it.
void append_cell(std::string& xml, const XlsxCell& cell, std::size_t row, std::size_t column) {
  xml.append(R"(<c r=")").append(xlsx_column_letters(column)).append(std::to_string(row)).push_back('"');
  // The header style depends on the row alone, so a number in row 1 looks like a heading but is
  // still stored as a number.
  if (row == 1) {
    xml.append(R"( s="1")");
  } else if (is_number(cell)) {
    xml.append(R"( s="2")");
  }
  const std::string* text = std::get_if<std::string>(&cell);
  // The element is kept even without a value, so an empty header cell still shows the header
  // style.
  if (std::holds_alternative<std::monostate>(cell) || (text != nullptr && text->empty())) {
    // Finite numbers go through double and 15 significant digits, so 0.1 + 0.2 is stored as 0.3.
    // The finite test matters because a numeric cell cannot hold inf or nan; those take the text
    // branch below.
    xml.append("/>");
  } else if (is_number(cell) && std::isfinite(number_of(cell))) {
    xml.append("><v>").append(format_general(number_of(cell), 15)).append("</v></c>");
  } else {
    xml.append(R"( t="inlineStr"><is><t>)").append(xml_element_text(text_of(cell))).append("</t></is></c>");
  }
}

std::string worksheet(std::span<const XlsxRow> rows, std::span<const double> column_widths) {
  // Starting at 1 keeps the cols element from being empty and the filter range valid when there
  // are no rows or only empty ones.
  std::size_t columns = 1;
  for (const XlsxRow& row : rows) columns = std::max(columns, row.size());

  std::string xml(XML_DECLARATION);
  xml.append(R"(<worksheet xmlns=")").append(MAIN_NAMESPACE).append(R"(">)");
  // The format prescribes the order of a worksheet's children: sheetViews, cols, sheetData,
  // autoFilter. Moving a block can make spreadsheet programs reject or repair the sheet.
  xml.append(R"(<sheetViews><sheetView workbookViewId="0">)"
             R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
             R"(</sheetView></sheetViews>)");
  xml.append("<cols>");
  for (std::size_t column = 1; column <= columns; ++column) {
    // Columns count from 1 but the widths are indexed from 0. Widths beyond the last column are
    // ignored, and clamping turns a given 3 into 8 and a given 50 into 32.
    const double given = column <= column_widths.size() ? column_widths[column - 1] : DEFAULT_WIDTH;
    const std::string number = std::to_string(column);
    xml.append(R"(<col min=")").append(number).append(R"(" max=")").append(number);
    xml.append(R"(" width=")").append(format_general(std::clamp(given, MIN_WIDTH, MAX_WIDTH)));
    xml.append(R"(" customWidth="1"/>)");
  }
  xml.append("</cols><sheetData>");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t row = r + 1;
    xml.append(R"(<row r=")").append(std::to_string(row)).push_back('"');
    if (row == 1) xml.append(R"( ht="24" customHeight="1")");
    xml.push_back('>');
    // A row shorter than the widest one simply ends early; no filler cells are written.
    for (std::size_t c = 0; c < rows[r].size(); ++c) append_cell(xml, rows[r][c], row, c + 1);
    xml.append("</row>");
  }
  xml.append("</sheetData>");
  // With 3 rows and a longest row of 28 cells the range is A1:AB3; without rows it is A1:A1.
  xml.append(R"(<autoFilter ref="A1:)").append(xlsx_column_letters(columns));
  xml.append(std::to_string(std::max<std::size_t>(rows.size(), 1))).append(R"("/>)");
  xml.append("</worksheet>");
  return xml;
}

std::string with_declaration(std::string_view root) { return std::string(XML_DECLARATION).append(root); }

}  // namespace

// Letters come out last first, hence the insertion at the front. There is no digit for zero, so 1
// is subtracted before each remainder and division: 52 gives 51 % 26 = 25, Z, then 51 / 26 = 1, A,
// so "AZ". Number 0 gives an empty text.
std::string xlsx_column_letters(std::size_t number) {
  std::string letters;
  for (; number > 0; number = (number - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (number - 1) % 26));
  return letters;
}

std::vector<ZipEntry> xlsx_parts(std::string_view sheet_name, std::span<const XlsxRow> rows,
                                 std::span<const double> column_widths) {
  // The order here is the order in the archive, so changing it changes the bytes of the output
  // even though the content stays the same.
  return {
      {"[Content_Types].xml", with_declaration(CONTENT_TYPES)},
      {"_rels/.rels", with_declaration(PACKAGE_RELATIONSHIPS)},
      {"xl/workbook.xml", workbook(sheet_name)},
      {"xl/_rels/workbook.xml.rels", with_declaration(WORKBOOK_RELATIONSHIPS)},
      {"xl/styles.xml", with_declaration(STYLES)},
      {"xl/worksheets/sheet1.xml", worksheet(rows, column_widths)},
  };
}

std::string xlsx_bytes(std::string_view sheet_name, std::span<const XlsxRow> rows,
                       std::span<const double> column_widths) {
  return deflated_zip(xlsx_parts(sheet_name, rows, column_widths));
}

std::filesystem::path write_xlsx(const std::filesystem::path& path, std::string_view sheet_name,
                                 std::span<const XlsxRow> rows, std::span<const double> column_widths) {
  // The whole package is built before the file system is touched, so a failure in compression
  // creates neither a folder nor a file.
  const std::string bytes = xlsx_bytes(sheet_name, rows, column_widths);
  // A bare file name has no parent, and there is then no folder to create.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  write_file_atomically(path, bytes);
  return path;
}

}  // namespace velmora
