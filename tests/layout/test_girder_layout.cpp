// The girder layout on a straight route along the x axis and on a circular
// arc: girder end points and angles in both layout modes, lengths with the
// deduction, the pier lists of the two decks, the deck edge crossings and
// their ranges, the cantilever points, the progress events and the failures.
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
using stationing::SpanRow;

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

// A deck's girders at the given offsets, its two edge-girder edge lines and
// its two deck edge lines.
void set_deck(stationing::DeckLines& deck, const std::vector<double>& girders, double e1, double e2, double d1,
              double d2) {
  deck.girder_offset = {0};
  deck.girder_spacing.clear();
  for (double g : girders) {
    deck.girder_spacing.push_back(g - deck.girder_offset.back());
    deck.girder_offset.push_back(g);
  }
  deck.edge_girder_offset = {e1, e2};
  deck.deck_edge_offset = {d1, d2};
}

// Two girders per deck at +-2.5 and +-4; edge-girder edge lines at +-5 and
// +-1, deck edge lines at +-6.25 and +-0.5.
GirderData bridge(double skew, LayoutMode mode = LayoutMode::jx) {
  GirderData data;
  data.layout_mode = mode;
  data.skew_angle = skew;
  set_deck(data.deck(Deck::left), {2.5, 4}, 5, 1, 6.25, 0.5);
  set_deck(data.deck(Deck::right), {-2.5, -4}, -5, -1, -6.25, -0.5);
  return data;
}

void add_span(GirderData& data, const std::string& name, double start, double end,
              DeckSide side = DeckSide::both, double deduction = 0, double segment = 2) {
  data.spans.push_back({name, std::to_string(start), std::to_string(end), start, end, deduction, segment, side});
}

constexpr Deck L = Deck::left, R = Deck::right;

// Girder column j of span i's deck as the tables number them: the girders,
// then the two edge-girder edge lines.
const GirderLayout& G(const LayoutResult& r, Deck deck, std::size_t i, std::size_t j) {
  const DeckSpanLayout& layout = r.spans.at(i).deck(deck).value();
  return j < layout.girders.size() ? layout.girders.at(j) : layout.edge_lines.at(j - layout.girders.size()).line;
}

// The cantilever points of edge line m (0, 1 left; 2, 3 right) of span i.
const std::vector<CantileverPoint>& C(const LayoutResult& r, std::size_t i, std::size_t m) {
  return r.spans.at(i).deck(m < 2 ? L : R).value().edge_lines.at(m % 2).cantilevers;
}

// One quantity of every pier line of a deck.
template <class Field>
std::vector<double> piers(const LayoutResult& r, Deck deck, Field field) {
  std::vector<double> values;
  for (const PierLineLayout& p : r.deck(deck).pier_lines) values.push_back(field(p));
  return values;
}
const PierLineLayout& P(const LayoutResult& r, Deck deck, std::size_t k) { return r.deck(deck).pier_lines.at(k); }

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
    EXPECT_NEAR(G(r, L, 0, 0).start.x, 100 + c.along * std::cos(bearing), 5e-4) << c.skew;
    EXPECT_NEAR(G(r, L, 0, 0).start.y, c.along * std::sin(bearing), 5e-4) << c.skew;
    EXPECT_NEAR(distance(100, 0, G(r, L, 0, 0).start.x, G(r, L, 0, 0).start.y), c.along, 5e-4);
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(G(r, L, 0, j).angle_start, c.angle_start, 1e-9) << c.skew << " girder " << j + 1;
      EXPECT_NEAR(G(r, R, 0, j).angle_end, c.angle_end, 1e-9) << c.skew << " girder " << j + 1;
    }
  }
}

