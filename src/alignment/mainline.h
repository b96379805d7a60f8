// Main-line alignment from points of intersection (PIs).
//
// Each interior PI carries an entry spiral, a circular arc and an exit
// spiral.  The curve may be asymmetric, each spiral may be incomplete (it
// starts or ends at a finite radius Rs), which is handled as the tail of an
// imaginary full clothoid starting at infinite radius a lead l0 = R Ls/(Rs - R)
// earlier, and a PI may be a switchback (a hairpin turning through more than
// half a circle, whose tangents may be travelled reversed).
//
// The PIs as read (PiInput) and the built curves (PiRow) are separate types;
// the one way to a route is build_mainline_route, which derives every curve
// at once and hands out an immutable MainlineRoute.
#pragma once

#include <string>
#include <vector>

#include "alignment/alignment_model.h"
#include "common/text_input.h"

namespace kelvarn::alignment {

// One PI as read from the file.  Lengths and radii in metres, as positive
// magnitudes (the reader refuses negative ones at an interior PI).
struct PiInput {
  std::string pi_name_line;  // the name line, blanks at its ends removed
  double pi_x = 0, pi_y = 0;
  double pi_radius = 0;                         // R of the arc
  double pi_spiral_in = 0, pi_spiral_out = 0;   // Ls1, Ls2
  // Rs1, Rs2: the entry spiral's start and the exit spiral's end radius; the
  // file's 0 is the infinite radius of a complete spiral.
  Radius pi_radius_in = Radius::infinite(), pi_radius_out = Radius::infinite();
  // The switchback marking of the name line: "HT" marks the PI, a last
  // (second-to-last) character "1" keeps its outgoing (incoming) tangent
  // travelled toward the next PI (from the previous one).
  bool pi_switchback = false, pi_sb_in_normal = false, pi_sb_out_normal = false;
};

// A main line as read: the station of PI 1 and the PIs in order (PI 1 the
// start, PI N the end; only the interior PIs carry curves).
struct MainlineInput {
  double start_station = 0;
  std::vector<PiInput> pis;
};

// One PI of the built main line: the PI as read and everything the build
// derives for its curve.  Stations are continuous chainage, bearings radians.
struct PiRow {
  PiInput as_read;

  // The radius, spiral lengths and spiral outer radii as the curve formulas
  // take them: as read at an ordinary PI, negated at a switchback (whose
  // curve the formulas lay out backwards); an infinite outer radius is 0.
  double curve_radius = 0, curve_spiral_in = 0, curve_spiral_out = 0;
  double curve_radius_in = 0, curve_radius_out = 0;

  double pi_azimuth = 0;  // of the tangent from this PI to the next
  double pi_deflection = 0;
  double tangent_in = 0, tangent_out = 0;
  double curve_length = 0, arc_length = 0;
  double spiral_lead_in = 0, spiral_lead_out = 0;
  double virtual_bearing_in = 0, virtual_bearing_out = 0, virtual_deflection = 0;
  double pi_station = 0;
  double curve_start_station = 0, arc_start_station = 0, curve_mid_station = 0,
         arc_end_station = 0, curve_end_station = 0;
  double curve_start_x = 0, curve_start_y = 0, arc_start_x = 0, arc_start_y = 0,
         curve_mid_x = 0, curve_mid_y = 0, arc_end_x = 0, arc_end_y = 0,
         curve_end_x = 0, curve_end_y = 0;
  double arc_start_bearing = 0, curve_mid_bearing = 0, arc_end_bearing = 0;
  bool turn_right = false;

  // Origins (points of infinite radius) of the entry and exit spirals' full
  // clothoids, fixed by the build so that a query sums two series, not four.
  double spiral_origin_in_x = 0, spiral_origin_in_y = 0;
  double spiral_origin_out_x = 0, spiral_origin_out_y = 0;

