// The vertical profile (纵断面) of the design line: grade lines between
// points of vertical intersection (PVIs) with parabolic vertical curves.
//
// Stations are continuous chainage in metres; grades are fractions (m/m).
// The grade between PVIs k and k+1 is i_k = (H_{k+1} - H_k)/(s_{k+1} - s_k).
// At an interior PVI with radius R > 0 the change of grade w = i_k - i_{k-1}
// (w < 0 a crest, w > 0 a sag) is taken up by a parabola of length L = R |w|
// and tangent length T = L/2, on which the elevation is
//   H_k + i_{k-1} (s - s_k) + w (s - s_k + T)^2 / (2 L),
// the tangent elevation -+ x^2/(2R) with x from the nearer tangent point; its
// external distance is E = T^2/(2R).  A radius of 0 (or none) or equal grades
// on both sides make no curve.  The formulas are evaluated as written, so a
// textbook example is reproduced to the last digit it gives.  A station
// outside the first and the last PVI has no elevation (no extrapolation of
// the end grades).
#pragma once

#include <string>
#include <vector>

namespace kelvarn::alignment {

// One PVI as read: station (continuous chainage), elevation and radius (0
// for none), with the 1-based line of its file for the messages (0: none).
struct PviRow {
  double station = 0;
  double elevation = 0;
  double radius = 0;
  int line = 0;
};

// One PVI with its curve: the element table of the profile.  The first and
// the last PVI have only one grade (the other is reported equal to it) and no
// curve.
struct ProfileElement {
  double station = 0, elevation = 0;
  double grade_in = 0, grade_out = 0;  // fractions
  double omega = 0;                    // grade_out - grade_in
  double radius = 0;                   // as read (ignored at the ends)
  bool has_curve = false;
  bool crest = false;                  // w < 0
  double length = 0, tangent = 0, external = 0;                 // L, T, E
  double start_station = 0, start_elevation = 0;                // curve start
  double end_station = 0, end_elevation = 0;                    // curve end
};

// Overlapping curves, and curves beyond the profile's ends, are accepted up
// to this much (m), so that a curve that exactly fills its room with its
// radius rounded to the millimetre is accepted.
inline constexpr double kCurveRoomTolerance = 0.001;

class VerticalProfile {
 public:
  // Built whole from the PVI rows; an InputError naming `file` and the row's
  // line for fewer than two rows, a non-finite value, stations not
  // increasing, a negative radius at an interior PVI, two curves that
  // overlap or a first or last curve beyond the profile's ends.
  explicit VerticalProfile(std::vector<PviRow> rows, const std::string& file = "vertical profile");

  double start_station() const { return rows_.front().station; }
  double end_station() const { return rows_.back().station; }
  bool contains(double station) const { return station >= start_station() && station <= end_station(); }

  // The design elevation and the grade (fraction) at a station; a
  // ComputeError for a station outside the profile or not finite.
  double elevation(double station) const;
  double grade(double station) const;

  const std::vector<ProfileElement>& elements() const { return elements_; }

 private:
  // The PVI whose curve holds the station, or -1 when it lies on a grade
  // line; and the index of the grade line (segment) it lies on.
  struct Place {
    int curve = -1;
    int segment = 0;
  };
  Place place(double station) const;

  std::vector<PviRow> rows_;
  std::vector<ProfileElement> elements_;
  std::vector<double> grades_;  // grades_[k] between rows k and k+1
};

}  // namespace kelvarn::alignment
