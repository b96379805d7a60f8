// The common ground of the two route engines.
//
// Units are metres and radians.  X is the first coordinate and points north,
// Y the second and points east; a bearing is measured from +X toward +Y
// (clockwise from north), so the direction of increasing station is
// (cos b, sin b).  A positive radius or deflection turns right.  The point
// at offset d to the left of the route point (x, y) with bearing b is
// (x + d cos(b - pi/2), y + d sin(b - pi/2)).
#pragma once

#include <cmath>

namespace kelvarn::alignment {

// 4 atan(1), the one value of pi every part of the program uses.
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

// Capacity of every alignment table (rows 1..1000).
inline constexpr int kTableCapacity = 1000;

// A plane point: X north, Y east, in metres.
struct Point {
  double x = 0;
  double y = 0;
};

// The answer of the route query: the centre-line point and the tangent
// bearing there, in radians.
struct RoutePoint {
  double x = 0;
  double y = 0;
  double bearing = 0;
};

inline double rad_to_deg(double a) { return a * 180.0 / kPi; }
inline double deg_to_rad(double a) { return a * kPi / 180.0; }

// rot(theta, x, y): the local offset (x along the bearing theta, y to its
// right) turned into plane coordinates.
inline Point rot(double theta, double x, double y) {
  const double c = std::cos(theta), s = std::sin(theta);
  return {x * c - y * s, x * s + y * c};
}

// An angle written D.MMSS (degrees, two digits of minutes, then seconds with
// any further digits as their decimals) in decimal degrees.  The digits are
// read from the number's shortest decimal form, so 0.29 is exactly 29'.
// A ComputeError for 214749 degrees and above, or a non-finite value.
double dms_to_deg(double value);

// Bearing from p to q in [0, 2 pi); due north is 0.  Coincident points give
// 3 pi/2, a vertical difference of zero with q north of p gives 0.
double azimuth(Point p, Point q);

// The route question, asked by everything placed on the deck: where is the
// centre line at this (continuous) station, and which way does it point?
// Stations beyond either end lie on the extended end tangents.
class Route {
 public:
  virtual ~Route() = default;
  virtual RoutePoint at(double station) const = 0;
  virtual double start_station() const = 0;
  virtual double end_station() const = 0;
};

}  // namespace kelvarn::alignment
