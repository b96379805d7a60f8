// Bearing points and their elevations: a straight bridge on a constant grade
// derived by hand, and a curved, skewed bridge of two decks on the example
// main line (also moved to survey coordinates of 3e6 m) where every bearing
// point lies on its girder axis, at e from its pier line on the span's side,
// and maps back from its station and offset, all to 1e-8 m.

#include "layout/bearing_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "alignment/mainline.h"
#include "common/failure.h"
#include "common/text_input.h"
#include "layout/plane_geometry.h"

namespace kelvarn::layout {
namespace {

using alignment::CrossSection;
using alignment::kPi;
using alignment::RoutePoint;
using alignment::VerticalProfile;

// Due north from (0, 0) at station 0.
class North : public alignment::Route {
 public:
  RoutePoint at(double s) const override { return {s, 0, 0}; }
  double curvature(double) const override { return 0; }
  alignment::RouteElement element_at(double) const override { return {}; }
  double start_station() const override { return 0; }
  double end_station() const override { return 1000; }
};

// Square piers at 100 and 130; a girder 2 m left (y = -2), e = 0.45, on a
// grade of 2 % and a left crossfall of -2 %: bearings at 100.45 and 129.55,
// surface 100 + 0.02 s - 0.04.
TEST(BearingLayout, StraightBridgeOnAConstantGrade) {
  const North route;
  const VerticalProfile profile({{0, 100}, {500, 110}});
  const CrossSection crossfall({{0, -2, -2}});
  GirderBearingInput girder;
  girder.girder_start = {100, -2};
  girder.girder_end = {130, -2};
  girder.start_line = {{100, 0}, kPi / 2, 100, SpanSide::left};  // pointing east; the span lies north
  girder.end_line = {{130, 0}, kPi / 2, 130, SpanSide::right};
  girder.seat = {0.45, 1.95, 0.098};
  girder.girder_length = 29.96;
  const GirderBearings b = compute_girder_bearings(route, girder, &profile, crossfall);
  struct Expected {
    const Bearing& bearing;
    double x, station, surface, bearing_top, pad_top;
  };
  const Expected expected[] = {{b.start, 100.45, 100.45, 101.969, 100.019, 99.921},
                               {b.end, 129.55, 129.55, 102.551, 100.601, 100.503}};
  for (const Expected& e : expected) {
    EXPECT_NEAR(e.bearing.point.x, e.x, 1e-12);
    EXPECT_NEAR(e.bearing.point.y, -2, 1e-12);
    EXPECT_NEAR(e.bearing.foot.station, e.station, 1e-10);
    EXPECT_NEAR(e.bearing.foot.offset, 2, 1e-10);
    EXPECT_NEAR(e.bearing.surface, e.surface, 1e-10);
    EXPECT_EQ(e.bearing.crossfall, -2);
    EXPECT_NEAR(e.bearing.bearing_top, e.bearing_top, 1e-10);
    EXPECT_NEAR(e.bearing.pad_top, e.pad_top, 1e-10);
  }
  EXPECT_NEAR(b.plan_distance, 29.1, 1e-12);
  EXPECT_NEAR(b.slope, 0.02, 1e-12);
  EXPECT_NEAR(b.slope_length, 29.965991400919, 1e-9);  // 29.96 sqrt(1.0004)

  // Falling from start to end: the slope is negative.
  std::swap(girder.girder_start, girder.girder_end);
  std::swap(girder.start_line, girder.end_line);
  EXPECT_NEAR(compute_girder_bearings(route, girder, &profile, crossfall).slope, -0.02, 1e-12);

  // Without a profile: plan positions only.
  const GirderBearings plan = compute_girder_bearings(route, girder, nullptr, CrossSection());
  EXPECT_FALSE(plan.has_slope || plan.start.has_elevation || plan.end.has_elevation);
  EXPECT_NEAR(plan.end.foot.station, 100.45, 1e-10);

  // A bearing beyond the profile's end is refused, naming that end.
  const VerticalProfile short_profile({{0, 100}, {120, 102.4}});
  try {
    compute_girder_bearings(route, girder, &short_profile, crossfall);
    ADD_FAILURE() << "accepted";
  } catch (const ComputeError& error) {
    EXPECT_NE(std::string(error.what()).find("girder's start"), std::string::npos) << error.what();
  }
  // A girder along its pier line meets no bearing centre line.
  girder.girder_end = {girder.girder_start.x, girder.girder_start.y + 5};
  EXPECT_THROW(compute_girder_bearings(route, girder, nullptr, CrossSection()), ComputeError);
}

alignment::MainlineRoute mainline(double shift) {
  const TextFile file = read_text_file(std::string(KELVARN_SOURCE_DIR) + "/examples/mainline.jdx");
  TextFile moved = file;
  for (std::size_t k : {3u, 5u, 7u, 9u}) {
    std::vector<std::string> f = split_fields(moved.lines[k]);
    f[0] = std::to_string(std::stod(f[0]) + shift);
    f[1] = std::to_string(std::stod(f[1]) + shift);
    std::string line;
    for (const std::string& field : f) line += field + " ";
    moved.lines[k] = line;
  }
  return alignment::build_mainline_route(alignment::zx_read_alignment(moved));
}

// Two spans skewed at 70 deg across the entry spiral and the arc of JD1,
// three girders per deck between points on the two pier lines.
void check_curved_skewed_bridge(double shift) {
  const alignment::MainlineRoute route = mainline(shift);
  const alignment::PiRow& jd1 = route.rows().at(1);
  const double alpha = 70 * kPi / 180;
  for (const double s_a : {jd1.curve_start_station + 20, jd1.arc_start_station + 10}) {
    const double s_b = s_a + 32.5;
    const RoutePoint a = route.at(s_a), b = route.at(s_b);
    const double dir_a = a.bearing + alpha - kPi, dir_b = b.bearing + alpha - kPi;
    PierLine start{{a.x, a.y}, dir_a, s_a, side_of({a.x, a.y}, dir_a, {b.x, b.y})};
    PierLine end{{b.x, b.y}, dir_b, s_b, side_of({b.x, b.y}, dir_b, {a.x, a.y})};
    for (const double along : {-9.0, -6.0, -3.0, 3.0, 6.0, 9.0}) {  // both decks
      GirderBearingInput girder;
      girder.girder_start = pier_line_point({a.x, a.y}, a.bearing, alpha, along);
      girder.girder_end = pier_line_point({b.x, b.y}, b.bearing, alpha, along + 0.7);
      girder.start_line = start;
      girder.end_line = end;
      girder.seat = {along > 0 ? 0.45 : 0.6, 1.95, 0.098};
      girder.girder_length = 30;
      const GirderBearings result = compute_girder_bearings(route, girder, nullptr, CrossSection());
      const Point g0 = girder.girder_start, g1 = girder.girder_end;
      const double gl = std::hypot(g1.x - g0.x, g1.y - g0.y);
      for (const auto& [bearing, line, other] :
           {std::tuple{result.start, start, b}, std::tuple{result.end, end, a}}) {
        const Point p = bearing.point;
        const std::string where = "shift " + std::to_string(shift) + " s " + std::to_string(line.station) +
                                  " along " + std::to_string(along);
        // On the girder axis.
        EXPECT_NEAR(((g1.x - g0.x) * (p.y - g0.y) - (g1.y - g0.y) * (p.x - g0.x)) / gl, 0, 1e-8) << where;
        // At e from the pier line, on the span's side.
        const double left = (p.x - line.point.x) * std::sin(line.direction) - (p.y - line.point.y) * std::cos(line.direction);
        const double toward_span = line.span_side == SpanSide::left ? left : -left;
        EXPECT_NEAR(toward_span, girder.seat.e, 1e-8) << where;
        // Station and offset map back to the point.
        const RoutePoint c = route.at(bearing.foot.station);
        const Point back = offset_point({c.x, c.y}, c.bearing, bearing.foot.offset);
        EXPECT_NEAR(back.x, p.x, 1e-8) << where;
        EXPECT_NEAR(back.y, p.y, 1e-8) << where;
      }
    }
  }
}

TEST(BearingLayout, CurvedSkewedTwoDeckBridge) { check_curved_skewed_bridge(0); }
TEST(BearingLayout, CurvedSkewedTwoDeckBridgeAtSurveyCoordinates) { check_curved_skewed_bridge(3e6); }

}  // namespace
}  // namespace kelvarn::layout
