// Reading the girder data file: the worked example, stations through broken
// chains, the message of every check, and the forms of the deck lines, layout
// line and deck flags that the reader accepts or refuses.
#include "stationing/girder_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/failure.h"

namespace {

using namespace kelvarn;
using namespace kelvarn::stationing;
using Lines = std::vector<std::string>;

// Five girders per deck at 2.5 m, three spans; the third on the left deck only.
const Lines kExample = {
    "90",
    "1.25 4x2.5",
    "-1.25 (4*-2.5)",
    "12 0.5 -0.5 -12",
    "12.5 0.25 -0.25 -12.5",
    "1 12600 12630",
    "2 12630 12660 0.08",
    "3 12660 12690 0.08 2.5 L",
};

// The example with line `line` (1-based) replaced.
Lines example_with(int line, const std::string& text) {
  Lines lines = kExample;
  lines[static_cast<std::size_t>(line - 1)] = text;
  return lines;
}

// One overlap of 50 m at 12850 and one gap of 79.5 m at 15320.5.
ChainTable two_chains() {
  ChainTable chains;
  chains.chain_count = 2;
  chains.chain_back[1] = 12850;
  chains.chain_ahead[1] = 12800;
  chains.chain_back[2] = 15320.5;
  chains.chain_ahead[2] = 15400;
  chains.chain_back[3] = chains.chain_ahead[3] = 20000;
  return chains;
}

GirderData read(const Lines& lines, const ChainTable& chains = ChainTable{},
                std::string_view text10 = "2") {
  return read_girder_data(TextFile{"bridge.txt", lines}, chains, text10);
}

// The check that refuses the file: its problem, where and values;
// Problem::none when the file reads.
struct Refusal {
  Problem problem = Problem::none;
  Where where;
  std::vector<std::string> args;
};

Refusal refusal(const Lines& lines, const ChainTable& chains = ChainTable{}) {
  try {
    read(lines, chains);
  } catch (const CheckFailed& failed) {
    return {failed.problem(), failed.where(), failed.args()};
  }
  return {};
}

std::vector<double> span_values(const GirderData& d, double SpanRow::*field) {
  std::vector<double> values;
  for (const SpanRow& row : d.spans) values.push_back(row.*field);
  return values;
}

Lines span_texts(const GirderData& d, std::string SpanRow::*field) {
  Lines values;
  for (const SpanRow& row : d.spans) values.push_back(row.*field);
  return values;
}

std::vector<DeckSide> span_sides(const GirderData& d) {
  std::vector<DeckSide> values;
  for (const SpanRow& row : d.spans) values.push_back(row.side);
  return values;
}

// Which failure the reading ends with, for the failures no check catches.
std::string failure_kind(const Lines& lines) {
  try {
    read(lines);
  } catch (const CheckFailed&) {
    return "check";
  } catch (const InputError&) {
    return "input";
  } catch (const ComputeError&) {
    return "compute";
  }
  return "none";
}

TEST(GirderData, WorkedExample) {
  const GirderData d = read(kExample);
  const DeckLines& left = d.deck(Deck::left);
  const DeckLines& right = d.deck(Deck::right);
  EXPECT_EQ(d.layout_mode, LayoutMode::jx);
  EXPECT_EQ(d.skew_angle, 90);
  EXPECT_EQ(left.girder_count(), 5);
  EXPECT_EQ(right.girder_count(), 5);
  EXPECT_EQ(left.girder_spacing, (std::vector<double>{1.25, 2.5, 2.5, 2.5, 2.5}));
  EXPECT_EQ(left.girder_offset, (std::vector<double>{0, 1.25, 3.75, 6.25, 8.75, 11.25}));
  EXPECT_EQ(right.girder_offset, (std::vector<double>{0, -1.25, -3.75, -6.25, -8.75, -11.25}));
  EXPECT_EQ(left.edge_girder_offset, (std::array<double, 2>{12, 0.5}));
  EXPECT_EQ(right.edge_girder_offset, (std::array<double, 2>{-0.5, -12}));
  EXPECT_EQ(left.deck_edge_offset, (std::array<double, 2>{12.5, 0.25}));
  EXPECT_EQ(right.deck_edge_offset, (std::array<double, 2>{-0.25, -12.5}));

  ASSERT_EQ(d.span_count(), 3);
  EXPECT_EQ(span_texts(d, &SpanRow::name), (Lines{"1", "2", "3"}));
  EXPECT_EQ(span_texts(d, &SpanRow::start_text), (Lines{"12600", "12630", "12660"}));
  EXPECT_EQ(span_values(d, &SpanRow::start), (std::vector<double>{12600, 12630, 12660}));
  EXPECT_EQ(span_values(d, &SpanRow::end), (std::vector<double>{12630, 12660, 12690}));
  EXPECT_EQ(span_values(d, &SpanRow::length_deduction), (std::vector<double>{0, 0.08, 0.08}));
  EXPECT_EQ(span_values(d, &SpanRow::segment_length), (std::vector<double>{2, 2, 2.5}));  // rows 1, 2 from the box
  EXPECT_EQ(span_sides(d), (std::vector<DeckSide>{DeckSide::both, DeckSide::both, DeckSide::left}));

  // The box is read leniently, like every setting.
  EXPECT_EQ(read(kExample, ChainTable{}, " 2.5m").spans[0].segment_length, 2.5);
  EXPECT_EQ(read(kExample, ChainTable{}, "abc").spans[1].segment_length, 0);
}

TEST(GirderData, StationsWithChainLetters) {
  Lines lines = kExample;
  lines.resize(5);
  lines.insert(lines.end(), {"1 12600 B12880", "2 BK12+880 13000", "3 K13+000.000 C15500"});
  const GirderData d = read(lines, two_chains());
  EXPECT_EQ(span_texts(d, &SpanRow::start_text), (Lines{"12600", "BK12+880", "K13+000.000"}));  // as written
  EXPECT_EQ(span_texts(d, &SpanRow::end_text), (Lines{"B12880", "13000", "C15500"}));
  // B12880 lies 50 m further on than its value; K notation reads the same
  // stations as metres, to the bit.
  EXPECT_EQ(span_values(d, &SpanRow::start), (std::vector<double>{12600, 12930, 13050}));
  EXPECT_EQ(span_values(d, &SpanRow::end), (std::vector<double>{12930, 13050, 15470.5}));
}

// Span stations are read strictly: a text that is no station is refused with
// the file, the line and the field, before any layout is tried.
TEST(GirderData, SpanStationsThatAreNoStationsAreRefused) {
  const struct {
    const char* row;
    const char* detail;
  } cases[] = {
      {"1 22x70 12630", "bridge.txt, line 6: start station \"22x70\" is not a station"},
      {"1 12600 a2298", "bridge.txt, line 6: end station \"a2298\" is not a station"},
      {"1 b12820 12630", "bridge.txt, line 6: start station \"b12820\" is not a station"},
      {"1 K12+60.5 12630", "start station \"K12+60.5\" is not a station"},
      {"1 nan 12630", "start station \"nan\" is not a station"},
  };
  for (const auto& c : cases) {
    try {
      read(example_with(6, c.row));
      ADD_FAILURE() << c.row << ": read";
    } catch (const InputError& error) {
      EXPECT_NE(std::string(error.what()).find(c.detail), std::string::npos) << error.what();
    }
  }
}

// What is read but very likely not meant is reported, the result unchanged.
TEST(GirderData, WarningsLeaveTheResultAsItWas) {
  struct Case {
    Lines lines;
    ChainTable chains;
    WarningCode code;
    int line;
    const char* field;
    std::vector<std::string> args;
  };
  Lines blank_then_rows = kExample;
  blank_then_rows.insert(blank_then_rows.end(), {"", "4 12690 12720", "  ", "5 12720 12750"});
  Lines overlap = kExample;
  overlap.push_back("4 12640 12700 0 2 ZY");  // into span 2 on both decks
  const Case cases[] = {
      {example_with(7, "2 12630 12660 0,08"), {}, WarningCode::text_not_a_number, 7, "length deduction", {"0,08", "0"}},
      {example_with(7, "2 12630 12660 0.08 abc"), {}, WarningCode::text_not_a_number, 7, "segment length", {"abc", "0"}},
      {example_with(2, "1.25 4x2.5m"), {}, WarningCode::text_not_a_number, 2, "left deck girder line", {"2.5m", "2.5"}},
      {example_with(3, "-1.25 (4*\xEF\xBC\x92)"), {}, WarningCode::text_not_a_number, 3, "right deck girder line",
       {"\xEF\xBC\x92", "0"}},  // a full-width digit
      {example_with(7, "2 12660 12630 0.08"), {}, WarningCode::span_reversed, 7, "end station", {"2"}},
      {blank_then_rows, {}, WarningCode::rows_after_blank_line, 9, "span rows", {"2"}},
      {overlap, {}, WarningCode::spans_overlap, 9, "span row", {"4", "2"}},
      {example_with(6, "1 B12600 12630"), {}, WarningCode::chain_letter_without_chains, 6, "start station", {"B12600"}},
      {example_with(6, "1 12600 D12630"), two_chains(), WarningCode::chain_letter_past_last, 6, "end station",
       {"D12630", "C"}},
  };
  for (const Case& c : cases) {
    const GirderData quiet = read(c.lines, c.chains);
    Warnings warnings;
    const GirderData told = read_girder_data(TextFile{"bridge.txt", c.lines}, c.chains, "2", &warnings);
    ASSERT_FALSE(warnings.empty()) << c.lines[static_cast<std::size_t>(c.line - 1)];
    const Warning& w = warnings.front();
    EXPECT_EQ(warning_name(w.code), std::string(warning_name(c.code))) << c.line;
    EXPECT_EQ(w.where.file, "bridge.txt");
    EXPECT_EQ(w.where.line, c.line);
    EXPECT_EQ(w.where.field, c.field);
    EXPECT_EQ(w.args, c.args);
    EXPECT_EQ(span_values(told, &SpanRow::start), span_values(quiet, &SpanRow::start));
    EXPECT_EQ(span_values(told, &SpanRow::length_deduction), span_values(quiet, &SpanRow::length_deduction));
    EXPECT_EQ(span_values(told, &SpanRow::segment_length), span_values(quiet, &SpanRow::segment_length));
    EXPECT_EQ(told.deck(Deck::right).girder_offset, quiet.deck(Deck::right).girder_offset);
  }
}

// Sound input gives no warning: spans meeting at a pier line, one deck's span
// beside the other's, the last chain's letter, a blank line at the end.
TEST(GirderData, SoundInputGivesNoWarning) {
  Lines lines = kExample;
  lines.insert(lines.end(), {"4 12660 12690 0.08 2.5 R", "5 C15500 C15530", "", "   "});
  Warnings warnings;
  read_girder_data(TextFile{"bridge.txt", lines}, two_chains(), "2", &warnings);
  for (const Warning& w : warnings) ADD_FAILURE() << warning_name(w.code) << " at line " << w.where.line;
}

// The spans beyond the route's ends lie on an extended tangent: each such
// station is named with the route's end it passed.
TEST(GirderData, SpansBeyondTheRouteAreReported) {
  Lines lines = kExample;
  lines[5] = "1 12590 12630";
  lines[7] = "3 12660 12700.5 0.08 2.5 L";
  const GirderData d = read(lines);
  Warnings warnings;
  warn_spans_off_route(d, "bridge.txt", 12600, 12700, ChainTable{}, warnings);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].code, WarningCode::station_before_route);
  EXPECT_EQ(warnings[0].where.line, 6);
  EXPECT_EQ(warnings[0].args, (std::vector<std::string>{"12590", "K12+600.000"}));
  EXPECT_EQ(warnings[1].code, WarningCode::station_beyond_route);
  EXPECT_EQ(warnings[1].where.field, "end station");
  EXPECT_EQ(warnings[1].args, (std::vector<std::string>{"12700.5", "K12+700.000"}));
  Warnings none;
  warn_spans_off_route(d, "bridge.txt", 12590, 12700.5, ChainTable{}, none);
  EXPECT_TRUE(none.empty());
}

