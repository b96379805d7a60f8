#include "output/spreadsheet/spreadsheet.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <xlsxwriter/styles.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include "common/failure.h"
#include "common/output_transaction.h"
#include "output/spreadsheet/sheet_xml.h"

namespace kelvarn::output {

namespace fs = std::filesystem;

namespace {

void require_on_sheet(int row, int col) {
  if (row < 1 || row > kSheetRows || col < 1 || col > kSheetColumns)
    throw Failure("cell (row " + std::to_string(row) + ", column " + std::to_string(col) +
                  ") lies off the sheet (" + std::to_string(kSheetRows) + " rows, " +
                  std::to_string(kSheetColumns) + " columns)");
}

std::string column_letters(int col) {
  // Bijective base 26: A..Z, AA..ZZ, AAA..XFD.
  std::string letters;
  for (; col > 0; col = (col - 1) / 26) letters.insert(letters.begin(), char('A' + (col - 1) % 26));
  return letters;
}

std::string range_text(const CellRange& r) {
  return rowcol(r.first_row, r.first_col) + ":" + rowcol(r.last_row, r.last_col);
}

bool overlap(const CellRange& a, const CellRange& b) {
  return a.first_row <= b.last_row && b.first_row <= a.last_row && a.first_col <= b.last_col &&
         b.first_col <= a.last_col;
}

bool inside(const CellRange& inner, const CellRange& outer) {
  return outer.contains(inner.first_row, inner.first_col) && outer.contains(inner.last_row, inner.last_col);
}

// One corner of an A1 text: column letters then the row; `text` is consumed.
std::pair<int, int> parse_corner(std::string_view& text, std::string_view whole) {
  long col = 0, row = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= 'A' && text[i] <= 'Z' && col <= kSheetColumns; ++i)
    col = col * 26 + (text[i] - 'A' + 1);
  const std::size_t letters = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && row <= kSheetRows; ++i)
    row = row * 10 + (text[i] - '0');
  if (letters == 0 || i == letters) throw Failure("not a cell address: \"" + std::string(whole) + "\"");
  text.remove_prefix(i);
  require_on_sheet(int(std::min<long>(row, kSheetRows + 1L)), int(std::min<long>(col, kSheetColumns + 1L)));
  return {int(row), int(col)};
}

// The characters of a UTF-8 text, each as its byte sequence.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    n = std::min(n, text.size() - i);
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

}  // namespace

std::string rowcol(int rows, int cols) {
  require_on_sheet(rows, cols);
  return column_letters(cols) + std::to_string(rows);
}

