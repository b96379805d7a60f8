// The girder layout on a straight route along the x axis and on a circular
// arc: girder end points and angles in both layout modes, lengths with the
// deduction, the pier lists of the two decks, the deck edge crossings and
// their ranges, the cantilever grid, the progress captions and the failures.
#include "layout/girder_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/failure.h"

namespace {

using namespace kelvarn;
using namespace kelvarn::layout;
using alignment::kPi;
using alignment::RoutePoint;
using stationing::GirderData;

// The x axis: station s lies at (s, 0), bearing 0 (north).
class StraightRoute : public alignment::Route {
 public:
  RoutePoint at(double s) const override { return {s, 0, 0}; }
  double curvature(double) const override { return 0; }
  alignment::RouteElement element_at(double) const override { return {}; }
  double start_station() const override { return -1000; }
  double end_station() const override { return 1000; }
};

// A right-hand circle of radius R from the origin, heading north: its centre
// is (0, R), and the offset line at d (left, outside) has the radius R + d.
class ArcRoute : public alignment::Route {
 public:
  explicit ArcRoute(double radius) : r_(radius) {}
  RoutePoint at(double s) const override {
    const double phi = s / r_;
    return {r_ * std::sin(phi), r_ - r_ * std::cos(phi), phi};
  }
  double curvature(double) const override { return 1 / r_; }
  alignment::RouteElement element_at(double) const override {
    return {alignment::RouteElement::Shape::arc, 0, 0, 0, false};
  }
  double start_station() const override { return 0; }
  double end_station() const override { return r_; }

 private:
  double r_;
};

// A deck's girders at the given offsets, then its two edge-girder edge lines.
void set_deck(std::vector<double>& offsets, int& count, const std::vector<double>& girders, double e1,
              double e2) {
  offsets = {0};
  offsets.insert(offsets.end(), girders.begin(), girders.end());
  offsets.push_back(e1);
  offsets.push_back(e2);
  count = static_cast<int>(girders.size()) + 2;
}

// Two girders per deck at +-2.5 and +-4; edge-girder edge lines at +-5 and
// +-1, deck edge lines at +-6.25 and +-0.5.
GirderData bridge(double skew, const std::string& mode = "JX") {
  GirderData data;
  data.layout_mode = mode;
  data.skew_angle = skew;
  set_deck(data.girder_offset_l, data.girder_count_l, {2.5, 4}, 5, 1);
  set_deck(data.girder_offset_r, data.girder_count_r, {-2.5, -4}, -5, -1);
  data.edge_girder_offset_l1 = 5, data.edge_girder_offset_l2 = 1;
  data.edge_girder_offset_r1 = -5, data.edge_girder_offset_r2 = -1;
  data.deck_edge_offset_l1 = 6.25, data.deck_edge_offset_l2 = 0.5;
  data.deck_edge_offset_r1 = -6.25, data.deck_edge_offset_r2 = -0.5;
  return data;
}

void add_span(GirderData& data, const std::string& name, double start, double end,
              const std::string& flag = "ZY", double deduction = 0, double segment = 2) {
  data.span_name.push_back(name);
  data.span_start_text.push_back(std::to_string(start));
  data.span_end_text.push_back(std::to_string(end));
  data.span_start.push_back(start);
  data.span_end.push_back(end);
  data.length_deduction.push_back(deduction);
  data.segment_length.push_back(segment);
  data.side_flag.push_back(flag);
  ++data.span_count;
}

LayoutResult layout(const GirderData& data, const alignment::Route& route = StraightRoute(),
                    double step_len = 0.1) {
  return compute_layout(data, route, step_len, {});
}

double distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// Girder 1 of the left deck (offset 2.5) at its first pier line: square piers
// put it at the offset point, skewed ones 2.5 / sin(skew) along the pier line
// at bearing theta + skew - 180; the angles are measured from that pier line's
// direction at both ends.
TEST(GirderLayout, JxGirderEndsAndAngles) {
  struct Case { double skew, along, angle_start, angle_end; };
  const Case cases[] = {{90, 2.5, 90, 90}, {60, 2.887, 120, 60}};
  for (const Case& c : cases) {
    GirderData data = bridge(c.skew);
    add_span(data, "1", 100, 130);
    const LayoutResult r = layout(data);
    const double bearing = (c.skew - 180) * kPi / 180;
    EXPECT_NEAR(r.girder_start_x_l[0][0], 100 + c.along * std::cos(bearing), 5e-4) << c.skew;
    EXPECT_NEAR(r.girder_start_y_l[0][0], c.along * std::sin(bearing), 5e-4) << c.skew;
    EXPECT_NEAR(distance(100, 0, r.girder_start_x_l[0][0], r.girder_start_y_l[0][0]), c.along, 5e-4);
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(r.girder_angle_start_l[0][j], c.angle_start, 1e-9) << c.skew << " girder " << j + 1;
      EXPECT_NEAR(r.girder_angle_end_r[0][j], c.angle_end, 1e-9) << c.skew << " girder " << j + 1;
    }
  }
}

