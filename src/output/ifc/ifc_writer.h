// The bridge as an IFC 4.3 model (schema IFC4X3_ADD2): the alignment and the
// laid-out precast girders, written as ISO 10303-21 text by a small writer of
// our own.
//
// What the file holds: IfcProject (units: metre or an IfcConversionBasedUnit
// foot / US survey foot, radian), a 3D 'Model' context with 'Axis',
// 'FootPrint' and 'Body' subcontexts, IfcSite, IfcBridge (GIRDER), one
// IfcBridgePart per deck (SUPERSTRUCTURE) and one per distinct pier line of
// each deck (PIER; the first and last ABUTMENT), UsageType LATERAL, placed on
// their lines without geometry of their own.  IfcAlignment is aggregated into
// the project and referenced in the bridge; it nests IfcAlignmentHorizontal
// (one segment per route element and the zero-length closing segment),
// IfcAlignmentVertical when a profile is given (closed the same way), and
// IfcReferents with Pset_Stationing at the start station and at each broken
// chain, placed by IfcLinearPlacement along the alignment's curve.  The
// alignment's geometry is an IfcCompositeCurve of IfcCurveSegments over
// IfcLine, IfcCircle and IfcClothoid ('Axis'/'Curve2D'; with a profile
// 'FootPrint'/'Curve2D' and an IfcGradientCurve over IfcLine and
// IfcPolynomialCurve as 'Axis'/'Curve3D').  Each real girder is an IfcBeam
// (GIRDER_SEGMENT) in its deck's part, placed at its start point (z = the
// top of its start bearing when known, else 0) with its x axis along the
// girder in plan, with an 'Axis' polyline (rising with the girder's slope
// when known) and a nominal 'Body' (a rectangle 1 m wide and D deep, or 1 m,
// extruded along the girder's length) and the property set Kelvarn_Girder.
// Bearings, when given, are IfcBearings with their elevations as properties.
//
// Axes and signs, stated once here.  Kelvarn's plane has X north and Y east,
// bearings clockwise from north, radii positive turning right.  In the file:
//   IFC x = east = Kelvarn Y,  IFC y = north = Kelvarn X,  z up;
//   a direction is counter-clockwise from IFC x: direction = pi/2 - bearing,
//   reduced to [0, 2 pi);
//   an IFC radius is positive turning left: IFC radius = -Kelvarn radius, and
//   0 stands for an infinite radius;
//   a clockwise arc is an IfcCircle segment with a negative SegmentLength;
//   an IfcClothoid's constant A takes the sign of the change of curvature
//   (A |A| = L / (k_end - k_start)), and its SegmentStart is the signed
//   distance of the spiral's start from the clothoid's inflection point
//   (k_start A |A|);
//   SegmentStart and SegmentLength are IfcLengthMeasures; in the gradient
//   curve they are measured along the horizontal, as HorizontalLength is.
// Every IfcCurveSegment is placed at its start point with its RefDirection
// along the tangent there, the parent curve's own frame at SegmentStart (in
// the sense of SegmentLength) mapped onto that placement.  Distances along
// the alignment are continuous chainage less the start station.
//
// Every number is written in the shortest form that reads back to the same
// double.  GlobalIds are the 128-bit FNV-1a hash of stable keys (the source
// key, i.e. the girder file's name, then deck, span, girder number and
// entity kind) in the 22 characters of the IFC base-64 alphabet, so a rerun
// writes the same ids and an edit elsewhere keeps them.  The header's time
// stamp is passed in (the newest input file's modification time): two
// writes of the same input are identical byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alignment/alignment_model.h"
#include "alignment/landxml_writer.h"

namespace kelvarn::output::ifc {

using alignment::Point;

// One piece of the vertical profile.  `station` is the continuous chainage
// of its start; the file's StartDistAlong is that less the alignment's start
// station.  Gradients are ratios (rise over run).  A parabolic arc's
// radius is derived (horizontal length over change of gradient: positive
// for a sag, negative for a crest).
struct VerticalSegment {
  enum class Kind { constant_gradient, parabolic_arc };
  Kind kind = Kind::constant_gradient;
  double station = 0;
  double horizontal_length = 0;
  double start_height = 0;
  double start_gradient = 0;
  double end_gradient = 0;
};

// A pier or abutment line of a deck: its continuous station, its point on
// the route and its direction (a bearing in Kelvarn's plane).
struct PierLine {
  double station = 0;
  Point point;
  double bearing = 0;
};

struct Girder {
  std::string span;  // the span's name as the girder file writes it
  // The span in the girder's GlobalId key; empty: its name.  A girder file
  // may name two spans alike, whose girders still need ids of their own.
  std::string span_key;
  int number = 0;    // 1.. from the design line outward
  Point start, end;
  double length = 0;                     // the girder's length (after the deduction)
  double angle_start = 0, angle_end = 0; // with the pier lines, degrees
  std::optional<double> slope;           // rise over run along the girder
  std::optional<double> slope_length;
  std::optional<double> bearing_top;     // top of the start bearing: the placement's z
  std::optional<double> depth;           // D of the elevation data: the body's depth
};

struct Deck {
  std::string name;  // "L", "R": part of every key of its girders
  std::vector<PierLine> piers;   // in order along the deck; repeats are skipped
  std::vector<Girder> girders;   // real girders only, no edge lines
};

struct NamedLength {
  std::string name;
  double value = 0;
};

struct Bearing {
  std::string deck, span;  // which girder end it carries: part of its key
  int girder = 0;
  std::string end;         // "start" or "end"
  Point point;
  double z = 0;            // its placement height (the bearing top)
  std::vector<NamedLength> elevations;
  std::string span_key;    // as the girder's: empty, the span's name
};

struct BridgeModel {
  std::string project_name;
  std::string bridge_name;
  std::string source_key;  // the girder file's name: the root of every GlobalId
  alignment::landxml::OutputAlignment alignment;  // elements, unit, start station, chains
  std::vector<VerticalSegment> profile;           // empty: no vertical alignment
  std::vector<Deck> decks;
  std::vector<Bearing> bearings;
  std::int64_t timestamp = 0;  // seconds since 1970 (UTC): the header's time stamp
};

// The STEP building blocks, exposed for their tests.
namespace step {
// A REAL: the shortest decimal that reads back to the same double, always
// with a decimal point ("1.", "0.25", "1.5E-07").  A ComputeError when the
// value is not finite.
std::string real(double value);
// The same, appended to `out`.
void append_real(std::string& out, double value);
// A STRING: apostrophes doubled, backslashes doubled, characters outside
// printable ASCII as \X2\...\X0\ (UTF-16, upper-case hex) from UTF-8 input;
// an invalid UTF-8 byte becomes U+FFFD.
std::string string(std::string_view utf8);
// The 22-character IFC GlobalId of a key.
std::string global_id(std::string_view key);
// 'YYYY-MM-DDThh:mm:ss' of seconds since 1970, UTC.
std::string iso_time(std::int64_t seconds);
}  // namespace step

// The whole file as text.  A ComputeError for a non-finite value, a girder
// of zero plan length, an empty alignment, or two entities of one key.
std::string ifc_text(const BridgeModel& model, std::string_view file_name);

}  // namespace kelvarn::output::ifc
