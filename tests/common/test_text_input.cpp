// Reading the input files: number forms, decoding of UTF-8 and GB18030 files,
// line normalisation and the free-format head of the alignment files.

#include "common/failure.h"
#include "common/text_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvarn {
namespace {

using Lines = std::vector<std::string>;

// The detail of the InputError that the action throws; empty when it throws none.
std::string input_error_of(const std::function<void()>& action) {
  // Other exception types pass through and fail the calling test. The message is copied into the
  // returned string while the caught error still exists. An InputError with an empty message would
  // look the same as no error.
  try {
    action();
  } catch (const InputError& error) {
    return error.what();
  }
  return "";
}

// An empty part is found in any text, so a check proves something only when its part has
// characters.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Lenient reading skips leading blanks, takes the longest start of the text that forms a number,
// and falls back to 0. Strict reading wants the whole text, blanks at the ends aside, to be one
// number and otherwise gives nullopt, which keeps a refused text apart from a real 0.
TEST(NumberReading, LenientAndStrictForms) {
  struct Case {
    const char* text;
    double lenient;
    std::optional<double> strict;
  };
  // An exponent without digits is left out of the number, so "1e+" reads as 1. Range is judged on
  // the finished value and not on the exponent: 0.001e312 is 1e309, too large for a double, while
  // 0.0001e312 is 1e308 and fits. Too small is no error: 1000e-330 is 1e-327 and becomes 0 even in
  // strict reading, while 1000e-326 is still held as 1e-323.
  const Case cases[] = {
      {"12abc", 12, std::nullopt},
      {"2.5m", 2.5, std::nullopt},
      {"abc", 0, std::nullopt},
      {"", 0, std::nullopt},
      {" \t ", 0, std::nullopt},
      {" 42 ", 42, 42},
      {"\t-3\t", -3, -3},
      {"+7", 7, 7},
      {"-1.5e3", -1500, -1500},
      {"1E+3", 1000, 1000},
      {"2.5e-2", 0.025, 0.025},
      {".5", 0.5, 0.5},
      {"5.", 5, 5},
      {"-.5e1", -5, -5},
      {"5.e1", 50, 50},
      {"0.1", 0.1, 0.1},
      {"36.5212", 36.5212, 36.5212},
      {"1e", 1, std::nullopt},
      {"1e+", 1, std::nullopt},
      {"1e-x", 1, std::nullopt},
      {".", 0, std::nullopt},
      {"-", 0, std::nullopt},
      {"+.e1", 0, std::nullopt},
      {"1.2.3", 1.2, std::nullopt},
      {"1 2", 1, std::nullopt},
      {"1,5", 1, std::nullopt},
      {"2.5*4", 2.5, std::nullopt},
      {"0x10", 0, std::nullopt},
      {"inf", 0, std::nullopt},
      {"nan", 0, std::nullopt},
      {"--1", 0, std::nullopt},
      {"1e400", 0, std::nullopt},
      {"-1e400", 0, std::nullopt},
      {"1e99999999999999999999", 0, std::nullopt},
      {"0.001e312", 0, std::nullopt},
      {"0.0001e312", 1e308, 1e308},
      {"1000e-330", 0, 0},
      {"1e-400", 0, 0},
      {"-1e-99999999999999999999", 0, 0},
      {"1000e-326", 1e-323, 1e-323},
      {"0e999", 0, 0},
  };
  // The comparison is exact, so a reading must give the same double as the compiler's literal; one
  // unit in the last place off would fail. The sign of a zero goes unchecked, since -0.0 equals 0.
  for (const Case& c : cases) {
    EXPECT_EQ(lenient_number(c.text), c.lenient) << "'" << c.text << "'";
    EXPECT_EQ(strict_number(c.text), c.strict) << "'" << c.text << "'";
  }
}

TEST(Decoding, LinesOfUtf8Text) {
  struct Case {
    const char* bytes;
    Lines lines;
  };
  // A line end closes a line and does not open another: "a\nb\n" has two lines, "\n" has one empty
  // line and an empty text has none. A CR is dropped before LF or at the end of the text, but
  // inside a line it stays as a character. A byte-order mark must not reach the first line, where
  // it would become part of the title.
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb\n", {"a\rb"}},
      {"a\r\nb\r", {"a", "b"}},
      {"\xEF\xBB\xBF\xE4\xB8\xBB\xE7\xBA\xBF\r\n1000.000\r\n", {"主线", "1000.000"}},
      {"\xE4\xB8\xBB\xE7\xBA\xBF\n1000.000", {"主线", "1000.000"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_text("route.jdx", c.bytes).lines, c.lines) << "'" << c.bytes << "'";
  }
}

TEST(Decoding, Gb18030FileFromAChineseDesktop) {
  // 主线 in GB18030, a CRLF file as Windows writes it.
  const TextFile file = decode_text("route.jdx", "\xD6\xF7\xCF\xDF\r\n1000.000\r\nJD0\r\n");
  // These bytes are not well-formed UTF-8, which is what sends the decoding to GB18030. The
  // expected lines are UTF-8 whatever the file's encoding was.
  EXPECT_EQ(file.lines, (Lines{"主线", "1000.000", "JD0"}));
  EXPECT_EQ(file.path, "route.jdx");
}

TEST(Decoding, BytesThatAreNeitherUtf8NorGb18030) {
  // One undecodable line refuses the whole text, although the line before it is plain ASCII.
  // Nothing is read from disk here; the path serves to name the file in the message.
  const std::string detail = input_error_of([] { decode_text("route.jdx", "ok\n\xFF\xFF\n"); });
  EXPECT_TRUE(contains(detail, "route.jdx")) << detail;
}

TEST(Decoding, WellFormedUtf8) {
  struct Case {
    const char* bytes;
    bool valid;
  };
  // Counting continuation bytes is not enough: the overlong, surrogate and beyond-the-end rows
  // have the right number of them and must be refused for the value they encode. The two F4 rows
  // are neighbouring values, so they pin the upper limit exactly.
  const Case cases[] = {
      {"plain ASCII", true},
      {"\xE4\xB8\xBB", true},           // 主
      {"\xF0\x9F\x98\x80", true},       // a four-byte character
      {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF, the last code point
      {"\xD6\xF7\xCF\xDF", false},      // GB18030 bytes
      {"\xC0\xAF", false},              // overlong '/'
      {"\xE0\x80\xAF", false},          // overlong, three bytes
      {"\xF0\x8F\xBF\xBF", false},      // overlong, four bytes
      {"\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
      {"\xE4\xB8", false},              // cut off at the end
      {"\x80", false},                  // a lone continuation byte
      {"\xF8\x88\x80\x80\x80", false},  // five-byte form
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << "'" << c.bytes << "'";
}

TEST(Decoding, FilesThatCannotBeRead) {
  const std::string missing = (std::filesystem::temp_directory_path() / "kelvarn-no-such-file.jdx").string();
  EXPECT_FALSE(input_error_of([&] { read_text_file(missing); }).empty());
  // A folder is a case of its own, because on some platforms it can be opened like a file and
  // fails only when it is read.
  const std::string folder = std::filesystem::temp_directory_path().string();
  EXPECT_FALSE(input_error_of([&] { read_text_file(folder); }).empty());
}

TEST(Decoding, ExampleFileFromDisk) {
  // The build must define KELVARN_SOURCE_DIR as a string, so that the example is found whatever
  // the working directory of the test run is.
  std::string path = KELVARN_SOURCE_DIR;
  path += "/examples/mainline.jdx";
  const TextFile file = read_text_file(path);
  // ASSERT leaves the test here if the file is too short; indexing past the end of the vector
  // below would be undefined behaviour.
  ASSERT_GE(file.lines.size(), 3u);
  EXPECT_EQ(file.lines[0], "Bridge route");
  EXPECT_EQ(file.lines[2], "JD0");
}

TEST(LineNormalisation, BlanksTabsAndRuns) {
  struct Case {
    std::string line, normal;
    Lines fields;
  };
  // Runs of blanks and tabs shrink to one space whatever their length, and those at the ends
  // vanish. A line of blanks alone gives no fields, not one empty field.
  const Case cases[] = {
      {"3000.000 5000.000 0 0 0", "3000.000 5000.000 0 0 0", {"3000.000", "5000.000", "0", "0", "0"}},
      {"\t3200.000\t5150.000\t300\t", "3200.000 5150.000 300", {"3200.000", "5150.000", "300"}},
      {"  a \t \t b  ", "a b", {"a", "b"}},
      {"a" + std::string(120, ' ') + "b", "a b", {"a", "b"}},
      {"JD1", "JD1", {"JD1"}},
      {"", "", {}},
      {" \t  \t", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalize_line(c.line), c.normal) << "'" << c.line << "'";
    EXPECT_EQ(split_fields(c.line), c.fields) << "'" << c.line << "'";
  }
}

// Fills path and lines by position, so it depends on the order of the members of TextFile; the
// digest keeps its default.
TextFile head(Lines lines) { return TextFile{"head.jdx", std::move(lines)}; }

TEST(FreeFormatHead, TitleAndStartStation) {
  struct Case {
    Lines lines;
    std::string title;
    double station;
    int next_line;
  };
  const Case cases[] = {
      {{"Bridge route", "1000.000", "JD0"}, "Bridge route", 1000, 3},
      {{"Bridge route,1000.000", "JD0"}, "Bridge route", 1000, 2},
      {{"  Bridge route \t, 1000.000 rest of line", "JD0"}, "Bridge route", 1000, 2},
      {{"\"Route A, left deck\" dropped, 1000.5", "JD0"}, "Route A, left deck", 1000.5, 2},
      {{"\"Route A, left deck\"", "1000.5"}, "Route A, left deck", 1000.5, 3},
      {{"", " \t", "主线", "", "-12.5"}, "主线", -12.5, 6},
  };
  for (const Case& c : cases) {
    const TextFile file = head(c.lines);
    FreeFormatReader reader(file);
    EXPECT_EQ(reader.read_text("title"), c.title) << c.lines[0];
    EXPECT_EQ(reader.read_number("start station"), c.station) << c.lines[0];
    EXPECT_EQ(reader.next_line(), c.next_line) << c.lines[0];
  }
}

TEST(FreeFormatHead, FourNumbersOnOneLineOrSpread) {
  // Blanks, a comma and a line end all separate numbers, and a comma with blanks around it counts
  // once. A comma at the end of a line makes no empty item: in the last layout the third number
  // comes from the next line.
  const Lines layouts[] = {
      {"0.000,3000.000,5000.000,36.5212", "9999 9999 139.684"},
      {"0.000", "3000.000", "5000.000", "36.5212", "9999 9999 139.684"},
      {"0.000 3000.000, 5000.000", "", "\t36.5212\t", "9999 9999 139.684"},
      {"0.000 , 3000.000,", "5000.000 36.5212", "9999 9999 139.684"},
  };
  for (const Lines& lines : layouts) {
    const TextFile file = head(lines);
    FreeFormatReader reader(file);
    EXPECT_EQ(reader.read_number("start station"), 0.0) << lines[0];
    EXPECT_EQ(reader.read_number("start x"), 3000.0) << lines[0];
    EXPECT_EQ(reader.read_number("start y"), 5000.0) << lines[0];
    EXPECT_EQ(reader.read_number("start bearing"), 36.5212) << lines[0];
    // The line number counts from 1 and the vector from 0, hence the subtraction. In the first
    // layout next_line is 2 and picks index 1; in the second it is 5 and picks index 4.
    EXPECT_EQ(file.lines[reader.next_line() - 1], "9999 9999 139.684") << lines[0];
  }
  const TextFile mixed = head({"1 2, 3"});
  FreeFormatReader reader(mixed);
  EXPECT_EQ(reader.read_number("a"), 1);
  EXPECT_EQ(reader.read_number("b"), 2);
  EXPECT_EQ(reader.read_number("c"), 3);
}

TEST(FreeFormatHead, MissingOrUnreadableItem) {
  const TextFile title_only = head({"Bridge route", "  "});
  FreeFormatReader reader(title_only);
  // The title has to be taken first, so that the number is then sought in a blank line and the end
  // of the file, which makes it missing and not unreadable.
  reader.read_text("title");
  const std::string missing = input_error_of([&] { reader.read_number("start station"); });
  EXPECT_TRUE(contains(missing, "head.jdx") && contains(missing, "start station")) << missing;

  const TextFile empty = head({});
  FreeFormatReader empty_reader(empty);
  EXPECT_TRUE(contains(input_error_of([&] { empty_reader.read_text("title"); }), "title"));

  // The second item has a letter O among its digits. Lenient reading would quietly turn it into
  // 10, so the reader has to refuse it and quote the text with its line.
  const TextFile typo = head({"Bridge route", "10O0.000"});
  FreeFormatReader typo_reader(typo);
  typo_reader.read_text("title");
  const std::string unreadable = input_error_of([&] { typo_reader.read_number("start station"); });
  EXPECT_TRUE(contains(unreadable, "line 2") && contains(unreadable, "'10O0.000' is not a number"))
      << unreadable;

  // Two commas in a row do hold an empty item. Skipping it would make 5000.000 the start x and
  // shift all later values by one, so it is refused and quoted as ''.
  const TextFile empty_item = head({"0.000,,5000.000"});
  FreeFormatReader empty_item_reader(empty_item);
  empty_item_reader.read_number("start station");
  EXPECT_TRUE(contains(input_error_of([&] { empty_item_reader.read_number("start x"); }), "''"));
}

}  // namespace
}  // namespace kelvarn

namespace {

// The reported lenient reading: the value of lenient_number, and a warning
// with the text and that value whenever the text is not wholly a number.
TEST(LenientNumberReported, WarnsForTextNotWhollyANumber) {
  // A full-width space is not among the blanks that may surround a number, so the text after 22
  // draws a warning although the value is right. An empty text is reported too.
  const struct {
    const char* text;
    double value;
    const char* read_as;  // nullptr: no warning
  } cases[] = {
      {"1.45", 1.45, nullptr},
      {" -2e3 ", -2000, nullptr},
      {"abc", 0, "0"},
      {"nan", 0, "0"},
      {"1,45", 1, "1"},                       // a decimal comma
      {"\xEF\xBC\x92\xEF\xBC\x92", 0, "0"},     // full-width digits
      {"22\xE3\x80\x80", 22, "22"},           // a full-width space after the number
      {"1e999", 0, "0"},                      // beyond the range of numbers
      {"", 0, "0"},
  };
  for (const auto& c : cases) {
    // A fresh list for each case, so that the counts below are of this one call.
    kelvarn::Warnings warnings;
    const double value = kelvarn::lenient_number(c.text, kelvarn::Where{"f", 3, "deduction"}, &warnings);
    EXPECT_EQ(value, c.value) << c.text;
    // Reporting must not change the reading: both overloads have to return the same value.
    EXPECT_EQ(value, kelvarn::lenient_number(c.text)) << c.text;
    if (c.read_as == nullptr) {
      EXPECT_TRUE(warnings.empty()) << c.text;
      // Goes on to the next case, since the checks below index a first warning that does not exist
      // here.
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << c.text;
    EXPECT_EQ(warnings[0].code, kelvarn::WarningCode::text_not_a_number);
    EXPECT_EQ(warnings[0].where.line, 3);
    // The second argument is the value as text, in its short form: "22", not "22.000000".
    EXPECT_EQ(warnings[0].args[1], c.read_as) << c.text;
  }
  EXPECT_EQ(kelvarn::lenient_number("abc", kelvarn::Where{}, nullptr), 0);  // no list: nothing to tell
}

}  // namespace
