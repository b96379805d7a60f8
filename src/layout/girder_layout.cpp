#include "layout/girder_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/number_text.h"
#include "layout/plane_geometry.h"
#include "layout/route_intersection.h"
#include "layout/span_pool.h"

namespace kelvarn::layout {
namespace {

using alignment::kPi;
using alignment::Route;
using stationing::DeckLines;
using stationing::GirderData;
using stationing::SpanRow;

// The deck edge lines of a deck by their names in the failures.
constexpr const char* kEdgeLineName[2][2] = {{"l1", "l2"}, {"r1", "r2"}};

void report(const LayoutProgressSink& progress, LayoutProgress event) {
  if (progress) progress(event);
}

const char* deck_name(Deck deck) { return deck == Deck::left ? "left" : "right"; }

// The girder data as the reader leaves them: each deck with an offset for
// each of its girders.
void check_data(const GirderData& data) {
  for (Deck deck : kDecks) {
    const DeckLines& in = data.deck(deck);
    if (in.girder_offset.size() < in.girder_spacing.size() + 1)
      throw ComputeError(std::string("girder data: the ") + deck_name(deck) + " deck lacks its girder offsets");
  }
}

// The offset of girder j (1..n) of a deck, and of its edge lines as
// girders n + 1 and n + 2: the order in which they are laid out.
double lateral_offset(const DeckLines& in, std::size_t j) {
  const std::size_t n = in.girder_spacing.size();
  return j <= n ? in.girder_offset[j] : in.edge_girder_offset[j - n - 1];
}

// The girder j (0-based; n and n + 1 the two edge lines) of a span's deck.
GirderLayout& girder_at(DeckSpanLayout& deck, std::size_t j) {
  const std::size_t n = deck.girders.size();
  return j < n ? deck.girders[j] : deck.edge_lines[j - n].line;
}

// A station range is widened by a value that is not at least its minimum
// (so that a first value always replaces the start value) or that exceeds
// its maximum.
void widen(double value, double& min, double& max) {
  if (!(value >= min)) min = value;
  if (value > max) max = value;
}

void station_range(const GirderData& data, LayoutResult& r) {
  r.stations = {kStationRangeStartMin, kStationRangeStartMax};
  for (const SpanRow& row : data.spans) {
    if (!(row.start >= r.stations.min)) r.stations.min = row.start;
    if (row.end > r.stations.max) r.stations.max = row.end;
  }
}

// The distinct pier stations of a deck in order of first appearance (start
// before end within a span), compared exactly; `origin` keeps the span row
// each came from, to name it when its deck edge crossing fails.
void pier_list(const GirderData& data, Deck deck, LayoutResult& r, std::vector<std::size_t>& origin) {
  std::vector<PierLineLayout>& piers = r.decks[deck_index(deck)].pier_lines;
  int listed = 0;
  for (std::size_t i = 0; i < data.spans.size(); ++i) {
    const SpanRow& row = data.spans[i];
    if (!on_deck(row.side, deck)) continue;
    listed += 2;
    if (listed > kPierCapacity)
      throw ComputeError(std::string("more than ") + std::to_string(kPierCapacity / 2) + " spans on the " +
                         deck_name(deck) + " deck: the pier list holds " + std::to_string(kPierCapacity) +
                         " stations");
    for (double s : {row.start, row.end}) {
      bool seen = false;
      for (const PierLineLayout& t : piers) seen = seen || t.station == s;
      if (seen) continue;
      piers.push_back(PierLineLayout{s, {}, {}, {}});
      origin.push_back(i);
    }
  }
}

// Every span with an empty layout of each deck it carries.
void allocate(const GirderData& data, LayoutResult& r) {
  r.spans.assign(data.spans.size(), SpanLayout{});
  for (std::size_t i = 0; i < data.spans.size(); ++i)
    for (Deck deck : kDecks) {
      if (!on_deck(data.spans[i].side, deck)) continue;
      DeckSpanLayout& layout = r.spans[i].decks[deck_index(deck)].emplace();
      layout.girders.assign(data.deck(deck).girder_spacing.size(), GirderLayout{});
    }
}

std::string span_label(const GirderData& data, std::size_t i) { return "span " + data.spans[i].name; }

Point finite_point(Point p, const char* what) { return {require_finite(p.x, what), require_finite(p.y, what)}; }

// "JX": girder j meets the pier line at the distance along it whose offset
// square to the route tangent is the girder's own offset, offset / sin(skew).
void jx_pier_line(const GirderData& data, const Route& route, double alpha, double sin_alpha,
                  std::size_t i, bool at_start, LayoutResult& r) {
  const SpanRow& row = data.spans[i];
  SpanLayout& span = r.spans[i];
  const alignment::RoutePoint c = route.at(at_start ? row.start : row.end);
  const double phi = c.bearing + alpha - kPi;
  const double cos_phi = std::cos(phi), sin_phi = std::sin(phi);
  (at_start ? span.centre_start : span.centre_end) = c;
  (at_start ? span.pier_dir_start : span.pier_dir_end) = {c.x + 100 * cos_phi, c.y + 100 * sin_phi};
  for (Deck deck : kDecks) {
    std::optional<DeckSpanLayout>& layout = span.decks[deck_index(deck)];
    if (!layout) continue;
    const DeckLines& in = data.deck(deck);
    const std::size_t count = in.girder_spacing.size() + 2;
    for (std::size_t j = 1; j <= count; ++j) {
      const double along = lateral_offset(in, j) / sin_alpha;
      GirderLayout& g = girder_at(*layout, j - 1);
      (at_start ? g.start : g.end) =
          finite_point({c.x + along * cos_phi, c.y + along * sin_phi}, "girder end point");
    }
  }
}

// A deck's reference point on a pier line: offset / sin(skew) along it.
Point px_reference_point(alignment::RoutePoint c, double ref_offset, double sin_alpha, double phi) {
  const double along = ref_offset / sin_alpha;
  return {c.x + along * std::cos(phi), c.y + along * std::sin(phi)};
}

// "PX" girders of one deck and span: parallel to the reference chord at
// their offset from the reference line, each end on its pier line.
void px_girders(const DeckLines& in, const PxReference& ref, double phi_s, double phi_e, DeckSpanLayout& layout) {
  const double sin_s = std::sin(ref.angle_start * kPi / 180), sin_e = std::sin(ref.angle_end * kPi / 180);
  const std::size_t count = in.girder_spacing.size() + 2;
  for (std::size_t j = 1; j <= count; ++j) {
    const double px_offset = lateral_offset(in, j) - in.px_ref_offset;
    const double along_s = divide(px_offset, sin_s, "girder offset along the first pier line");
    const double along_e = divide(px_offset, sin_e, "girder offset along the second pier line");
    GirderLayout& g = girder_at(layout, j - 1);
    g.start = finite_point({ref.start.x + along_s * std::cos(phi_s), ref.start.y + along_s * std::sin(phi_s)},
                           "girder start point");
    g.end = finite_point({ref.end.x + along_e * std::cos(phi_e), ref.end.y + along_e * std::sin(phi_e)},
                         "girder end point");
  }
}

void px_span(const GirderData& data, const Route& route, double alpha, double sin_alpha, std::size_t i,
             LayoutResult& r) {
  SpanLayout& span = r.spans[i];
  const alignment::RoutePoint cs = route.at(data.spans[i].start);
  const alignment::RoutePoint ce = route.at(data.spans[i].end);
  span.centre_start = cs;
  span.centre_end = ce;
  const double phi_s = cs.bearing + alpha - kPi, phi_e = ce.bearing + alpha - kPi;
  const Point q0_s = polar_point({cs.x, cs.y}, 100, phi_s);
  const Point q0_e = polar_point({ce.x, ce.y}, 100, phi_e);
  // The reference chords are measured for both decks whatever the span's deck.
  for (Deck deck : kDecks) {
    PxReference& ref = span.px[deck_index(deck)];
    const double ref_offset = data.deck(deck).px_ref_offset;
    ref.start = px_reference_point(cs, ref_offset, sin_alpha, phi_s);
    ref.end = px_reference_point(ce, ref_offset, sin_alpha, phi_e);
  }
  for (Deck deck : kDecks) {
    PxReference& ref = span.px[deck_index(deck)];
    ref.angle_start = require_finite(kxbab(q0_s, ref.start, ref.end), "reference chord angle");
  }
  for (Deck deck : kDecks) {
    PxReference& ref = span.px[deck_index(deck)];
    ref.angle_end = require_finite(kxbab(q0_e, ref.end, ref.start), "reference chord angle");
  }
  for (Deck deck : kDecks)
    if (std::optional<DeckSpanLayout>& layout = span.decks[deck_index(deck)])
      px_girders(data.deck(deck), span.px[deck_index(deck)], phi_s, phi_e, *layout);
}

// Each girder's length between its two pier lines, less the span's deduction
// for the real girders (the edge lines keep their full length); in "JX" its
// angles with the two pier lines, measured from their 100 m arms.
void girder_lengths(const GirderData& data, bool jx, std::size_t i, LayoutResult& r) {
  SpanLayout& span = r.spans[i];
  for (Deck deck : kDecks) {
    std::optional<DeckSpanLayout>& layout = span.decks[deck_index(deck)];
    if (!layout) continue;
    const std::size_t n = layout->girders.size() + 2;
    for (std::size_t j = 0; j < n; ++j) {
      GirderLayout& g = girder_at(*layout, j);
      const double deduction = j + 2 < n ? data.spans[i].length_deduction : 0.0;
      g.length = require_finite(pt_pt(g.start, g.end) - deduction, "girder length");
      if (!jx) continue;
      g.angle_start = require_finite(kxbab(span.pier_dir_start, g.start, g.end), "girder angle");
      g.angle_end = require_finite(kxbab(span.pier_dir_end, g.end, g.start), "girder angle");
    }
  }
}

// Square pier lines meet the deck edge lines at the exact offset points; the
// deck edge lines are drawn over the deck's pier station range.
void square_edge_crossing(const GirderData& data, const Route& route, Deck deck, PierLineLayout& pier) {
  const DeckLines& in = data.deck(deck);
  const alignment::RoutePoint c = route.at(pier.station);
  pier.centre = {c.x, c.y};
  for (std::size_t line = 0; line < 2; ++line)
    pier.edge[line] = finite_point(offset_point({c.x, c.y}, c.bearing, in.deck_edge_offset[line]), "deck edge point");
}

void square_edge_ranges(Deck deck, LayoutResult& r) {
  DeckPierLines& piers = r.decks[deck_index(deck)];
  piers.pier_stations = {kStationRangeStartMin, kStationRangeStartMax};
  for (const PierLineLayout& pier : piers.pier_lines)
    widen(pier.station, piers.pier_stations.min, piers.pier_stations.max);
  for (std::size_t line = 0; line < 2; ++line) piers.edge_stations[line] = piers.pier_stations;
}

// Skewed pier lines are crossed with the sampled deck edge lines; each
// crossing's foot on the route bounds the stretch the edge line is drawn.
void skewed_edge_crossing(const GirderData& data, const Route& route, double step_len, double alpha, Deck deck,
                          std::size_t origin, PierLineLayout& pier) {
  const DeckLines& in = data.deck(deck);
  const double s = pier.station;
  const alignment::RoutePoint c = route.at(s);
  pier.centre = {c.x, c.y};
  const ProbeLine pier_line{polar_point({c.x, c.y}, 100, c.bearing + alpha - kPi),
                            polar_point({c.x, c.y}, 100, c.bearing + alpha)};
  for (std::size_t line = 0; line < 2; ++line) {
    const double d = in.deck_edge_offset[line];
    const std::optional<Point> e = intxy(route, step_len, data.skew_angle, pier_line, d, s);
    if (!e)
      throw ComputeError(span_label(data, origin) + ": the pier line at station " + shortest_text(s) +
                         " meets deck edge line " + kEdgeLineName[deck_index(deck)][line] +
                         " nowhere near it (no chord of the sampled edge line is crossed)");
    pier.edge[line] = finite_point(*e, "deck edge point");
    const SearchInterval around = intxy_interval(data.skew_angle, d, s);
    pier.edge_foot_station[line] = js_dtzh(route, around.s_a, around.s_b, *e).station;
  }
}

// The stretch each deck edge line is drawn: the range of the crossings' feet,
// widened in pier order.
void skewed_edge_ranges(Deck deck, LayoutResult& r) {
  DeckPierLines& piers = r.decks[deck_index(deck)];
  for (std::size_t line = 0; line < 2; ++line) {
    piers.edge_stations[line] = {kStationRangeStartMin, kStationRangeStartMax};
    for (const PierLineLayout& pier : piers.pier_lines)
      widen(pier.edge_foot_station[line], piers.edge_stations[line].min, piers.edge_stations[line].max);
  }
}

// One edge-girder edge line of the cantilever grid: m 0..3 (0, 1 the left
// deck's lines 1, 2; 2, 3 the right deck's), its deck and line, and the
// offsets of it and of its deck edge line.
struct EdgeLine {
  std::size_t m;
  Deck deck;
  std::size_t line;
  double edge_girder_offset, deck_edge_offset;
};

EdgeLine edge_line(const GirderData& data, Deck deck, std::size_t line) {
  const DeckLines& in = data.deck(deck);
  return {deck_index(deck) * 2 + line, deck, line, in.edge_girder_offset[line], in.deck_edge_offset[line]};
}

// K = floor(L / (segment + 1e-7)) + 2 points: a whole multiple of the segment
// gets no zero-length last segment, and the end point is always the last.
int cantilever_point_count(const GirderData& data, std::size_t i, std::size_t m, double length) {
  const double segment = data.spans[i].segment_length;
  const double k = std::floor(divide(length, segment + 0.0000001, "edge line length per cantilever segment")) + 2;
  if (!(k >= 1 && k <= kCantileverPointCapacity))
    throw ComputeError(span_label(data, i) + ", edge line " + std::to_string(m + 1) + ": " + shortest_text(k) +
                       " cantilever points (segment length " + shortest_text(segment) +
                       " for an edge line of " + shortest_text(length) + " m); at most " +
                       std::to_string(kCantileverPointCapacity) + " fit");
  return static_cast<int>(k);
}

// The sampled deck edge line of one edge-girder edge line, searched for the
// first chord that a perpendicular of the edge line crosses.  The samples are
// kept while the next edge line asks for the very same points.  Along the
// edge line (distance t from its start) the samples up to chord q cover the
// range [lo[q], hi[q]], which only widens with q; the perpendicular at
// distance v cannot cross a chord before that range reaches v, since both
// ends of such a chord lie on one side of it, more than kReachMargin away.
// So the search starts at the first chord that can be crossed, found by
// bisection, and gives the chord that a search from the first chord gives.
class DeckEdgeLine {
 public:
  void sample(const Route& route, double step_len, double s_from, double s_to, double d) {
    if (filled_ && s_from == s_from_ && s_to == s_to_ && d == d_) return;
    line_ = jsbjzb(route, step_len, s_from, s_to, d);
    filled_ = true, s_from_ = s_from, s_to_ = s_to, d_ = d;
  }

