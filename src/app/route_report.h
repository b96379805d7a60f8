// What the command line prints about a route: the built element table and
// the centre-line point and bearing at given stations.
//
// Plain C++ on top of the two route engines, without Qt.  Every number is
// written in its shortest decimal form that reads back to the same double,
// so a printed table or station line can be compared exactly with the
// engines' own results.  Angles are printed in degrees: the main line's
// bearings in [0, 360), the interchange's as the engine computes them (they
// may leave that range slightly inside an element).
#pragma once

#include <string>
#include <memory>
#include <vector>

#include "alignment/interchange.h"
#include "alignment/mainline.h"

namespace kelvarn::app {

// The two forms of alignment file, one per route engine.
enum class Engine { mainline, interchange };

// The shortest decimal text that reads back to exactly this double.
std::string shortest(double value);

// A main-line bearing (radians, [0, 2 pi)) in degrees, in [0, 360): a
// bearing a hair below 2 pi that rounds to 360 degrees is due north, 0.
double mainline_bearing_degrees(double bearing);

// One answer of the route query, as printed: "station x y bearing".
struct StationAnswer {
  double station = 0;
  double x = 0, y = 0;
  double bearing_deg = 0;
};

std::string station_line(const StationAnswer& answer);

// The main-line table, one row per PI, tab-separated under a header row of
// the field names; the deflection in degrees.  PI 1 and PI N carry no curve:
// their key stations stay empty, their key points are the PI itself.
std::string mainline_table_text(const alignment::MainlineTable& table);

// The interchange table, one row per element and a last row "end" for the
// route's end, whose radii and length stay empty; bearings in degrees.
std::string interchange_table_text(const alignment::InterchangeTable& table);

const char* element_kind_name(alignment::ElementKind kind);

// A route read from its alignment file and built by its engine.
class BuiltRoute {
 public:
  // Reads and builds; an InputError when the file cannot be read or a line
  // is not what it should be, a ComputeError when the geometry cannot be
  // built.
  static BuiltRoute read(Engine engine, const std::string& path);

  std::vector<StationAnswer> query(const std::vector<double>& stations) const;
  std::string table_text() const;

 private:
  BuiltRoute(Engine engine, std::unique_ptr<const alignment::Route> route)
      : engine_(engine), route_(std::move(route)) {}

  Engine engine_;
  std::unique_ptr<const alignment::Route> route_;  // a MainlineRoute or an InterchangeRoute
};

}  // namespace kelvarn::app
