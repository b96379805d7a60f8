// How the tables print: the print layout of the cell model (paper, fixed
// scale, page breaks only between blocks, the page header), then a 40-span
// viaduct's two workbooks read back by openpyxl and printed by LibreOffice
// to PDF, whose pages are read with pdftotext.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/failure.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/spreadsheet/workbook_check.h"
#include "support/program_run.h"

namespace {

using kelvarn::output::column_points;
using kelvarn::output::kHeaderFooterMaxChars;
using kelvarn::output::kMaxRowBreaks;
using kelvarn::output::page_header;
using kelvarn::output::PageSetup;
using kelvarn::output::Paper;
using kelvarn::output::print_layout;
using kelvarn::output::Sheet;

// A sheet of `columns` columns of width `width` after two label columns of
// 10, with blocks of the given heights below two header rows.
Sheet sheet_of(int columns, double width, const std::vector<int>& block_rows) {
  Sheet sheet("t");
  sheet.set_column_width(1, 10);
  sheet.set_column_width(2, 10);
  for (int c = 3; c <= columns + 2; ++c) sheet.set_column_width(c, width);
  PageSetup setup{2, 2, {}, "bridge", "table"};
  int row = 3;
  for (const int rows : block_rows) {
    setup.block_starts.push_back(row);
    row += rows;
  }
  sheet.set_text(std::max(row - 1, 2), columns + 2, "x");  // the table's far corner
  sheet.set_page_setup(setup);
  return sheet;
}

TEST(PrintLayout, A4UnlessTheScaleFallsBelowSeventyThenA3ThenPagesAcross) {
  struct Case {
    int columns;
    Paper paper;
    int scale;
    bool across;
  };
  // Width 7: 54 px, 40.5 pt; the labels 75 px each, 112.5 pt together;
  // read 6 % wider.  A4 holds 741.1 pt, A3 1089.8 pt, 98 % of it filled.
  const Case cases[] = {
      {10, Paper::a4, 100, false},  // 549 pt
      {14, Paper::a4, 100, false},  // 720 pt: 99 % of A4
      {15, Paper::a4, 95, false},   // 763 pt
      {21, Paper::a4, 71, false},   // 1021 pt: the A4 scale still 70 or more
      {22, Paper::a3, 100, false},  // 1064 pt: A4 would be 68 %
      {23, Paper::a3, 96, false},   // 1107 pt
      {30, Paper::a3, 75, false},   // 1407 pt
      {33, Paper::a3, 70, true},    // 1536 pt: even A3 would be 69 %
      {300, Paper::a3, 70, true},
  };
  for (const Case& c : cases) {
    const auto layout = print_layout(sheet_of(c.columns, 7, {3}));
    EXPECT_EQ(layout.paper, c.paper) << c.columns;
    EXPECT_EQ(layout.scale, c.scale) << c.columns;
    EXPECT_EQ(layout.pages_across, c.across) << c.columns;
  }
  // Excel's whole pixels: 7 px a character and 5 of padding, at 96 per inch.
  EXPECT_EQ(column_points(10), 56.25);
  EXPECT_EQ(column_points(8.43), 48);
  EXPECT_EQ(column_points(0.5), 4.5);
}

TEST(PrintLayout, PagesBreakOnlyWhereABlockBegins) {
  // A4 at 100 %: 31 rows a page, 29 below the header rows.
  struct Case {
    const char* name;
    std::vector<int> blocks;
    std::vector<int> breaks;
  };
  const Case cases[] = {
      {"one page", std::vector<int>(9, 3), {}},                       // 27 rows
      {"threes", std::vector<int>(20, 3), {30, 57}},                  // 9 blocks a page
      {"fours", std::vector<int>(16, 4), {31, 59}},                   // 7 blocks a page
      {"a block that just fits", {25, 4, 1}, {32}},                   // 29 rows, then a new page
      {"a block taller than a page runs on", {40, 20, 3}, {43}},      // 11 rows of it on page 2
  };
  for (const Case& c : cases) {
    const auto layout = print_layout(sheet_of(5, 7, c.blocks));
    EXPECT_EQ(layout.scale, 100) << c.name;
    EXPECT_EQ(layout.row_breaks, c.breaks) << c.name;
  }
  // No more breaks than a workbook holds.
  EXPECT_EQ(print_layout(sheet_of(5, 7, std::vector<int>(20000, 3))).row_breaks.size(), std::size_t(kMaxRowBreaks));
}

TEST(PageHeader, AmpersandsDoubledAndWithinTheLimit) {
  struct Case {
    const char* name;
    std::string left, center, header;
  };
  const std::string long_name(300, 'b');
  const std::string long_cjk = [] {
    std::string s;
    for (int k = 0; k < 300; ++k) s += "桥";
    return s;
  }();
  const Case cases[] = {
      {"plain", "bridge.txt", "梁长表", "&Lbridge.txt&C梁长表"},
      {"ampersands", "A&B &P.txt", "表", "&LA&&B &&P.txt&C表"},
      {"control characters", "a\tb\nc", "t", "&La b c&Ct"},
      {"no bridge", "", "梁长表", "&C梁长表"},
      {"long: cut, ending in an ellipsis", long_name, "t", "&L" + std::string(249, 'b') + "…&Ct"},
  };
  for (const Case& c : cases) EXPECT_EQ(page_header({2, 2, {}, c.left, c.center}), c.header) << c.name;
  // Cut by characters, never through one, nor through a doubled ampersand.
  std::string amps;
  for (int k = 0; k < 200; ++k) amps += "&";
  for (const std::string& left : {long_cjk, amps, "x" + amps}) {
    const std::string header = page_header({2, 2, {}, left, "边梁悬臂表（单位：m）"});
    std::size_t chars = 0;
    for (const char ch : header) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    EXPECT_LE(chars, std::size_t(kHeaderFooterMaxChars));
    EXPECT_GE(chars, std::size_t(kHeaderFooterMaxChars - 2));
    const std::string left_part = header.substr(2, header.find("&C") - 2);
    const std::string before_ellipsis = left_part.substr(0, left_part.size() - std::string("…").size());
    EXPECT_EQ(std::count(before_ellipsis.begin(), before_ellipsis.end(), '&') % 2, 0);
    EXPECT_NE(header.find("&C边梁悬臂表（单位：m）"), std::string::npos);
  }
}

TEST(PageSetup, BlockStartsBelowTheHeadersAndIncreasing) {
  Sheet sheet("t");
  EXPECT_THROW(sheet.set_page_setup({2, 2, {2}, "", ""}), kelvarn::Failure);
  EXPECT_THROW(sheet.set_page_setup({2, 2, {3, 3}, "", ""}), kelvarn::Failure);
  EXPECT_THROW(sheet.set_page_setup({-1, 2, {}, "", ""}), kelvarn::Failure);
  EXPECT_NO_THROW(sheet.set_page_setup({2, 2, {3, 6}, "", ""}));
}

// ---------------------------------------------------------------- the viaduct

QJsonObject summary(const std::string& kind, const std::filesystem::path& file) {
  const std::filesystem::path script =
      std::filesystem::path(KELVARN_SOURCE_DIR) / "tests/output/spreadsheet/print_summary.py";
  const kelvarn::test::Outcome run = kelvarn::test::run_command(std::string(KELVARN_PYTHON) + " " +
                                                                kelvarn::test::quoted(script) + " " + kind + " " +
                                                                kelvarn::test::quoted(file) + " 2>/dev/null");
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.output));
  EXPECT_EQ(run.status, 0) << run.output;
  return document.object();
}