  // The reach of the chords along the edge line from s at the bearing beta.
  void measure_along(Point s, double beta) {
    s_ = s, cos_b_ = std::cos(beta), sin_b_ = std::sin(beta);
    const std::size_t n = line_.size();
    lo_.assign(n < 2 ? 0 : n - 1, 0.0);
    hi_.assign(lo_.size(), 0.0);
    scale_ = std::max(std::abs(s.x), std::abs(s.y));
    for (std::size_t q = 0; q < lo_.size(); ++q) {
      const double t1 = along(line_.xs[q + 1], line_.ys[q + 1]);
      lo_[q] = std::min(q == 0 ? along(line_.xs[0], line_.ys[0]) : lo_[q - 1], t1);
      hi_[q] = std::max(q == 0 ? along(line_.xs[0], line_.ys[0]) : hi_[q - 1], t1);
      scale_ = std::max({scale_, std::abs(line_.xs[q + 1]), std::abs(line_.ys[q + 1])});
    }
  }

  // The first chord crossed by the probe, a perpendicular through p.
  std::optional<Point> crossing(const ProbeLine& probe, Point p) {
    const double v = along(p.x, p.y);
    const double margin = kReachMargin + 1e-9 * scale_;
    const std::size_t chords = lo_.size();
    std::size_t first = 0, past = chords;  // bisection for the first chord within reach of v
    while (first < past) {
      const std::size_t q = first + (past - first) / 2;
      if (lo_[q] - margin <= v && v <= hi_[q] + margin)
        past = q;
      else
        first = q + 1;
    }
    if (first == chords) return hit_point(first_crossed_chord(line_, probe));
    for (std::size_t end = std::min(first + kWindow, chords);; end = chords) {
      window_.xs.assign(line_.xs.begin() + static_cast<std::ptrdiff_t>(first),
                        line_.xs.begin() + static_cast<std::ptrdiff_t>(end + 1));
      window_.ys.assign(line_.ys.begin() + static_cast<std::ptrdiff_t>(first),
                        line_.ys.begin() + static_cast<std::ptrdiff_t>(end + 1));
      const std::optional<ChordHit> hit = first_crossed_chord(window_, probe);
      if (hit || end == chords) return hit_point(hit);
    }
  }

