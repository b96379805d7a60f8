#include "output/spreadsheet/girder_length_table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/failure.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/spreadsheet/table_input.h"

namespace kelvarn::output {

namespace {

constexpr const char* kNumberFormat = "0.000";
constexpr const char* kSymbolFont = "Times New Roman";

// A label whose degree sign, character `degree_at`, is set in the symbol font.
void degree_label(Sheet& sheet, int row, int col, const char* text, int degree_at) {
  sheet.set_text(row, col, text);
  sheet.set_font_run(row, col, degree_at, 1, kSymbolFont);
}

// The girder's column head: its deck's letter and its number, L1, L2, ...
std::string girder_label(char deck, int girder) {
  std::string label(1, deck);
  return label.append(std::to_string(girder));
}

// "JX": every girder has its own angles; span i takes rows 3i to 3i + 2.
void jx_table(Sheet& sheet, const stationing::GirderData& data, const layout::LayoutResult& result) {
  const int spans = checked_span_count(data);
  const int nl = result.girder_count_l, nr = result.girder_count_r, t = nl + nr;
  const int last_row = 3 * spans + 2;

  sheet.set_column_width(1, 10);
  sheet.set_column_width(2, 8);
  for (int c = 3; c <= t + 2; ++c) sheet.set_column_width(c, 7);
  sheet.merge(cell_range("A1:A2"));
  sheet.merge(cell_range("B1:B2"));
  sheet.set_text(1, 1, "标识");
  sheet.set_text(1, 2, "项目");
  if (t > 0) {
    sheet.merge(cell_range("C1:" + rowcol(1, t + 2)));
    sheet.set_text(1, 3, "编号");
  }
  for (int j = 1; j <= nl; ++j) sheet.set_text(2, 2 + j, girder_label('L', j));
  for (int j = 1; j <= nr; ++j) sheet.set_text(2, nl + 2 + j, girder_label('R', j));
  if (spans == 0) {
    sheet.frame(cell_range(1, 1, last_row, std::max(t + 2, 2)));
    return;
  }

  // The first span's name block and labels, repeated for every other span.
  sheet.merge(cell_range("A3:A5"));
  degree_label(sheet, 3, 2, "α(°)", 3);
  degree_label(sheet, 4, 2, "β(°)", 3);
  sheet.set_text(5, 2, "梁长L(m)");
  for (int i = 2; i <= spans; ++i) sheet.copy_block(cell_range("A3:B5"), 3 * i, 1);
  for (int i = 1; i <= spans; ++i) sheet.set_text(3 * i, 1, data.span_name[i - 1]);
  if (t > 0) sheet.set_number_format(cell_range(3, 3, last_row, t + 2), kNumberFormat);

  for (int i = 1; i <= spans; ++i) {
    const int r = 3 * i;
    const std::string& flag = data.side_flag[i - 1];
    if (on_left_deck(flag)) {
      for (int j = 1; j <= nl; ++j) {
        sheet.set_number(r, 2 + j, entry(result.girder_angle_start_l, "girder_angle_start_l", i, j));
        sheet.set_number(r + 1, 2 + j, entry(result.girder_angle_end_l, "girder_angle_end_l", i, j));
        sheet.set_number(r + 2, 2 + j, entry(result.girder_length_l, "girder_length_l", i, j));
      }
    }
    if (on_right_deck(flag)) {
      for (int j = 1; j <= nr; ++j) {
        sheet.set_number(r, nl + 2 + j, entry(result.girder_angle_start_r, "girder_angle_start_r", i, j));
        sheet.set_number(r + 1, nl + 2 + j, entry(result.girder_angle_end_r, "girder_angle_end_r", i, j));
        sheet.set_number(r + 2, nl + 2 + j, entry(result.girder_length_r, "girder_length_r", i, j));
      }
    }
  }
  sheet.frame(cell_range(1, 1, last_row, std::max(t + 2, 2)));
}

// One row of the "PX" table: a deck of span i with its girder lengths and
// its two angles.
void px_deck_row(Sheet& sheet, int row, int w, int span, const char* deck, const layout::GirderTable& lengths,
                 const char* lengths_name, int girders, double angle_start, double angle_end) {
  sheet.set_text(row, 2, deck);
  for (int j = 1; j <= girders; ++j) sheet.set_number(row, 2 + j, entry(lengths, lengths_name, span, j));
  sheet.set_number(row, w + 3, angle_start);
  sheet.set_number(row, w + 4, angle_end);
}

// "PX": the girders of a deck are parallel, so a deck has one pair of angles;
// a span takes one row per deck.
void px_table(Sheet& sheet, const stationing::GirderData& data, const layout::LayoutResult& result) {
  const int spans = checked_span_count(data);
  const int nl = result.girder_count_l, nr = result.girder_count_r, w = std::max(nl, nr);

  sheet.merge(cell_range("A1:A2"));
  sheet.set_text(1, 1, "标识");
  sheet.merge(cell_range("B1:B2"));
  sheet.set_text(1, 2, "位置");
  if (w > 0) {
    sheet.merge(cell_range(1, 3, 1, w + 2));
    sheet.set_text(1, 3, "编号");
  }
  for (int j = 1; j <= w; ++j) sheet.set_number(2, 2 + j, j);
  sheet.merge(cell_range(1, w + 3, 2, w + 3));
  degree_label(sheet, 1, w + 3, "角α(°)", 4);
  sheet.merge(cell_range(1, w + 4, 2, w + 4));
  degree_label(sheet, 1, w + 4, "角β(°)", 4);

  std::vector<int> first_row(spans + 1, 3);
  for (int i = 1; i < spans; ++i) first_row[i + 1] = first_row[i] + (data.side_flag[i - 1] == "ZY" ? 2 : 1);
  const int last_row = spans == 0 ? 2 : first_row[spans] + (data.side_flag[spans - 1] == "ZY" ? 2 : 1) - 1;
  if (last_row >= 3) sheet.set_number_format(cell_range(3, 3, last_row, w + 4), kNumberFormat);

  for (int i = 1; i <= spans; ++i) {
    const int r = first_row[i];
    const std::string& flag = data.side_flag[i - 1];
    const auto left = [&](int row) {
      px_deck_row(sheet, row, w, i, "左幅", result.girder_length_l, "girder_length_l", nl,
                  entry(result.px_angle_start_l, "px_angle_start_l", i),
                  entry(result.px_angle_end_l, "px_angle_end_l", i));
    };
    const auto right = [&](int row) {
      px_deck_row(sheet, row, w, i, "右幅", result.girder_length_r, "girder_length_r", nr,
                  entry(result.px_angle_start_r, "px_angle_start_r", i),
                  entry(result.px_angle_end_r, "px_angle_end_r", i));
    };
    if (flag == "ZY") {
      sheet.merge(cell_range(r, 1, r + 1, 1));
      sheet.set_text(r, 1, data.span_name[i - 1]);
      left(r);
      right(r + 1);
    } else if (flag == "Z") {
      sheet.set_text(r, 1, data.span_name[i - 1]);
      left(r);
    } else if (flag == "Y") {
      sheet.set_text(r, 1, data.span_name[i - 1]);
      right(r);
    }
  }
  sheet.frame(cell_range(1, 1, last_row, w + 4));
}

}  // namespace

Workbook girder_length_workbook(const stationing::GirderData& data, const layout::LayoutResult& result,
                                const std::filesystem::path& path) {
  require_complete(result, path);
  Workbook workbook = excel_connect();
  Sheet& sheet = workbook.add_sheet(kGirderLengthSheet);
  try {
    if (data.layout_mode == "JX")
      jx_table(sheet, data, result);
    else
      px_table(sheet, data, result);
  } catch (const Failure& failure) {
    throw Failure(path.string() + ": " + failure.detail());
  }
  return workbook;
}

void girder_length_table(const stationing::GirderData& data, const layout::LayoutResult& result,
                         const std::filesystem::path& path) {
  girder_length_workbook(data, result, path).save(path);
}

}  // namespace kelvarn::output
