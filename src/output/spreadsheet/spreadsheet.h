// Spreadsheet workbooks for the output tables.
//
// A sheet is kept as a model of its cells: the value (a text or a number),
// the merged blocks, the number format, font runs inside a text and the
// borders of every cell, beside the column widths.  Every sheet carries the
// same cell defaults: font "宋体" 10 points, centred both ways, rows 15
// points high.  The workbook is written in one pass when it is saved, with
// libxlsxwriter: it takes one format per cell and each merged block once,
// so every distinct combination of number format, font and borders becomes
// one cached format, and the cells of a merged block each keep their own
// borders.
// The cell data and the shared strings the writer makes itself, as the
// library would write them, into the package it makes of the rest
// (sheet_xml.h).
//
// Rows and columns count from 1, as on the sheet; a cell range is given by
// its corners or by an A1 text ("C1:G1").  Numbers keep their double value;
// libxlsxwriter writes them with 16 significant digits.
//
// Printing: a sheet says which rows are its headers, which columns its
// labels, where its blocks begin and what its page header says (PageSetup);
// the writer chooses the paper and a fixed print scale from the column
// widths and places the page breaks between blocks (print_layout).  No
// fit-to-page: the programs that read the workbook ignore manual page breaks
// under it, and the scale they would choose is unknown here.
#pragma once

#include <compare>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "output/table_language.h"

namespace kelvarn {
class OutputTransaction;
}

namespace kelvarn::output {

// The size of a sheet.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;

// The cell defaults of every sheet.
inline constexpr const char* kDefaultFontName = "宋体";
inline constexpr double kDefaultFontSize = 10;
inline constexpr double kRowHeight = 15;
// The width of a column whose width is not set (characters).
inline constexpr double kDefaultColumnWidth = 8.43;

// rowcol: the A1 address of a cell, the column letters then the row in
// decimal: (3, 2) gives B3, (1, 27) AA1, (7, 52) AZ7.  A row or column off
// the sheet is a Failure.
std::string rowcol(int rows, int cols);

// A block of cells by its top-left and bottom-right corners.
struct CellRange {
  int first_row = 1, first_col = 1, last_row = 1, last_col = 1;
  bool contains(int row, int col) const {
    return row >= first_row && row <= last_row && col >= first_col && col <= last_col;
  }
  auto operator<=>(const CellRange&) const = default;
};

// The range between two corners given in any order; a Failure when a corner
// lies off the sheet.
CellRange cell_range(int row1, int col1, int row2, int col2);
// The range of an A1 text, one cell ("B3") or two corners ("C1:G1").
CellRange cell_range(std::string_view a1);

enum class Line { none, thin, medium };

struct Borders {
  Line left = Line::none, top = Line::none, right = Line::none, bottom = Line::none;
  auto operator<=>(const Borders&) const = default;
};

// Characters start .. start + length - 1 of a text (counted from 1, one per
// character, not per byte) in another font.
struct FontRun {
  int start = 1;
  int length = 1;
  std::string font_name;
};

struct Cell {
  std::variant<std::monostate, std::string, double> value;
  std::vector<FontRun> font_runs;  // in the order they were set; a later one wins
  Borders borders;
  unsigned fill = 0;               // a solid background, 0xRRGGBB; 0: none
  // The number format, as an index into the sheet's number_formats(); 0 is
  // the general format.  A sheet uses a handful, so a cell keeps no text.
  std::uint16_t number_format = 0;
  bool present = false;            // set by any of the Sheet's setters
};

// The page header and footer and the document title as written.
inline constexpr int kHeaderFooterMaxChars = 255;
// The footer: page N of M in the centre, the print date (the date field, so
// that no date is written into the file) on the right; in Chinese (the
// default) and in English.
inline constexpr const char* kPageFooter = "&C第 &P 页，共 &N 页&R&D";
inline constexpr const char* kEnglishPageFooter = "&CPage &P of &N&R&D";
inline const char* page_footer(TableLanguage language) {
  return language == TableLanguage::en ? kEnglishPageFooter : kPageFooter;
}

// How a sheet prints and what stays on screen while it scrolls.
struct PageSetup {
  int title_rows = 0;        // rows 1..title_rows repeat atop every printed page
  int label_columns = 0;     // columns 1..label_columns repeat on every page across
  std::vector<int> block_starts;  // the first row of every block a page break never cuts
  // The page header: left (the bridge) and centre (the table's name) as
  // plain texts; the writer doubles their "&" and shortens the left one to
  // keep the header within the 255 characters a workbook allows.
  std::string header_left, header_center;
  // The page footer as written (its codes: &C centre, &P page, &N pages).
  std::string footer = kPageFooter;
};

enum class Paper { a4, a3 };

// How a sheet is printed: landscape on A4 at a fixed scale (per cent), or on
// A3 when the A4 scale would fall below kMinPrintScale (text under 7 points);
// a table too wide even for A3 at that scale prints at it on several pages
// across.  `row_breaks` holds the rows that begin a new page, each the first
// row of a block, so that no block is cut; at most kMaxRowBreaks of them
// (a workbook holds no more), the rest of a longer table broken where the
// reading program chooses.
struct PrintLayout {
  Paper paper = Paper::a4;
  int scale = 100;
  bool pages_across = false;
  std::vector<int> row_breaks;
  int last_row = 0, last_col = 0;  // the printed range is A1 to (last_row, last_col)
};
inline constexpr int kMinPrintScale = 70;
inline constexpr int kMaxRowBreaks = 1023;

// Page margins (inches) and the paper, landscape (points).
inline constexpr double kMarginLeftRight = 0.7, kMarginTopBottom = 0.75, kMarginHeaderFooter = 0.3;

class Sheet;
// The page header as written: "&L" the left text, "&C" the centre one, each
// "&" doubled; the left text shortened (ending in "…") when the whole would
// exceed kHeaderFooterMaxChars characters.  Control characters become blanks.
std::string page_header(const PageSetup& setup);
// The print layout of a sheet from its column widths, the fixed row height
// and its page setup.
PrintLayout print_layout(const Sheet& sheet);

// A column width in characters as printed, in points: Excel's whole pixels
// of the default font's digit width (7 pixels, 5 of padding) at 96 pixels
// per inch.
double column_points(double width);

class Sheet {
 public:
  explicit Sheet(std::string name);