// On a straight route the reference chords run along the route, so "PX"
// lays the girders where "JX" does, and its chord angles are those of the
// skewed pier lines.  A left-deck span still gets the right reference points
// and angles, but no right girders.
TEST(GirderLayout, PxMatchesJxOnStraightRoute) {
  GirderData jx = bridge(60, "JX");
  GirderData px = bridge(60, "PX");
  px.px_ref_offset_l = 3, px.px_ref_offset_r = -1.5;
  for (GirderData* d : {&jx, &px}) {
    add_span(*d, "1", 0, 30);
    add_span(*d, "2", 30, 60, "Z");
  }
  const LayoutResult a = layout(jx), b = layout(px);
  for (std::size_t i = 0; i < 2; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(b.girder_start_x_l[i][j], a.girder_start_x_l[i][j], 1e-9) << i << " " << j;
      EXPECT_NEAR(b.girder_start_y_l[i][j], a.girder_start_y_l[i][j], 1e-9) << i << " " << j;
      EXPECT_NEAR(b.girder_end_x_l[i][j], a.girder_end_x_l[i][j], 1e-9) << i << " " << j;
      EXPECT_NEAR(b.girder_end_y_l[i][j], a.girder_end_y_l[i][j], 1e-9) << i << " " << j;
      EXPECT_NEAR(b.girder_end_y_r[0][j], a.girder_end_y_r[0][j], 1e-9) << j;
      EXPECT_EQ(b.girder_end_y_r[1][j], 0) << j;
    }
    EXPECT_NEAR(b.px_angle_start_l[i], 120, 1e-9);
    EXPECT_NEAR(b.px_angle_end_l[i], 60, 1e-9);
    EXPECT_NEAR(b.px_angle_start_r[i], 120, 1e-9);
    EXPECT_NEAR(b.px_angle_end_r[i], 60, 1e-9);
    EXPECT_NEAR(b.px_ref_start_y_r[i], 1.5, 1e-9);
    EXPECT_EQ(b.girder_angle_start_l[i][0], 0);
  }
}

