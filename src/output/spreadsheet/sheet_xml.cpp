/*
 * Writes a sheet's cells and the shared strings as XML and puts such texts into a finished
 * workbook package in place of the library's own. SharedStrings hands out the indexes that text
 * cells carry; sheet_with_cells splices rows and merged blocks into the sheet XML the library
 * wrote; replace_members deflates new contents and rebuilds the zip around them, while read_member
 * inflates one member of a package. Rows and deflate pieces are cut by fixed sizes, not by the
 * number of threads, and joined in order, so the thread count does not change the result. Input of
 * an unexpected shape ends in a Failure.
 */
#include "output/spreadsheet/sheet_xml.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "common/failure.h"
#include "layout/span_pool.h"

namespace kelvarn::output::sheet_xml {

namespace {

// The cell data is made in chunks of this many rows, whatever the number of
// threads, so that the text is the same on any of them.
constexpr std::size_t kRowsPerChunk = 512;
// The library's row height when none is set; another height is written on
// every row.
constexpr double kLibraryRowHeight = 15;

// The largest 64-bit value has 20 digits, so the buffer cannot be too short and the error code
// needs no check.
void append_uint(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

void append_number(std::string& out, double value) {
  // "%.16G": 16 significant digits, trailing zeros dropped, an exponent
  // below 1e-4 and from 1e16 on; to_chars with a precision is printf's
  // conversion in the C locale, the exponent letter in upper case here.
  char text[40];
  // The longest results, such as a negative number with 16 digits and a three-digit exponent, take
  // 23 characters and fit the buffer.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16);
  for (char* c = text; c != end; ++c)
    if (*c == 'e') *c = 'E';
  out.append(text, end);
}

// Copies the stretches between special characters in one go; from marks the first byte not yet
// copied. Quotation marks are left alone, so the result is fit for element content but not for an
// attribute value.
void append_escaped(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = text[i] == '&' ? "&amp;" : text[i] == '<' ? "&lt;" : text[i] == '>' ? "&gt;" : nullptr;
    if (!entity) continue;
    out.append(text.substr(from, i - from));
    out += entity;
    from = i + 1;
  }
  out.append(text.substr(from));
}

// The C library's isspace in the C locale.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// "<t>" or, with a blank at either end, "<t xml:space="preserve">".
void append_t(std::string& out, std::string_view text) {
  out += !text.empty() && (is_space(text.front()) || is_space(text.back())) ? "<t xml:space=\"preserve\">" : "<t>";
  append_escaped(out, text);
  out += "</t>";
}

// Columns count from 1 and there is no zero digit, hence the col - 1 in both places. 28 gives 27 %
// 26 = 1, "B", then 27 / 26 = 1, which gives "A" in front: "AB". 26 gives "Z" and stops.
std::string column_letters(std::uint32_t col) {
  std::string letters;
  for (; col > 0; col = (col - 1) / 26) letters.insert(letters.begin(), char('A' + (col - 1) % 26));
  return letters;
}

// A block of one cell is written as a single reference, "B3", a larger one as its two corners,
// "A2:A4".
std::string range_text(const CellRange& r) {
  std::string text = column_letters(std::uint32_t(r.first_col));
  append_uint(text, std::uint64_t(r.first_row));
  if (r.first_row == r.last_row && r.first_col == r.last_col) return text;
  text += ':';
  text += column_letters(std::uint32_t(r.last_col));
  append_uint(text, std::uint64_t(r.last_row));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Threads.

// The cores the process may run on (its CPU affinity set, as taskset gives
// it), at most 8: the pieces are small, more threads win nothing.
unsigned writer_threads() { return std::clamp(layout::available_cores(), 1u, 8u); }

// fn(0) .. fn(n - 1) on the threads of a span pool: the failure is the one
// of the lowest index, as one thread would have met it.
void parallel_for(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& fn) {
  // Takes no more threads than there are tasks, but at least one, so that n = 0 still makes a
  // valid pool.
  layout::SpanPool pool(static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(threads, n))));
  pool.for_each(n, [&](std::size_t k, unsigned) { fn(k); });
}

// ---------------------------------------------------------------------------
// Texts.

std::string number_text(double value) {
  std::string text;
  append_number(text, value);
  return text;
}

std::string escaped_data(std::string_view text) {
  std::string out;
  append_escaped(out, text);
  return out;
}

// font_xml goes in as it stands and must already be XML; only the text is escaped. The result is
// meant for SharedStrings::add with rich set, which keeps it from being escaped a second time.
std::string rich_run(std::string_view font_xml, std::string_view text) {
  std::string out = "<r>";
  out += font_xml;
  append_t(out, text);
  out += "</r>";
  return out;
}

// Returns the index a text cell refers to. Adding "a", "b", "a" gives 0, 1, 0, with a count of 3
// and a uniqueCount of 2. A repeated text keeps the rich flag of its first call.
std::uint32_t SharedStrings::add(std::string text, bool rich) {
  ++count_;
  // The library tells strings apart by their bytes alone.
  if (const auto it = index_.find(text); it != index_.end()) return it->second;
  // Taken before the text is stored, so it is the position the new text is about to get.
  const auto index = static_cast<std::uint32_t>(texts_.size());
  // A deque keeps every string where it is, so the keys may view them.
  index_.emplace(texts_.emplace_back(std::move(text)), index);
  // Runs parallel to texts_: both grow by one here, and xml() reads them with the same index.
  rich_.push_back(rich);
  return index;
}

std::string SharedStrings::xml() const {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"";
  append_uint(out, count_);
  out += "\" uniqueCount=\"";
  append_uint(out, texts_.size());
  out += "\">";
  std::string plain;
  for (std::size_t k = 0; k < texts_.size(); ++k) {
    const std::string& text = texts_[k];
    out += "<si>";
    if (rich_[k]) {
      out += text;  // the runs' XML as made
    } else {
      // Control characters but tab and line feed as "_xHHHH_".
      plain.clear();
      for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // The two hex digits are the high and the low half of the byte: a carriage return, 0x0D,
        // becomes "_x000D_".
        if (u >= 0x01 && u <= 0x1F && u != 0x09 && u != 0x0A) {
          static constexpr char kHex[] = "0123456789ABCDEF";
          plain += "_x00";
          plain += kHex[u >> 4];
          plain += kHex[u & 0xF];
          plain += '_';
        } else {
          plain += c;
        }
      }
      // The blanks at the ends are judged after the replacement, so a leading carriage return, by
      // now "_x000D_", does not ask for preserved space, while a leading tab or line feed still
      // does.
      append_t(out, plain);
    }
    out += "</si>";
  }
  out += "</sst>";
  return out;
}

