// The common ground of the two route engines: plane points, radii, the
// route question and its answer.
//
// Units are metres and radians.  X is the first coordinate and points north,
// Y the second and points east; a bearing is measured from +X toward +Y
// (clockwise from north), so the direction of increasing station is
// (cos b, sin b).  A positive radius, curvature or deflection turns right.
// The point at offset d to the left of the route point (x, y) with bearing b
// is (x + d cos(b - pi/2), y + d sin(b - pi/2)).
#pragma once

#include <cmath>

#include "common/angles.h"
#include "common/warning.h"

#include <optional>

namespace kelvarn::alignment {

// The angle helpers of common/angles.h, where the engines and the layout
// have always found them.
using kelvarn::deg_to_rad;
using kelvarn::kPi;
using kelvarn::kTwoPi;
using kelvarn::rad_to_deg;

// Capacity of every alignment table (rows 1..1000).
inline constexpr int kTableCapacity = 1000;

// A plane point (or a change of position): X north, Y east, in metres.
struct Point {
  double x = 0;
  double y = 0;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(double k, Point a) { return {k * a.x, k * a.y}; }

// A signed radius in metres, positive turning right, or the infinite radius
// of a straight or of a spiral's tangent end.  Files write the infinite
// radius as a number (9999 in an element file, 0 for a main-line spiral's
// outer end); the readers map that number to Radius::infinite() and nothing
// below them sees it.
class Radius {
 public:
  static constexpr Radius infinite() { return Radius(true, 0); }
  // A finite radius; 0 is kept (a route with it fails where it is divided by).
  static constexpr Radius metres(double r) { return Radius(false, r); }

  constexpr bool is_infinite() const { return infinite_; }
  // The radius in metres; a ComputeError for the infinite radius.
  double value() const {
    if (infinite_) refuse_infinite_value();
    return r_;
  }
  // 1 / radius in 1/m, 0 for the infinite radius.
  double curvature() const { return infinite_ ? 0.0 : 1 / r_; }

  friend constexpr bool operator==(Radius a, Radius b) {
    return a.infinite_ == b.infinite_ && (a.infinite_ || a.r_ == b.r_);
  }

 private:
  constexpr Radius(bool infinite, double r) : infinite_(infinite), r_(r) {}
  [[noreturn]] static void refuse_infinite_value();
  bool infinite_;
  double r_;
};

// The answer of the route query: the centre-line point and the tangent
// bearing there, in radians.
struct RoutePoint {
  double x = 0;
  double y = 0;
  double bearing = 0;
};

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

// What dms_to_deg reads in a D.MMSS value that is very likely not what was
// meant: minutes or seconds of 60 or more (120.7000, 120.0075), or a
// single decimal digit, as decimal degrees are written (120.5 is read as
// 120 degrees 50 minutes).  Nothing for an ordinary value.
std::optional<WarningCode> dms_suspicion(double value);

// Bearing from p to q in [0, 2 pi); due north is 0.  Coincident points give
// 3 pi/2, a vertical difference of zero with q north of p gives 0.
double azimuth(Point p, Point q);

// Which element of a route holds a station.
struct RouteElement {
  enum class Shape { tangent, spiral, arc };
  Shape shape = Shape::tangent;
  // Main line: the PI whose curve holds the station; on a tangent, the PI
  // the tangent leaves (1 for the first tangent).
  int pi = 0;
  // Element route: the row of the element file (0 when not from a file) and
  // the part of an S-spiral split at its inflection (1 or 2; 0 when whole).
  int source_row = 0;
  int part = 0;
  // Before the route's start or beyond its end, on an extended end tangent.
  bool beyond_end = false;
};

// The route question, asked by everything placed on the deck.
//
// Stations are continuous chainage in metres (broken chains are the
// stationing's business, stationing::StationedRoute).  A route answers for
// every finite station: inside [start_station(), end_station()] on its
// elements, before the start and beyond the end on the extended end tangents
// (the point moves on in a straight line with the end bearing, curvature 0).
//
// Accuracy, as the tests prove it: points agree with an independent
// numerical integration of the route's curvature to 1e-6 m and bearings to
// 1e-9 rad over the bundled examples and the test routes, and the worked
// examples of the element and PI tables are reproduced to the digits they
// give (5e-4 m, 5e-5 degrees).  The golden outputs (tests/golden) pin every
// digit the program writes from the queries.
//
// A route is built whole by its engine's factory (build_mainline_route,
// build_element_route) and is immutable: every query is const and safe to
// ask from several threads.  A query that cannot be answered (a coordinate
// beyond the double range) throws a ComputeError; it never returns NaN.
class Route {
 public:
  virtual ~Route() = default;

  // The centre-line point (X north, Y east) and its bearing.  The bearing is
  // the engine's own number, from which every offset point is computed: the
  // main line gives it in [0, 2 pi), an element route unreduced (a bearing
  // may leave [0, 2 pi) inside an element).
  virtual RoutePoint at(double station) const = 0;

  // The curvature in 1/m, positive turning right: 0 on a tangent and beyond
  // either end, 1/R on an arc, changing linearly along a spiral.
  virtual double curvature(double station) const = 0;

  // The element that holds the station.
  virtual RouteElement element_at(double station) const = 0;

  // The station range the elements cover.
  virtual double start_station() const = 0;
  virtual double end_station() const = 0;

  // The bearing of at(station) in [0, 2 pi), whichever the engine, for
  // display and comparison.
  double bearing_reduced(double station) const { return reduce_turn(at(station).bearing); }
};

}  // namespace kelvarn::alignment