std::string text(const QJsonValue& value) { return value.toString().toStdString(); }

struct Table {
  const char* file;
  const char* title_cols;
  const char* print_area;
  const char* freeze;
  const char* header_center;
  const char* row_label;  // once in every span block
};
const Table kTables[] = {
    {"girder-lengths.xlsx", "$A:$B", "$A$1:$L$122", "C3", "梁长表", "梁长L(m)"},
    {"cantilevers.xlsx", "$A:$D", "$A$1:$U$162", "E3", "边梁悬臂表（单位：m）", "LL"},
};

// The viaduct: 40 spans of 15 m on the interchange route, both decks, five
// girders each, a cantilever point every metre.
class Viaduct : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox_ = new kelvarn::testing::Sandbox;
    const std::string source = KELVARN_SOURCE_DIR;
    run_ = new kelvarn::testing::Outcome(sandbox_->kelvarn(
        {"run", "--interchange", source + "/examples/interchange.txt", "--girders",
         source + "/tests/data/viaduct40_girders.txt", "--out", sandbox_->home().string()}));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete sandbox_;
  }
  static kelvarn::testing::Sandbox* sandbox_;
  static kelvarn::testing::Outcome* run_;
};
kelvarn::testing::Sandbox* Viaduct::sandbox_ = nullptr;
kelvarn::testing::Outcome* Viaduct::run_ = nullptr;

