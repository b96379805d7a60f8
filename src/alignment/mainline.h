// Main-line alignment from points of intersection (PIs).
//
// Each interior PI carries an entry spiral, a circular arc and an exit
// spiral.  The curve may be asymmetric, each spiral may be incomplete (it
// starts or ends at a finite radius Rs), which is handled as the tail of an
// imaginary full clothoid starting at infinite radius a lead l0 = R Ls/(Rs - R)
// earlier, and a PI may be a switchback (a hairpin turning through more than
// half a circle, whose tangents may be travelled reversed).  A switchback PI
// stores its radius, spiral lengths and end radii negated after the build;
// the query expects exactly that.
#pragma once

#include <string>
#include <vector>

#include "alignment/alignment_model.h"
#include "common/text_input.h"

namespace kelvarn::alignment {

// One row of the main-line table: the PI as read, and everything the build
// derives for its curve.
struct PiRow {
  // As read from the file.
  std::string pi_name_line;
  double pi_x = 0, pi_y = 0;
  double pi_radius = 0;
  double pi_spiral_in = 0, pi_spiral_out = 0;
  double pi_radius_in = 0, pi_radius_out = 0;  // 0 = infinite
  int pi_switchback = 0, pi_sb_in_normal = 0, pi_sb_out_normal = 0;

  // Derived by zx_build_alignment.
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
  int turn_right = 0;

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

// The main-line table: PI 1 is the route's start, PI N its end.
struct MainlineTable {
  double start_station = 0;
  std::vector<PiRow> rows;  // PI i is rows[i - 1]

  int pi_count() const { return static_cast<int>(rows.size()); }
  PiRow& pi(int i) { return rows.at(static_cast<std::size_t>(i - 1)); }
  const PiRow& pi(int i) const { return rows.at(static_cast<std::size_t>(i - 1)); }
};

// Reads a PI file: title and start station as free-format items, then a name
// line and a data line (5 or 7 numbers) per PI, up to the first empty name
// line.  An InputError names the file, the line and what is wrong.
MainlineTable zx_read_alignment(const TextFile& file);

// Derives every curve field of the table from the PIs as read.
void zx_build_alignment(MainlineTable& table);

// The centre-line point and bearing ([0, 2 pi)) at a continuous station.
RoutePoint zx_station_to_xy(const MainlineTable& table, double station);

// The elements of one curve.
struct CurveElements {
  double tangent_in = 0, tangent_out = 0;  // T1, T2
  double lead_in = 0, lead_out = 0;        // l01, l02
  double virtual_bearing_in = 0;           // theta0
  double virtual_bearing_out = 0;          // theta3
  double virtual_deflection = 0;           // alpha'
};

CurveElements zx_curve_elements(double R, double Rs1, double Rs2, double Ls1, double Ls2,
                                double deflection, double azimuth_in, double azimuth_out);

// Tangent lengths of an asymmetric spiral curve that turns through `turn`
// (the magnitude of the imaginary deflection, more than pi at a switchback):
// T1 = (R + p2 - (R + p1) cos a) / sin a + q1, T2 its mirror.
double zx_tangent_in(double R, double p1, double p2, double q1, double turn);
double zx_tangent_out(double R, double p1, double p2, double q2, double turn);

// Intersection of the line through points 1 and 2 with the line through
// points 3 and 4; a ComputeError for parallel lines.
Point zx_line_intersect(double x1, double y1, double x2, double y2, double x3, double y3,
                        double x4, double y4);

// Along-chord and side offsets of the point at arc length l on a circle of
// signed radius r: r sin(l/r) and r (1 - cos(l/r)).
double zx_arc_x(double l, double r);
double zx_arc_y(double l, double r);

// The main line as a route.
class MainlineRoute : public Route {
 public:
  explicit MainlineRoute(MainlineTable table) : table_(std::move(table)) {}
  RoutePoint at(double station) const override { return zx_station_to_xy(table_, station); }
  double start_station() const override;
  double end_station() const override;
  const MainlineTable& table() const { return table_; }

 private:
  MainlineTable table_;
};

}  // namespace kelvarn::alignment
