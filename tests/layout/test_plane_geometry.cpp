// Plane geometry of the layout: distances, vertex angles, line crossings and
// points along a segment or a bearing.
#include "layout/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/failure.h"

namespace {

using kelvarn::ComputeError;
using kelvarn::alignment::kPi;
using namespace kelvarn::layout;

// The 3-4-5 triangle has squares and a root that are exact in double, so the distances can be
// compared with EXPECT_EQ, in both directions.
TEST(PlaneDistance, PointsAndStationRecords) {
  EXPECT_EQ(pt_pt({0, 0}, {3, 4}), 5);
  EXPECT_EQ(pt_pt({3, 4}, {0, 0}), 5);
  // www measures the plane points only, whatever the stations and distances.
  const struct { double s1, d1, s2, d2; } records[] = {{0, 0, 0, 0}, {100, 7, 2500.5, -3}, {-12, 1e9, 12, 0}};
  for (const auto& r : records) {
    EXPECT_EQ(www({r.s1, 0, 0, r.d1}, {r.s2, 3, 4, r.d2}), 5) << r.s1 << " " << r.s2;
  }
  // The true distance, about 1.4e200, would fit a double, but 1e200 squared is 1e400 and does not.
  // A distance taken with std::hypot would stay finite here, so switching to it changes which
  // input fails.
  EXPECT_THROW(pt_pt({0, 0}, {1e200, 1e200}), ComputeError);  // the square overflows
}

// The vertex is the middle argument, and the angle is unsigned, from 0 to 180 degrees: the arms
// (0, 1) and (-1, -1) give 135 whichever way one turns.
TEST(PlaneAngle, VertexAngleInDegrees) {
  const struct { Point p1, v, p2; double degrees; } cases[] = {
      {{1, 0}, {0, 0}, {0, 1}, 90},
      {{1, 0}, {0, 0}, {1, 1}, 45},
      {{0, 1}, {0, 0}, {-1, -1}, 135},
      {{3000010, 500000}, {3000000, 500000}, {3000000, 500010}, 90},  // plane coordinates of a real site
      // Nearly collinear points whose cosine rounds just past +-1: clamped.
      {{-1.1190685481328508, 0.8288072128939022}, {0, 0}, {-2.2381370962657017, 1.6576144257878045}, 0},
      {{-0.9304977446029983, 0.732595242378036}, {0, 0}, {1.8609954892059966, -1.465190484756072}, 180},
  };
  for (const auto& c : cases) {
    // Without the clamp, acos of a value past 1 is NaN, which fails this check. The tolerance is
    // also tight: a cosine one rounding step below 1 already gives about 8.5e-7 degrees instead of
    // 0.
    EXPECT_NEAR(kxbab(c.p1, c.v, c.p2), c.degrees, 1e-9) << c.p1.x << "," << c.p1.y;
  }
}

// An arm of zero length has no direction, and a cosine of exactly 1 or -1 is refused too, while
// one that rounds past those values is clamped to 0 or 180 in the test above.
TEST(PlaneAngle, FailsWithoutAnAngle) {
  const struct { Point p1, v, p2; const char* why; } cases[] = {
      {{0, 0}, {0, 0}, {1, 1}, "vertex on the first point"},
      {{1, 1}, {2, 2}, {2, 2}, "vertex on the second point"},
      {{1, 0}, {0, 0}, {2, 0}, "collinear, same side (cosine exactly 1)"},
      {{1, 0}, {0, 0}, {-1, 0}, "collinear, opposite sides (cosine exactly -1)"},
  };
  for (const auto& c : cases) EXPECT_THROW(kxbab(c.p1, c.v, c.p2), ComputeError) << c.why;
}

// The two point pairs are not interchangeable: the first spans an unbounded line, the second a
// closed segment. In the second row the crossing (1, 0) lies between the first two points but
// outside y = 1 to 3, so on_segment is false.
TEST(PlaneLines, CrossingOfALineWithASegment) {
  const struct {
    double x1, y1, x2, y2, x3, y3, x4, y4;
    double x, y;
    bool on_segment;
    const char* why;
  } cases[] = {
      {0, 0, 2, 0, 1, -1, 1, 1, 1, 0, true, "square crossing inside the segment"},
      {0, 0, 2, 0, 1, 1, 1, 3, 1, 0, false, "segment beyond the crossing"},
      {1, -5, 1, 5, 0, 0, 2, 2, 1, 1, true, "vertical first line"},
      {0, 0, 2, 0, 5, -1, 5, 1, 5, 0, true, "line 1 is unbounded beyond its two points"},
      {0, 0, 2, 0, 1, 0, 1, 2, 1, 0, true, "crossing at an end: the segment is closed"},
      // 0.4 mm beyond the end adds 0.8 mm to the sum of distances: accepted;
      // 0.6 mm adds 1.2 mm: refused.
      {0, 0, 2, 0, 1, 0.0004, 1, 2, 1, 0, true, "0.4 mm short of the segment"},
      {0, 0, 2, 0, 1, 0.0006, 1, 2, 1, 0, false, "0.6 mm short of the segment"},
  };
  for (const auto& c : cases) {
    const LineIntersection r = line_line_int(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4);
    // A crossing off the segment still counts as found: parallel stays false and the point is
    // filled in, so on_segment has to be read separately.
    EXPECT_FALSE(r.parallel) << c.why;
    EXPECT_NEAR(r.point.x, c.x, 1e-12) << c.why;
    EXPECT_NEAR(r.point.y, c.y, 1e-12) << c.why;
    EXPECT_EQ(r.on_segment, c.on_segment) << c.why;
  }
}

TEST(PlaneLines, ParallelLinesHaveNoCrossing) {
  const struct { double x1, y1, x2, y2, x3, y3, x4, y4; const char* why; } cases[] = {
      {1, 0, 1, 5, 3, 0, 3, 5, "two vertical lines"},
      {0, 0, 2, 1, 0, 3, 4, 5, "two oblique lines of the same slope"},
      {0, 0, 2, 1, 4, 2, 6, 3, "the segment on line 1 itself"},
  };
  for (const auto& c : cases) {
    const LineIntersection r = line_line_int(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4);
    EXPECT_TRUE(r.parallel) << c.why;
    EXPECT_FALSE(r.on_segment) << c.why;
    // (0, 0) is also a possible real crossing, so only the parallel flag tells the two apart.
    EXPECT_EQ(r.point.x, 0) << c.why;
    EXPECT_EQ(r.point.y, 0) << c.why;
  }
}

// The distance is signed and not limited to the segment: on a length of 10, 15 runs past the end
// and -2 lies behind the start.
TEST(PlaneSegment, PointAtADistanceFromTheStart) {
  const Point a{0, 0}, b{10, 0};
  const struct { double c, x; } cases[] = {{4, 4}, {15, 15}, {0, 0}, {-2, -2}};
  for (const auto& c : cases) {
    const Point p = xnd(a, b, c.c);
    EXPECT_NEAR(p.x, c.x, 1e-12) << c.c;
    EXPECT_EQ(p.y, 0) << c.c;
  }
  // At the segment's length the end point itself, not a rounded copy.
  const Point far{3000123.456, 500987.654};
  const Point near{3000100.001, 500950.002};
  // At x near 3,000,000 neighbouring doubles are about 5e-10 apart, so start plus scaled direction
  // may miss the end by a rounding step. The exact comparisons below hold that out.
  const Point end = xnd(near, far, pt_pt(near, far));
  EXPECT_EQ(end.x, far.x);
  EXPECT_EQ(end.y, far.y);
  EXPECT_EQ(xnd(a, b, 10).x, 10);
  // A zero-length segment has no direction, except for the distance 0.
  EXPECT_THROW(xnd({2, 3}, {2, 3}, 1.5), ComputeError);
  EXPECT_EQ(xnd({2, 3}, {2, 3}, 0).x, 2);
}

// x points north and y east, with bearings clockwise from north. A positive pier line distance
// runs along bearing + skew - 180 degrees: for 0, 60 and 2 that is -120 degrees, giving (99,
// 198.268).
TEST(PlaneDirections, OffsetAndPierLinePoints) {
  // North-going route at (100, 200): the left side is west (negative y).
  const Point p{100, 200};
  const struct { Point got; double x, y; const char* why; } cases[] = {
      {polar_point(p, 5, kPi / 2), 100, 205, "bearing east"},
      {offset_point(p, 0, 5), 100, 195, "positive offset lies left of the station direction"},
      {offset_point(p, 0, -5), 100, 205, "negative offset lies right"},
      {offset_point(p, kPi / 2, 5), 105, 200, "east-going route: left is north"},
      {pier_line_point(p, 0, kPi / 2, 5), 100, 195, "square pier line runs toward the left at d > 0"},
      {pier_line_point(p, 0, kPi / 3, 2), 100 - 2 * std::cos(kPi / 3), 200 - 2 * std::sin(kPi / 3),
       "skewed 60 degrees"},
  };
  for (const auto& c : cases) {
    // The cosine of the double nearest pi / 2 is about 6e-17, not 0, hence a tolerance even for
    // the square cases.
    EXPECT_NEAR(c.got.x, c.x, 1e-12) << c.why;
    EXPECT_NEAR(c.got.y, c.y, 1e-12) << c.why;
  }
  EXPECT_THROW(polar_point(p, std::numeric_limits<double>::infinity(), 0), ComputeError);
  EXPECT_THROW(offset_point(p, std::nan(""), 1), ComputeError);
}

}  // namespace