TEST_F(Viaduct, PageSetupAsOpenpyxlReadsIt) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  for (const Table& t : kTables) {
    const QJsonObject s = summary("workbook", sandbox_->home() / t.file);
    ASSERT_FALSE(s.isEmpty()) << t.file;
    EXPECT_EQ(text(s["title_rows"]), "$1:$2") << t.file;
    EXPECT_EQ(text(s["title_cols"]), t.title_cols) << t.file;
    EXPECT_EQ(s["print_area"].toArray(), QJsonArray({t.print_area})) << t.file;
    EXPECT_EQ(s["paper"].toInt(), 9) << t.file;  // A4
    EXPECT_EQ(text(s["orientation"]), "landscape") << t.file;
    EXPECT_FALSE(s["fit_to_page"].toBool()) << t.file;
    const int scale = s["scale"].isNull() ? 100 : s["scale"].toInt();
    EXPECT_GE(scale, 70) << t.file;
    EXPECT_LE(scale, 100) << t.file;
    EXPECT_EQ(text(s["header_left"]), "viaduct40_girders.txt") << t.file;
    EXPECT_EQ(text(s["header_center"]), t.header_center) << t.file;
    EXPECT_EQ(text(s["footer_center"]), "第 &P 页，共 &N 页") << t.file;
    EXPECT_EQ(text(s["footer_right"]), "&D") << t.file;
    EXPECT_EQ(text(s["freeze"]), t.freeze) << t.file;
    const std::string last_row = std::string(t.print_area).substr(std::string(t.print_area).rfind('$') + 1);
    EXPECT_EQ(text(s["dimension"]), "A1:XFD" + last_row) << t.file;  // the used range: see the README
    EXPECT_EQ(text(s["title"]), "viaduct40_girders.txt") << t.file;
    EXPECT_EQ(text(s["creator"]), "Kelvarn") << t.file;
    EXPECT_EQ(text(s["company"]), "Kelvarn") << t.file;

    // Every break lies just above the first row of a span.
    std::set<int> span_rows;
    for (const QJsonValue& v : s["spans"].toArray()) span_rows.insert(v.toArray().at(0).toInt());
    ASSERT_EQ(span_rows.size(), 40u) << t.file;
    const QJsonArray breaks = s["row_breaks"].toArray();
    EXPECT_GE(breaks.size(), 3) << t.file;
    for (const QJsonValue& b : breaks) EXPECT_TRUE(span_rows.count(b.toInt() + 1)) << t.file << " " << b.toInt();
    EXPECT_TRUE(s["col_breaks"].toArray().isEmpty()) << t.file;
  }
}

// Printed by LibreOffice: one page per break and one more, every page under
// the page header and the header rows, every span whole on one page.
TEST_F(Viaduct, PrintsWholeSpansUnderTheHeadersOnEveryPage) {
  ASSERT_EQ(run_->status, 0) << run_->err;
  for (const Table& t : kTables) {
    const std::filesystem::path workbook = sandbox_->home() / t.file;
    const kelvarn::test::Outcome converted = kelvarn::test::convert_with_soffice(workbook);
    ASSERT_EQ(converted.status, 0) << converted.output;
    const QJsonArray breaks = summary("workbook", workbook)["row_breaks"].toArray();
    const QJsonArray pages = summary("pdf", std::filesystem::path(workbook).replace_extension(".pdf"))["pages"].toArray();
    ASSERT_EQ(pages.size(), breaks.size() + 1) << t.file;

    const std::regex span_name(R"((^|\s)(P\d+)(\s|$))");
    std::vector<std::string> spans;
    for (int k = 0; k < pages.size(); ++k) {
      const QJsonArray lines = pages.at(k).toArray();
      ASSERT_GE(lines.size(), 4) << t.file << " page " << k + 1;
      const std::string header = text(lines.at(0));
      EXPECT_NE(header.find("viaduct40_girders.txt"), std::string::npos) << t.file << " page " << k + 1;
      EXPECT_NE(header.find(t.header_center), std::string::npos) << t.file << " page " << k + 1;
      // The header rows before the first span.
      int first_span = -1, header_row = -1, labels = 0, page_spans = 0;
      for (int n = 0; n < lines.size(); ++n) {
        const std::string line = text(lines.at(n));
        std::smatch m;
        if (std::regex_search(line, m, span_name)) {
          if (first_span < 0) first_span = n;
          spans.push_back(m[2]);
          ++page_spans;
        }
        if (header_row < 0 && line.find("标识") != std::string::npos) header_row = n;
        if (line.find(t.row_label) != std::string::npos) ++labels;
      }
      EXPECT_GE(header_row, 1) << t.file << " page " << k + 1;
      EXPECT_LT(header_row, first_span) << t.file << " page " << k + 1;
      EXPECT_EQ(labels, page_spans) << t.file << " page " << k + 1 << ": a span cut across pages";
      const std::string footer = text(lines.at(lines.size() - 1));
      EXPECT_NE(footer.find("第 " + std::to_string(k + 1) + " 页，共 " + std::to_string(pages.size()) + " 页"),
                std::string::npos)
          << t.file << " page " << k + 1 << ": " << footer;
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 40; ++i) expected.push_back("P" + std::to_string(i));
    EXPECT_EQ(spans, expected) << t.file;
  }
}

}  // namespace
