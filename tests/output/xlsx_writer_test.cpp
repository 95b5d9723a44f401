/*
 * Checks the workbook writer at three depths: the column letters alone, the XML parts unzipped
 * from the bytes in memory, and files on disk read back through openpyxl. The in-memory tests
 * compare exact XML, with part() and sheet_data() cutting out the piece of interest. The file
 * tests check what a reader makes of that XML, and one of them ties the two together by comparing
 * the written file with the in-memory bytes.
 */
#include "velmora/output/xlsx_writer.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "support/special_values.hpp"
#include "support/temp_folder.hpp"
#include "xlsx_test_support.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::NaN;

// A missing part is recorded as a failure without ending the test, and the caller goes on with an
// empty text. Each call unzips the whole archive again.
std::string part(const std::string& bytes, const std::string& name) {
  for (const test::ZipMember& member : test::zip_members(bytes)) {
    if (member.name == name) return member.bytes;
  }
  ADD_FAILURE() << "no part " << name;
  return {};
}

std::string sheet_data(const std::string& bytes) {
  const std::string sheet = part(bytes, "xl/worksheets/sheet1.xml");
  const std::size_t begin = sheet.find("<sheetData>");
  // The 12 is the length of "</sheetData>", so that the closing tag is part of the result.
  return sheet.substr(begin, sheet.find("</sheetData>") - begin + 12);
}

TEST(XlsxColumnLetters, AreBijectiveBase26) {
  // There is no zero digit, so the letters roll over after 26 and not at it: 26 is Z and 27 is AA.
  // Likewise 52 = 1 * 26 + 26 gives AZ, 702 = 26 * 26 + 26 gives ZZ, and 703 needs a third letter.
  for (const auto& [number, letters] : std::vector<std::pair<std::size_t, std::string>>{
           {1, "A"}, {26, "Z"}, {27, "AA"}, {30, "AD"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}}) {
    EXPECT_EQ(xlsx_column_letters(number), letters) << number;
  }
}

TEST(XlsxBytes, HoldSixDeflatedPartsInOrderEachOneLineAfterTheDeclaration) {
  const std::string bytes = xlsx_bytes("Q&A", std::vector<XlsxRow>{{std::string("a")}});
  const std::vector<test::ZipMember> members = test::zip_members(bytes);
  std::vector<std::string> names;
  for (const test::ZipMember& member : members) {
    names.push_back(member.name);
    EXPECT_EQ(member.compression_method, ZIP_CM_DEFLATE) << member.name;
    // The expected start includes the "<" of the root element, so not even a line break may follow
    // the declaration.
    EXPECT_TRUE(member.bytes.starts_with(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><)")) << member.name;
    // The only cell text is "a", so a tab or line break found here could come only from the layout
    // of the XML itself.
    EXPECT_EQ(member.bytes.find_first_of("\r\n\t"), std::string::npos) << member.name;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                      "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"}));
  EXPECT_EQ(part(bytes, "xl/workbook.xml"),
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<sheets><sheet name="Q&amp;A" sheetId="1" r:id="rId1"/></sheets></workbook>)");
  // The same table always gives the same bytes.
  EXPECT_EQ(xlsx_bytes("Q&A", std::vector<XlsxRow>{{std::string("a")}}), bytes);
}

TEST(XlsxBytes, WriteEveryKindOfCellByItsRule) {
  // The first row is the header, where every cell gets style 1, the number and the empty cell too.
  // Below it, numbers get style 2; NaN and infinity keep that style but are written as text, since
  // they have no numeric form in a cell. Booleans become the texts True and False, and an empty
  // string gives the same bare cell as no value. Numbers carry at most 15 significant digits: 1/3
  // ends after fifteen threes, and 475.0 loses its fraction.
  const std::vector<XlsxRow> rows = {
      {std::string("Name"), std::int64_t{5}, std::monostate()},
      {std::int64_t{5}, true, NaN, std::string(), std::monostate(), std::string("a<b & \"c\"")},
      {0.1, 1.0 / 3.0, 1e-07, 1e15, 475.0, -std::numeric_limits<double>::infinity(), false},
  };
  EXPECT_EQ(sheet_data(xlsx_bytes("S", rows)),
            R"(<sheetData><row r="1" ht="24" customHeight="1">)"
            R"(<c r="A1" s="1" t="inlineStr"><is><t>Name</t></is></c><c r="B1" s="1"><v>5</v></c><c r="C1" s="1"/>)"
            R"(</row><row r="2"><c r="A2" s="2"><v>5</v></c><c r="B2" t="inlineStr"><is><t>True</t></is></c>)"
            R"(<c r="C2" s="2" t="inlineStr"><is><t>nan</t></is></c><c r="D2"/><c r="E2"/>)"
            R"(<c r="F2" t="inlineStr"><is><t>a&lt;b &amp; "c"</t></is></c></row>)"
            R"(<row r="3"><c r="A3" s="2"><v>0.1</v></c><c r="B3" s="2"><v>0.333333333333333</v></c>)"
            R"(<c r="C3" s="2"><v>1e-07</v></c><c r="D3" s="2"><v>1e+15</v></c><c r="E3" s="2"><v>475</v></c>)"
            R"(<c r="F3" s="2" t="inlineStr"><is><t>-inf</t></is></c><c r="G3" t="inlineStr"><is><t>False</t></is></c>)"
            R"(</row></sheetData>)");
}

