/*
 * Renders route and profile geometry as text, keeping no state between calls. A station line grows
 * in stages, from plan position and bearing to design elevation to road surface, and ends before
 * the first stage whose input is absent. The element table instead gives every row the same
 * columns.
 */
#include "app/station_elevations.h"

#include <cmath>

#include "app/route_report.h"
#include "common/angles.h"
#include "layout/plane_geometry.h"
#include "common/number_text.h"

namespace kelvarn::app {

std::string offset_station_line(const alignment::Route& route, double station, std::optional<double> offset,
                                const alignment::VerticalProfile* profile,
                                const alignment::CrossSection& cross_section) {
  const alignment::RoutePoint r = route.at(station);
  alignment::Point p{r.x, r.y};
  if (offset) p = layout::offset_point(p, r.bearing, *offset);
  std::string line = shortest_text(station) + ' ' + shortest_text(p.x) + ' ' + shortest_text(p.y) + ' ' +
                     shortest_text(mainline_bearing_degrees(reduce_turn(r.bearing)));
  // Without a profile the line ends after four fields, and cross_section goes unused even when an
  // offset is given.
  if (profile == nullptr) return line;
  const double h = profile->elevation(station);
  line += ' ' + shortest_text(h);
  if (offset) {
    const alignment::SurfacePoint s = cross_section.surface(station, *offset);
    // The rise is relative to the design elevation: h = 100 with a rise of -0.05 gives 99.95.
    line += ' ' + shortest_text(s.crossfall) + ' ' + shortest_text(h + s.rise);
  }
  return line;
}

std::string profile_table_text(const alignment::VerticalProfile& profile) {
  std::string out =
      "pvi\tstation\televation\tgrade_in_percent\tgrade_out_percent\tradius\tcurve\tL\tT\tE\t"
      "curve_start\tcurve_start_elevation\tcurve_end\tcurve_end_elevation\n";
  int k = 0;
  for (const alignment::ProfileElement& e : profile.elements()) {
    // Grades are held as fractions, so 0.02 is written as 2.
    out += std::to_string(++k) + '\t' + shortest_text(e.station) + '\t' + shortest_text(e.elevation) + '\t' +
           shortest_text(100 * e.grade_in) + '\t' + shortest_text(100 * e.grade_out) + '\t' + shortest_text(e.radius) + '\t';
    if (e.has_curve) {
      out += std::string(e.crest ? "crest" : "sag") + '\t' + shortest_text(e.length) + '\t' + shortest_text(e.tangent) + '\t' +
             shortest_text(e.external) + '\t' + shortest_text(e.start_station) + '\t' + shortest_text(e.start_elevation) + '\t' +
             shortest_text(e.end_station) + '\t' + shortest_text(e.end_elevation);
    } else {
      // Seven tabs, as many as the curve branch writes, keep the row at the header's 14 columns.
      out += "\t\t\t\t\t\t\t";
    }
    out += '\n';
  }
  return out;
}

}  // namespace kelvarn::app
