// LandXML 1.2 alignments as the road design programs write them.
//
// One Alignment of a LandXML file is read into a neutral value: its linear
// unit (kept, not converted: the whole run then works in it), the start
// station, point and direction, the CoordGeom elements (Line, Curve, Spiral
// of the clothoid type) with the file's own points and directions, the
// station equations and the vertical profile of the first ProfAlign.
//
// The file's conventions, as the exporting programs and the sample write
// them: points are "northing easting [elevation]" (Kelvarn's X Y; the third
// value is ignored), directions are azimuths from north, clockwise
// (Kelvarn's bearing; the schema's annotation says counter-clockwise, the
// programs do not), `rot="cw"` turns right (a positive radius), and every
// station is an internal station: the continuous chainage, with no station
// equation applied.
//
// Each element is laid on its own from the file's Start point and start
// direction and compared with the file's End; each Start with the previous
// End.  A deviation above 1 mm is a warning naming the element, above 0.1 m
// the file is refused as inconsistent (both converted into the file's unit).
// The drift of the chained route from the file's last End is only reported.
// Every refusal is an InputError naming the file, the line and the column.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alignment/alignment_model.h"
#include "alignment/interchange.h"

namespace kelvarn::alignment::landxml {

// The linear units a run may work in, each with its length in metres.
enum class LinearUnit { meter, foot, us_survey_foot };

double metres_per_unit(LinearUnit unit);
// The unit as LandXML names it: "meter", "foot", "USSurveyFoot".
const char* unit_name(LinearUnit unit);

// A signed radius in the file's unit (positive turns right) with the
// infinite radius of a straight explicit, never a magic number.  Mirrors the
// core model's Radius so that the adapter below maps it one to one.
class ImportedRadius {
 public:
  static ImportedRadius infinite() { return ImportedRadius(true, 0); }
  static ImportedRadius of(double value) { return ImportedRadius(false, value); }
  bool is_infinite() const { return infinite_; }
  double value() const { return value_; }  // 0 when infinite
  bool operator==(const ImportedRadius&) const = default;
  // The core model's radius: a LandXML 9999 is a real 9999 arc.
  Radius radius() const { return infinite_ ? Radius::infinite() : Radius::metres(value_); }

 private:
  ImportedRadius(bool infinite, double value) : infinite_(infinite), value_(value) {}
  bool infinite_ = true;
  double value_ = 0;
};

enum class ElementType { line, curve, spiral };

// One CoordGeom element as the file gives it, directions in radians.
struct ImportedElement {
  ElementType kind = ElementType::line;
  ImportedRadius radius_start = ImportedRadius::infinite();
  ImportedRadius radius_end = ImportedRadius::infinite();
  double length = 0;
  std::optional<double> sta_start;  // internal station as written
  Point start, end;
  std::optional<Point> center, pi;
  std::optional<double> dir_start, dir_end;  // as written (dir of a Line is both)
  int line = 0;   // of the element's tag in the file
  int index = 0;  // 1-based position among the file's CoordGeom elements
};

// A station equation: at the internal station sta_internal the station
// value jumps from sta_back to sta_ahead.
struct StationEquation {
  double sta_internal = 0;
  double sta_back = 0;
  double sta_ahead = 0;
  int line = 0;
};

// A row of the vertical profile: a point of vertical intersection and the
// radius of its parabolic vertical curve (0 where there is none).
struct ProfilePvi {
  double station = 0;    // internal station
  double elevation = 0;  // in the linear unit
  double radius = 0;
  int line = 0;
};

struct Warning {
  std::string file;
  int line = 0;
  std::string code;  // a short stable key, such as "element-deviation"
  std::string text;  // in plain English
  // The remark's form (its code, or the code and a variant such as
  // "direction-disagrees-start") and the values its text names, in order,
  // for the program to word it in the user's language.
  std::string form;
  std::vector<std::string> values;
};

// The largest figures of the consistency check, in the file's unit.
struct Consistency {
  double largest_deviation = 0;  // an element laid on its own vs its End
  int deviation_element = 0;     // its index, 0 when there are none
  double largest_gap = 0;        // a Start vs the previous End
  int gap_element = 0;
  double chained_drift = 0;      // the chained route's end vs the last End
  double length_difference = 0;  // Alignment@length vs the elements' sum
};

struct ImportedAlignment {
  std::string file;
  std::string name;
  LinearUnit unit = LinearUnit::meter;
  double start_station = 0;
  Point start;
  double start_bearing = 0;  // radians, clockwise from north
  std::vector<ImportedElement> elements;  // zero-length ones dropped
  std::vector<StationEquation> equations; // sorted by sta_internal
  std::vector<ProfilePvi> profile;        // empty without a ProfAlign
  std::vector<Warning> warnings;
  Consistency consistency;

  double end_station() const;
};

// Reads the alignment called `alignment_name` of the file, or its only one
// when the name is empty.  An InputError when the file cannot be read.
ImportedAlignment read_landxml(const std::string& path, const std::string& alignment_name = {});

// The bytes of a LandXML file: a regular file of at most the input limit,
// read whole.  An InputError naming the file otherwise.
std::string read_landxml_text(const std::string& path);

// The same from the file's text; `file` names it in messages.
ImportedAlignment parse_landxml(std::string_view text, const std::string& file,
                                const std::string& alignment_name = {});

// The names of every Alignment of a LandXML text, in file order (for the
// choice of the window).
std::vector<std::string> landxml_alignment_names(std::string_view text, const std::string& file);

// The element chain the route is laid from: the core model's
// ElementChainInput (radii in the file's unit, bearing in radians,
// source_row the 1-based position of the element among the file's kept
// CoordGeom elements, as the row of an element file would be).
ElementChainInput to_element_chain(const ImportedAlignment& alignment);

// The end point and bearing of every element of a chain, laid one after the
// other from the chain's start by build_element_route (ends[k] is the end of
// element k + 1).
std::vector<RoutePoint> lay_element_ends(const ElementChainInput& chain);

// The laid chain as a route, for station queries along it.
std::unique_ptr<InterchangeRoute> lay_element_route(const ElementChainInput& chain);

}  // namespace kelvarn::alignment::landxml