// On a straight route the reference chords run along the route, so "PX"
// lays the girders where "JX" does, and its chord angles are those of the
// skewed pier lines.  A left-deck span still gets the right reference points
// and angles, but no right girders.
TEST(GirderLayout, PxMatchesJxOnStraightRoute) {
  GirderData jx = bridge(60, LayoutMode::jx);
  GirderData px = bridge(60, LayoutMode::px);
  px.deck(L).px_ref_offset = 3, px.deck(R).px_ref_offset = -1.5;
  for (GirderData* d : {&jx, &px}) {
    add_span(*d, "1", 0, 30);
    add_span(*d, "2", 30, 60, DeckSide::left);
  }
  const LayoutResult a = layout(jx), b = layout(px);
  for (std::size_t i = 0; i < 2; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(G(b, L, i, j).start.x, G(a, L, i, j).start.x, 1e-9) << i << " " << j;
      EXPECT_NEAR(G(b, L, i, j).start.y, G(a, L, i, j).start.y, 1e-9) << i << " " << j;
      EXPECT_NEAR(G(b, L, i, j).end.x, G(a, L, i, j).end.x, 1e-9) << i << " " << j;
      EXPECT_NEAR(G(b, L, i, j).end.y, G(a, L, i, j).end.y, 1e-9) << i << " " << j;
      EXPECT_NEAR(G(b, R, 0, j).end.y, G(a, R, 0, j).end.y, 1e-9) << j;
    }
    EXPECT_NEAR(b.spans[i].px[0].angle_start, 120, 1e-9);
    EXPECT_NEAR(b.spans[i].px[0].angle_end, 60, 1e-9);
    EXPECT_NEAR(b.spans[i].px[1].angle_start, 120, 1e-9);
    EXPECT_NEAR(b.spans[i].px[1].angle_end, 60, 1e-9);
    EXPECT_NEAR(b.spans[i].px[1].start.y, 1.5, 1e-9);
    EXPECT_EQ(G(b, L, i, 0).angle_start, 0);
  }
  EXPECT_FALSE(b.spans[1].deck(R).has_value());
}

