// Plane geometry of the deck layout: distances, the angle at a vertex, the
// crossing of a line with a segment, and points along a direction.
//
// Points are (x north, y east) in metres; bearings are radians from north
// toward east, so a bearing b points along (cos b, sin b).  Every operation
// is pure and either returns a finite result or throws a ComputeError.
#pragma once

#include "alignment/alignment_model.h"

namespace kelvarn::layout {

using alignment::Point;
using alignment::RoutePoint;

// A route sample: its station, its plane point and a distance (to the point
// whose foot on the route is sought).
struct StationRecord {
  double station = 0, x = 0, y = 0, dist = 0;
};

// pt_pt: the distance of two plane points.
double pt_pt(Point a, Point b);

// www: the distance of the plane points of two station records, whatever the
// stations and distances they carry.
double www(const StationRecord& a, const StationRecord& b);

// kxbab: the angle p1-v-p2 at the vertex v, in degrees from 0 to 180, by the
// law of cosines.  A ComputeError when v coincides with p1 or p2, or when the
// three points are exactly collinear (the cosine is exactly +-1); a cosine
// pushed just beyond +-1 by rounding (by less than 1e-12) is clamped.
double kxbab(Point p1, Point v, Point p2);

// The crossing of an unbounded line with the line of a segment.
struct LineIntersection {
  Point point;              // (0, 0) when the lines are parallel
  bool on_segment = false;  // the crossing lies on the closed segment (within 1 mm)
  bool parallel = false;
};

// line_line_int: line 1 through (x1, y1)-(x2, y2), taken as unbounded, with
// the segment (x3, y3)-(x4, y4).  Each line is written a x + b y + c = 0 (an
// exactly vertical one as x - x1 = 0); the lines are parallel when a1 b2 and
// a2 b1 are equal doubles.  on_segment is true when the sum of the distances
// from the crossing to the segment's ends exceeds its length by less than
// 0.001 m.
LineIntersection line_line_int(double x1, double y1, double x2, double y2,
                               double x3, double y3, double x4, double y4);

// xnd: the point at distance c from a on the line a-b (beyond b for c greater
// than |ab|, exactly b for c equal to it).  A ComputeError when a == b and c
// is not 0.
Point xnd(Point a, Point b, double c);

// The point at distance d from p in the direction of the bearing beta.
Point polar_point(Point p, double d, double beta);

// The point at the signed offset d from the route point p whose bearing is
// theta; positive offsets lie to the left of increasing station.
Point offset_point(Point p, double theta, double d);

// The point at distance d along the pier line through the route point p
// (route bearing theta) that is skewed at alpha radians to the route.
Point pier_line_point(Point p, double theta, double alpha, double d);

}  // namespace kelvarn::layout
