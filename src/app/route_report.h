// What the command line prints about a route: the built element table and
// the centre-line point and bearing at given stations.
//
// Plain C++ on top of the two route engines, without Qt.  Every number is
// written in its shortest decimal form that reads back to the same double,
// so a printed table or station line can be compared exactly with the
// engines' own results.  Angles are printed in degrees; the bearings of the
// station answers in [0, 360) whichever the engine, the bearings of the
// element table as the engine keeps them.
#pragma once

#include <string>
#include <memory>
#include <vector>

#include "alignment/interchange.h"
#include "alignment/mainline.h"
#include "common/text_input.h"
#include "common/warning.h"

namespace kelvarn::app {

// The forms of alignment file: one per route engine, and LandXML, whose
// elements the element engine lays.
enum class Engine { mainline, interchange, landxml };

// A bearing in [0, 2 pi] (radians) in degrees, in [0, 360): a bearing a
// hair below 2 pi that rounds to 360 degrees is due north, 0.
double mainline_bearing_degrees(double bearing);

// The route of an alignment file, built whole by its engine's factory
// (build_mainline_route or build_element_route): the one way from a file to
// a route, for the station command and Initialize alike.  An InputError when
// a line is not what it should be, a ComputeError when the geometry cannot be
// built.
// What the reading found suspicious goes to `warnings` when given.
std::unique_ptr<const alignment::Route> build_route(Engine engine, const TextFile& file,
                                                    Warnings* warnings = nullptr);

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
std::string mainline_table_text(const alignment::MainlineRoute& route);

// The interchange table, one row per element and a last row "end" for the
// route's end, whose radii and length stay empty; bearings in degrees, the
// infinite radius written 9999 as in the element file.
std::string interchange_table_text(const alignment::InterchangeRoute& route);

const char* element_kind_name(alignment::ElementKind kind);

}  // namespace kelvarn::app
