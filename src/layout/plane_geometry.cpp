#include "layout/plane_geometry.h"

#include <cmath>
#include <string>

#include "common/failure.h"

namespace kelvarn::layout {

namespace {

// The line through two points as a x + b y + c = 0: y = a x + c with b = -1,
// or x - x1 = 0 when the two points have exactly the same x.
struct LineCoefficients {
  double a, b, c;
};

LineCoefficients line_through(double x1, double y1, double x2, double y2) {
  if (x1 != x2) {
    const double a = (y2 - y1) / (x2 - x1);
    return {a, -1.0, y1 - x1 * a};
  }
  return {1.0, 0.0, -x1};
}

// A point must stay finite: an overflow in a coordinate ends the command.
Point finite_point(Point p, const char* what) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw ComputeError(std::string("non-finite result: ") + what);
  return p;
}

}  // namespace

double pt_pt(Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (!std::isfinite(d)) throw ComputeError("non-finite result: distance of two points");
  return d;
}

double www(const StationRecord& a, const StationRecord& b) { return pt_pt({a.x, a.y}, {b.x, b.y}); }

double kxbab(Point p1, Point v, Point p2) {
  const double A = pt_pt(p1, v), B = pt_pt(p2, v), C = pt_pt(p1, p2);
  if (A == 0 || B == 0) throw ComputeError("division by zero: angle at a vertex that coincides with an end point");
  double c = require_finite((A * A + B * B - C * C) / (A * 2 * B), "cosine of the angle at a vertex");
  // Exactly +-1 is three collinear points, where the angle is undefined for the
  // layout (a girder along its own pier line); a cosine pushed just past +-1 by
  // rounding belongs to a real, very flat or very sharp angle and is clamped.
  if (std::abs(c) == 1) throw ComputeError("division by zero: angle at a vertex of three collinear points");
  if (std::abs(c) > 1) {
    if (std::abs(c) - 1 >= 1e-12) throw ComputeError("invalid result: cosine of the angle at a vertex beyond 1");
    c = c > 0 ? 1.0 : -1.0;
  }
  return alignment::rad_to_deg(std::acos(c));
}

LineIntersection line_line_int(double x1, double y1, double x2, double y2,
                               double x3, double y3, double x4, double y4) {
  const LineCoefficients l1 = line_through(x1, y1, x2, y2);
  const LineCoefficients l2 = line_through(x3, y3, x4, y4);
  LineIntersection result;
  const double a1b2 = l1.a * l2.b, a2b1 = l2.a * l1.b;
  if (a1b2 == a2b1) {
    result.parallel = true;
    return result;
  }
  result.point = finite_point({(l1.b * l2.c - l2.b * l1.c) / (a1b2 - a2b1),
                               (l1.a * l2.c - l2.a * l1.c) / (a2b1 - a1b2)},
                              "crossing of two lines");
  const double d34 = pt_pt({x4, y4}, {x3, y3});
  const double d3 = pt_pt({x3, y3}, result.point);
  const double d4 = pt_pt(result.point, {x4, y4});
  result.on_segment = std::abs(d34 - d3 - d4) < 0.001;
  return result;
}

Point xnd(Point a, Point b, double c) {
  const double d = pt_pt(a, b);
  if (d == c) return b;
  const double lambda = divide(c, d - c, "point along a segment of zero length");
  const double w = lambda + 1;
  return {divide(a.x + lambda * b.x, w, "point along a segment of zero length"),
          divide(a.y + lambda * b.y, w, "point along a segment of zero length")};
}

Point polar_point(Point p, double d, double beta) {
  return finite_point({p.x + d * std::cos(beta), p.y + d * std::sin(beta)}, "point at a distance along a bearing");
}

Point offset_point(Point p, double theta, double d) { return polar_point(p, d, theta - alignment::kPi / 2); }

Point pier_line_point(Point p, double theta, double alpha, double d) {
  return polar_point(p, d, theta + alpha - alignment::kPi);
}

}  // namespace kelvarn::layout