// ---------------------------------------------------------------------------
// The sheet.

namespace {

// The cell data of rows [first, end) of the sheet.
void append_rows(std::string& out, const SheetCells& sheet, std::size_t first, std::size_t end,
                 const std::vector<std::string>& letters, const std::vector<std::string>& spans,
                 const std::string& height) {
  for (std::size_t k = first; k < end; ++k) {
    const WrittenRow& row = sheet.rows[k];
    out += "<row r=\"";
    append_uint(out, std::uint64_t(row.row));
    out += "\" spans=\"";
    // Looked up by the row's number, not by its place in the list: rows 1 to 16 use entry 0, row
    // 17 uses entry 1.
    out += spans[std::size_t(row.row - 1) / 16];
    out += '"';
    out += height;
    out += '>';
    for (std::size_t i = row.first; i < row.end; ++i) {
      const WrittenCell& cell = sheet.cells[i];
      out += "<c r=\"";
      out += letters[cell.col];
      append_uint(out, std::uint64_t(row.row));
      out += '"';
      // Style 0 is the format's default, so the attribute is left out.
      if (cell.style != 0) {
        out += " s=\"";
        append_uint(out, std::uint64_t(cell.style));
        out += '"';
      }
      switch (cell.kind) {
        case WrittenCell::Kind::number:
          out += "><v>";
          append_number(out, cell.number);
          out += "</v></c>";
          break;
        case WrittenCell::Kind::text:
          out += " t=\"s\"><v>";
          // Writes the index into the shared strings, not the text itself; the cell type "s" says
          // so.
          append_uint(out, cell.text);
          out += "</v></c>";
          break;
        case WrittenCell::Kind::blank:
          out += "/>";
          break;
      }
    }
    out += "</row>";
  }
}

}  // namespace

