// The spreadsheet layer: cell addresses, the cell model's refusals, and how a
// workbook is put in place (only whole, never over a file that is open or
// read-only).  What the written cells hold is read back in the table tests.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/failure.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/spreadsheet/workbook_check.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::ComputeError;
using kelvarn::Failure;
using kelvarn::output::cell_range;
using kelvarn::output::CellRange;
using kelvarn::output::excel_connect;
using kelvarn::test::ExpectedTable;
using kelvarn::output::rowcol;
using kelvarn::output::Workbook;
using kelvarn::test::folder_names;
using kelvarn::test::slurp;
using kelvarn::test::TempFolder;

TEST(Rowcol, GivesTheA1Address) {
  struct Case {
    int row, col;
    const char* address;
  };
  // Columns count in base 26 without a zero digit, so the letters roll over after Z: 26 is Z, 27
  // is AA, 52 (26 + 26) is AZ, 702 (26 * 26 + 26) is ZZ and 703 is AAA. The last case is the far
  // corner of the largest sheet.
  const Case cases[] = {
      {3, 2, "B3"},    {1, 27, "AA1"},   {7, 52, "AZ7"},   {1, 26, "Z1"},
      {1, 702, "ZZ1"}, {1, 703, "AAA1"}, {12, 53, "BA12"}, {1048576, 16384, "XFD1048576"},
  };
  for (const Case& c : cases) EXPECT_EQ(rowcol(c.row, c.col), c.address) << c.row << ", " << c.col;
  // Each pair lies one step outside the sheet on one side: row 0, column 0, column 16385, row
  // 1048577. Only the first needs its type spelled out; the list takes its element type from it.
  for (const auto& [row, col] : {std::pair{0, 1}, {1, 0}, {1, 16385}, {1048577, 1}})
    EXPECT_THROW(rowcol(row, col), Failure) << row << ", " << col;
}

TEST(CellRange, ReadsA1Texts) {
  struct Case {
    const char* text;
    CellRange range;
  };
  // A range holds first row, first column, last row, last column, so C1:G1 is {1, 3, 1, 7}. A
  // single cell is its own first and last corner, and G8:A1 comes out sorted.
  const Case cases[] = {
      {"C1:G1", {1, 3, 1, 7}},
      {"B3", {3, 2, 3, 2}},
      {"G8:A1", {1, 1, 8, 7}},  // corners in any order
      {"AA10:XFD1048576", {10, 27, 1048576, 16384}},
  };
  for (const Case& c : cases) EXPECT_EQ(cell_range(c.text), c.range) << c.text;
  // The whole text must match: a trailing blank, a third corner, a missing one or a small letter
  // is refused. XFE is column 16385, one past the last.
  for (const char* bad : {"", "3B", "A0", "C1:", "C1:G", "a1", "XFE1", "A1048577", "A1:B2:C3", "A1 "})
    EXPECT_THROW(cell_range(bad), Failure) << bad;
}

TEST(Sheet, RefusesOverlappingBlocksAndNonFiniteNumbers) {
  Workbook book = excel_connect();
  auto& sheet = book.add_sheet("x");
  sheet.merge(cell_range("A3:A5"));
  // The two blocks share only A5; one common cell is enough for the refusal.
  EXPECT_THROW(sheet.merge(cell_range("A5:B6")), Failure);
  // Caught by hand because the message is checked too: row 4, column 3 must be named as C4.
  try {
    sheet.set_number(4, 3, std::nan(""));
    ADD_FAILURE() << "a NaN was taken";
  } catch (const ComputeError& e) {
    EXPECT_NE(std::string(e.what()).find("C4"), std::string::npos) << e.what();
  }
  EXPECT_THROW(sheet.set_number(4, 3, std::numeric_limits<double>::infinity()), ComputeError);
}

// A block copied onto a place that overlaps it, down and up a row: the
// cells arrive with their number formats and font runs, the rows it does
// not reach keep theirs, and a cell far to the right of the short rows
// stays where it is.
TEST(Sheet, CopiesABlockOntoAnOverlappingPlace) {
  struct Case {
    const char* name;
    int source_row, target_row;
  };
  // Down copies rows 1-2 onto 2-3, up copies rows 2-3 onto 1-2. Row 2 is both source and target
  // each time, so a copy made row by row in one fixed order would read an overwritten row in one
  // of the two cases.
  for (const Case& c : {Case{"down", 1, 2}, Case{"up", 2, 1}}) {
    Workbook book = excel_connect();
    auto& sheet = book.add_sheet("x");
    const int r = c.source_row;
    sheet.set_text(r, 1, "甲");
    sheet.set_number(r, 2, 1.5);
    sheet.set_text(r + 1, 1, "α(°)");
    // The run starts at character 3, the degree sign, and is one character long. Positions count
    // characters, not UTF-8 bytes, of which α alone takes two.
    sheet.set_font_run(r + 1, 1, 3, 1, kelvarn::test::kSymbolFont);
    sheet.set_number(r + 1, 2, 2.25);
    sheet.set_number_format(cell_range(r, 2, r + 1, 2), "0.000");
    sheet.set_number(4, 5, 7);
    sheet.copy_block(cell_range(r, 1, r + 1, 2), c.target_row, 1);
    sheet.frame(cell_range("A1:E4"));

    ExpectedTable e;
    e.sheet = "x", e.rows = 4, e.cols = 5;
    // Rows 1-3 after the copy: the copied pair at the target, and the
    // source row the target does not cover.
    const int kept = c.target_row > r ? r : r + 1;
    const auto first_of_pair = [&](int row) { 
      e.text(row, 1, "甲");
      e.number(row, 2, 1.5);
    };
    const auto second_of_pair = [&](int row) {
      e.degree_label(row, 1, "α(°)", 3);
      e.number(row, 2, 2.25);
    };
    first_of_pair(c.target_row);
    second_of_pair(c.target_row + 1);
    // Down leaves row 1 uncovered, which still holds the first row of the pair; up leaves row 3,
    // which holds the second.
    if (kept == r)
      first_of_pair(kept);
    else
      second_of_pair(kept);
    e.number(4, 5, 7);
    // B1:B3 is formatted throughout, though the format was set on two rows only; the third got it
    // through the copy.
    e.formatted.push_back({1, 2, 3, 2});
    const TempFolder folder;
    book.save(folder / "copy.xlsx");
    const auto outcome = kelvarn::test::check_workbook(folder / "copy.xlsx", e);
    EXPECT_EQ(outcome.status, 0) << c.name << "\n" << outcome.output;
  }
}

