// The nearest point on a route.
//
// Sampling: every 5 m, halved (down to 1 cm) wherever the tangent turns by
// more than 0.02 rad between samples, so that f changes sign at most once
// between two samples except next to a centre of curvature.  Any route point
// between two samples lies within half their step (of arc length, hence of
// distance) of one of them, which gives a lower bound of the distance for
// every sampled interval and every block of samples; blocks and intervals
// that cannot hold a foot within the tie tolerance of the best one found are
// never refined.

#include "alignment/route_projection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "common/failure.h"

namespace kelvarn::alignment {
namespace {

constexpr double kCoarseStep = 5.0;       // m
constexpr double kMinStep = 0.01;         // m
constexpr double kMaxTurn = 0.02;         // rad between samples
constexpr std::size_t kBlockSize = 32;    // samples per block
constexpr double kSameFoot = 1e-6;        // m of station: one foot found twice

using Sample = RouteProjector::Sample;

std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

Sample sample_at(const Route& route, double s) {
  const RoutePoint c = route.at(s);
  return {s, c.x, c.y, std::cos(c.bearing), std::sin(c.bearing)};
}

// Samples from s_lo to s_hi, both ends included.
std::vector<Sample> sample_route(const Route& route, double s_lo, double s_hi) {
  std::vector<Sample> samples;
  samples.push_back(sample_at(route, s_lo));
  double s = s_lo;
  while (s < s_hi) {
    double h = std::min(kCoarseStep, s_hi - s);
    Sample next = sample_at(route, s + h >= s_hi ? s_hi : s + h);
    for (;;) {
      const Sample& last = samples.back();
      // The turn between the two tangents, from their cross and dot products.
      const double turn = std::atan2(last.tx * next.ty - last.ty * next.tx, last.tx * next.tx + last.ty * next.ty);
      if (std::abs(turn) <= kMaxTurn || h <= kMinStep) break;
      h /= 2;
      next = sample_at(route, s + h);
    }
    samples.push_back(next);
    s = next.station;
  }
  return samples;
}

// f(s) and the distance, from a sample: differences only.
struct Probe {
  double f, dist;
};
Probe probe(const Sample& c, Point p) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  return {dx * c.tx + dy * c.ty, std::hypot(dx, dy)};
}

// The root of f in the bracket (s1, f1 > 0), (s2, f2 <= 0) by the
// Anderson-Bjorck secant, bisecting when the bracket stops shrinking.
double refine_foot(const Route& route, Point p, double s1, double f1, double s2, double f2) {
  if (f2 == 0) return s2;
  const auto f = [&](double s) { return probe(sample_at(route, s), p).f; };
  double width_before = std::abs(s2 - s1);
  for (int iteration = 1; iteration <= 200; ++iteration) {
    const double width = std::abs(s2 - s1);
    const double tolerance = 1e-11 + 8 * std::numeric_limits<double>::epsilon() * std::max(std::abs(s1), std::abs(s2));
    if (width <= tolerance) break;
    double s3 = s2 - f2 * (s2 - s1) / (f2 - f1);
    const double lo = std::min(s1, s2), hi = std::max(s1, s2);
    bool bisect = !(s3 > lo && s3 < hi);
    if (iteration % 4 == 0) {
      if (width > 0.5 * width_before) bisect = true;
      width_before = width;
    }
    if (bisect) s3 = lo + (hi - lo) / 2;
    const double f3 = f(s3);
    if (f3 == 0) return s3;
    if ((f3 > 0) != (f2 > 0)) {
      s1 = s2;
      f1 = f2;
    } else {
      const double m = 1 - f3 / f2;
      f1 *= m > 0 ? m : 0.5;
    }
    s2 = s3;
    f2 = f3;
  }
  return std::abs(f1) < std::abs(f2) ? s1 : s2;
}

// A foot found, with its distance.
struct Foot {
  double station, dist;
};

// An interval of samples whose tangent component changes from positive to
// not positive: it holds a foot no nearer than its lower bound.
struct Candidate {
  std::size_t i;  // samples i and i + 1
  double lower_bound;
};

Projection make_projection(const Route& route, Point p, double station) {
  const RoutePoint c = route.at(station);
  Projection result;
  result.station = station;
  result.foot = {c.x, c.y};
  result.bearing = c.bearing;
  result.offset = require_finite((p.x - c.x) * std::sin(c.bearing) - (p.y - c.y) * std::cos(c.bearing),
                                 "offset of a point from the route");
  return result;
}

void require_point(Point p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw ComputeError("the point to project is not finite");
}

// The feet of the candidates, nearest first pruned: a candidate whose lower
// bound exceeds the best distance found by more than the tie tolerance holds
// no foot of interest.
std::vector<Foot> refine_candidates(const Route& route, Point p, const std::vector<Sample>& samples,
                                    std::vector<Candidate> candidates, double& best) {
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.lower_bound < b.lower_bound; });
  std::vector<Foot> feet;
  for (const Candidate& c : candidates) {
    if (c.lower_bound > best + kFootTieTolerance) break;
    const Sample& a = samples[c.i];
    const Sample& b = samples[c.i + 1];
    const double s = refine_foot(route, p, a.station, probe(a, p).f, b.station, probe(b, p).f);
    const double dist = probe(sample_at(route, s), p).dist;
    feet.push_back({s, dist});
    best = std::min(best, dist);
  }
  return feet;
}

