// Offset lines of the route against straight pier and probe lines: sampling,
// crossing, the first crossed chord and the foot of a point on the route.
#include "layout/route_intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "alignment/mainline.h"
#include "common/failure.h"
#include "common/text_input.h"

namespace {

using kelvarn::ComputeError;
using kelvarn::alignment::deg_to_rad;
using kelvarn::alignment::kPi;
using kelvarn::alignment::RoutePoint;
using namespace kelvarn::layout;

// A straight design line: station s lies (s - start) from the origin along
// the bearing.
class StraightRoute : public kelvarn::alignment::Route {
 public:
  StraightRoute(Point origin, double bearing, double start = 0) : o_(origin), b_(bearing), s0_(start) {}
  RoutePoint at(double s) const override {
    return {o_.x + (s - s0_) * std::cos(b_), o_.y + (s - s0_) * std::sin(b_), b_};
  }
  double curvature(double) const override { return 0; }
  kelvarn::alignment::RouteElement element_at(double) const override { return {}; }
  double start_station() const override { return s0_; }
  double end_station() const override { return s0_ + 1e4; }

 private:
  Point o_;
  double b_, s0_;
};

// A main line from (0, 0) due north for 1000 m, turning 90 degrees right on
// a plain circular arc of radius r (no spirals) toward (1000, 1000): the arc
// begins at station 1000 - r.
kelvarn::alignment::MainlineRoute circular_curve(double r) {
  const std::string text = "curve\n0\nJD0\n0 0 0 0 0\nJD1\n1000 0 " + std::to_string(r) +
                           " 0 0\nJD2\n1000 1000 0 0 0\n";
  return kelvarn::alignment::build_mainline_route(
      kelvarn::alignment::zx_read_alignment(kelvarn::decode_text("curve.jdx", text)));
}

// The pier line through the route point at s, skewed at alpha degrees, as
// the layout sets it: 100 m to either side.
ProbeLine pier_line(const kelvarn::alignment::Route& route, double s, double alpha_deg) {
  const RoutePoint r = route.at(s);
  const double alpha = deg_to_rad(alpha_deg);
  return {pier_line_point({r.x, r.y}, r.bearing, alpha, 100), pier_line_point({r.x, r.y}, r.bearing, alpha, -100)};
}

// The point-to-route vector at a foot, projected on the route's bearing there.
double along_at_foot(const kelvarn::alignment::Route& route, double station, Point p) {
  const RoutePoint r = route.at(station);
  return (p.x - r.x) * std::cos(r.bearing) + (p.y - r.y) * std::sin(r.bearing);
}

TEST(OffsetLineSampling, StationsAccumulateUpToTheEnd) {
  const StraightRoute north({0, 0}, 0);
  const Polyline line = jsbjzb(north, 0.1, 100, 100.25, 2);
  ASSERT_EQ(line.size(), 3u);  // 100, 100.1, 100.2; 100.3 is beyond the end
  const double stations[] = {100, 100 + 0.1, 100 + 0.1 + 0.1};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(line.xs[i], stations[i]) << i;
    EXPECT_EQ(line.ys[i], -2) << i;  // offset 2 to the left of north
  }
  // Ten additions of 0.1 stay below 1: the sample lands at 0.9999999999999999.
  const Polyline unit = jsbjzb(north, 0.1, 0, 1, 0);
  ASSERT_EQ(unit.size(), 11u);
  double s = 0;
  for (int i = 0; i < 10; ++i) s += 0.1;
  EXPECT_EQ(unit.xs.back(), s);
  EXPECT_LT(unit.xs.back(), 1.0);

  const Polyline backwards = jsbjzb(north, -0.5, 10, 9, 0);
  ASSERT_EQ(backwards.size(), 3u);
  EXPECT_EQ(backwards.xs[2], 9);
  EXPECT_EQ(jsbjzb(north, 0.1, 5, 4, 0).size(), 0u);   // runs the wrong way
  EXPECT_EQ(jsbjzb(north, -0.1, 4, 5, 0).size(), 0u);  // the normal case of a negative step
  EXPECT_EQ(jsbjzb(north, 0, 5, 4, 0).size(), 0u);
}

