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

// The message of the check that refuses the file; a title "none" when it reads.
Message refusal(const Lines& lines, const ChainTable& chains = ChainTable{}) {
  try {
    read(lines, chains);
  } catch (const CheckFailed& failed) {
    return failed.message();
  }
  return Message{"none", "", Icon::none, ""};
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
  EXPECT_EQ(d.layout_mode, "JX");
  EXPECT_EQ(d.skew_angle, 90);
  EXPECT_EQ(d.girder_count_l, 7);
  EXPECT_EQ(d.girder_count_r, 7);
  EXPECT_EQ(d.girder_spacing_l, (std::vector<double>{1.25, 2.5, 2.5, 2.5, 2.5}));
  EXPECT_EQ(d.girder_offset_l, (std::vector<double>{0, 1.25, 3.75, 6.25, 8.75, 11.25, 12, 0.5}));
  EXPECT_EQ(d.girder_offset_r,
            (std::vector<double>{0, -1.25, -3.75, -6.25, -8.75, -11.25, -0.5, -12}));
  EXPECT_EQ(d.edge_girder_offset_l1, 12);
  EXPECT_EQ(d.edge_girder_offset_r2, -12);
  EXPECT_EQ(d.deck_edge_offset_l1, 12.5);
  EXPECT_EQ(d.deck_edge_offset_l2, 0.25);
  EXPECT_EQ(d.deck_edge_offset_r1, -0.25);
  EXPECT_EQ(d.deck_edge_offset_r2, -12.5);

  ASSERT_EQ(d.span_count, 3);
  EXPECT_EQ(d.span_name, (Lines{"1", "2", "3"}));
  EXPECT_EQ(d.span_start_text, (Lines{"12600", "12630", "12660"}));
  EXPECT_EQ(d.span_start, (std::vector<double>{12600, 12630, 12660}));
  EXPECT_EQ(d.span_end, (std::vector<double>{12630, 12660, 12690}));
  EXPECT_EQ(d.length_deduction, (std::vector<double>{0, 0.08, 0.08}));
  EXPECT_EQ(d.segment_length, (std::vector<double>{2, 2, 2.5}));  // rows 1, 2 from the box
  EXPECT_EQ(d.side_flag, (Lines{"ZY", "ZY", "Z"}));

  // The box is read leniently, like every setting.
  EXPECT_EQ(read(kExample, ChainTable{}, " 2.5m").segment_length[0], 2.5);
  EXPECT_EQ(read(kExample, ChainTable{}, "abc").segment_length[1], 0);
}

TEST(GirderData, StationsWithChainLetters) {
  Lines lines = kExample;
  lines.resize(5);
  lines.insert(lines.end(), {"1 12600 B12880", "2 B12880 13000", "3 b12820 C15500"});
  const GirderData d = read(lines, two_chains());
  EXPECT_EQ(d.span_start_text, (Lines{"12600", "B12880", "b12820"}));  // as written
  EXPECT_EQ(d.span_end_text, (Lines{"B12880", "13000", "C15500"}));
  // B12880 lies 50 m further on than its value; a lower-case letter is no letter.
  EXPECT_EQ(d.span_start, (std::vector<double>{12600, 12930, 0}));
  EXPECT_EQ(d.span_end, (std::vector<double>{12930, 13050, 15470.5}));
}

TEST(GirderData, RefusedStationShowsOnlyTheChainMessage) {
  struct Case {
    const char* row;
    const char* text;
  };
  const Case cases[] = {
      // The bad deck flag on the same row is never reached.
      {"1 15350 15400 0 2 RL", "桩号15350不应存在15320.5和15400之间，请修改！"},
      {"1 12700 12820", "程序不能判断桩号12820所属的断链区间，需添加断链标识A、B、C..."},
  };
  for (const Case& c : cases) {
    const Message m = refusal(example_with(6, c.row), two_chains());
    EXPECT_EQ(m.title, "数据有误") << c.row;
    EXPECT_EQ(m.text, c.text) << c.row;
    EXPECT_EQ(m.icon, Icon::none) << c.row;
  }
}

