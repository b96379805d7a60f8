// The nearest point on a route: the foot of the perpendicular from a plane
// point onto the design line, with its station and signed offset.
//
// The foot is a root of f(s) = (P - C(s)) . T(s), the component of the
// vector from the route point C(s) to P along the route's tangent T(s): f
// falls through zero where the distance has a minimum.  A root is bracketed
// on samples of the route and refined on the route's own geometry (the
// route query, exact on arcs and spirals, never a chord) by a safeguarded
// secant (Anderson-Bjorck) to 1e-10 m of station, which puts the foot within
// 1e-8 m.  Only differences P - C(s) enter the arithmetic, never the
// coordinates themselves, so survey coordinates of 3e6 m keep their digits
// (one unit in the last place there is 5e-10 m).
//
// Two searches: within a station bracket, for a point known to lie near a
// place of the route (a bearing near its span); and over the whole finite
// route, with a coarse sample computed once per route (RouteProjector), for
// any point: the nearest of several feet is taken, ties within 1 mm are
// reported, and a point whose nearest route point is an end with the
// perpendicular beyond it is located on the extended end tangent.
#pragma once

#include <vector>

#include "alignment/alignment_model.h"

namespace kelvarn::alignment {

// Two feet whose distances differ by no more than this (m) are a tie.
inline constexpr double kFootTieTolerance = 0.001;

struct Projection {
  double station = 0;  // continuous chainage of the foot
  double offset = 0;   // signed distance of the point, left of the route positive
  Point foot;          // the route point at the station
  double bearing = 0;  // the route's bearing there, radians

  // Another foot lies within kFootTieTolerance of the same distance: the
  // lower station is returned, the others are listed in increasing station.
  bool ambiguous = false;
  std::vector<double> other_stations;

  // The point lies (within 0.5 mm) at the centre of an arc: every point of
  // the arc between these stations is a foot; the lower end is returned.
  bool at_arc_centre = false;
  double arc_from = 0, arc_to = 0;

  // The nearest point of the finite route is an end and the perpendicular
  // falls beyond it: the foot lies on the extended end tangent.
  bool beyond_start = false;
  bool beyond_end = false;
};

// (a) The foot of the perpendicular from p within the station bracket
// [s_lo, s_hi] (which may reach beyond the route's ends; the route's end
// tangents continue there).  The nearest foot when the bracket holds
// several; a ComputeError when it holds none, or for non-finite input.
Projection project_onto_route(const Route& route, Point p, double s_lo, double s_hi);

// (b) The nearest foot on the whole finite route.  The coarse sample of the
// route (points and tangents every few metres, closer where the route turns
// fast) is computed once at construction, so that one projector serves many
// points; it holds a reference to the route, which must outlive it.
class RouteProjector {
 public:
  explicit RouteProjector(const Route& route);
  Projection project(Point p) const;

  // One sampled station of the route: its point and unit tangent.
  struct Sample {
    double station, x, y, tx, ty;
  };

 private:
  // Samples [first, last] of a block, and a circle holding every route point
  // between them (the block's samples, widened by half its longest step).
  struct Block {
    std::size_t first, last;
    double cx, cy, radius;
  };

  const Route& route_;
  std::vector<Sample> samples_;
  std::vector<Block> blocks_;
};

}  // namespace kelvarn::alignment
