// Reading the input files: decoding, lines, fields and numbers.
//
// Input files come from Chinese Windows desktops.  A file that is valid UTF-8
// (with or without a byte-order mark) is read as UTF-8, anything else as
// GB18030; lines end in CRLF or LF.  Every reader of the program works on the
// decoded lines that this layer gives and splits them with its one rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/limits.h"
#include "common/warning.h"

namespace kelvarn {

// An input file decoded into UTF-8 lines, without their line ends.
struct TextFile {
  std::string path;                // as given, for messages
  std::vector<std::string> lines;  // line k of the file is lines[k - 1]
  // The SHA-256 of the bytes read (before decoding), 64 hexadecimal digits;
  // empty for a file that was never read (no chain file).
  std::string sha256 = {};
};

// The largest input file the program reads.  Real input files hold a few
// kilobytes (a girder file of 32767 spans, the most there can be, about a
// megabyte); anything beyond this is no input file, and is refused before it
// is read whole, so that a mistaken choice cannot fill the memory.
inline constexpr std::size_t kMaxInputFileBytes = limits::kInputFileBytes;

// Reads and decodes a whole file; an InputError when it cannot be read or
// is larger than kMaxInputFileBytes.
TextFile read_text_file(const std::string& path);

// Decodes file bytes: UTF-8 (a leading byte-order mark dropped) when valid,
// else GB18030.  Then splits into lines at LF, dropping a CR before it.
TextFile decode_text(std::string path, std::string_view bytes);

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// The line normalisation of every input file: blanks (spaces and tabs) at
// both ends removed, every tab turned into a space, every run of spaces
// collapsed into one.
std::string normalize_line(std::string_view line);

// The fields of a line: normalised, then split at the single spaces.  An
// empty (or blank) line has no fields.
std::vector<std::string> split_fields(std::string_view line);

// The number of fields split_fields gives, counted without building them, so
// that a reader can refuse a line of millions of fields before it splits it.
std::size_t count_fields(std::string_view line);

// The first `most` fields of a line (all of them when it has fewer), split as
// split_fields splits it.
std::vector<std::string> split_fields(std::string_view line, std::size_t most);

// Lenient number reading: the leading decimal number of the text (optional
// sign, digits with one optional decimal point, optional exponent), after
// leading blanks; 0 when the text does not begin with a number.
double lenient_number(std::string_view text);

// The same lenient reading, reported: when the text (blanks at its ends
// aside) is not wholly a number, a text_not_a_number warning at `where`
// with the text and the value read is appended to `warnings` (when given).
// The value is lenient_number's, whatever is reported.
double lenient_number(std::string_view text, const Where& where, Warnings* warnings);

// Strict number reading: the whole text (blanks at the ends aside) must be
// one decimal number of that form; nothing otherwise.
std::optional<double> strict_number(std::string_view text);

// Free-format items at the head of a file, read as the classic list input
// does: an item ends at a comma or at the end of its line; a number also ends
// at a blank; a text may be enclosed in double quotes (then it may hold
// commas).  Lines without an item are skipped.  After the last item the
// line-oriented reading goes on with next_line().
class FreeFormatReader {
 public:
  explicit FreeFormatReader(const TextFile& file) : file_(file) {}

  // The next item as text (a title).  An InputError at the end of the file.
  std::string read_text(const char* what);

  // The next item as a strict number.  An InputError at the end of the file
  // or when the item is not a number.
  double read_number(const char* what);

  // The 1-based number of the line that line-oriented reading takes next:
  // the line after the one holding the last item read.
  int next_line() const;

 private:
  bool at_item();  // skips blanks, empty lines and line ends to the next item
  std::string take_item(bool blank_ends_item);

  const TextFile& file_;
  std::size_t line_ = 0;  // 0-based index into file_.lines
  std::size_t column_ = 0;
  bool line_started_ = false;
};

}  // namespace kelvarn