TEST(GirderData, MessageOfEveryCheck) {
  Lines no_rows = kExample;
  no_rows.resize(5);
  Lines empty_sixth = kExample;
  empty_sixth[5] = " \t ";  // the rows after it are never read
  struct Case {
    Lines lines;
    const char* text;
    int line;
  };
  const Case cases[] = {
      {example_with(1, "90 1"), "梁长资料第1行数据有误！", 1},
      {example_with(1, "90 1 2 3"), "梁长资料第1行数据有误！", 1},
      {example_with(1, ""), "梁长资料第1行数据有误！", 1},
      {example_with(2, "1.25 2.5*4"), "梁长资料第2行数据有误！", 2},
      {example_with(2, "-2*3"), "梁长资料第2行数据有误！", 2},
      {example_with(3, "(4x-2.5) 0.5x2"), "梁长资料第3行数据有误！", 3},
      {example_with(4, "12 0.5 -0.5"), "梁长资料第4行数据有误！", 4},
      {example_with(5, "12.5 0.25 -0.25 -12.5 1"), "梁长资料第5行数据有误！", 5},
      {example_with(7, "2 12630"), "梁长资料第 7 行数据有误，数据过多或过少！", 7},
      {example_with(8, "3 12660 12690 0.08 2.5 L x"), "梁长资料第 8 行数据有误，数据过多或过少！", 8},
      {no_rows, "梁长资料第 6 行数据有误，数据过多或过少！", 6},
      {empty_sixth, "梁长资料第 6 行数据有误，数据过多或过少！", 6},
      {example_with(7, "2 12630 12660 0 2 RL"), "梁长资料第 7 行数据中左右标识标识有误！", 7},
      {example_with(8, "3 12660 12690 0 2 YZ"), "梁长资料第 8 行数据中左右标识标识有误！", 8},
  };
  for (const Case& c : cases) {
    const Message m = refusal(c.lines);
    EXPECT_EQ(m.title, "错误") << c.text;
    EXPECT_EQ(m.text, c.text) << c.line;
    EXPECT_EQ(m.icon, Icon::critical) << c.text;
    EXPECT_NE(m.detail.find("bridge.txt, line " + std::to_string(c.line) + ": "), std::string::npos)
        << m.detail;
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
    EXPECT_EQ(d.girder_spacing_l, c.steps) << c.line2;
    EXPECT_EQ(d.girder_count_l, static_cast<int>(c.steps.size()) + 2) << c.line2;
    EXPECT_EQ(d.girder_offset_l.size(), c.steps.size() + 3) << c.line2;
    EXPECT_EQ(d.girder_offset_l.back(), 0.5) << c.line2;
  }
  const GirderData empty_right = read(example_with(3, ""));
  EXPECT_EQ(empty_right.girder_offset_r, (std::vector<double>{0, -0.5, -12}));
  EXPECT_EQ(empty_right.girder_count_r, 2);
}

TEST(GirderData, LayoutLine) {
  struct Case {
    const char* line1;
    const char* mode;
    double skew, ref_l, ref_r;
  };
  const Case cases[] = {
      {"90", "JX", 90, 0, 0},
      {"90\t", "JX", 90, 0, 0},  // a blank at the end is no second field
      {" 75.5 ", "JX", 75.5, 0, 0},
      {"60 1.5 -1.5", "PX", 60, 1.5, -1.5},
      {"90 0 0", "PX", 90, 0, 0},
  };
  for (const Case& c : cases) {
    const GirderData d = read(example_with(1, c.line1));
    EXPECT_EQ(d.layout_mode, c.mode) << c.line1;
    EXPECT_EQ(d.skew_angle, c.skew) << c.line1;
    EXPECT_EQ(d.px_ref_offset_l, c.ref_l) << c.line1;
    EXPECT_EQ(d.px_ref_offset_r, c.ref_r) << c.line1;
  }
}

TEST(GirderData, DeckFlagsAndTheEndOfTheRows) {
  Lines lines = kExample;
  lines.resize(5);
  lines.insert(lines.end(), {"1 0 30 0 2 r", "2 30 60 0 2 lr", "3 60 90 0 2 Lr", "4 90 120 0 2 z",
                             "5 120 150 0 2 ZY", "", "anything after the rows is not read at all"});
  const GirderData d = read(lines);
  EXPECT_EQ(d.span_count, 5);
  EXPECT_EQ(d.side_flag, (Lines{"Y", "ZY", "ZY", "Z", "ZY"}));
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