// A refused station ends the reading with the chain's problem at the row's
// line and field; the bad deck flag on the same row is never reached.
TEST(GirderData, RefusedStationShowsOnlyTheChainMessage) {
  struct Case {
    const char* row;
    Problem problem;
    const char* field;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"1 15350 15400 0 2 RL", Problem::station_in_gap, "start station", {"15350", "2", "15320.5", "15400"}},
      {"1 12700 12820", Problem::station_in_overlap, "end station", {"12820", "1", "12850", "12800"}},
  };
  for (const Case& c : cases) {
    const Refusal r = refusal(example_with(6, c.row), two_chains());
    EXPECT_EQ(r.problem, c.problem) << c.row;
    EXPECT_EQ(r.where.file, "bridge.txt") << c.row;
    EXPECT_EQ(r.where.line, 6) << c.row;
    EXPECT_EQ(r.where.field, c.field) << c.row;
    EXPECT_EQ(r.args, c.args) << c.row;
  }
}

// Every check names its problem, the line and the values its message shows.
TEST(GirderData, MessageOfEveryCheck) {
  Lines no_rows = kExample;
  no_rows.resize(5);
  Lines empty_sixth = kExample;
  empty_sixth[5] = " \t ";  // the rows after it are never read
  struct Case {
    Lines lines;
    Problem problem;
    int line;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {example_with(1, "90 1"), Problem::girder_layout_line_count, 1, {"2"}},
      {example_with(1, "90 1 2 3"), Problem::girder_layout_line_count, 1, {"4"}},
      {example_with(1, ""), Problem::girder_layout_line_count, 1, {"0"}},
      {example_with(2, "1.25 2.5*4"), Problem::girder_repeat_count, 2, {"2.5*4"}},
      {example_with(2, "-2*3"), Problem::girder_repeat_count, 2, {"-2*3"}},
      {example_with(3, "(4x-2.5) 0.5x2"), Problem::girder_repeat_count, 3, {"0.5*2"}},
      {example_with(4, "12 0.5 -0.5"), Problem::girder_edge_girder_line_count, 4, {"3"}},
      {example_with(5, "12.5 0.25 -0.25 -12.5 1"), Problem::girder_deck_edge_line_count, 5, {"5"}},
      {example_with(7, "2 12630"), Problem::girder_span_field_count, 7, {"2"}},
      {example_with(8, "3 12660 12690 0.08 2.5 L x"), Problem::girder_span_field_count, 8, {"7"}},
      {no_rows, Problem::girder_no_span_rows, 6, {}},
      {empty_sixth, Problem::girder_no_span_rows, 6, {}},
      {example_with(7, "2 12630 12660 0 2 RL"), Problem::girder_deck_letters, 7, {"RL"}},
      {example_with(8, "3 12660 12690 0 2 YZ"), Problem::girder_deck_letters, 8, {"YZ"}},
  };
  for (const Case& c : cases) {
    const Refusal r = refusal(c.lines);
    EXPECT_EQ(r.problem, c.problem) << c.line;
    EXPECT_EQ(r.where.file, "bridge.txt") << c.line;
    EXPECT_EQ(r.where.line, c.line) << problem_name(c.problem);
    EXPECT_FALSE(r.where.field.empty()) << c.line;
    EXPECT_EQ(r.args, c.args) << problem_name(c.problem);
  }
}

