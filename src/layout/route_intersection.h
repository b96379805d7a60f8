// Straight lines against the offset lines of the route.
//
// The deck edge lines are offset lines of the design line: parallel curves
// at a fixed signed offset.  They are sampled through the route query at the
// step length into chord polylines, and straight pier and probe lines are
// crossed with those chords; the crossing's error is the chord's deviation
// from the curve, about step^2 / (8 R).  The foot of a point on the route is
// found by bisection on the side of the route normal.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "alignment/alignment_model.h"
#include "layout/plane_geometry.h"

namespace kelvarn::layout {

// A sampled offset line: the points (xs[i], ys[i]) in station order.
struct Polyline {
  std::vector<double> xs, ys;
  std::size_t size() const { return xs.size(); }
};

// A straight line through two points, taken as unbounded.
struct ProbeLine {
  Point p1, p2;
};

// The largest number of samples of one offset line (the sample counter is a
// 16-bit count).
inline constexpr std::size_t kMaxSamples = 32767;

// jsbjzb: sample the offset line at offset d from s_from toward s_to at
// step_len (accumulated by repeated addition), every sample not beyond s_to.
// No sample when s_from already lies beyond s_to in the step's direction.
// A ComputeError for a non-finite step or station, or when the sampling
// would need more than kMaxSamples points (a step too small for the span).
Polyline jsbjzb(const alignment::Route& route, double step_len, double s_from, double s_to, double d);

// The station interval in which a line skewed at skew +- 20 degrees through
// the route point at s meets the offset line at d.
struct SearchInterval {
  double s_a = 0, s_b = 0;
};

// intxy_interval: s - d / tan(skew -+ 20 deg), the order of the two ends
// chosen by the sign of d.  A ComputeError when a tangent is zero or nearly so
// (skew exactly 20 or 160), or the interval is not finite.
SearchInterval intxy_interval(double skew_angle_deg, double d, double s);

// intxy: the crossing of the probe line with the offset line at d, searched
// on the chords of the offset line sampled over intxy_interval (the end s_b
// always closes the chord polyline); the first chord crossed wins.  With
// d == 0 the crossing is the route point at s.  std::nullopt when no chord is
// crossed.
std::optional<Point> intxy(const alignment::Route& route, double step_len, double skew_angle_deg,
                           const ProbeLine& probe, double d, double s);

// The foot of a point on the route: its station and the distance to it.
struct Foot {
  double station = 0, dist = 0;
};

// js_dtzh: the station in [s_lo, s_hi] whose route normal passes through p,
// by bisection on the side of the normal at the midpoint, down to adjacent
// doubles.  A ComputeError for a non-finite station or point.
Foot js_dtzh(const alignment::Route& route, double s_lo, double s_hi, Point p);

// The first chord q of the polyline (0-based, chord q..q+1) that the unbounded
// probe line crosses with on_segment true, and the crossing; std::nullopt when
// none.
struct ChordHit {
  std::size_t chord = 0;
  Point point;
};
std::optional<ChordHit> first_crossed_chord(const Polyline& line, const ProbeLine& probe);

}  // namespace kelvarn::layout
