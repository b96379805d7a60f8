#include "layout/girder_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "layout/plane_geometry.h"
#include "layout/route_intersection.h"

namespace kelvarn::layout {
namespace {

using alignment::kPi;
using alignment::Route;
using stationing::GirderData;

enum class Deck { left, right };
constexpr Deck kDecks[] = {Deck::left, Deck::right};

// A span row belongs to the left deck for "Z" and "ZY", to the right one for
// "Y" and "ZY".
bool on_deck(const GirderData& data, std::size_t i, Deck deck) {
  const std::string& flag = data.side_flag[i];
  return flag == "ZY" || flag == (deck == Deck::left ? "Z" : "Y");
}

// A number in its shortest round-trip form, for the details of failures.
std::string shortest(double value) {
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

void report(const std::function<void(const std::string&)>& progress, const std::string& caption) {
  if (progress) progress(caption);
}

// What the girder data say about one deck.
struct DeckInput {
  const std::vector<double>* offset;  // [0] the design line, [1..count] the girders and edge lines
  int count;                          // girders with the two edge lines (n + 2)
  double px_ref_offset;
  double edge_girder_offset[2];
  double deck_edge_offset[2];
  const char* edge_line_name[2];
};

DeckInput deck_input(const GirderData& data, Deck deck) {
  if (deck == Deck::left)
    return {&data.girder_offset_l, data.girder_count_l, data.px_ref_offset_l,
            {data.edge_girder_offset_l1, data.edge_girder_offset_l2},
            {data.deck_edge_offset_l1, data.deck_edge_offset_l2}, {"l1", "l2"}};
  return {&data.girder_offset_r, data.girder_count_r, data.px_ref_offset_r,
          {data.edge_girder_offset_r1, data.edge_girder_offset_r2},
          {data.deck_edge_offset_r1, data.deck_edge_offset_r2}, {"r1", "r2"}};
}

// The girder tables of one deck.
struct DeckGirders {
  GirderTable *start_x, *start_y, *end_x, *end_y, *length, *angle_start, *angle_end;
};

DeckGirders deck_girders(LayoutResult& r, Deck deck) {
  if (deck == Deck::left)
    return {&r.girder_start_x_l, &r.girder_start_y_l, &r.girder_end_x_l, &r.girder_end_y_l,
            &r.girder_length_l, &r.girder_angle_start_l, &r.girder_angle_end_l};
  return {&r.girder_start_x_r, &r.girder_start_y_r, &r.girder_end_x_r, &r.girder_end_y_r,
          &r.girder_length_r, &r.girder_angle_start_r, &r.girder_angle_end_r};
}

// The pier lines of one deck with their deck edge crossings and ranges.
struct DeckPiers {
  int* count;
  std::vector<double> *station, *centre_x, *centre_y;
  std::vector<double>* edge_x[2];
  std::vector<double>* edge_y[2];
  std::vector<double>* foot[2];
  double *pier_min, *pier_max;
  double* edge_min[2];
  double* edge_max[2];
};

DeckPiers deck_piers(LayoutResult& r, Deck deck) {
  if (deck == Deck::left)
    return {&r.pier_count_l, &r.pier_station_l, &r.pier_centre_x_l, &r.pier_centre_y_l,
            {&r.edge_point_x_l1, &r.edge_point_x_l2}, {&r.edge_point_y_l1, &r.edge_point_y_l2},
            {&r.edge_foot_station_l1, &r.edge_foot_station_l2},
            &r.pier_station_min_l, &r.pier_station_max_l,
            {&r.edge_station_min_l1, &r.edge_station_min_l2},
            {&r.edge_station_max_l1, &r.edge_station_max_l2}};
  return {&r.pier_count_r, &r.pier_station_r, &r.pier_centre_x_r, &r.pier_centre_y_r,
          {&r.edge_point_x_r1, &r.edge_point_x_r2}, {&r.edge_point_y_r1, &r.edge_point_y_r2},
          {&r.edge_foot_station_r1, &r.edge_foot_station_r2},
          &r.pier_station_min_r, &r.pier_station_max_r,
          {&r.edge_station_min_r1, &r.edge_station_min_r2},
          {&r.edge_station_max_r1, &r.edge_station_max_r2}};
}

std::size_t deck_index(Deck deck) { return deck == Deck::left ? 0 : 1; }

// The girder data as the reader leaves them: every span array as long as the
// span count, each deck with its two edge lines and an offset for each.
void check_data(const GirderData& data) {
  const auto spans = static_cast<std::size_t>(data.span_count);
  if (data.span_count < 0 || data.span_name.size() < spans || data.span_start.size() < spans ||
      data.span_end.size() < spans || data.length_deduction.size() < spans ||
      data.segment_length.size() < spans || data.side_flag.size() < spans)
    throw ComputeError("girder data: the span rows do not match the span count " +
                       std::to_string(data.span_count));
  for (Deck deck : kDecks) {
    const DeckInput in = deck_input(data, deck);
    if (in.count < 2 || in.offset->size() < static_cast<std::size_t>(in.count) + 1)
      throw ComputeError(std::string("girder data: the ") + (deck == Deck::left ? "left" : "right") +
                         " deck lacks its girder offsets or its two edge-girder edge lines");
  }
}

// A station range is widened by a value that is not at least its minimum
// (so that a first value always replaces the start value) or that exceeds
// its maximum.
void widen(double value, double& min, double& max) {
  if (!(value >= min)) min = value;
  if (value > max) max = value;
}

void station_range(const GirderData& data, LayoutResult& r) {
  r.station_min = kStationRangeStartMin;
  r.station_max = kStationRangeStartMax;
  for (std::size_t i = 0; i < static_cast<std::size_t>(data.span_count); ++i) {
    if (!(data.span_start[i] >= r.station_min)) r.station_min = data.span_start[i];
    if (data.span_end[i] > r.station_max) r.station_max = data.span_end[i];
  }
}

// The distinct pier stations of a deck in order of first appearance (start
// before end within a span), compared exactly; `origin` keeps the span row
// each came from, to name it when its deck edge crossing fails.
void pier_list(const GirderData& data, Deck deck, LayoutResult& r, std::vector<std::size_t>& origin) {
  const DeckPiers piers = deck_piers(r, deck);
  int listed = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(data.span_count); ++i) {
    if (!on_deck(data, i, deck)) continue;
    listed += 2;
    if (listed > kPierCapacity)
      throw ComputeError(std::string("more than ") + std::to_string(kPierCapacity / 2) + " spans on the " +
                         (deck == Deck::left ? "left" : "right") + " deck: the pier list holds " +
                         std::to_string(kPierCapacity) + " stations");
    for (double s : {data.span_start[i], data.span_end[i]}) {
      bool seen = false;
      for (double t : *piers.station) seen = seen || t == s;
      if (seen) continue;
      piers.station->push_back(s);
      origin.push_back(i);
    }
  }
  const std::size_t count = piers.station->size();
  *piers.count = static_cast<int>(count);
  for (auto* v : {piers.centre_x, piers.centre_y, piers.edge_x[0], piers.edge_x[1], piers.edge_y[0],
                  piers.edge_y[1], piers.foot[0], piers.foot[1]})
    v->assign(count, 0.0);
}

void allocate(const GirderData& data, LayoutResult& r) {
  const auto spans = static_cast<std::size_t>(data.span_count);
  for (SpanArray* a :
       {&r.centre_x_start, &r.centre_y_start, &r.centre_bearing_start, &r.centre_x_end, &r.centre_y_end,
        &r.centre_bearing_end, &r.pier_dir_x_start, &r.pier_dir_y_start, &r.pier_dir_x_end,
        &r.pier_dir_y_end, &r.px_ref_start_x_l, &r.px_ref_start_y_l, &r.px_ref_end_x_l, &r.px_ref_end_y_l,
        &r.px_ref_start_x_r, &r.px_ref_start_y_r, &r.px_ref_end_x_r, &r.px_ref_end_y_r,
        &r.px_angle_start_l, &r.px_angle_end_l, &r.px_angle_start_r, &r.px_angle_end_r})
    a->assign(spans, 0.0);
  for (Deck deck : kDecks) {
    const DeckGirders g = deck_girders(r, deck);
    const auto columns = static_cast<std::size_t>(deck_input(data, deck).count);
    for (GirderTable* t : {g.start_x, g.start_y, g.end_x, g.end_y, g.length, g.angle_start, g.angle_end})
      t->assign(spans, std::vector<double>(columns, 0.0));
  }
}

std::string span_label(const GirderData& data, std::size_t i) { return "span " + data.span_name[i]; }

void store_point(GirderTable& xs, GirderTable& ys, std::size_t i, std::size_t j, Point p,
                 const char* what) {
  xs[i][j] = require_finite(p.x, what);
  ys[i][j] = require_finite(p.y, what);
}

// "JX": girder j meets the pier line at the distance along it whose offset
// square to the route tangent is the girder's own offset, offset / sin(skew).
void jx_pier_line(const GirderData& data, const Route& route, double alpha, double sin_alpha,
                  std::size_t i, bool at_start, LayoutResult& r) {
  const alignment::RoutePoint c = route.at(at_start ? data.span_start[i] : data.span_end[i]);
  const double phi = c.bearing + alpha - kPi;
  const double cos_phi = std::cos(phi), sin_phi = std::sin(phi);
  (at_start ? r.centre_x_start : r.centre_x_end)[i] = c.x;
  (at_start ? r.centre_y_start : r.centre_y_end)[i] = c.y;
  (at_start ? r.centre_bearing_start : r.centre_bearing_end)[i] = c.bearing;
  (at_start ? r.pier_dir_x_start : r.pier_dir_x_end)[i] = c.x + 100 * cos_phi;
  (at_start ? r.pier_dir_y_start : r.pier_dir_y_end)[i] = c.y + 100 * sin_phi;
  for (Deck deck : kDecks) {
    if (!on_deck(data, i, deck)) continue;
    const DeckInput in = deck_input(data, deck);
    const DeckGirders g = deck_girders(r, deck);
    for (int j = 1; j <= in.count; ++j) {
      const double along = (*in.offset)[j] / sin_alpha;
      store_point(at_start ? *g.start_x : *g.end_x, at_start ? *g.start_y : *g.end_y, i,
                  static_cast<std::size_t>(j - 1), {c.x + along * cos_phi, c.y + along * sin_phi},
                  "girder end point");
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
void px_girders(const GirderData& data, Deck deck, std::size_t i, Point ref_s, Point ref_e,
                double beta_s, double beta_e, double phi_s, double phi_e, LayoutResult& r) {
  const DeckInput in = deck_input(data, deck);
  const DeckGirders g = deck_girders(r, deck);
  const double sin_s = std::sin(beta_s * kPi / 180), sin_e = std::sin(beta_e * kPi / 180);
  for (int j = 1; j <= in.count; ++j) {
    const double px_offset = (*in.offset)[j] - in.px_ref_offset;
    const double along_s = divide(px_offset, sin_s, "girder offset along the first pier line");
    const double along_e = divide(px_offset, sin_e, "girder offset along the second pier line");
    const auto col = static_cast<std::size_t>(j - 1);
    store_point(*g.start_x, *g.start_y, i, col,
                {ref_s.x + along_s * std::cos(phi_s), ref_s.y + along_s * std::sin(phi_s)}, "girder start point");
    store_point(*g.end_x, *g.end_y, i, col,
                {ref_e.x + along_e * std::cos(phi_e), ref_e.y + along_e * std::sin(phi_e)}, "girder end point");
  }
}

void px_span(const GirderData& data, const Route& route, double alpha, double sin_alpha, std::size_t i,
             LayoutResult& r) {
  const alignment::RoutePoint cs = route.at(data.span_start[i]);
  const alignment::RoutePoint ce = route.at(data.span_end[i]);
  r.centre_x_start[i] = cs.x, r.centre_y_start[i] = cs.y, r.centre_bearing_start[i] = cs.bearing;
  r.centre_x_end[i] = ce.x, r.centre_y_end[i] = ce.y, r.centre_bearing_end[i] = ce.bearing;
  const double phi_s = cs.bearing + alpha - kPi, phi_e = ce.bearing + alpha - kPi;
  const Point q0_s = polar_point({cs.x, cs.y}, 100, phi_s);
  const Point q0_e = polar_point({ce.x, ce.y}, 100, phi_e);
  const Point rl_s = px_reference_point(cs, data.px_ref_offset_l, sin_alpha, phi_s);
  const Point rr_s = px_reference_point(cs, data.px_ref_offset_r, sin_alpha, phi_s);
  const Point rl_e = px_reference_point(ce, data.px_ref_offset_l, sin_alpha, phi_e);
  const Point rr_e = px_reference_point(ce, data.px_ref_offset_r, sin_alpha, phi_e);
  r.px_ref_start_x_l[i] = rl_s.x, r.px_ref_start_y_l[i] = rl_s.y;
  r.px_ref_start_x_r[i] = rr_s.x, r.px_ref_start_y_r[i] = rr_s.y;
  r.px_ref_end_x_l[i] = rl_e.x, r.px_ref_end_y_l[i] = rl_e.y;
  r.px_ref_end_x_r[i] = rr_e.x, r.px_ref_end_y_r[i] = rr_e.y;
  // The reference chords are measured for both decks whatever the span's deck.
  r.px_angle_start_l[i] = require_finite(kxbab(q0_s, rl_s, rl_e), "reference chord angle");
  r.px_angle_start_r[i] = require_finite(kxbab(q0_s, rr_s, rr_e), "reference chord angle");
  r.px_angle_end_l[i] = require_finite(kxbab(q0_e, rl_e, rl_s), "reference chord angle");
  r.px_angle_end_r[i] = require_finite(kxbab(q0_e, rr_e, rr_s), "reference chord angle");
  if (on_deck(data, i, Deck::left))
    px_girders(data, Deck::left, i, rl_s, rl_e, r.px_angle_start_l[i], r.px_angle_end_l[i], phi_s, phi_e, r);
  if (on_deck(data, i, Deck::right))
    px_girders(data, Deck::right, i, rr_s, rr_e, r.px_angle_start_r[i], r.px_angle_end_r[i], phi_s, phi_e, r);
}

// Each girder's length between its two pier lines, less the span's deduction
// for the real girders (the edge lines keep their full length); in "JX" its
// angles with the two pier lines, measured from their 100 m arms.
void girder_lengths(const GirderData& data, bool jx, LayoutResult& r) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(data.span_count); ++i) {
    for (Deck deck : kDecks) {
      if (!on_deck(data, i, deck)) continue;
      const auto n = static_cast<std::size_t>(deck_input(data, deck).count);
      const DeckGirders g = deck_girders(r, deck);
      for (std::size_t j = 0; j < n; ++j) {
        const Point gs{(*g.start_x)[i][j], (*g.start_y)[i][j]};
        const Point ge{(*g.end_x)[i][j], (*g.end_y)[i][j]};
        const double deduction = j + 2 < n ? data.length_deduction[i] : 0.0;
        (*g.length)[i][j] = require_finite(pt_pt(gs, ge) - deduction, "girder length");
        if (!jx) continue;
        const Point p0s{r.pier_dir_x_start[i], r.pier_dir_y_start[i]};
        const Point p0e{r.pier_dir_x_end[i], r.pier_dir_y_end[i]};
        (*g.angle_start)[i][j] = require_finite(kxbab(p0s, gs, ge), "girder angle");
        (*g.angle_end)[i][j] = require_finite(kxbab(p0e, ge, gs), "girder angle");
      }
    }
  }
}

// Square pier lines meet the deck edge lines at the exact offset points; the
// deck edge lines are drawn over the deck's pier station range.
void square_edge_crossings(const GirderData& data, const Route& route, Deck deck, LayoutResult& r) {
  const DeckInput in = deck_input(data, deck);
  const DeckPiers piers = deck_piers(r, deck);
  *piers.pier_min = kStationRangeStartMin;
  *piers.pier_max = kStationRangeStartMax;
  for (std::size_t k = 0; k < piers.station->size(); ++k) {
    const double s = (*piers.station)[k];
    const alignment::RoutePoint c = route.at(s);
    (*piers.centre_x)[k] = c.x;
    (*piers.centre_y)[k] = c.y;
    for (std::size_t line = 0; line < 2; ++line) {
      const Point e = offset_point({c.x, c.y}, c.bearing, in.deck_edge_offset[line]);
      (*piers.edge_x[line])[k] = require_finite(e.x, "deck edge point");
      (*piers.edge_y[line])[k] = require_finite(e.y, "deck edge point");
    }
    widen(s, *piers.pier_min, *piers.pier_max);
  }
  for (std::size_t line = 0; line < 2; ++line) {
    *piers.edge_min[line] = *piers.pier_min;
    *piers.edge_max[line] = *piers.pier_max;
  }
}

// Skewed pier lines are crossed with the sampled deck edge lines; each
// crossing's foot on the route bounds the stretch the edge line is drawn.
void skewed_edge_crossings(const GirderData& data, const Route& route, double step_len, double alpha,
                           Deck deck, const std::vector<std::size_t>& origin, LayoutResult& r) {
  const DeckInput in = deck_input(data, deck);
  const DeckPiers piers = deck_piers(r, deck);
  for (std::size_t line = 0; line < 2; ++line) {
    *piers.edge_min[line] = kStationRangeStartMin;
    *piers.edge_max[line] = kStationRangeStartMax;
  }
  for (std::size_t k = 0; k < piers.station->size(); ++k) {
    const double s = (*piers.station)[k];
    const alignment::RoutePoint c = route.at(s);
    (*piers.centre_x)[k] = c.x;
    (*piers.centre_y)[k] = c.y;
    const ProbeLine pier_line{polar_point({c.x, c.y}, 100, c.bearing + alpha - kPi),
                              polar_point({c.x, c.y}, 100, c.bearing + alpha)};
    for (std::size_t line = 0; line < 2; ++line) {
      const double d = in.deck_edge_offset[line];
      const std::optional<Point> e = intxy(route, step_len, data.skew_angle, pier_line, d, s);
      if (!e)
        throw ComputeError(span_label(data, origin[k]) + ": the pier line at station " + shortest(s) +
                           " meets deck edge line " + in.edge_line_name[line] +
                           " nowhere near it (no chord of the sampled edge line is crossed)");
      (*piers.edge_x[line])[k] = require_finite(e->x, "deck edge point");
      (*piers.edge_y[line])[k] = require_finite(e->y, "deck edge point");
      const SearchInterval around = intxy_interval(data.skew_angle, d, s);
      const double foot = js_dtzh(route, around.s_a, around.s_b, *e).station;
      (*piers.foot[line])[k] = foot;
      widen(foot, *piers.edge_min[line], *piers.edge_max[line]);
    }
  }
}

// One edge-girder edge line of the cantilever grid: m 0..3, its deck, the
// column of its girder table, and the offsets of it and of its deck edge line.
struct EdgeLine {
  std::size_t m;
  Deck deck;
  std::size_t column;
  double edge_girder_offset, deck_edge_offset;
};

EdgeLine edge_line(const GirderData& data, Deck deck, std::size_t line) {
  const DeckInput in = deck_input(data, deck);
  return {deck_index(deck) * 2 + line, deck, static_cast<std::size_t>(in.count - 2) + line,
          in.edge_girder_offset[line], in.deck_edge_offset[line]};
}

// K = floor(L / (segment + 1e-7)) + 2 points: a whole multiple of the segment
// gets no zero-length last segment, and the end point is always the last.
int cantilever_point_count(const GirderData& data, std::size_t i, std::size_t m, double length) {
  const double k = std::floor(divide(length, data.segment_length[i] + 0.0000001,
                                     "edge line length per cantilever segment")) + 2;
  if (!(k >= 1 && k <= kCantileverPointCapacity))
    throw ComputeError(span_label(data, i) + ", edge line " + std::to_string(m + 1) + ": " + shortest(k) +
                       " cantilever points (segment length " + shortest(data.segment_length[i]) +
                       " for an edge line of " + shortest(length) + " m); at most " +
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
                     LayoutResult& r) {
  const double shift = divide(edge.edge_girder_offset, tan_alpha, "edge line shift along the route");
  deck_edge.sample(route, step_len, data.span_start[i] - shift - 5, data.span_end[i] - shift + 5,
                   edge.deck_edge_offset);
  const DeckGirders g = deck_girders(r, edge.deck);
  const Point s{(*g.start_x)[i][edge.column], (*g.start_y)[i][edge.column]};
  const Point e{(*g.end_x)[i][edge.column], (*g.end_y)[i][edge.column]};
  const double length = (*g.length)[i][edge.column];
  const double beta = alignment::azimuth(s, e);
  deck_edge.measure_along(s, beta);
  const auto count = static_cast<std::size_t>(point_count);
  for (std::size_t k = 0; k < count; ++k) {
    const double dist = k + 1 == count ? length : static_cast<double>(k) * data.segment_length[i];
    const Point p = xnd(s, e, dist);
    const ProbeLine square{polar_point(p, 20, beta - kPi / 2), polar_point(p, 20, beta + kPi / 2)};
    const std::optional<Point> hit = deck_edge.crossing(square, p);
    if (!hit)
      throw ComputeError(span_label(data, i) + ", edge line " + std::to_string(edge.m + 1) +
                         ", cantilever point " + std::to_string(k + 1) + " at " + shortest(dist) +
                         " m: its perpendicular crosses no chord of the sampled deck edge line (" +
                         std::to_string(deck_edge.size()) + " samples)");
    r.cantilever_base_x[i][edge.m][k] = require_finite(p.x, "cantilever point");
    r.cantilever_base_y[i][edge.m][k] = require_finite(p.y, "cantilever point");
    r.cantilever_edge_x[i][edge.m][k] = require_finite(hit->x, "cantilever deck edge point");
    r.cantilever_edge_y[i][edge.m][k] = require_finite(hit->y, "cantilever deck edge point");
    r.cantilever_length[i][edge.m][k] = require_finite(pt_pt(p, *hit), "cantilever length");
  }
}

void cantilever_grid(const GirderData& data, const Route& route, double step_len, double alpha,
                     const std::function<void(const std::string&)>& progress, LayoutResult& r) {
  const auto spans = static_cast<std::size_t>(data.span_count);
  // The point counts first: they size the grid before anything is measured.
  std::vector<int> counts(spans * 4, 0);
  int seg_max = 0;
  std::size_t widest = 0;  // the span with the most points on one line
  for (std::size_t i = 0; i < spans; ++i)
    for (Deck deck : kDecks) {
      if (!on_deck(data, i, deck)) continue;
      for (std::size_t line = 0; line < 2; ++line) {
        const EdgeLine edge = edge_line(data, deck, line);
        const int k = cantilever_point_count(data, i, edge.m, (*deck_girders(r, deck).length)[i][edge.column]);
        counts[i * 4 + edge.m] = k;
        if (k > seg_max) seg_max = k, widest = i;
      }
    }
  const std::size_t cells = spans * 4 * static_cast<std::size_t>(seg_max);
  if (cells > kCantileverGridCapacity)
    throw ComputeError(span_label(data, widest) + ": " + std::to_string(seg_max) +
                       " cantilever points on one edge line (segment length " +
                       shortest(data.segment_length[widest]) + "); for " + std::to_string(spans) +
                       " spans the cantilever grid would hold " + std::to_string(cells) + " points, at most " +
                       std::to_string(kCantileverGridCapacity) + " fit");
  r.cantilever_seg_max = seg_max;
  const std::vector<std::vector<double>> empty_span(4, std::vector<double>(static_cast<std::size_t>(seg_max), 0.0));
  for (CantileverGrid* grid : {&r.cantilever_length, &r.cantilever_base_x, &r.cantilever_base_y,
                               &r.cantilever_edge_x, &r.cantilever_edge_y})
    grid->assign(spans, empty_span);

  const double tan_alpha = std::tan(alpha);
  DeckEdgeLine deck_edge;
  for (std::size_t i = 0; i < spans; ++i) {
    for (Deck deck : kDecks) {
      if (!on_deck(data, i, deck)) continue;
      for (std::size_t line = 0; line < 2; ++line) {
        const EdgeLine edge = edge_line(data, deck, line);
        cantilever_line(data, route, step_len, tan_alpha, i, edge, counts[i * 4 + edge.m], deck_edge, r);
      }
    }
    report(progress, "  正在初始化 " + std::to_string(i + 1) + "/" + std::to_string(spans));
  }
}

}  // namespace

LayoutResult compute_layout(const GirderData& data, const Route& route, double step_len,
                            const std::function<void(const std::string&)>& progress) {
  report(progress, "  开始初始化");
  check_data(data);
  LayoutResult r;
  r.layout_mode = data.layout_mode;
  r.step_len = step_len;

  station_range(data, r);
  std::vector<std::size_t> origin[2];
  for (Deck deck : kDecks) pier_list(data, deck, r, origin[deck_index(deck)]);
  allocate(data, r);

  const bool jx = data.layout_mode == "JX";
  const double alpha = data.skew_angle * kPi / 180;
  const double sin_alpha = std::sin(alpha);
  if (sin_alpha == 0)
    throw ComputeError("skew angle " + shortest(data.skew_angle) +
                       ": the pier lines run along the route (sine of the skew is 0)");
  for (std::size_t i = 0; i < static_cast<std::size_t>(data.span_count); ++i) {
    if (jx) {
      jx_pier_line(data, route, alpha, sin_alpha, i, true, r);
      jx_pier_line(data, route, alpha, sin_alpha, i, false, r);
    } else {
      px_span(data, route, alpha, sin_alpha, i, r);
    }
  }
  girder_lengths(data, jx, r);

  for (Deck deck : kDecks) {
    if (data.skew_angle == 90)
      square_edge_crossings(data, route, deck, r);
    else
      skewed_edge_crossings(data, route, step_len, alpha, deck, origin[deck_index(deck)], r);
  }

  cantilever_grid(data, route, step_len, alpha, progress, r);
  r.girder_count_l = data.girder_count_l - 2;
  r.girder_count_r = data.girder_count_r - 2;
  r.complete = true;
  report(progress, "  初始化完毕");
  return r;
}

}  // namespace kelvarn::layout