TEST(GirderData, FormsOfTheDeckLine) {
  struct Case {
    const char* line2;
    std::vector<double> steps;
  };
  const std::vector<double> five = {1.25, 2.5, 2.5, 2.5, 2.5};
  const Case cases[] = {
      {"1.25 4x2.5", five},
      {"1.25 4X2.5", five},
      {"1.25 4×2.5", five},
      {"1.25 4*2.5", five},
      {"1.25 4x2.50", five},
      {"1.25 (4X2.5)", five},
      {"( 1.25 4x2.5 )", five},  // no empty fields where the brackets stood
      {"（1.25）\t 4x2.5\t", five},
      {"0*3 1.25", {1.25}},     // no copies
      {"*3 1.25", {1.25}},      // the repeat count of an empty text is 0
      {"abc 1", {0, 1}},        // a value that is no number reads as 0
      {"2*3*4", {3, 3}},        // the value follows the first *
      {"", {}},                 // only the edge lines
  };
  for (const Case& c : cases) {
    const GirderData d = read(example_with(2, c.line2));
    const DeckLines& left = d.deck(Deck::left);
    EXPECT_EQ(left.girder_spacing, c.steps) << c.line2;
    EXPECT_EQ(left.girder_count(), static_cast<int>(c.steps.size())) << c.line2;
    EXPECT_EQ(left.girder_offset.size(), c.steps.size() + 1) << c.line2;
  }
  const GirderData empty_right = read(example_with(3, ""));
  EXPECT_EQ(empty_right.deck(Deck::right).girder_offset, (std::vector<double>{0}));
  EXPECT_EQ(empty_right.deck(Deck::right).girder_count(), 0);
}

