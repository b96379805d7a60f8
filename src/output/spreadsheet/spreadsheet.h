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
//
// Rows and columns count from 1, as on the sheet; a cell range is given by
// its corners or by an A1 text ("C1:G1").  Numbers keep their double value;
// libxlsxwriter writes them with 16 significant digits.
#pragma once

#include <compare>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvarn::output {

// The size of a sheet.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;

// The cell defaults of every sheet.
inline constexpr const char* kDefaultFontName = "宋体";
inline constexpr double kDefaultFontSize = 10;
inline constexpr double kRowHeight = 15;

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
  std::string number_format;       // empty: the general format
  Borders borders;
  unsigned fill = 0;               // a solid background, 0xRRGGBB; 0: none
};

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

  // What is on the sheet, for the writer.
  const std::map<std::pair<int, int>, Cell>& cells() const { return cells_; }
  const std::vector<CellRange>& merges() const { return merges_; }
  const std::map<int, double>& column_widths() const { return column_widths_; }
  // The merged block that holds the cell, or nullptr.
  const CellRange* merge_at(int row, int col) const;

 private:
  Cell& at(int row, int col);

  std::string name_;
  std::map<std::pair<int, int>, Cell> cells_;  // keyed (row, col)
  std::vector<CellRange> merges_;
  std::map<int, double> column_widths_;
};

class Workbook {
 public:
  // A new, empty sheet with the cell defaults; it stays valid as long as the
  // workbook.
  Sheet& add_sheet(std::string name);
  const std::deque<Sheet>& sheets() const { return sheets_; }

  // Writes the workbook to `path`: into a temporary file in the same folder
  // first, renamed into place only once it is complete, so that a failed
  // write neither leaves a truncated workbook nor destroys an existing file.
  // An existing file that is open in a spreadsheet program or not writable,
  // a missing folder, or a failed write is a Failure naming the file and why.
  void save(const std::filesystem::path& path) const;

 private:
  std::deque<Sheet> sheets_;
};

// excel_connect: starts a new, empty workbook.
Workbook excel_connect();

}  // namespace kelvarn::output
