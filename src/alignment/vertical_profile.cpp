// The vertical profile of the design line.
//
// The element table is derived once, when the profile is built; a query finds
// its grade line by binary search over the PVI stations and evaluates the one
// formula of its place (grade line or curve) relative to the PVI nearest to
// it, so that the elevation at a PVI is its own elevation exactly.

#include "alignment/vertical_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/failure.h"

namespace kelvarn::alignment {
namespace {

// A line of 0 means the row has no place in a file, so the message then names the file alone.
[[noreturn]] void refuse(const std::string& file, int line, const std::string& reason) {
  if (line > 0) throw InputError(file, line, reason);
  throw InputError(file, reason);
}

std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

// Checks come before derivation: the rows are validated first, then the grades divide by station
// differences, then the elements use the grades, and the room check needs the finished tangents.
// Any failure throws, so no half-built profile exists.
VerticalProfile::VerticalProfile(std::vector<PviRow> rows, const std::string& file) : rows_(std::move(rows)) {
  // An empty list has no front row to take a line from, hence the 0.
  if (rows_.size() < 2)
    refuse(file, rows_.empty() ? 0 : rows_.front().line,
           "a vertical profile needs at least two points of vertical intersection");
  const std::size_t n = rows_.size();
  for (std::size_t k = 0; k < n; ++k) {
    const PviRow& row = rows_[k];
    if (!std::isfinite(row.station) || !std::isfinite(row.elevation) || !std::isfinite(row.radius))
      refuse(file, row.line, "a profile value is not finite");
    // Equal stations are refused too, which keeps the divisor of every grade below above zero.
    if (k > 0 && !(row.station > rows_[k - 1].station))
      refuse(file, row.line, "profile stations must increase (station " + number(row.station) +
                                 " after " + number(rows_[k - 1].station) + ")");
    // Only interior radii are checked, because the end PVIs never get a curve.
    if (k > 0 && k + 1 < n && row.radius < 0)
      refuse(file, row.line, "the vertical curve radius " + number(row.radius) + " is negative");
  }
  grades_.resize(n - 1);
  // Finite rows can still overflow here, for instance a huge elevation difference over a tiny
  // distance.
  for (std::size_t k = 0; k + 1 < n; ++k)
    grades_[k] = require_finite((rows_[k + 1].elevation - rows_[k].elevation) /
                                    (rows_[k + 1].station - rows_[k].station),
                                "profile grade");

  elements_.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    ProfileElement& e = elements_[k];
    const PviRow& row = rows_[k];
    e.station = row.station;
    e.elevation = row.elevation;
    e.radius = row.radius;
    e.grade_in = k > 0 ? grades_[k - 1] : grades_[0];
    e.grade_out = k + 1 < n ? grades_[k] : grades_[n - 2];
    e.start_station = e.end_station = row.station;
    e.start_elevation = e.end_elevation = row.elevation;
    // The end PVIs keep a tangent of 0, so they take nothing from their grade line in the room
    // check.
    if (k == 0 || k + 1 == n) continue;
    e.omega = e.grade_out - e.grade_in;
    // For a PVI at station 1000, elevation 50, radius 5000, with grades 0.02 and -0.01: omega is
    // -0.03 (a crest), length 150, tangent 75 and external 0.5625. The curve runs from station 925
    // at 48.5 to station 1075 at 49.25.
    if (row.radius > 0 && e.omega != 0) {
      e.has_curve = true;
      e.crest = e.omega < 0;
      e.length = row.radius * std::abs(e.omega);
      e.tangent = e.length / 2;
      e.external = e.tangent * e.tangent / (2 * row.radius);
      e.start_station = row.station - e.tangent;
      e.end_station = row.station + e.tangent;
      e.start_elevation = row.elevation - e.grade_in * e.tangent;
      e.end_elevation = row.elevation + e.grade_out * e.tangent;
    }
  }