// Square piers on a straight route: the edge-girder edge line at 5 lies 1.25
// inside the deck edge at 6.25 everywhere; the cantilever points run at the
// segment length from the start, the last one at the end point, whatever the
// remainder.  The deduction shortens the real girders only.
TEST(GirderLayout, CantileverPointsAndLengths) {
  struct Case { double start, end; int points; };
  const Case spans[] = {{0, 30, 16}, {30, 61, 17}, {61, 62.5, 2}};
  GirderData data = bridge(90);
  for (const Case& c : spans) add_span(data, std::to_string(c.points), c.start, c.end, "ZY", 0.08);
  const LayoutResult r = layout(data);
  EXPECT_EQ(r.cantilever_seg_max, 17);
  for (std::size_t i = 0; i < 3; ++i) {
    const double length = spans[i].end - spans[i].start;
    EXPECT_NEAR(r.girder_length_l[i][0], length - 0.08, 1e-9) << i;
    EXPECT_NEAR(r.girder_length_r[i][1], length - 0.08, 1e-9) << i;
    EXPECT_NEAR(r.girder_length_l[i][2], length, 1e-9) << i;
    EXPECT_NEAR(r.girder_length_r[i][3], length, 1e-9) << i;
    const auto points = static_cast<std::size_t>(spans[i].points);
    for (std::size_t k = 0; k < 17; ++k) {
      const double expected = k + 1 < points ? 2.0 * k : length;
      for (std::size_t m = 0; m < 4; ++m) {
        if (k >= points) {
          EXPECT_EQ(r.cantilever_length[i][m][k], 0) << i << " " << m << " " << k;
          EXPECT_EQ(r.cantilever_base_x[i][m][k], 0) << i << " " << m << " " << k;
          continue;
        }
        EXPECT_NEAR(r.cantilever_base_x[i][m][k] - spans[i].start, expected, 1e-9) << i << " " << m << " " << k;
      }
      if (k >= points) continue;
      EXPECT_NEAR(r.cantilever_length[i][0][k], 1.25, 1e-6) << i << " " << k;
      EXPECT_NEAR(r.cantilever_length[i][3][k], 0.5, 1e-6) << i << " " << k;
      EXPECT_NEAR(r.cantilever_edge_y[i][2][k], 6.25, 1e-6) << i << " " << k;
    }
  }
}

// Shared pier lines appear once per deck, a row listed twice adds nothing,
// a station of both decks is in both lists; a left-deck span leaves every
// right-deck entry at 0.  Square piers: edge points at the exact offsets,
// edge lines drawn over the deck's pier range.
TEST(GirderLayout, PierListsOfTheTwoDecks) {
  GirderData data = bridge(90);
  add_span(data, "A", 0, 30);
  add_span(data, "B", 30, 60);
  add_span(data, "B", 30, 60);
  add_span(data, "C", 60, 90, "Z");
  add_span(data, "D", 120, 150, "Y");
  add_span(data, "E", 90, 120, "Y");
  const LayoutResult r = layout(data);
  EXPECT_EQ(r.pier_station_l, (std::vector<double>{0, 30, 60, 90}));
  EXPECT_EQ(r.pier_station_r, (std::vector<double>{0, 30, 60, 120, 150, 90}));
  EXPECT_EQ(r.pier_count_l, 4);
  EXPECT_EQ(r.pier_count_r, 6);
  EXPECT_EQ(r.edge_point_y_r1, (std::vector<double>(6, 6.25)));
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(r.edge_point_x_l2[k], r.pier_station_l[k], 1e-12) << k;
    EXPECT_EQ(r.edge_point_y_l2[k], -0.5) << k;
  }
  EXPECT_EQ(r.pier_station_max_l, 90);
  EXPECT_EQ(r.edge_station_max_r2, 150);
  EXPECT_EQ(r.edge_station_min_r1, 0);
  EXPECT_EQ(r.station_min, 0);
  EXPECT_EQ(r.station_max, 150);
  for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(r.girder_start_x_r[3][j], 0) << j;
  for (std::size_t m : {2, 3})
    for (double v : r.cantilever_length[3][m]) EXPECT_EQ(v, 0) << m;
  EXPECT_NE(r.cantilever_length[3][0][0], 0);
}

// A deck without spans has no pier lines; its ranges keep their start values
// (the pier range for square piers, the edge line ranges for skewed ones).
TEST(GirderLayout, DeckWithoutSpans) {
  for (double skew : {90.0, 60.0}) {
    GirderData data = bridge(skew);
    add_span(data, "1", 0, 30, "Z");
    const LayoutResult r = layout(data);
    EXPECT_EQ(r.pier_count_r, 0);
    EXPECT_TRUE(r.pier_station_r.empty());
    EXPECT_EQ(r.edge_station_min_r2, 999999999) << skew;
    EXPECT_EQ(r.edge_station_max_r1, -999999999) << skew;
    EXPECT_EQ(r.pier_station_min_r, skew == 90 ? 999999999 : 0);
    EXPECT_EQ(r.pier_station_max_r, skew == 90 ? -999999999 : 0);
  }
}

