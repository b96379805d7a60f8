// The strict station reader: both written forms, the chain letter, the checks
// of the broken chains and every kind of text that is not a station.  The
// route has an overlap of 50 m at 12850 / 12800 and a gap of 79.5 m at
// 15320.5 / 15400.

#include "stationing/station_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarn::stationing {
namespace {

const ChainTable& two_chains() {
  static const ChainTable chains =
      read_broken_chains(TextFile{"route.dl", {"12850 12800", "15320.5 15400"}}, 20000);
  return chains;
}

const StationSource kSource{"levels.txt", 7, "profile station"};

TEST(StationText, BothFormsGiveTheSameChainage) {
  struct Case {
    const char* text;
    double chainage;
  };
  const Case cases[] = {
      {"12600", 12600},
      {"K12+600", 12600},
      {"12600.25", 12600.25},
      {"K12+600.250", 12600.25},
      {"K12+600.25", 12600.25},
      {"B12820", 12870},  // 12820 - (12800 - 12850)
      {"BK12+820", 12870},
      {"BK12+820.000", 12870},
      {"13000", 13050},    // letter B added by the chain check
      {"K13+000", 13050},
      {"C15500", 15470.5},  // 15500 - 79.5 + 50
      {"K15+500", 15470.5},
      {"-12.5", -12.5},
      {"K-0+012.345", -12.345},
      {"K0+000", 0},
      {" \tK5+030 ", 5030},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(read_station(two_chains(), c.text, kSource), c.chainage) << c.text;
  const ChainTable none = no_broken_chains(20000);
  // K without '+' is the chain letter K: the same conversion as zx_parse_station.
  EXPECT_EQ(read_station(two_chains(), "K5030", kSource), zx_parse_station(two_chains(), "K5030"));
  // The K notation is exact to the bit: km * 1000 + metres.
  EXPECT_EQ(read_station(none, "K4+940.125", kSource), 4940.125);
  EXPECT_EQ(read_station(none, "K5+030.1", kSource), 5030.1);
}

TEST(StationText, GrammarSeparatesLetterAndForm) {
  const auto k = parse_station_text("BK12+820.5");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->chain_letter, 'B');
  EXPECT_TRUE(k->k_notation);
  EXPECT_EQ(k->value, 12820.5);
  const auto plain = parse_station_text("K12820");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->chain_letter, 'K');
  EXPECT_FALSE(plain->k_notation);
  EXPECT_EQ(plain->value, 12820);
}

TEST(StationText, TextsThatAreNoStationAreRefusedWithFileLineAndField) {
  const char* refused[] = {"",       "  ",        "22x70",    "a2298",      "K5+",         "K5+60.5",
                           "K5+1000", "K5+030.",  "K+030",    "K5+03a",     "K5+030.2.5",  "KK",
                           "B",      "BK5",      "5+030",    "K5+-30",     "K 5+030",     "K5+030x",
                           "bK5+030", "12820m",  "K1e3+000", "--5",        "K5++030",     "BB12820"};
  for (const char* text : refused) {
    try {
      read_station(two_chains(), text, kSource);
      ADD_FAILURE() << "accepted: \"" << text << "\"";
    } catch (const InputError& error) {
      const std::string detail = error.what();
      EXPECT_NE(detail.find("levels.txt, line 7"), std::string::npos) << detail;
      EXPECT_NE(detail.find("profile station"), std::string::npos) << detail;
    }
  }
}

// A station in the gap, or in the overlap without its letter, fails as zh_dlstr
// fails it: the same message, its detail naming file, line and field.
TEST(StationText, GapAndOverlapFailAsTheChainCheck) {
  struct Case {
    const char* text;
    const char* same_as;
  };
  const Case cases[] = {{"15350", "15350"}, {"K15+350", "15350"}, {"12820", "12820"}, {"K12+820", "12820"}};
  for (const Case& c : cases) {
    const StationCheck check = zh_dlstr(two_chains(), c.same_as);
    ASSERT_FALSE(check.station_ok);
    try {
      read_station(two_chains(), c.text, kSource);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const CheckFailed& failure) {
      EXPECT_EQ(failure.problem(), check.problem) << c.text;
      EXPECT_EQ(failure.args(), check.args) << c.text;
      EXPECT_EQ(failure.where().file, kSource.file) << c.text;
      EXPECT_EQ(failure.where().line, kSource.line) << c.text;
      EXPECT_EQ(failure.where().field, kSource.field) << c.text;
    }
  }
  // A letter beyond the table is an input error, not a crash.
  EXPECT_THROW(read_station(two_chains(), "Z100", kSource), InputError);
  EXPECT_THROW(read_station(two_chains(), "VK0+100", kSource), InputError);
}

}  // namespace
}  // namespace kelvarn::stationing
