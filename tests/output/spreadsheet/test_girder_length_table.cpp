// The girder length table as a spreadsheet program shows it: the workbook is
// read back by an independent reader and compared with the table laid out
// from the layout result by the rules of the two layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/failure.h"
#include "layout/layout_model.h"
#include "output/spreadsheet/girder_length_table.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/spreadsheet/workbook_check.h"
#include "stationing/girder_data.h"

namespace {

using kelvarn::Failure;
using kelvarn::test::failure_detail;
using kelvarn::Deck;
using kelvarn::DeckSide;
using kelvarn::LayoutMode;
using kelvarn::layout::GirderLayout;
using kelvarn::output::cell_range;
using kelvarn::output::girder_length_table;
using kelvarn::test::ExpectedTable;
using kelvarn::test::TempFolder;

struct Bridge {
  kelvarn::stationing::GirderData data;
  kelvarn::layout::LayoutResult result;
};

// A different value in every entry, with all the digits of a double, so that
// a value in the wrong cell or a rounded one shows.
double sample(double base, int i, int j) { return base + i * 1.25 + j / 7.0 + 1.0 / (3.0 + i * j); }

DeckSide side_of(const std::string& flag) {
  return flag == "Z" ? DeckSide::left : flag == "Y" ? DeckSide::right : DeckSide::both;
}

// Girder column j (from 1: the girders, then the two edge lines) of span i's deck.
const GirderLayout& G(const Bridge& b, Deck deck, int i, int j) {
  const auto& layout = *b.result.spans[std::size_t(i - 1)].deck(deck);
  const int n = int(layout.girders.size());
  return j <= n ? layout.girders[std::size_t(j - 1)] : layout.edge_lines[std::size_t(j - n - 1)].line;
}

// Every entry is filled, also the decks a span does not carry, so that the
// table shows it if it writes one of them.
Bridge bridge(const std::string& mode, int nl, int nr, const std::vector<std::string>& flags) {
  Bridge b;
  const int n = int(flags.size());
  const LayoutMode layout_mode = mode == "JX" ? LayoutMode::jx : LayoutMode::px;
  b.data.layout_mode = layout_mode;
  b.data.deck(Deck::left).girder_spacing.assign(std::size_t(nl), 1.0);
  b.data.deck(Deck::right).girder_spacing.assign(std::size_t(nr), -1.0);
  for (int i = 1; i <= n; ++i) {
    kelvarn::stationing::SpanRow row;
    row.name = std::to_string(i) + "#跨";
    row.segment_length = 2;
    row.side = side_of(flags[std::size_t(i - 1)]);
    b.data.spans.push_back(row);
  }
  auto& r = b.result;
  r.layout_mode = layout_mode;
  r.girder_count = {nl, nr};
  r.spans.resize(std::size_t(n));
  const double bases[2][3] = {{29, 80, 84}, {31, 70, 74}};  // length, angle at the start, at the end
  for (int i = 1; i <= n; ++i) {
    auto& span = r.spans[std::size_t(i - 1)];
    for (Deck deck : kelvarn::kDecks) {
      const std::size_t d = kelvarn::deck_index(deck);
      auto& layout = span.decks[d].emplace();
      layout.girders.resize(std::size_t(deck == Deck::left ? nl : nr));
      const int columns = int(layout.girders.size()) + 2;
      for (int j = 1; j <= columns; ++j) {
        GirderLayout& g = j <= int(layout.girders.size()) ? layout.girders[std::size_t(j - 1)]
                                                          : layout.edge_lines[std::size_t(j - columns + 1)].line;
        g.length = sample(bases[d][0], i, j);
        g.angle_start = sample(bases[d][1], i, j);
        g.angle_end = sample(bases[d][2], i, j);
      }
      span.px[d].angle_start = sample(60 + 4.0 * double(d), i, 0);
      span.px[d].angle_end = sample(62 + 4.0 * double(d), i, 0);
    }
  }
  r.complete = true;
  return b;
}

bool left(const std::string& flag) { return flag == "Z" || flag == "ZY"; }
bool right(const std::string& flag) { return flag == "Y" || flag == "ZY"; }
const std::string& flag_of(const Bridge& b, int i) {
  static const std::string kFlags[] = {"Z", "Y", "ZY"};
  return kFlags[int(b.data.spans[std::size_t(i - 1)].side)];
}

// "JX": three rows per span, one angle pair and a length per girder.
ExpectedTable jx_table(const Bridge& b, const std::vector<int>& first_rows) {
  const auto& r = b.result;
  const int n = b.data.span_count(), nl = r.girders_of(Deck::left), nr = r.girders_of(Deck::right), t = nl + nr;
  ExpectedTable e;
  e.sheet = "梁长表";
  e.rows = first_rows.back() + 2;
  e.cols = t + 2;
  e.widths = {{1, 10}, {2, 8}};
  for (int c = 3; c <= t + 2; ++c) e.widths.push_back({c, 7});
  e.merge(1, 1, 2, 1);
  e.merge(1, 2, 2, 2);
  e.merge(1, 3, 1, t + 2);
  e.text(1, 1, "标识");
  e.text(1, 2, "项目");
  e.text(1, 3, "编号");
  for (int j = 1; j <= nl; ++j) e.text(2, 2 + j, "L" + std::to_string(j));
  for (int j = 1; j <= nr; ++j) e.text(2, nl + 2 + j, "R" + std::to_string(j));
  for (int i = 1; i <= n; ++i) {
    const int row = first_rows[i - 1];
    e.merge(row, 1, row + 2, 1);
    e.text(row, 1, b.data.spans[std::size_t(i - 1)].name);
    e.degree_label(row, 2, "α(°)", 3);
    e.degree_label(row + 1, 2, "β(°)", 3);
    e.text(row + 2, 2, "梁长L(m)");
    const std::string& flag = flag_of(b, i);
    for (int j = 1; left(flag) && j <= nl; ++j) {
      e.number(row, 2 + j, G(b, Deck::left, i, j).angle_start);
      e.number(row + 1, 2 + j, G(b, Deck::left, i, j).angle_end);
      e.number(row + 2, 2 + j, G(b, Deck::left, i, j).length);
    }
    for (int j = 1; right(flag) && j <= nr; ++j) {
      e.number(row, nl + 2 + j, G(b, Deck::right, i, j).angle_start);
      e.number(row + 1, nl + 2 + j, G(b, Deck::right, i, j).angle_end);
      e.number(row + 2, nl + 2 + j, G(b, Deck::right, i, j).length);
    }
  }
  e.formatted = {{3, 3, e.rows, t + 2}};
  return e;
}

// "PX": a row per deck of a span, the deck's two angles in the last columns.
ExpectedTable px_table(const Bridge& b, const std::vector<int>& first_rows) {
  const auto& r = b.result;
  const int n = b.data.span_count(), nl = r.girders_of(Deck::left), nr = r.girders_of(Deck::right), w = std::max(nl, nr);
  ExpectedTable e;
  e.sheet = "梁长表";
  e.rows = first_rows.back() + (b.data.spans.back().side == DeckSide::both ? 1 : 0);
  e.cols = w + 4;
  e.merge(1, 1, 2, 1);
  e.merge(1, 2, 2, 2);
  e.merge(1, 3, 1, w + 2);
  e.merge(1, w + 3, 2, w + 3);
  e.merge(1, w + 4, 2, w + 4);
  e.text(1, 1, "标识");
  e.text(1, 2, "位置");
  e.text(1, 3, "编号");
  for (int j = 1; j <= w; ++j) e.number(2, 2 + j, j);
  e.degree_label(1, w + 3, "角α(°)", 4);
  e.degree_label(1, w + 4, "角β(°)", 4);
  for (int i = 1; i <= n; ++i) {
    const int first = first_rows[i - 1];
    const std::string& flag = flag_of(b, i);
    int row = first;
    if (flag == "ZY") e.merge(first, 1, first + 1, 1);
    e.text(first, 1, b.data.spans[std::size_t(i - 1)].name);
    if (left(flag)) {
      e.text(row, 2, "左幅");
      for (int j = 1; j <= nl; ++j) e.number(row, 2 + j, G(b, Deck::left, i, j).length);
      e.number(row, w + 3, r.spans[std::size_t(i - 1)].px[0].angle_start);
      e.number(row, w + 4, r.spans[std::size_t(i - 1)].px[0].angle_end);
      ++row;
    }
    if (right(flag)) {
      e.text(row, 2, "右幅");
      for (int j = 1; j <= nr; ++j) e.number(row, 2 + j, G(b, Deck::right, i, j).length);
      e.number(row, w + 3, r.spans[std::size_t(i - 1)].px[1].angle_start);
      e.number(row, w + 4, r.spans[std::size_t(i - 1)].px[1].angle_end);
    }
  }
  e.formatted = {{3, 3, e.rows, w + 4}};
  return e;
}

struct Case {
  const char* name;
  const char* mode;
  int nl, nr;
  std::vector<std::string> flags;
  const char* table;            // the framed table
  std::vector<int> first_rows;  // of the spans
};

const Case kCases[] = {
    {"JX, both decks", "JX", 3, 2, {"ZY", "ZY"}, "A1:G8", {3, 6}},
    {"JX, a left, a right and a span of both decks", "JX", 3, 2, {"Z", "Y", "ZY"}, "A1:G11", {3, 6, 9}},
    {"PX, angles after the left deck's four girders", "PX", 4, 2, {"ZY", "Z", "Y"}, "A1:H6", {3, 5, 6}},
    {"PX, the right deck wider", "PX", 1, 3, {"Y", "Z", "ZY"}, "A1:G6", {3, 4, 5}},
};

TEST(GirderLengthTable, WorkbookHoldsTheTableOfEachLayout) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bridge b = bridge(c.mode, c.nl, c.nr, c.flags);
    const TempFolder folder;
    const auto path = folder / "girder-lengths.xlsx";
    girder_length_table(b.data, b.result, path);
    const ExpectedTable e = std::string(c.mode) == "JX" ? jx_table(b, c.first_rows) : px_table(b, c.first_rows);
    const auto framed = cell_range(c.table);
    ASSERT_EQ(e.rows, framed.last_row);
    ASSERT_EQ(e.cols, framed.last_col);
    const auto outcome = kelvarn::test::check_workbook(path, e);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
  }
}