TEST(GirderData, LayoutLine) {
  struct Case {
    const char* line1;
    LayoutMode mode;
    double skew, ref_l, ref_r;
  };
  const Case cases[] = {
      {"90", LayoutMode::jx, 90, 0, 0},
      {"90\t", LayoutMode::jx, 90, 0, 0},  // a blank at the end is no second field
      {" 75.5 ", LayoutMode::jx, 75.5, 0, 0},
      {"60 1.5 -1.5", LayoutMode::px, 60, 1.5, -1.5},
      {"90 0 0", LayoutMode::px, 90, 0, 0},
  };
  for (const Case& c : cases) {
    const GirderData d = read(example_with(1, c.line1));
    EXPECT_EQ(d.layout_mode, c.mode) << c.line1;
    EXPECT_EQ(d.skew_angle, c.skew) << c.line1;
    EXPECT_EQ(d.deck(Deck::left).px_ref_offset, c.ref_l) << c.line1;
    EXPECT_EQ(d.deck(Deck::right).px_ref_offset, c.ref_r) << c.line1;
  }
}

TEST(GirderData, DeckFlagsAndTheEndOfTheRows) {
  Lines lines = kExample;
  lines.resize(5);
  lines.insert(lines.end(), {"1 0 30 0 2 r", "2 30 60 0 2 lr", "3 60 90 0 2 Lr", "4 90 120 0 2 z",
                             "5 120 150 0 2 ZY", "", "anything after the rows is not read at all"});
  const GirderData d = read(lines);
  EXPECT_EQ(d.span_count(), 5);
  EXPECT_EQ(span_sides(d), (std::vector<DeckSide>{DeckSide::right, DeckSide::both, DeckSide::both, DeckSide::left,
                                                  DeckSide::both}));
}

