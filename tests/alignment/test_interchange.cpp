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

ElementChainInput read(const std::string& text) {
  return ht_read_alignment(decode_text("ramp.txt", text));
}

InterchangeRoute prepared(const std::string& text) { return build_element_route(read(text)); }

constexpr Radius kInf = Radius::infinite();

// A radius as an element file writes it: exactly 9999 is infinite.
Radius file_radius(double r) { return r == 9999 ? kInf : Radius::metres(r); }

std::string lines(const std::string& head, const std::string& row, int count) {
  std::string text = head;
  for (int k = 0; k < count; ++k) text += row;
  return text;
}

// The difference of two bearings, folded into (-pi, pi].
double bearing_gap(double a, double b) { return std::remainder(a - b, kTwoPi); }

class RampExample : public ::testing::Test {
 protected:
  InterchangeRoute table = prepared(kRampText);
};

TEST_F(RampExample, ElementStartsAndRouteEnd) {
  const double starts[] = {0,       139.684, 199.684, 296.405, 356.405,
                           436.405, 476.405, 536.405, 586.405, 656.405};
  ASSERT_EQ(table.el_count(), 9);
  ASSERT_EQ(table.rows().size(), 10u);
  for (int j = 1; j <= 10; ++j) EXPECT_NEAR(table.el(j).el_station, starts[j - 1], 5e-4) << j;

  EXPECT_NEAR(read(kRampText).start_bearing, deg_to_rad(36.87), 1e-12);
  EXPECT_EQ(table.el(1).el_bearing, read(kRampText).start_bearing);
  const ElementRow& end = table.el(10);
  EXPECT_NEAR(end.el_x, 3378.645, 5e-4);
  EXPECT_NEAR(end.el_y, 5517.543, 5e-4);
  EXPECT_NEAR(rad_to_deg(end.el_bearing), 52.2388, 5e-5);
  EXPECT_TRUE(end.el_r_start.is_infinite());
  EXPECT_TRUE(end.el_r_end.is_infinite());
  EXPECT_EQ(end.el_length, 0);

  EXPECT_EQ(table.start_station(), 0);
  EXPECT_EQ(table.end_station(), end.el_station);
}

TEST_F(RampExample, SSpiralSplitAtItsInflection) {
  ASSERT_EQ(read(kRampText).elements.size(), 8u);
  const ElementSpec split[] = {{Radius::metres(600), kInf, 40, 7}, {kInf, Radius::metres(-400), 60, 7}};
  for (int k = 0; k < 2; ++k) {
    const ElementRow& row = table.el(6 + k);
    EXPECT_EQ(row.el_r_start, split[k].start) << 6 + k;
    EXPECT_EQ(row.el_r_end, split[k].end) << 6 + k;
    EXPECT_NEAR(row.el_length, split[k].length, 1e-12) << 6 + k;
    // Both halves name the file's row 7 (the head is line 1), parts 1 and 2.
    EXPECT_EQ(row.source_row, 7) << 6 + k;
    EXPECT_EQ(row.part, k + 1) << 6 + k;
    const RouteElement e = table.element_at(row.el_station + row.el_length / 2);
    EXPECT_EQ(e.shape, RouteElement::Shape::spiral);
    EXPECT_EQ(e.source_row, 7);
    EXPECT_EQ(e.part, k + 1);
  }
  EXPECT_EQ(table.el(8).el_r_start, Radius::metres(-400));  // the rows after it moved down by one
  EXPECT_EQ(table.el(8).source_row, 8);
  EXPECT_EQ(table.el(8).part, 0);
}