  const std::string& name() const { return name_; }

  // Column width in characters.
  void set_column_width(int col, double width);
  // A merged block: it shows the value of its top-left cell.  A block that
  // overlaps another is a Failure.
  void merge(const CellRange& block);
  // A value replaces the cell's value and its font runs.
  void set_text(int row, int col, std::string text);
  // A number that is not finite is a ComputeError naming the cell.
  void set_number(int row, int col, double value);
  void set_font_run(int row, int col, int start, int length, std::string font_name);
  // Three decimals shown ("0.000"), the full value kept.
  void set_number_format(const CellRange& range, const std::string& format);
  // A solid background colour (0xRRGGBB; 0 takes it away), to mark cells.
  void set_fill(int row, int col, unsigned rgb);
  // Copy and paste: the cells of `from` (values, font runs, formats,
  // borders) and the merged blocks inside it, repeated with the top-left
  // corner at (row, col).
  void copy_block(const CellRange& from, int row, int col);
  // The frame of a table: the outline of the range medium, the lines inside
  // thin, no diagonals.  A merged block is framed as one cell.
  void frame(const CellRange& table);

  // What is on the sheet, for the writer: the cells row by row, rows()[r - 1]
  // holding columns 1 .. its size (a cell there may not be present), so that
  // a walk over the sheet in row order costs no look-up.
  const std::vector<std::vector<Cell>>& rows() const { return rows_; }
  // The present cell at (row, col), or nullptr.
  const Cell* find(int row, int col) const;
  // The number formats the cells refer to; [0] is the general one ("").
  const std::vector<std::string>& number_formats() const { return number_formats_; }
  const std::vector<CellRange>& merges() const { return merges_; }
  const std::map<int, double>& column_widths() const { return column_widths_; }
  // The merged block that holds the cell, or nullptr.
  const CellRange* merge_at(int row, int col) const;
  // The column width as the writer writes it: the set one or the default.
  double column_width(int col) const;

  // A setup whose title rows, label columns or block starts lie off the
  // sheet, or whose block starts are not increasing below the title rows,
  // is a Failure.
  void set_page_setup(PageSetup setup);
  const PageSetup& page_setup() const { return page_setup_; }

 private:
  Cell& at(int row, int col);

  std::string name_;
  std::vector<std::vector<Cell>> rows_;
  std::size_t widest_row_ = 0;  // a new row reserves as many cells as the widest so far
  std::vector<std::string> number_formats_{std::string()};
  std::vector<CellRange> merges_;
  std::map<int, double> column_widths_;
  PageSetup page_setup_;
};

// The document properties of a workbook.
struct DocumentProperties {
  std::string title;  // the girder file
  std::string author = "Kelvarn";
  std::string company = "Kelvarn";
};

class Workbook {
 public:
  // A new, empty sheet with the cell defaults; it stays valid as long as the
  // workbook.
  Sheet& add_sheet(std::string name);
  const std::deque<Sheet>& sheets() const { return sheets_; }
  void set_properties(DocumentProperties properties) { properties_ = std::move(properties); }
  const DocumentProperties& properties() const { return properties_; }

  // Writes the workbook to `path` as an output transaction of its own
  // (add_workbook): through a temporary file beside it, renamed into place
  // only once it is complete, so that a failed write neither leaves a
  // truncated workbook nor destroys an existing file.  An existing file that
  // is open in a spreadsheet program or not writable, a missing folder, or a
  // failed write is a Failure naming the file and why.
  void save(const std::filesystem::path& path) const;

  // Writes the workbook into the file of that name (the temporary file of a
  // transaction); `shown` names the target in a Failure.
  void write_file(const std::filesystem::path& file, const std::string& shown) const;

  // The bytes write_file would write, made in memory (for a workbook made
  // on a thread of its own before the commit); `shown` names the target in
  // a Failure.
  std::string bytes(const std::string& shown) const;

 private:
  std::deque<Sheet> sheets_;
  DocumentProperties properties_;
};

// A Failure when a spreadsheet program holds `path` open: its lock file
// lies beside it.
void check_not_open(const std::filesystem::path& path);

// Registers the workbook as an output of the transaction, checked now for a
// spreadsheet program holding the file open, written at the commit.
// A Failure when a spreadsheet program holds the file open (its lock file
// is beside it).
void check_not_open(const std::filesystem::path& path);

void add_workbook(OutputTransaction& outputs, std::shared_ptr<const Workbook> workbook,
                  const std::filesystem::path& path);

// excel_connect: starts a new, empty workbook.
Workbook excel_connect();

}  // namespace kelvarn::output