// The feet within the tie tolerance of the nearest, in increasing station,
// one foot found twice counted once.
std::vector<Foot> tied_feet(std::vector<Foot> feet, double best) {
  std::erase_if(feet, [&](const Foot& foot) { return foot.dist > best + kFootTieTolerance; });
  std::sort(feet.begin(), feet.end(), [](const Foot& a, const Foot& b) { return a.station < b.station; });
  std::vector<Foot> distinct;
  for (const Foot& foot : feet)
    if (distinct.empty() || foot.station - distinct.back().station > kSameFoot) distinct.push_back(foot);
  return distinct;
}

// The end of the run of route points within the tie tolerance of the best
// distance, from a station inside the run toward one outside, by bisection.
double run_end(const Route& route, Point p, double inside, double outside, double limit) {
  for (int k = 0; k < 40; ++k) {
    const double mid = inside + (outside - inside) / 2;
    if (probe(sample_at(route, mid), p).dist <= limit)
      inside = mid;
    else
      outside = mid;
  }
  return inside;
}

}  // namespace

Projection project_onto_route(const Route& route, Point p, double s_lo, double s_hi) {
  require_point(p);
  if (!std::isfinite(s_lo) || !std::isfinite(s_hi) || !(s_lo < s_hi))
    throw ComputeError("the station bracket of a projection is empty or not finite");
  const std::vector<Sample> samples = sample_route(route, s_lo, s_hi);
  std::vector<Candidate> candidates;
  double best = std::numeric_limits<double>::infinity();
  std::vector<Foot> exact;
  Probe here = probe(samples.front(), p);
  if (here.f == 0) exact.push_back({samples.front().station, here.dist});
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    const Probe next = probe(samples[i + 1], p);
    if (here.f > 0 && next.f <= 0) {
      const double half_step = (samples[i + 1].station - samples[i].station) / 2;
      candidates.push_back({i, std::min(here.dist, next.dist) - half_step});
    }
    here = next;
  }
  for (const Foot& foot : exact) best = std::min(best, foot.dist);
  std::vector<Foot> feet = refine_candidates(route, p, samples, candidates, best);
  feet.insert(feet.end(), exact.begin(), exact.end());
  if (feet.empty())
    throw ComputeError("no foot of the perpendicular from (" + number(p.x) + ", " + number(p.y) +
                       ") between stations " + number(s_lo) + " and " + number(s_hi));
  const std::vector<Foot> tied = tied_feet(std::move(feet), best);
  Projection result = make_projection(route, p, tied.front().station);
  for (std::size_t k = 1; k < tied.size(); ++k) result.other_stations.push_back(tied[k].station);
  result.ambiguous = !result.other_stations.empty();
  return result;
}

RouteProjector::RouteProjector(const Route& route) : route_(route) {
  const double s0 = route.start_station(), s1 = route.end_station();
  if (!std::isfinite(s0) || !std::isfinite(s1) || !(s0 < s1))
    throw ComputeError("a route to project onto needs a finite length");
  samples_ = sample_route(route, s0, s1);
  for (std::size_t first = 0; first + 1 < samples_.size(); first += kBlockSize) {
    const std::size_t last = std::min(first + kBlockSize, samples_.size() - 1);
    const Sample& mid = samples_[(first + last) / 2];
    double radius = 0, longest_step = 0;
    for (std::size_t i = first; i <= last; ++i) {
      radius = std::max(radius, std::hypot(samples_[i].x - mid.x, samples_[i].y - mid.y));
      if (i < last) longest_step = std::max(longest_step, samples_[i + 1].station - samples_[i].station);
    }
    blocks_.push_back({first, last, mid.x, mid.y, radius + longest_step / 2});
  }
}