TEST(OffsetLineSampling, SampleLimitAndNonFiniteInput) {
  const StraightRoute north({0, 0}, 0);
  EXPECT_EQ(jsbjzb(north, 1, 0, 32766, 0).size(), 32767u);  // the last sample a 16-bit count can number
  const struct { double step, from, to; const char* why; } failing[] = {
      {1, 0, 32767, "the 32768th sample"},
      {1e-3, 0, 40, "a step too small for the span"},
      {0, 0, 1, "a zero step never reaches the end"},
      {std::numeric_limits<double>::infinity(), 0, 1, "infinite step"},
      {std::nan(""), 0, 1, "NaN step"},
      {0.1, std::nan(""), 1, "NaN start"},
      {0.1, 0, std::numeric_limits<double>::infinity(), "infinite end"},
  };
  for (const auto& f : failing) EXPECT_THROW(jsbjzb(north, f.step, f.from, f.to, 0), ComputeError) << f.why;
  try {
    jsbjzb(north, 1e-3, 0, 40, 0);
    ADD_FAILURE() << "no failure";
  } catch (const ComputeError& e) {
    const std::string detail = e.detail();
    EXPECT_NE(detail.find("step 0.001"), std::string::npos) << detail;
    EXPECT_NE(detail.find("between stations 0 and 40"), std::string::npos) << detail;
    EXPECT_NE(detail.find("too small"), std::string::npos) << detail;
  }
}

TEST(PierLineSearch, IntervalBracketsTheSkewedCrossing) {
  const double s = 1000;
  const SearchInterval left = intxy_interval(60, 5, s);
  EXPECT_NEAR(left.s_a, s - 5.96, 5e-3);  // s - 5 / tan 40
  EXPECT_NEAR(left.s_b, s - 0.88, 5e-3);  // s - 5 / tan 80
  const SearchInterval right = intxy_interval(60, -5, s);
  EXPECT_NEAR(right.s_a, s + 5 / std::tan(deg_to_rad(80)), 1e-12);
  EXPECT_NEAR(right.s_b, s + 5 / std::tan(deg_to_rad(40)), 1e-12);
  const SearchInterval square = intxy_interval(90, 0, s);
  EXPECT_EQ(square.s_a, s);
  EXPECT_EQ(square.s_b, s);
  for (const double skew : {20.0, 160.0}) {
    EXPECT_THROW(intxy_interval(skew, 5, s), ComputeError) << skew;
    EXPECT_THROW(intxy_interval(skew, 0, s), ComputeError) << skew;
  }
}

TEST(PierLineSearch, CrossingOnAStraightRoute) {
  const StraightRoute route({3000000, 500000}, deg_to_rad(30), 0);
  const double s = 250;
  struct Case { double skew, d; };
  const Case cases[] = {{90, 7.5}, {90, -7.5}, {60, 5}, {60, -5}, {120, 12}, {35, -3}};
  for (const auto& c : cases) {
    const std::optional<Point> hit = intxy(route, 0.1, c.skew, pier_line(route, s, c.skew), c.d, s);
    ASSERT_TRUE(hit) << c.skew << " " << c.d;
    // The pier line meets the offset line at station s - d / tan(skew).
    const RoutePoint r = route.at(s - c.d / std::tan(deg_to_rad(c.skew)));
    const Point expected = offset_point({r.x, r.y}, r.bearing, c.d);
    EXPECT_NEAR(hit->x, expected.x, 1e-7) << c.skew << " " << c.d;
    EXPECT_NEAR(hit->y, expected.y, 1e-7) << c.skew << " " << c.d;
    if (c.skew == 90) {
      const SearchInterval in = intxy_interval(c.skew, c.d, s);
      const Foot foot = js_dtzh(route, in.s_a, in.s_b, *hit);
      EXPECT_NEAR(foot.station, s, 1e-7) << c.d;
      EXPECT_NEAR(foot.dist, std::abs(c.d), 1e-7) << c.d;
    }
  }
}

TEST(PierLineSearch, ZeroOffsetIsTheRoutePointItself) {
  const auto route = circular_curve(150);
  for (const double s : {0.0, 900.0, 1003.7}) {
    const std::optional<Point> hit = intxy(route, 0.1, 75, pier_line(route, s, 75), 0, s);
    ASSERT_TRUE(hit) << s;
    EXPECT_EQ(hit->x, route.at(s).x) << s;
    EXPECT_EQ(hit->y, route.at(s).y) << s;
  }
}

