// Main-line alignment: reading the PI file, building the curve table and
// answering station queries, against the worked example's own numbers.
#include "alignment/mainline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/failure.h"

namespace {

using kelvarn::decode_text;
using namespace kelvarn::alignment;

constexpr const char* kExample =
    "Bridge route\n1000.000\n"
    "JD0\n3000.000 5000.000 0 0 0\n"
    "JD1\n3200.000 5150.000 300 60 60\n"
    "JD2\n3350.000 5500.000 250 50 40 600 0\n"
    "JD3\n3300.000 5800.000 0 0 0\n";

MainlineRoute built(const std::string& text) {
  return build_mainline_route(zx_read_alignment(decode_text("route.jdx", text)));
}

double deg(double rad) { return rad_to_deg(rad); }

TEST(MainlineBuild, WorkedExampleCurves) {
  const MainlineRoute t = built(kExample);
  ASSERT_EQ(t.pi_count(), 4);
  const struct {
    int pi;
    double deflection_deg, t1, t2, length, lead_in;
    double zh, hy, qz, yh, hz;
  } curves[] = {
      {2, 29.9315, 110.316, 110.316, 216.721, 0, 1139.684, 1199.684, 1248.044, 1296.405, 1356.405},
      {3, 32.6609, 87.457, 93.842, 177.093, 35.714, 1539.420, 1589.420, 1632.967, 1676.514, 1716.514},
  };
  for (const auto& c : curves) {
    const PiRow& r = t.pi(c.pi);
    EXPECT_NEAR(deg(r.pi_deflection), c.deflection_deg, 5e-5) << c.pi;
    EXPECT_NEAR(r.tangent_in, c.t1, 5e-4) << c.pi;
    EXPECT_NEAR(r.tangent_out, c.t2, 5e-4) << c.pi;
    EXPECT_NEAR(r.curve_length, c.length, 5e-4) << c.pi;
    EXPECT_NEAR(r.spiral_lead_in, c.lead_in, 5e-4) << c.pi;
    EXPECT_NEAR(r.curve_start_station, c.zh, 5e-4) << c.pi;
    EXPECT_NEAR(r.arc_start_station, c.hy, 5e-4) << c.pi;
    EXPECT_NEAR(r.curve_mid_station, c.qz, 5e-4) << c.pi;
    EXPECT_NEAR(r.arc_end_station, c.yh, 5e-4) << c.pi;
    EXPECT_NEAR(r.curve_end_station, c.hz, 5e-4) << c.pi;
    EXPECT_TRUE(r.turn_right);
  }
  const double stations[] = {1000.000, 1250.000, 1626.877, 1926.810};
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(t.pi(i).pi_station, stations[i - 1], 5e-4) << i;
  // JD2's imaginary lead is 250 * 50 / (600 - 250).
  EXPECT_NEAR(t.pi(3).spiral_lead_in, 250.0 * 50 / 350, 1e-12);
}

TEST(MainlineBuild, ArcStartCarriedAlongTheArcReachesTheArcEnd) {
  const MainlineRoute t = built(kExample);
  for (int i = 2; i <= 3; ++i) {
    const PiRow& r = t.pi(i);
    const double s = r.pi_deflection > 0 ? 1 : -1;
    const double rad = s * std::abs(r.as_read.pi_radius);
    const Point end = rot(r.arc_start_bearing, zx_arc_x(r.arc_length, rad), zx_arc_y(r.arc_length, rad));
    EXPECT_NEAR(r.arc_start_x + end.x, r.arc_end_x, 1e-9) << i;
    EXPECT_NEAR(r.arc_start_y + end.y, r.arc_end_y, 1e-9) << i;
    EXPECT_NEAR(r.arc_start_bearing + r.arc_length / (s * r.curve_radius), r.arc_end_bearing, 1e-12) << i;
  }
}

TEST(MainlineQuery, WorkedExampleStations) {
  const MainlineRoute t = built(kExample);
  const struct {
    double station, x, y, bearing_deg;
  } queries[] = {
      {1000.000, 3000.000, 5000.000, 36.8699},
      {900.000, 2920.000, 4940.000, 36.8699},
      {1250.000, 3192.515, 5158.370, 52.2092},
      {1926.810, 3300.000, 5800.000, 99.4623},
  };
  for (const auto& q : queries) {
    const RoutePoint p = zx_station_to_xy(t, q.station);
    EXPECT_NEAR(p.x, q.x, 5e-4) << q.station;
    EXPECT_NEAR(p.y, q.y, 5e-4) << q.station;
    EXPECT_NEAR(deg(p.bearing), q.bearing_deg, 5e-5) << q.station;
  }
  EXPECT_NEAR(deg(zx_station_to_xy(t, 2000).bearing), 99.4623, 5e-5);
}

TEST(MainlineQuery, KeyPointsOfTheFirstCurve) {
  const MainlineRoute t = built(kExample);
  const PiRow& r = t.pi(2);
  const struct {
    double station, x, y, bearing_deg;
  } keys[] = {
      {r.curve_start_station, r.curve_start_x, r.curve_start_y, 36.8699},
      {r.arc_start_station, r.arc_start_x, r.arc_start_y, 42.5995},
      {r.arc_end_station, r.arc_end_x, r.arc_end_y, 61.0718},
      {r.curve_end_station, r.curve_end_x, r.curve_end_y, 66.8014},
  };
  for (const auto& k : keys) {
    const RoutePoint p = zx_station_to_xy(t, k.station);
    EXPECT_NEAR(p.x, k.x, 1e-9) << k.station;
    EXPECT_NEAR(p.y, k.y, 1e-9) << k.station;
    EXPECT_NEAR(deg(p.bearing), k.bearing_deg, 5e-5) << k.station;
    for (double side : {-1e-7, 1e-7}) {
      const RoutePoint q = zx_station_to_xy(t, k.station + side);
      EXPECT_LT(std::hypot(q.x - p.x, q.y - p.y), 1.5e-7) << k.station << side;
    }
  }
}

TEST(MainlineQuery, IncompleteSpiralBearingRunsFromTangentToArc) {
  const MainlineRoute t = built(kExample);
  const PiRow& r = t.pi(3);
  EXPECT_NEAR(deg(zx_station_to_xy(t, r.curve_start_station).bearing), 66.8014, 5e-5);
  EXPECT_NEAR(deg(zx_station_to_xy(t, r.arc_start_station - 1e-9).bearing), 74.9183, 5e-5);
  EXPECT_NEAR(deg(r.arc_start_bearing), 74.9183, 5e-5);
  // Exactly on the curve start the tangent before the curve answers, with the
  // point that the entry spiral gives at u = 0.
  const RoutePoint on = zx_station_to_xy(t, t.pi(2).curve_start_station);
  EXPECT_NEAR(on.x, t.pi(2).curve_start_x, 1e-9);
  EXPECT_NEAR(on.y, t.pi(2).curve_start_y, 1e-9);
}

TEST(MainlineBuild, CurveWithoutSpirals) {
  const MainlineRoute t = built("r\n0\nA\n0 0 0 0 0\nB\n100 0 200 0 0\nC\n200 100 0 0 0\n");
  const PiRow& r = t.pi(2);
  const double delta = kPi / 4;
  EXPECT_NEAR(r.pi_deflection, delta, 1e-15);
  EXPECT_NEAR(r.tangent_in, 200 * std::tan(delta / 2), 1e-9);
  EXPECT_NEAR(r.tangent_out, 200 * std::tan(delta / 2), 1e-9);
  EXPECT_NEAR(r.curve_length, 200 * delta, 1e-9);
  EXPECT_NEAR(r.arc_length, 200 * delta, 1e-9);
  EXPECT_EQ(r.arc_start_station, r.curve_start_station);
  EXPECT_EQ(r.arc_end_station, r.curve_end_station);
  EXPECT_EQ(r.arc_start_x, r.curve_start_x);
  EXPECT_NEAR(r.arc_end_x, r.curve_end_x, 1e-9);
  EXPECT_NEAR(r.arc_end_y, r.curve_end_y, 1e-9);
}

TEST(MainlineBuild, AsymmetricCurve) {
  const MainlineRoute t = built("r\n0\nA\n0 0 0 0 0\nB\n300 0 250 80 30\nC\n500 300 0 0 0\n");
  const PiRow& r = t.pi(2);
  EXPECT_GT(std::abs(r.tangent_in - r.tangent_out), 1);
  EXPECT_GT(std::abs(r.curve_mid_station - (r.curve_start_station + r.curve_end_station) / 2), 1);
  EXPECT_NEAR(r.curve_mid_station - r.arc_start_station, r.arc_end_station - r.curve_mid_station, 1e-9);
}

// A due-east incoming tangent: the slope form of the tangent intersection
// breaks down there; the curve must still end on its outgoing tangent.
TEST(MainlineBuild, CurveOnDueEastTangentEndsOnItsOutgoingTangent) {
  const MainlineRoute t = built("r\n0\nA\n0 0 0 0 0\nB\n0 500 300 60 60 400 0\nC\n400 900 0 0 0\n");
  const PiRow& r = t.pi(2);
  const RoutePoint end = zx_station_to_xy(t, r.curve_end_station - 1e-9);
  // Outgoing tangent: through B with bearing 45 degrees.
  const double off_line = (end.x - 0) * std::sin(kPi / 4) - (end.y - 500) * std::cos(kPi / 4);
  EXPECT_NEAR(off_line, 0, 1e-8);
  EXPECT_NEAR(end.bearing, kPi / 4, 1e-9);
  const RoutePoint start = zx_station_to_xy(t, r.curve_start_station + 1e-9);
  EXPECT_NEAR(start.x, 0, 1e-8);
  EXPECT_NEAR(start.bearing, kPi / 2, 1e-9);
}

TEST(MainlineBuild, TwoPisAreOneStraightFromTheStartStation) {
  const MainlineRoute t = built("r\n500\nA\n100 200 0 0 0\nB\n100 300 0 0 0\n");
  EXPECT_NEAR(t.pi(2).pi_station, 600, 1e-12);
  const RoutePoint p = zx_station_to_xy(t, 550);
  EXPECT_NEAR(p.x, 100, 1e-12);
  EXPECT_NEAR(p.y, 250, 1e-12);
  EXPECT_NEAR(p.bearing, kPi / 2, 1e-15);
  EXPECT_NEAR(zx_station_to_xy(t, 400).y, 100, 1e-12);
}

TEST(MainlineRead, SwitchbackMarking) {
  const struct {
    const char* name;
    bool switchback, in_normal, out_normal;
  } cases[] = {
      {"JD7HT", 1, 0, 0}, {"JD7ht", 1, 0, 0}, {"JD7HT01", 1, 0, 1},
      {"JD7HT10", 1, 1, 0}, {"JD7HT11", 1, 1, 1}, {"JD11", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("r\n0\nA\n0 0 0 0 0\n") + c.name + "\n100 0 50 0 0\nC\n100 100 0 0 0\n";
    const MainlineInput t = zx_read_alignment(decode_text("f", text));
    EXPECT_EQ(t.pis[1].pi_switchback, c.switchback) << c.name;
    EXPECT_EQ(t.pis[1].pi_sb_in_normal, c.in_normal) << c.name;
    EXPECT_EQ(t.pis[1].pi_sb_out_normal, c.out_normal) << c.name;
  }
}

TEST(MainlineRead, ListEndsAtBlankNameLineAndSevenFieldsCarryEndRadii) {
  const MainlineInput t =
      zx_read_alignment(decode_text("f", "r\n0\nA\n0 0 0 0 0\n  B  \n\t1000 0 300 4 5 6 7\t\n\nC\n9 9 9 9 9\n"));
  ASSERT_EQ(t.pis.size(), 2u);
  EXPECT_EQ(t.pis[1].pi_name_line, "B");
  EXPECT_EQ(t.pis[1].pi_radius_in, Radius::metres(6));
  EXPECT_EQ(t.pis[1].pi_radius_out, Radius::metres(7));
  // Five numbers: both spirals are complete, their outer radius infinite.
  EXPECT_TRUE(t.pis[0].pi_radius_in.is_infinite());
  // A written 0 is the infinite radius too.
  const MainlineInput zero =
      zx_read_alignment(decode_text("f", "r\n0\nA\n0 0 0 0 0\nB\n1000 0 300 4 5 0 0\nC\n9 9 9 9 9\n"));
  EXPECT_TRUE(zero.pis[1].pi_radius_in.is_infinite());
  EXPECT_TRUE(zero.pis[1].pi_radius_out.is_infinite());
}

// Every failure names the file, the line and what is wrong.
TEST(MainlineRead, Failures) {
  const struct {
    const char* text;
    const char* detail;
  } cases[] = {
      {"r\n0\nA\n0 0 0 0 0\nB\n1 2 3\nC\n9 9 0 0 0\n", "f, line 6: PI data line has 3 numbers"},
      {"r\n0\nA\n0 0 0 0 0\nB\n1 2 3 4 5 6\nC\n9 9 0 0 0\n", "f, line 6: PI data line has 6 numbers"},
      {"r\n0\nA\n0 0 0 0 0\nB\n1 2 x 4 5\nC\n9 9 0 0 0\n", "f, line 6: radius 'x' is not a number"},
      {"r\n0\nA\n0 0 0 0 0\nB\n", "f, line 5: name line 'B' without its data line"},
      {"r\n0\nA\n0 0 0 0 0\nB\n100 0 0 0 0\nC\n100 100 0 0 0\n", "f, line 6: radius 0"},
      {"r\n0\nA\n0 0 0 0 0\nB\n100 0 -50 0 0\nC\n100 100 0 0 0\n", "f, line 6: negative radius"},
      {"r\n0\nA\n0 0 0 0 0\nB\n100 0 50 -5 0\nC\n100 100 0 0 0\n", "f, line 6: negative entry spiral length"},
      {"r\n0\nA\n0 0 0 0 0\nB\n100 0 50 5 5 0 -80\nC\n100 100 0 0 0\n", "f, line 6: negative exit spiral end radius"},
      {"r\n0\nA\n0 0 0 0 0\n", "f: a main line needs at least two PIs"},
      {"r\n", "start station"},
  };
  for (const auto& c : cases) {
    try {
      zx_read_alignment(decode_text("f", c.text));
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const kelvarn::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << e.what();
    }
  }
}

TEST(MainlineBuild, ComputeFailures) {
  // Three PIs on one line: zero deflection.
  EXPECT_THROW(built("r\n0\nA\n0 0 0 0 0\nB\n100 0 50 0 0\nC\n200 0 0 0 0\n"), kelvarn::ComputeError);
  // Parallel tangent lines through the real curve ends: a full reversal.
  EXPECT_THROW(zx_line_intersect({0, 0}, {1, 1}, {5, 0}, {6, 1}), kelvarn::ComputeError);
}

TEST(MainlineRead, CapacityOfAThousandPis) {
  std::string text = "r\n0\n";
  for (int i = 0; i < 1001; ++i) text += "P\n" + std::to_string(i) + " " + std::to_string(i % 2) + " 50 0 0\n";
  EXPECT_THROW(zx_read_alignment(decode_text("f", text)), kelvarn::InputError);
}

TEST(LineIntersect, VerticalAndSlopedLines) {
  const Point a = zx_line_intersect({5, 0}, {5, 10}, {0, 0}, {10, 10});
  EXPECT_DOUBLE_EQ(a.x, 5);
  EXPECT_DOUBLE_EQ(a.y, 5);
  // An east-west line a few units in the last place off the grid still meets
  // its partner where it should.
  const double x0 = 3000.0, eps = 4.547473508864641e-13;
  const Point b = zx_line_intersect({x0, 0}, {x0 + eps, 100}, {2900, 50}, {3100, 50});
  EXPECT_NEAR(b.x, x0, 1e-9);
  EXPECT_NEAR(b.y, 50, 1e-9);
}

// A route is built whole from its input: twice from the same input gives the
// same route to the last bit; the input keeps its as-read values (a
// switchback's radius stays positive in the input and in as_read).
TEST(MainlineBuild, BuildingTwiceGivesTheSameRoute) {
  const std::string text =
      "Loop\n0\nJD0\n0 100 0 0 0\nJD1HT11\n0 0 45.5 20 20\nJD2\n100 0 0 0 0\n";
  for (const std::string& t : {std::string(kExample), text}) {
    const MainlineInput input = zx_read_alignment(decode_text("route.jdx", t));
    const MainlineRoute first = build_mainline_route(input);
    const MainlineRoute second = build_mainline_route(input);
    for (double s = first.start_station() - 20; s <= first.end_station() + 20; s += 1.7) {
      const RoutePoint a = first.at(s), b = second.at(s);
      EXPECT_EQ(a.x, b.x) << s;
      EXPECT_EQ(a.y, b.y) << s;
      EXPECT_EQ(a.bearing, b.bearing) << s;
    }
    for (std::size_t k = 0; k < input.pis.size(); ++k) {
      EXPECT_GE(input.pis[k].pi_radius, 0);
      EXPECT_EQ(first.pi(static_cast<int>(k) + 1).as_read.pi_radius, input.pis[k].pi_radius);
    }
  }
  const MainlineRoute sb = built(text);
  ASSERT_TRUE(sb.pi(2).as_read.pi_switchback);
  EXPECT_EQ(sb.pi(2).curve_radius, -45.5);  // as the formulas take it
}

// Curvature on tangent, spirals and arc of the worked example, against the
// radii of the file: JD1 R 300 with 60 m spirals, JD2 R 250 with a 50 m
// entry spiral from R 600 (incomplete) and a 40 m exit spiral.
TEST(MainlineQuery, CurvatureAgainstTheRadiiOfTheFile) {
  const MainlineRoute t = built(kExample);
  const PiRow& jd1 = t.pi(2);
  const PiRow& jd2 = t.pi(3);
  const struct {
    double station, curvature;
    const char* where;
  } cases[] = {
      {900, 0, "before the start"},
      {1100, 0, "first tangent"},
      {jd1.curve_start_station + 15, 15.0 / 60 / 300, "JD1 entry spiral, a quarter in"},
      {1250, 1.0 / 300, "JD1 arc"},
      {jd1.curve_end_station - 30, 30.0 / 60 / 300, "JD1 exit spiral, halfway"},
      {1450, 0, "tangent between the curves"},
      {jd2.curve_start_station, 1.0 / 600, "JD2 incomplete spiral, at its start"},
      {jd2.curve_start_station + 25, 1.0 / 600 + (1.0 / 250 - 1.0 / 600) / 2, "JD2 incomplete spiral, halfway"},
      {jd2.curve_mid_station, 1.0 / 250, "JD2 arc"},
      {jd2.curve_end_station - 10, 10.0 / 40 / 250, "JD2 exit spiral"},
      {1800, 0, "last tangent"},
      {2500, 0, "beyond the end"},
  };
  for (const auto& c : cases) EXPECT_NEAR(t.curvature(c.station), c.curvature, 1e-9) << c.where;
  // The derivative of the query's own bearing.
  for (double s : {1150.0, 1250.0, 1330.0, 1560.0, 1650.0, 1700.0}) {
    const double h = 1e-4;
    const double slope = (t.at(s + h).bearing - t.at(s - h).bearing) / (2 * h);
    EXPECT_NEAR(t.curvature(s), slope, 1e-8) << s;
  }
  // A left-hand curve turns with negative curvature; a switchback too turns
  // the way its bearings do.
  const MainlineRoute left = built("r\n0\nA\n0 0 0 0 0\nB\n100 0 200 0 0\nC\n200 -100 0 0 0\n");
  EXPECT_NEAR(left.curvature(left.pi(2).curve_mid_station), -1.0 / 200, 1e-12);
  const MainlineRoute sb =
      built("Loop\n0\nJD0\n0 100 0 0 0\nJD1HT11\n0 0 45.5 20 20\nJD2\n100 0 0 0 0\n");
  const PiRow& hairpin = sb.pi(2);
  for (double s : {hairpin.curve_start_station + 5, hairpin.curve_mid_station, hairpin.curve_end_station - 5}) {
    const double h = 1e-5;
    const double slope = (sb.at(s + h).bearing - sb.at(s - h).bearing) / (2 * h);
    EXPECT_NEAR(sb.curvature(s), std::remainder(slope * 2 * h, kTwoPi) / (2 * h), 1e-6) << s;
  }
}

TEST(MainlineQuery, ElementAtNamesThePiAndTheStretch) {
  const MainlineRoute t = built(kExample);
  using Shape = RouteElement::Shape;
  const struct {
    double station;
    Shape shape;
    int pi;
    bool beyond;
  } cases[] = {
      {900, Shape::tangent, 1, true},        {1100, Shape::tangent, 1, false},
      {1170, Shape::spiral, 2, false},       {1250, Shape::arc, 2, false},
      {1450, Shape::tangent, 2, false},      {1560, Shape::spiral, 3, false},
      {1650, Shape::arc, 3, false},          {1900, Shape::tangent, 3, false},
      {2000, Shape::tangent, 3, true},
  };
  for (const auto& c : cases) {
    const RouteElement e = t.element_at(c.station);
    EXPECT_EQ(e.shape, c.shape) << c.station;
    EXPECT_EQ(e.pi, c.pi) << c.station;
    EXPECT_EQ(e.beyond_end, c.beyond) << c.station;
  }
}

// The main line's bearings lie in [0, 2 pi) already; the reduced bearing is
// the same number.
TEST(MainlineQuery, ReducedBearingIsTheBearing) {
  const MainlineRoute t = built(kExample);
  for (double s = 900; s <= 2000; s += 13) EXPECT_EQ(t.bearing_reduced(s), t.at(s).bearing) << s;
}

TEST(RadiusModel, InfiniteIsAKindNotANumber) {
  EXPECT_TRUE(Radius::infinite().is_infinite());
  EXPECT_FALSE(Radius::metres(9999).is_infinite());
  EXPECT_EQ(Radius::infinite().curvature(), 0);
  EXPECT_EQ(Radius::metres(-400).curvature(), -1.0 / 400);
  EXPECT_EQ(Radius::metres(-400).value(), -400);
  EXPECT_THROW(Radius::infinite().value(), kelvarn::ComputeError);
  EXPECT_EQ(Radius::infinite(), Radius::infinite());
  EXPECT_FALSE(Radius::infinite() == Radius::metres(9999));
  EXPECT_FALSE(Radius::metres(300) == Radius::metres(-300));
}

}  // namespace

namespace {

// Spirals longer than the deflection allows leave a negative arc: the curve
// is refused with the PI's data line, not built into a curve that doubles
// back.  R 50 with complete spirals 80 + 80 on a 31 degree deflection would
// give an arc of 31 pi/180 * 50 - 80 = -52.947 m; R 500 with the same
// spirals fits.
TEST(MainlineRead, SpiralsBeyondTheDeflectionAreRefused) {
  const auto file = [](const char* curve) {
    return decode_text("line.jdx", std::string("t\n0\nA\n0 0 0 0 0\nB\n1000 0 ") + curve +
                                       "\nC\n1857.167199 515.038075 0 0 0\n");
  };
  try {
    zx_read_alignment(file("50 80 80"));
    ADD_FAILURE() << "read";
  } catch (const kelvarn::InputError& error) {
    const std::string detail = error.what();
    EXPECT_NE(detail.find("line.jdx, line 6: the spirals of PI 'B'"), std::string::npos) << detail;
    EXPECT_NE(detail.find("-52.947 m"), std::string::npos) << detail;
    EXPECT_NE(detail.find("31.000 degrees"), std::string::npos) << detail;
  }
  const MainlineInput fits = zx_read_alignment(file("500 80 80"));
  EXPECT_GT(zx_build_alignment(fits)[1].arc_length, 0);
  // Built from an input made elsewhere, the same curve fails the build.
  MainlineInput made = fits;
  made.pis[1].pi_radius = 50;
  EXPECT_THROW(zx_build_alignment(made), kelvarn::ComputeError);
}

}  // namespace