CellRange cell_range(int row1, int col1, int row2, int col2) {
  require_on_sheet(row1, col1);
  require_on_sheet(row2, col2);
  return {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

CellRange cell_range(std::string_view a1) {
  std::string_view rest = a1;
  const auto [row1, col1] = parse_corner(rest, a1);
  if (rest.empty()) return cell_range(row1, col1, row1, col1);
  if (rest.front() != ':') throw Failure("not a cell range: \"" + std::string(a1) + "\"");
  rest.remove_prefix(1);
  const auto [row2, col2] = parse_corner(rest, a1);
  if (!rest.empty()) throw Failure("not a cell range: \"" + std::string(a1) + "\"");
  return cell_range(row1, col1, row2, col2);
}

// ---------------------------------------------------------------------------
// The cell model.

Sheet::Sheet(std::string name) : name_(std::move(name)) {}

Cell& Sheet::at(int row, int col) {
  require_on_sheet(row, col);
  const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(col);
  if (rows_.size() < r) rows_.resize(r);
  std::vector<Cell>& cells = rows_[r - 1];
  if (cells.size() < c) {
    if (cells.empty()) cells.reserve(std::max(widest_row_, c));
    cells.resize(c);
    widest_row_ = std::max(widest_row_, c);
  }
  Cell& cell = cells[c - 1];
  cell.present = true;
  return cell;
}

const Cell* Sheet::find(int row, int col) const {
  if (row < 1 || col < 1 || static_cast<std::size_t>(row) > rows_.size()) return nullptr;
  const std::vector<Cell>& cells = rows_[static_cast<std::size_t>(row) - 1];
  if (static_cast<std::size_t>(col) > cells.size()) return nullptr;
  const Cell& cell = cells[static_cast<std::size_t>(col) - 1];
  return cell.present ? &cell : nullptr;
}

const CellRange* Sheet::merge_at(int row, int col) const {
  for (const CellRange& block : merges_)
    if (block.contains(row, col)) return &block;
  return nullptr;
}

void Sheet::set_column_width(int col, double width) {
  require_on_sheet(1, col);
  if (!std::isfinite(width) || width < 0 || width > 255)
    throw Failure("column width " + std::to_string(width) + " of column " + column_letters(col) +
                  " is not between 0 and 255 characters");
  column_widths_[col] = width;
}

void Sheet::merge(const CellRange& block) {
  require_on_sheet(block.first_row, block.first_col);
  require_on_sheet(block.last_row, block.last_col);
  if (block.first_row == block.last_row && block.first_col == block.last_col) return;
  for (const CellRange& other : merges_)
    if (overlap(block, other))
      throw Failure("sheet " + name_ + ": merged block " + range_text(block) + " overlaps " + range_text(other));
  merges_.push_back(block);
}

void Sheet::set_text(int row, int col, std::string text) {
  Cell& cell = at(row, col);
  cell.value = std::move(text);
  cell.font_runs.clear();
}

void Sheet::set_number(int row, int col, double value) {
  Cell& cell = at(row, col);
  if (!std::isfinite(value))
    throw ComputeError("sheet " + name_ + ", cell " + rowcol(row, col) + ": the value is not a finite number");
  cell.value = value;
  cell.font_runs.clear();
}

void Sheet::set_font_run(int row, int col, int start, int length, std::string font_name) {
  if (start < 1 || length < 0)
    throw Failure("sheet " + name_ + ", cell " + rowcol(row, col) + ": no characters " + std::to_string(start) +
                  " to " + std::to_string(start + length - 1));
  at(row, col).font_runs.push_back({start, length, std::move(font_name)});
}

void Sheet::set_number_format(const CellRange& range, const std::string& format) {
  std::size_t index = 0;
  while (index < number_formats_.size() && number_formats_[index] != format) ++index;
  if (index == number_formats_.size()) {
    if (index > UINT16_MAX) throw Failure("sheet " + name_ + ": too many number formats");
    number_formats_.push_back(format);
  }
  for (int r = range.first_row; r <= range.last_row; ++r)
    for (int c = range.first_col; c <= range.last_col; ++c) at(r, c).number_format = static_cast<std::uint16_t>(index);
}

void Sheet::set_fill(int row, int col, unsigned rgb) { at(row, col).fill = rgb; }

void Sheet::copy_block(const CellRange& from, int row, int col) {
  const int dr = row - from.first_row, dc = col - from.first_col;
  const CellRange to = cell_range(from.first_row + dr, from.first_col + dc, from.last_row + dr, from.last_col + dc);
  // Take the source first: it may overlap the target.
  std::vector<std::pair<std::pair<int, int>, Cell>> copied;
  for (int r = from.first_row; r <= from.last_row; ++r)
    for (int c = from.first_col; c <= from.last_col; ++c)
      if (const Cell* cell = find(r, c)) copied.push_back({{r + dr, c + dc}, *cell});
  std::vector<CellRange> blocks;
  for (const CellRange& block : merges_)
    if (inside(block, from))
      blocks.push_back({block.first_row + dr, block.first_col + dc, block.last_row + dr, block.last_col + dc});

  for (int r = to.first_row; r <= to.last_row && static_cast<std::size_t>(r) <= rows_.size(); ++r) {
    std::vector<Cell>& cells = rows_[static_cast<std::size_t>(r) - 1];
    for (int c = to.first_col; c <= to.last_col && static_cast<std::size_t>(c) <= cells.size(); ++c)
      cells[static_cast<std::size_t>(c) - 1] = Cell{};
  }
  std::erase_if(merges_, [&](const CellRange& block) { return inside(block, to); });
  for (auto& [key, cell] : copied) at(key.first, key.second) = std::move(cell);
  for (const CellRange& block : blocks) merge(block);
}

void Sheet::frame(const CellRange& table) {
  // The merged block of each cell of the table, looked up once: the blocks
  // are laid over a grid of the table in reverse order, so that a cell keeps
  // the first block that holds it, as merge_at gives it.
  const int rows = table.last_row - table.first_row + 1, cols = table.last_col - table.first_col + 1;
  if (rows <= 0 || cols <= 0) return;
  std::vector<const CellRange*> block_of(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), nullptr);
  for (auto it = merges_.rbegin(); it != merges_.rend(); ++it) {
    const CellRange& block = *it;
    for (int r = std::max(block.first_row, table.first_row); r <= std::min(block.last_row, table.last_row); ++r)
      for (int c = std::max(block.first_col, table.first_col); c <= std::min(block.last_col, table.last_col); ++c)
        block_of[static_cast<std::size_t>(r - table.first_row) * static_cast<std::size_t>(cols) +
                 static_cast<std::size_t>(c - table.first_col)] = &block;
  }
  for (int r = table.first_row; r <= table.last_row; ++r) {
    for (int c = table.first_col; c <= table.last_col; ++c) {
      const CellRange* merged = block_of[static_cast<std::size_t>(r - table.first_row) * static_cast<std::size_t>(cols) +
                                         static_cast<std::size_t>(c - table.first_col)];
      const CellRange block = merged ? *merged : CellRange{r, c, r, c};
      // A side inside a merged block has no line; a side on the outline of
      // the table is medium, every other side thin.
      const auto side = [](bool within_block, bool on_outline) {
        return within_block ? Line::none : on_outline ? Line::medium : Line::thin;
      };
      Borders& b = at(r, c).borders;
      b.left = side(c > block.first_col, c == table.first_col);
      b.right = side(c < block.last_col, c == table.last_col);
      b.top = side(r > block.first_row, r == table.first_row);
      b.bottom = side(r < block.last_row, r == table.last_row);
    }
  }
}

double Sheet::column_width(int col) const {
  const auto it = column_widths_.find(col);
  return it == column_widths_.end() ? kDefaultColumnWidth : it->second;
}

void Sheet::set_page_setup(PageSetup setup) {
  const auto where = [&] { return "sheet " + name_ + ": the page setup"; };
  if (setup.title_rows < 0 || setup.title_rows >= kSheetRows)
    throw Failure(where() + " repeats " + std::to_string(setup.title_rows) + " header rows");
  if (setup.label_columns < 0 || setup.label_columns >= kSheetColumns)
    throw Failure(where() + " repeats " + std::to_string(setup.label_columns) + " label columns");
  int previous = setup.title_rows;
  for (const int row : setup.block_starts) {
    if (row <= previous || row > kSheetRows)
      throw Failure(where() + ": block start row " + std::to_string(row) + " does not follow row " +
                    std::to_string(previous));
    previous = row;
  }
  page_setup_ = std::move(setup);
}

// ---------------------------------------------------------------------------
// Printing.

namespace {

constexpr double kPointsPerInch = 72;
// Paper, landscape, in points: A4 297 x 210 mm, A3 420 x 297 mm.
constexpr double kA4Width = 297 / 25.4 * kPointsPerInch, kA4Height = 210 / 25.4 * kPointsPerInch;
constexpr double kA3Width = 420 / 25.4 * kPointsPerInch, kA3Height = 297 / 25.4 * kPointsPerInch;
// The share of the printable area the layout fills: the reading programs
// round column widths and row heights each their own way, and a table that
// fills its page to the last point would gain a break of their choosing.
constexpr double kFill = 0.98;
// LibreOffice sets a column about 6 % wider than Excel does (it measures the
// default font's digit, Calibri's or its metric twin Carlito's, unrounded,
// where Excel takes whole pixels); the scale is chosen for the wider one.
constexpr double kWidestReading = 1.06;

int fitting_scale(double available, double needed) {
  if (!(needed > 0)) return 100;
  return int(std::min(100.0, std::floor(100 * available * kFill / needed)));
}

}  // namespace

double column_points(double width) {
  const double pixels = width < 1 ? std::trunc(width * 12 + 0.5) : std::trunc(width * 7 + 0.5) + 5;
  return pixels * 0.75;
}

PrintLayout print_layout(const Sheet& sheet) {
  PrintLayout layout;
  layout.last_row = 1, layout.last_col = 1;
  for (std::size_t r = 0; r < sheet.rows().size(); ++r) {
    const std::vector<Cell>& cells = sheet.rows()[r];
    for (std::size_t c = cells.size(); c > 0; --c)
      if (cells[c - 1].present) {
        layout.last_row = std::max(layout.last_row, int(r + 1));
        layout.last_col = std::max(layout.last_col, int(c));
        break;
      }
  }
  for (const CellRange& block : sheet.merges()) {
    layout.last_row = std::max(layout.last_row, block.last_row);
    layout.last_col = std::max(layout.last_col, block.last_col);
  }

  double width = 0;
  for (int c = 1; c <= layout.last_col; ++c) width += column_points(sheet.column_width(c)) * kWidestReading;
  const double side_margins = 2 * kMarginLeftRight * kPointsPerInch;
  layout.scale = fitting_scale(kA4Width - side_margins, width);
  if (layout.scale < kMinPrintScale) {
    layout.paper = Paper::a3;
    layout.scale = fitting_scale(kA3Width - side_margins, width);
    if (layout.scale < kMinPrintScale) {
      layout.scale = kMinPrintScale;
      layout.pages_across = true;
    }
  }

  // The rows of a page at that scale, the header rows among them on every
  // page; a block that would overflow the page begins the next one.
  const PageSetup& setup = sheet.page_setup();
  const double height = (layout.paper == Paper::a4 ? kA4Height : kA3Height) - 2 * kMarginTopBottom * kPointsPerInch;
  const int page_rows = int(std::floor(height * kFill / (kRowHeight * layout.scale / 100.0)));
  const int body_rows = std::max(1, page_rows - setup.title_rows);
  int used = 0;
  const std::vector<int>& starts = setup.block_starts;
  for (std::size_t k = 0; k < starts.size() && starts[k] <= layout.last_row; ++k) {
    const int end = k + 1 < starts.size() ? std::min(starts[k + 1], layout.last_row + 1) : layout.last_row + 1;
    const int rows = end - starts[k];
    if (used > 0 && used + rows > body_rows) {
      if (int(layout.row_breaks.size()) == kMaxRowBreaks) break;
      layout.row_breaks.push_back(starts[k]);
      used = 0;
    }
    used += rows;
    if (used > body_rows) used %= body_rows;  // a block taller than a page runs on over the next
  }
  return layout;
}

std::string page_header(const PageSetup& setup) {
  // A text's characters, each "&" doubled, control characters as blanks.
  const auto escaped = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::string& ch : characters(text)) {
      if (ch == "&")
        out.push_back("&&");
      else if (ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F))
        out.push_back(" ");
      else
        out.push_back(std::move(ch));
    }
    return out;
  };
  const auto length = [](const std::vector<std::string>& chars) {
    std::size_t n = 0;
    for (const std::string& ch : chars) n += ch == "&&" ? 2 : 1;
    return n;
  };
  const auto joined = [](const std::vector<std::string>& chars, std::size_t count) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) text += chars[k];
    return text;
  };
  const std::vector<std::string> left = escaped(setup.header_left);
  std::vector<std::string> center = escaped(setup.header_center);
  const std::size_t codes = (left.empty() ? 0 : 2) + (center.empty() ? 0 : 2);
  const std::size_t room = kHeaderFooterMaxChars - std::min<std::size_t>(kHeaderFooterMaxChars, codes);
  // The centre text is the program's own and short; whatever it leaves is
  // the bridge's.
  while (length(center) > room) center.pop_back();
  const std::size_t left_room = room - length(center);
  std::string header;
  if (!left.empty() && left_room > 2) {
    std::size_t keep = left.size();
    if (length(left) > left_room) {
      keep = 0;
      for (std::size_t n = 0; keep < left.size() && n + (left[keep] == "&&" ? 2 : 1) + 1 <= left_room; ++keep)
        n += left[keep] == "&&" ? 2 : 1;
      header = "&L" + joined(left, keep) + "…";
    } else {
      header = "&L" + joined(left, keep);
    }
  }
  if (!center.empty()) header += "&C" + joined(center, center.size());
  return header;
}

