// Reading the input files: decoding, lines, fields and numbers.
//
// Numbers are read in one decimal form only, [+-]digits[.digits][e[+-]digits]
// with at least one mantissa digit, converted by std::from_chars so that the
// result does not depend on the locale and is correctly rounded.  A value
// beyond the double range is not a number (no infinity enters the program);
// one too small for it reads as 0.

#include "common/text_input.h"
#include "common/failure.h"
#include "common/sha256.h"
#include "common/number_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kelvarn {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t count_digits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - from;
}

// Length of the longest prefix of the text that is a number of the one
// decimal form; 0 when the text does not begin with a number.  An exponent
// mark counts only when digits follow it.
std::size_t number_length(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t whole_digits = count_digits(text, at);
  at += whole_digits;
  std::size_t fraction_digits = 0;
  if (at < text.size() && text[at] == '.') {
    fraction_digits = count_digits(text, at + 1);
    if (whole_digits + fraction_digits > 0) at += 1 + fraction_digits;
  }
  if (whole_digits + fraction_digits == 0) return 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponent_digits = count_digits(text, exponent);
    if (exponent_digits > 0) at = exponent + exponent_digits;
  }
  return at;
}

// The exponent digits of a number, saturated far beyond any double exponent.
long long exponent_of(std::string_view number) {
  const std::size_t mark = number.find_first_of("eE");
  if (mark == std::string_view::npos) return 0;
  std::string_view digits = number.substr(mark + 1);
  const bool negative = digits.front() == '-';
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  constexpr long long kSaturated = 1'000'000'000'000;
  long long value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc::result_out_of_range || value > kSaturated) value = kSaturated;
  return negative ? -value : value;
}

// Whether an unsigned nonzero number is at least 1 in magnitude: the decimal
// order of its first significant digit plus its exponent is not negative.
// It tells an overflow from an underflow when the conversion is out of range.
bool at_least_one(std::string_view number) {
  const std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return false;
  const long long order = first < point ? static_cast<long long>(point - first - 1)
                                        : -static_cast<long long>(first - point);
  return order + exponent_of(number) >= 0;
}

// The value of a complete number of the decimal form; nothing when it lies
// beyond the double range.
std::optional<double> number_value(std::string_view number) {
  const bool negative = number.front() == '-';
  if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (at_least_one(number)) return std::nullopt;
    value = 0;
  }
  return negative ? -value : value;
}

// The length of the UTF-8 sequence led by this byte, with the allowed range
// of its second byte (which excludes overlong forms, surrogates and code
// points above U+10FFFF); 0 for a byte that cannot lead a sequence.
struct Utf8Lead {
  int length;
  unsigned char second_min, second_max;
};

Utf8Lead utf8_lead(unsigned char byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// Closes the conversion descriptor on every way out.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// GB18030 file bytes as UTF-8 text; an InputError when they are not GB18030.
std::string gb18030_to_utf8(const std::string& path, std::string_view bytes) {
  Converter converter("UTF-8", "GB18030");
  if (!converter.ok())
    throw InputError(Problem::gb18030_unavailable, path, {path}, "GB18030 text cannot be decoded on this system");
  std::string input(bytes);
  char* in = input.data();
  std::size_t in_left = input.size();
  // A GB18030 character takes at most twice its bytes in UTF-8.
  std::string output(2 * input.size() + 4, '\0');
  std::size_t written = 0;
  for (;;) {
    char* out = output.data() + written;
    std::size_t out_left = output.size() - written;
    const std::size_t result = iconv(converter.get(), &in, &in_left, &out, &out_left);
    written = output.size() - out_left;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno != E2BIG)
      throw InputError(Problem::text_not_decodable, path, {path}, "the text is neither UTF-8 nor GB18030");
    output.resize(2 * output.size());
  }
  output.resize(written);
  return output;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A CR before the LF, or at the very end of the file, belongs to the line end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace

TextFile read_text_file(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status))
    throw InputError(Problem::file_is_folder, path, {path}, "is a folder, not a file");
  // Opening a pipe would wait for a writer, and a device may never end.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw InputError(Problem::file_is_device, path, {path}, "is a device or a pipe, not a file");
  if (status.type() == std::filesystem::file_type::not_found) {
    // Say which part is missing: the file, or a folder on its way.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, error))
      throw InputError(Problem::file_missing_folder, path, {path, parent.string()},
                       "does not exist (no folder " + parent.string() + ")");
    throw InputError(Problem::file_missing, path, {path}, "does not exist");
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int cause = errno;
    if (cause == EACCES || cause == EPERM)
      throw InputError(Problem::file_permission_denied, path, {path}, "cannot be opened: permission denied");
    const std::string reason = cause != 0 ? std::generic_category().message(cause) : std::string("unknown cause");
    throw InputError(Problem::file_cannot_open, path, {path, reason}, "cannot be opened: " + reason);
  }
  // Read in blocks up to one byte past the limit: a device or a pipe has no
  // size to ask for beforehand.
  std::string bytes;
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  while (in && bytes.size() <= kMaxInputFileBytes) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kBlock);
    in.read(bytes.data() + had, static_cast<std::streamsize>(kBlock));
    bytes.resize(had + static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw InputError(Problem::file_cannot_read, path, {path}, "cannot be read");
  if (bytes.size() > kMaxInputFileBytes) {
    const std::string megabytes = std::to_string(kMaxInputFileBytes >> 20);
    throw InputError(Problem::file_too_large, path, {path, megabytes},
                     "is larger than " + megabytes + " MB, far more than any input file of the program holds");
  }
  return decode_text(path, bytes);
}

