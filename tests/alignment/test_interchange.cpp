// The interchange engine: reading the element file, the S-spiral split, the
// element table and the station query, against the worked ramp (a straight,
// a spiralled right-hand curve, a straight, an S-spiral and a spiralled left
// arc) and against an independent numerical integration of the heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "alignment/interchange.h"
#include "common/failure.h"
#include "common/text_input.h"

namespace kelvarn::alignment {
namespace {

// The worked ramp, the same text as examples/interchange.txt.
const std::string kRampText =
    "0.000,3000.000,5000.000,36.5212\n"
    "9999 9999 139.684\n"
    "9999 300 60\n"
    "300 300 96.721\n"
    "300 9999 60\n"
    "9999 9999 80\n"
    "600 -400 100\n"
    "-400 -400 50\n"
    "-400 9999 70\n";

// Every kind of element, the bearing passing north (350 degrees at the
// start, then through 360 on the right turns and back on the left ones).
const std::string kEveryKindText =
    "100,1000,2000,350\n"
    "9999 9999 20\n"
    "9999 300 40\n"
    "300 300 30\n"
    "300 120 25\n"
    "120 500 35\n"
    "500 -250 60\n"
    "-250 -250 20\n"
    "-250 -700 30\n"
    "-700 9999 40\n"
    "9999 9999 10\n";

InterchangeTable read(const std::string& text) {
  return ht_read_alignment(decode_text("ramp.txt", text));
}

InterchangeTable prepared(const std::string& text) {
  InterchangeTable table = read(text);
  ht_prepare(table);
  return table;
}

std::string lines(const std::string& head, const std::string& row, int count) {
  std::string text = head;
  for (int k = 0; k < count; ++k) text += row;
  return text;
}

// The difference of two bearings, folded into (-pi, pi].
double bearing_gap(double a, double b) { return std::remainder(a - b, kTwoPi); }

class RampExample : public ::testing::Test {
 protected:
  InterchangeTable table = prepared(kRampText);
};

TEST_F(RampExample, ElementStartsAndRouteEnd) {
  const double starts[] = {0,       139.684, 199.684, 296.405, 356.405,
                           436.405, 476.405, 536.405, 586.405, 656.405};
  ASSERT_EQ(table.el_count(), 9);
  ASSERT_EQ(table.rows.size(), 10u);
  for (int j = 1; j <= 10; ++j) EXPECT_NEAR(table.el(j).el_station, starts[j - 1], 5e-4) << j;

  EXPECT_NEAR(table.ht_start_bearing, deg_to_rad(36.87), 1e-12);
  const ElementRow& end = table.el(10);
  EXPECT_NEAR(end.el_x, 3378.645, 5e-4);
  EXPECT_NEAR(end.el_y, 5517.543, 5e-4);
  EXPECT_NEAR(rad_to_deg(end.el_bearing), 52.2388, 5e-5);
  EXPECT_EQ(end.el_r_start, kInfinite);
  EXPECT_EQ(end.el_r_end, kInfinite);
  EXPECT_EQ(end.el_length, 0);

  const InterchangeRoute route(table);
  EXPECT_EQ(route.start_station(), 0);
  EXPECT_EQ(route.end_station(), end.el_station);
}

TEST_F(RampExample, SSpiralSplitAtItsInflection) {
  ASSERT_EQ(table.input.size(), 9u);
  const ElementInput split[] = {{600, kInfinite, 40}, {kInfinite, -400, 60}};
  for (int k = 0; k < 2; ++k) {
    const ElementRow& row = table.el(6 + k);
    EXPECT_EQ(row.el_r_start, split[k].r_start) << 6 + k;
    EXPECT_EQ(row.el_r_end, split[k].r_end) << 6 + k;
    EXPECT_NEAR(row.el_length, split[k].length, 1e-12) << 6 + k;
    EXPECT_EQ(table.input[5 + k].r_end, split[k].r_end) << "input row " << 6 + k;
  }
  EXPECT_EQ(table.el(8).el_r_start, -400);  // the rows after it moved down by one
}

TEST_F(RampExample, ExampleFileReadsLikeTheText) {
  const std::string path = std::string(KELVARN_SOURCE_DIR) + "/examples/interchange.txt";
  const InterchangeTable from_file = ht_read_alignment(read_text_file(path));
  const InterchangeTable from_text = read(kRampText);
  EXPECT_EQ(from_file.ht_start_station, from_text.ht_start_station);
  EXPECT_EQ(from_file.ht_start_x, from_text.ht_start_x);
  EXPECT_EQ(from_file.ht_start_y, from_text.ht_start_y);
  EXPECT_EQ(from_file.ht_start_bearing, 36.5212);
  ASSERT_EQ(from_file.input.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(from_file.input[k].r_start, from_text.input[k].r_start) << k;
    EXPECT_EQ(from_file.input[k].r_end, from_text.input[k].r_end) << k;
    EXPECT_EQ(from_file.input[k].length, from_text.input[k].length) << k;
  }
}

TEST_F(RampExample, StationQueries) {
  struct Query { double station, x, y, bearing_deg; };
  const Query worked[] = {
      {-10.0, 2992.000, 4994.000, 36.8700},  // start tangent extended backwards
      {0.0, 3000.000, 5000.000, 36.8700},
      {250.0, 3192.515, 5158.370, 52.2092},  // on the first arc
      {600.0, 3344.959, 5472.311, 55.4940},  // in the last spiral, -400 to the tangent
      {700.0, 3405.341, 5552.008, 52.2388},  // end tangent extended
  };
  const InterchangeRoute route(table);
  for (const Query& q : worked) {
    const RoutePoint p = ht_station_to_xy(table, q.station);
    EXPECT_NEAR(p.x, q.x, 5e-4) << q.station;
    EXPECT_NEAR(p.y, q.y, 5e-4) << q.station;
    EXPECT_NEAR(rad_to_deg(p.bearing), q.bearing_deg, 5e-5) << q.station;
    const RoutePoint r = route.at(q.station);
    EXPECT_EQ(r.x, p.x);
    EXPECT_EQ(r.bearing, p.bearing);
  }
}

// A boundary station belongs to the later element: spoiling the earlier
// element's row must not move the point there.
TEST_F(RampExample, BoundaryStationIsTheStartOfTheLaterElement) {
  for (int j = 2; j <= table.el_count(); ++j) {
    const double station = table.el(j).el_station;
    const RoutePoint expected = ht_station_to_xy(table, station);
    EXPECT_NEAR(expected.x, table.el(j).el_x, 1e-9) << j;
    EXPECT_NEAR(expected.y, table.el(j).el_y, 1e-9) << j;
    EXPECT_NEAR(expected.bearing, table.el(j).el_bearing, 1e-12) << j;

    InterchangeTable spoiled = table;
    spoiled.el(j - 1).el_x += 1;
    spoiled.el(j - 1).el_y += 1;
    spoiled.el(j - 1).el_bearing += 0.1;
    const RoutePoint p = ht_station_to_xy(spoiled, station);
    EXPECT_EQ(p.x, expected.x) << j;
    EXPECT_EQ(p.y, expected.y) << j;
    EXPECT_EQ(p.bearing, expected.bearing) << j;
  }
}

// An arc of no length has no station of its own: the search passes over it.
TEST(InterchangeQuery, ZeroLengthElementIsSkipped) {
  const InterchangeTable table =
      prepared("0,0,0,0\n9999 9999 50\n300 300 0\n200 200 30\n9999 9999 20\n");
  ASSERT_EQ(table.el_count(), 4);
  EXPECT_EQ(table.el(2).el_station, table.el(3).el_station);
  EXPECT_NEAR(ht_station_to_xy(table, 50).bearing, 0, 1e-15);
  EXPECT_NEAR(ht_station_to_xy(table, 60).bearing, 10.0 / 200, 1e-15);
  EXPECT_NEAR(ht_station_to_xy(table, 80).bearing, 30.0 / 200, 1e-15);
}

// At every element boundary the query is continuous, and just before it the
// query reproduces the element's own change of X, Y and bearing.
TEST(InterchangeQuery, ContinuousAtEveryBoundary) {
  for (const std::string* text : {&kRampText, &kEveryKindText}) {
    const InterchangeTable table = prepared(*text);
    const int n = table.el_count();
    for (int j = 2; j <= n + 1; ++j) {
      const ElementRow& before = table.el(j - 1);
      const ElementRow& here = table.el(j);
      const auto curvature = [](double r) { return r == kInfinite ? 0.0 : 1 / std::abs(r); };
      const double delta = 1e-7;
      const double turn_bound =
          delta * std::max(curvature(before.el_r_end), curvature(here.el_r_start)) + 1e-12;
      const RoutePoint on = ht_station_to_xy(table, here.el_station);
      for (const double side : {-delta, delta}) {
        const RoutePoint p = ht_station_to_xy(table, here.el_station + side);
        EXPECT_LE(std::hypot(p.x - on.x, p.y - on.y), delta * (1 + 1e-3)) << j << " " << side;
        EXPECT_LE(std::abs(bearing_gap(p.bearing, on.bearing)), turn_bound) << j << " " << side;
      }

      const double just_before = std::nextafter(here.el_station, -INFINITY);
      const RoutePoint end = ht_station_to_xy(table, just_before);
      EXPECT_NEAR(end.x - before.el_x, before.el_dx, 1e-9) << j;
      EXPECT_NEAR(end.y - before.el_y, before.el_dy, 1e-9) << j;
      EXPECT_NEAR(bearing_gap(end.bearing - before.el_bearing, before.el_turn), 0, 1e-12) << j;
    }
  }
}

TEST(InterchangeBuild, ElementStartBearingsLieOnTheCircle) {
  const InterchangeTable table = prepared(kEveryKindText);
  bool wrapped = false;
  for (int j = 1; j <= table.el_count() + 1; ++j) {
    EXPECT_GE(table.el(j).el_bearing, 0) << j;
    EXPECT_LT(table.el(j).el_bearing, kTwoPi) << j;
    if (j > 1 && table.el(j).el_bearing < table.el(j - 1).el_bearing - kPi) wrapped = true;
  }
  EXPECT_TRUE(wrapped) << "the route should pass north";
  // The query inside an element is not reduced.
  EXPECT_GT(ht_station_to_xy(table, table.el(5).el_station - 1e-3).bearing, kTwoPi);

  // A whole circle, and a bearing a hair left of north that a full turn added
  // would round up to exactly 2 pi: both are north.
  for (const char* bearing : {"360", "-1e-15"}) {
    const InterchangeTable north = prepared(std::string("0,0,0,") + bearing + "\n9999 9999 10\n");
    EXPECT_EQ(north.el(1).el_bearing, 0) << bearing;
    EXPECT_EQ(north.el(2).el_bearing, 0) << bearing;
  }
}

// Headings integrated numerically (composite Simpson rule of cos and sin of a
// heading whose curvature runs linearly from k1 to k2), one element at a time.
struct Chord {
  double x, y, bearing;
};

Chord integrate(double theta, double k1, double k2, double length, double d) {
  const auto heading = [&](double s) { return theta + k1 * s + (k2 - k1) * s * s / (2 * length); };
  const int steps = 4000;
  const double h = d / steps;
  double x = 0, y = 0;
  for (int k = 0; k <= steps; ++k) {
    const double w = (k == 0 || k == steps) ? 1 : (k % 2 ? 4 : 2);
    x += w * std::cos(heading(k * h));
    y += w * std::sin(heading(k * h));
  }
  return {x * h / 3, y * h / 3, heading(d)};
}

TEST(InterchangeQuery, ElementsAgreeWithIntegratedHeadings) {
  struct Case { double r1, r2, length; };
  const Case cases[] = {
      {1000, 1010, 100},  // a ramp spiral far from its origin, where the series give way
      {1010, 1000, 100},  {-1000, -1010, 100}, {600, 250, 50},  {250, 600, 50},
      {-300, -120, 40},   {9999, 300, 60},     {300, 9999, 60}, {9999, -400, 60},
      {-400, 9999, 70},   {300, 300, 96.721},  {-80, -80, 200}, {9999, 9999, 100},
  };
  const auto curvature = [](double r) { return r == kInfinite ? 0.0 : 1 / r; };
  for (const Case& c : cases) {
    const InterchangeTable table =
        prepared("10,1000,2000,30.15\n" + std::to_string(c.r1) + " " + std::to_string(c.r2) +
                 " " + std::to_string(c.length) + "\n");
    ASSERT_EQ(table.el_count(), 1);
    const double theta = table.ht_start_bearing, k1 = curvature(c.r1), k2 = curvature(c.r2);
    EXPECT_NEAR(table.el(1).el_turn, c.length * (k1 + k2) / 2, 1e-15) << c.r1 << " " << c.r2;
    for (const double d : {0.3 * c.length, 0.5 * c.length, 0.9 * c.length, c.length}) {
      const Chord ref = integrate(theta, k1, k2, c.length, d);
      const RoutePoint p = ht_station_to_xy(table, 10 + d);
      EXPECT_NEAR(p.x - 1000, ref.x, 1e-9) << c.r1 << " " << c.r2 << " d " << d;
      EXPECT_NEAR(p.y - 2000, ref.y, 1e-9) << c.r1 << " " << c.r2 << " d " << d;
      EXPECT_NEAR(bearing_gap(p.bearing, ref.bearing), 0, 1e-13)
          << c.r1 << " " << c.r2 << " d " << d;
    }
  }
}

TEST(InterchangeBuild, SpiralBetweenTwoRadiiTurnsByTheMeanCurvature) {
  const InterchangeTable table = prepared("0,0,0,0\n600 250 50\n");
  EXPECT_NEAR(table.el(1).el_turn, 0.141667, 5e-7);
  EXPECT_NEAR(table.el(2).el_bearing, 50 * (1.0 / 600 + 1.0 / 250) / 2, 1e-15);
  const InterchangeTable ramp = prepared("0,0,0,0\n1000 1010 100\n");
  EXPECT_NEAR(ramp.el(2).el_bearing, 100 * (1.0 / 1000 + 1.0 / 1010) / 2, 1e-15);
}

TEST(InterchangeSplit, EverySSpiralSplitsAtItsInflection) {
  struct Case { const char* name; std::string rows; std::vector<ElementInput> elements; };
  const Case cases[] = {
      {"two S-spirals in a row",
       "9999 9999 10\n300 -200 100\n-200 500 70\n9999 9999 10\n",
       {{kInfinite, kInfinite, 10}, {300, kInfinite, 40}, {kInfinite, -200, 60},
        {-200, kInfinite, 50}, {kInfinite, 500, 20}, {kInfinite, kInfinite, 10}}},
      {"equal radii split into halves", "500 -500 80\n",
       {{500, kInfinite, 40}, {kInfinite, -500, 40}}},
      {"same-sign radii and a tangent end stay whole", "500 200 80\n-9999 9999 10\n",
       {{500, 200, 80}, {-9999, kInfinite, 10}}},
  };
  for (const Case& c : cases) {
    InterchangeTable table = read("0,0,0,0\n" + c.rows);
    ht_split_elements(table);
    ASSERT_EQ(table.el_count(), static_cast<int>(c.elements.size())) << c.name;
    ASSERT_EQ(table.input.size(), c.elements.size()) << c.name;
    for (std::size_t k = 0; k < c.elements.size(); ++k) {
      const ElementRow& row = table.rows[k];
      EXPECT_EQ(row.el_r_start, c.elements[k].r_start) << c.name << " element " << k + 1;
      EXPECT_EQ(row.el_r_end, c.elements[k].r_end) << c.name << " element " << k + 1;
      EXPECT_NEAR(row.el_length, c.elements[k].length, 1e-12) << c.name << " element " << k + 1;
    }
  }
}

TEST(InterchangeRead, ElementKindFromTheRadii) {
  struct Case { double r1, r2; ElementKind kind; };
  const Case cases[] = {
      {kInfinite, kInfinite, ElementKind::straight},
      {300, 300, ElementKind::arc},
      {-9999, -9999, ElementKind::arc},  // only +9999 is infinite
      {kInfinite, -300, ElementKind::spiral_from_tangent},
      {300, kInfinite, ElementKind::spiral_to_tangent},
      {600, 250, ElementKind::spiral_between_radii},
      {9999.000001, kInfinite, ElementKind::spiral_to_tangent},  // compared exactly
  };
  for (const Case& c : cases) EXPECT_EQ(element_kind(c.r1, c.r2), c.kind) << c.r1 << " " << c.r2;
}

TEST(InterchangeRead, LineLayout) {
  // The head numbers one per line read like one line; blanks and tabs at both
  // ends of an element line and fields after the third do not count; the
  // first blank line ends the elements.
  const InterchangeTable one_line = read(kRampText);
  const InterchangeTable spread = read(
      "0.000\n\n3000.000\n5000.000\n36.5212\n"
      "\t9999\t9999  139.684 \n"
      "  9999 300 60 spiral in\n"
      "300 300 96.721\n"
      " \t \n"
      "this line is not read\n");
  EXPECT_EQ(spread.ht_start_station, one_line.ht_start_station);
  EXPECT_EQ(spread.ht_start_x, one_line.ht_start_x);
  EXPECT_EQ(spread.ht_start_y, one_line.ht_start_y);
  EXPECT_EQ(spread.ht_start_bearing, one_line.ht_start_bearing);
  ASSERT_EQ(spread.input.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(spread.input[k].r_start, one_line.input[k].r_start) << k;
    EXPECT_EQ(spread.input[k].r_end, one_line.input[k].r_end) << k;
    EXPECT_EQ(spread.input[k].length, one_line.input[k].length) << k;
  }
  EXPECT_EQ(read("0 0 0 0\n").input.size(), 0u);
  EXPECT_EQ(prepared("5 0 0 0").el_count(), 0);
}

// A second read into the same table leaves nothing of the first.
TEST(InterchangeRead, EveryReadStartsAfresh) {
  InterchangeTable table = prepared(kRampText);
  table = read("0,0,0,90\n9999 9999 10\n9999 9999 5\n");
  EXPECT_EQ(table.input.size(), 2u);
  EXPECT_TRUE(table.rows.empty());
  ht_prepare(table);
  EXPECT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(InterchangeRoute(table).end_station(), 15);

  InterchangeTable reused = prepared(kRampText);
  reused.input = {{kInfinite, kInfinite, 7}};
  reused.ht_start_bearing = 0;
  ht_prepare(reused);
  ASSERT_EQ(reused.rows.size(), 2u);
  EXPECT_EQ(reused.el(2).el_station, 7);
  EXPECT_EQ(reused.el(2).el_length, 0);
}

TEST(InterchangeRead, Failures) {
  enum class Kind { input, compute };
  struct Case { const char* name; std::string text; Kind kind; const char* detail; };
  const std::string head = "0 0 0 0\n9999 9999 10\n";
  const Case cases[] = {
      {"two fields", head + "9999 300\n", Kind::input, "ramp.txt, line 3"},
      {"a letter in a number", head + "9999 9999 1O\n", Kind::input, "line 3"},
      {"a unit after a number", "0 0 0 0\n9999 9999 10m\n", Kind::input, "line 2"},
      {"a head item that is no number", "0 0 north 0\n", Kind::input, "ramp.txt"},
      {"a missing head number", "0 0 0\n", Kind::input, "ramp.txt"},
      {"an arc of radius 0", head + "0 0 50\n", Kind::compute, "element 2"},
      {"a spiral to radius 0", head + "9999 0 50\n", Kind::compute, "element 2"},
      {"a spiral from radius 0", head + "0 300 50\n", Kind::compute, "element 2"},
      {"a spiral from the tangent of no length", head + "9999 300 0\n", Kind::compute, "element 2"},
      {"a spiral to the tangent of no length", head + "300 9999 0\n", Kind::compute, "element 2"},
      {"a spiral between radii of no length", head + "300 600 0\n", Kind::compute, "element 2"},
      {"an S-spiral of no length", head + "300 -600 0\n", Kind::compute, "element 2"},
      {"stations beyond the range of numbers", "0 0 0 0\n9999 9999 1e308\n9999 9999 1e308\n",
       Kind::compute, "element 2"},
      {"1000 rows that split beyond the table",
       lines("0 0 0 0\n", "9999 9999 1\n", 999) + "300 -300 2\n", Kind::compute, "1001 elements"},
      {"999 rows that split to 1000 elements",
       lines("0 0 0 0\n", "9999 9999 1\n", 998) + "300 -300 2\n", Kind::compute, "1000 elements"},
      {"1000 straights leave no room for the end", lines("0 0 0 0\n", "9999 9999 1\n", 1000),
       Kind::compute, "1000 elements"},
      {"1001 rows", lines("0 0 0 0\n", "9999 9999 1\n", 1001), Kind::compute, "line 1002"},
  };
  for (const Case& c : cases) {
    try {
      prepared(c.text);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const InputError& e) {
      EXPECT_EQ(c.kind, Kind::input) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << c.name;
    } catch (const ComputeError& e) {
      EXPECT_EQ(c.kind, Kind::compute) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << c.name;
    }
  }
  // The largest table that fits: 999 elements and the end.
  EXPECT_EQ(prepared(lines("0 0 0 0\n", "9999 9999 1\n", 997) + "300 -300 2\n").el_count(), 999);
}

}  // namespace
}  // namespace kelvarn::alignment