  std::size_t size() const { return line_.size(); }

 private:
  static constexpr double kReachMargin = 0.01;  // m, ten times the crossing test's own slack
  static constexpr std::size_t kWindow = 8;     // chords tried before the rest of the line

  static std::optional<Point> hit_point(const std::optional<ChordHit>& hit) {
    if (!hit) return std::nullopt;
    return hit->point;
  }
  double along(double x, double y) const { return (x - s_.x) * cos_b_ + (y - s_.y) * sin_b_; }

  Polyline line_, window_;
  bool filled_ = false;
  double s_from_ = 0, s_to_ = 0, d_ = 0;
  Point s_;
  double cos_b_ = 1, sin_b_ = 0, scale_ = 0;
  std::vector<double> lo_, hi_;
};

// The overhang along one edge-girder edge line of span i: at each segment
// point the perpendicular to the edge line is crossed with the deck edge
// line, sampled over the span with 5 m to spare beyond the skewed pier lines.
void cantilever_line(const GirderData& data, const Route& route, double step_len, double tan_alpha,
                     std::size_t i, const EdgeLine& edge, int point_count, DeckEdgeLine& deck_edge,
                     EdgeLineLayout& layout) {
  const SpanRow& row = data.spans[i];
  const double shift = divide(edge.edge_girder_offset, tan_alpha, "edge line shift along the route");
  deck_edge.sample(route, step_len, row.start - shift - 5, row.end - shift + 5, edge.deck_edge_offset);
  const Point s = layout.line.start;
  const Point e = layout.line.end;
  const double length = layout.line.length;
  const double beta = alignment::azimuth(s, e);
  deck_edge.measure_along(s, beta);
  const auto count = static_cast<std::size_t>(point_count);
  layout.cantilevers.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double dist = k + 1 == count ? length : static_cast<double>(k) * row.segment_length;
    const Point p = xnd(s, e, dist);
    const ProbeLine square{polar_point(p, 20, beta - kPi / 2), polar_point(p, 20, beta + kPi / 2)};
    const std::optional<Point> hit = deck_edge.crossing(square, p);
    if (!hit)
      throw ComputeError(span_label(data, i) + ", edge line " + std::to_string(edge.m + 1) +
                         ", cantilever point " + std::to_string(k + 1) + " at " + shortest_text(dist) +
                         " m: its perpendicular crosses no chord of the sampled deck edge line (" +
                         std::to_string(deck_edge.size()) + " samples)");
    CantileverPoint& point = layout.cantilevers[k];
    point.base = finite_point(p, "cantilever point");
    point.edge = finite_point(*hit, "cantilever deck edge point");
    point.length = require_finite(pt_pt(p, *hit), "cantilever length");
  }
}

void cantilever_grid(const GirderData& data, const Route& route, double step_len, double alpha,
                     const LayoutProgressSink& progress, SpanPool& pool, LayoutResult& r) {
  const std::size_t spans = data.spans.size();
  // The point counts first: they bound the grid before anything is measured.
  std::vector<int> counts(spans * 4, 0);
  int seg_max = 0;
  std::size_t widest = 0;  // the span with the most points on one line
  for (std::size_t i = 0; i < spans; ++i)
    for (Deck deck : kDecks) {
      const std::optional<DeckSpanLayout>& layout = r.spans[i].deck(deck);
      if (!layout) continue;
      for (std::size_t line = 0; line < 2; ++line) {
        const EdgeLine edge = edge_line(data, deck, line);
        const int k = cantilever_point_count(data, i, edge.m, layout->edge_lines[line].line.length);
        counts[i * 4 + edge.m] = k;
        if (k > seg_max) seg_max = k, widest = i;
      }
    }
  const std::size_t cells = spans * 4 * static_cast<std::size_t>(seg_max);
  if (cells > kCantileverGridCapacity)
    throw ComputeError(span_label(data, widest) + ": " + std::to_string(seg_max) +
                       " cantilever points on one edge line (segment length " +
                       shortest_text(data.spans[widest].segment_length) + "); for " + std::to_string(spans) +
                       " spans the cantilever grid would hold " + std::to_string(cells) + " points, at most " +
                       std::to_string(kCantileverGridCapacity) + " fit");
  r.cantilever_seg_max = seg_max;

  // Each worker keeps its own sampled deck edge line.
  const double tan_alpha = std::tan(alpha);
  std::vector<DeckEdgeLine> deck_edges(pool.jobs());
  pool.for_each(
      spans,
      [&](std::size_t i, unsigned worker) {
        for (Deck deck : kDecks) {
          std::optional<DeckSpanLayout>& layout = r.spans[i].decks[deck_index(deck)];
          if (!layout) continue;
          for (std::size_t line = 0; line < 2; ++line) {
            const EdgeLine edge = edge_line(data, deck, line);
            cantilever_line(data, route, step_len, tan_alpha, i, edge, counts[i * 4 + edge.m], deck_edges[worker],
                            layout->edge_lines[line]);
          }
        }
      },
      [&](std::size_t i) {
        report(progress, {LayoutStage::span_done, static_cast<int>(i + 1), static_cast<int>(spans)});
      });
}

}  // namespace

