// Writing a LandXML 1.2 alignment: the document is built with pugixml
// (which escapes the texts), every number through std::to_chars.
#include "alignment/landxml_writer.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include <pugixml.hpp>

#include "common/failure.h"
#include "common/number_text.h"

namespace kelvarn::alignment::landxml {
namespace {

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: -pi/2
// becomes 3 pi/2.
double reduced(double bearing) {
  bearing = std::fmod(bearing, kTwoPi);
  if (bearing < 0) bearing += kTwoPi;
  // A tiny negative bearing such as -1e-20 plus a full turn rounds to the full turn itself;
  // returning 0 keeps the range half-open.
  return bearing < kTwoPi ? bearing : 0;
}

// A direction in decimal degrees, [0, 360).
std::string degrees(double bearing) {
  // Finiteness is checked before the reduction, because fmod of an infinite bearing would give
  // NaN.
  const double d = rad_to_deg(reduced(require_finite(bearing, "direction of a LandXML element")));
  // The conversion to degrees can round up to 360 even from a bearing below a full turn, so the
  // upper end is closed off once more.
  return shortest_double(d < 360 ? d : 0);
}

// Refuses infinity and NaN, with `what` naming the value; shortest_double alone would turn an
// infinity into the text "INF".
std::string number(double value, const char* what) { return shortest_double(require_finite(value, what)); }

// Northing first, then easting, parted by one blank, which is the order of x and y here.
std::string point_text(Point p) {
  return number(p.x, "northing of a LandXML point") + " " + number(p.y, "easting of a LandXML point");
}

void add_point(pugi::xml_node parent, const char* name, Point p) {
  parent.append_child(name).text().set(point_text(p).c_str());
}

// pugixml copies the text, so callers may pass temporary strings.
void set(pugi::xml_node node, const char* name, const std::string& value) {
  node.append_attribute(name).set_value(value.c_str());
}

// Only the size is written; the side an element turns to is carried by rot_of.
std::string radius_text(const ImportedRadius& r) {
  return r.is_infinite() ? "INF" : number(std::abs(r.value()), "radius of a LandXML element");
}

const char* rot_of(const OutputElement& e) {
  // A spiral may start from a straight, whose radius has no sign, so the end radius then decides:
  // infinite to -300 gives "ccw".
  const double r = !e.radius_start.is_infinite() ? e.radius_start.value() : e.radius_end.value();
  return r < 0 ? "ccw" : "cw";
}

// Each case writes the values it is given and computes no geometry. The optional points are
// checked before they are dereferenced, so a description that lacks one ends in a ComputeError.
void add_element(pugi::xml_node geometry, const OutputElement& e) {
  switch (e.kind) {
    case ElementType::line: {
      pugi::xml_node n = geometry.append_child("Line");
      set(n, "staStart", number(e.sta_start, "station of a LandXML element"));
      set(n, "length", number(e.length, "length of a LandXML element"));
      set(n, "dir", degrees(e.bearing_start));
      add_point(n, "Start", e.start);
      add_point(n, "End", e.end);
      return;
    }
    case ElementType::curve: {
      if (!e.center) throw ComputeError("an arc to be written as LandXML has no centre point");
      // A curve carries a single radius, taken from its start; an infinite one would be written as
      // "INF" on an arc.
      if (e.radius_start.is_infinite()) throw ComputeError("an arc to be written as LandXML has an infinite radius");
      pugi::xml_node n = geometry.append_child("Curve");
      set(n, "rot", rot_of(e));
      set(n, "crvType", "arc");
      set(n, "radius", radius_text(e.radius_start));
      set(n, "staStart", number(e.sta_start, "station of a LandXML element"));
      set(n, "length", number(e.length, "length of a LandXML element"));
      set(n, "dirStart", degrees(e.bearing_start));
      set(n, "dirEnd", degrees(e.bearing_end));
      add_point(n, "Start", e.start);
      add_point(n, "Center", *e.center);
      add_point(n, "End", e.end);
      return;
    }
    case ElementType::spiral: {
      if (!e.pi) throw ComputeError("a spiral to be written as LandXML has no PI point");
      pugi::xml_node n = geometry.append_child("Spiral");
      set(n, "rot", rot_of(e));
      set(n, "spiType", "clothoid");
      set(n, "radiusStart", radius_text(e.radius_start));
      set(n, "radiusEnd", radius_text(e.radius_end));
      set(n, "staStart", number(e.sta_start, "station of a LandXML element"));
      set(n, "length", number(e.length, "length of a LandXML element"));
      set(n, "dirStart", degrees(e.bearing_start));
      set(n, "dirEnd", degrees(e.bearing_end));
      add_point(n, "Start", e.start);
      add_point(n, "PI", *e.pi);
      add_point(n, "End", e.end);
      return;
    }
  }
}

// The unit only labels the file: no coordinate, length or elevation is converted anywhere in the
// writer, so they must already be in this unit. Any unit other than the metre goes under Imperial.
void add_units(pugi::xml_node root, LinearUnit unit) {
  const bool metric = unit == LinearUnit::meter;
  pugi::xml_node n = root.append_child("Units").append_child(metric ? "Metric" : "Imperial");
  set(n, "areaUnit", metric ? "squareMeter" : "squareFoot");
  set(n, "linearUnit", unit_name(unit));
  set(n, "volumeUnit", metric ? "cubicMeter" : "cubicFeet");
  set(n, "temperatureUnit", metric ? "celsius" : "fahrenheit");
  set(n, "pressureUnit", metric ? "HPA" : "inHG");
  set(n, "angularUnit", "decimal degrees");
  set(n, "directionUnit", "decimal degrees");
  // Elevations are in the linear unit; said explicitly, since the schema's
  // default is the metre even for imperial files.
  set(n, "elevationUnit", metric ? "meter" : "feet");
}

void add_profile(pugi::xml_node alignment, const std::vector<ProfilePvi>& profile) {
  if (profile.empty()) return;
  pugi::xml_node prof = alignment.append_child("Profile").append_child("ProfAlign");
  set(prof, "name", "Vertical");
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const ProfilePvi& p = profile[i];
    const std::string text = number(p.station, "station of a PVI") + " " + number(p.elevation, "elevation of a PVI");
    // A vertical curve needs a grade on both sides, so the first and last PVI are written as plain
    // points even when they have a radius.
    const bool inner = i > 0 && i + 1 < profile.size();
    if (p.radius > 0 && inner) {
      // The parabola of radius R between the grades g1 and g2 is L = R |g2 - g1| long.
      const ProfilePvi& a = profile[i - 1];
      const ProfilePvi& b = profile[i + 1];
      // Grades are ratios, not percent. Elevations 10, 12 and 11 at stations 0, 100 and 200 give
      // 0.02 and -0.01, so a radius of 5000 makes a curve of 150.
      const double g1 = divide(p.elevation - a.elevation, p.station - a.station, "grade before a PVI");
      const double g2 = divide(b.elevation - p.elevation, b.station - p.station, "grade after a PVI");
      pugi::xml_node n = prof.append_child("ParaCurve");
      set(n, "length", number(p.radius * std::abs(g2 - g1), "length of a vertical curve"));
      n.text().set(text.c_str());
    } else {
      prof.append_child("PVI").text().set(text.c_str());
    }
  }
}

std::string now_text(const char* format) {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&t, &local);
  // Enough for the two formats in use, of 10 and 8 characters. A longer format needs a larger
  // buffer, since strftime leaves the contents unspecified when the text does not fit.
  char buffer[32];
  std::strftime(buffer, sizeof buffer, format, &local);
  return buffer;
}

}  // namespace

