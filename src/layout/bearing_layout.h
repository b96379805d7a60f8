// Where the bearings of a girder sit and at what height (支座).
//
// The bearing centre line of a pier or abutment line runs parallel to it at
// the perpendicular distance e, on the side where the span lies.  Each
// girder has two bearings, where its axis (the line through its start and
// end points) meets the bearing centre lines of its two pier lines.  Their
// station and signed offset are the foot of the perpendicular on the route,
// searched near the pier station; with a vertical profile the road surface
// there is z = H(station) + the crossfall's rise at the offset, the bearing
// top lies D below it and the pad top (垫石顶) h below the bearing top.  The
// girder's slope is i = (z_end - z_start) / (plan distance of its bearings),
// positive where it rises from its start to its end, and its slope length
// (斜长) is L sqrt(1 + i^2) with L its plan length from the girder table.
//
// The inputs are plain values, so that any form of the layout result can be
// adapted to them.  Points are computed relative to the girder's start point,
// so that survey coordinates keep their digits.
#pragma once

#include "alignment/alignment_model.h"
#include "alignment/cross_section.h"
#include "alignment/route_projection.h"
#include "alignment/vertical_profile.h"

namespace kelvarn::layout {

using alignment::Point;

// The side of a pier line, looking along its direction.
enum class SpanSide { left, right };

// A pier or abutment line: the route point at its station, its direction (a
// bearing, radians), and the side of it where the span lies.
struct PierLine {
  Point point;
  double direction = 0;
  double station = 0;
  SpanSide span_side = SpanSide::left;
};

// The side of the line's direction on which a point (such as the other end
// of the span) lies; a ComputeError when it lies on the line.
SpanSide side_of(Point line_point, double line_direction, Point p);

// The bearing seat of a deck: e, D and h of the elevation data file, metres.
struct BearingSeat {
  double e = 0;       // pier line to bearing centre line, perpendicular
  double depth = 0;   // road surface down to the bearing top
  double height = 0;  // bearing top down to the pad top
};

// The point where the girder axis through a and b meets the line parallel to
// the pier line at perpendicular distance e on its span side.  A ComputeError
// when the axis runs parallel to the pier line or a == b.
Point bearing_point(Point a, Point b, const PierLine& line, double e);

struct Bearing {
  Point point;
  alignment::Projection foot;  // station, offset, foot point, route bearing
  bool has_elevation = false;
  double surface = 0;      // road-surface elevation at the bearing point
  double crossfall = 0;    // percent, as the slope of that side is written
  double bearing_top = 0;  // surface - D
  double pad_top = 0;      // bearing top - h
};

struct GirderBearings {
  Bearing start, end;
  double plan_distance = 0;  // between the two bearing points
  bool has_slope = false;
  double slope = 0;         // m/m
  double slope_length = 0;  // L sqrt(1 + i^2)
};

// The plain inputs of one girder.
struct GirderBearingInput {
  Point girder_start, girder_end;
  PierLine start_line, end_line;
  BearingSeat seat;
  double girder_length = 0;  // plan length from the girder length table
};

// Both bearings of one girder.  Without a profile (nullptr) no elevations,
// no slope.  A ComputeError when a bearing point cannot be placed, has no
// foot near its pier station, or lies outside the profile (the message says
// which end).
GirderBearings compute_girder_bearings(const alignment::Route& route, const GirderBearingInput& girder,
                                       const alignment::VerticalProfile* profile,
                                       const alignment::CrossSection& cross_section);

}  // namespace kelvarn::layout