Sheet& Workbook::add_sheet(std::string name) { return sheets_.emplace_back(std::move(name)); }

Workbook excel_connect() { return Workbook(); }

// ---------------------------------------------------------------------------
// Writing the workbook.

namespace {

// libxlsxwriter writes a row height only when it differs from its own
// default of 15 points, and then the rows are left for the spreadsheet
// program to fit to their fonts.  The sheet's default row height is
// therefore given a hair above 15 points (far below the twentieth of a point
// in which row heights are kept), which marks every row as of fixed height.
constexpr double kWrittenRowHeight = kRowHeight + 1e-9;

// The longest text the library writes into a cell, in characters.
constexpr std::size_t kLibraryMaxCharacters = 32767;

uint8_t border_style(Line line) {
  switch (line) {
    case Line::thin: return LXW_BORDER_THIN;
    case Line::medium: return LXW_BORDER_MEDIUM;
    case Line::none: break;
  }
  return LXW_BORDER_NONE;
}

// What tells one cell format from another.
struct CellStyle {
  std::string number_format;
  std::string font_name;
  Borders borders;
  unsigned fill = 0;
  auto operator<=>(const CellStyle&) const = default;
};

// One libxlsxwriter format per distinct cell style, and one per font of a
// text run; the workbook owns them.
class FormatCache {
 public:
  explicit FormatCache(lxw_workbook* workbook) : workbook_(workbook) {}

