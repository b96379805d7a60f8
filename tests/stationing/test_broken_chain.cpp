// Broken-chain stationing: the two-chain route (an overlap of 50 m at 12850 /
// 12800, a gap of 79.5 m at 15320.5 / 15400), the edges of both chains, the
// display text and the reading of chain files.

#include "common/number_text.h"
#include "stationing/broken_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarn::stationing {
namespace {

constexpr double kRouteEnd = 20000;

TextFile chain_file(std::vector<std::string> lines) { return TextFile{"route.dl", std::move(lines)}; }

class TwoChains : public ::testing::Test {
 protected:
  ChainTable chains = read_broken_chains(chain_file({"12850.000 12800.000", "15320.5\t 15400"}), kRouteEnd);
};

TEST_F(TwoChains, TableHoldsChainsAndClosingEntries) {
  ASSERT_EQ(chains.chain_count, 2);
  EXPECT_EQ(chains.chain_back[0], 0);
  EXPECT_EQ(chains.chain_ahead[0], 0);
  EXPECT_EQ(chains.chain_back[1], 12850);
  EXPECT_EQ(chains.chain_ahead[1], 12800);
  EXPECT_EQ(chains.chain_back[2], 15320.5);
  EXPECT_EQ(chains.chain_ahead[2], 15400);
  EXPECT_EQ(chains.chain_back[3], kRouteEnd);
  EXPECT_EQ(chains.chain_ahead[3], kRouteEnd);
}

// Accepted stations: the lettered text and its continuous chainage.
TEST_F(TwoChains, AcceptedStationsGetTheirLetterAndChainage) {
  struct Case {
    const char* zhstr;
    const char* zhdlstr;
    double chainage;
  };
  const Case cases[] = {
      {"12600", "A12600", 12600},        // worked example
      {"13000", "B13000", 13050},        // worked example
      {"15500", "C15500", 15470.5},      // worked example: 15500 - 79.5 + 50
      {"B12820", "B12820", 12870},       // already lettered: 12820 - (12800 - 12850)
      {" 13000 ", "B13000", 13050},      // the letter goes before the trimmed text
      {"15320.5", "B15320.5", 15370.5},  // on the gap's back station: the segment before
      {"15400", "C15400", 15370.5},      // on the gap's ahead station: the segment after
      {"12799.99", "A12799.99", 12799.99},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    const StationCheck check = zh_dlstr(chains, c.zhstr);
    EXPECT_TRUE(check.station_ok) << c.zhstr;
    EXPECT_EQ(check.zhdlstr, c.zhdlstr) << c.zhstr;
    EXPECT_NEAR(zx_parse_station(chains, check.zhdlstr), c.chainage, 1e-9) << c.zhstr;
  }
}

// A refused station carries its problem and the values its message names:
// the station as passed in, the chain, its back and ahead stations.
TEST_F(TwoChains, StationsInGapOrOverlapAreRefused) {
  struct Case {
    const char* zhstr;
    Problem problem;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"15350", Problem::station_in_gap, {"15350", "2", "15320.5", "15400"}},          // worked example
      {"12820", Problem::station_in_overlap, {"12820", "1", "12850", "12800"}},        // worked example
      {"12800", Problem::station_in_overlap, {"12800", "1", "12850", "12800"}},        // overlap's lower end
      {"12850.000", Problem::station_in_overlap, {"12850.000", "1", "12850", "12800"}},  // overlap's upper end
      {" 15350", Problem::station_in_gap, {" 15350", "2", "15320.5", "15400"}},        // text as passed in
  };
  for (const auto& c : cases) {
    const StationCheck check = zh_dlstr(chains, c.zhstr);
    EXPECT_FALSE(check.station_ok) << c.zhstr;
    EXPECT_EQ(check.zhdlstr, "") << c.zhstr;
    EXPECT_EQ(check.problem, c.problem) << c.zhstr;
    EXPECT_EQ(check.args, c.args) << c.zhstr;
  }
}