TEST_F(RampExample, ExampleFileReadsLikeTheText) {
  const std::string path = std::string(KELVARN_SOURCE_DIR) + "/examples/interchange.txt";
  const ElementChainInput from_file = ht_read_alignment(read_text_file(path));
  const ElementChainInput from_text = read(kRampText);
  EXPECT_EQ(from_file.start_station, from_text.start_station);
  EXPECT_EQ(from_file.start.x, from_text.start.x);
  EXPECT_EQ(from_file.start.y, from_text.start.y);
  EXPECT_EQ(from_file.start_bearing, deg_to_rad(dms_to_deg(36.5212)));
  ASSERT_EQ(from_file.elements.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(from_file.elements[k].start, from_text.elements[k].start) << k;
    EXPECT_EQ(from_file.elements[k].end, from_text.elements[k].end) << k;
    EXPECT_EQ(from_file.elements[k].length, from_text.elements[k].length) << k;
    EXPECT_EQ(from_file.elements[k].source_row, static_cast<int>(k) + 2) << k;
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
  const Route& route = table;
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

// A boundary station belongs to the later element.
TEST_F(RampExample, BoundaryStationIsTheStartOfTheLaterElement) {
  for (int j = 2; j <= table.el_count(); ++j) {
    const double station = table.el(j).el_station;
    const RoutePoint expected = ht_station_to_xy(table, station);
    EXPECT_NEAR(expected.x, table.el(j).el_x, 1e-9) << j;
    EXPECT_NEAR(expected.y, table.el(j).el_y, 1e-9) << j;
    EXPECT_NEAR(expected.bearing, table.el(j).el_bearing, 1e-12) << j;

    const RouteElement e = table.element_at(station);
    EXPECT_EQ(e.source_row, table.el(j).source_row) << j;
    EXPECT_EQ(e.part, table.el(j).part) << j;
  }
}

// An arc of no length has no station of its own: the search passes over it.
TEST(InterchangeQuery, ZeroLengthElementIsSkipped) {
  const InterchangeRoute table =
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
    const InterchangeRoute table = prepared(*text);
    const int n = table.el_count();
    for (int j = 2; j <= n + 1; ++j) {
      const ElementRow& before = table.el(j - 1);
      const ElementRow& here = table.el(j);
      const auto curvature = [](Radius r) { return std::abs(r.curvature()); };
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
  const InterchangeRoute table = prepared(kEveryKindText);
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
    const InterchangeRoute north = prepared(std::string("0,0,0,") + bearing + "\n9999 9999 10\n");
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
  const auto curvature = [](double r) { return file_radius(r).curvature(); };
  for (const Case& c : cases) {
    const InterchangeRoute table =
        prepared("10,1000,2000,30.15\n" + std::to_string(c.r1) + " " + std::to_string(c.r2) +
                 " " + std::to_string(c.length) + "\n");
    ASSERT_EQ(table.el_count(), 1);
    const double theta = table.el(1).el_bearing, k1 = curvature(c.r1), k2 = curvature(c.r2);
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
  const InterchangeRoute table = prepared("0,0,0,0\n600 250 50\n");
  EXPECT_NEAR(table.el(1).el_turn, 0.141667, 5e-7);
  EXPECT_NEAR(table.el(2).el_bearing, 50 * (1.0 / 600 + 1.0 / 250) / 2, 1e-15);
  const InterchangeRoute ramp = prepared("0,0,0,0\n1000 1010 100\n");
  EXPECT_NEAR(ramp.el(2).el_bearing, 100 * (1.0 / 1000 + 1.0 / 1010) / 2, 1e-15);
}

TEST(InterchangeSplit, EverySSpiralSplitsAtItsInflection) {
  struct Element { double r_start, r_end, length; };
  struct Case { const char* name; std::string rows; std::vector<Element> elements; };
  const double kInfinite = 9999;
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
    const std::vector<ElementRow> rows = ht_split_elements(read("0,0,0,0\n" + c.rows).elements);
    ASSERT_EQ(rows.size(), c.elements.size()) << c.name;
    for (std::size_t k = 0; k < c.elements.size(); ++k) {
      const ElementRow& row = rows[k];
      EXPECT_EQ(row.el_r_start, file_radius(c.elements[k].r_start)) << c.name << " element " << k + 1;
      EXPECT_EQ(row.el_r_end, file_radius(c.elements[k].r_end)) << c.name << " element " << k + 1;
      EXPECT_NEAR(row.el_length, c.elements[k].length, 1e-12) << c.name << " element " << k + 1;
    }
  }
}

TEST(InterchangeRead, ElementKindFromTheRadii) {
  struct Case { double r1, r2; ElementKind kind; };
  const double kInfinite = 9999;
  const Case cases[] = {
      {kInfinite, kInfinite, ElementKind::straight},
      {300, 300, ElementKind::arc},
      {-9999, -9999, ElementKind::arc},  // only +9999 is infinite
      {kInfinite, -300, ElementKind::spiral_from_tangent},
      {300, kInfinite, ElementKind::spiral_to_tangent},
      {600, 250, ElementKind::spiral_between_radii},
      {9999.000001, kInfinite, ElementKind::spiral_to_tangent},  // compared exactly
  };
  for (const Case& c : cases)
    EXPECT_EQ(element_kind(file_radius(c.r1), file_radius(c.r2)), c.kind) << c.r1 << " " << c.r2;
}

TEST(InterchangeRead, LineLayout) {
  // The head numbers one per line read like one line; blanks and tabs at both
  // ends of an element line and fields after the third do not count; the
  // first blank line ends the elements.
  const ElementChainInput one_line = read(kRampText);
  const ElementChainInput spread = read(
      "0.000\n\n3000.000\n5000.000\n36.5212\n"
      "\t9999\t9999  139.684 \n"
      "  9999 300 60 spiral in\n"
      "300 300 96.721\n"
      " \t \n"
      "this line is not read\n");
  EXPECT_EQ(spread.start_station, one_line.start_station);
  EXPECT_EQ(spread.start.x, one_line.start.x);
  EXPECT_EQ(spread.start.y, one_line.start.y);
  EXPECT_EQ(spread.start_bearing, one_line.start_bearing);
  ASSERT_EQ(spread.elements.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(spread.elements[k].start, one_line.elements[k].start) << k;
    EXPECT_EQ(spread.elements[k].end, one_line.elements[k].end) << k;
    EXPECT_EQ(spread.elements[k].length, one_line.elements[k].length) << k;
  }
  EXPECT_EQ(spread.elements[0].source_row, 6);  // the head took lines 1 to 5
  EXPECT_EQ(read("0 0 0 0\n").elements.size(), 0u);
  EXPECT_EQ(prepared("5 0 0 0").el_count(), 0);
}

// A route is built whole from its input: building twice from the same
// input gives the same route to the last bit, and the input stays as it was
// (the start bearing is radians in the input, never rewritten by a build).
TEST(InterchangeBuild, BuildingTwiceGivesTheSameRoute) {
  const ElementChainInput input = read(kRampText);
  const ElementChainInput copy = input;
  const InterchangeRoute first = build_element_route(input);
  const InterchangeRoute second = build_element_route(input);
  EXPECT_EQ(input.start_bearing, copy.start_bearing);
  for (double s = -20; s <= 680; s += 2.5) {
    const RoutePoint a = first.at(s), b = second.at(s);
    EXPECT_EQ(a.x, b.x) << s;
    EXPECT_EQ(a.y, b.y) << s;
    EXPECT_EQ(a.bearing, b.bearing) << s;
  }
}

// The element list of the worked ramp written by hand, as an importer hands
// it over, builds the same route as the element file.
TEST(InterchangeBuild, HandListEqualsTheTextPath) {
  const Radius inf = kInf;
  const auto r = [](double metres) { return Radius::metres(metres); };
  ElementChainInput hand;
  hand.start_station = 0;
  hand.start = {3000, 5000};
  hand.start_bearing = deg_to_rad(36 + 52.0 / 60 + 12.0 / 3600);
  hand.elements = {{inf, inf, 139.684, 0}, {inf, r(300), 60, 0}, {r(300), r(300), 96.721, 0},
                   {r(300), inf, 60, 0},   {inf, inf, 80, 0},     {r(600), r(-400), 100, 0},
                   {r(-400), r(-400), 50, 0}, {r(-400), inf, 70, 0}};
  const ElementChainInput from_file =
      ht_read_alignment(read_text_file(std::string(KELVARN_SOURCE_DIR) + "/examples/interchange.txt"));
  EXPECT_EQ(hand.start_bearing, from_file.start_bearing);
  const InterchangeRoute by_hand = build_element_route(hand);
  const InterchangeRoute by_file = build_element_route(from_file);
  ASSERT_EQ(by_hand.el_count(), by_file.el_count());
  for (int j = 1; j <= by_file.el_count() + 1; ++j) {
    EXPECT_EQ(by_hand.el(j).el_station, by_file.el(j).el_station) << j;
    EXPECT_EQ(by_hand.el(j).el_x, by_file.el(j).el_x) << j;
    EXPECT_EQ(by_hand.el(j).el_y, by_file.el(j).el_y) << j;
    EXPECT_EQ(by_hand.el(j).el_bearing, by_file.el(j).el_bearing) << j;
    EXPECT_EQ(by_hand.el(j).part, by_file.el(j).part) << j;
    EXPECT_EQ(by_hand.el(j).source_row, 0) << j;  // not from a file
  }
  for (double s = -10; s <= 670; s += 3.7) {
    EXPECT_EQ(by_hand.at(s).x, by_file.at(s).x) << s;
    EXPECT_EQ(by_hand.at(s).y, by_file.at(s).y) << s;
    EXPECT_EQ(by_hand.at(s).bearing, by_file.at(s).bearing) << s;
  }
  // A start value that is no number is refused by the build itself.
  hand.start.x = NAN;
  EXPECT_THROW(build_element_route(hand), ComputeError);
}

// Curvature of every kind of element against the radii of the file: 1/R on
// an arc, linear along a spiral, 0 on straights and beyond both ends.
TEST(InterchangeQuery, CurvatureAgainstTheRadiiOfTheFile) {
  const InterchangeRoute ramp = prepared(kRampText);
  struct Case { double station, curvature; const char* where; };
  const Case cases[] = {
      {-50, 0, "before the start"},
      {70, 0, "first straight"},
      {139.684 + 15, 15.0 / 60 / 300, "spiral from the tangent, a quarter in"},
      {250, 1.0 / 300, "first arc"},
      {296.405 + 45, 15.0 / 60 / 300, "spiral to the tangent, a quarter before its end"},
      {400, 0, "middle straight"},
      {436.405 + 10, (1.0 / 600) * 30 / 40, "S-spiral part 1"},
      {476.405 + 30, -(1.0 / 400) * 30 / 60, "S-spiral part 2"},
      {560, -1.0 / 400, "left arc"},
      {586.405 + 35, -(1.0 / 400) * 35 / 70, "last spiral, halfway"},
      {656.405, 0, "the end station"},
      {1000, 0, "beyond the end"},
  };
  for (const Case& c : cases) EXPECT_NEAR(ramp.curvature(c.station), c.curvature, 1e-9) << c.where;
  // Between two radii of one sign the curvature runs linearly from 1/R1 to 1/R2.
  const InterchangeRoute between = prepared("0,0,0,0\n600 250 50\n");
  for (double d : {0.0, 10.0, 25.0, 49.0})
    EXPECT_NEAR(between.curvature(d), 1.0 / 600 + (1.0 / 250 - 1.0 / 600) * d / 50, 1e-12) << d;
  // The derivative of the bearing the query gives.
  for (double s : {150.0, 250.0, 450.0, 520.0, 600.0}) {
    const double h = 1e-4;
    const double slope = (ramp.at(s + h).bearing - ramp.at(s - h).bearing) / (2 * h);
    EXPECT_NEAR(ramp.curvature(s), slope, 1e-8) << s;
  }
}

TEST(InterchangeQuery, ReducedBearing) {
  const InterchangeRoute table = prepared(kEveryKindText);
  const double s = table.el(5).el_station - 1e-3;
  ASSERT_GT(table.at(s).bearing, kTwoPi);  // the engine's own bearing is not reduced
  EXPECT_NEAR(table.bearing_reduced(s), table.at(s).bearing - kTwoPi, 1e-15);
  for (double t = 90; t <= 400; t += 7) {
    EXPECT_GE(table.bearing_reduced(t), 0) << t;
    EXPECT_LT(table.bearing_reduced(t), kTwoPi) << t;
    EXPECT_NEAR(bearing_gap(table.bearing_reduced(t), table.at(t).bearing), 0, 1e-12) << t;
  }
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

// A start bearing is D.MMSS: one with 60 or more minutes or seconds, or a
// single decimal digit as decimal degrees are written, is read as always and
// reported on its line.
TEST(InterchangeRead, SuspiciousDmsBearingsAreReported) {
  const struct {
    const char* bearing;
    const char* code;  // "" none
    std::vector<std::string> args;
  } cases[] = {
      {"120.7000", "dms_minutes_seconds", {"120.7"}},
      {"120.0075", "dms_minutes_seconds", {"120.0075"}},
      {"120.5", "dms_looks_decimal", {"120.5", "120.833333"}},
      {"120.3015", "", {}},
      {"120", "", {}},
      {"-45.5959", "", {}},
  };
  for (const auto& c : cases) {
    const TextFile file = decode_text("ramp.txt", std::string("0 0 0\n") + c.bearing + "\n9999 9999 100\n");
    Warnings warnings;
    const ElementChainInput read = ht_read_alignment(file, &warnings);
    EXPECT_EQ(read.start_bearing, ht_read_alignment(file).start_bearing) << c.bearing;
    if (*c.code == 0) {
      EXPECT_TRUE(warnings.empty()) << c.bearing;
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << c.bearing;
    EXPECT_EQ(warning_name(warnings[0].code), std::string(c.code)) << c.bearing;
    EXPECT_EQ(warnings[0].where.line, 2) << c.bearing;
    EXPECT_EQ(warnings[0].args, c.args) << c.bearing;
  }
}

}  // namespace
}  // namespace kelvarn::alignment