  // The format of a cell's style.  A sheet holds a few dozen styles over
  // many thousand cells, so each is found by a number packed from the
  // cell's fields, without building its texts.
  lxw_format* cell(const Sheet& sheet, const Cell& cell, const std::string& font_name) {
    if (&sheet != sheet_) {
      sheet_ = &sheet;
      packed_.clear();
    }
    std::uint64_t font = 0;
    while (font < fonts_.size() && fonts_[font] != font_name) ++font;
    if (font == fonts_.size()) fonts_.push_back(font_name);
    const auto style = [&] {
      return CellStyle{sheet.number_formats()[cell.number_format], font_name, cell.borders, cell.fill};
    };
    if (font > 0xFF) return this->cell(style());
    const auto side = [](Line line) { return static_cast<std::uint64_t>(line); };
    const std::uint64_t key = std::uint64_t(cell.fill) | std::uint64_t(cell.number_format) << 32 |
                              side(cell.borders.left) << 48 | side(cell.borders.top) << 50 |
                              side(cell.borders.right) << 52 | side(cell.borders.bottom) << 54 | font << 56;
    auto [it, added] = packed_.try_emplace(key, nullptr);
    if (added) it->second = this->cell(style());
    return it->second;
  }

  lxw_format* cell(const CellStyle& style) {
    auto [it, added] = cells_.try_emplace(style, nullptr);
    if (added) {
      lxw_format* f = font(style.font_name);
      format_set_align(f, LXW_ALIGN_CENTER);
      format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
      if (!style.number_format.empty()) format_set_num_format(f, style.number_format.c_str());
      format_set_left(f, border_style(style.borders.left));
      format_set_top(f, border_style(style.borders.top));
      format_set_right(f, border_style(style.borders.right));
      format_set_bottom(f, border_style(style.borders.bottom));
      if (style.fill != 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, static_cast<lxw_color_t>(style.fill));
      }
      it->second = f;
    }
    return it->second;
  }