// A column whose "0.000" texts outgrow the 7 characters of the table (an
// angle of 100° or more, a negative value) is widened to hold them, so that
// the printed table shows no ###; the others keep their width.
TEST(GirderLengthTable, AColumnWidensForAnAngleOf100DegreesOrANegativeValue) {
  Bridge b = bridge("JX", 3, 2, {"ZY", "ZY"});
  b.result.spans[1].decks[0]->girders[1].angle_start = 105.776;  // column D: "105.776"
  b.result.spans[1].decks[1]->girders[0].angle_end = -12.5;      // column F: "-12.500"
  b.result.spans[0].decks[1]->girders[1].angle_end = 1000.25;    // column G: "1000.250"
  const TempFolder folder;
  const auto path = folder / "girder-lengths.xlsx";
  girder_length_table(b.data, b.result, path);
  ExpectedTable e = jx_table(b, {3, 6});
  for (auto& [column, width] : e.widths) {
    if (column == 4 || column == 6) width = 8;
    if (column == 7) width = 9;
  }
  const auto outcome = kelvarn::test::check_workbook(path, e);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
}

TEST(GirderLengthTable, IncompleteLayoutIsNeverWritten) {
  Bridge b = bridge("JX", 3, 2, {"ZY"});
  b.result.complete = false;
  const TempFolder folder;
  const auto path = folder / "girder-lengths.xlsx";
  const std::string detail = failure_detail([&] { girder_length_table(b.data, b.result, path); });
  EXPECT_NE(detail.find(path.string()), std::string::npos) << detail;
  EXPECT_NE(detail.find("Initialize"), std::string::npos) << detail;
  EXPECT_TRUE(kelvarn::test::folder_names(folder.path()).empty());
}

