// Interchange alignment from elements: reading the element file, splitting
// S-spirals at their inflection point, laying the elements one after the
// other from the start point, and the station queries along the chain.
//
// Straights and arcs are closed forms.  Every spiral is a piece of one
// clothoid (curvature linear in the arc length): a spiral from or to the
// tangent starts or ends at its point of infinite radius, a spiral between
// two finite radii is the piece between l1 = A2/R1 and l2 = A2/R2 of the
// clothoid with A2 = L R1 R2 / (R1 - R2).  Positions on it come from
// spiral.h.  A zero radius, a spiral of no length or a non-finite value
// ends the build or the query with a ComputeError naming the element.
#include "alignment/interchange.h"

#include <cmath>
#include <optional>
#include <string>

#include "alignment/spiral.h"
#include "common/failure.h"
#include "common/number_text.h"

namespace kelvarn::alignment {
namespace {

// Element start bearings are brought into [0, 2 pi) by whole turns, one at a
// time; a chain that winds this often is no road and would only keep the
// reduction busy.
constexpr double kMaxWindings = 1e6;

std::string element_label(int j) { return "element " + std::to_string(j); }

// a / b inside element j; the failure names the element.
double element_divide(double a, double b, const char* what, int j) {
  if (b != 0 && std::isfinite(a / b)) return a / b;
  return divide(a, b, (std::string(what) + " of " + element_label(j)).c_str());
}

double element_finite(double value, const char* what, int j) {
  if (std::isfinite(value)) return value;
  return require_finite(value, (std::string(what) + " of " + element_label(j)).c_str());
}

// --- Capacity -------------------------------------------------------------

void require_input_room(std::size_t rows) {
  if (rows <= static_cast<std::size_t>(kTableCapacity)) return;
  throw ComputeError(std::to_string(rows) + " element rows: the element table holds " +
                     std::to_string(kTableCapacity));
}

// n elements take n + 1 table rows, the last one for the route's end.
void require_element_room(std::size_t elements) {
  if (elements + 1 <= static_cast<std::size_t>(kTableCapacity)) return;
  throw ComputeError(std::to_string(elements) +
                     " elements after splitting the S-spirals: with the route's end they need " +
                     std::to_string(elements + 1) + " rows, the element table holds " +
                     std::to_string(kTableCapacity));
}

// --- Reading --------------------------------------------------------------

double head_number(FreeFormatReader& reader, const TextFile& file, const char* what) {
  const double value = reader.read_number(what);
  if (!std::isfinite(value)) throw ComputeError(file.path + ": the " + std::string(what) +
                                                " is beyond the range of numbers");
  return value;
}

double element_field(const TextFile& file, int line, const std::string& field,
                     const char* what) {
  const std::optional<double> value = strict_number(field);
  if (!value) throw InputError(file.path, line, std::string("the ") + what +
                                                    " is not a number: \"" + field + "\"");
  if (!std::isfinite(*value))
    throw ComputeError(file.path + ", line " + std::to_string(line) + ": the " + what +
                       " is beyond the range of numbers");
  return *value;
}

// An element file's radius: exactly 9999 is the infinite radius.
Radius file_radius(double value) {
  return value == kInfiniteRadiusInFile ? Radius::infinite() : Radius::metres(value);
}

ElementSpec element_line(const TextFile& file, int line) {
  // Fields beyond the third are not read (nor split).
  const std::vector<std::string> fields = split_fields(file.lines[static_cast<std::size_t>(line - 1)], 3);
  if (fields.size() < 3)
    throw InputError(file.path, line,
                     "three numbers expected (radius at the start, radius at the end, length), "
                     "found " + std::to_string(fields.size()));
  const double r_start = element_field(file, line, fields[0], "radius at the start");
  const double r_end = element_field(file, line, fields[1], "radius at the end");
  const double length = element_field(file, line, fields[2], "length");
  return {file_radius(r_start), file_radius(r_end), length, line};
}

// --- The S-spiral split -----------------------------------------------------

// Finite radii of opposite signs: the curvature passes zero inside the element.
bool is_s_spiral(const ElementSpec& e) {
  return !e.start.is_infinite() && !e.end.is_infinite() && !(e.start == e.end) &&
         e.start.value() * e.end.value() < 0;
}

std::size_t count_s_spirals(const std::vector<ElementSpec>& elements) {
  std::size_t count = 0;
  for (const ElementSpec& e : elements)
    if (is_s_spiral(e)) ++count;
  return count;
}

ElementRow element_row(Radius r_start, Radius r_end, double length, int source_row, int part) {
  ElementRow row;
  row.el_r_start = r_start;
  row.el_r_end = r_end;
  row.el_length = length;
  row.source_row = source_row;
  row.part = part;
  return row;
}

// Splits the S-spiral into the spiral from R1 to the tangent (part 1) and the
// one from the tangent to R2 (part 2).  The curvature runs linearly from 1/R1
// to 1/R2 and is zero at the fraction |1/R1| / (|1/R1| + |1/R2|) =
// |R2| / (|R1| + |R2|) of the length.
void split_at_inflection(const ElementSpec& e, std::vector<ElementRow>& rows) {
  const double a = std::abs(e.start.value()), b = std::abs(e.end.value()), length = e.length;
  const double sum = a + b;
  const double second_length =
      require_finite(a * length / sum, "length after an S-spiral's inflection");
  const double first_length = require_finite(b * length / sum, "length before an S-spiral's inflection");
  rows.push_back(element_row(e.start, Radius::infinite(), first_length, e.source_row, 1));
  rows.push_back(element_row(Radius::infinite(), e.end, second_length, e.source_row, 2));
}

// --- Building -----------------------------------------------------------------

// A radius in metres where the element's kind says it is finite; the
// infinite radius (which those formulas never take) as 0.
double metres(Radius r) { return r.is_infinite() ? 0.0 : r.value(); }

// The change of bearing over the whole element.
double element_turn(const ElementRow& row, int j) {
  const double r1 = metres(row.el_r_start), r2 = metres(row.el_r_end), length = row.el_length;
  switch (element_kind(row.el_r_start, row.el_r_end)) {
    case ElementKind::straight: return 0;
    case ElementKind::arc: return element_divide(length, r1, "radius", j);
    case ElementKind::spiral_from_tangent: return element_divide(length, 2 * r2, "end radius", j);
    case ElementKind::spiral_to_tangent: return element_divide(length, 2 * r1, "start radius", j);
    case ElementKind::spiral_between_radii:
      return element_divide(length * (r1 + r2), 2 * r1 * r2, "radii", j);
  }
  return 0;
}

// The clothoid parameter A2 of a spiral element.  It is zero for a spiral of
// no length, whose curvature rate l / A2 is then undefined.
double spiral_parameter(double a2, int j) {
  if (a2 == 0)
    throw ComputeError("division by zero: " + element_label(j) +
                       " is a spiral of zero length (its parameter A2 is 0)");
  return element_finite(a2, "spiral parameter", j);
}

// A spiral between two finite radii as a piece of one clothoid: its
// parameter, the arc length l1 from the clothoid's origin to the element's
// start, and the bearing theta0 of the clothoid's tangent at the origin.
struct ClothoidPiece {
  double a2 = 0;
  double l1 = 0;
  double theta0 = 0;
};

ClothoidPiece clothoid_piece(const ElementRow& row, int j) {
  const double r1 = metres(row.el_r_start), r2 = metres(row.el_r_end);
  ClothoidPiece piece;
  piece.a2 = spiral_parameter(
      element_divide(row.el_length * r1 * r2, r1 - r2, "spiral parameter", j), j);
  piece.l1 = element_divide(piece.a2, r1, "spiral start length", j);
  piece.theta0 = row.el_bearing - element_divide(piece.l1 * piece.l1, 2 * piece.a2,
                                                 "spiral start heading", j);
  return piece;
}

// The change of X and Y over the whole element; theta_end is the bearing at
// its end (the start of the next element).
Point element_change(const ElementRow& row, double theta_end, int j) {
  const double r1 = metres(row.el_r_start), r2 = metres(row.el_r_end), length = row.el_length;
  const double theta = row.el_bearing;
  switch (element_kind(row.el_r_start, row.el_r_end)) {
    case ElementKind::straight:
      return {length * std::cos(theta), length * std::sin(theta)};
    case ElementKind::arc: {
      const double turn = element_divide(length, r1, "radius", j);
      return {(std::sin(turn + theta) - std::sin(theta)) * r1,
              -r1 * (std::cos(turn + theta) - std::cos(theta))};
    }
    case ElementKind::spiral_from_tangent: {
      const double a2 = spiral_parameter(length * r2, j);
      const Point local = spiral_xy(length, a2);
      return rot(theta, local.x, local.y);
    }
    case ElementKind::spiral_to_tangent: {
      // The mirror image of the spiral from the tangent to R1, laid back from
      // the element's end.
      const double a2 = spiral_parameter(length * r1, j);
      const Point local = spiral_xy(length, a2);
      const double x = local.x, y = local.y;
      return {x * std::cos(theta_end) + y * std::sin(theta_end),
              x * std::sin(theta_end) - y * std::cos(theta_end)};
    }
    case ElementKind::spiral_between_radii: {
      const ClothoidPiece piece = clothoid_piece(row, j);
      const double l2 = element_divide(piece.a2, r2, "spiral end length", j);
      const Point change = spiral_dxy(piece.l1, l2, piece.a2);
      return rot(piece.theta0, change.x, change.y);
    }
  }
  return {};
}

// An element start bearing in [0, 2 pi).  A bearing a hair below 0 would
// come out as exactly 2 pi after adding a turn; it is the bearing 0.
double reduce_bearing(double bearing, int j) {
  if (!(std::abs(bearing) < kMaxWindings * kTwoPi))
    throw ComputeError("the bearing at the start of " + element_label(j) + " (" +
                       std::to_string(bearing) + " rad) winds too often to be reduced to a circle");
  return reduce_turn(bearing);
}

// --- The station query ----------------------------------------------------

// The first element with st(i) <= t < st(i + 1); n + 1 when there is none.
// An element of zero length never matches.
int find_element(const InterchangeRoute& table, double station) {
  const int n = table.el_count();
  for (int i = 1; i <= n; ++i)
    if (table.el(i).el_station <= station && station < table.el(i + 1).el_station) return i;
  return n + 1;
}

// The point at distance d along the start tangent of a row.
RoutePoint along_tangent(const ElementRow& row, double d) {
  return {row.el_x + d * std::cos(row.el_bearing), row.el_y + d * std::sin(row.el_bearing),
          row.el_bearing};
}

RoutePoint on_arc(const ElementRow& row, double d, int j) {
  const double theta = row.el_bearing, r = row.el_r_start.value();
  const double turn = element_divide(d, r, "radius", j);
  return {(std::sin(turn + theta) - std::sin(theta)) * r + row.el_x,
          row.el_y - (std::cos(turn + theta) - std::cos(theta)) * r,
          theta + element_divide(d, row.el_r_end.value(), "radius", j)};
}

RoutePoint on_spiral_from_tangent(const ElementRow& row, double d, int j) {
  const double a2 = spiral_parameter(row.el_length * row.el_r_end.value(), j);
  const Point local = spiral_xy(d, a2);
  const Point offset = rot(row.el_bearing, local.x, local.y);
  return {row.el_x + offset.x, row.el_y + offset.y,
          row.el_bearing + element_divide(d * d, 2 * a2, "spiral heading", j)};
}

// Evaluated back from the element's end, where the spiral meets the tangent.
RoutePoint on_spiral_to_tangent(const ElementRow& row, const ElementRow& end, double d, int j) {
  const double a2 = spiral_parameter(row.el_length * row.el_r_start.value(), j);
  const double r = row.el_length - d;
  const Point local = spiral_xy(r, a2);
  const double x = local.x, y = local.y;
  const double c = std::cos(end.el_bearing), s = std::sin(end.el_bearing);
  return {end.el_x - x * c - y * s, end.el_y - x * s + y * c,
          end.el_bearing - element_divide(r * r, 2 * a2, "spiral heading", j)};
}

// The bearing grows by d times the mean of the curvatures at both ends of
// the piece, 1/R1 and l/A2, which needs no division by the length.
RoutePoint on_spiral_between_radii(const ElementRow& row, double d, int j) {
  const ClothoidPiece piece = clothoid_piece(row, j);
  const double l = d + piece.l1;
  const double curvature_start = element_divide(1, row.el_r_start.value(), "start radius", j);
  const double curvature_here = element_divide(l, piece.a2, "spiral curvature", j);
  const Point change = spiral_dxy(piece.l1, l, piece.a2);
  const Point offset = rot(piece.theta0, change.x, change.y);
  return {row.el_x + offset.x, row.el_y + offset.y,
          row.el_bearing + d * (curvature_start + curvature_here) / 2};
}

RoutePoint element_point(const InterchangeRoute& table, int i, double d) {
  const ElementRow& row = table.el(i);
  switch (element_kind(row.el_r_start, row.el_r_end)) {
    case ElementKind::straight: return along_tangent(row, d);
    case ElementKind::arc: return on_arc(row, d, i);
    case ElementKind::spiral_from_tangent: return on_spiral_from_tangent(row, d, i);
    case ElementKind::spiral_to_tangent: return on_spiral_to_tangent(row, table.el(i + 1), d, i);
    case ElementKind::spiral_between_radii: return on_spiral_between_radii(row, d, i);
  }
  return {};
}

// The rate of change of the bearing formulas above along the element, at d
// from its start: 1/R on an arc, l/A2 on a spiral (l from the clothoid's
// origin).
double element_curvature(const InterchangeRoute& table, int i, double d) {
  const ElementRow& row = table.el(i);
  switch (element_kind(row.el_r_start, row.el_r_end)) {
    case ElementKind::straight: return 0;
    case ElementKind::arc: return element_divide(1, row.el_r_end.value(), "radius", i);
    case ElementKind::spiral_from_tangent: {
      const double a2 = spiral_parameter(row.el_length * row.el_r_end.value(), i);
      return element_divide(d, a2, "spiral curvature", i);
    }
    case ElementKind::spiral_to_tangent: {
      const double a2 = spiral_parameter(row.el_length * row.el_r_start.value(), i);
      return element_divide(row.el_length - d, a2, "spiral curvature", i);
    }
    case ElementKind::spiral_between_radii: {
      const ClothoidPiece piece = clothoid_piece(row, i);
      return element_divide(d + piece.l1, piece.a2, "spiral curvature", i);
    }
  }
  return 0;
}

// Where a station lies: on element i (1..n), or on the start or end tangent
// (i = 0 or n + 1), which hold the route's start and end stations themselves
// and everything beyond them.
int locate(const InterchangeRoute& table, double station) {
  require_finite(station, "station of a route query");
  const int n = table.el_count();
  if (station >= table.end_station()) return n + 1;
  if (station <= table.start_station()) return 0;
  const int i = find_element(table, station);
  if (i > n) throw ComputeError("station " + std::to_string(station) + " lies on no interchange element");
  return i;
}

}  // namespace

ElementKind element_kind(Radius r_start, Radius r_end) {
  if (r_start.is_infinite() && r_end.is_infinite()) return ElementKind::straight;
  if (r_start == r_end) return ElementKind::arc;
  if (r_start.is_infinite()) return ElementKind::spiral_from_tangent;
  if (r_end.is_infinite()) return ElementKind::spiral_to_tangent;
  return ElementKind::spiral_between_radii;
}

ElementChainInput ht_read_alignment(const TextFile& file, Warnings* warnings) {
  ElementChainInput chain;
  FreeFormatReader reader(file);
  chain.start_station = head_number(reader, file, "start station");
  chain.start.x = head_number(reader, file, "start X");
  chain.start.y = head_number(reader, file, "start Y");
  const double bearing_dms = head_number(reader, file, "start bearing");
  if (warnings != nullptr)
    if (const std::optional<WarningCode> suspicion = dms_suspicion(bearing_dms)) {
      // The line holding the bearing: the one before the first element line.
      const Where where{file.path, reader.next_line() - 1, "start bearing"};
      std::vector<std::string> args{shortest_text(bearing_dms)};
      if (*suspicion == WarningCode::dms_looks_decimal) args.push_back(fixed_text(dms_to_deg(bearing_dms), 6));
      warnings->push_back({*suspicion, where, std::move(args)});
    }

  // One element per line up to the first blank line or the end of the file.
  const int last_line = static_cast<int>(file.lines.size());
  for (int line = reader.next_line(); line <= last_line; ++line) {
    if (count_fields(file.lines[static_cast<std::size_t>(line - 1)]) == 0) break;
    if (chain.elements.size() == static_cast<std::size_t>(kTableCapacity))
      throw ComputeError(file.path + ", line " + std::to_string(line) +
                         ": more than " + std::to_string(kTableCapacity) +
                         " element rows, the element table holds " +
                         std::to_string(kTableCapacity));
    chain.elements.push_back(element_line(file, line));
  }
  // The table's room is checked before the bearing is read as D.MMSS, as it
  // always was.
  require_element_room(chain.elements.size() + count_s_spirals(chain.elements));
  chain.start_bearing = deg_to_rad(dms_to_deg(bearing_dms));
  return chain;
}

std::vector<ElementRow> ht_split_elements(const std::vector<ElementSpec>& elements) {
  require_input_room(elements.size());
  require_element_room(elements.size() + count_s_spirals(elements));
  std::vector<ElementRow> rows;
  rows.reserve(elements.size() + count_s_spirals(elements) + 1);
  for (const ElementSpec& e : elements) {
    if (is_s_spiral(e)) {
      split_at_inflection(e, rows);
    } else {
      rows.push_back(element_row(e.start, e.end, e.length, e.source_row, 0));
    }
  }
  return rows;
}

std::vector<ElementRow> ht_build_alignment(const ElementChainInput& chain, std::vector<ElementRow> rows) {
  const int n = static_cast<int>(rows.size());
  require_element_room(static_cast<std::size_t>(n));
  rows.push_back(ElementRow{});  // the route's end
  const auto el = [&rows](int j) -> ElementRow& { return rows[static_cast<std::size_t>(j - 1)]; };
  const double start_bearing = require_finite(chain.start_bearing, "start bearing");

  el(1).el_station = require_finite(chain.start_station, "start station");
  for (int j = 1; j <= n; ++j)
    el(j + 1).el_station = element_finite(el(j).el_station + el(j).el_length, "end station", j);

  for (int j = 1; j <= n; ++j) el(j).el_turn = element_turn(el(j), j);

  el(1).el_bearing = start_bearing;
  for (int j = 1; j <= n; ++j)
    el(j + 1).el_bearing = element_finite(el(j).el_bearing + el(j).el_turn, "end bearing", j);
  for (int j = 1; j <= n + 1; ++j) el(j).el_bearing = reduce_bearing(el(j).el_bearing, j);

  for (int j = 1; j <= n; ++j) {
    const Point change = element_change(el(j), el(j + 1).el_bearing, j);
    el(j).el_dx = element_finite(change.x, "change of X", j);
    el(j).el_dy = element_finite(change.y, "change of Y", j);
  }

  el(1).el_x = require_finite(chain.start.x, "start X");
  el(1).el_y = require_finite(chain.start.y, "start Y");
  for (int j = 1; j <= n; ++j) {
    el(j + 1).el_x = element_finite(el(j).el_x + el(j).el_dx, "end X", j);
    el(j + 1).el_y = element_finite(el(j).el_y + el(j).el_dy, "end Y", j);
  }
  return rows;
}

InterchangeRoute build_element_route(const ElementChainInput& chain) {
  return InterchangeRoute(ht_build_alignment(chain, ht_split_elements(chain.elements)));
}

RoutePoint ht_station_to_xy(const InterchangeRoute& table, double station) {
  const int n = table.el_count();
  const int i = locate(table, station);
  // Beyond either end the end tangents go on in a straight line.
  const RoutePoint result = i == 0       ? along_tangent(table.el(1), station - table.el(1).el_station)
                            : i == n + 1 ? along_tangent(table.el(n + 1), station - table.el(n + 1).el_station)
                                         : element_point(table, i, station - table.el(i).el_station);
  require_finite(result.x, "X of a route point");
  require_finite(result.y, "Y of a route point");
  require_finite(result.bearing, "bearing of a route point");
  return result;
}

RoutePoint InterchangeRoute::at(double station) const { return ht_station_to_xy(*this, station); }

// An element holds its stations from its start up to (not including) its
// end; the route's end station and everything beyond lie on the end tangent.
double InterchangeRoute::curvature(double station) const {
  require_finite(station, "station of a route query");
  const int i = find_element(*this, station);
  if (i > el_count() || station < start_station()) return 0;
  return element_curvature(*this, i, station - el(i).el_station);
}

RouteElement InterchangeRoute::element_at(double station) const {
  require_finite(station, "station of a route query");
  RouteElement e;
  const int i = find_element(*this, station);
  if (i > el_count() || station < start_station()) {
    e.beyond_end = station < start_station() || station > end_station();
    return e;
  }
  const ElementRow& row = el(i);
  switch (element_kind(row.el_r_start, row.el_r_end)) {
    case ElementKind::straight: e.shape = RouteElement::Shape::tangent; break;
    case ElementKind::arc: e.shape = RouteElement::Shape::arc; break;
    default: e.shape = RouteElement::Shape::spiral; break;
  }
  e.source_row = row.source_row;
  e.part = row.part;
  return e;
}

}  // namespace kelvarn::alignment
