// A built route as a LandXML 1.2 alignment.
//
// The writer takes the element values as they are (no route engine is run
// here): per element its kind, start and end point and bearing, signed radii
// (positive turns right, infinite explicit), length, and the Center of an
// arc or the PI of a spiral; plus the station equations and the vertical
// profile.  It writes one Alignment with a CoordGeom of Line, Curve and
// Spiral elements, the station equations and an optional Profile/ProfAlign
// of PVI and ParaCurve rows, under Units in the run's linear unit with
// angles and directions in decimal degrees (azimuths clockwise from north,
// as the road design programs write them).  Every number is written in the
// shortest form that reads back to the same double.  The text validates
// against the LandXML 1.2 schema.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "alignment/alignment_model.h"
#include "alignment/landxml_reader.h"

namespace kelvarn::alignment::landxml {

struct OutputElement {
  ElementType kind = ElementType::line;
  Point start, end;
  double bearing_start = 0, bearing_end = 0;  // radians, clockwise from north
  ImportedRadius radius_start = ImportedRadius::infinite();
  ImportedRadius radius_end = ImportedRadius::infinite();
  double length = 0;
  double sta_start = 0;          // internal station
  std::optional<Point> center;  // of an arc
  std::optional<Point> pi;      // of a spiral: where its end tangents meet
};

struct OutputAlignment {
  std::string name;
  LinearUnit unit = LinearUnit::meter;
  double start_station = 0;
  std::vector<OutputElement> elements;    // zero-length ones are left out
  std::vector<StationEquation> equations; // sta_internal, sta_back, sta_ahead
  std::vector<ProfilePvi> profile;        // empty: no Profile
  std::string date;  // YYYY-MM-DD; empty: today (local time)
  std::string time;  // hh:mm:ss; empty: now
};

// The shortest decimal text that reads back to the same double ("INF" for
// an infinite value).
std::string shortest_double(double value);

// The LandXML text of an alignment.  A ComputeError for a non-finite value.
std::string landxml_text(const OutputAlignment& alignment);

// Writes the text to `path` through a temporary file beside it and a rename,
// so that a failed write leaves no half file.  A Failure when it cannot.
void write_landxml(const std::filesystem::path& path, const OutputAlignment& alignment);

}  // namespace kelvarn::alignment::landxml
