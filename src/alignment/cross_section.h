// The crossfall (横坡) of the road surface across the design line.
//
// Each row gives, at a station (continuous chainage), the slopes of the left
// and the right carriageway in percent and the offsets of their pivot lines
// (旋转轴; left positive, 0 the design line; the median edges of a divided
// road, e.g. 0.75 and -0.75).  A slope is positive where the surface rises
// outward from its pivot line.  Slopes and pivots are interpolated linearly
// in station between rows (the linear superelevation transition) and held
// before the first and after the last row.  At offset d the surface lies
//   H + i_L/100 (d - p_L)  for d >= p_L,
//   H + i_R/100 (p_R - d)  for d <= p_R,
//   H                      between the pivots (crossfall 0 there),
// with H the design elevation of the profile at the station.
#pragma once

#include <string>
#include <vector>

namespace kelvarn::alignment {

// One crossfall row as read, with the 1-based line of its file (0: none).
struct CrossfallRow {
  double station = 0;
  double left_slope = 0, right_slope = 0;  // percent
  double left_pivot = 0, right_pivot = 0;  // m, left positive
  int line = 0;
};

// The slopes and pivots in force at a station.
struct Crossfall {
  double left_slope = 0, right_slope = 0;
  double left_pivot = 0, right_pivot = 0;
};

// The surface at an offset: its height above the design elevation and the
// crossfall (percent, as the slope of that side is written; 0 between the
// pivots).
struct SurfacePoint {
  double rise = 0;
  double crossfall = 0;
};

class CrossSection {
 public:
  // A level cross-section (no rows): every offset at the design elevation.
  CrossSection() = default;

  // Built whole from the rows; an InputError naming `file` and the row's line
  // for a non-finite value, stations not increasing, or a left pivot right of
  // the right pivot.  No rows: a level cross-section.
  explicit CrossSection(std::vector<CrossfallRow> rows, const std::string& file = "crossfall");

  bool level() const { return rows_.empty(); }

  // The slopes and pivots at a station; a ComputeError for a station that is
  // not finite.
  Crossfall at(double station) const;

  // The surface at offset d (left positive) at a station.
  SurfacePoint surface(double station, double offset) const;

 private:
  std::vector<CrossfallRow> rows_;
};

}  // namespace kelvarn::alignment
