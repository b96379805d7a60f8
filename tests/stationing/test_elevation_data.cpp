// The elevation data file: the example of the file's description read whole
// (UTF-8 and GB18030, CRLF), English names, stations through broken chains,
// and every refusal with its line.

#include "stationing/elevation_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarn::stationing {
namespace {

// Each test feeds literal file bytes through one helper that decodes them and parses the result,
// so text encoding, line splitting, section parsing and station conversion are exercised together.
// Accepted input is checked through computed elevations, slopes and seat values, refused input
// through the exception's text or fields. The tests share this chain table without breaks as the
// default, and pass their own table when stations must cross an overlap or a gap.
const ChainTable kNoChains = no_broken_chains(20000);

// The fixed name levels.txt is what the refusal tests expect to find in front of the line number.
// Exceptions pass through to the caller.
ElevationData read(const std::string& bytes, const ChainTable& chains = kNoChains) {
  return read_elevation_data(decode_text("levels.txt", bytes), chains);
}

const char* const kExample =
    "[纵断面]\r\n"
    "# 变坡点桩号   高程      竖曲线半径\r\n"
    "K4+800        416.180\r\n"
    "K5+030        427.680   2000\r\n"
    "K5+300        416.880\r\n"
    "\r\n"
    "[横坡]\r\n"
    "# 桩号   左坡%   右坡%   [左旋转轴偏距  右旋转轴偏距]\r\n"
    "0        -2      -2\r\n"
    "[支座]\r\n"
    "# 幅     支座中心线距墩台中心线   路面至支座顶   支座高\r\n"
    "左幅     0.45                    1.95          0.098\r\n"
    "\t右幅\t0.45   1.95  0.098  \r\n";

TEST(ElevationData, ExampleOfTheDescription) {
  const ElevationData data = read(kExample);
  ASSERT_TRUE(data.profile);
  // The grades are 11.5/230 = 0.05 and -10.8/270 = -0.04, so the tangent length is 2000 * 0.09 / 2
  // = 90 and the curve starts at 4940. At 5000 the tangent gives 426.18, less 60 * 60 / 4000 =
  // 0.9.
  EXPECT_NEAR(data.profile->elevation(5000), 425.28, 1e-11);
  // External distance of the middle point: 90 * 90 / (2 * 2000) = 2.025.
  EXPECT_NEAR(data.profile->elements()[1].external, 2.025, 1e-12);
  EXPECT_TRUE(data.crossfall_given);
  // The only crossfall row stands at station 0 and still holds at 5000; slopes are in percent, so
  // 5 * -2% = -0.1.
  EXPECT_NEAR(data.cross_section.surface(5000, 5).rise, -0.1, 1e-15);
  ASSERT_TRUE(data.bearings_given && data.left_seat && data.right_seat);
  EXPECT_EQ(data.left_seat->e, 0.45);
  EXPECT_EQ(data.left_seat->depth, 1.95);
  EXPECT_EQ(data.right_seat->height, 0.098);
  // Comment lines and the blank line count, so the number matches what an editor shows.
  EXPECT_EQ(data.right_seat->line, 13);
}

TEST(ElevationData, Gb18030EnglishNamesAndOptionalSections) {
  // The Chinese names in GB18030, LF line ends.
  const std::string gb = "\x5b\xd7\xdd\xb6\xcf\xc3\xe6\x5d\n0 10\n100 12\n\x5b\xd6\xa7\xd7\xf9\x5d\n\xd3\xd2\xb7\xf9 0.5 2 0.1\n";
  const ElevationData chinese = read(gb);
  ASSERT_TRUE(chinese.profile);
  EXPECT_NEAR(chinese.profile->elevation(50), 11, 1e-13);
  EXPECT_FALSE(chinese.crossfall_given);
  // Without a crossfall section the cross section is still usable, as a level one.
  EXPECT_TRUE(chinese.cross_section.level());
  EXPECT_FALSE(chinese.left_seat);
  ASSERT_TRUE(chinese.right_seat);
  EXPECT_EQ(chinese.right_seat->e, 0.5);

  const ElevationData english = read(
      "[Profile]\n0 10\n100 12\n[crossfall]\n0 -2 -2 0.75 -0.75\n50 2 -2 0.75 -0.75\n[bearings]\nL 0.4 2 0.1\nr 0.4 2 0.1\n");
  EXPECT_TRUE(english.profile && english.crossfall_given && english.left_seat && english.right_seat);
  // Halfway between the rows at 0 and 50 the left slope is halfway from -2 to 2, so slopes are
  // interpolated linearly.
  EXPECT_NEAR(english.cross_section.at(25).left_slope, 0, 1e-15);

  // Zero is accepted for all three bearing values; only negative ones are refused below. A Chinese
  // header may also hold English deck names.
  const ElevationData bearings_only = read("[支座]\nleft 0 0 0\n");
  EXPECT_FALSE(bearings_only.profile);
  EXPECT_TRUE(bearings_only.bearings_given);
}

// Stations of every section in either form through the broken chains (an
// overlap 12850 / 12800): the lettered and the K forms agree.
TEST(ElevationData, StationsThroughBrokenChains) {
  const ChainTable chains = read_broken_chains(TextFile{"route.dl", {"12850 12800"}}, 20000);
  const ElevationData data = read("[profile]\nA12700 100\nBK12+820 101\n13000 102.5\n[crossfall]\nBK12+820 -2 -2\nB12900 2 2\n",
                                  chains);
  ASSERT_TRUE(data.profile);
  EXPECT_EQ(data.profile->start_station(), 12700);
  // Past the overlap the continuous station is 50 more than the written one: 12820 becomes 12870,
  // and the unlettered 13000 becomes 13050.
  EXPECT_EQ(data.profile->elements()[1].station, 12870);
  EXPECT_EQ(data.profile->end_station(), 13050);
  // The crossfall rows convert to 12870 and 12950, so 12910 is their midpoint, where -2 and 2
  // cancel.
  EXPECT_NEAR(data.cross_section.at(12910).left_slope, 0, 1e-14);
}

TEST(ElevationData, RefusalsNameFileAndLine) {
  struct Case {
    const char* name;
    const char* text;
    int line;
    const char* reason;
  };
  // A fault in a row is reported at that row, an empty section at its header. In the overlapping
  // curves both tangents are 2500.04 * 0.04 / 2 = 50.0008, together just over the 100 between the
  // two points.
  const Case cases[] = {
      {"data before a section", "# levels\n0 10\n[profile]\n", 2, "before the first section"},
      {"unknown section", "[profile]\n0 10\n100 11\n[superelevation]\n", 4, "unknown section"},
      {"unclosed header", "[profile\n", 1, "must end"},
      {"repeated section", "[profile]\n0 10\n100 11\n[纵断面]\n", 4, "repeated"},
      {"station not a station", "[profile]\n22x70 10\n100 11\n", 2, "profile station \"22x70\" is not a station"},
      {"K station malformed", "[profile]\nK5+60.5 10\n100 11\n", 2, "is not a station"},
      {"elevation not a number", "[profile]\n0 1O.5\n100 11\n", 2, "elevation \"1O.5\" is not a number"},
      {"radius not a number", "[profile]\n0 10\n50 11 R2000\n100 10\n", 3, "radius"},
      {"profile row too long", "[profile]\n0 10 0 5\n", 2, "optional radius"},
      {"profile row too short", "[profile]\n0\n", 2, "optional radius"},
      {"one profile row", "[profile]\n0 10\n", 2, "at least two"},
      {"empty profile", "[profile]\n# nothing\n", 1, "at least two"},
      {"profile not increasing", "[profile]\n0 10\nK0+100 11\n100 12\n", 4, "must increase"},
      {"negative radius", "[profile]\n0 10\n100 12 -500\n200 10\n", 3, "negative"},
      {"overlapping curves", "[profile]\n-200 6\n0 10 2500.04\n100 8 2500.04\n300 12\n", 4, "overlap"},
      {"crossfall four fields", "[crossfall]\n0 -2 -2 0.75\n", 2, "two pivot offsets"},
      {"crossfall slope not a number", "[crossfall]\n0 -2% -2\n", 2, "left slope"},
      {"crossfall pivots crossed", "[crossfall]\n0 -2 -2 0 0\n100 -2 -2 -0.75 0.75\n", 3, "left pivot"},
      {"crossfall not increasing", "[crossfall]\n100 -2 -2\n100 2 -2\n", 3, "must increase"},
      {"empty crossfall", "[profile]\n0 1\n9 2\n[crossfall]\n", 4, "no rows"},
      {"bearing row three fields", "[bearings]\n左幅 0.45 1.95\n", 2, "a deck, e, D and h"},
      {"bearing row five fields", "[bearings]\n左幅 0.45 1.95 0.1 0\n", 2, "a deck, e, D and h"},
      {"unknown deck", "[bearings]\n中幅 0.45 1.95 0.098\n", 2, "unknown deck"},
      {"repeated deck", "[bearings]\nleft 0.45 1.95 0.098\nL 0.45 1.95 0.098\n", 3, "second bearing row"},
      {"negative e", "[bearings]\nR -0.45 1.95 0.098\n", 2, "negative"},
      {"negative h", "[bearings]\nR 0.45 1.95 -0.098\n", 2, "negative"},
      {"D not a number", "[bearings]\nR 0.45 abc 0.098\n", 2, "depth D"},
      {"empty bearings", "[bearings]\n\n", 1, "no rows"},
  };
  for (const Case& c : cases) {
    try {
      read(c.text);
      ADD_FAILURE() << "accepted: " << c.name;
    } catch (const InputError& error) {
      const std::string detail = error.what();
      EXPECT_EQ(detail.rfind("levels.txt, line " + std::to_string(c.line) + ":", 0), 0u) << c.name << ": " << detail;
      EXPECT_NE(detail.find(c.reason), std::string::npos) << c.name << ": " << detail;
    }
  }
}

// A station in a gap fails as the chain check fails it, naming the line.
TEST(ElevationData, StationInAGap) {
  const ChainTable chains = read_broken_chains(TextFile{"route.dl", {"15320.5 15400"}}, 20000);
  try {
    // 15350 lies between the back station 15320.5 and the ahead station 15400, so it does not
    // exist on the route.
    read("[profile]\n15000 10\nK15+350 11\n", chains);
    ADD_FAILURE() << "accepted";
  } catch (const CheckFailed& failure) {
    EXPECT_EQ(failure.problem(), kelvarn::Problem::station_in_gap);
    EXPECT_EQ(failure.where().file, "levels.txt");
    EXPECT_EQ(failure.where().line, 3);
  }
}

}  // namespace
}  // namespace kelvarn::stationing
