// The writer's own cell data and shared strings held to libxlsxwriter's:
// a small workbook with every kind of cell the tables use comes out byte for
// byte as the library writes it whole; a sheet too large for one deflate
// stream keeps the library's members and reads back in openpyxl and
// LibreOffice; the pieces of a stream are the same on any number of threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/failure.h"
#include "output/spreadsheet/sheet_xml.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/spreadsheet/workbook_check.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::output::cell_range;
using kelvarn::output::library_workbook_bytes;
using kelvarn::output::PageSetup;
using kelvarn::output::Sheet;
using kelvarn::output::Workbook;
namespace sheet_xml = kelvarn::output::sheet_xml;

// Both writers, made within one second (the core properties hold the time
// of writing to the second): the library's whole workbook and ours.
std::pair<std::string, std::string> both(const Workbook& book) {
  std::pair<std::string, std::string> out;
  for (int attempt = 0; attempt < 3; ++attempt) {
    out = {library_workbook_bytes(book, "t.xlsx"), book.bytes("t.xlsx")};
    if (out.first == out.second) break;
  }
  return out;
}

void fill_kinds(Sheet& sheet, const std::string& tag) {
  for (int c = 1; c <= 6; ++c) sheet.set_column_width(c, 8 + c);
  sheet.set_text(1, 1, "墩台线" + tag);
  sheet.set_text(1, 2, "<&>\"'");
  sheet.set_text(1, 3, " leading and trailing ");
  sheet.set_text(1, 4, "bell\x01 unit\x1F tab\t line\n cr\r del\x7F");
  sheet.set_text(1, 5, "_x0041_ as given");
  sheet.set_text(1, 6, "");  // an empty text is a blank
  const double numbers[] = {0.1, -0.0, 1e16, 9999999999999998.0, 1e-5, 0.0001, 123456789.12345679,
                            5e-324, 1.7976931348623157e308, 3300485.071250073, -2.5, 42};
  int row = 2;
  for (const double v : numbers) {
    sheet.set_number(row, 1, v);
    sheet.set_number(row, 2, v);
    sheet.set_number(row, 3, v);
    ++row;
  }
  sheet.set_number_format(cell_range(2, 2, row - 1, 2), "0.000");
  sheet.set_number_format(cell_range(2, 3, row - 1, 3), "0.0%");
  // Font runs: a degree sign in a symbol font, a run over the whole text
  // (one font, no runs written), runs holding the characters XML escapes and
  // blanks at their ends, and a run past the end of the text.
  sheet.set_text(2, 4, "60°00′00.0″");
  sheet.set_font_run(2, 4, 3, 1, "Times New Roman");
  sheet.set_text(3, 4, "whole");
  sheet.set_font_run(3, 4, 1, 5, "Times New Roman");
  sheet.set_text(4, 4, "a <b> & c ");
  sheet.set_font_run(4, 4, 2, 4, "Symbol & \"Co\"");
  sheet.set_text(5, 4, "x°");
  sheet.set_font_run(5, 4, 2, 9, "Times New Roman");
  sheet.set_text(6, 4, "60°00′00.0″");  // the same text twice shares a string
  sheet.set_font_run(6, 4, 3, 1, "Times New Roman");
  sheet.set_text(7, 4, "墩台线" + tag);
  // Merged blocks: one with its value, one of blanks only, one whose
  // top-left cell holds a number.
  sheet.merge(cell_range(2, 5, 4, 5));
  sheet.set_text(2, 5, "merged");
  sheet.merge(cell_range(5, 5, 7, 6));
  sheet.merge(cell_range(8, 5, 8, 6));
  sheet.set_number(8, 5, 7.25);
  // Blanks that carry a format only: a fill, a number format.
  sheet.set_fill(9, 6, 0xFFE0E0);
  sheet.set_number_format(cell_range(10, 6, 10, 6), "0.000");
  sheet.frame(cell_range(1, 1, row - 1, 6));
  sheet.set_page_setup(PageSetup{1, 1, {2, 5, 8}, "bridge & <co>", "table"});
}