// Square piers on a straight route: the edge-girder edge line at 5 lies 1.25
// inside the deck edge at 6.25 everywhere; the cantilever points run at the
// segment length from the start, the last one at the end point, whatever the
// remainder.  The deduction shortens the real girders only.
TEST(GirderLayout, CantileverPointsAndLengths) {
  struct Case { double start, end; int points; };
  const Case spans[] = {{0, 30, 16}, {30, 61, 17}, {61, 62.5, 2}};
  GirderData data = bridge(90);
  for (const Case& c : spans) add_span(data, std::to_string(c.points), c.start, c.end, DeckSide::both, 0.08);
  const LayoutResult r = layout(data);
  EXPECT_EQ(r.cantilever_seg_max, 17);
  for (std::size_t i = 0; i < 3; ++i) {
    const double length = spans[i].end - spans[i].start;
    EXPECT_NEAR(G(r, L, i, 0).length, length - 0.08, 1e-9) << i;
    EXPECT_NEAR(G(r, R, i, 1).length, length - 0.08, 1e-9) << i;
    EXPECT_NEAR(G(r, L, i, 2).length, length, 1e-9) << i;
    EXPECT_NEAR(G(r, R, i, 3).length, length, 1e-9) << i;
    const auto points = static_cast<std::size_t>(spans[i].points);
    for (std::size_t m = 0; m < 4; ++m) EXPECT_EQ(C(r, i, m).size(), points) << i << " " << m;
    for (std::size_t k = 0; k < points; ++k) {
      const double expected = k + 1 < points ? 2.0 * k : length;
      for (std::size_t m = 0; m < 4; ++m)
        EXPECT_NEAR(C(r, i, m).at(k).base.x - spans[i].start, expected, 1e-9) << i << " " << m << " " << k;
      EXPECT_NEAR(C(r, i, 0).at(k).length, 1.25, 1e-6) << i << " " << k;
      EXPECT_NEAR(C(r, i, 3).at(k).length, 0.5, 1e-6) << i << " " << k;
      EXPECT_NEAR(C(r, i, 2).at(k).edge.y, 6.25, 1e-6) << i << " " << k;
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
  add_span(data, "C", 60, 90, DeckSide::left);
  add_span(data, "D", 120, 150, DeckSide::right);
  add_span(data, "E", 90, 120, DeckSide::right);
  const LayoutResult r = layout(data);
  const auto station = [](const PierLineLayout& p) { return p.station; };
  EXPECT_EQ(piers(r, L, station), (std::vector<double>{0, 30, 60, 90}));
  EXPECT_EQ(piers(r, R, station), (std::vector<double>{0, 30, 60, 120, 150, 90}));
  EXPECT_EQ(r.deck(L).pier_lines.size(), 4);
  EXPECT_EQ(r.deck(R).pier_lines.size(), 6);
  EXPECT_EQ(piers(r, R, [](const PierLineLayout& p) { return p.edge[0].y; }), (std::vector<double>(6, 6.25)));
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(P(r, L, k).edge[1].x, P(r, L, k).station, 1e-12) << k;
    EXPECT_EQ(P(r, L, k).edge[1].y, -0.5) << k;
  }
  EXPECT_EQ(r.deck(L).pier_stations.max, 90);
  EXPECT_EQ(r.deck(R).edge_stations[1].max, 150);
  EXPECT_EQ(r.deck(R).edge_stations[0].min, 0);
  EXPECT_EQ(r.stations.min, 0);
  EXPECT_EQ(r.stations.max, 150);
  EXPECT_FALSE(r.spans[3].deck(R).has_value());
  EXPECT_NE(C(r, 3, 0).at(0).length, 0);
}

// A deck without spans has no pier lines; its ranges keep their start values
// (the pier range for square piers, the edge line ranges for skewed ones).
TEST(GirderLayout, DeckWithoutSpans) {
  for (double skew : {90.0, 60.0}) {
    GirderData data = bridge(skew);
    add_span(data, "1", 0, 30, DeckSide::left);
    const LayoutResult r = layout(data);
    EXPECT_EQ(r.deck(R).pier_lines.size(), 0);
    EXPECT_TRUE(r.deck(R).pier_lines.empty());
    EXPECT_EQ(r.deck(R).edge_stations[1].min, 999999999) << skew;
    EXPECT_EQ(r.deck(R).edge_stations[0].max, -999999999) << skew;
    EXPECT_EQ(r.deck(R).pier_stations.min, skew == 90 ? 999999999 : 0);
    EXPECT_EQ(r.deck(R).pier_stations.max, skew == 90 ? -999999999 : 0);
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
  GirderData data = bridge(60, LayoutMode::px);
  data.deck(L).px_ref_offset = 2, data.deck(R).px_ref_offset = -2;
  add_span(data, "1", 20, 50);
  add_span(data, "2", 50, 80);
  const LayoutResult r = layout(data, arc);
  const double chord = 1e-5;  // the sagitta of a 0.1 m chord at these radii
  const double deck_edge[] = {6.25, 0.5};
  ASSERT_EQ(r.deck(L).pier_lines.size(), 3);
  for (std::size_t k = 0; k < 3; ++k) {
    const RoutePoint c = arc.at(P(r, L, k).station);
    const double pier = c.bearing + kPi / 3;
    for (std::size_t line = 0; line < 2; ++line) {
      const double x = line == 0 ? P(r, L, k).edge[0].x : P(r, L, k).edge[1].x;
      const double y = line == 0 ? P(r, L, k).edge[0].y : P(r, L, k).edge[1].y;
      const double foot = line == 0 ? P(r, L, k).edge_foot_station[0] : P(r, L, k).edge_foot_station[1];
      EXPECT_NEAR(distance(0, radius, x, y), radius + deck_edge[line], chord) << k;
      EXPECT_NEAR((x - c.x) * std::sin(pier) - (y - c.y) * std::cos(pier), 0, 1e-9) << k;
      EXPECT_NEAR(foot, radius * std::atan2(x, radius - y), 1e-6) << k;
    }
  }
  // "PX": each left girder runs parallel to the reference chord at its offset
  // from the reference line (2), its ends on the two pier lines.
  const double offsets[] = {2.5, 4, 5, 1};
  for (std::size_t i = 0; i < 2; ++i) {
    const double ax = r.spans[i].px[0].start.x, ay = r.spans[i].px[0].start.y;
    const double chord_length = distance(ax, ay, r.spans[i].px[0].end.x, r.spans[i].px[0].end.y);
    const double ux = (r.spans[i].px[0].end.x - ax) / chord_length, uy = (r.spans[i].px[0].end.y - ay) / chord_length;
    const RoutePoint cs = arc.at(data.spans[i].start), ce = arc.at(data.spans[i].end);
    for (std::size_t j = 0; j < 4; ++j) {
      const double xs = G(r, L, i, j).start.x, ys = G(r, L, i, j).start.y;
      const double xe = G(r, L, i, j).end.x, ye = G(r, L, i, j).end.y;
      // Left of the chord is where the route's left offsets lie: (uy, -ux).
      EXPECT_NEAR((xs - ax) * uy - (ys - ay) * ux, offsets[j] - 2, 1e-9) << i << " " << j;
      EXPECT_NEAR((xe - ax) * uy - (ye - ay) * ux, offsets[j] - 2, 1e-9) << i << " " << j;
      const double ps = cs.bearing + kPi / 3, pe = ce.bearing + kPi / 3;
      EXPECT_NEAR((xs - cs.x) * std::sin(ps) - (ys - cs.y) * std::cos(ps), 0, 1e-9) << i << " " << j;
      EXPECT_NEAR((xe - ce.x) * std::sin(pe) - (ye - ce.y) * std::cos(pe), 0, 1e-9) << i << " " << j;
    }
  }
  EXPECT_EQ(r.deck(L).edge_stations[0].min, P(r, L, 0).edge_foot_station[0]);
  EXPECT_EQ(r.deck(L).edge_stations[1].max, P(r, L, 2).edge_foot_station[1]);
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t m = 0; m < 4; ++m) {
      const double edge_length = G(r, m < 2 ? L : R, i, 2 + m % 2).length;
      const auto points = static_cast<std::size_t>(std::floor(edge_length / 2.0000001)) + 2;
      for (std::size_t k = 0; k < points; ++k) {
        const double ex = C(r, i, m).at(k).edge.x, ey = C(r, i, m).at(k).edge.y;
        const double bx = C(r, i, m).at(k).base.x, by = C(r, i, m).at(k).base.y;
        const double d = m < 2 ? deck_edge[m] : -deck_edge[m - 2];
        EXPECT_NEAR(distance(0, radius, ex, ey), radius + d, chord) << i << m << k;
        EXPECT_NEAR(C(r, i, m).at(k).length, distance(bx, by, ex, ey), 1e-12);
      }
    }
}

// The counts of the real girders, the captions of a twelve-span run, and a
// second run that keeps nothing of the first.
TEST(GirderLayout, CompletionAndProgress) {
  GirderData data = bridge(90);
  for (int i = 0; i < 12; ++i) add_span(data, std::to_string(i + 1), 30.0 * i, 30.0 * (i + 1));
  std::vector<LayoutProgress> events;
  const LayoutResult r =
      compute_layout(data, StraightRoute(), 0.1, [&](const LayoutProgress& e) { events.push_back(e); });
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.girders_of(L), 2);
  EXPECT_EQ(r.girders_of(R), 2);
  EXPECT_EQ(data.deck(L).girder_count(), 2);
  // Started, span i of 12 for every span in order, then complete.
  ASSERT_EQ(events.size(), 14u);
  EXPECT_EQ(events.front().stage, LayoutStage::started);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(events[static_cast<std::size_t>(i)].stage, LayoutStage::span_done) << i;
    EXPECT_EQ(events[static_cast<std::size_t>(i)].span, i);
    EXPECT_EQ(events[static_cast<std::size_t>(i)].span_count, 12);
  }
  EXPECT_EQ(events.back().stage, LayoutStage::complete);

  GirderData small = bridge(90);
  add_span(small, "1", 0, 1.5);
  const LayoutResult again = layout(small);
  EXPECT_EQ(again.spans.size(), 1u);
  EXPECT_EQ(again.deck(L).pier_lines.size(), 2);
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
      {"PX chord of no length", [](GirderData& d) { d.layout_mode = LayoutMode::px; d.spans[1].end = d.spans[1].start; },
       0.1, {}},
      {"segment length 0", [](GirderData& d) { d.spans[1].segment_length = 0; }, 0.1, {"span P2", "edge line 1", "32767"}},
      {"251 spans of the left deck",
       [](GirderData& d) { for (int i = 0; i < 249; ++i) add_span(d, "x", 100.0 + i, 101.0 + i, DeckSide::left); }, 0.1,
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