LayoutResult compute_layout(const GirderData& data, const Route& route, double step_len,
                            const LayoutProgressSink& progress, unsigned jobs) {
  SpanPool pool(layout_threads(data, jobs));
  return compute_layout(data, route, step_len, progress, pool);
}

unsigned layout_threads(const GirderData& data, unsigned jobs) {
  // No more threads than there are pier lines to cross, nor than a machine
  // runs usefully.
  constexpr std::size_t kThreadsAtMost = 1024;
  const std::size_t work = std::max<std::size_t>(data.spans.size(), 1) * 2;
  return static_cast<unsigned>(std::min({static_cast<std::size_t>(jobs), work, kThreadsAtMost}));
}

LayoutResult compute_layout(const GirderData& data, const Route& route, double step_len,
                            const LayoutProgressSink& progress, SpanPool& pool) {
  report(progress, {LayoutStage::started, 0, 0});
  check_data(data);
  LayoutResult r;
  r.layout_mode = data.layout_mode;
  r.step_len = step_len;

  station_range(data, r);
  std::vector<std::size_t> origin[2];
  for (Deck deck : kDecks) pier_list(data, deck, r, origin[deck_index(deck)]);
  allocate(data, r);

  const bool jx = data.layout_mode == LayoutMode::jx;
  const double alpha = data.skew_angle * kPi / 180;
  const double sin_alpha = std::sin(alpha);
  if (sin_alpha == 0)
    throw ComputeError("skew angle " + shortest_text(data.skew_angle) +
                       ": the pier lines run along the route (sine of the skew is 0)");
  // The steps in their order, each over every span (or pier line) on the
  // pool, each finished before the next begins.
  pool.for_each(data.spans.size(), [&](std::size_t i, unsigned) {
    if (jx) {
      jx_pier_line(data, route, alpha, sin_alpha, i, true, r);
      jx_pier_line(data, route, alpha, sin_alpha, i, false, r);
    } else {
      px_span(data, route, alpha, sin_alpha, i, r);
    }
  });
  pool.for_each(data.spans.size(), [&](std::size_t i, unsigned) { girder_lengths(data, jx, i, r); });

  // The pier lines of the left deck, then those of the right deck.
  std::vector<PierLineLayout>& left_piers = r.decks[deck_index(Deck::left)].pier_lines;
  std::vector<PierLineLayout>& right_piers = r.decks[deck_index(Deck::right)].pier_lines;
  const bool square = data.skew_angle == 90;
  pool.for_each(left_piers.size() + right_piers.size(), [&](std::size_t k, unsigned) {
    const Deck deck = k < left_piers.size() ? Deck::left : Deck::right;
    const std::size_t p = deck == Deck::left ? k : k - left_piers.size();
    PierLineLayout& pier = (deck == Deck::left ? left_piers : right_piers)[p];
    if (square)
      square_edge_crossing(data, route, deck, pier);
    else
      skewed_edge_crossing(data, route, step_len, alpha, deck, origin[deck_index(deck)][p], pier);
  });
  for (Deck deck : kDecks) {
    if (square)
      square_edge_ranges(deck, r);
    else
      skewed_edge_ranges(deck, r);
  }

  cantilever_grid(data, route, step_len, alpha, progress, pool, r);
  for (Deck deck : kDecks) r.girder_count[deck_index(deck)] = data.deck(deck).girder_count();
  r.complete = true;
  report(progress, {LayoutStage::complete, 0, 0});
  return r;
}

}  // namespace kelvarn::layout
