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
// Keeps a line that is an exact multiple of the segment length from gaining
// a point.
constexpr double kSegmentAddend = 1e-7;

// Edge line m of a span (1, 2 the left deck's, 3, 4 the right deck's): its
// label and its length, the girder column after the deck's real girders.
struct EdgeLine {
  int m;
  const char* label;
};
constexpr EdgeLine kLeftLines[] = {{1, "LL"}, {2, "LR"}};
constexpr EdgeLine kRightLines[] = {{3, "RL"}, {4, "RR"}};
constexpr EdgeLine kBothLines[] = {{1, "LL"}, {2, "LR"}, {3, "RL"}, {4, "RR"}};

double edge_line_length(const layout::LayoutResult& result, int span, int m) {
  if (m <= 2) return entry(result.girder_length_l, "girder_length_l", span, result.girder_count_l + m);
  return entry(result.girder_length_r, "girder_length_r", span, result.girder_count_r + m - 2);
}

// The number of cantilever points of a line of length L at segment length s.
int point_count(double length, double segment, int span, int m) {
  const std::string what = "cantilever points of span " + std::to_string(span) + ", edge line " + std::to_string(m);
  const double np = std::floor(divide(length, segment + kSegmentAddend, what.c_str())) + 2;
  if (np > kSheetColumns) throw Failure(what + ": more than a sheet row holds");
  return np < 0 ? 0 : int(np);
}

int rows_of(const std::string& side_flag) { return side_flag == "ZY" ? 4 : 2; }

void span_rows(Sheet& sheet, const stationing::GirderData& data, const layout::LayoutResult& result, int span,
               int r) {
  const std::string& flag = data.side_flag[span - 1];
  std::vector<EdgeLine> lines;
  if (flag == "ZY")
    lines.assign(std::begin(kBothLines), std::end(kBothLines));
  else if (flag == "Z")
    lines.assign(std::begin(kLeftLines), std::end(kLeftLines));
  else if (flag == "Y")
    lines.assign(std::begin(kRightLines), std::end(kRightLines));
  else
    return;  // a span of no deck keeps its rows empty

  const int last = r + int(lines.size()) - 1;
  const double s = data.segment_length[span - 1];
  sheet.merge(cell_range(r, 1, last, 1));
  sheet.set_text(r, 1, data.span_name[span - 1]);
  sheet.merge(cell_range(r, 4, last, 4));
  sheet.set_number(r, 4, s);
  for (std::size_t q = 0; q < lines.size(); ++q) {
    const int row = r + int(q), m = lines[q].m;
    const double length = edge_line_length(result, span, m);
    sheet.set_text(row, 2, lines[q].label);
    sheet.set_number(row, 3, length);
    const int np = point_count(length, s, span, m);
    for (int k = 1; k <= np; ++k)
      sheet.set_number(row, 4 + k, entry(result.cantilever_length, "cantilever_length", span, m, k));
  }
}

void fill(Sheet& sheet, const stationing::GirderData& data, const layout::LayoutResult& result) {
  const int spans = checked_span_count(data);
  const int points = result.cantilever_seg_max;
  if (points > kSheetColumns - 4) throw Failure("more cantilever points than a sheet row holds");

  sheet.set_column_width(1, 10);
  sheet.set_column_width(2, 6);
  sheet.set_column_width(3, 8);
  sheet.set_column_width(4, 6);
  for (int c = 5; c <= points + 4; ++c) sheet.set_column_width(c, 6);
  const char* headers[] = {"标识", "位置", "悬端长", "每段长"};
  for (int c = 1; c <= 4; ++c) {
    sheet.merge(cell_range(1, c, 2, c));
    sheet.set_text(1, c, headers[c - 1]);
  }
  if (points > 0) {
    sheet.merge(cell_range("E1:" + rowcol(1, points + 4)));
    sheet.set_text(1, 5, "编号");
  }
  // The point numbers are texts here, unlike the girder numbers of the
  // girder length table.
  for (int k = 1; k <= points; ++k) sheet.set_text(2, 4 + k, std::to_string(k));

  std::vector<int> first_row(spans + 2, 3);
  for (int i = 1; i <= spans; ++i) first_row[i + 1] = first_row[i] + rows_of(data.side_flag[i - 1]);
  const int last_row = first_row[spans + 1] - 1;
  if (last_row >= 3) {
    sheet.set_number_format(cell_range(3, 3, last_row, 3), kNumberFormat);
    if (points > 0) sheet.set_number_format(cell_range(3, 5, last_row, points + 4), kNumberFormat);
  }
  for (int i = 1; i <= spans; ++i) span_rows(sheet, data, result, i, first_row[i]);
  sheet.frame(cell_range(1, 1, last_row, points + 4));
}

}  // namespace

Workbook cantilever_workbook(const stationing::GirderData& data, const layout::LayoutResult& result,
                             const std::filesystem::path& path) {
  require_complete(result, path);
  Workbook workbook = excel_connect();
  Sheet& sheet = workbook.add_sheet(kCantileverSheet);
  try {
    fill(sheet, data, result);
  } catch (const Failure& failure) {
    throw Failure(path.string() + ": " + failure.detail());
  }
  return workbook;
}

void cantilever_table(const stationing::GirderData& data, const layout::LayoutResult& result,
                      const std::filesystem::path& path) {
  cantilever_workbook(data, result, path).save(path);
}

}  // namespace kelvarn::output
