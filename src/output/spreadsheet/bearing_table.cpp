/*
 * Turns the girder bearing records into a formatted two-language sheet, with two rows per girder
 * nested inside deck and span blocks. The column list is built first and fixes the widths, heads
 * and right edge. One pass over the records then writes the rows and merges each label cell once
 * its block's last row is known. Whether a profile exists decides the column set, and the same
 * flag must reach the heads, the bearing rows and the girder columns so that they stay aligned.
 * Number format, page setup and frame come last because they need the final row.
 */
#include "output/spreadsheet/bearing_table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/failure.h"

namespace kelvarn::output {
namespace {

constexpr const char* kNumberFormat = "0.000";
// Rows 1-2 hold the headers (name, unit), columns A-D the labels.
constexpr int kTitleRows = 2, kLabelColumns = 4;

// An empty unit marks a column whose head takes both title rows; it must be an empty string, not
// null, since its first character is read.
struct Column {
  TableText name;
  const char* unit;
  double width;
};

// The texts of the table in both languages beside its column heads.
constexpr TableText kSheetName{kBearingSheet, kEnglishBearingSheet};
constexpr TableText kLeftDeck{"左幅", "Left"};
constexpr TableText kRightDeck{"右幅", "Right"};
constexpr TableText kStartEnd{"小桩号端", "Low station"};
constexpr TableText kEndEnd{"大桩号端", "High station"};

// The columns of the table, with or without the elevations.
std::vector<Column> columns(bool elevations) {
  // An entry's position plus one is its sheet column. bearing_row and length_col use literal
  // column numbers, so a column inserted or moved here must be changed there too.
  std::vector<Column> c = {{{"跨号", "Span"}, "", 8},      {{"幅", "Deck"}, "", 6},
                           {{"梁号", "Girder"}, "", 6},    {{"端", "End"}, "", 10},
                           {{"桩号", "Station"}, "", 16},  {{"偏距", "Offset"}, "(m)", 10},
                           {{"X", "X"}, "(m)", 14},        {{"Y", "Y"}, "(m)", 14}};
  if (elevations) {
    c.push_back({{"路面设计高程", "Surface"}, "(m)", 12});
    c.push_back({{"横坡", "Crossfall"}, "(%)", 8});
    c.push_back({{"支座顶高程", "Bearing top"}, "(m)", 12});
    c.push_back({{"垫石顶高程", "Pedestal top"}, "(m)", 12});
  }
  c.push_back({{"平面梁长", "Plan length"}, "(m)", 10});
  if (elevations) {
    c.push_back({{"纵坡", "Grade"}, "(%)", 8});
    c.push_back({{"斜长", "Slope length"}, "(m)", 10});
  }
  return c;
}

// Fills columns 4 to 8, and 9 to 12 with a profile, for one girder end. The columns shared by both
// ends are left to the caller.
void bearing_row(Sheet& sheet, int row, const char* end, const layout::Bearing& b, bool elevations,
                 const stationing::ChainTable& chains) {
  sheet.set_text(row, 4, end);
  sheet.set_text(row, 5, stationing::zx_station_text(chains, b.foot.station));
  sheet.set_number(row, 6, b.foot.offset);
  sheet.set_number(row, 7, b.point.x);
  sheet.set_number(row, 8, b.point.y);
  if (!elevations) return;
  sheet.set_number(row, 9, b.surface);
  sheet.set_number(row, 10, b.crossfall);
  sheet.set_number(row, 11, b.bearing_top);
  sheet.set_number(row, 12, b.pad_top);
}

// Merges a column over rows [first, last] when they are more than one.
void merge_down(Sheet& sheet, int first, int last, int col) {
  // A single row is skipped, as there is nothing to merge.
  if (last > first) sheet.merge(cell_range(first, col, last, col));
}

}  // namespace

Workbook bearing_workbook(const stationing::GirderData& data, const layout::BridgeBearings& bearings,
                          const stationing::ChainTable& chains, const std::filesystem::path& path,
                          const std::string& bridge, TableLanguage language) {
  Workbook workbook = excel_connect();
  workbook.set_properties({.title = bridge});
  Sheet& sheet = workbook.add_sheet(kSheetName.in(language));
  try {
    const bool elevations = bearings.has_profile;
    const std::vector<Column> cols = columns(elevations);
    const int width = static_cast<int>(cols.size());
    for (int c = 1; c <= width; ++c) {
      const Column& col = cols[static_cast<std::size_t>(c - 1)];
      // An English head wider than its column widens it, and the end
      // column takes its longest row label, "High station".
      double width = col.width;
      // For example, "High station" has 12 characters, so the end column grows from 10 to 14. The
      // byte count equals the character count because the English heads are ASCII.
      if (language == TableLanguage::en) {
        width = std::max(width, std::string(col.name.en).size() + 2.0);
        if (c == 4) width = std::max(width, std::string(kEndEnd.en).size() + 2.0);
      }
      sheet.set_column_width(c, width);
      sheet.set_text(1, c, col.name.in(language));
      if (*col.unit == 0)
        sheet.merge(cell_range(1, c, 2, c));
      else
        sheet.set_text(2, c, col.unit);
    }
    // The first column after the bearing's own: 8 plan columns give 9, and the 4 elevation columns
    // move it to 13.
    const int length_col = elevations ? 13 : 9;
    std::vector<int> starts;
    int row = kTitleRows + 1;
    std::size_t k = 0;
    const std::vector<layout::GirderBearingRecord>& girders = bearings.girders;
    // Grouping compares neighbouring records only, so the records of a span, and of a deck within
    // it, must be adjacent. Two decks of two girders starting at row 3 take rows 3-6 and 7-10,
    // with the span cell merged over 3-10.
    while (k < girders.size()) {
      // One span block: its decks, each its girders, each two rows.
      const std::size_t span = girders[k].span;
      const int span_first = row;
      starts.push_back(span_first);
      while (k < girders.size() && girders[k].span == span) {
        const Deck deck = girders[k].deck;
        const int deck_first = row;
        while (k < girders.size() && girders[k].span == span && girders[k].deck == deck) {
          const layout::GirderBearingRecord& g = girders[k];
          sheet.set_number(row, 3, g.girder);
          merge_down(sheet, row, row + 1, 3);
          bearing_row(sheet, row, kStartEnd.in(language), g.bearings.start, elevations, chains);
          bearing_row(sheet, row + 1, kEndEnd.in(language), g.bearings.end, elevations, chains);
          sheet.set_number(row, length_col, g.girder_length);
          merge_down(sheet, row, row + 1, length_col);
          if (elevations) {
            // The slope is a ratio and the head says percent: 0.02 is written as 2.
            sheet.set_number(row, length_col + 1, 100 * g.bearings.slope);
            merge_down(sheet, row, row + 1, length_col + 1);
            sheet.set_number(row, length_col + 2, g.bearings.slope_length);
            merge_down(sheet, row, row + 1, length_col + 2);
          }
          row += 2;
          ++k;
        }
        sheet.set_text(deck_first, 2, (deck == Deck::left ? kLeftDeck : kRightDeck).in(language));
        merge_down(sheet, deck_first, row - 1, 2);
      }
      // The span index counts from 0 and is checked before it indexes the span rows; the message
      // counts from 1.
      if (span >= data.spans.size()) throw Failure("a bearing of span " + std::to_string(span + 1) + " beyond the span rows");
      sheet.set_text(span_first, 1, data.spans[span].name);
      merge_down(sheet, span_first, row - 1, 1);
    }
    const int last_row = row - 1;
    // Without girders, row stays 3 and last_row is 2, so no format is set and the frame encloses
    // the heads alone.
    if (last_row > kTitleRows) sheet.set_number_format(cell_range(kTitleRows + 1, 6, last_row, width), kNumberFormat);
    PageSetup setup{kTitleRows, kLabelColumns, std::move(starts), bridge, kSheetName.in(language)};
    setup.footer = page_footer(language);
    sheet.set_page_setup(std::move(setup));
    sheet.frame(cell_range(1, 1, last_row, width));
  } catch (const Failure& failure) {
    // Puts the file's path before the detail, since failures raised while filling the sheet need
    // not name the file.
    throw Failure(path.string() + ": " + failure.detail());
  }
  return workbook;
}

}  // namespace kelvarn::output
