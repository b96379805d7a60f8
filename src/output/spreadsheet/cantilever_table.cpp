#include "output/spreadsheet/cantilever_table.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/failure.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/spreadsheet/table_input.h"

namespace kelvarn::output {

namespace {

constexpr const char* kNumberFormat = "0.000";
// Rows 1-2 hold the headers, columns A-D the span, line, length and segment.
constexpr int kTitleRows = 2, kLabelColumns = 4;
// The page header's centre: the table and its unit, which the header texts
// of the sheet leave unsaid.
constexpr TableText kPageTitle{"边梁悬臂表（单位：m）", "Edge-girder cantilevers (unit: m)"};
// The texts of the table in both languages: the sheet, the heads of the
// span, line, length and segment columns, and the head of the points.
constexpr TableText kSheetName{kCantileverSheet, kEnglishCantileverSheet};
constexpr TableText kHeads[] = {{"标识", "Span"}, {"位置", "Line"}, {"悬端长", "Length"}, {"每段长", "Segment"}};
constexpr TableText kPointHead{"编号", "Point"};
// Keeps a line that is an exact multiple of the segment length from gaining
// a point.
constexpr double kSegmentAddend = 1e-7;

// Edge line m of a span (1, 2 the left deck's, 3, 4 the right deck's) and
// its label.
struct EdgeLine {
  int m;
  const char* label;
};
constexpr EdgeLine kLines[2][2] = {{{1, "LL"}, {2, "LR"}}, {{3, "RL"}, {4, "RR"}}};

// The number of cantilever points of a line of length L at segment length s.
int point_count(double length, double segment, int span, int m) {
  const std::string what = "cantilever points of span " + std::to_string(span) + ", edge line " + std::to_string(m);
  const double np = std::floor(divide(length, segment + kSegmentAddend, what.c_str())) + 2;
  if (np > kSheetColumns) throw Failure(what + ": more than a sheet row holds");
  return np < 0 ? 0 : int(np);
}

int rows_of(DeckSide side) { return side == DeckSide::both ? 4 : 2; }

void span_rows(Sheet& sheet, const stationing::GirderData& data, const layout::LayoutResult& result, int span,
               int r) {
  const stationing::SpanRow& row = data.spans[span - 1];
  const int last = r + rows_of(row.side) - 1;
  const double s = row.segment_length;
  sheet.merge(cell_range(r, 1, last, 1));
  sheet.set_text(r, 1, row.name);
  sheet.merge(cell_range(r, 4, last, 4));
  sheet.set_number(r, 4, s);
  int at = r;
  for (Deck deck : kDecks) {
    if (!on_deck(row.side, deck)) continue;
    const layout::DeckSpanLayout& layout = deck_layout(result, span, deck);
    for (std::size_t e = 0; e < 2; ++e, ++at) {
      const EdgeLine& line = kLines[deck_index(deck)][e];
      const double length = layout.edge_lines[e].line.length;
      sheet.set_text(at, 2, line.label);
      sheet.set_number(at, 3, length);
      const int np = point_count(length, s, span, line.m);
      for (int k = 1; k <= np; ++k) sheet.set_number(at, 4 + k, cantilever_of(layout, span, line.m, k).length);
    }
  }
}

void fill(Sheet& sheet, const stationing::GirderData& data, const layout::LayoutResult& result,
          const std::string& bridge, TableLanguage language) {
  const int spans = checked_span_count(data);
  const int points = result.cantilever_seg_max;
  if (points > kSheetColumns - 4) throw Failure("more cantilever points than a sheet row holds");

  sheet.set_column_width(1, 10);
  sheet.set_column_width(2, 6);
  sheet.set_column_width(3, 8);
  sheet.set_column_width(4, language == TableLanguage::en ? 8 : 6);  // "Segment" is wider than "每段长"
  for (int c = 5; c <= points + 4; ++c) sheet.set_column_width(c, 6);
  for (int c = 1; c <= 4; ++c) {
    sheet.merge(cell_range(1, c, 2, c));
    sheet.set_text(1, c, kHeads[c - 1].in(language));
  }
  if (points > 0) {
    sheet.merge(cell_range("E1:" + rowcol(1, points + 4)));
    sheet.set_text(1, 5, kPointHead.in(language));
  }
  // The point numbers are texts here, unlike the girder numbers of the
  // girder length table.
  for (int k = 1; k <= points; ++k) sheet.set_text(2, 4 + k, std::to_string(k));

  std::vector<int> first_row(spans + 2, 3);
  for (int i = 1; i <= spans; ++i) first_row[i + 1] = first_row[i] + rows_of(data.spans[i - 1].side);
  const int last_row = first_row[spans + 1] - 1;
  PageSetup setup{kTitleRows, kLabelColumns, std::vector<int>(first_row.begin() + 1, first_row.end() - 1), bridge,
                  kPageTitle.in(language)};
  setup.footer = page_footer(language);
  sheet.set_page_setup(std::move(setup));
  if (last_row >= 3) {
    sheet.set_number_format(cell_range(3, 3, last_row, 3), kNumberFormat);
    if (points > 0) sheet.set_number_format(cell_range(3, 5, last_row, points + 4), kNumberFormat);
  }
  for (int i = 1; i <= spans; ++i) span_rows(sheet, data, result, i, first_row[i]);
  sheet.frame(cell_range(1, 1, last_row, points + 4));
}

}  // namespace

Workbook cantilever_workbook(const stationing::GirderData& data, const layout::LayoutResult& result,
    const std::filesystem::path& path, const std::string& bridge, TableLanguage language) {
  require_complete(result, path);
  Workbook workbook = excel_connect();
  workbook.set_properties({.title = bridge});
  Sheet& sheet = workbook.add_sheet(kSheetName.in(language));
  try {
    fill(sheet, data, result, bridge, language);
  } catch (const Failure& failure) {
    throw Failure(path.string() + ": " + failure.detail());
  }
  return workbook;
}

void cantilever_table(const stationing::GirderData& data, const layout::LayoutResult& result,
    const std::filesystem::path& path, const std::string& bridge, TableLanguage language) {
  cantilever_workbook(data, result, path, bridge, language).save(path);
}

}  // namespace kelvarn::output
