#include "output/spreadsheet/girder_length_table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/number_text.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/spreadsheet/table_input.h"

namespace kelvarn::output {

namespace {

constexpr const char* kNumberFormat = "0.000";
constexpr const char* kSymbolFont = "Times New Roman";
// Rows 1-2 hold the headers, columns A-B the span names and row labels.
constexpr int kTitleRows = 2, kLabelColumns = 2;

// The texts of the table in both languages.
constexpr TableText kSheetName{kGirderLengthSheet, kEnglishGirderLengthSheet};
constexpr TableText kSpanHead{"标识", "Span"};
constexpr TableText kItemHead{"项目", "Item"};
constexpr TableText kDeckHead{"位置", "Deck"};
constexpr TableText kGirderHead{"编号", "Girder"};
constexpr TableText kLengthLabel{"梁长L(m)", "Length L(m)"};
constexpr TableText kAlphaHead{"角α(°)", "Angle α(°)"};
constexpr TableText kBetaHead{"角β(°)", "Angle β(°)"};
constexpr TableText kLeftDeck{"左幅", "Left"};
constexpr TableText kRightDeck{"右幅", "Right"};

// The page setup of the table in its language: its name in the header's
// centre, the footer in the same language.
PageSetup page_setup(std::vector<int> starts, const std::string& bridge, TableLanguage language) {
  PageSetup setup{kTitleRows, kLabelColumns, std::move(starts), bridge, kSheetName.in(language)};
  setup.footer = page_footer(language);
  return setup;
}

// A label whose degree sign is set in the symbol font (the font run counts
// characters, not bytes).
void degree_label(Sheet& sheet, int row, int col, const std::string& text) {
  const std::size_t at = text.find("°");
  sheet.set_text(row, col, text);
  if (at == std::string::npos) return;
  int degree_at = 1;
  for (std::size_t k = 0; k < at; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) ++degree_at;
  sheet.set_font_run(row, col, degree_at, 1, kSymbolFont);
}

// The girder's column head: its deck's letter and its number, L1, L2, ...
std::string girder_label(char deck, int girder) {
  std::string label(1, deck);
  return label.append(std::to_string(girder));
}

// "JX": every girder has its own angles; span i takes rows 3i to 3i + 2.
void jx_table(Sheet& sheet, const stationing::GirderData& data, const layout::LayoutResult& result,
              const std::string& bridge, TableLanguage language) {
  const int spans = checked_span_count(data);
  const int nl = result.girders_of(Deck::left), nr = result.girders_of(Deck::right), t = nl + nr;
  const int last_row = 3 * spans + 2;

  sheet.set_column_width(1, 10);
  // The English row label "Length L(m)" is wider than "梁长L(m)".
  sheet.set_column_width(2, language == TableLanguage::en ? 12 : 8);
  // The girder columns are 7 wide, which holds a "0.000" text of six
  // characters ("76.755"); a column with a longer one (an angle of 100° or
  // more, a negative value) is widened to hold it, or the table would show
  // ### there.
  std::vector<double> widths(static_cast<std::size_t>(t) + 3, 7);
  const auto number = [&](int row, int col, double value) {
    sheet.set_number(row, col, value);
    double& width = widths[static_cast<std::size_t>(col)];
    width = std::max(width, static_cast<double>(fixed_text(value, 3).size() + 1));
  };
  sheet.merge(cell_range("A1:A2"));
  sheet.merge(cell_range("B1:B2"));
  sheet.set_text(1, 1, kSpanHead.in(language));
  sheet.set_text(1, 2, kItemHead.in(language));
  if (t > 0) {
    sheet.merge(cell_range("C1:" + rowcol(1, t + 2)));
    sheet.set_text(1, 3, kGirderHead.in(language));
  }
  for (int j = 1; j <= nl; ++j) sheet.set_text(2, 2 + j, girder_label('L', j));
  for (int j = 1; j <= nr; ++j) sheet.set_text(2, nl + 2 + j, girder_label('R', j));
  if (spans == 0) {
    for (int c = 3; c <= t + 2; ++c) sheet.set_column_width(c, 7);
    sheet.set_page_setup(page_setup({}, bridge, language));
    sheet.frame(cell_range(1, 1, last_row, std::max(t + 2, 2)));
    return;
  }

  // The first span's name block and labels, repeated for every other span.
  sheet.merge(cell_range("A3:A5"));
  degree_label(sheet, 3, 2, "α(°)");
  degree_label(sheet, 4, 2, "β(°)");
  sheet.set_text(5, 2, kLengthLabel.in(language));
  std::vector<int> starts;
  for (int i = 1; i <= spans; ++i) starts.push_back(3 * i);
  sheet.set_page_setup(page_setup(std::move(starts), bridge, language));
  for (int i = 2; i <= spans; ++i) sheet.copy_block(cell_range("A3:B5"), 3 * i, 1);
  for (int i = 1; i <= spans; ++i) sheet.set_text(3 * i, 1, data.spans[i - 1].name);
  if (t > 0) sheet.set_number_format(cell_range(3, 3, last_row, t + 2), kNumberFormat);

  for (int i = 1; i <= spans; ++i) {
    const int r = 3 * i;
    for (Deck deck : kDecks) {
      if (!on_deck(data.spans[i - 1].side, deck)) continue;
      const layout::DeckSpanLayout& layout = deck_layout(result, i, deck);
      const int first_col = deck == Deck::left ? 2 : nl + 2;
      const char* what = deck == Deck::left ? "girder_length_l" : "girder_length_r";
      for (int j = 1; j <= result.girders_of(deck); ++j) {
        const layout::GirderLayout& g = girder_of(layout, what, i, j);
        number(r, first_col + j, g.angle_start);
        number(r + 1, first_col + j, g.angle_end);
        number(r + 2, first_col + j, g.length);
      }
    }
  }
  for (int c = 3; c <= t + 2; ++c) sheet.set_column_width(c, widths[static_cast<std::size_t>(c)]);
  sheet.frame(cell_range(1, 1, last_row, std::max(t + 2, 2)));
}

// One row of the "PX" table: a deck of span i with its girder lengths and
// its two angles.
void px_deck_row(Sheet& sheet, int row, int w, int span, Deck deck, const layout::LayoutResult& result,
                 TableLanguage language) {
  sheet.set_text(row, 2, (deck == Deck::left ? kLeftDeck : kRightDeck).in(language));
  const layout::DeckSpanLayout& layout = deck_layout(result, span, deck);
  const char* what = deck == Deck::left ? "girder_length_l" : "girder_length_r";
  for (int j = 1; j <= result.girders_of(deck); ++j)
    sheet.set_number(row, 2 + j, girder_of(layout, what, span, j).length);
  const layout::PxReference& ref = px_reference(result, span, deck);
  sheet.set_number(row, w + 3, ref.angle_start);
  sheet.set_number(row, w + 4, ref.angle_end);
}

// "PX": the girders of a deck are parallel, so a deck has one pair of angles;
// a span takes one row per deck.
void px_table(Sheet& sheet, const stationing::GirderData& data, const layout::LayoutResult& result,
              const std::string& bridge, TableLanguage language) {
  const int spans = checked_span_count(data);
  const int w = std::max(result.girders_of(Deck::left), result.girders_of(Deck::right));

  sheet.merge(cell_range("A1:A2"));
  sheet.set_text(1, 1, kSpanHead.in(language));
  sheet.merge(cell_range("B1:B2"));
  sheet.set_text(1, 2, kDeckHead.in(language));
  if (w > 0) {
    sheet.merge(cell_range(1, 3, 1, w + 2));
    sheet.set_text(1, 3, kGirderHead.in(language));
  }
  for (int j = 1; j <= w; ++j) sheet.set_number(2, 2 + j, j);
  sheet.merge(cell_range(1, w + 3, 2, w + 3));
  if (language == TableLanguage::en) {
    // "Angle α(°)" is wider than the default column.
    sheet.set_column_width(w + 3, 11);
    sheet.set_column_width(w + 4, 11);
  }
  degree_label(sheet, 1, w + 3, kAlphaHead.in(language));
  sheet.merge(cell_range(1, w + 4, 2, w + 4));
  degree_label(sheet, 1, w + 4, kBetaHead.in(language));

  // A span takes one row for each deck it carries.
  const auto rows_of = [&](int i) { return data.spans[i - 1].side == DeckSide::both ? 2 : 1; };
  std::vector<int> first_row(spans + 1, 3);
  for (int i = 1; i < spans; ++i) first_row[i + 1] = first_row[i] + rows_of(i);
  const int last_row = spans == 0 ? 2 : first_row[spans] + rows_of(spans) - 1;
  sheet.set_page_setup(page_setup(std::vector<int>(first_row.begin() + 1, first_row.end()), bridge, language));
  if (last_row >= 3) sheet.set_number_format(cell_range(3, 3, last_row, w + 4), kNumberFormat);

  for (int i = 1; i <= spans; ++i) {
    const int r = first_row[i];
    const stationing::SpanRow& row = data.spans[i - 1];
    if (row.side == DeckSide::both) sheet.merge(cell_range(r, 1, r + 1, 1));
    sheet.set_text(r, 1, row.name);
    int deck_row = r;
    for (Deck deck : kDecks)
      if (on_deck(row.side, deck)) px_deck_row(sheet, deck_row++, w, i, deck, result, language);
  }
  sheet.frame(cell_range(1, 1, last_row, w + 4));
}

}  // namespace

Workbook girder_length_workbook(const stationing::GirderData& data, const layout::LayoutResult& result,
    const std::filesystem::path& path, const std::string& bridge, TableLanguage language) {
  require_complete(result, path);
  Workbook workbook = excel_connect();
  workbook.set_properties({.title = bridge});
  Sheet& sheet = workbook.add_sheet(kSheetName.in(language));
  try {
    if (data.layout_mode == LayoutMode::jx)
      jx_table(sheet, data, result, bridge, language);
    else
      px_table(sheet, data, result, bridge, language);
  } catch (const Failure& failure) {
    throw Failure(path.string() + ": " + failure.detail());
  }
  return workbook;
}

void girder_length_table(const stationing::GirderData& data, const layout::LayoutResult& result,
    const std::filesystem::path& path, const std::string& bridge, TableLanguage language) {
  girder_length_workbook(data, result, path, bridge, language).save(path);
}

}  // namespace kelvarn::output