  lxw_format* run(const std::string& font_name) {
    auto [it, added] = runs_.try_emplace(font_name, nullptr);
    if (added) it->second = font(font_name);
    return it->second;
  }

  // The font XML ("<rPr>...</rPr>") that opens a text run in that font, as
  // the library writes it into a rich string.
  const std::string& run_xml(const std::string& font_name) {
    auto [it, added] = run_xml_.try_emplace(font_name);
    if (added) {
      char* buffer = nullptr;
      std::size_t size = 0;
      FILE* memory = ::open_memstream(&buffer, &size);
      lxw_styles* styles = memory ? lxw_styles_new() : nullptr;
      if (styles) {
        styles->file = memory;
        lxw_styles_write_rich_font(styles, run(font_name));
        lxw_styles_free(styles);
      }
      if (memory) std::fclose(memory);
      const bool written = styles && buffer;
      if (written) it->second.assign(buffer, size);
      std::free(buffer);
      if (!written) {
        run_xml_.erase(it);
        throw Failure("out of memory for the font of a text run");
      }
    }
    return it->second;
  }

 private:
  lxw_format* font(const std::string& name) {
    lxw_format* f = workbook_add_format(workbook_);
    if (!f) throw Failure("out of memory for a cell format");
    format_set_font_name(f, name.c_str());
    format_set_font_size(f, kDefaultFontSize);
    return f;
  }

  lxw_workbook* workbook_;
  const Sheet* sheet_ = nullptr;
  std::vector<std::string> fonts_;
  std::unordered_map<std::uint64_t, lxw_format*> packed_;  // of sheet_'s cells
  std::map<CellStyle, lxw_format*> cells_;
  std::map<std::string, lxw_format*> runs_;
  std::map<std::string, std::string> run_xml_;
};

// The text cut into pieces of one font each: the cell font, with the font
// runs laid over it in order.
std::vector<std::pair<std::string, std::string>> font_pieces(const std::string& text,
                                                             const std::vector<FontRun>& runs) {
  const std::vector<std::string> chars = characters(text);
  std::vector<std::string> font(chars.size(), kDefaultFontName);
  for (const FontRun& run : runs)
    for (int k = run.start; k < run.start + run.length && k <= int(chars.size()); ++k) font[k - 1] = run.font_name;
  std::vector<std::pair<std::string, std::string>> pieces;  // (font, text)
  for (std::size_t k = 0; k < chars.size(); ++k) {
    if (pieces.empty() || pieces.back().first != font[k]) pieces.push_back({font[k], ""});
    pieces.back().second += chars[k];
  }
  return pieces;
}

class SheetWriter {
 public:
  SheetWriter(lxw_workbook* workbook, FormatCache& formats, const Sheet& sheet, const std::string& file)
      : formats_(formats), sheet_(sheet), file_(file) {
    worksheet_ = workbook_add_worksheet(workbook, sheet.name().c_str());
    if (!worksheet_) fail("the sheet name \"" + sheet.name() + "\" is not accepted");
  }

  lxw_worksheet* worksheet() const { return worksheet_; }

  // The sheet but its cells and merged blocks: rows, page setup, columns.
  void write_frame() {
    worksheet_set_default_row(worksheet_, kWrittenRowHeight, LXW_FALSE);
    write_page_setup();
    write_columns();
  }