TEST_F(TwoChains, ParsingLetters) {
  EXPECT_EQ(zx_parse_station(chains, "b12820"), 0);  // a lower-case letter is no chain letter
  EXPECT_EQ(zx_parse_station(chains, "12820"), 12820);
  // Letters past the last segment (C) act as the last segment, up to U.
  EXPECT_NEAR(zx_parse_station(chains, "E15500"), 15470.5, 1e-9);
  EXPECT_NEAR(zx_parse_station(chains, "U15500"), 15470.5, 1e-9);
  EXPECT_THROW(zx_parse_station(chains, "V15500"), ComputeError);
  EXPECT_THROW(zx_parse_station(chains, "Z1"), ComputeError);
}

TEST_F(TwoChains, StationValueAndText) {
  struct Case {
    double chainage, station_value;
    const char* text;
  };
  const Case cases[] = {
      {15470.5, 15500, "CK15+500.000"},  // worked example
      {12600, 12600, "AK12+600.000"},
      {12850, 12850, "AK12+850.000"},  // on the back station: still before the chain
      {13050, 13000, "BK13+000.000"},
      {15370.5, 15320.5, "BK15+320.500"},
      {15370.6, 15400.1, "CK15+400.100"},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(sj_dl_chg(chains, c.chainage), c.station_value, 1e-9) << c.chainage;
    EXPECT_EQ(zx_station_text(chains, c.chainage), c.text) << c.chainage;
  }
}

TEST(NoChains, StationsAreContinuous) {
  const ChainTable none = no_broken_chains(kRouteEnd);
  EXPECT_EQ(none.chain_count, 0);
  EXPECT_EQ(none.chain_back[1], kRouteEnd);
  for (const char* text : {"12820", " 13000", "B12820", "15350"}) {
    const StationCheck check = zh_dlstr(none, text);
    EXPECT_TRUE(check.station_ok);
    EXPECT_EQ(check.zhdlstr, text);
  }
  EXPECT_EQ(zx_parse_station(none, "13000"), 13000);
  EXPECT_EQ(sj_dl_chg(none, 13000), 13000);
}