TEST(SheetXml, EveryKindOfCellComesOutAsTheLibraryWritesIt) {
  Workbook book;
  book.set_properties({.title = "t"});
  fill_kinds(book.add_sheet("first"), "");
  fill_kinds(book.add_sheet("second"), " 2");  // strings and formats shared across sheets
  book.add_sheet("empty");
  const auto [library, ours] = both(book);
  EXPECT_EQ(library.size(), ours.size());
  EXPECT_TRUE(library == ours) << "the packages differ";
  // The small members went through our own writer, not the library's.
  const std::string sheet = sheet_xml::read_member(ours, "xl/worksheets/sheet1.xml", "t");
  EXPECT_NE(sheet.find("<mergeCells count=\"3\">"), std::string::npos);
  EXPECT_NE(sheet_xml::read_member(ours, "xl/sharedStrings.xml", "t").find("bell_x0001_ unit_x001F_"),
            std::string::npos);
}

TEST(SheetXml, AWorkbookWithoutTextsHasNoSharedStrings) {
  Workbook book;
  Sheet& sheet = book.add_sheet("numbers");
  sheet.set_number(1, 1, 1.5);
  sheet.set_number(3, 2, 2.5);
  const auto [library, ours] = both(book);
  EXPECT_TRUE(library == ours) << "the packages differ";
  EXPECT_THROW(sheet_xml::read_member(ours, "xl/sharedStrings.xml", "t"), kelvarn::Failure);
}

TEST(SheetXml, ACellTheLibraryRefusesFailsNamingItsPlace) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<int, int>> runs;
  };
  const std::string too_long(32768, 'x');
  const Case cases[] = {
      {"plain", too_long, {}},
      {"in runs", too_long, {{1, 1}}},
      {"a run of nothing but a NUL", std::string("ab\0cd", 5), {{3, 1}}},
  };
  for (const Case& c : cases) {
    Workbook book;
    Sheet& sheet = book.add_sheet("s");
    sheet.set_text(3, 2, c.text);
    for (const auto& [start, length] : c.runs) sheet.set_font_run(3, 2, start, length, "Times New Roman");
    const std::string ours = kelvarn::test::failure_detail([&] { book.bytes("t.xlsx"); });
    const std::string library = kelvarn::test::failure_detail([&] { library_workbook_bytes(book, "t.xlsx"); });
    EXPECT_NE(ours.find("t.xlsx: sheet s: writing cell B3: "), std::string::npos) << c.what << ": " << ours;
    EXPECT_EQ(ours, library) << c.what;
  }
}

TEST(SheetXml, NumbersAreWrittenAsTheCLibraryFormatsThem) {
  const double values[] = {0,      -0.0,    1,         0.1,      1.0 / 3,     2.0 / 3,    1e15,     1e16,
                           1.5e16, 1e-4,    9.99e-5,   1e-5,     123456.789,  5e-324,     2.2250738585072014e-308,
                           1e300,  -1e-300, 4503599627370496.5, 0.30000000000000004, 3300485.071250073};
  for (const double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.16G", v);
    EXPECT_EQ(sheet_xml::number_text(v), expected) << v;
  }
}

TEST(SheetXml, ALongStreamIsTheSameOnAnyNumberOfThreads) {
  std::string data;
  for (int k = 0; data.size() < 3 * sheet_xml::kOneStreamBytes; ++k)
    data += "<row r=\"" + std::to_string(k) + "\"><c r=\"A" + std::to_string(k) + "\"><v>" +
            std::to_string(k * 0.37) + "</v></c></row>";
  const std::string one = sheet_xml::deflate_stream(data, 1);
  for (const unsigned threads : {2u, 3u, 8u}) EXPECT_TRUE(sheet_xml::deflate_stream(data, threads) == one) << threads;

  // zlib's own inflate, in Python, reads it back whole.
  kelvarn::test::TempFolder folder;
  std::ofstream(folder / "stream.raw", std::ios::binary) << one;
  std::ofstream(folder / "data.txt", std::ios::binary) << data;
  const auto outcome = kelvarn::test::run_command(
      std::string(kelvarn::test::kSystemPython) +
      " -c 'import sys, zlib; d = zlib.decompressobj(-15); out = d.decompress(open(sys.argv[1], \"rb\").read());"
      " sys.exit(0 if d.eof and out == open(sys.argv[2], \"rb\").read() else 1)' " +
      kelvarn::test::quoted(folder / "stream.raw") + " " + kelvarn::test::quoted(folder / "data.txt"));
  EXPECT_EQ(outcome.status, 0) << outcome.output;
}

