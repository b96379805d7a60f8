// The crossfall: the surface at an offset on both sides and between the
// pivots, the linear transition and the held ends, and the refusals.

#include "alignment/cross_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/failure.h"

namespace kelvarn::alignment {
namespace {

// A divided road: -2 % on both sides, pivots on the median edges 0.75 / -0.75.
TEST(CrossSection, SurfaceOnBothSidesAndBetweenThePivots) {
  const CrossSection section({{0, -2, -2, 0.75, -0.75}});
  struct Case {
    double offset, rise, crossfall;
  };
  const Case cases[] = {
      {5.75, -0.10, -2},   // H = 100: z = 99.90
      {0.75, 0, -2},       // on the left pivot: the left side
      {0.5, 0, 0},         // between the pivots: level, crossfall 0
      {0, 0, 0},
      {-0.75, 0, -2},      // on the right pivot
      {-10.75, -0.20, -2},
  };
  for (const Case& c : cases) {
    const SurfacePoint p = section.surface(500, c.offset);
    EXPECT_NEAR(100 + p.rise, 100 + c.rise, 1e-12) << c.offset;
    EXPECT_EQ(p.crossfall, c.crossfall) << c.offset;
  }
}

// -2/-2 at 100 to +4/-4 at 200 (a superelevation transition rising on the
// left): +1/-3 at 150, held before 100 and after 200; pivots move with it.
TEST(CrossSection, LinearTransitionHeldAtTheEnds) {
  const CrossSection section({{100, -2, -2, 0, 0}, {200, 4, -4, 1, -1}});
  struct Case {
    double station, left, right, left_pivot, right_pivot;
  };
  const Case cases[] = {
      {150, 1, -3, 0.5, -0.5}, {100, -2, -2, 0, 0}, {200, 4, -4, 1, -1}, {-1e6, -2, -2, 0, 0},
      {1e6, 4, -4, 1, -1},     {125, -0.5, -2.5, 0.25, -0.25},
  };
  for (const Case& c : cases) {
    const Crossfall f = section.at(c.station);
    EXPECT_NEAR(f.left_slope, c.left, 1e-14) << c.station;
    EXPECT_NEAR(f.right_slope, c.right, 1e-14) << c.station;
    EXPECT_NEAR(f.left_pivot, c.left_pivot, 1e-14) << c.station;
    EXPECT_NEAR(f.right_pivot, c.right_pivot, 1e-14) << c.station;
  }
  // At 150, 5.5 m left: +1 % over 5 m from the pivot 0.5; 3.5 m right:
  // -3 % over 3 m from the pivot -0.5.
  EXPECT_NEAR(section.surface(150, 5.5).rise, 0.05, 1e-14);
  EXPECT_NEAR(section.surface(150, -3.5).rise, -0.09, 1e-14);
}

TEST(CrossSection, LevelWithoutRows) {
  const CrossSection section;
  EXPECT_TRUE(section.level());
  EXPECT_EQ(section.surface(123, 7.5).rise, 0);
  EXPECT_EQ(section.surface(123, -7.5).crossfall, 0);
}

TEST(CrossSection, Refusals) {
  struct Case {
    const char* name;
    std::vector<CrossfallRow> rows;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"left pivot right of the right pivot", {{0, -2, -2, -0.75, 0.75, 4}}, 4, "left pivot"},
      {"stations not increasing", {{10, -2, -2, 0, 0, 4}, {10, 2, -2, 0, 0, 5}}, 5, "must increase"},
      {"decreasing", {{10, -2, -2, 0, 0, 4}, {5, 2, -2, 0, 0, 6}}, 6, "must increase"},
      {"not finite", {{0, INFINITY, -2, 0, 0, 4}}, 4, "not finite"},
  };
  for (const Case& c : cases) {
    try {
      CrossSection section(c.rows, "levels.txt");
      ADD_FAILURE() << "accepted: " << c.name;
    } catch (const InputError& error) {
      const std::string detail = error.what();
      EXPECT_EQ(detail.rfind("levels.txt, line " + std::to_string(c.line) + ":", 0), 0u) << detail;
      EXPECT_NE(detail.find(c.reason), std::string::npos) << detail;
    }
  }
  EXPECT_THROW(CrossSection().surface(NAN, 1), ComputeError);
  EXPECT_THROW(CrossSection().surface(1, NAN), ComputeError);
}

}  // namespace
}  // namespace kelvarn::alignment