// Failures that no check catches end the run with the data-format message.
TEST(GirderData, DataFormatFailures) {
  Lines too_short = kExample;
  too_short.resize(3);
  struct Case {
    Lines lines;
    const char* kind;
    const char* what;
  };
  const Case cases[] = {
      {example_with(1, "ninety"), "input", "line 1 not a number"},
      {example_with(1, "90 1.5 -1.5m"), "input", "line 1 not a number"},
      {example_with(4, "12 0.5 -0.5 -12m"), "input", "line 4 not a number"},
      {example_with(5, "a 0.25 -0.25 -12.5"), "input", "line 5 not a number"},
      {too_short, "input", "file ends before line 4"},
      {example_with(2, "1e9*2.5"), "compute", "a count that must not loop"},
      {example_with(2, "30*1 30*1"), "compute", "60 entries"},
      {example_with(3, "49*-1"), "compute", "49 girders"},
      {example_with(2, "48*1"), "none", "48 girders fit"},
      {example_with(2, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "
                       "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0*1"),
       "compute", "51 tokens"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure_kind(c.lines), c.kind) << c.what;
}

}  // namespace

// A span station is read strictly: a text that is not a station is refused
// as an input error naming the file, the line and the field (it used to be
// read leniently, as 22 or as 0).
TEST(GirderData, SpanStationsThatAreNoStations) {
  struct Case {
    const char* row;
    const char* field;
  };
  const Case cases[] = {
      {"1 22x70 12700", "start station"},
      {"1 12600 a2298", "end station"},
      {"1 b12820 12700", "start station"},
      {"1 K12+60.5 12700", "start station"},
      {"1 12600 K12+", "end station"},
  };
  for (const Case& c : cases) {
    try {
      read(example_with(6, c.row), two_chains());
      ADD_FAILURE() << c.row << " was read";
    } catch (const InputError& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find("bridge.txt"), std::string::npos) << what;
      EXPECT_NE(what.find("line 6"), std::string::npos) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
    }
  }
}