// Keeps the library's XML except for the dimension and the cell data, and adds the merged blocks.
// The rows must be in ascending order and the cells of a row in ascending column order, with the
// cells of successive rows next to each other: the first and last elements are taken as the
// extremes below.
std::string sheet_with_cells(const std::string& library_xml, const SheetCells& sheet, unsigned threads,
                             const std::string& shown) {
  const auto fail = [&](const char* why) -> std::string {
    throw Failure(shown + ": the sheet as the library wrote it " + why);
  };
  // Every column carries the cell defaults (a format), so that the library
  // counts all columns, A to XFD, in the sheet's dimension; the rows are
  // those of the cells.
  std::string dimension = "<dimension ref=\"A";
  append_uint(dimension, sheet.rows.empty() ? 1 : std::uint64_t(sheet.rows.front().row));
  dimension += ":XFD";
  append_uint(dimension, sheet.rows.empty() ? 1 : std::uint64_t(sheet.rows.back().row));
  dimension += "\"/>";

  const std::size_t dim_at = library_xml.find("<dimension ref=\"");
  // Passes npos on when the start was not found, so that one test covers both searches.
  const std::size_t dim_end = dim_at == std::string::npos ? dim_at : library_xml.find("/>", dim_at);
  if (dim_end == std::string::npos) fail("has no dimension");
  const std::size_t data_at = library_xml.find("<sheetData", dim_end);
  if (data_at == std::string::npos) fail("has no cell data");
  std::size_t data_end;
  // The empty element and the end tag are both 12 characters long, so data_end lands just behind
  // the cell data in either case.
  if (library_xml.compare(data_at, 12, "<sheetData/>") == 0) {
    data_end = data_at + 12;
  } else {
    data_end = library_xml.find("</sheetData>", data_at);
    if (data_end == std::string::npos) fail("has unended cell data");
    data_end += 12;
  }
  // The merged blocks are written straight after the cell data; a list from the library would
  // leave the sheet with two.
  if (library_xml.find("<mergeCells", data_end) != std::string::npos) fail("has merged blocks of its own");

  // The column letters and each block of 16 rows' span of columns, as the
  // library gives every row of the block.
  std::uint32_t widest = 1;
  for (const WrittenCell& cell : sheet.cells) widest = std::max(widest, cell.col);
  // Indexed by the column number itself, so entry 0 stays unused.
  std::vector<std::string> letters(widest + 1);
  for (std::uint32_t c = 1; c <= widest; ++c) letters[c] = column_letters(c);
  // One entry per block up to the last row: a last row of 40 gives 39 / 16 + 1 = 3. Blocks without
  // rows keep an empty text, which is not read because no row refers to them.
  std::vector<std::string> spans(sheet.rows.empty() ? 0 : std::size_t(sheet.rows.back().row - 1) / 16 + 1);
  // The inner loop advances k. Its first test holds for the row that gave the block, so each pass
  // takes at least one row.
  for (std::size_t k = 0; k < sheet.rows.size();) {
    const std::size_t block = std::size_t(sheet.rows[k].row - 1) / 16;
    std::uint32_t low = UINT32_MAX, high = 0;
    for (; k < sheet.rows.size() && std::size_t(sheet.rows[k].row - 1) / 16 == block; ++k) {
      const WrittenRow& row = sheet.rows[k];
      if (row.first == row.end) continue;
      low = std::min(low, sheet.cells[row.first].col);
      high = std::max(high, sheet.cells[row.end - 1].col);
    }
    // Reached when the block's rows have no cells; it then gets "1:1" instead of the untouched
    // start values.
    if (high == 0) low = high = 1;
    spans[block] = std::to_string(low) + ":" + std::to_string(high);
  }
  std::string height;
  if (sheet.row_height != kLibraryRowHeight) height = " ht=\"" + number_text(sheet.row_height) + "\" customHeight=\"1\"";

  // Rounds up: 1000 rows make two chunks, rows 0 to 511 and 512 to 999 of the list.
  const std::size_t chunks = (sheet.rows.size() + kRowsPerChunk - 1) / kRowsPerChunk;
  std::vector<std::string> parts(chunks);
  // Each task writes only its own part and reads the rest, so no lock is needed; parts must have
  // its full size before the threads start.
  parallel_for(chunks, threads, [&](std::size_t k) {
    const std::size_t first = k * kRowsPerChunk, end = std::min(sheet.rows.size(), first + kRowsPerChunk);
    // A rough guess of 40 bytes a cell and 64 a row, to save reallocations; a longer text simply
    // grows.
    parts[k].reserve((sheet.rows[end - 1].end - sheet.rows[first].first) * 40 + (end - first) * 64);
    append_rows(parts[k], sheet, first, end, letters, spans, height);
  });

  std::size_t size = library_xml.size() + dimension.size() + 64 + sheet.merges.size() * 32;
  for (const std::string& part : parts) size += part.size();
  std::string out;
  out.reserve(size);
  out.append(library_xml, 0, dim_at);
  out += dimension;
  // Skips the two characters that close the old dimension and copies what stands between it and
  // the cell data unchanged.
  out.append(library_xml, dim_end + 2, data_at - (dim_end + 2));
  if (sheet.rows.empty()) {
    out += "<sheetData/>";
  } else {
    out += "<sheetData>";
    for (const std::string& part : parts) out += part;
    out += "</sheetData>";
  }
  // The list is left out when it would be empty, since the format requires at least one block in
  // it.
  if (!sheet.merges.empty()) {
    out += "<mergeCells count=\"";
    append_uint(out, sheet.merges.size());
    out += "\">";
    for (const CellRange& block : sheet.merges) out += "<mergeCell ref=\"" + range_text(block) + "\"/>";
    out += "</mergeCells>";
  }
  out.append(library_xml, data_end);
  return out;
}

