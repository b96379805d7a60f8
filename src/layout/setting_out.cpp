/*
 * Turns a finished layout into named, coded points for each pier line, each one projected back
 * onto the route for its own station and offset. The pier lines are copied out of the layout,
 * sorted and numbered within their deck, and then filled in independently, so that a pool can work
 * on them in any order. The spans that touch a line's station supply its name, its point codes and
 * its girder ends. Surface elevations are a separate later pass, because they need the projected
 * station and offset of a point.
 */
#include "layout/setting_out.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "alignment/route_projection.h"
#include "common/angles.h"
#include "common/failure.h"
#include "layout/span_pool.h"

namespace kelvarn::layout {

namespace {

// The cast matters where char is signed: bytes of 0x80 and above would be negative there and pass
// the test.
bool is_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The spans of a deck that end and begin at a station.
struct Neighbours {
  int back = -1, ahead = -1;  // 0-based span rows; -1 none
};

// Stations are compared exactly, so a pier line finds its spans only if it carries the very same
// double as their start or end. The first matching row wins. Rows index both data and result,
// which must therefore be equally long.
Neighbours neighbours(const stationing::GirderData& data, const LayoutResult& result, Deck deck, double station) {
  Neighbours n;
  for (int i = 0; i < data.span_count(); ++i) {
    if (!on_deck(data.spans[i].side, deck) || !result.spans[i].deck(deck)) continue;
    if (data.spans[i].end == station && n.back < 0) n.back = i;
    if (data.spans[i].start == station && n.ahead < 0) n.ahead = i;
  }
  return n;
}

// The line's name from its spans' names, with `start` and `end` standing
// for the missing span at the deck's two ends.
std::string line_name(const stationing::GirderData& data, const Neighbours& n, const std::string& start,
                      const std::string& end) {
  const std::string back = n.back < 0 ? start : data.spans[n.back].name;
  const std::string ahead = n.ahead < 0 ? end : data.spans[n.ahead].name;
  return back + "/" + ahead;
}

}  // namespace

std::string dms_text(double degrees) {
  require_finite(degrees, "angle in degrees, minutes and seconds");
  // fmod keeps the sign of its argument: -30 stays -30 and becomes 330. A tiny negative angle can
  // round up to 360 itself here, which the wrap of the tenths below catches.
  double reduced = std::fmod(degrees, 360.0);
  if (reduced < 0) reduced += 360.0;
  // Tenths of a second, a half rounded up; the guard of 1e-8″ takes a
  // written half (59.95″, not exactly a double) as the half it stands for.
  long long tenths = static_cast<long long>(std::floor(reduced * 36000.0 + 0.5 + 1e-7));
  if (tenths >= 360LL * 36000) tenths -= 360LL * 36000;
  // 36000 tenths make a degree and 600 a minute: 4518152 gives 125°, the remainder 18152 gives
  // 30′, and 152 prints as 15.2″.
  const long long d = tenths / 36000, m = tenths % 36000 / 600, s = tenths % 600;
  char text[64];
  std::snprintf(text, sizeof text, "%lld°%02lld′%02lld.%lld″", d, m, s / 10, s % 10);
  return text;
}

std::vector<SettingOutLine> setting_out_lines(const stationing::GirderData& data, const LayoutResult& result,
                                              const stationing::StationedRoute& route, unsigned jobs) {
  std::size_t lines = 0;
  for (Deck deck : kDecks) lines += result.deck(deck).pier_lines.size();
  // No more threads than lines, yet at least one even for zero jobs or an empty layout.
  SpanPool pool(std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(std::max<std::size_t>(lines, 1)))));
  return setting_out_lines(data, result, route, pool);
}