  // Cosine and sine of the bearings the query turns its offsets by (the
  // outgoing tangent, the entry spiral's imaginary tangent, the exit
  // spiral's reversed one, the arc start), fixed by the build.
  double azimuth_cos = 1, azimuth_sin = 0;
  double entry_cos = 1, entry_sin = 0;
  double exit_cos = 1, exit_sin = 0;
  double arc_start_cos = 1, arc_start_sin = 0;
};

// zx_read_alignment: reads a PI file: title and start station as free-format
// items, then a name line and a data line (5 or 7 numbers) per PI, up to the
// first empty name line.  An InputError names the file, the line and what is
// wrong.
MainlineInput zx_read_alignment(const TextFile& file);

// zx_build_alignment: derives every curve of the main line from the PIs as
// read, row i for PI i + 1; a ComputeError when a curve cannot be built.
std::vector<PiRow> zx_build_alignment(const MainlineInput& input);

class MainlineRoute;

// build_mainline_route: the main line built whole from its PIs (through
// zx_build_alignment).
MainlineRoute build_mainline_route(const MainlineInput& input);

// The elements of one curve (zx_curve_elements): tangent lengths, imaginary
// spiral leads, the bearings of the imaginary full spirals' tangents and the
// imaginary deflection.
struct CurveElements {
  double tangent_in = 0, tangent_out = 0;  // T1, T2
  double lead_in = 0, lead_out = 0;        // l01, l02
  double virtual_bearing_in = 0;           // theta0
  double virtual_bearing_out = 0;          // theta3
  double virtual_deflection = 0;           // alpha'
};

// zx_curve_elements: the elements of the curve at one PI from its radius,
// spiral outer radii (0 = infinite) and lengths as the formulas take them
// (negated at a switchback), its deflection and the tangent bearings.
CurveElements zx_curve_elements(double R, double Rs1, double Rs2, double Ls1, double Ls2,
                                double deflection, double azimuth_in, double azimuth_out);

// zx_tangent_in, zx_tangent_out: the tangent lengths of an asymmetric spiral curve that turns through `turn`
// (the magnitude of the imaginary deflection, more than pi at a switchback):
// T1 = (R + p2 - (R + p1) cos a) / sin a + q1, T2 its mirror.
double zx_tangent_in(double R, double p1, double p2, double q1, double turn);
double zx_tangent_out(double R, double p1, double p2, double q2, double turn);

// zx_line_intersect: the intersection of the line through p1 and p2 with
// the line through p3 and p4; a ComputeError for parallel lines.
Point zx_line_intersect(Point p1, Point p2, Point p3, Point p4);

// zx_arc_x, zx_arc_y: the along-chord and side offsets of the point at arc length l on a circle of
// signed radius r: r sin(l/r) and r (1 - cos(l/r)).
double zx_arc_x(double l, double r);
double zx_arc_y(double l, double r);

// The main line as a route: built only by build_mainline_route, immutable.
// Its bearings lie in [0, 2 pi) (a bearing a hair below a full turn may come
// out as exactly 2 pi); element_at names the PI and the tangent, spiral or
// arc.
class MainlineRoute final : public Route {
 public:
  RoutePoint at(double station) const override;
  double curvature(double station) const override;
  RouteElement element_at(double station) const override;
  double start_station() const override { return start_station_; }
  // The continuous chainage of the last PI.
  double end_station() const override { return rows_.back().pi_station; }

  int pi_count() const { return static_cast<int>(rows_.size()); }
  const PiRow& pi(int i) const { return rows_.at(static_cast<std::size_t>(i - 1)); }  // PI i, 1-based
  const std::vector<PiRow>& rows() const { return rows_; }

 private:
  MainlineRoute(double start_station, std::vector<PiRow> rows)
      : start_station_(start_station), rows_(std::move(rows)) {}
  friend MainlineRoute build_mainline_route(const MainlineInput& input);

  double start_station_;
  std::vector<PiRow> rows_;  // at least two
};

// zx_station_to_xy: the centre-line point and bearing ([0, 2 pi)) of the
// main line at a continuous station.
RoutePoint zx_station_to_xy(const MainlineRoute& route, double station);

}  // namespace kelvarn::alignment
