// The nearest point on a route: round trips from station and offset on both
// example routes (and on the main line moved to survey coordinates of 3e6 m),
// checked against a brute-force minimum over a dense sample; a point at and
// near an arc centre; beyond both ends; and a hairpin route with two feet at
// the same distance.

#include "alignment/route_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "alignment/interchange.h"
#include "alignment/mainline.h"
#include "common/failure.h"
#include "common/text_input.h"

namespace kelvarn::alignment {
namespace {

std::string example(const char* name) { return std::string(KELVARN_SOURCE_DIR) + "/examples/" + name; }

MainlineRoute mainline_from(const TextFile& file) { return build_mainline_route(zx_read_alignment(file)); }

InterchangeRoute interchange_from(const TextFile& file) { return build_element_route(ht_read_alignment(file)); }

// The example main line moved by 3e6 m north and east.
MainlineRoute survey_mainline() {
  return mainline_from(TextFile{"survey.jdx",
                                {"Bridge route", "1000.000", "JD0", "3003000.000 3005000.000 0 0 0", "JD1",
                                 "3003200.000 3005150.000 300 60 60", "JD2", "3003350.000 3005500.000 250 50 40 600 0",
                                 "JD3", "3003300.000 3005800.000 0 0 0"}});
}

Point at_offset(const Route& route, double s, double d) {
  const RoutePoint c = route.at(s);
  return {c.x + d * std::sin(c.bearing), c.y - d * std::cos(c.bearing)};
}

// The nearest of route points every 2 cm over the finite route.
struct Brute {
  double station, dist;
};
Brute brute_force(const Route& route, Point p) {
  Brute best{0, std::numeric_limits<double>::infinity()};
  for (double s = route.start_station(); s <= route.end_station(); s += 0.02) {
    const RoutePoint c = route.at(s);
    const double d = std::hypot(p.x - c.x, p.y - c.y);
    if (d < best.dist) best = {s, d};
  }
  return best;
}

void check_round_trips(const Route& route, const char* name, double tolerance) {
  const RouteProjector projector(route);
  const double s0 = route.start_station(), s1 = route.end_station();
  int brute_checks = 0;
  for (double s = s0 + 0.37; s < s1; s += 6.1) {
    for (const double d : {-30.0, -7.25, 0.0, 0.001, 12.5, 30.0}) {
      const Point p = at_offset(route, s, d);
      const Projection global = projector.project(p);
      EXPECT_NEAR(global.station, s, tolerance) << name << " s=" << s << " d=" << d;
      EXPECT_NEAR(global.offset, d, tolerance) << name << " s=" << s << " d=" << d;
      EXPECT_FALSE(global.ambiguous || global.at_arc_centre || global.beyond_start || global.beyond_end)
          << name << " s=" << s << " d=" << d;
      const Projection local = project_onto_route(route, p, s - 40, s + 40);
      EXPECT_NEAR(local.station, s, tolerance) << name << " s=" << s << " d=" << d;
      EXPECT_NEAR(local.offset, d, tolerance) << name << " s=" << s << " d=" << d;
      // The foot is the route point at its station, and the nearest one.
      const RoutePoint c = route.at(global.station);
      EXPECT_NEAR(global.foot.x, c.x, 1e-12 * std::abs(c.x) + 1e-12);
      if (std::abs(d) == 30.0 && brute_checks++ % 3 == 0) {
        const Brute b = brute_force(route, p);
        EXPECT_LE(std::abs(global.offset), b.dist + 1e-9) << name << " s=" << s;
        EXPECT_NEAR(global.station, b.station, 0.011) << name << " s=" << s;
      }
    }
  }
}

TEST(RouteProjection, RoundTripsOnTheExampleMainLine) {
  check_round_trips(mainline_from(read_text_file(example("mainline.jdx"))), "mainline", 1e-8);
}

TEST(RouteProjection, RoundTripsOnTheExampleRamp) {
  check_round_trips(interchange_from(read_text_file(example("interchange.txt"))), "interchange", 1e-8);
}

TEST(RouteProjection, RoundTripsAtSurveyCoordinates) {
  check_round_trips(survey_mainline(), "survey mainline", 1e-8);
  check_round_trips(interchange_from(TextFile{"survey.txt",
                                              {"0.000,3003000.000,3005000.000,36.5212", "9999 9999 139.684",
                                               "9999 300 60", "300 300 96.721", "300 9999 60", "9999 9999 80",
                                               "600 -400 100", "-400 -400 50", "-400 9999 70"}}),
                    "survey interchange", 1e-8);
}

// JD1 of the main line turns right on R 300: its centre lies 300 m right of
// the arc.  At the centre every arc point is a foot; 0.1 m from it only the
// arc point in that direction is.
TEST(RouteProjection, AtAndNearAnArcCentre) {
  const MainlineRoute route = mainline_from(read_text_file(example("mainline.jdx")));
  const PiRow& jd1 = route.rows().at(1);
  const double mid = (jd1.arc_start_station + jd1.arc_end_station) / 2;
  const Point centre = at_offset(route, mid, -300);
  const RouteProjector projector(route);

  const Projection at_centre = projector.project(centre);
  EXPECT_TRUE(at_centre.at_arc_centre);
  EXPECT_FALSE(at_centre.ambiguous);
  // The run of feet within 1 mm reaches a few metres into the spirals
  // (a spiral leaves the circle by about l^3 / (6 R Ls)).
  EXPECT_LT(at_centre.arc_from, jd1.arc_start_station);
  EXPECT_GT(at_centre.arc_from, jd1.arc_start_station - 10);
  EXPECT_GT(at_centre.arc_to, jd1.arc_end_station);
  EXPECT_LT(at_centre.arc_to, jd1.arc_end_station + 10);
  EXPECT_EQ(at_centre.station, at_centre.arc_from);
  EXPECT_NEAR(at_centre.offset, -300, 1e-3);

  for (const double s : {jd1.arc_start_station + 1, mid, jd1.arc_end_station - 1}) {
    const Point on_arc{route.at(s).x, route.at(s).y};
    const double ux = (on_arc.x - centre.x) / 300, uy = (on_arc.y - centre.y) / 300;
    const Point near{centre.x + 0.1 * ux, centre.y + 0.1 * uy};
    const Projection p = projector.project(near);
    EXPECT_FALSE(p.at_arc_centre) << s;
    EXPECT_NEAR(p.station, s, 1e-6) << s;
    EXPECT_NEAR(p.offset, -299.9, 1e-8) << s;
  }
}

TEST(RouteProjection, BeyondTheEndsOnTheExtendedTangents) {
  const MainlineRoute route = mainline_from(read_text_file(example("mainline.jdx")));
  const RouteProjector projector(route);
  const double s0 = route.start_station(), s1 = route.end_station();
  const Projection before = projector.project(at_offset(route, s0 - 20, 5));
  EXPECT_TRUE(before.beyond_start);
  EXPECT_FALSE(before.beyond_end);
  EXPECT_NEAR(before.station, s0 - 20, 1e-9);
  EXPECT_NEAR(before.offset, 5, 1e-9);
  const Projection after = projector.project(at_offset(route, s1 + 35.5, -12));
  EXPECT_TRUE(after.beyond_end);
  EXPECT_NEAR(after.station, s1 + 35.5, 1e-9);
  EXPECT_NEAR(after.offset, -12, 1e-9);
  // Exactly abreast of an end: the end itself, not beyond.
  const Projection abreast = projector.project(at_offset(route, s0, 8));
  EXPECT_FALSE(abreast.beyond_start);
  EXPECT_NEAR(abreast.station, s0, 1e-9);
  // A local bracket reaching past the end finds the same foot.
  EXPECT_NEAR(project_onto_route(route, at_offset(route, s1 + 3, 4), s1 - 30, s1 + 30).station, s1 + 3, 1e-9);
}

// A hairpin: 200 m north along x = 0, a half circle R 50 turning right, and
// 200 m back south along y = 100 (stations 0 to 200 + 50 pi + 200).
class Hairpin : public Route {
 public:
  static constexpr double kR = 50, kStraight = 200;
  RoutePoint at(double s) const override {
    const double arc = kR * kPi;
    if (s <= kStraight) return {s, 0, 0};
    if (s <= kStraight + arc) {
      const double a = (s - kStraight) / kR;
      return {kStraight + kR * std::sin(a), kR - kR * std::cos(a), a};
    }
    return {kStraight - (s - kStraight - arc), 2 * kR, kPi};
  }
  double curvature(double s) const override { return s > kStraight && s < kStraight + kR * kPi ? 1 / kR : 0; }
  RouteElement element_at(double) const override { return {}; }
  double start_station() const override { return 0; }
  double end_station() const override { return 2 * kStraight + kR * kPi; }
};

TEST(RouteProjection, TwoFeetOnAWindingRoute) {
  const Hairpin route;
  const RouteProjector projector(route);
  const double back = 2 * Hairpin::kStraight + Hairpin::kR * kPi;  // station of x = 0 on the way back
  // On the axis between the straights: two feet at 50 m, the lower station
  // returned and the other listed; within 1 mm still a tie.
  for (const double shift : {0.0, 0.0004}) {
    const Projection p = projector.project({100, 50 + shift});
    EXPECT_TRUE(p.ambiguous) << shift;
    EXPECT_NEAR(p.station, 100, 1e-9) << shift;
    EXPECT_NEAR(p.offset, -(50 + shift), 1e-9) << shift;
    ASSERT_EQ(p.other_stations.size(), 1u) << shift;
    EXPECT_NEAR(p.other_stations[0], back - 100, 1e-9) << shift;
  }
  // 2 mm nearer the way back: only that foot.
  const Projection nearer_back = projector.project({100, 51});
  EXPECT_FALSE(nearer_back.ambiguous);
  EXPECT_NEAR(nearer_back.station, back - 100, 1e-9);
  EXPECT_NEAR(nearer_back.offset, -49, 1e-9);
  // The nearest foot wins over the first one along the route; a local
  // bracket takes the foot within it.
  const Projection far_side = projector.project({30, 90});
  EXPECT_NEAR(far_side.station, back - 30, 1e-9);
  EXPECT_NEAR(project_onto_route(route, {30, 90}, 0, 100).station, 30, 1e-9);
  // The half circle's centre: the whole arc (and 0.3 m of the straights
  // within 1 mm) are feet.
  const Projection centre = projector.project({200, 50});
  EXPECT_TRUE(centre.at_arc_centre);
  EXPECT_NEAR(centre.arc_from, 200 - std::sqrt(2 * 50 * 0.001), 1e-3);
  EXPECT_NEAR(centre.arc_to, 200 + 50 * kPi + std::sqrt(2 * 50 * 0.001), 1e-3);
}

TEST(RouteProjection, Refusals) {
  const Hairpin route;
  EXPECT_THROW(project_onto_route(route, {std::nan(""), 0}, 0, 10), ComputeError);
  EXPECT_THROW(project_onto_route(route, {5, 1}, 10, 10), ComputeError);
  EXPECT_THROW(RouteProjector(route).project({HUGE_VAL, 0}), ComputeError);
  // No perpendicular foot within the bracket.
  EXPECT_THROW(project_onto_route(route, {50, 1}, 100, 150), ComputeError);
}

}  // namespace
}  // namespace kelvarn::alignment