  // The whole sheet through the library, cell by cell.
  void write() {
    write_frame();
    // A merged block first, with blanks in its cells; then every cell of it
    // is written over with its own value and format.
    const Cell blank;
    for (const CellRange& b : sheet_.merges()) {
      const Cell* first = sheet_.find(b.first_row, b.first_col);
      check(worksheet_merge_range(worksheet_, b.first_row - 1, b.first_col - 1, b.last_row - 1, b.last_col - 1, "",
                                  formats_.cell(sheet_, first ? *first : blank, kDefaultFontName)),
            "merging " + range_text(b));
    }
    for (const CellRange& b : sheet_.merges())
      for (int r = b.first_row; r <= b.last_row; ++r)
        for (int c = b.first_col; c <= b.last_col; ++c)
          if (!sheet_.find(r, c)) write_cell(r, c, blank);
    const auto& rows = sheet_.rows();
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c].present) write_cell(int(r + 1), int(c + 1), rows[r][c]);
  }

  // The cells as write() leaves them in the library, for the writer's own
  // XML: every present cell, and a blank of the cell defaults in each cell
  // of a merged block that holds none.  Their format indices are taken here
  // in the order the library takes them as it writes the sheet (the
  // columns' format, then the cells row by row), and their texts become
  // the workbook's shared strings in the order it adds them.
  sheet_xml::SheetCells cells(sheet_xml::SharedStrings& strings) {
    sheet_xml::SheetCells out;
    out.row_height = kWrittenRowHeight;
    out.merges = sheet_.merges();
    lxw_format_get_xf_index(formats_.cell(CellStyle{"", kDefaultFontName, {}, 0}));
    std::vector<std::pair<int, int>> blanks;
    for (const CellRange& b : sheet_.merges())
      for (int r = b.first_row; r <= b.last_row; ++r)
        for (int c = b.first_col; c <= b.last_col; ++c)
          if (!sheet_.find(r, c)) blanks.emplace_back(r, c);
    std::sort(blanks.begin(), blanks.end());
    const Cell blank;
    const auto& rows = sheet_.rows();
    std::size_t next_blank = 0;
    const int last_row = std::max(int(rows.size()), blanks.empty() ? 0 : blanks.back().first);
    std::size_t cell_count = blanks.size();
    for (const auto& row : rows) cell_count += row.size();
    out.cells.reserve(cell_count);
    for (int r = 1; r <= last_row; ++r) {
      const std::size_t first = out.cells.size();
      const std::vector<Cell>* cells = std::size_t(r) <= rows.size() ? &rows[std::size_t(r) - 1] : nullptr;
      const std::size_t width = cells ? cells->size() : 0;
      std::size_t c = 0;
      for (;;) {
        while (c < width && !(*cells)[c].present) ++c;
        const bool has_blank = next_blank < blanks.size() && blanks[next_blank].first == r;
        if (c >= width && !has_blank) break;
        if (has_blank && (c >= width || blanks[next_blank].second < int(c + 1))) {
          add_cell(out, r, blanks[next_blank++].second, blank, strings);
        } else {
          add_cell(out, r, int(c + 1), (*cells)[c], strings);
          ++c;
        }
      }
      if (out.cells.size() > first) out.rows.push_back({r, first, out.cells.size()});
    }
    return out;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw Failure(file_ + ": sheet " + sheet_.name() + ": " + why);
  }
  void check(lxw_error error, const std::string& what) const {
    if (error != LXW_NO_ERROR) fail(what + ": " + lxw_strerror(error));
  }

  // Landscape at the fixed scale of the print layout, the header rows and
  // label columns repeated, breaks between blocks, the page header and
  // footer; panes frozen below the header rows and right of the labels.
  void write_page_setup() {
    const PageSetup& setup = sheet_.page_setup();
    const PrintLayout layout = print_layout(sheet_);
    worksheet_set_landscape(worksheet_);
    worksheet_set_paper(worksheet_, layout.paper == Paper::a4 ? 9 : 8);
    worksheet_set_print_scale(worksheet_, uint16_t(layout.scale));
    worksheet_set_margins(worksheet_, kMarginLeftRight, kMarginLeftRight, kMarginTopBottom, kMarginTopBottom);
    worksheet_center_horizontally(worksheet_);
    check(worksheet_print_area(worksheet_, 0, 0, lxw_row_t(layout.last_row - 1), lxw_col_t(layout.last_col - 1)),
          "setting the print area");
    if (setup.title_rows > 0)
      check(worksheet_repeat_rows(worksheet_, 0, lxw_row_t(setup.title_rows - 1)), "repeating the header rows");
    if (setup.label_columns > 0)
      check(worksheet_repeat_columns(worksheet_, 0, lxw_col_t(setup.label_columns - 1)),
            "repeating the label columns");
    if (!layout.row_breaks.empty()) {
      std::vector<lxw_row_t> breaks;
      for (const int row : layout.row_breaks) breaks.push_back(lxw_row_t(row - 1));
      breaks.push_back(0);
      check(worksheet_set_h_pagebreaks(worksheet_, breaks.data()), "setting the page breaks");
    }
    const std::string header = page_header(setup);
    if (!header.empty()) check(worksheet_set_header(worksheet_, header.c_str()), "setting the page header");
    check(worksheet_set_footer(worksheet_, setup.footer.c_str()), "setting the page footer");
    if (setup.title_rows > 0 || setup.label_columns > 0)
      worksheet_freeze_panes(worksheet_, lxw_row_t(setup.title_rows), lxw_col_t(setup.label_columns));
  }

  // Every column carries the cell defaults, the set ones their width too,
  // in runs of equal width.
  void write_columns() {
    const auto width = [&](int col) { return sheet_.column_width(col); };
    lxw_format* defaults = formats_.cell(CellStyle{"", kDefaultFontName, {}, 0});
    for (int first = 1; first <= kSheetColumns;) {
      int last = first;
      while (last < kSheetColumns && width(last + 1) == width(first)) ++last;
      check(worksheet_set_column(worksheet_, lxw_col_t(first - 1), lxw_col_t(last - 1), width(first), defaults),
            "setting the width of column " + column_letters(first));
      first = last + 1;
    }
  }

  void write_cell(int row, int col, const Cell& cell) {
    const auto r = lxw_row_t(row - 1);
    const auto c = lxw_col_t(col - 1);
    // The place is worded only for a failure.
    const auto check_cell = [&](lxw_error error) {
      if (error != LXW_NO_ERROR) check(error, "writing cell " + rowcol(row, col));
    };
    const auto format = [&](const std::string& font_name) { return formats_.cell(sheet_, cell, font_name); };
    static const std::string default_font = kDefaultFontName;
    if (const double* number = std::get_if<double>(&cell.value)) {
      check_cell(worksheet_write_number(worksheet_, r, c, *number, format(default_font)));
    } else if (const std::string* text = std::get_if<std::string>(&cell.value); text && !text->empty()) {
      if (cell.font_runs.empty()) {
        check_cell(worksheet_write_string(worksheet_, r, c, text->c_str(), format(default_font)));
        return;
      }
      const auto pieces = font_pieces(*text, cell.font_runs);
      if (pieces.size() == 1) {
        check_cell(worksheet_write_string(worksheet_, r, c, text->c_str(), format(pieces[0].first)));
        return;
      }
      std::vector<lxw_rich_string_tuple> tuples;
      for (const auto& [font_name, piece] : pieces) tuples.push_back({formats_.run(font_name), const_cast<char*>(piece.c_str())});
      std::vector<lxw_rich_string_tuple*> fragments;
      for (auto& tuple : tuples) fragments.push_back(&tuple);
      fragments.push_back(nullptr);
      check_cell(worksheet_write_rich_string(worksheet_, r, c, fragments.data(), format(default_font)));
    } else {
      check_cell(worksheet_write_blank(worksheet_, r, c, format(default_font)));
    }
  }

  // One cell as write_cell has the library keep it: the texts as the C
  // strings it is given (up to a NUL), an empty text a blank, and its
  // refusals (a text over its length limit).
  void add_cell(sheet_xml::SheetCells& out, int row, int col, const Cell& cell, sheet_xml::SharedStrings& strings) {
    static const std::string default_font = kDefaultFontName;
    sheet_xml::WrittenCell& written = out.cells.emplace_back();
    written.col = std::uint32_t(col);
    const auto style = [&](const std::string& font_name) {
      return lxw_format_get_xf_index(formats_.cell(sheet_, cell, font_name));
    };
    const auto refuse = [&](lxw_error error) { check(error, "writing cell " + rowcol(row, col)); };
    const auto too_long = [](std::string_view text) {
      std::size_t characters = 0;
      for (const char ch : text) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      return characters > kLibraryMaxCharacters;
    };
    const auto text_cell = [&](std::string_view text, std::int32_t format, bool rich) {
      written.style = format;
      if (text.empty()) return;  // a blank
      if (too_long(text)) refuse(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED);
      written.kind = sheet_xml::WrittenCell::Kind::text;
      written.text = strings.add(std::string(text), rich);
    };
    if (const double* number = std::get_if<double>(&cell.value)) {
      written.kind = sheet_xml::WrittenCell::Kind::number;
      written.number = *number;
      written.style = style(default_font);
    } else if (const std::string* text = std::get_if<std::string>(&cell.value); text && !text->empty()) {
      const std::string_view as_given(text->c_str());
      if (cell.font_runs.empty()) return text_cell(as_given, style(default_font), false);
      const auto pieces = font_pieces(*text, cell.font_runs);
      if (pieces.size() == 1) return text_cell(as_given, style(pieces[0].first), false);
      std::string runs;
      for (const auto& [font_name, piece] : pieces) {
        const std::string_view given(piece.c_str());
        if (given.empty()) refuse(LXW_ERROR_PARAMETER_VALIDATION);
        runs += sheet_xml::rich_run(formats_.run_xml(font_name), given);
      }
      text_cell(runs, style(default_font), true);
    } else {
      written.style = style(default_font);
    }
  }

  lxw_worksheet* worksheet_ = nullptr;
  FormatCache& formats_;
  const Sheet& sheet_;
  const std::string& file_;
};