// ---------------------------------------------------------------------------
// The package.

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50, kCentralHeader = 0x02014b50, kEndOfDirectory = 0x06054b50;
// The fixed parts of the three zip records. Names, extra fields and comments follow them, and
// their lengths are read from the records.
constexpr std::size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22;
// The library's deflate: zlib's default level, a raw stream with the full
// window, the default memory level and strategy.
constexpr int kWindowBits = -MAX_WBITS, kMemLevel = 8;

// Zip fields are stored low byte first, so they are put together byte by byte, whatever the
// machine's own order. The casts to unsigned keep a byte from 0x80 up from spreading its sign. The
// caller checks the bounds.
std::uint32_t get32(const std::string& b, std::size_t at) {
  return std::uint32_t(static_cast<unsigned char>(b[at])) | std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
         std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
         std::uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t get16(const std::string& b, std::size_t at) {
  return std::uint16_t(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
// Overwrites four bytes in place, so they must already exist; the string does not grow.
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + std::size_t(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// One member as the directory describes it. The positions are offsets into the package it was read
// from.
struct Entry {
  std::string name;
  std::size_t central = 0, central_size = 0;  // its central directory record
  std::size_t local = 0, data = 0;            // its local header and data
  std::uint32_t crc = 0, packed = 0, size = 0;
  std::uint16_t method = 0, flags = 0;
};

// Lists the members in directory order and returns the directory's own offset through the last
// argument. It works back from the end record, and each position is checked before the record
// there is read.
std::vector<Entry> entries(const std::string& zip, const std::string& shown, std::size_t& directory) {
  const auto fail = [&](const char* why) -> std::vector<Entry> {
    throw Failure(shown + ": the workbook's package " + why);
  };
  if (zip.size() < kEndSize) fail("is too short");
  const std::size_t end = zip.size() - kEndSize;
  // A comment length of zero means that the end record is exactly the last 22 bytes, so no search
  // for it is needed.
  if (get32(zip, end) != kEndOfDirectory || get16(zip, end + 20) != 0) fail("has no plain end of directory");
  const std::size_t count = get16(zip, end + 10);
  directory = get32(zip, end + 16);
  std::vector<Entry> list;
  std::size_t at = directory;
  for (std::size_t k = 0; k < count; ++k) {
    if (at + kCentralSize > end || get32(zip, at) != kCentralHeader) fail("has a broken directory");
    Entry e;
    e.central = at;
    e.flags = get16(zip, at + 8);
    e.method = get16(zip, at + 10);
    e.crc = get32(zip, at + 16);
    e.packed = get32(zip, at + 20);
    e.size = get32(zip, at + 24);
    const std::size_t name = get16(zip, at + 28), extra = get16(zip, at + 30), comment = get16(zip, at + 32);
    e.local = get32(zip, at + 42);
    e.central_size = kCentralSize + name + extra + comment;
    if (at + e.central_size > end) fail("has a broken directory");
    e.name = zip.substr(at + kCentralSize, name);
    if (e.local + kLocalSize > directory || get32(zip, e.local) != kLocalHeader) fail("has a broken member");
    // The lengths come from the local header, since its extra field may differ in length from the
    // one in the directory.
    e.data = e.local + kLocalSize + get16(zip, e.local + 26) + get16(zip, e.local + 28);
    // Flag bit 3 means that the checksum and sizes follow the data instead of standing in the
    // local header, where replace_members writes them.
    if ((e.flags & 0x8) != 0 || e.data + e.packed > directory) fail("has a member of an unknown layout");
    list.push_back(std::move(e));
    // e has been moved into the list, so its size is read from there.
    at += list.back().central_size;
  }
  return list;
}

// One piece of a deflate stream: `data` deflated with the library's
// settings, the 32 KiB before it (`dictionary`) as its window; ended with a
// full flush (byte-aligned, not final) unless it is the last.
std::string deflate_piece(std::string_view data, std::string_view dictionary, bool last) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    throw Failure("the workbook's compressor could not be started");
  // Frees the compressor's state on every way out, the throws below included.
  struct End {
    z_stream& z;
    ~End() { deflateEnd(&z); }
  } end{z};
  if (!dictionary.empty() &&
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()), uInt(dictionary.size())) != Z_OK)
    throw Failure("the workbook's compressor refused its window");
  // deflateBound plus some room for the flush marker; should that still be too little, the loop
  // below doubles it.
  std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  std::size_t done = 0;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    z.avail_out = uInt(out.size() - done);
    const int status = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    done = out.size() - z.avail_out;
    // A piece that is not the last has no stream end to wait for. Its flush is complete once
    // deflate returns with output space left; a full buffer may mean that more is pending, so the
    // loop goes on.
    if (status == Z_STREAM_END || (!last && status == Z_OK && z.avail_out != 0)) break;
    // Z_BUF_ERROR only says that no progress was possible with this buffer, so it leads to a
    // larger one and another try.
    if (status != Z_OK && status != Z_BUF_ERROR) throw Failure("the workbook's compressor failed");
    out.resize(out.size() * 2);
  }
  out.resize(done);
  return out;
}

