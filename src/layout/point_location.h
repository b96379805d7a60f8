// Where is this point?  The station and offset of plane points on a
// stationed route, and the point lines a surveyor hands over.
//
// A point is located by the route's RouteProjector (the nearest foot on the
// finite route, refined on the route's own geometry to 1e-8 m; ties within
// 1 mm, arc centres and points beyond an end flagged): its continuous
// chainage, its station text through the broken chains, its signed offset
// (left positive), the bearing there and the element holding the foot.  The
// flags become warnings (ambiguous_foot, point_at_arc_centre,
// beyond_route_end) with the place the point was read from.
//
// Point lines: one point a line, "X Y" or "NAME X Y" (X north, Y east;
// "NAME X Y Z" too, the elevation not read, so that a setting-out file of
// "code,X,Y,Z" lines reads back), fields separated by blanks or by one comma
// with blanks around it; blank lines and lines starting with '#' skipped.
// A line that cannot be read is kept as an error with its line number and
// the problem, and the other lines are read on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "alignment/route_projection.h"
#include "common/warning.h"
#include "stationing/broken_chain.h"

namespace kelvarn::layout {

using alignment::Point;

// One point to locate: its name (empty when the line gives none), its
// coordinates and the 1-based line it was read from (0: the command line).
struct PointLine {
  std::string name;
  Point p;
  int line = 0;
};

// Why a line could not be read; the app words it.
enum class PointLineProblem {
  empty_field,       // two commas, or a comma at an end of the line
  field_count,       // `value`: the number of fields found
  not_a_coordinate,  // `value`: the field
  not_an_elevation,  // `value`: the fourth field
};

// A line that could not be read, and why.
struct PointLineError {
  int line = 0;
  PointLineProblem problem = PointLineProblem::empty_field;
  std::string value;
};

struct PointLines {
  std::vector<PointLine> points;
  std::vector<PointLineError> errors;
};

// The fields of a point or station line: separated by blanks, or by one
// comma (with or without blanks around it).  Nothing for an empty field
// (",," or a comma at either end): such a line is refused, not guessed.
std::optional<std::vector<std::string>> split_point_fields(std::string_view line);

// True for a line that holds no record: empty, blank, or a '#' comment.
bool is_skipped_line(std::string_view line);

// The points of decoded lines (TextFile::lines).
PointLines read_point_lines(const std::vector<std::string>& lines);

// One located point.
struct LocatedPoint {
  PointLine input;
  alignment::Projection foot;      // station, offset, foot, bearing and flags
  alignment::RouteElement element;  // the element holding the foot
  std::string station_text;         // BK12+820.000, K-0+012.345
  std::string element_text;         // "JD2 arc", "row 3 spiral part 1/2"
};

// The element in words: main line, the PI's name and tangent/spiral/arc;
// element route, "row N" of the element file, its shape, and "part 1/2" or
// "part 2/2" for the halves of a split S-spiral; " (extended)" beyond the
// route's ends, where an element route names the start or end tangent.
std::string element_text(const alignment::Route& route, const alignment::RouteElement& element, double station);

// Locates one point; its warnings are appended, placed at `where` (the
// field names the point).
LocatedPoint locate_point(const stationing::StationedRoute& route, const alignment::RouteProjector& projector,
                          const PointLine& point, const Where& where, Warnings& warnings);

// Locates every point, in their order, on `threads` threads (1: this one);
// the warnings in the points' order.
std::vector<LocatedPoint> locate_points(const stationing::StationedRoute& route,
                                        const std::vector<PointLine>& points, const std::string& source,
                                        Warnings& warnings, unsigned threads = 1);

}  // namespace kelvarn::layout