// The libxlsxwriter workbook, freed without writing unless it was closed.
struct LxwWorkbook {
  lxw_workbook* handle = nullptr;
  ~LxwWorkbook() {
    if (handle) lxw_workbook_free(handle);
  }
  lxw_error close() {
    lxw_workbook* h = std::exchange(handle, nullptr);
    return workbook_close(h);
  }
};

// The lock files that the spreadsheet programs keep beside a workbook they
// have open.
std::vector<fs::path> lock_files(const fs::path& path) {
  const fs::path folder = path.parent_path();
  const std::string name = path.filename().string();
  return {folder / (".~lock." + name + "#"), folder / ("~$" + name)};
}

}  // namespace

void check_not_open(const fs::path& path) {
  std::error_code ec;
  for (const fs::path& lock : lock_files(path))
    if (fs::exists(lock, ec))
      throw Failure(path.string() + ": the file is open in a spreadsheet program (its lock file " +
                    lock.filename().string() + " is present); close it there and try again");
}

namespace {

// The package as the library writes it into a file in memory (named by its
// link): the whole workbook, or (`cells` given) the sheets without their
// cells, each sheet's cells and the shared strings left in `cells` and
// `strings` for the writer's own XML.
std::string library_package(const Workbook& book, const std::string& shown, std::vector<sheet_xml::SheetCells>* cells,
                            sheet_xml::SharedStrings* strings) {
  const int fd = ::memfd_create("kelvarn-workbook", MFD_CLOEXEC);
  if (fd < 0) throw Failure(shown + ": no file in memory for the workbook: " + std::generic_category().message(errno));
  const struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close{fd};
  {
    // The library's scratch files (each sheet's XML, each text with font
    // runs) are its own unnamed temporary files: a named scratch folder
    // would have it make up names with rand() from several threads at once.
    LxwWorkbook workbook{workbook_new(("/proc/self/fd/" + std::to_string(fd)).c_str())};
    if (!workbook.handle) throw Failure(shown + ": the workbook could not be started");
    // The strings must outlive the close, which writes them.
    const DocumentProperties& p = book.properties();
    lxw_doc_properties properties{};
    const auto field = [](const std::string& text) { return text.empty() ? nullptr : const_cast<char*>(text.c_str()); };
    properties.title = field(p.title);
    properties.author = field(p.author);
    properties.company = field(p.company);
    if (workbook_set_properties(workbook.handle, &properties) != LXW_NO_ERROR)
      throw Failure(shown + ": the document properties could not be set");
    FormatCache formats(workbook.handle);
    lxw_worksheet* first = nullptr;
    for (const Sheet& sheet : book.sheets()) {
      SheetWriter writer(workbook.handle, formats, sheet, shown);
      if (!first) first = writer.worksheet();
      if (!cells) {
        writer.write();
      } else {
        writer.write_frame();
        cells->push_back(writer.cells(*strings));
      }
    }
    // The library writes the shared strings' part, and names it in the
    // package, only when it holds a string: one stands in for them all
    // (its cell is written over with the sheet's own).
    if (cells && strings->count() > 0 &&
        worksheet_write_string(first, 0, 0, "-", nullptr) != LXW_NO_ERROR)
      throw Failure(shown + ": the workbook could not be started");
    if (const lxw_error error = workbook.close(); error != LXW_NO_ERROR)
      throw Failure(shown + ": the workbook could not be written: " + lxw_strerror(error));
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) throw Failure(shown + ": the workbook written in memory cannot be read back");
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw Failure(shown + ": the workbook written in memory cannot be read back");
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace

std::string library_workbook_bytes(const Workbook& workbook, const std::string& shown) {
  return library_package(workbook, shown, nullptr, nullptr);
}

void Workbook::write_file(const fs::path& file, const std::string& shown) const {
  const std::string data = bytes(shown);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) throw Failure(shown + ": the workbook could not be written");
}

std::string Workbook::bytes(const std::string& shown) const {
  std::vector<sheet_xml::SheetCells> cells;
  sheet_xml::SharedStrings strings;
  const std::string package = library_package(*this, shown, &cells, &strings);
  const unsigned threads = sheet_xml::writer_threads();
  std::vector<std::string> members(cells.size() + 1);
  std::vector<std::pair<std::string, const std::string*>> replaced;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const std::string name = "xl/worksheets/sheet" + std::to_string(k + 1) + ".xml";
    members[k] = sheet_xml::sheet_with_cells(sheet_xml::read_member(package, name, shown), cells[k], threads, shown);
    replaced.emplace_back(name, &members[k]);
  }
  if (strings.count() > 0) {
    members.back() = strings.xml();
    replaced.emplace_back("xl/sharedStrings.xml", &members.back());
  }
  return sheet_xml::replace_members(package, replaced, threads, shown);
}

void add_workbook(OutputTransaction& outputs, std::shared_ptr<const Workbook> workbook, const fs::path& path) {
  check_not_open(path);
  outputs.add_file(path, [workbook = std::move(workbook), shown = path.string()](const fs::path& file) {
    workbook->write_file(file, shown);
  });
}

void Workbook::save(const fs::path& path) const {
  OutputTransaction output;
  add_workbook(output, std::make_shared<const Workbook>(*this), path);
  output.commit();
}

}  // namespace kelvarn::output
