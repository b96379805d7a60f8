// The edge-girder cantilever table as a spreadsheet program shows it: the
// workbook is read back by an independent reader and compared with the table
// laid out from the layout result.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/failure.h"
#include "layout/layout_model.h"
#include "output/spreadsheet/cantilever_table.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/spreadsheet/workbook_check.h"
#include "stationing/girder_data.h"

namespace {

using kelvarn::Failure;
using kelvarn::test::failure_detail;
using kelvarn::output::cantilever_table;
using kelvarn::output::cell_range;
using kelvarn::test::ExpectedTable;
using kelvarn::test::TempFolder;

struct Bridge {
  kelvarn::stationing::GirderData data;
  kelvarn::layout::LayoutResult result;
};

// One span: its deck flag, segment length, the lengths of edge lines 1 to 4
// and how many cantilever points each has (floor(L / (s + 1e-7)) + 2).
struct Span {
  const char* flag;
  double segment;
  double lengths[4];
  int points[4];
};

const Span kSpans[] = {
    {"Z", 2.0, {20.0, 20.5, 13.0, 13.5}, {11, 12, 0, 0}},      // 20 m at 2 m: E to O; 20.5 m: E to P
    {"ZY", 2.5, {19.99, 25.0, 7.3, 24.9}, {9, 11, 4, 11}},     // 25 m at 2.5 m: an exact multiple
    {"Y", 3.0, {17.0, 17.5, 29.7, 30.0}, {0, 0, 11, 11}},
};
constexpr int kPointMax = 12;
constexpr int kGirdersL = 3, kGirdersR = 2;

double sample(double base, int i, int m, int k) { return base + i * 0.25 + m / 7.0 + k / 13.0 + 1.0 / (3.0 + i * k); }

kelvarn::DeckSide side_of(const std::string& flag) {
  return flag == "Z" ? kelvarn::DeckSide::left : flag == "Y" ? kelvarn::DeckSide::right : kelvarn::DeckSide::both;
}

// The cantilever points of edge line m (0, 1 left; 2, 3 right) of span i.
std::vector<kelvarn::layout::CantileverPoint>& points_of(Bridge& b, int i, int m) {
  return b.result.spans[std::size_t(i)].decks[std::size_t(m / 2)]->edge_lines[std::size_t(m % 2)].cantilevers;
}
const std::vector<kelvarn::layout::CantileverPoint>& points_of(const Bridge& b, int i, int m) {
  return b.result.spans[std::size_t(i)].decks[std::size_t(m / 2)]->edge_lines[std::size_t(m % 2)].cantilevers;
}

// Every entry is filled, also the decks a span does not carry and points
// beyond a line's last one, so that the table shows it if it writes one of
// them.
Bridge bridge() {
  Bridge b;
  const int n = int(std::size(kSpans));
  b.data.layout_mode = kelvarn::LayoutMode::jx;
  b.data.deck(kelvarn::Deck::left).girder_spacing.assign(kGirdersL, 1.0);
  b.data.deck(kelvarn::Deck::right).girder_spacing.assign(kGirdersR, -1.0);
  auto& r = b.result;
  r.girder_count = {kGirdersL, kGirdersR};
  r.cantilever_seg_max = kPointMax;
  r.spans.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    kelvarn::stationing::SpanRow row;
    row.name = std::to_string(i + 1) + "#跨";
    row.side = side_of(kSpans[i].flag);
    row.segment_length = kSpans[i].segment;
    b.data.spans.push_back(row);
    for (std::size_t d = 0; d < 2; ++d) {
      auto& layout = r.spans[std::size_t(i)].decks[d].emplace();
      layout.girders.assign(d == 0 ? kGirdersL : kGirdersR, {});
      for (auto& g : layout.girders) g.length = d == 0 ? 29.5 : 31.5;
    }
    for (int m = 0; m < 4; ++m) {
      r.spans[std::size_t(i)].decks[std::size_t(m / 2)]->edge_lines[std::size_t(m % 2)].line.length = kSpans[i].lengths[m];
      auto& points = points_of(b, i, m);
      points.resize(kPointMax);
      for (int k = 0; k < kPointMax; ++k) points[std::size_t(k)].length = sample(1.2, i + 1, m + 1, k + 1);
    }
  }
  r.complete = true;
  return b;
}