// On an arc of radius 150 with skewed piers: the deck edge crossings lie on
// the pier lines and on the offset circle, their foot stations are those of
// their angular position, and the drawing ranges span the feet; the "PX"
// girders run parallel to the reference chords; every cantilever ends on the
// deck edge circle.
TEST(GirderLayout, CurvedRouteWithSkewedPiers) {
  const double radius = 150;
  const ArcRoute arc(radius);
  GirderData data = bridge(60, "PX");
  data.px_ref_offset_l = 2, data.px_ref_offset_r = -2;
  add_span(data, "1", 20, 50);
  add_span(data, "2", 50, 80);
  const LayoutResult r = layout(data, arc);
  const double chord = 1e-5;  // the sagitta of a 0.1 m chord at these radii
  const double deck_edge[] = {6.25, 0.5};
  ASSERT_EQ(r.pier_count_l, 3);
  for (std::size_t k = 0; k < 3; ++k) {
    const RoutePoint c = arc.at(r.pier_station_l[k]);
    const double pier = c.bearing + kPi / 3;
    for (std::size_t line = 0; line < 2; ++line) {
      const double x = line == 0 ? r.edge_point_x_l1[k] : r.edge_point_x_l2[k];
      const double y = line == 0 ? r.edge_point_y_l1[k] : r.edge_point_y_l2[k];
      const double foot = line == 0 ? r.edge_foot_station_l1[k] : r.edge_foot_station_l2[k];
      EXPECT_NEAR(distance(0, radius, x, y), radius + deck_edge[line], chord) << k;
      EXPECT_NEAR((x - c.x) * std::sin(pier) - (y - c.y) * std::cos(pier), 0, 1e-9) << k;
      EXPECT_NEAR(foot, radius * std::atan2(x, radius - y), 1e-6) << k;
    }
  }
  // "PX": each left girder runs parallel to the reference chord at its offset
  // from the reference line (2), its ends on the two pier lines.
  const double offsets[] = {2.5, 4, 5, 1};
  for (std::size_t i = 0; i < 2; ++i) {
    const double ax = r.px_ref_start_x_l[i], ay = r.px_ref_start_y_l[i];
    const double chord_length = distance(ax, ay, r.px_ref_end_x_l[i], r.px_ref_end_y_l[i]);
    const double ux = (r.px_ref_end_x_l[i] - ax) / chord_length, uy = (r.px_ref_end_y_l[i] - ay) / chord_length;
    const RoutePoint cs = arc.at(data.span_start[i]), ce = arc.at(data.span_end[i]);
    for (std::size_t j = 0; j < 4; ++j) {
      const double xs = r.girder_start_x_l[i][j], ys = r.girder_start_y_l[i][j];
      const double xe = r.girder_end_x_l[i][j], ye = r.girder_end_y_l[i][j];
      // Left of the chord is where the route's left offsets lie: (uy, -ux).
      EXPECT_NEAR((xs - ax) * uy - (ys - ay) * ux, offsets[j] - 2, 1e-9) << i << " " << j;
      EXPECT_NEAR((xe - ax) * uy - (ye - ay) * ux, offsets[j] - 2, 1e-9) << i << " " << j;
      const double ps = cs.bearing + kPi / 3, pe = ce.bearing + kPi / 3;
      EXPECT_NEAR((xs - cs.x) * std::sin(ps) - (ys - cs.y) * std::cos(ps), 0, 1e-9) << i << " " << j;
      EXPECT_NEAR((xe - ce.x) * std::sin(pe) - (ye - ce.y) * std::cos(pe), 0, 1e-9) << i << " " << j;
    }
  }
  EXPECT_EQ(r.edge_station_min_l1, r.edge_foot_station_l1[0]);
  EXPECT_EQ(r.edge_station_max_l2, r.edge_foot_station_l2[2]);
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t m = 0; m < 4; ++m) {
      const double edge_length = (m < 2 ? r.girder_length_l : r.girder_length_r)[i][2 + m % 2];
      const auto points = static_cast<std::size_t>(std::floor(edge_length / 2.0000001)) + 2;
      for (std::size_t k = 0; k < points; ++k) {
        const double ex = r.cantilever_edge_x[i][m][k], ey = r.cantilever_edge_y[i][m][k];
        const double bx = r.cantilever_base_x[i][m][k], by = r.cantilever_base_y[i][m][k];
        const double d = m < 2 ? deck_edge[m] : -deck_edge[m - 2];
        EXPECT_NEAR(distance(0, radius, ex, ey), radius + d, chord) << i << m << k;
        EXPECT_NEAR(r.cantilever_length[i][m][k], distance(bx, by, ex, ey), 1e-12);
      }
    }
}