TEST(PierLineSearch, TheIntervalEndClosesThePolyline) {
  // Square pier at 100, offset 5: the interval is 100 -+ 1.8199 and a 1 m
  // step samples 98.18, 99.18, 100.18, 101.18 only.  A probe at 101.5 crosses
  // the last piece, up to the interval's end.
  const StraightRoute north({0, 0}, 0);
  const ProbeLine probe{{101.5, -50}, {101.5, 50}};
  const std::optional<Point> hit = intxy(north, 1, 90, probe, 5, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->x, 101.5, 1e-12);
  EXPECT_NEAR(hit->y, -5, 1e-12);
  EXPECT_FALSE(intxy(north, 1, 90, {{102, -50}, {102, 50}}, 5, 100));  // beyond the interval
}

TEST(PierLineSearch, NoCrossingAndFailures) {
  const StraightRoute north({0, 0}, 0);
  const ProbeLine square{{100, -50}, {100, 50}};
  EXPECT_FALSE(intxy(north, 0.1, 90, {{0, -50}, {0, 50}}, 5, 100));  // the probe passes elsewhere
  EXPECT_FALSE(intxy(north, 0.1, 15, square, 5, 100));              // the interval runs backwards
  EXPECT_THROW(intxy(north, 0.1, 20, square, 5, 100), ComputeError);
  EXPECT_THROW(intxy(north, 0.1, 160, square, 5, 100), ComputeError);
  EXPECT_THROW(intxy(north, 1e-5, 90, square, 5, 100), ComputeError);  // 364 000 samples
  EXPECT_THROW(intxy(north, 0.1, 90, square, std::nan(""), 100), ComputeError);
}

// The plain chord loop: the reference for the fast one.
std::optional<ChordHit> plain_first_crossed_chord(const Polyline& line, const ProbeLine& probe) {
  for (std::size_t q = 0; q + 1 < line.size(); ++q) {
    const LineIntersection cut = line_line_int(probe.p1.x, probe.p1.y, probe.p2.x, probe.p2.y, line.xs[q],
                                               line.ys[q], line.xs[q + 1], line.ys[q + 1]);
    if (cut.on_segment) return ChordHit{q, cut.point};
  }
  return std::nullopt;
}

void expect_same_hit(const Polyline& line, const ProbeLine& probe, const std::string& what) {
  const std::optional<ChordHit> fast = first_crossed_chord(line, probe);
  const std::optional<ChordHit> plain = plain_first_crossed_chord(line, probe);
  ASSERT_EQ(fast.has_value(), plain.has_value()) << what;
  if (!fast) return;
  EXPECT_EQ(fast->chord, plain->chord) << what;
  EXPECT_EQ(fast->point.x, plain->point.x) << what;
  EXPECT_EQ(fast->point.y, plain->point.y) << what;
}

TEST(FirstCrossedChord, FirstChordInOrderWins) {
  // A zigzag crossed by the line y = 0 on every chord.
  Polyline zigzag;
  for (int i = 0; i < 6; ++i) {
    zigzag.xs.push_back(i);
    zigzag.ys.push_back(i % 2 == 0 ? -1 : 1);
  }
  const ProbeLine axis{{0, 0}, {1, 0}};
  const std::optional<ChordHit> hit = first_crossed_chord(zigzag, axis);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->chord, 0u);
  EXPECT_NEAR(hit->point.x, 0.5, 1e-12);
  // A probe through a vertex: the chord that ends there comes first.
  const std::optional<ChordHit> vertex = first_crossed_chord(zigzag, {{3, -5}, {3, 5}});
  ASSERT_TRUE(vertex);
  EXPECT_EQ(vertex->chord, 2u);
  EXPECT_FALSE(first_crossed_chord(Polyline{{1}, {1}}, axis));
  EXPECT_FALSE(first_crossed_chord(Polyline{}, axis));
}