std::vector<SettingOutLine> setting_out_lines(const stationing::GirderData& data, const LayoutResult& result,
                                              const stationing::StationedRoute& route, SpanPool& pool) {
  if (!result.complete) throw ComputeError("setting-out of an incomplete layout");
  if (result.spans.size() != data.spans.size()) throw ComputeError("setting-out: span count differs from the layout");
  const alignment::RouteProjector projector(route.route());
  const double alpha = data.skew_angle * kPi / 180;
  // The lines in their order (left deck first, each deck's in station
  // order) with their place in the deck's order, then each line on its own.
  struct Place {
    Deck deck;
    PierLineLayout pier;
    int ordinal;
  };
  std::vector<Place> places;
  for (const Deck deck : kDecks) {
    std::vector<PierLineLayout> piers = result.deck(deck).pier_lines;
    // Stable, so lines at equal stations keep the layout's order and their ordinals stay
    // reproducible.
    std::stable_sort(piers.begin(), piers.end(),
                     [](const PierLineLayout& a, const PierLineLayout& b) { return a.station < b.station; });
    int ordinal = 0;
    for (PierLineLayout& pier : piers) places.push_back({deck, std::move(pier), ++ordinal});
  }
  // Sized beforehand so that each task writes only its own slot, and the order does not depend on
  // which finishes first.
  std::vector<SettingOutLine> lines(places.size());
  const auto set_out = [&](std::size_t index, unsigned) {
    const Deck deck = places[index].deck;
    const PierLineLayout& pier = places[index].pier;
    const int ordinal = places[index].ordinal;
    const bool left = deck == Deck::left;
    const char* side = left ? "L" : "R";
    const std::string deck_zh = left ? "左幅" : "右幅";
    const stationing::DeckLines& in = data.deck(deck);
    const Neighbours n = neighbours(data, result, deck, pier.station);
    SettingOutLine& line = lines[index];
    line.deck = deck;
    line.name = line_name(data, n, "起点", "终点");
    line.station = pier.station;
    line.station_text = stationing::zx_station_text(route.chains(), pier.station);
    line.skew_angle = data.skew_angle;
    // Bearings turn from x (north) toward y (east): on a route heading north with a skew of 90
    // degrees, 0 + 90 - 180 = -90, reduced to 270, which is west and so left.
    line.azimuth = reduce_turn(route.route().at(pier.station).bearing + alpha - kPi);
    const std::string code = line_name(data, n, "BEG", "END");
    const std::string prefix = (is_ascii(code) ? code : "PL" + std::to_string(ordinal)) + "-";
    const auto add = [&](std::string name, const std::string& code, Point p) {
      const alignment::Projection foot = projector.project(p);
      line.points.push_back({std::move(name), prefix + code, p, foot.station,
                             stationing::zx_station_text(route.chains(), foot.station), foot.offset,
                             std::nullopt});
    };
    add("中线", left ? "CL" : "RCL", pier.centre);
    // The girder ends: of the span the line begins, else of the one it ends.
    const bool at_start = n.ahead >= 0;
    // With no span on either side the girder and edge-girder points are left out; the centre and
    // deck edge points remain.
    const int span = at_start ? n.ahead : n.back;
    if (span >= 0) {
      const DeckSpanLayout& girders = *result.spans[span].deck(deck);
      for (std::size_t j = 0; j < girders.girders.size(); ++j) {
        const GirderLayout& g = girders.girders[j];
        std::string name(side);
        name += std::to_string(j + 1);
        add(name, name, at_start ? g.start : g.end);
      }
      // Edge-girder edge lines and deck edge lines, the left one first.
      const bool first_left = in.edge_girder_offset[0] >= in.edge_girder_offset[1];
      for (int k = 0; k < 2; ++k) {
        // k counts from left to right and gives the name, e is the index in the data and gives the
        // code. With offsets {-5, 5} the left line is e = 1, coded LE2 on the left deck.
        const std::size_t e = static_cast<std::size_t>(first_left ? k : 1 - k);
        const GirderLayout& g = girders.edge_lines[e].line;
        add(deck_zh + (k == 0 ? "左" : "右") + "边梁边线", std::string(side) + "E" + std::to_string(e + 1),
            at_start ? g.start : g.end);
      }
    }
    // Ordered by its own offsets, since the deck edges may be listed the other way round from the
    // edge girders.
    const bool edge_left = in.deck_edge_offset[0] >= in.deck_edge_offset[1];
    for (int k = 0; k < 2; ++k) {
      const std::size_t e = static_cast<std::size_t>(edge_left ? k : 1 - k);
      add(deck_zh + (k == 0 ? "左" : "右") + "边缘", std::string(side) + "D" + std::to_string(e + 1), pier.edge[e]);
    }
  };
  pool.for_each(places.size(), set_out);
  return lines;
}

// Each point takes the profile at its own foot, not at the line's station, so heights along a
// skewed line vary with the gradient too.
void add_surface_elevations(std::vector<SettingOutLine>& lines, const alignment::VerticalProfile& profile,
                            const alignment::CrossSection& cross_section) {
  for (SettingOutLine& line : lines)
    for (SettingOutPoint& p : line.points)
      p.elevation = profile.elevation(p.station) + cross_section.surface(p.station, p.offset).rise;
}

}  // namespace kelvarn::layout
