// The bearings of a whole bridge from its layout records: a curved, skewed,
// two-deck bridge at survey coordinates, in both layout modes.
#include "layout/bridge_bearings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "alignment/mainline.h"
#include "common/angles.h"
#include "common/failure.h"
#include "common/text_input.h"
#include "layout/girder_layout.h"
#include "layout/plane_geometry.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace kelvarn::layout {
namespace {

// The bundled main line moved to survey coordinates (3e6 m north), where
// one unit in the last place of a coordinate is 5e-10 m.  Its first curve
// (R 300, spirals of 60 m) holds the bridge.
constexpr const char* kRoute =
    "Survey route\n1000.000\nJD0\n3003000.000 505000.000 0 0 0\nJD1\n3003200.000 505150.000 300 60 60\n"
    "JD2\n3003350.000 505500.000 250 50 40 600 0\nJD3\n3003300.000 505800.000 0 0 0\n";

std::string girder_file(const char* first_line) {
  return std::string(first_line) +
         "\n1.25 4x2.5\n-1.25 4*-2.5\n12 0.5 -0.5 -12\n12.5 0.25 -0.25 -12.5\n"
         "1 1150 1180 0.08\n2 1180 K1+210 0.08\n3 K1+210.000 1240.5 0.08 2 Z\n";
}

struct Bridge {
  alignment::MainlineRoute route;
  stationing::GirderData data;
  LayoutResult layout;
};

Bridge bridge(const char* first_line) {
  alignment::MainlineRoute route = alignment::build_mainline_route(
      alignment::zx_read_alignment(decode_text("route.jdx", kRoute)));
  const stationing::ChainTable chains = stationing::no_broken_chains(route.end_station());
  stationing::GirderData data =
      stationing::read_girder_data(decode_text("bridge.txt", girder_file(first_line)), chains, "2");
  LayoutResult layout = compute_layout(data, route, 0.1, {});
  return {std::move(route), std::move(data), std::move(layout)};
}

double cross(Point a, Point b, Point c) {  // (b - a) x (c - a)
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Each bearing lies on its girder's axis, at the perpendicular distance e
// from its pier line on the span's side, and its station and offset give
// its point back, all to 1e-8 m.
TEST(BridgeBearings, CurvedSkewedTwoDeckBridgeInBothModes) {
  const double e = 0.45;
  for (const char* first_line : {"70", "70 5 -5"}) {
    SCOPED_TRACE(first_line);
    const Bridge b = bridge(first_line);
    const DeckSeats seats{BearingSeat{e, 1.95, 0.098}, BearingSeat{e, 1.8, 0.12}};
    const BridgeBearings all = compute_bridge_bearings(b.data, b.layout, b.route, seats, nullptr, {});
    ASSERT_EQ(all.girders.size(), 5u * 2 + 5u * 2 + 5u);  // span 3 carries the left deck only
    EXPECT_FALSE(all.has_profile);
    const double alpha = 70 * kPi / 180;
    for (const GirderBearingRecord& g : all.girders) {
      const GirderLayout& girder = b.layout.spans[g.span].deck(g.deck)->girders[static_cast<std::size_t>(g.girder - 1)];
      EXPECT_EQ(g.girder_length, girder.length);
      const double axis = std::hypot(girder.end.x - girder.start.x, girder.end.y - girder.start.y);
      for (const bool at_start : {true, false}) {
        const Bearing& bearing = at_start ? g.bearings.start : g.bearings.end;
        const double pier_station = at_start ? b.data.spans[g.span].start : b.data.spans[g.span].end;
        const double other_station = at_start ? b.data.spans[g.span].end : b.data.spans[g.span].start;
        EXPECT_NEAR(cross(girder.start, girder.end, bearing.point) / axis, 0, 1e-8);
        const alignment::RoutePoint c = b.route.at(pier_station);
        const double phi = c.bearing + alpha - kPi;
        const Point along{c.x + std::cos(phi), c.y + std::sin(phi)};
        const double to_bearing = cross({c.x, c.y}, along, bearing.point);
        const alignment::RoutePoint o = b.route.at(other_station);
        const double to_other = cross({c.x, c.y}, along, {o.x, o.y});
        EXPECT_NEAR(std::abs(to_bearing), e, 1e-8);
        EXPECT_GT(to_bearing * to_other, 0) << "on the span's side";
        const alignment::RoutePoint f = b.route.at(bearing.foot.station);
        const Point back = offset_point({f.x, f.y}, f.bearing, bearing.foot.offset);
        EXPECT_NEAR(back.x, bearing.point.x, 1e-8);
        EXPECT_NEAR(back.y, bearing.point.y, 1e-8);
        // The girders of the left deck lie left of the route.
        EXPECT_EQ(bearing.foot.offset > 0, g.deck == Deck::left);
      }
    }
  }
}

// A deck that carries a span needs its seat; a bearing outside the profile
// is refused with its span, deck and girder.
TEST(BridgeBearings, RefusalsNameTheSpanDeckAndGirder) {
  const Bridge b = bridge("70");
  const BearingSeat seat{0.45, 1.95, 0.098};
  try {
    compute_bridge_bearings(b.data, b.layout, b.route, {seat, std::nullopt}, nullptr, {});
    ADD_FAILURE() << "no right seat";
  } catch (const ComputeError& error) {
    EXPECT_NE(std::string(error.what()).find("span 1, right deck"), std::string::npos) << error.what();
  }
  // The profile ends between the two bearings of span 3's girders (around
  // 1240), so the first refused one is span 3, left deck, girder 1's end.
  const alignment::VerticalProfile profile({{1100, 100}, {1235, 101}});
  try {
    compute_bridge_bearings(b.data, b.layout, b.route, {seat, seat}, &profile, {});
    ADD_FAILURE() << "a bearing beyond the profile";
  } catch (const ComputeError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("span 3, left deck, girder 1"), std::string::npos) << what;
    EXPECT_NE(what.find("outside the vertical profile"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace kelvarn::layout
