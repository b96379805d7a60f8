// Where the bearings of a girder sit and at what height.

#include "layout/bearing_layout.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/failure.h"

namespace kelvarn::layout {
namespace {

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

// The unit normal of a direction toward the given side: left of the bearing
// b is (sin b, -cos b), as the route's offsets are taken.
Point side_normal(double direction, SpanSide side) {
  const double sign = side == SpanSide::left ? 1.0 : -1.0;
  return {sign * std::sin(direction), -sign * std::cos(direction)};
}

Bearing place_bearing(const alignment::Route& route, Point point, const PierLine& line, const BearingSeat& seat,
                      const alignment::VerticalProfile* profile, const alignment::CrossSection& cross_section,
                      const char* which) {
  Bearing bearing;
  bearing.point = point;
  // The foot lies within about the point's distance from the pier's route
  // point of the pier station, even on a sharp curve; a wide bracket costs
  // a few samples more.
  const double reach = 2 * std::hypot(point.x - line.point.x, point.y - line.point.y) + seat.e + 20;
  bearing.foot = alignment::project_onto_route(route, point, line.station - reach, line.station + reach);
  if (profile == nullptr) return bearing;
  const double s = bearing.foot.station;
  if (!profile->contains(s))
    throw ComputeError(std::string("the bearing at the girder's ") + which + " lies at station " + number(s) +
                       ", outside the vertical profile (" + number(profile->start_station()) + " to " +
                       number(profile->end_station()) + ")");
  const alignment::SurfacePoint surface = cross_section.surface(s, bearing.foot.offset);
  bearing.has_elevation = true;
  bearing.surface = profile->elevation(s) + surface.rise;
  bearing.crossfall = surface.crossfall;
  bearing.bearing_top = bearing.surface - seat.depth;
  bearing.pad_top = bearing.bearing_top - seat.height;
  return bearing;
}

}  // namespace

SpanSide side_of(Point line_point, double line_direction, Point p) {
  const Point n = side_normal(line_direction, SpanSide::left);
  const double side = (p.x - line_point.x) * n.x + (p.y - line_point.y) * n.y;
  if (!std::isfinite(side) || side == 0) throw ComputeError("the span's side of a pier line is undefined");
  return side > 0 ? SpanSide::left : SpanSide::right;
}

Point bearing_point(Point a, Point b, const PierLine& line, double e) {
  const double wx = b.x - a.x, wy = b.y - a.y;  // the girder axis, from its start
  const double ux = std::cos(line.direction), uy = std::sin(line.direction);
  const Point n = side_normal(line.direction, line.span_side);
  // A point of the bearing centre line, relative to the girder start.
  const double qx = (line.point.x - a.x) + e * n.x, qy = (line.point.y - a.y) + e * n.y;
  const double along = std::hypot(wx, wy);
  const double denominator = cross(wx, wy, ux, uy);
  if (!(along > 0) || std::abs(denominator) <= 1e-12 * along)
    throw ComputeError("the girder axis does not cross the bearing centre line");
  const double t = cross(qx, qy, ux, uy) / denominator;
  return {require_finite(a.x + t * wx, "bearing point"), require_finite(a.y + t * wy, "bearing point")};
}

GirderBearings compute_girder_bearings(const alignment::Route& route, const GirderBearingInput& girder,
                                       const alignment::VerticalProfile* profile,
                                       const alignment::CrossSection& cross_section) {
  const BearingSeat& seat = girder.seat;
  if (!(seat.e >= 0) || !(seat.depth >= 0) || !(seat.height >= 0) || !std::isfinite(seat.e) ||
      !std::isfinite(seat.depth) || !std::isfinite(seat.height))
    throw ComputeError("a bearing seat dimension is negative or not finite");
  GirderBearings result;
  const Point p0 = bearing_point(girder.girder_start, girder.girder_end, girder.start_line, seat.e);
  const Point p1 = bearing_point(girder.girder_start, girder.girder_end, girder.end_line, seat.e);
  result.start = place_bearing(route, p0, girder.start_line, seat, profile, cross_section, "start");
  result.end = place_bearing(route, p1, girder.end_line, seat, profile, cross_section, "end");
  result.plan_distance = std::hypot(p1.x - p0.x, p1.y - p0.y);
  if (profile != nullptr) {
    result.has_slope = true;
    result.slope = divide(result.end.surface - result.start.surface, result.plan_distance, "girder slope");
    result.slope_length = girder.girder_length * std::sqrt(1 + result.slope * result.slope);
  }
  return result;
}

}  // namespace kelvarn::layout