TEST(FirstCrossedChord, SameAsThePlainLoop) {
  // Sampled arcs at plane coordinates of a real site, crossed by probes of
  // every kind: square, skewed, almost tangent to the arc, passing a vertex
  // or a chord end within the crossing tolerance, nearly parallel to a chord.
  std::mt19937_64 rng(20261218);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 3000; ++trial) {
    const double cx = 3000000 + 1000 * unit(rng), cy = 500000 + 1000 * unit(rng);
    const double radius = 30 + 2000 * unit(rng);
    const double step = trial % 3 == 0 ? 0.1 : 0.5 + 2 * unit(rng);
    const double a0 = 2 * kPi * unit(rng);
    Polyline line;
    const int n = 5 + static_cast<int>(400 * unit(rng));
    for (int i = 0; i < n; ++i) {
      const double a = a0 + i * step / radius;
      line.xs.push_back(cx + radius * std::cos(a));
      line.ys.push_back(cy + radius * std::sin(a));
    }
    if (trial % 7 == 0) {  // a repeated sample: a chord of zero length
      line.xs.insert(line.xs.begin() + n / 2, line.xs[n / 2]);
      line.ys.insert(line.ys.begin() + n / 2, line.ys[n / 2]);
    }
    const std::size_t k = static_cast<std::size_t>(unit(rng) * static_cast<double>(line.size() - 1));
    const Point at{line.xs[k], line.ys[k]};
    const double chord_dir = std::atan2(line.ys[k + 1] - line.ys[k], line.xs[k + 1] - line.xs[k]);
    ProbeLine probe;
    switch (trial % 5) {
      case 0: {  // across the line at a random angle through a vertex, shifted a little
        const double beta = kPi * unit(rng);
        const Point p{at.x + 1e-3 * (unit(rng) - 0.5), at.y + 1e-3 * (unit(rng) - 0.5)};
        probe = {polar_point(p, -20, beta), polar_point(p, 20, beta)};
        break;
      }
      case 1: {  // almost tangent: along the chord, pushed off by up to 2 mm
        const Point p = polar_point(at, 2e-3 * (unit(rng) - 0.5), chord_dir + kPi / 2);
        const double beta = chord_dir + 1e-4 * (unit(rng) - 0.5);
        probe = {polar_point(p, -100, beta), polar_point(p, 100, beta)};
        break;
      }
      case 2: {  // nearly parallel to the chord a metre away
        const Point p = polar_point(at, 1 + unit(rng), chord_dir + kPi / 2);
        const double beta = chord_dir + 1e-9 * (unit(rng) - 0.5);
        probe = {polar_point(p, -100, beta), polar_point(p, 100, beta)};
        break;
      }
      case 3: {  // exactly vertical or horizontal through a shifted vertex
        const Point p{at.x + 1e-3 * (unit(rng) - 0.5), at.y + 1e-3 * (unit(rng) - 0.5)};
        probe = unit(rng) < 0.5 ? ProbeLine{{p.x, p.y - 20}, {p.x, p.y + 20}}
                                : ProbeLine{{p.x - 20, p.y}, {p.x + 20, p.y}};
        break;
      }
      default: {  // anywhere near the arc
        const Point p{cx + 2 * radius * (unit(rng) - 0.5), cy + 2 * radius * (unit(rng) - 0.5)};
        const double beta = kPi * unit(rng);
        probe = {polar_point(p, -20, beta), polar_point(p, 20, beta)};
        break;
      }
    }
    expect_same_hit(line, probe, "trial " + std::to_string(trial));
  }
}

// The older foot search, kept here to show what it misses: it replaces the
// end that lies farther from the point, which is sound only while the
// distance to the point is symmetric about the foot.
Foot farther_end_bisection(const kelvarn::alignment::Route& route, double s_lo, double s_hi, Point p) {
  const auto dist = [&](double s) {
    const RoutePoint r = route.at(s);
    return std::hypot(p.x - r.x, p.y - r.y);
  };
  double a = s_lo, b = s_hi, m = (a + b) / 2;
  double da = dist(a), db = dist(b), dm = dist(m);
  for (int i = 0; i < 2000; ++i) {
    const double prev = dm;
    if (db <= da) {
      a = m;
      da = dm;
    } else {
      b = m;
      db = dm;
    }
    m = (a + b) / 2;
    dm = dist(m);
    if (std::abs(dm - prev) < 1e-100) break;
  }
  return {m, dm};
}