  // Room for the curves: each grade line holds the tangents of the curves at
  // both of its ends, within the tolerance.
  for (std::size_t k = 0; k + 1 < n; ++k) {
    // Tangents of 60 and 45 between PVIs 100 m apart use 105, more than 100.001, and are refused.
    const double room = rows_[k + 1].station - rows_[k].station + kCurveRoomTolerance;
    const double used = elements_[k].tangent + elements_[k + 1].tangent;
    if (used > room) {
      if (k == 0)
        refuse(file, rows_[1].line, "the vertical curve begins before the start of the profile");
      if (k + 2 == n)
        refuse(file, rows_[k].line, "the vertical curve ends beyond the end of the profile");
      refuse(file, rows_[k + 1].line,
             "the vertical curves at stations " + number(rows_[k].station) + " and " +
                 number(rows_[k + 1].station) + " overlap");
    }
  }
}

// Finds the grade line first, then asks whether the curve at either of its ends reaches the
// station. Both elevation and grade go through here, so they share the same range checks and the
// same choice of curve.
VerticalProfile::Place VerticalProfile::place(double station) const {
  if (!std::isfinite(station)) throw ComputeError("profile station is not finite");
  if (!contains(station))
    throw ComputeError("station " + number(station) + " lies outside the vertical profile (" +
                       number(start_station()) + " to " + number(end_station()) + ")");
  // This finds the first PVI strictly beyond the station, so a station on a PVI belongs to the
  // grade line that starts there. With PVIs at 0, 100 and 250, station 100 gives segment 1;
  // station 250 would give 2 and is clamped to 1, the last grade line.
  const auto above = std::upper_bound(rows_.begin(), rows_.end(), station,
                                      [](double s, const PviRow& row) { return s < row.station; });
  Place result;
  const int n = static_cast<int>(rows_.size());
  result.segment = std::clamp(static_cast<int>(above - rows_.begin()) - 1, 0, n - 2);
  const int k0 = result.segment, k1 = result.segment + 1;
  const ProfileElement& e0 = elements_[static_cast<std::size_t>(k0)];
  const ProfileElement& e1 = elements_[static_cast<std::size_t>(k1)];
  // One comparison per curve is enough, since the station already lies between the two PVIs.
  // Tangent points count as on the curve.
  const bool on0 = e0.has_curve && station <= e0.end_station;
  const bool on1 = e1.has_curve && station >= e1.start_station;
  // Curves that overlap within the tolerance: the PVI nearer to the station.
  if (on0 && on1)
    result.curve = station - e0.station <= e1.station - station ? k0 : k1;
  else if (on0)
    result.curve = k0;
  else if (on1)
    result.curve = k1;
  return result;
}

double VerticalProfile::elevation(double station) const {
  const Place at = place(station);
  if (at.curve >= 0) {
    const ProfileElement& e = elements_[static_cast<std::size_t>(at.curve)];
    const double x = station - e.station + e.tangent;  // from the curve start
    // Dividing by the length is sound because has_curve requires a positive radius and a nonzero
    // omega. At the PVI of the example in the constructor, x is 75 and the result is 50 - 0.5625 =
    // 49.4375, the external distance below the PVI.
    return require_finite(e.elevation + e.grade_in * (station - e.station) + e.omega * x * x / (2 * e.length),
                          "profile elevation");
  }
  const PviRow& a = rows_[static_cast<std::size_t>(at.segment)];
  const PviRow& b = rows_[static_cast<std::size_t>(at.segment + 1)];
  const double grade = grades_[static_cast<std::size_t>(at.segment)];
  // Measuring from the nearer PVI makes the distance 0 at either end, so no rounding of the grade
  // enters there.
  const double h = station - a.station <= b.station - station ? a.elevation + grade * (station - a.station)
                                                               : b.elevation + grade * (station - b.station);
  return require_finite(h, "profile elevation");
}

double VerticalProfile::grade(double station) const {
  const Place at = place(station);
  if (at.curve >= 0) {
    const ProfileElement& e = elements_[static_cast<std::size_t>(at.curve)];
    // This is the derivative of the curve formula in elevation: grade_in at the curve start,
    // grade_out at its end. In the constructor's example it is 0.02 - 0.03 * 75 / 150 = 0.005 at
    // the PVI.
    return e.grade_in + e.omega * (station - e.station + e.tangent) / e.length;
  }
  // At a PVI without a curve this is the grade of the line that follows; at the last PVI, of the
  // line before it.
  return grades_[static_cast<std::size_t>(at.segment)];
}

}  // namespace kelvarn::alignment