Projection RouteProjector::project(Point p) const {
  require_point(p);
  // The nearest block gives a first upper bound of the distance.
  std::vector<double> lower(blocks_.size());
  std::size_t nearest = 0;
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    lower[b] = std::max(0.0, std::hypot(p.x - blocks_[b].cx, p.y - blocks_[b].cy) - blocks_[b].radius);
    if (lower[b] < lower[nearest]) nearest = b;
  }
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = blocks_[nearest].first; i <= blocks_[nearest].last; ++i)
    best = std::min(best, probe(samples_[i], p).dist);

  // The ends of the finite route: a candidate when the perpendicular falls
  // on or beyond them.
  const Probe start = probe(samples_.front(), p);
  const Probe end = probe(samples_.back(), p);
  std::vector<Foot> feet;
  if (start.f <= 0) feet.push_back({samples_.front().station, start.dist});
  if (end.f >= 0) feet.push_back({samples_.back().station, end.dist});
  for (const Foot& foot : feet) best = std::min(best, foot.dist);

  std::vector<Candidate> candidates;
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    if (lower[b] > best + kFootTieTolerance) continue;
    Probe here = probe(samples_[blocks_[b].first], p);
    for (std::size_t i = blocks_[b].first; i < blocks_[b].last; ++i) {
      const Probe next = probe(samples_[i + 1], p);
      best = std::min(best, next.dist);
      if (here.f > 0 && next.f <= 0) {
        const double half_step = (samples_[i + 1].station - samples_[i].station) / 2;
        candidates.push_back({i, std::min(here.dist, next.dist) - half_step});
      }
      here = next;
    }
  }
  std::vector<Foot> refined = refine_candidates(route_, p, samples_, std::move(candidates), best);
  feet.insert(feet.end(), refined.begin(), refined.end());
  const std::vector<Foot> tied = tied_feet(std::move(feet), best);
  const Foot& chosen = tied.front();

  Projection result;
  const bool on_start = chosen.station == samples_.front().station && start.f < 0;
  const bool on_end = chosen.station == samples_.back().station && end.f > 0;
  if (on_start || on_end) {
    // On the extended end tangent (the route query continues it there).
    const Probe& at_end = on_start ? start : end;
    result = make_projection(route_, p, chosen.station + at_end.f);
    result.beyond_start = on_start;
    result.beyond_end = on_end;
  } else {
    result = make_projection(route_, p, chosen.station);
  }
  for (std::size_t k = 1; k < tied.size(); ++k) result.other_stations.push_back(tied[k].station);

  // A centre of curvature: the centre of the circle that osculates the route
  // at the foot (its curvature from the bearings a little to either side)
  // within half the tie tolerance of the point, so that every point of the
  // arc ties.  The run of route points within the tie tolerance then gives
  // the range of feet.  At the joint of two elements (a foot at an arc's end) the curvature is
  // that of either side: the central estimate, and one-sided ones over a
  // step short enough for the change of a spiral's curvature over it not to
  // matter at the tolerance.
  bool at_centre = false;
  const auto centre_at_point = [&](double s_a, double s_b) {
    const double curvature =
        std::remainder(route_.at(s_b).bearing - route_.at(s_a).bearing, kTwoPi) / (s_b - s_a);
    if (!(std::abs(curvature) > 1e-9)) return false;
    // Left of the route is (sin b, -cos b); a right turn (curvature > 0)
    // has its centre on the right.
    const double r = 1 / curvature;
    const double ox = result.foot.x - r * std::sin(result.bearing);
    const double oy = result.foot.y + r * std::cos(result.bearing);
    return std::hypot(p.x - ox, p.y - oy) <= kFootTieTolerance / 2;
  };
  if (!result.beyond_start && !result.beyond_end) {
    const double s = chosen.station;
    at_centre = centre_at_point(s - 0.05, s + 0.05) || centre_at_point(s, s + 1e-4) || centre_at_point(s - 1e-4, s);
  }
  const double limit = chosen.dist + kFootTieTolerance;
  const auto upper = std::upper_bound(samples_.begin(), samples_.end(), chosen.station,
                                      [](double s, const Sample& x) { return s < x.station; });
  std::size_t lo = static_cast<std::size_t>(upper - samples_.begin());
  std::size_t hi = lo;  // samples [lo, hi) within the limit
  if (at_centre) {
    while (lo > 0 && probe(samples_[lo - 1], p).dist <= limit) --lo;
    while (hi < samples_.size() && probe(samples_[hi], p).dist <= limit) ++hi;
  }
  if (at_centre) {
    // The run's ends, refined between its outermost sample (or the foot,
    // for an arc shorter than a sample step) and the next one outside.
    const double inside_lo = hi > lo ? samples_[lo].station : chosen.station;
    const double inside_hi = hi > lo ? samples_[hi - 1].station : chosen.station;
    result.at_arc_centre = true;
    result.arc_from = lo > 0 ? run_end(route_, p, inside_lo, samples_[lo - 1].station, limit) : inside_lo;
    result.arc_to = hi < samples_.size() ? run_end(route_, p, inside_hi, samples_[hi].station, limit) : inside_hi;
    const Projection first = make_projection(route_, p, result.arc_from);
    result.station = first.station;
    result.foot = first.foot;
    result.bearing = first.bearing;
    result.offset = first.offset;
    result.beyond_start = result.beyond_end = false;
    std::erase_if(result.other_stations,
                  [&](double s) { return s >= result.arc_from - kSameFoot && s <= result.arc_to + kSameFoot; });
  }
  result.ambiguous = !result.other_stations.empty();
  return result;
}

}  // namespace kelvarn::alignment