// The second row is longer than the header and than the list of widths, so the column count has to
// come from the widest row.
TEST(XlsxBytes, ClampWidthsPadThemAndSpanTheFilterOverTheTable) {
  const std::string sheet =
      part(xlsx_bytes("S", std::vector<XlsxRow>{{std::string("a"), std::string("b")}, {1.0, 2.0, 3.0}},
                      std::vector<double>{4, 40}),
           "xl/worksheets/sheet1.xml");
  // Widths are held between 8 and 32: 4 is raised to 8 and 40 is cut to 32. The third column has
  // no width given and gets the default 18.
  EXPECT_NE(sheet.find(R"(<sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" )"
                       R"(activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>)"
                       R"(<cols><col min="1" max="1" width="8" customWidth="1"/>)"
                       R"(<col min="2" max="2" width="32" customWidth="1"/>)"
                       R"(<col min="3" max="3" width="18" customWidth="1"/></cols>)"),
            std::string::npos);
  EXPECT_TRUE(sheet.ends_with(R"(</sheetData><autoFilter ref="A1:C2"/></worksheet>)"));

  // With no rows the one given width still produces a column, and 12.5 passes unchanged because it
  // lies within the limits. The filter shrinks to the single cell A1 and not to an empty range.
  const std::string empty =
      part(xlsx_bytes("", std::vector<XlsxRow>{}, std::vector<double>{12.5}), "xl/worksheets/sheet1.xml");
  EXPECT_NE(empty.find(R"(<cols><col min="1" max="1" width="12.5" customWidth="1"/></cols><sheetData></sheetData>)"
                       R"(<autoFilter ref="A1:A1"/>)"),
            std::string::npos);
  // An empty sheet name is replaced by "Results".
  EXPECT_NE(part(xlsx_bytes("", std::vector<XlsxRow>{}), "xl/workbook.xml").find(R"(<sheet name="Results")"),
            std::string::npos);
}

// Names are cut after 31 characters, not bytes; quotes and characters XML forbids cannot break
// the document.
TEST(XlsxBytes, KeepTextWellFormed) {
  // The expected name has 31 characters but 33 bytes, as Ç and ı take two bytes each. A cut after
  // 31 bytes would lose the final "bi".
  const std::string name = "Çok uzun bir sayfa adı, otuz bir karakterden fazla";
  EXPECT_NE(part(xlsx_bytes(name, std::vector<XlsxRow>{}), "xl/workbook.xml")
                .find(R"(<sheet name="Çok uzun bir sayfa adı, otuz bi" )"),
            std::string::npos);
  // The name stands in an attribute, where a bare quote would end the value. In cell text quotes
  // stay as they are.
  EXPECT_NE(part(xlsx_bytes("a\"b", std::vector<XlsxRow>{}), "xl/workbook.xml").find(R"(name="a&quot;b")"),
            std::string::npos);
  // The control character 0x07 and the byte 0xFF each become U+FFFD, while the tab is allowed in
  // XML and stays. 0xC3 opens a two-byte sequence, but "(" cannot continue it, so only the 0xC3 is
  // replaced and the "(" survives.
  const std::string data =
      sheet_data(xlsx_bytes("S", std::vector<XlsxRow>{{std::string("bell\x07tab\tbad\xff\xc3(end")}}));
  EXPECT_NE(data.find("<t>bell\xEF\xBF\xBDtab\tbad\xEF\xBF\xBD\xEF\xBF\xBD(end</t>"), std::string::npos) << data;
}

class XlsxFile : public test::TempFolderTest {};

