#include "layout/route_intersection.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "common/failure.h"

namespace kelvarn::layout {

namespace {

using alignment::kPi;

// Bisection of js_dtzh reaches adjacent doubles after at most about 2100
// halvings from any finite interval (the whole exponent range); the bound
// only guards against a route that answers with non-finite values.
constexpr int kMaxBisections = 2200;

std::string number_text(double v) {
  std::ostringstream out;
  out.precision(17);
  out << v;
  return out.str();
}

void require_finite_input(double v, const char* what) {
  if (!std::isfinite(v)) throw ComputeError(std::string("non-finite ") + what + ": " + number_text(v));
}

// Appends the offset-line point of station s, failing at the sample that a
// 16-bit count can no longer number.
void add_sample(const alignment::Route& route, double s, double d, double step_len, double s_from,
                double s_to, Polyline& line) {
  if (line.size() >= kMaxSamples) {
    throw ComputeError("overflow: more than " + std::to_string(kMaxSamples) + " samples of the offset line at " +
                       number_text(d) + " between stations " + number_text(s_from) + " and " +
                       number_text(s_to) + ": the step " + number_text(step_len) +
                       " is too small for the span");
  }
  const alignment::RoutePoint r = route.at(s);
  const Point p = offset_point({r.x, r.y}, r.bearing, d);
  line.xs.push_back(p.x);
  line.ys.push_back(p.y);
}

// Samples the offset line as jsbjzb does and gives the station of the last
// sample (s_from when there is none).
double sample_offset_line(const alignment::Route& route, double step_len, double s_from, double s_to, double d,
                          Polyline& line) {
  require_finite_input(step_len, "sampling step");
  require_finite_input(s_from, "station at the start of the sampling");
  require_finite_input(s_to, "station at the end of the sampling");
  require_finite_input(d, "offset of the sampled line");
  if (step_len != 0) {
    const double expected = (s_to - s_from) / step_len;
    if (expected >= 0 && expected < static_cast<double>(kMaxSamples)) {
      line.xs.reserve(static_cast<std::size_t>(expected) + 2);
      line.ys.reserve(static_cast<std::size_t>(expected) + 2);
    }
  }
  // The station is accumulated by repeated addition, so a long run of samples
  // carries the rounding of every step, and every sampling of the same line
  // from the same station puts its points in the same places.
  const bool forward = step_len >= 0;
  double last = s_from;
  for (double s = s_from; forward ? s <= s_to : s >= s_to; s += step_len) {
    add_sample(route, s, d, step_len, s_from, s_to, line);
    last = s;
  }
  return last;
}

}  // namespace

Polyline jsbjzb(const alignment::Route& route, double step_len, double s_from, double s_to, double d) {
  Polyline line;
  sample_offset_line(route, step_len, s_from, s_to, d, line);
  return line;
}

SearchInterval intxy_interval(double skew_angle_deg, double d, double s) {
  require_finite_input(skew_angle_deg, "skew angle");
  require_finite_input(d, "offset");
  require_finite_input(s, "station");
  const double t_minus = std::tan((skew_angle_deg - 20) * kPi / 180);
  const double t_plus = std::tan((skew_angle_deg + 20) * kPi / 180);
  // tan(0) and tan(pi) in doubles: a skew of 20 or 160 degrees, where the
  // bracketing line runs along the route and meets the offset line nowhere.
  constexpr double kFlatTangent = 1e-12;
  if (std::abs(t_minus) < kFlatTangent || std::abs(t_plus) < kFlatTangent) {
    throw ComputeError("division by zero: search interval of a pier line skewed at " + number_text(skew_angle_deg) +
                       " degrees (20 degrees or less off the route's line)");
  }
  SearchInterval interval;
  if (d > 0) {
    interval = {s - d / t_minus, s - d / t_plus};
  } else {
    interval = {s - d / t_plus, s - d / t_minus};
  }
  if (!std::isfinite(interval.s_a) || !std::isfinite(interval.s_b)) {
    throw ComputeError("non-finite result: search interval of a pier line at station " + number_text(s));
  }
  return interval;
}

std::optional<Point> intxy(const alignment::Route& route, double step_len, double skew_angle_deg,
                           const ProbeLine& probe, double d, double s) {
  const SearchInterval interval = intxy_interval(skew_angle_deg, d, s);
  if (d == 0) {
    const alignment::RoutePoint r = route.at(s);
    return Point{r.x, r.y};
  }
  Polyline line;
  const double last = sample_offset_line(route, step_len, interval.s_a, interval.s_b, d, line);
  // The accumulated stations rarely land on s_b itself; closing the polyline
  // there keeps the last fraction of a step inside the search.
  if (line.size() > 0 && last != interval.s_b) {
    add_sample(route, interval.s_b, d, step_len, interval.s_a, interval.s_b, line);
  }
  const std::optional<ChordHit> hit = first_crossed_chord(line, probe);
  if (!hit) return std::nullopt;
  return hit->point;
}

Foot js_dtzh(const alignment::Route& route, double s_lo, double s_hi, Point p) {
  require_finite_input(s_lo, "station at the start of the foot search");
  require_finite_input(s_hi, "station at the end of the foot search");
  require_finite_input(p.x, "x of the point whose foot is sought");
  require_finite_input(p.y, "y of the point whose foot is sought");
  double a = std::min(s_lo, s_hi), b = std::max(s_lo, s_hi);
  for (int i = 0; i < kMaxBisections; ++i) {
    double m = (a + b) / 2;
    if (!std::isfinite(m)) m = a / 2 + b / 2;
    const alignment::RoutePoint r = route.at(m);
    if (m == a || m == b) {
      const StationRecord foot{m, r.x, r.y, 0}, target{0, p.x, p.y, 0};
      return {m, www(foot, target)};
    }
    // The foot lies ahead of M when P is ahead of the normal through M.
    const double ahead = (p.x - r.x) * std::cos(r.bearing) + (p.y - r.y) * std::sin(r.bearing);
    if (ahead > 0) {
      a = m;
    } else {
      b = m;
    }
  }
  throw ComputeError("the foot of point (" + number_text(p.x) + ", " + number_text(p.y) +
                     ") on the route does not settle between stations " + number_text(s_lo) + " and " +
                     number_text(s_hi));
}

std::optional<ChordHit> first_crossed_chord(const Polyline& line, const ProbeLine& probe) {
  const std::size_t n = std::min(line.xs.size(), line.ys.size());
  if (n < 2) return std::nullopt;
  // The crossing test accepts a chord whose crossing with the probe lies up
  // to 0.5 mm beyond one of its ends (the sum of the distances to the ends
  // then exceeds the chord by up to 1 mm).  When both ends lie on the same
  // side of the probe line, both farther than the margin from it, the
  // crossing lies at least the margin beyond the nearer end, so the test
  // cannot accept the chord and it is passed over unseen.  The margin keeps
  // a factor two and more over the rounding of the crossing; chords nearly
  // parallel to the probe, whose crossing is ill-conditioned, and chords of
  // zero length always take the full test.  The first chord accepted is thus
  // the same as that of the full test on every chord in order.
  const double ux = probe.p2.x - probe.p1.x, uy = probe.p2.y - probe.p1.y;
  const double probe_len = std::sqrt(ux * ux + uy * uy);
  const bool can_skip = std::isfinite(probe_len) && probe_len > 0;
  const double nx = can_skip ? -uy / probe_len : 0, ny = can_skip ? ux / probe_len : 0;
  // The margin grows with the size of the coordinates, to stay above the
  // rounding of the crossing computed from line coefficients.
  const double scale = std::max({std::abs(probe.p1.x), std::abs(probe.p1.y), std::abs(line.xs[0]),
                                 std::abs(line.ys[0]), std::abs(line.xs[n - 1]), std::abs(line.ys[n - 1])});
  const double margin = 1e-3 + 1e-10 * scale;
  constexpr double kParallelSin2 = 1e-6;  // (sin 0.057 deg)^2
  const double* xs = line.xs.data();
  const double* ys = line.ys.data();
  const double ox = probe.p1.x, oy = probe.p1.y;
  double h_prev = (xs[0] - ox) * nx + (ys[0] - oy) * ny;
  for (std::size_t q = 0; q + 1 < n; ++q) {
    const double h_next = (xs[q + 1] - ox) * nx + (ys[q + 1] - oy) * ny;
    const bool apart = (h_prev > margin && h_next > margin) || (h_prev < -margin && h_next < -margin);
    const double dh = h_next - h_prev;
    h_prev = h_next;
    if (apart && can_skip) {
      const double dx = xs[q + 1] - xs[q], dy = ys[q + 1] - ys[q];
      if (dh * dh > kParallelSin2 * (dx * dx + dy * dy)) continue;
    }
    const LineIntersection cut =
        line_line_int(probe.p1.x, probe.p1.y, probe.p2.x, probe.p2.y, xs[q], ys[q], xs[q + 1], ys[q + 1]);
    if (cut.on_segment) return ChordHit{q, cut.point};
  }
  return std::nullopt;
}

}  // namespace kelvarn::layout