// The nearest route point by brute force: a dense scan, then the scan again
// at a finer step around the best sample.
Foot brute_force_foot(const kelvarn::alignment::Route& route, double s_lo, double s_hi, Point p) {
  Foot best{s_lo, std::numeric_limits<double>::infinity()};
  double lo = s_lo, hi = s_hi;
  for (int pass = 0; pass < 4; ++pass) {
    const double h = (hi - lo) / 2000;
    for (int i = 0; i <= 2000; ++i) {
      const double s = lo + i * h;
      const RoutePoint r = route.at(s);
      const double d = std::hypot(p.x - r.x, p.y - r.y);
      if (d < best.dist) best = {s, d};
    }
    lo = best.station - 2 * h;
    hi = best.station + 2 * h;
  }
  return best;
}

TEST(RouteFoot, TrueNearestPointOfADeckEdgeCrossing) {
  // Piers at skew 88 degrees near the start of the arc: the search interval
  // of the deck edge crossing spans the jump of curvature from the straight
  // into the arc, where replacing the farther end settles centimetres off
  // the foot (by the amount in the last column, to the digits shown).
  struct Case { double radius, pier_from_arc_start, d, old_rule_off; };
  const Case cases[] = {
      {150, 0.5, 15, 0.117},  {150, -1.0, -12, 0.056}, {150, 1.0, -15, 0.011}, {150, 0.0, 10, 0.046},
      {60, 1.0, 12, 0.125},   {60, 0.5, 15, 0.174},    {60, 0.5, 10, 0.096},
      {150, 40, 12, 0},       {60, 20, -10, 0},  // inside the arc both rules agree
  };
  for (const auto& c : cases) {
    const auto route = circular_curve(c.radius);
    const double s = 1000 - c.radius + c.pier_from_arc_start;
    const std::string what = "R " + std::to_string(c.radius) + " d " + std::to_string(c.d) + " pier " +
                             std::to_string(c.pier_from_arc_start);
    const std::optional<Point> edge = intxy(route, 0.1, 88, pier_line(route, s, 88), c.d, s);
    ASSERT_TRUE(edge) << what;
    const SearchInterval in = intxy_interval(88, c.d, s);
    const Foot foot = js_dtzh(route, in.s_a, in.s_b, *edge);
    EXPECT_LT(std::abs(along_at_foot(route, foot.station, *edge)), 1e-9) << what;
    const Foot brute = brute_force_foot(route, in.s_a, in.s_b, *edge);
    EXPECT_NEAR(foot.station, brute.station, 1e-6) << what;
    EXPECT_NEAR(foot.dist, brute.dist, 1e-9) << what;
    EXPECT_LE(foot.dist, brute.dist + 1e-12) << what;
    const Foot old_rule = farther_end_bisection(route, in.s_a, in.s_b, *edge);
    EXPECT_NEAR(std::abs(old_rule.station - foot.station), c.old_rule_off, 5e-4) << what;
  }
}

TEST(RouteFoot, EdgeCasesOfTheInterval) {
  const StraightRoute north({0, 0}, 0);
  // Reversed ends give the same foot; a foot beyond the interval settles on its end.
  EXPECT_NEAR(js_dtzh(north, 110, 90, {103, 4}).station, 103, 1e-9);
  EXPECT_NEAR(js_dtzh(north, 90, 100, {103, 4}).station, 100, 1e-9);
  const Foot point_interval = js_dtzh(north, 50, 50, {53, 4});
  EXPECT_EQ(point_interval.station, 50);
  EXPECT_EQ(point_interval.dist, 5);
  // A foot at station 0 exactly: bisection down through the tiny numbers still ends.
  EXPECT_NEAR(js_dtzh(north, -1, 1, {0, 4}).station, 0, 1e-300);
  EXPECT_THROW(js_dtzh(north, std::nan(""), 1, {0, 0}), ComputeError);
  EXPECT_THROW(js_dtzh(north, 0, 1, {std::numeric_limits<double>::infinity(), 0}), ComputeError);
}

}  // namespace