// A spreadsheet library opens what we write and sees the values, types, widths, frozen header and
// filter; a text that looks like a formula stays a text.
TEST_F(XlsxFile, OpensInARealSpreadsheetReader) {
  // Neither "new" nor "folder" exists yet, so the writer has to create the missing parent folders.
  const fs::path path = folder_ / "new" / "folder" / "table.xlsx";
  const std::vector<XlsxRow> rows = {
      {std::string("Site"), std::string("PGA (g)"), std::string("Note")},
      {std::string("=HYPERLINK(\"x\")"), 0.25, true},
      {std::string("@SUM(A1)"), NaN, std::monostate()},
  };
  EXPECT_EQ(write_xlsx(path, "Hazard & Sites", rows, std::vector<double>{10, 100}), path);
  const Json view = test::openpyxl_view(path);
  EXPECT_EQ(view["sheets"], Json::array({"Hazard & Sites"}));
  // The type "s" is what proves that "=HYPERLINK" and "@SUM" were stored as texts, as openpyxl
  // reports a formula as "f". For an empty cell it reports "n" with no value.
  EXPECT_EQ(view["cells"], Json::parse(R"x([
      [{"value": "Site", "type": "s"}, {"value": "PGA (g)", "type": "s"}, {"value": "Note", "type": "s"}],
      [{"value": "=HYPERLINK(\"x\")", "type": "s"}, {"value": 0.25, "type": "n"}, {"value": "True", "type": "s"}],
      [{"value": "@SUM(A1)", "type": "s"}, {"value": "nan", "type": "s"}, {"value": null, "type": "n"}]])x"));
  EXPECT_EQ(view["widths"], Json::parse(R"({"A": 10.0, "B": 32.0, "C": 18.0})"));
  EXPECT_EQ(view["freeze_panes"], "A2");
  EXPECT_EQ(view["auto_filter"], "A1:C3");
  EXPECT_EQ(view["header_height"], 24.0);
  // Nothing but the new folder may appear at the top, so no helper file is left there.
  EXPECT_EQ(entries(), std::vector<std::string>{"new"});
  // The file holds exactly the bytes built in memory, so what the XlsxBytes tests establish holds
  // for written files too.
  EXPECT_EQ(test::TempFolderTest::read(path), xlsx_bytes("Hazard & Sites", rows, std::vector<double>{10, 100}));
}

// Each cell of the header row, an empty one too, is white bold text on dark blue, centred, with
// thin light-blue borders; below it numbers (a NaN too) have those borders alone and other cells
// (texts, booleans, empty cells) no style. Read back by openpyxl from the written file, as a
// spreadsheet program shows them.
TEST_F(XlsxFile, ShowsTheHeaderAndNumberStylesAReaderSees) {
  const fs::path path = folder_ / "styles.xlsx";
  // The second row is three cells longer than the header, which is why the reader pads row 1. It
  // covers text, number, boolean, NaN, no value and empty string, in that order.
  write_xlsx(path, "S",
             std::vector<XlsxRow>{{std::string("Level"), std::int64_t{5}, std::monostate()},
                                  {std::string("a"), 0.25, true, NaN, std::monostate(), std::string()}});
  // Each border is a pair of line style and colour, the colour in ARGB with the opaque alpha FF in
  // front.
  const Json border = Json::parse(R"(["thin", "FFD9E1F2"])");
  const Json header = {{"fill", {"solid", "FF1F4E78"}},
                       {"font", {{"bold", true}, {"color", "FFFFFFFF"}, {"name", "Calibri"}, {"size", 11.0}}},
                       {"border", {{"left", border}, {"right", border}, {"top", border}, {"bottom", border}}},
                       {"alignment", {"center", "center"}}};
  const Json plain = {{"fill", nullptr},
                      {"font", {{"bold", false}, {"color", nullptr}, {"name", "Calibri"}, {"size", 11.0}}},
                      {"border", {{"left", nullptr}, {"right", nullptr}, {"top", nullptr}, {"bottom", nullptr}}},
                      {"alignment", {nullptr, nullptr}}};
  // A number cell differs from an unstyled one in its borders alone, and these are taken from the
  // header so that the two expectations cannot drift apart.
  Json number = plain;
  number["border"] = header["border"];
  const Json view = test::openpyxl_view(path);
  // The reader pads row 1 to the sheet's width with cells the file does not hold, which have no style.
  EXPECT_EQ(view["styles"], Json::array({Json::array({header, header, header, plain, plain, plain}),
                                         Json::array({plain, number, plain, number, plain, plain})}));
}

}  // namespace
}  // namespace velmora