// A sheet whose XML is several deflate pieces long.
TEST(SheetXml, ALargeSheetKeepsTheLibrarysMembersAndReadsBack) {
  constexpr int kRows = 2500, kColumns = 11, kBlock = 30;
  Workbook book;
  Sheet& sheet = book.add_sheet("large");
  kelvarn::test::ExpectedTable expected;
  expected.sheet = "large";
  expected.rows = kRows;
  expected.cols = kColumns;
  for (int c = 1; c <= kColumns; ++c) {
    sheet.set_column_width(c, 12 + c);
    expected.widths.emplace_back(c, 12 + c);
  }
  std::vector<int> starts;
  for (int r = 2; r <= kRows; r += kBlock) {
    const int last = std::min(kRows, r + kBlock - 1);
    starts.push_back(r);
    sheet.merge(cell_range(r, 1, last, 1));
    expected.merge(r, 1, last, 1);
    sheet.set_text(r, 1, "块 " + std::to_string(r));
    expected.text(r, 1, "块 " + std::to_string(r));
  }
  for (int c = 1; c <= kColumns; ++c) {
    sheet.set_text(1, c, "H" + std::to_string(c));
    expected.text(1, c, "H" + std::to_string(c));
  }
  for (int r = 2; r <= kRows; ++r)
    for (int c = 2; c <= kColumns; ++c) {
      const double v = r * 1000.0 + c + r / 7.0;
      sheet.set_number(r, c, v);
      expected.number(r, c, v);
    }
  sheet.set_number_format(cell_range(2, 2, kRows, kColumns), "0.000");
  expected.formatted.push_back({2, 2, kRows, kColumns});
  sheet.frame(cell_range(1, 1, kRows, kColumns));
  sheet.set_page_setup(PageSetup{1, 1, starts, "bridge", "table"});

  const std::string ours = book.bytes("large.xlsx");
  ASSERT_GT(sheet_xml::read_member(ours, "xl/worksheets/sheet1.xml", "t").size(), sheet_xml::kOneStreamBytes);
  kelvarn::test::TempFolder folder;
  const fs::path path = folder / "large.xlsx", reference = folder / "reference.xlsx";
  std::ofstream(path, std::ios::binary) << ours;
  std::ofstream(reference, std::ios::binary) << library_workbook_bytes(book, "reference.xlsx");

  // Every member as the library's (but the time of writing), every CRC
  // right, as Python's zipfile reads them.
  const auto members = kelvarn::test::run_command(
      std::string(kelvarn::test::kSystemPython) +
      " -c 'import sys, zipfile\n"
      "a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])\n"
      "assert a.testzip() is None and a.namelist() == b.namelist(), a.namelist()\n"
      "bad = [n for n in a.namelist() if n != \"docProps/core.xml\" and a.read(n) != b.read(n)]\n"
      "sys.exit(\"differ: %s\" % bad if bad else 0)' " +
      kelvarn::test::quoted(path) + " " + kelvarn::test::quoted(reference));
  EXPECT_EQ(members.status, 0) << members.output;

  const auto checked = kelvarn::test::check_workbook(path, expected);
  EXPECT_EQ(checked.status, 0) << checked.output;
  const auto converted = kelvarn::test::convert_with_soffice(path);
  ASSERT_EQ(converted.status, 0) << converted.output;
  const auto text = kelvarn::test::pdf_text(path);
  EXPECT_NE(text.output.find("2500359.143"), std::string::npos);  // the last row's first number, at 3 decimals
}

}  // namespace