ExpectedTable expected_table(const Bridge& b, const std::vector<int>& first_rows) {
  ExpectedTable e;
  e.sheet = "边梁悬臂表";
  e.rows = 10;
  e.cols = kPointMax + 4;
  e.widths = {{1, 10}, {2, 6}, {3, 8}, {4, 6}};
  for (int c = 5; c <= kPointMax + 4; ++c) e.widths.push_back({c, 6});
  const char* headers[] = {"标识", "位置", "悬端长", "每段长"};
  for (int c = 1; c <= 4; ++c) {
    e.merge(1, c, 2, c);
    e.text(1, c, headers[c - 1]);
  }
  e.merge(1, 5, 1, kPointMax + 4);
  e.text(1, 5, "编号");
  for (int k = 1; k <= kPointMax; ++k) e.text(2, 4 + k, std::to_string(k));  // texts, not numbers

  const char* labels[] = {"LL", "LR", "RL", "RR"};
  for (int i = 0; i < int(std::size(kSpans)); ++i) {
    const Span& span = kSpans[i];
    const std::string flag = span.flag;
    std::vector<int> lines;  // edge lines 0..3 of the span's decks
    if (flag != "Y") lines.insert(lines.end(), {0, 1});
    if (flag != "Z") lines.insert(lines.end(), {2, 3});
    const int r = first_rows[i], last = r + int(lines.size()) - 1;
    e.merge(r, 1, last, 1);
    e.text(r, 1, b.data.spans[std::size_t(i)].name);
    e.merge(r, 4, last, 4);
    e.number(r, 4, span.segment);
    for (int q = 0; q < int(lines.size()); ++q) {
      const int m = lines[q];
      e.text(r + q, 2, labels[m]);
      e.number(r + q, 3, span.lengths[m]);
      for (int k = 1; k <= span.points[m]; ++k) e.number(r + q, 4 + k, points_of(b, i, m)[std::size_t(k - 1)].length);
    }
  }
  // Column D, the segment lengths, keeps the general format.
  e.formatted = {{3, 3, e.rows, 3}, {3, 5, e.rows, kPointMax + 4}};
  return e;
}

TEST(CantileverTable, WorkbookHoldsTheTable) {
  const Bridge b = bridge();
  const TempFolder folder;
  const auto path = folder / "cantilevers.xlsx";
  cantilever_table(b.data, b.result, path);
  const ExpectedTable e = expected_table(b, {3, 5, 9});
  const auto framed = cell_range("A1:P10");
  ASSERT_EQ(e.rows, framed.last_row);
  ASSERT_EQ(e.cols, framed.last_col);
  const auto outcome = kelvarn::test::check_workbook(path, e);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
}

TEST(CantileverTable, IncompleteLayoutIsNeverWritten) {
  Bridge b = bridge();
  b.result.complete = false;
  const TempFolder folder;
  const auto path = folder / "cantilevers.xlsx";
  const std::string detail = failure_detail([&] { cantilever_table(b.data, b.result, path); });
  EXPECT_NE(detail.find("Initialize"), std::string::npos) << detail;
  EXPECT_TRUE(kelvarn::test::folder_names(folder.path()).empty());
}

// A line with fewer points than its length asks for fails instead of
// reading beyond them, and the old workbook stays.
TEST(CantileverTable, LineBeyondTheGridLeavesTheOldWorkbook) {
  Bridge b = bridge();
  points_of(b, 2, 3).resize(10);
  const TempFolder folder;
  const auto path = folder / "cantilevers.xlsx";
  std::ofstream(path) << "the last good table";
  const std::string detail = failure_detail([&] { cantilever_table(b.data, b.result, path); });
  EXPECT_NE(detail.find(path.string()), std::string::npos) << detail;
  EXPECT_NE(detail.find("cantilever_length for span 3, edge line 4, point 11"), std::string::npos) << detail;
  EXPECT_EQ(kelvarn::test::slurp(path), "the last good table");
  EXPECT_EQ(kelvarn::test::folder_names(folder.path()), std::vector<std::string>{"cantilevers.xlsx"});
}

TEST(CantileverTable, OpensInLibreOfficeWithoutRepair) {
  const Bridge b = bridge();
  const TempFolder folder;
  const auto path = folder / "cantilevers.xlsx";
  cantilever_table(b.data, b.result, path);
  const auto outcome = kelvarn::test::convert_with_soffice(path);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  const auto printed = kelvarn::test::pdf_text(path);
  EXPECT_EQ(printed.status, 0) << printed.output;
  for (const char* header : {"标识", "位置", "悬端长", "每段长"})
    EXPECT_NE(printed.output.find(header), std::string::npos) << header << "\n" << printed.output;
}

}  // namespace
