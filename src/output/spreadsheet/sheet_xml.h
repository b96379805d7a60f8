// The cell data of a sheet and the shared strings of a workbook, written as
// XML text the way libxlsxwriter writes them, and the workbook's package
// (its zip file) with those members put in.
//
// libxlsxwriter spends most of a large workbook's time writing each cell
// through the C library's formatted output and deflating the sheet in one
// stream.  The writer therefore lets the library write everything around
// the cells (styles, columns, page setup, properties) and writes the cell
// data itself: the same characters, made in row chunks on several threads;
// the large members of the package are deflated in independent pieces side
// by side.  The cell data and shared strings read back the same byte for
// byte as the library's; the package differs only in how a large member is
// compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "output/spreadsheet/spreadsheet.h"

namespace kelvarn::output::sheet_xml {

// One cell as the sheet's XML holds it.
struct WrittenCell {
  enum class Kind : std::uint8_t { blank, number, text };
  std::uint32_t col = 1;     // from 1
  std::int32_t style = 0;    // the cell's format (xf) index; 0 writes none
  Kind kind = Kind::blank;
  std::uint32_t text = 0;    // the shared string's index
  double number = 0;
};

// The cells of a row: cells[first .. end) of the sheet.
struct WrittenRow {
  int row = 1;
  std::size_t first = 0, end = 0;
};

// What a sheet's cell data is written from: the cells row by row in
// increasing order, each row's cells in increasing column order.
struct SheetCells {
  std::vector<WrittenCell> cells;
  std::vector<WrittenRow> rows;
  std::vector<CellRange> merges;  // in the order they were made
  double row_height = 15;         // every row's height
};

// The shared strings of a workbook, in the order of their first use; a text
// with font runs is kept as its runs' XML.  `count` is every use.
class SharedStrings {
 public:
  // The index of the string, new or already held; `rich` marks run XML.
  std::uint32_t add(std::string text, bool rich);
  std::size_t unique() const { return texts_.size(); }
  std::size_t count() const { return count_; }
  // xl/sharedStrings.xml.
  std::string xml() const;

 private:
  std::deque<std::string> texts_;
  std::vector<bool> rich_;
  std::unordered_map<std::string_view, std::uint32_t> index_;
  std::size_t count_ = 0;
};

// Runs fn(0) .. fn(n - 1), on up to `threads` threads (the caller's among
// them); the first failure is rethrown once all have ended.
void parallel_for(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& fn);

// The threads the writer uses: the machine's cores, at most 8.
unsigned writer_threads();

// The XML text of a number, as the C library's "%.16G" gives it.
std::string number_text(double value);
// Text as XML character data: "&", "<" and ">" escaped.
std::string escaped_data(std::string_view text);
// A text run of a rich string: "<r>" the run's font XML, then its text.
std::string rich_run(std::string_view font_xml, std::string_view text);

// The sheet's XML with its cell data put in: `library_xml` is the sheet as
// libxlsxwriter wrote it without cells or merged blocks; its <dimension>
// and <sheetData> are replaced with those of `sheet`, the merged blocks
// following.  `shown` names the workbook in a Failure.
std::string sheet_with_cells(const std::string& library_xml, const SheetCells& sheet, unsigned threads,
                             const std::string& shown);

// The package (a zip file as libxlsxwriter's minizip writes it, each member
// deflated, no data descriptors, no zip64) with the named members' contents
// replaced; every other member is copied as it is.  A member up to
// kOneStreamBytes is deflated in one stream with the library's settings
// (the same bytes as the library's), a longer one in pieces of
// kDeflatePieceBytes side by side, joined into one stream.  A package not so
// made is a Failure naming `shown`.
inline constexpr std::size_t kOneStreamBytes = 1 << 20;
inline constexpr std::size_t kDeflatePieceBytes = 1 << 18;
std::string replace_members(const std::string& package,
                            const std::vector<std::pair<std::string, const std::string*>>& members,
                            unsigned threads, const std::string& shown);

// A member's contents, inflated (for the writer's splice and its tests).
std::string read_member(const std::string& package, const std::string& name, const std::string& shown);

// The raw deflate stream of `data`: in one stream, or in pieces.
std::string deflate_stream(std::string_view data, unsigned threads);

}  // namespace kelvarn::output::sheet_xml

namespace kelvarn::output {

// The workbook as libxlsxwriter writes it whole, cell by cell: the
// reference Workbook::bytes is held to.
std::string library_workbook_bytes(const Workbook& workbook, const std::string& shown);

}  // namespace kelvarn::output