// The counts of the real girders, the captions of a twelve-span run, and a
// second run that keeps nothing of the first.
TEST(GirderLayout, CompletionAndProgress) {
  GirderData data = bridge(90);
  for (int i = 0; i < 12; ++i) add_span(data, std::to_string(i + 1), 30.0 * i, 30.0 * (i + 1));
  std::vector<std::string> captions;
  const LayoutResult r =
      compute_layout(data, StraightRoute(), 0.1, [&](const std::string& c) { captions.push_back(c); });
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.girder_count_l, 2);
  EXPECT_EQ(r.girder_count_r, 2);
  EXPECT_EQ(data.girder_count_l, 4);
  ASSERT_EQ(captions.size(), 14u);
  EXPECT_EQ(captions.front(), "  开始初始化");
  EXPECT_EQ(captions[3], "  正在初始化 3/12");
  EXPECT_EQ(captions[12], "  正在初始化 12/12");
  EXPECT_EQ(captions.back(), "  初始化完毕");

  GirderData small = bridge(90);
  add_span(small, "1", 0, 1.5);
  const LayoutResult again = layout(small);
  EXPECT_EQ(again.girder_length_l.size(), 1u);
  EXPECT_EQ(again.pier_count_l, 2);
  EXPECT_EQ(again.cantilever_seg_max, 2);
}

// Every failure is a ComputeError whose detail says where it happened.
TEST(GirderLayout, Failures) {
  struct Case {
    const char* name;
    std::function<void(GirderData&)> change;
    double step_len;
    std::vector<std::string> detail;
  };
  const Case cases[] = {
      {"skew 0", [](GirderData& d) { d.skew_angle = 0; }, 0.1, {"skew angle 0"}},
      {"PX chord of no length", [](GirderData& d) { d.layout_mode = "PX"; d.span_end[1] = d.span_start[1]; },
       0.1, {}},
      {"segment length 0", [](GirderData& d) { d.segment_length[1] = 0; }, 0.1, {"span P2", "edge line 1", "32767"}},
      {"251 spans of the left deck",
       [](GirderData& d) { for (int i = 0; i < 249; ++i) add_span(d, "x", 100.0 + i, 101.0 + i, "Z"); }, 0.1,
       {"500"}},
      {"pier line meeting no deck edge line", [](GirderData& d) { d.skew_angle = 10; }, 0.1,
       {"span P1", "station 0", "l1"}},
      {"deck edge line sampled once", [](GirderData&) {}, 1000, {"span P1", "edge line 1", "point 1 "}},
  };
  for (const Case& c : cases) {
    GirderData data = bridge(90);
    add_span(data, "P1", 0, 30);
    add_span(data, "P2", 30, 60);
    c.change(data);
    try {
      layout(data, StraightRoute(), c.step_len);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const ComputeError& e) {
      for (const std::string& part : c.detail)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