std::string shortest_double(double value) {
  // Reached with an infinity only by direct callers, since number() refuses it beforehand.
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";  // no "-0"
  return shortest_text(value);
}

// The whole tree is built in memory and serialised at the end, so a value refused on the way
// throws before any text is returned.
std::string landxml_text(const OutputAlignment& a) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  pugi::xml_node root = document.append_child("LandXML");
  set(root, "xmlns", "http://www.landxml.org/schema/LandXML-1.2");
  set(root, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  set(root, "xsi:schemaLocation",
      "http://www.landxml.org/schema/LandXML-1.2 http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd");
  set(root, "version", "1.2");
  set(root, "date", a.date.empty() ? now_text("%Y-%m-%d") : a.date);
  set(root, "time", a.time.empty() ? now_text("%H:%M:%S") : a.time);
  add_units(root, a.unit);
  pugi::xml_node application = root.append_child("Application");
  set(application, "name", "Kelvarn");
  set(application, "version", "2.0");

  // Sums the same elements that the loop below writes, so the length attribute agrees with the
  // geometry. A NaN length is passed over here and refused there.
  double length = 0;
  for (const OutputElement& e : a.elements)
    if (e.length > 0) length += e.length;
  pugi::xml_node alignment = root.append_child("Alignments").append_child("Alignment");
  set(alignment, "name", a.name);
  set(alignment, "staStart", number(a.start_station, "start station"));
  set(alignment, "length", number(length, "length of the alignment"));
  pugi::xml_node geometry = alignment.append_child("CoordGeom");
  for (const OutputElement& e : a.elements) {
    // The finiteness check must come before the comparison: NaN > 0 is false, and the element
    // would be dropped without a word.
    if (!(require_finite(e.length, "length of a LandXML element") > 0)) continue;
    add_element(geometry, e);
  }
  for (const StationEquation& q : a.equations) {
    pugi::xml_node n = alignment.append_child("StaEquation");
    set(n, "staInternal", number(q.sta_internal, "internal station of a station equation"));
    set(n, "staBack", number(q.sta_back, "back station of a station equation"));
    set(n, "staAhead", number(q.sta_ahead, "ahead station of a station equation"));
  }
  add_profile(alignment, a.profile);

  std::ostringstream out;
  document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

void write_landxml(const std::filesystem::path& path, const OutputAlignment& alignment) {
  // The text is complete before any file is opened, so a ComputeError leaves the disk untouched.
  const std::string text = landxml_text(alignment);
  std::filesystem::path temporary = path;
  // Appended to the full file name, so the temporary file lies in the same directory and the
  // rename stays within one file system.
  temporary += ".part";
  {
    // Binary mode keeps the line ends as they were produced, and trunc discards a .part file left
    // from an earlier run.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing here flushes the buffer, so a full disk shows up in the stream state tested next; an
    // error in the destructor would go unnoticed.
    out.close();
    if (!out) {
      std::error_code ignored;
      // The overload with an error code does not throw on a file system error, so the Failure
      // below is what the caller sees.
      std::filesystem::remove(temporary, ignored);
      throw Failure(path.string() + ": the LandXML file cannot be written");
    }
  }
  std::error_code error;
  // An existing file at the path is replaced only now, by a complete one.
  std::filesystem::rename(temporary, path, error);
  if (error) {
    // Reuses the error variable, which is free to be overwritten because the message does not
    // quote it.
    std::filesystem::remove(temporary, error);
    throw Failure(path.string() + ": the LandXML file cannot be written");
  }
}

}  // namespace kelvarn::alignment::landxml