struct Packed {
  std::string data;
  std::uint32_t crc = 0;
};

// The pieces of a member: one when it is short, else kDeflatePieceBytes each.
std::size_t piece_count(std::size_t size) {
  // Rounds up, so a remainder gets a piece of its own. An empty member still counts as one, which
  // gives it a properly ended stream.
  return size <= kOneStreamBytes ? 1 : (size + kDeflatePieceBytes - 1) / kDeflatePieceBytes;
}

// Every member deflated, their pieces side by side on the threads.
std::vector<Packed> deflate_members(const std::vector<std::string_view>& members, unsigned threads) {
  struct Piece {
    std::size_t member;
    std::size_t begin, end;
    bool last;
    std::string out;
    std::uint32_t crc = 0;
  };
  std::vector<Piece> pieces;
  for (std::size_t m = 0; m < members.size(); ++m) {
    const std::size_t size = members[m].size(), n = piece_count(size);
    // A single piece takes the whole member, even when that is longer than kDeflatePieceBytes.
    const std::size_t step = n == 1 ? size : kDeflatePieceBytes;
    for (std::size_t k = 0; k < n; ++k)
      pieces.push_back({m, k * step, std::min(size, (k + 1) * step), k + 1 == n, {}, 0});
  }
  parallel_for(pieces.size(), threads, [&](std::size_t k) {
    Piece& p = pieces[k];
    const std::string_view data = members[p.member];
    // The window is up to 32768 bytes of the member's input just before the piece, none for the
    // first. As it is input and not another piece's output, the pieces need not wait for each
    // other.
    const std::size_t window = std::min<std::size_t>(p.begin, std::size_t(1) << MAX_WBITS);
    p.out = deflate_piece(data.substr(p.begin, p.end - p.begin), data.substr(p.begin - window, window), p.last);
    p.crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data() + p.begin), uInt(p.end - p.begin)));
  });
  std::vector<Packed> packed(members.size());
  std::vector<bool> started(members.size(), false);
  for (Piece& p : pieces) {
    Packed& m = packed[p.member];
    // crc32_combine needs the length of the second stretch, and the pieces have to come in order;
    // they do, since they were listed member by member from the front. The first piece's checksum
    // is taken as it is.
    m.crc = started[p.member] ? std::uint32_t(crc32_combine(m.crc, p.crc, z_off_t(p.end - p.begin))) : p.crc;
    started[p.member] = true;
    // Pieces but the last end on a byte boundary without a final block, so joining them gives one
    // valid deflate stream.
    m.data += p.out;
  }
  return packed;
}

}  // namespace