TEST(NoChains, DisplayTextRoundsWithCarry) {
  const ChainTable none = no_broken_chains(kRouteEnd);
  struct Case {
    double chainage;
    const char* text;
  };
  const Case cases[] = {
      {13000, "K13+000.000"},   {0, "K0+000.000"},          {12.3456, "K0+012.346"},
      {999.9996, "K1+000.000"}, {1999.9995001, "K2+000.000"}, {123456.7, "K123+456.700"},
      {-12.345, "K-0+012.345"}, {-1200, "K-1+200.000"},     {-0.0004, "K0+000.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(zx_station_text(none, c.chainage), c.text) << c.chainage;
}

// A route in feet writes US stations: hundreds, two digits of feet, two
// decimals, with the carry of the rounding and the chain letter.
TEST(UsStations, HundredsPlusFeetWithCarryAndLetter) {
  ChainTable feet = no_broken_chains(kRouteEnd);
  feet.notation = StationNotation::us_station;
  struct Case {
    double chainage;
    const char* text;
  };
  const Case cases[] = {
      {12820, "128+20.00"}, {0, "0+00.00"},       {5.5, "0+05.50"},      {99.996, "1+00.00"},
      {-12.345, "-0+12.35"}, {-0.004, "0+00.00"}, {123456.78, "1234+56.78"},
  };
  for (const auto& c : cases) EXPECT_EQ(zx_station_text(feet, c.chainage), c.text) << c.chainage;
  ChainTable chained = feet;
  chained.chain_count = 1;
  chained.chain_back[1] = 500;
  chained.chain_ahead[1] = 450;
  chained.chain_back[2] = chained.chain_ahead[2] = kRouteEnd;
  EXPECT_EQ(zx_station_text(chained, 600), "B5+50.00");
}

TEST(ShortestNumber, GeneralFormWithoutPadding) {
  EXPECT_EQ(shortest_general_text(12850), "12850");
  EXPECT_EQ(shortest_general_text(15320.5), "15320.5");
  EXPECT_EQ(shortest_general_text(0.1), "0.1");
  EXPECT_EQ(shortest_general_text(-1), "-1");
}

TEST(ReadBrokenChains, FilesWithoutChains) {
  const std::vector<std::string> files[] = {
      {},                                     // empty file
      {"", "12850 12800"},                    // first line empty
      {"   \t ", "12850 12800"},              // first line blank
      {"-1 0", "12850 12800", "15320.5 15400"},  // -1 switches the chains off
      {"-1"},                                 // a lone -1, as the manual writes it
      {" -1 ", "12850 12800"},
  };
  for (const auto& lines : files) {
    const ChainTable table = read_broken_chains(chain_file(lines), kRouteEnd);
    EXPECT_EQ(table.chain_count, 0) << lines.size();
    EXPECT_EQ(zh_dlstr(table, "12820").zhdlstr, "12820");
    EXPECT_EQ(zx_station_text(table, 13000), "K13+000.000");
  }
  const ChainTable empty = read_broken_chains(chain_file({}), kRouteEnd);
  const ChainTable none = no_broken_chains(kRouteEnd);
  EXPECT_EQ(empty.chain_back, none.chain_back);
  EXPECT_EQ(empty.chain_ahead, none.chain_ahead);
}

TEST(ReadBrokenChains, ListEndsAtFirstEmptyLineAndExtraFieldsAreIgnored) {
  const ChainTable table =
      read_broken_chains(chain_file({"  12850   12800  note", "", "not a chain"}), kRouteEnd);
  ASSERT_EQ(table.chain_count, 1);
  EXPECT_EQ(table.chain_ahead[1], 12800);
  EXPECT_EQ(table.chain_back[2], kRouteEnd);
}

// A chain whose back station lies below the ahead station of the chain
// before it lies before that chain along the route: reported, read as given.
TEST(ReadBrokenChains, ChainsOutOfOrderAreReported) {
  Warnings warnings;
  const ChainTable table =
      read_broken_chains(chain_file({"15320.5 15400", "12850 12800", "16000 16010"}), kRouteEnd, &warnings);
  EXPECT_EQ(table.chain_count, 3);
  EXPECT_EQ(table.chain_back[2], 12850);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].code, WarningCode::chains_out_of_order);
  EXPECT_EQ(warnings[0].where.line, 2);
  EXPECT_EQ(warnings[0].args, (std::vector<std::string>{"2", "1"}));
  Warnings none;
  read_broken_chains(chain_file({"12850 12800", "15320.5 15400"}), kRouteEnd, &none);
  EXPECT_TRUE(none.empty());
}

TEST(ReadBrokenChains, BadLinesFailWithFileAndLine) {
  struct Case {
    std::vector<std::string> lines;
    const char* where;
    const char* reason;
  };
  std::vector<std::string> twenty(20, "100 100");
  std::vector<std::string> more(twenty);
  more.push_back("not a number");  // never reached: the twentieth line fails first
  const Case cases[] = {
      {{"12850 12800", "15320.5"}, "route.dl, line 2", "missing"},               // one field
      {{"12850 12800", "K15+320 15400"}, "route.dl, line 2", "\"K15+320\""},   // back station
      {{"12850 12800m"}, "route.dl, line 1", "\"12800m\""},                    // ahead station
      {twenty, "route.dl, line 20", "at most 19"},
      {more, "route.dl, line 20", "at most 19"},
  };
  for (const auto& c : cases) {
    try {
      read_broken_chains(chain_file(c.lines), kRouteEnd);
      ADD_FAILURE() << c.where << ": no failure";
    } catch (const InputError& error) {
      const std::string detail = error.what();
      EXPECT_NE(detail.find(c.where), std::string::npos) << detail;
      EXPECT_NE(detail.find(c.reason), std::string::npos) << detail;
    }
  }
  twenty.pop_back();
  EXPECT_EQ(read_broken_chains(chain_file(twenty), kRouteEnd).chain_count, 19);
}

}  // namespace
}  // namespace kelvarn::stationing