// An xlsx file is a zip package and begins with this signature. Searching backwards from position
// 0 tests the start of the file alone.
bool is_workbook(const fs::path& path) { return slurp(path).rfind("PK\x03\x04", 0) == 0; }

Workbook small_workbook(const std::string& sheet_name = "梁长表") {
  Workbook book = excel_connect();
  auto& sheet = book.add_sheet(sheet_name);
  sheet.set_text(1, 1, "标识");
  sheet.set_number(1, 2, 1.0 / 3);
  return book;
}

TEST(WorkbookSave, ReplacesAnOldWorkbookWhole) {
  const TempFolder folder;
  const auto path = folder / "girder-lengths.xlsx";
  std::ofstream(path) << "the last table";
  // Mode 0640 is set explicitly so that the check after saving shows the old file's permissions
  // carried over to the new workbook.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  small_workbook().save(path);
  EXPECT_TRUE(is_workbook(path));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No temporary file may remain beside the workbook.
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"girder-lengths.xlsx"});
}

// Every refusal names the file and why, writes nothing and leaves an
// existing file as it was.
TEST(WorkbookSave, RefusesWhatCannotBeReplaced) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& path)> prepare;
    const char* why;
    std::string sheet_name = "梁长表";
  };
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the save begins.
  const auto old_table = [](const fs::path& path) { std::ofstream(path) << "the last table"; };
  const Case cases[] = {
      {"open in LibreOffice",
       [&](const fs::path& path) {
         old_table(path);
         std::ofstream(path.parent_path() / (".~lock." + path.filename().string() + "#")) << "lock";
       },
       "open in a spreadsheet program"},
      {"open in another spreadsheet program",
       [&](const fs::path& path) {
         old_table(path);
         std::ofstream(path.parent_path() / ("~$" + path.filename().string())) << "lock";
       },
       "open in a spreadsheet program"},
      {"a folder in the way", [](const fs::path& path) { fs::create_directory(path); }, "a folder of that name"},
      {"a sheet name the workbook refuses", old_table, "is not accepted", "a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    const auto path = folder / "girder-lengths.xlsx";
    c.prepare(path);
    // Taken after the preparation, so lock files count: the save may neither add a name nor remove
    // one.
    const auto before = folder_names(folder.path());
    try {
      small_workbook(c.sheet_name).save(path);
      ADD_FAILURE() << "saved";
    } catch (const Failure& e) {
      const std::string detail = e.detail();
      EXPECT_EQ(detail.rfind(path.string(), 0), 0u) << detail;
      EXPECT_NE(detail.find(c.why), std::string::npos) << detail;
    }
    EXPECT_EQ(folder_names(folder.path()), before);
    // In the folder case the path is a directory and has no text to compare.
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(slurp(path), "the last table");
    }
  }
}

TEST(WorkbookSave, RefusesAMissingFolder) {
  const TempFolder folder;
  const auto path = folder / "out" / "girder-lengths.xlsx";
  try {
    small_workbook().save(path);
    ADD_FAILURE() << "saved";
  } catch (const Failure& e) {
    EXPECT_NE(e.detail().find("does not exist"), std::string::npos) << e.detail();
  }
  // The save must not create the missing folder itself.
  EXPECT_TRUE(folder_names(folder.path()).empty());
}

TEST(WorkbookSave, RefusesAReadOnlyWorkbook) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const TempFolder folder;
  const auto path = folder / "girder-lengths.xlsx";
  std::ofstream(path) << "the last table";
  // Renaming over a file needs write permission on its folder, not on the file, so the refusal has
  // to come from the file's own mode. Owner read stays on for the comparison below.
  fs::permissions(path, fs::perms::owner_read);
  try {
    small_workbook().save(path);
    ADD_FAILURE() << "saved";
  } catch (const Failure& e) {
    EXPECT_NE(e.detail().find("cannot be replaced"), std::string::npos) << e.detail();
  }
  EXPECT_EQ(slurp(path), "the last table");
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"girder-lengths.xlsx"});
}

}  // namespace