std::string deflate_stream(std::string_view data, unsigned threads) {
  return std::move(deflate_members({data}, threads).front().data);
}

std::string read_member(const std::string& package, const std::string& name, const std::string& shown) {
  std::size_t directory = 0;
  for (const Entry& e : entries(package, shown, directory)) {
    if (e.name != name) continue;
    // Zip and zlib both use 8 for deflate, so the constant can be compared with the zip method.
    // This break and the ones below lead to the Failure at the end.
    if (e.method != Z_DEFLATED) break;
    std::string out(e.size, '\0');
    z_stream z{};
    if (inflateInit2(&z, kWindowBits) != Z_OK) break;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(package.data() + e.data));
    z.avail_in = e.packed;
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // The stream must end and fill exactly the size the directory gives; a shorter or longer one
    // counts as unreadable.
    if (status != Z_STREAM_END || z.avail_out != 0) break;
    return out;
  }
  throw Failure(shown + ": the workbook's package has no readable member " + name);
}

// Rebuilds the package in its old member order. Members not named are copied still compressed;
// named ones must exist and be deflated. The strings pointed to are only viewed, so they must live
// until the call returns.
std::string replace_members(const std::string& package,
                            const std::vector<std::pair<std::string, const std::string*>>& members,
                            unsigned threads, const std::string& shown) {
  std::size_t directory = 0;
  const std::vector<Entry> list = entries(package, shown, directory);
  std::vector<std::string_view> contents;
  // Gives for each entry of the package the index of its new content; members.size() means that it
  // stays as it is.
  std::vector<std::size_t> replaced(list.size(), members.size());
  for (std::size_t m = 0; m < members.size(); ++m) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.name == members[m].first; });
    if (it == list.end() || it->method != Z_DEFLATED)
      throw Failure(shown + ": the workbook's package has no deflated member " + members[m].first);
    // The zip's size fields have 32 bits; the same limit is checked for the packed data and the
    // offsets below.
    if (members[m].second->size() > UINT32_MAX)
      throw Failure(shown + ": " + members[m].first + " is too large for a workbook");
    replaced[std::size_t(it - list.begin())] = m;
    contents.push_back(*members[m].second);
  }
  const std::vector<Packed> packed = deflate_members(contents, threads);

  std::size_t size = package.size();
  for (const Packed& p : packed) size += p.data.size();
  std::string out;
  out.reserve(size);
  std::string central;
  for (std::size_t k = 0; k < list.size(); ++k) {
    const Entry& e = list[k];
    const std::size_t offset = out.size();
    if (offset > UINT32_MAX) throw Failure(shown + ": the workbook is too large");
    // Copies the local header with its name and extra field; for a replaced member three fields
    // are then overwritten in the copy.
    out.append(package, e.local, e.data - e.local);
    std::string record = package.substr(e.central, e.central_size);
    if (replaced[k] < members.size()) {
      const Packed& p = packed[replaced[k]];
      const auto length = std::uint32_t(contents[replaced[k]].size());
      if (p.data.size() > UINT32_MAX) throw Failure(shown + ": the workbook is too large");
      // Checksum, packed size and full size stand at 14, 18 and 22 in the local header and at 16,
      // 20 and 24 in the directory record. Both copies must agree.
      put32(out, offset + 14, p.crc);
      put32(out, offset + 18, std::uint32_t(p.data.size()));
      put32(out, offset + 22, length);
      put32(record, 16, p.crc);
      put32(record, 20, std::uint32_t(p.data.size()));
      put32(record, 24, length);
      out += p.data;
    } else {
      out.append(package, e.data, e.packed);
    }
    // Needed for unchanged members too, since a replaced one before them shifts their position.
    put32(record, 42, std::uint32_t(offset));
    central += record;
  }
  const std::size_t central_at = out.size();
  if (central_at > UINT32_MAX) throw Failure(shown + ": the workbook is too large");
  out += central;
  // The old end record is reused: the number of members has not changed, so only the directory's
  // size and offset are rewritten.
  std::string end = package.substr(package.size() - kEndSize);
  put32(end, 12, std::uint32_t(central.size()));
  put32(end, 16, std::uint32_t(central_at));
  out += end;
  return out;
}

}  // namespace kelvarn::output::sheet_xml