TextFile decode_text(std::string path, std::string_view bytes) {
  std::string text = is_valid_utf8(bytes) ? std::string(bytes) : gb18030_to_utf8(path, bytes);
  std::string_view body = text;
  if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
  return TextFile{std::move(path), split_lines(body), sha256_hex(bytes)};
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const Utf8Lead lead = utf8_lead(static_cast<unsigned char>(bytes[at]));
    if (lead.length == 0 || at + lead.length > bytes.size()) return false;
    for (int k = 1; k < lead.length; ++k) {
      const auto byte = static_cast<unsigned char>(bytes[at + k]);
      const unsigned char low = k == 1 ? lead.second_min : 0x80;
      const unsigned char high = k == 1 ? lead.second_max : 0xBF;
      if (byte < low || byte > high) return false;
    }
    at += lead.length;
  }
  return true;
}

std::string normalize_line(std::string_view line) {
  std::string normal;
  normal.reserve(line.size());
  bool pending_space = false;
  for (const char c : trim_blanks(line)) {
    if (is_blank(c)) {
      pending_space = true;
      continue;
    }
    if (pending_space) normal += ' ';
    pending_space = false;
    normal += c;
  }
  return normal;
}

std::vector<std::string> split_fields(std::string_view line) {
  const std::string normal = normalize_line(line);
  std::vector<std::string> fields;
  std::string_view rest = normal;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    fields.emplace_back(rest.substr(0, space));
    rest.remove_prefix(space == std::string_view::npos ? rest.size() : space + 1);
  }
  return fields;
}

std::size_t count_fields(std::string_view line) {
  std::size_t count = 0;
  bool in_field = false;
  for (const char c : line) {
    if (!in_field && !is_blank(c)) ++count;
    in_field = !is_blank(c);
  }
  return count;
}

std::vector<std::string> split_fields(std::string_view line, std::size_t most) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (fields.size() < most) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) break;
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    fields.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

double lenient_number(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  const std::size_t length = number_length(text);
  if (length == 0) return 0;
  return number_value(text.substr(0, length)).value_or(0.0);
}

double lenient_number(std::string_view text, const Where& where, Warnings* warnings) {
  const double value = lenient_number(text);
  if (warnings != nullptr && !strict_number(text))
    warnings->push_back({WarningCode::text_not_a_number, where, {std::string(trim_blanks(text)), shortest_general_text(value)}});
  return value;
}

std::optional<double> strict_number(std::string_view text) {
  text = trim_blanks(text);
  if (text.empty() || number_length(text) != text.size()) return std::nullopt;
  return number_value(text);
}

// The reading position is (line_, column_); line_started_ says that an item
// has been read, so that line_ is the line holding the last item.

bool FreeFormatReader::at_item() {
  while (line_ < file_.lines.size()) {
    const std::string& line = file_.lines[line_];
    while (column_ < line.size() && is_blank(line[column_])) ++column_;
    if (column_ < line.size()) return true;
    ++line_;
    column_ = 0;
  }
  return false;
}

std::string FreeFormatReader::take_item(bool blank_ends_item) {
  const std::string_view line = file_.lines[line_];
  std::string item;
  if (!blank_ends_item && line[column_] == '"') {
    // A quoted text runs to the closing quote; what follows it up to the
    // comma that ends the item is dropped.
    const std::size_t close = line.find('"', column_ + 1);
    item = line.substr(column_ + 1, close == std::string_view::npos ? close : close - column_ - 1);
    column_ = close == std::string_view::npos ? line.size() : line.find(',', close + 1);
  } else {
    const std::size_t end = line.find_first_of(blank_ends_item ? ", \t" : ",", column_);
    item = trim_blanks(line.substr(column_, end == std::string_view::npos ? end : end - column_));
    column_ = end;
  }
  // Blanks and one comma after the item belong to its separator.
  column_ = std::min(column_, line.size());
  while (column_ < line.size() && is_blank(line[column_])) ++column_;
  if (column_ < line.size() && line[column_] == ',') ++column_;
  line_started_ = true;
  return item;
}

std::string FreeFormatReader::read_text(const char* what) {
  if (!at_item()) throw InputError(file_.path, std::string("end of file before the ") + what);
  return take_item(false);
}

double FreeFormatReader::read_number(const char* what) {
  if (!at_item()) throw InputError(file_.path, std::string("end of file before the ") + what);
  const int line_number = static_cast<int>(line_) + 1;
  const std::string item = take_item(true);
  const std::optional<double> value = strict_number(item);
  if (!value) {
    throw InputError(file_.path, line_number, std::string(what) + ": '" + item + "' is not a number");
  }
  return *value;
}

int FreeFormatReader::next_line() const { return line_started_ ? static_cast<int>(line_) + 2 : 1; }

}  // namespace kelvarn