// A result that lacks an entry fails while the sheet is laid out; the
// workbook of the last good run stays as it was.
TEST(GirderLengthTable, ResultShortOfAnEntryLeavesTheOldWorkbook) {
  for (const char* mode : {"JX", "PX"}) {
    SCOPED_TRACE(mode);
    Bridge b = bridge(mode, 3, 2, {"Z", "ZY"});
    b.result.spans[1].decks[1]->girders.resize(1);
    const TempFolder folder;
    const auto path = folder / "girder-lengths.xlsx";
    std::ofstream(path) << "the last good table";
    const std::string detail = failure_detail([&] { girder_length_table(b.data, b.result, path); });
    EXPECT_NE(detail.find(path.string()), std::string::npos) << detail;
    EXPECT_NE(detail.find("girder_length_r for span 2, girder 2"), std::string::npos) << detail;
    EXPECT_EQ(kelvarn::test::slurp(path), "the last good table");
    EXPECT_EQ(kelvarn::test::folder_names(folder.path()), std::vector<std::string>{"girder-lengths.xlsx"});
  }
}

TEST(GirderLengthTable, OpensInLibreOfficeWithoutRepair) {
  const TempFolder folder;
  for (const Case& c : kCases) {
    const Bridge b = bridge(c.mode, c.nl, c.nr, c.flags);
    const auto path = folder / (std::string(c.mode) + "-" + std::to_string(c.flags.size()) + ".xlsx");
    girder_length_table(b.data, b.result, path);
    const auto outcome = kelvarn::test::convert_with_soffice(path);
    EXPECT_EQ(outcome.status, 0) << c.name << "\n" << outcome.output;
    const auto printed = kelvarn::test::pdf_text(path);
    EXPECT_EQ(printed.status, 0) << printed.output;
    for (const char* header : {"标识", "编号"})
      EXPECT_NE(printed.output.find(header), std::string::npos) << c.name << "\n" << printed.output;
  }
}

}  // namespace
