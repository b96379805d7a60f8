// LandXML 1.2 alignments: parsing with pugixml, the checks of the file's
// own geometry, station equations and the vertical profile.
//
// Positions in messages are line and column of the element's tag, computed
// from pugixml's byte offset (columns count characters, not bytes).
#include "alignment/landxml_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

#include <pugixml.hpp>

#include "alignment/interchange.h"
#include "common/failure.h"
#include "common/number_text.h"
#include "common/text_input.h"
#include "stationing/broken_chain.h"

namespace kelvarn::alignment::landxml {
namespace {

// Tolerances of the consistency check, in metres (converted into the file's
// unit before use).
constexpr double kWarnMetres = 0.001;
// A deviation or gap of more than 0.001 m but at most 0.1 m is warned about, and anything above
// 0.1 m stops the reading. In a file in feet the two limits become about 0.00328 and 0.328.
constexpr double kRefuseMetres = 0.1;
// A bend at a joint beyond what the directions' rounding explains, and more
// than about one second of arc, is an angle point.
constexpr double kKinkRadians = 5e-6;

// --- Positions in the text ----------------------------------------------------

class LineIndex {
 public:
  // Keeps a view of the text and not a copy, so the text has to outlive the index. One pass
  // records the offset of each line's first byte, in rising order, which at() relies on for its
  // binary search.
  explicit LineIndex(std::string_view text) : text_(text) {
    // The first line starts at offset 0 with no newline before it. This entry also guarantees that
    // upper_bound in at() finds something past the beginning, so stepping back by one is valid.
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') starts_.push_back(i + 1);
  }

  // 1-based line and column of a byte offset.
  std::pair<int, int> at(std::ptrdiff_t offset) const {
    // A negative offset counts as the start of the text and one past the end as its end, so the
    // column loop stays inside text_.
    const std::size_t off = offset < 0 ? 0 : std::min<std::size_t>(offset, text_.size());
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), off);
    const std::size_t line_start = *(it - 1);
    int column = 1;
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx and are skipped, so a two-byte letter
    // moves the column by one.
    for (std::size_t i = line_start; i < off; ++i)
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
    return {static_cast<int>(it - starts_.begin()), column};
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// Drops a namespace prefix, so "lx:Curve" and "Curve" are matched alike. The returned view points
// into the node's own name and is valid as long as the document is.
std::string_view local_name(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Returns the first direct child element of that local name. Without one it returns a null node,
// which tests false, so callers can write if (!node).
pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && local_name(c) == name) return c;
  return {};
}

// Collects direct children in document order; deeper descendants are not searched.
std::vector<pugi::xml_node> children(const pugi::xml_node& node, std::string_view name) {
  std::vector<pugi::xml_node> found;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && local_name(c) == name) found.push_back(c);
  return found;
}

std::string tag(const pugi::xml_node& node) {
  std::string text(1, '<');
  text += local_name(node);
  text += '>';
  return text;
}

// A number as xs:double writes it: decimal or exponent form, INF, -INF.
// NaN and anything else is refused (nothing).
std::optional<double> xs_double(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // The infinities are matched by their exact spelling before from_chars is reached. The check of
  // the first character further down then keeps words such as "inf" or "nan" away from from_chars,
  // which would accept them.
  if (text == "INF" || text == "+INF") return std::numeric_limits<double>::infinity();
  if (text == "-INF") return -std::numeric_limits<double>::infinity();
  // from_chars does not accept a leading plus sign, which xs:double allows.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) ||
                        text.front() == '-' || text.front() == '.'))
    return std::nullopt;
  double value = 0;
  // from_chars ignores the locale, so the decimal separator is a point on every machine. The end
  // pointer must reach the end of the text, which refuses "12.5m", and a value out of range such
  // as 1e999 comes back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || std::isnan(value))
    return std::nullopt;
  return value;
}

// Half a unit in the last decimal place written: the rounding of a number.
double rounding_of(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // Decimals cannot be counted simply in exponent form, so such a number is taken as having no
  // rounding of its own.
  if (text.find_first_of("eE") != std::string_view::npos) return 0;
  const std::size_t point = text.find('.');
  // Counts the digits after the point: "12.345" has three, which gives 0.0005, and "12" has none,
  // which gives 0.5. Trailing spaces were removed first because they would count as decimals.
  const std::size_t decimals = point == std::string_view::npos ? 0 : text.size() - point - 1;
  return 0.5 * std::pow(10.0, -static_cast<double>(decimals));
}

enum class AngleUnit { radians, grads, degrees, dms };

// Converts a written angle to radians without reducing it to one turn. The dms form packs minutes
// and seconds into the decimals, so it has to be unpacked to degrees before the ordinary
// conversion.
double angle_to_radians(double value, AngleUnit unit) {
  switch (unit) {
    case AngleUnit::radians: return value;
    case AngleUnit::grads: return value * kPi / 200;
    case AngleUnit::degrees: return deg_to_rad(value);
    case AngleUnit::dms: return deg_to_rad(dms_to_deg(value));
  }
  return value;
}

double normalized(double bearing) {
  // fmod keeps the sign of its argument, so a negative bearing comes out in (-2 pi, 0] and needs
  // one turn added.
  bearing = std::fmod(bearing, kTwoPi);
  if (bearing < 0) bearing += kTwoPi;
  // Adding a full turn to a tiny negative value can round to exactly 2 pi, which would lie outside
  // [0, 2 pi); that case becomes 0.
  return bearing < kTwoPi ? bearing : 0;
}

// The difference of two bearings in (-pi, pi].
double bearing_difference(double a, double b) {
  // After fmod the difference is less than one turn in size, so a single correction is enough. For
  // a = 0.1 and b = 6.2 it is -6.1, which becomes about 0.183: the short way across north.
  double d = std::fmod(a - b, kTwoPi);
  if (d > kPi) d -= kTwoPi;
  if (d <= -kPi) d += kTwoPi;
  return d;
}

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Formats a value for messages with four fixed decimals, so a small distance is not shown in
// exponent form.
std::string figure(double value) {
  std::ostringstream out;
  out.precision(4);
  out << std::fixed << value;
  return out.str();
}

// An element while it is read: the value, with what the checks need to know
// of the file's rounding and of its derived directions.
struct Parsed {
  ImportedElement element;
  double point_rounding = 0;  // of its coordinates
  double dir_rounding = 0;    // of its directions, radians
  std::optional<double> derived_start, derived_end;  // from its points
  double derived_span = 0;    // the distance those directions are taken over
};

// Reads one alignment out of one text. The parsed document, the units and the collected warnings
// are state shared by its methods: parse() must come before anything that touches nodes, and
// read_units() before any length, direction or elevation is judged. The warnings are moved out at
// the end of read_alignment, so each reading uses a new Reader.
class Reader {
 public:
  Reader(std::string_view text, std::string file) : text_(text), file_(std::move(file)), index_(text) {}

  pugi::xml_node parse() {
    // The encoding is fixed to UTF-8 and not detected, so that pugixml's offsets count the same
    // bytes as the text the line index was built from.
    const pugi::xml_parse_result result =
        document_.load_buffer(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
    // There may be no usable node after a parse error, so the position comes from the parser's own
    // offset.
    if (!result) fail_at(result.offset, std::string("not an XML file: ") + result.description());
    const pugi::xml_node root = document_.document_element();
    if (local_name(root) != "LandXML")
      fail(root, "not a LandXML file: the root element is " + tag(root) + ", not <LandXML>");
    return root;
  }

  // Gathers the alignments of all <Alignments> groups under the root into one list, in document
  // order. The node handles refer to the parsed document and must not outlive the Reader.
  std::vector<pugi::xml_node> alignments(const pugi::xml_node& root) const {
    std::vector<pugi::xml_node> found;
    for (const pugi::xml_node& group : children(root, "Alignments"))
      for (const pugi::xml_node& a : children(group, "Alignment")) found.push_back(a);
    return found;
  }

  ImportedAlignment read(const std::string& wanted) {
    const pugi::xml_node root = parse();
    const std::vector<pugi::xml_node> all = alignments(root);
    if (all.empty()) fail(root, "the file holds no <Alignment>");
    // All names are collected beforehand because both failures below, an ambiguous choice and an
    // unknown name, list them.
    std::string names;
    for (const pugi::xml_node& a : all)
      names += (names.empty() ? "" : ", ") + std::string("\"") + a.attribute("name").value() + "\"";
    pugi::xml_node chosen;
    // An empty name means that the caller made no choice, which is accepted when the file holds
    // exactly one alignment. With several the position reported is that of the second, where the
    // choice becomes ambiguous.
    if (wanted.empty()) {
      if (all.size() > 1)
        fail(all[1], "the file holds " + std::to_string(all.size()) +
                         " alignments; choose one by its name: " + names);
      chosen = all.front();
    } else {
      // The comparison is exact, case included. If two alignments share the name, the first in the
      // file is taken.
      for (const pugi::xml_node& a : all)
        if (wanted == a.attribute("name").value()) {
          chosen = a;
          break;
        }
      if (!chosen) fail(root, "no alignment is called \"" + wanted + "\"; the file holds " + names);
    }
    // The units must be known before the alignment is read: the tolerances depend on unit_, the
    // bearings on direction_unit_ and the profile on elevation_scale_.
    read_units(root);
    return read_alignment(chosen);
  }

  // Does not return, which lets the callers use a checked value right after the test and lets a
  // function such as rotation() end in a failure without a return value.
  [[noreturn]] void fail_at(std::ptrdiff_t offset, const std::string& reason) const {
    const auto [line, column] = index_.at(offset);
    throw InputError(file_ + ", line " + std::to_string(line) + ", column " + std::to_string(column),
                     reason);
  }

  [[noreturn]] void fail(const pugi::xml_node& node, const std::string& reason) const {
    fail_at(offset_of(node), reason);
  }

 private:
  // The offset of the element's '<' (pugixml points at its name).
  std::ptrdiff_t offset_of(const pugi::xml_node& node) const {
    // pugixml gives a negative offset when it has none for a node; that and zero both lead to the
    // start of the text.
    const std::ptrdiff_t offset = node.offset_debug();
    return offset > 0 ? offset - 1 : 0;
  }

  int line_of(const pugi::xml_node& node) const { return index_.at(offset_of(node)).first; }

  void warn(const pugi::xml_node& node, std::string code, std::string text, std::vector<std::string> values,
            std::string form = {}) {
    warn(line_of(node), std::move(code), std::move(text), std::move(values), std::move(form));
  }
  void warn(int line, std::string code, std::string text, std::vector<std::string> values, std::string form = {}) {
    // The form falls back to the code. It differs where one code covers several wordings, as with
    // the start and end variants of "direction-disagrees".
    if (form.empty()) form = code;
    warnings_.push_back({file_, line, std::move(code), std::move(text), std::move(form), std::move(values)});
  }

  // --- Attributes and points ---

  std::optional<double> number(const pugi::xml_node& node, const char* name) const {
    const pugi::xml_attribute a = node.attribute(name);
    // A missing attribute is no error here: the caller gets nothing and may fall back on another
    // source. An attribute that is present but unreadable fails at once, so a typing error is not
    // silently replaced by a derived value. INF passes, since radii need it.
    if (!a) return std::nullopt;
    const std::optional<double> value = xs_double(a.value());
    if (!value)
      fail(node, "the attribute " + std::string(name) + " of " + tag(node) + " is not a number: \"" +
                     a.value() + "\"");
    return value;
  }

  double required(const pugi::xml_node& node, const char* name) const {
    const std::optional<double> value = number(node, name);
    if (!value) fail(node, tag(node) + " has no attribute " + name);
    return *value;
  }

  // Hands the value back unchanged so that the check can be wrapped around a read. It is needed
  // after number() and required(), which both let INF through.
  double finite(const pugi::xml_node& node, const char* name, double value) const {
    if (!std::isfinite(value))
      fail(node, "the attribute " + std::string(name) + " of " + tag(node) + " is not finite");
    return value;
  }

  std::optional<double> direction(const pugi::xml_node& node, const char* name, Parsed& parsed) const {
    const std::optional<double> value = number(node, name);
    if (!value) return std::nullopt;
    finite(node, name, *value);
    // Keeps the coarsest rounding among the directions of this element, since one allowance serves
    // for both its start and its end.
    parsed.dir_rounding = std::max(parsed.dir_rounding,
                                   angle_to_radians(rounding_of(node.attribute(name).value()),
                                                    direction_unit_ == AngleUnit::dms ? AngleUnit::degrees
                                                                                       : direction_unit_));
    // The bearing is reduced to [0, 2 pi) only after conversion to radians, whatever range the
    // file writes.
    return normalized(angle_to_radians(*value, direction_unit_));
  }

  // The numbers of a point list text ("northing easting [elevation]").
  std::vector<double> numbers_of(const pugi::xml_node& node, double* rounding = nullptr) const {
    // Reads the element's own text, split at any white space including line breaks. An empty
    // element gives an empty list, and the caller checks how many numbers it needs.
    std::istringstream in(node.child_value());
    std::vector<double> values;
    for (std::string item; in >> item;) {
      const std::optional<double> v = xs_double(item);
      if (!v || !std::isfinite(*v)) fail(node, tag(node) + " holds \"" + item + "\", not a finite number");
      values.push_back(*v);
      // The written decimals, and never less than the double's own precision
      // at that magnitude (a full-precision export has no rounding to speak of).
      if (rounding) *rounding = std::max({*rounding, rounding_of(item), std::abs(*v) * 1e-15});
    }
    return values;
  }

  // Reads a child point of an element. With needed set it either returns a point or throws, so
  // callers may dereference the result directly; otherwise a missing point gives nothing. A point
  // that is present but malformed fails in both cases.
  std::optional<Point> point(const pugi::xml_node& element, std::string_view name, Parsed& parsed,
                             bool needed) const {
    const pugi::xml_node node = child(element, name);
    if (!node) {
      if (needed) fail(element, tag(element) + " has no <" + std::string(name) + "> point");
      return std::nullopt;
    }
    if (node.attribute("pntRef"))
      fail(node, "the point " + tag(node) + " of " + tag(element) + " is given by pntRef=\"" +
                     node.attribute("pntRef").value() +
                     "\"; points by reference are not supported, give its coordinates");
    // The rounding gathers in parsed over all the points of the element, so the coarsest
    // coordinate decides its direction allowance. An elevation, when given, is counted too.
    const std::vector<double> v = numbers_of(node, &parsed.point_rounding);
    if (v.size() < 2 || v.size() > 3)
      fail(node, tag(node) + " of " + tag(element) + " needs \"northing easting\" (an elevation may follow), found " +
                     std::to_string(v.size()) + " numbers");
    // x is the northing and y the easting, the order of the file. With bearings clockwise from
    // north, the bearing of a vector is therefore atan2(dy, dx). A third number, the elevation, is
    // dropped.
    return Point{v[0], v[1]};
  }

  // --- Units ---

  static std::optional<AngleUnit> angle_unit(std::string_view text) {
    if (text == "radians") return AngleUnit::radians;
    if (text == "grads") return AngleUnit::grads;
    if (text == "decimal degrees") return AngleUnit::degrees;
    if (text == "decimal dd.mm.ss") return AngleUnit::dms;
    return std::nullopt;
  }

  // Sets unit_, direction_unit_ and elevation_scale_ from the first <Metric> or, failing that,
  // <Imperial>. Coordinates and lengths stay in the file's unit; it is the tolerances and
  // elevations that are converted to it.
  void read_units(const pugi::xml_node& root) {
    const pugi::xml_node units = child(root, "Units");
    if (!units) fail(root, "the file has no <Units>: its linear unit is unknown");
    pugi::xml_node system = child(units, "Metric");
    const bool metric = static_cast<bool>(system);
    if (!system) system = child(units, "Imperial");
    if (!system) fail(units, "<Units> holds neither <Metric> nor <Imperial>");
    const pugi::xml_attribute linear = system.attribute("linearUnit");
    if (!linear) fail(system, tag(system) + " has no attribute linearUnit");
    const std::string_view name = linear.value();
    // The unit has to belong to its system: "meter" under <Imperial> or "foot" under <Metric> is
    // refused like an unknown name.
    if (metric && name == "meter") unit_ = LinearUnit::meter;
    else if (!metric && name == "foot") unit_ = LinearUnit::foot;
    else if (!metric && name == "USSurveyFoot") unit_ = LinearUnit::us_survey_foot;
    else
      fail(system, "the linear unit \"" + std::string(name) + "\" of " + tag(system) +
                       " is not supported (meter, foot or USSurveyFoot)");
    // Both attributes must name a known unit, but only directionUnit has an effect, because the
    // angles read from the elements are all directions.
    for (const char* attribute : {"angularUnit", "directionUnit"}) {
      const pugi::xml_attribute a = system.attribute(attribute);
      if (!a) continue;  // radians, the schema's default
      const std::optional<AngleUnit> u = angle_unit(a.value());
      if (!u)
        fail(system, "the " + std::string(attribute) + " \"" + a.value() +
                         "\" is not an angular unit (radians, grads, decimal degrees, decimal dd.mm.ss)");
      if (std::string_view(attribute) == "directionUnit") direction_unit_ = *u;
    }
    // Elevations are in the linear unit unless elevationUnit says otherwise.
    if (const pugi::xml_attribute e = system.attribute("elevationUnit")) {
      const std::string_view v = e.value();
      // "feet" does not say which foot. In a file in feet it means the file's own foot, so the
      // scale is exactly 1 also for survey feet; in a metric file it is the international foot.
      const double feet = unit_ == LinearUnit::meter ? metres_per_unit(LinearUnit::foot)
                                                     : metres_per_unit(unit_);
      double metres = 0;
      if (v == "meter") metres = 1;
      else if (v == "kilometer") metres = 1000;
      else if (v == "feet") metres = feet;
      else if (v == "miles") metres = 5280 * feet;
      else fail(system, "the elevationUnit \"" + std::string(v) + "\" is not supported");
      // The factor takes a written elevation to the linear unit, so that grades are plain ratios.
      // With metres in a file in feet it is 1 / 0.3048, and an elevation of 100 becomes about
      // 328.08.
      elevation_scale_ = metres / metres_per_unit(unit_);
    }
  }

  // Converts a limit in metres to the file's linear unit, in which all distances here are
  // computed.
  double tolerance(double metres) const { return metres / metres_per_unit(unit_); }

  // --- Elements ---

  double element_length(const pugi::xml_node& node, double value) const {
    // Finiteness comes first, since INF would pass the sign test. Zero is allowed: read_elements
    // leaves such an element out with a warning, and a vertical curve of zero length gets the
    // radius 0.
    finite(node, "length", value);
    if (value < 0) fail(node, tag(node) + " has a negative length (" + node.attribute("length").value() + ")");
    return value;
  }

  // Turns the file's unsigned radius into the signed one used by the route, where positive turns
  // right. INF carries no sign and becomes the infinite radius; zero, negative values and -INF are
  // refused.
  ImportedRadius element_radius(const pugi::xml_node& node, const char* name, double value,
                                double sign) const {
    if (std::isinf(value) && value > 0) return ImportedRadius::infinite();
    if (!(value > 0) || !std::isfinite(value))
      fail(node, "the attribute " + std::string(name) + " of " + tag(node) +
                     " must be a positive radius or INF, not \"" + node.attribute(name).value() + "\"");
    return ImportedRadius::of(sign * value);
  }

  // The factor for the radius sign: clockwise is a right-hand turn and gives +1, counterclockwise
  // gives -1.
  double rotation(const pugi::xml_node& node) const {
    const pugi::xml_attribute rot = node.attribute("rot");
    if (!rot) fail(node, tag(node) + " has no attribute rot");
    const std::string_view v = rot.value();
    if (v == "cw") return 1;
    if (v == "ccw") return -1;
    fail(node, "the attribute rot of " + tag(node) + " is \"" + std::string(v) + "\", not cw or ccw");
  }

  Parsed read_line(const pugi::xml_node& node) {
    Parsed p;
    ImportedElement& e = p.element;
    e.kind = ElementType::line;
    e.start = *point(node, "Start", p, true);
    e.end = *point(node, "End", p, true);
    const std::optional<double> length = number(node, "length");
    // A written length wins over the distance between the points, even if they disagree;
    // check_consistency measures that difference later.
    e.length = element_length(node, length ? *length : distance(e.start, e.end));
    // A straight has one direction, so the written dir serves for both ends.
    if (const auto dir = direction(node, "dir", p)) e.dir_start = e.dir_end = dir;
    // Two coincident points have no azimuth. The derived directions then stay empty and the
    // comparison with the written ones is skipped.
    if (distance(e.start, e.end) > 0) {
      p.derived_start = p.derived_end = azimuth(e.start, e.end);
      p.derived_span = distance(e.start, e.end);
    }
    return p;
  }

  // Reads an arc, filling gaps from what else is written: the radius from the attribute or the
  // distance from Start to Center, the length from the attribute, the swept angle or the chord, in
  // that order. Written values take precedence, and the derived directions are kept apart for the
  // later checks.
  Parsed read_curve(const pugi::xml_node& node) {
    Parsed p;
    ImportedElement& e = p.element;
    e.kind = ElementType::curve;
    const double sign = rotation(node);
    e.start = *point(node, "Start", p, true);
    e.end = *point(node, "End", p, true);
    e.center = point(node, "Center", p, false);
    e.pi = point(node, "PI", p, false);
    double radius = 0;
    if (const auto r = number(node, "radius")) radius = *r;
    else if (e.center) radius = distance(e.start, *e.center);
    else fail(node, tag(node) + " has no attribute radius and no <Center> to take it from");
    e.radius_start = e.radius_end = element_radius(node, "radius", radius, sign);
    // element_radius accepts INF because spirals need it, so the arc has to exclude it separately.
    if (e.radius_start.is_infinite()) fail(node, "the arc " + tag(node) + " has an infinite radius");

    if (const auto length = number(node, "length")) {
      e.length = element_length(node, *length);
    } else if (e.center) {
      // The angle swept from Start to End about the Center in the sense of rot.
      const double a0 = std::atan2(e.start.y - e.center->y, e.start.x - e.center->x);
      const double a1 = std::atan2(e.end.y - e.center->y, e.end.x - e.center->x);
      // In this frame angles grow clockwise, so a clockwise arc sweeps a1 - a0 and the other sense
      // the opposite. From 0 to pi/2 with a radius of 100, cw sweeps pi/2 and gives about 157.08;
      // ccw starts at -pi/2, becomes 3 pi/2 and gives about 471.24.
      double swept = sign * (a1 - a0);
      while (swept < 0) swept += kTwoPi;
      while (swept >= kTwoPi) swept -= kTwoPi;
      e.length = radius * swept;
    } else if (const auto chord = number(node, "chord")) {
      // Beyond the diameter the argument of asin would exceed 1 and the length would be NaN.
      if (*chord > 2 * radius)
        fail(node, "the chord " + std::string(node.attribute("chord").value()) + " of " + tag(node) +
                       " is longer than the diameter 2R = " + figure(2 * radius));
      // Half the chord over the radius is the sine of half the arc's angle. A chord of 100 at a
      // radius of 100 gives 200 * asin(0.5), about 104.72.
      e.length = element_length(node, 2 * radius * std::asin(*chord / (2 * radius)));
      warn(node, "arc-from-chord",
           tag(node) + " has neither length nor <Center>: its length is taken from the chord, "
                       "as the arc shorter than a half circle",
           {tag(node)});
    } else {
      fail(node, tag(node) + " has no attribute length, and no <Center> or chord to take it from");
    }
    e.dir_start = direction(node, "dirStart", p);
    e.dir_end = direction(node, "dirEnd", p);
    if (e.center) {
      // The centre lies to the right of the direction on a right-hand arc.
      p.derived_start = normalized(azimuth(e.start, *e.center) - sign * kPi / 2);
      // A quarter turn back from the line to the centre gives the tangent, with the side chosen by
      // sign. If the centre of a cw arc lies due east of a point, at azimuth pi/2, the direction
      // there is 0, due north.
      p.derived_end = normalized(azimuth(e.end, *e.center) - sign * kPi / 2);
      p.derived_span = radius;
    }
    return p;
  }

  // Reads a spiral; its radii and length must be written, since nothing else here yields them. A
  // missing spiType is tolerated with a warning, but any type other than clothoid is refused
  // because the route's spirals have linearly changing curvature.
  Parsed read_spiral(const pugi::xml_node& node) {
    Parsed p;
    ImportedElement& e = p.element;
    e.kind = ElementType::spiral;
    const pugi::xml_attribute type = node.attribute("spiType");
    if (!type) {
      warn(node, "spiral-type-missing", tag(node) + " has no spiType; it is read as a clothoid", {tag(node)});
    } else if (std::string_view(type.value()) != "clothoid") {
      fail(node, "the spiral type \"" + std::string(type.value()) +
                     "\" is not supported; only clothoid spirals are");
    }
    const double sign = rotation(node);
    // Both radii take their sign from the single rot attribute. A spiral read here therefore keeps
    // to one side and is not split at an inflection point.
    e.radius_start = element_radius(node, "radiusStart", required(node, "radiusStart"), sign);
    e.radius_end = element_radius(node, "radiusEnd", required(node, "radiusEnd"), sign);
    e.length = element_length(node, required(node, "length"));
    e.start = *point(node, "Start", p, true);
    e.end = *point(node, "End", p, true);
    e.pi = point(node, "PI", p, false);
    e.dir_start = direction(node, "dirStart", p);
    e.dir_end = direction(node, "dirEnd", p);
    // The tangents at both ends meet in the PI, so the legs Start to PI and PI to End are the two
    // directions. Both legs need some length, or one of the azimuths would be undefined.
    if (e.pi && distance(e.start, *e.pi) > 0 && distance(*e.pi, e.end) > 0) {
      p.derived_start = azimuth(e.start, *e.pi);
      p.derived_end = azimuth(*e.pi, e.end);
      // The shorter leg is the one whose direction suffers most from rounded coordinates, so it
      // sets the allowance for both.
      p.derived_span = std::min(distance(e.start, *e.pi), distance(*e.pi, e.end));
    }
    return p;
  }

  // The start and end direction of an element alone: as written, else from
  // its points (for a spiral without PI: its chord, turned back by the
  // chord's angle on the spiral itself).
  double start_direction(const Parsed& p) const {
    const ImportedElement& e = p.element;
    if (e.dir_start) return *e.dir_start;
    if (p.derived_start) return *p.derived_start;
    // This also serves an arc without Center. The element is laid from the origin with bearing 0,
    // so atan2 of its end is the angle between start tangent and chord. If the real chord has the
    // azimuth 1.2 and this angle is 0.1, the element starts at 1.1.
    const RoutePoint local = lay_alone(e, {0, 0}, 0).back();
    return normalized(azimuth(e.start, e.end) - std::atan2(local.y, local.x));
  }

  double end_direction(const Parsed& p) const {
    const ImportedElement& e = p.element;
    if (e.dir_end) return *e.dir_end;
    if (p.derived_end) return *p.derived_end;
    // The last resort lays the element itself from its start direction and takes the bearing
    // reached, so it inherits any error of that start direction.
    return normalized(lay_alone(e, e.start, start_direction(p)).back().bearing);
  }

  // How far the written and the derived directions of an element may
  // disagree from the rounding of its numbers alone.
  double direction_allowance(const Parsed& p) const {
    // With both coordinates off by the rounding r, a point moves by up to sqrt(2) * r, and two
    // points by twice that across the span. For r = 0.0005 and a span of 100 this is about 1.41e-5
    // radians, or 2.9 seconds of arc. Without derived directions the term is zero.
    const double points = p.derived_span > 0 ? 2 * std::sqrt(2.0) * p.point_rounding / p.derived_span : 0;
    // The small constant covers floating-point noise, so that numbers written in full precision
    // are not reported for differences in the last bits.
    return points + p.dir_rounding + 1e-12;
  }

  // Lays one element as a chain of its own through the same builder as the full route, so the
  // checks measure exactly the geometry the route will have. The result holds one end, hence the
  // back() in the callers.
  static std::vector<RoutePoint> lay_alone(const ImportedElement& e, Point start, double bearing) {
    ElementChainInput chain;
    chain.start = start;
    chain.start_bearing = bearing;
    chain.elements.push_back({e.radius_start.radius(), e.radius_end.radius(), e.length, e.index});
    return lay_element_ends(chain);
  }

  // Reads the children of <CoordGeom> in order. The index counts each of them except <Feature>,
  // also those left out for zero length, so it names the position in the file and may have gaps.
  // read_alignment repeats this count to find the nodes again; the two must skip the same things.
  std::vector<Parsed> read_elements(const pugi::xml_node& geometry) {
    std::vector<Parsed> parsed;
    int index = 0;
    for (pugi::xml_node node = geometry.first_child(); node; node = node.next_sibling()) {
      if (node.type() != pugi::node_element) continue;
      const std::string_view name = local_name(node);
      if (name == "Feature") continue;
      ++index;
      Parsed p;
      if (name == "Line") p = read_line(node);
      else if (name == "Curve") p = read_curve(node);
      else if (name == "Spiral") p = read_spiral(node);
      else fail(node, "the element " + tag(node) + " is not supported in <CoordGeom> (Line, Curve, Spiral)");
      p.element.index = index;
      p.element.line = line_of(node);
      p.element.sta_start = number(node, "staStart");
      if (p.element.sta_start) finite(node, "staStart", *p.element.sta_start);
      // The test comes after the element was read in full, so a malformed element still fails even
      // if it has no length. Dropping it makes its neighbours adjacent for the kink and gap
      // checks.
      if (p.element.length == 0) {
        warn(node, "zero-length", "element " + std::to_string(index) + " " + tag(node) + " has no length and is left out",
             {std::to_string(index), tag(node)});
        continue;
      }
      parsed.push_back(std::move(p));
    }
    return parsed;
  }

  // Compares each written direction with the one its own points give and warns beyond the rounding
  // allowance. It does not stop the reading. An end with only one of the two, such as on a spiral
  // without PI, has nothing to compare.
  void check_directions(const std::vector<Parsed>& parsed) {
    for (const Parsed& p : parsed) {
      const ImportedElement& e = p.element;
      const double allowance = direction_allowance(p);
      const auto compare = [&](const std::optional<double>& written, const std::optional<double>& derived,
                               const char* which) {
        if (!written || !derived) return;
        const double d = std::abs(bearing_difference(*written, *derived));
        if (d > allowance)
          warn(e.line, "direction-disagrees",
               "element " + std::to_string(e.index) + ": its " + which + " direction differs from its points by " +
                   figure(rad_to_deg(d) * 3600) + "\"",
               {std::to_string(e.index), figure(rad_to_deg(d) * 3600)}, std::string("direction-disagrees-") + which);
      };
      compare(e.dir_start, p.derived_start, "start");
      compare(e.dir_end, p.derived_end, "end");
    }
  }

  // Refuses a route that bends at a joint. Each joint compares the end direction of one element
  // with the start direction of the next; both ends contribute their rounding to the allowance, so
  // coarse coordinates on short elements are not mistaken for a bend.
  void check_kinks(const std::vector<Parsed>& parsed) {
    for (std::size_t k = 1; k < parsed.size(); ++k) {
      const double bend = std::abs(bearing_difference(start_direction(parsed[k]), end_direction(parsed[k - 1])));
      const double allowance = direction_allowance(parsed[k]) + direction_allowance(parsed[k - 1]);
      if (bend > allowance + kKinkRadians) {
        throw_at_line(parsed[k].element.line,
                      "angle point at element " + std::to_string(parsed[k].element.index) + ": the route bends by " +
                          figure(rad_to_deg(bend)) + " degrees where it meets element " +
                          std::to_string(parsed[k - 1].element.index) +
                          "; the route must be tangent-continuous (put a curve there)");
      }
    }
  }

  [[noreturn]] void throw_at_line(int line, const std::string& reason) const {
    throw InputError(file_, line, reason);
  }

  // Checks each element against its own End and against the end of the one before it, recording
  // the largest values in a.consistency. nodes must run parallel to parsed, because nodes[k]
  // supplies the position for a refusal of parsed[k].
  void check_consistency(const std::vector<Parsed>& parsed, ImportedAlignment& a,
                         const std::vector<pugi::xml_node>& nodes) {
    const double warn_at = tolerance(kWarnMetres), refuse_at = tolerance(kRefuseMetres);
    Consistency& c = a.consistency;
    for (std::size_t k = 0; k < parsed.size(); ++k) {
      const ImportedElement& e = parsed[k].element;
      // Each element starts from its own Start and not from the laid end of its predecessor, so
      // the deviation belongs to this element alone. What accumulates along the chain is measured
      // separately as the chained drift.
      const RoutePoint end = lay_alone(e, e.start, start_direction(parsed[k])).back();
      const double deviation = distance({end.x, end.y}, e.end);
      if (deviation > c.largest_deviation) {
        c.largest_deviation = deviation;
        c.deviation_element = e.index;
      }
      if (deviation > refuse_at)
        fail(nodes[k], "the file is inconsistent: element " + std::to_string(e.index) +
                           " laid from its Start and start direction ends " + figure(deviation) +
                           " " + unit_name(unit_) + " from its End");
      if (deviation > warn_at)
        warn(e.line, "element-deviation",
             "element " + std::to_string(e.index) + " laid from its Start and start direction ends " +
                 figure(deviation) + " " + unit_name(unit_) + " from its End",
             {std::to_string(e.index), figure(deviation), unit_name(unit_)});
      // The first element has no predecessor to leave a gap to.
      if (k == 0) continue;
      const double gap = distance(parsed[k - 1].element.end, e.start);
      if (gap > c.largest_gap) {
        c.largest_gap = gap;
        c.gap_element = e.index;
      }
      if (gap > refuse_at)
        fail(nodes[k], "the file is inconsistent: element " + std::to_string(e.index) + " starts " +
                           figure(gap) + " " + unit_name(unit_) + " from the end of element " +
                           std::to_string(parsed[k - 1].element.index));
      if (gap > warn_at)
        warn(e.line, "gap",
             "element " + std::to_string(e.index) + " starts " + figure(gap) + " " + unit_name(unit_) +
                 " from the end of element " + std::to_string(parsed[k - 1].element.index),
             {std::to_string(e.index), figure(gap), unit_name(unit_), std::to_string(parsed[k - 1].element.index)});
    }
  }

  // --- Station equations ---

  void read_equations(const pugi::xml_node& alignment, ImportedAlignment& a) {
    // Each equation keeps its node beside it, so that after sorting a failure still points to the
    // right place in the text.
    std::vector<std::pair<StationEquation, pugi::xml_node>> rows;
    for (const pugi::xml_node& node : children(alignment, "StaEquation")) {
      if (std::string_view(node.attribute("staIncrement").value()) == "decreasing")
        fail(node, "a station equation with decreasing stations ahead is not supported");
      StationEquation q;
      q.sta_internal = finite(node, "staInternal", required(node, "staInternal"));
      q.sta_ahead = finite(node, "staAhead", required(node, "staAhead"));
      q.line = line_of(node);
      rows.push_back({q, node});
    }
    // The stations ahead build on the jumps before them, so the equations are handled in the order
    // of the internal stations, whatever their order in the file. Being stable, the sort makes a
    // duplicate report the one written later.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& l, const auto& r) { return l.first.sta_internal < r.first.sta_internal; });
    if (rows.size() > static_cast<std::size_t>(stationing::kChainCapacity))
      fail(rows[stationing::kChainCapacity].second,
           std::to_string(rows.size()) + " station equations: the chain table holds " +
               std::to_string(stationing::kChainCapacity));
    // The sum of ahead minus back so far. Take internal 1000 with ahead 1200: jumps is 200. A
    // second equation at internal 1500 then has back 1700, and with ahead 1650 jumps falls to 150.
    double jumps = 0;
    const double end = a.end_station();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      StationEquation& q = rows[i].first;
      const pugi::xml_node& node = rows[i].second;
      // After sorting, equal stations are neighbours, so comparing with the previous one finds
      // each duplicate.
      if (i > 0 && q.sta_internal == rows[i - 1].first.sta_internal)
        fail(node, "two station equations at the internal station " + shortest_text(q.sta_internal));
      // An equation exactly at the start or the end of the route is accepted.
      if (q.sta_internal < a.start_station || q.sta_internal > end)
        fail(node, "the station equation at the internal station " + shortest_text(q.sta_internal) +
                       " lies outside the route (" + shortest_text(a.start_station) + " to " +
                       shortest_text(end) + ")");
      // The station value there, from the jumps of the equations before it.
      q.sta_back = q.sta_internal + jumps;
      if (const auto back = number(node, "staBack")) {
        finite(node, "staBack", *back);
        if (std::abs(*back - q.sta_back) > tolerance(kWarnMetres))
          fail(node, "the staBack " + shortest_text(*back) +
                         " of the station equation differs from the station " +
                         shortest_text(q.sta_back) +
                         " that the internal station and the equations before it give");
        // Within the tolerance the written value replaces the computed one, and the jump below is
        // taken from it, so ahead minus back matches the figures in the file.
        q.sta_back = *back;
      }
      jumps += q.sta_ahead - q.sta_back;
      a.equations.push_back(q);
    }
  }

  // --- The vertical profile ---

  void read_profile(const pugi::xml_node& alignment, ImportedAlignment& a) {
    std::vector<pugi::xml_node> profiles;
    for (const pugi::xml_node& profile : children(alignment, "Profile"))
      for (const pugi::xml_node& p : children(profile, "ProfAlign")) profiles.push_back(p);
    // A profile is optional; without one a.profile stays as it was and no warning is given.
    if (profiles.empty()) return;
    const pugi::xml_node prof = profiles.front();
    if (profiles.size() > 1)
      warn(profiles[1], "profiles-several",
           std::to_string(profiles.size()) + " vertical profiles; the first, \"" +
               std::string(prof.attribute("name").value()) + "\", is used",
           {std::to_string(profiles.size()), prof.attribute("name").value()});
    struct Row {
      ProfilePvi pvi;
      std::optional<double> para_length;
      pugi::xml_node node;
    };
    // The curves are resolved in a second pass over these rows, since the radius of a parabola
    // depends on the grade to the following point, which is not yet read here.
    std::vector<Row> rows;
    for (pugi::xml_node node = prof.first_child(); node; node = node.next_sibling()) {
      if (node.type() != pugi::node_element) continue;
      const std::string_view name = local_name(node);
      if (name == "Feature") continue;
      if (name == "UnsymParaCurve")
        fail(node, "an unsymmetric parabolic vertical curve <UnsymParaCurve> is not supported");
      if (name != "PVI" && name != "ParaCurve" && name != "CircCurve")
        fail(node, "the element " + tag(node) + " is not supported in <ProfAlign>");
      const std::vector<double> v = numbers_of(node);
      if (v.size() != 2) fail(node, tag(node) + " needs \"station elevation\", found " + std::to_string(v.size()) + " numbers");
      // The elevation is scaled to the linear unit at once, so the grades below need no
      // conversion. The radius starts at 0, which stands for a point without a vertical curve.
      Row row{{v[0], v[1] * elevation_scale_, 0, line_of(node)}, std::nullopt, node};
      if (name == "ParaCurve") row.para_length = element_length(node, required(node, "length"));
      if (name == "CircCurve") {
        const double r = finite(node, "radius", required(node, "radius"));
        if (!(r > 0)) fail(node, "the radius of " + tag(node) + " must be positive");
        row.pvi.radius = r;
      }
      // Stations must rise strictly; an equal one would make the divisions for the grades divide
      // by zero.
      if (!rows.empty() && !(row.pvi.station > rows.back().pvi.station))
        fail(node, "the PVI stations of the profile must increase");
      rows.push_back(row);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      Row& row = rows[i];
      const bool curve = row.para_length.has_value() || row.pvi.radius > 0;
      // A curve needs a grade on either side. Refusing it at both ends is also what makes rows[i -
      // 1] and rows[i + 1] valid below, including for a profile of a single point.
      if (curve && (i == 0 || i + 1 == rows.size()))
        fail(row.node, "a vertical curve at the first or last point of the profile");
      if (!row.para_length) continue;
      // A parabola of length L between the grades g1 and g2 has the radius L / |g2 - g1|.
      const ProfilePvi& before = rows[i - 1].pvi;
      const ProfilePvi& after = rows[i + 1].pvi;
      const double g1 = (row.pvi.elevation - before.elevation) / (row.pvi.station - before.station);
      const double g2 = (after.elevation - row.pvi.elevation) / (after.station - row.pvi.station);
      const double omega = std::abs(g2 - g1);
      if (*row.para_length > 0 && omega == 0)
        warn(row.node, "vertical-curve-no-grade-change",
             "the vertical curve at " + shortest_text(row.pvi.station) + " joins equal grades and is left out",
             {shortest_text(row.pvi.station)});
      // A length of 200 between grades 0.02 and -0.03 gives omega = 0.05 and a radius of 4000.
      // Equal grades would divide by zero and get 0, the same as no curve.
      row.pvi.radius = omega > 0 ? *row.para_length / omega : 0;
    }
    for (const Row& row : rows) a.profile.push_back(row.pvi);
  }

  // --- The alignment ---

  ImportedAlignment read_alignment(const pugi::xml_node& node) {
    ImportedAlignment a;
    a.file = file_;
    a.name = node.attribute("name").value();
    a.unit = unit_;
    a.start_station = finite(node, "staStart", required(node, "staStart"));
    const pugi::xml_node geometry = child(node, "CoordGeom");
    if (!geometry) fail(node, tag(node) + " has no <CoordGeom>");
    std::vector<Parsed> parsed = read_elements(geometry);
    if (parsed.empty()) fail(geometry, "<CoordGeom> holds no element of any length");
    // The nodes are found again by repeating the count of read_elements. An element left out there
    // has no matching index, so nodes ends up with one entry for each parsed element, in the same
    // order.
    std::vector<pugi::xml_node> nodes;
    {
      int index = 0;
      for (pugi::xml_node c = geometry.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || local_name(c) == "Feature") continue;
        ++index;
        for (const Parsed& p : parsed)
          if (p.element.index == index) nodes.push_back(c);
      }
    }
    check_directions(parsed);
    // Kinks are tested before the positions: a wrong direction also throws the laid end off, and
    // the message about the angle point is the more telling one.
    check_kinks(parsed);
    check_consistency(parsed, a, nodes);

    a.start = parsed.front().element.start;
    // The start point, the bearing and the elements must all be set before to_element_chain(a)
    // below, which builds the whole route from them.
    a.start_bearing = start_direction(parsed.front());
    for (const Parsed& p : parsed) a.elements.push_back(p.element);

    // The chained route against the file's last End, and the file's stations.
    const std::vector<RoutePoint> ends = lay_element_ends(to_element_chain(a));
    const Point last = a.elements.back().end;
    // Here only the first element's Start and direction are used, so small errors of direction and
    // length add up along the route. The drift is reported but not refused, however large it is.
    a.consistency.chained_drift = distance({ends.back().x, ends.back().y}, last);
    if (a.consistency.chained_drift > tolerance(kWarnMetres))
      warn(a.elements.back().line, "chained-drift",
           "the route laid element after element ends " + figure(a.consistency.chained_drift) + " " +
               unit_name(unit_) + " from the file's last End point",
           {figure(a.consistency.chained_drift), unit_name(unit_)});
    // Runs along the route as the station each element should start at, from the lengths alone. A
    // staStart that differs is warned about and does not reset the sum, so one wrong value does
    // not affect the elements after it.
    double station = a.start_station;
    for (const ImportedElement& e : a.elements) {
      if (e.sta_start && std::abs(*e.sta_start - station) > tolerance(kWarnMetres))
        warn(e.line, "station-disagrees",
             "element " + std::to_string(e.index) + " has staStart " + shortest_text(*e.sta_start) +
                 ", the lengths before it give " + shortest_text(station),
             {std::to_string(e.index), shortest_text(*e.sta_start), shortest_text(station)});
      station += e.length;
    }
    if (const auto length = number(node, "length")) {
      // station now stands at the end of the route, so subtracting the start leaves the sum of the
      // element lengths.
      a.consistency.length_difference = std::abs(*length - (station - a.start_station));
      if (a.consistency.length_difference > tolerance(kWarnMetres))
        warn(node, "length-disagrees",
             "the alignment's length " + shortest_text(*length) + " differs from its elements' " +
                 shortest_text(station - a.start_station),
             {shortest_text(*length), shortest_text(station - a.start_station)});
    }
    // The equations need the start station and the elements in place, because their range check
    // calls end_station().
    read_equations(node, a);
    read_profile(node, a);
    // Moved last, after the equations and the profile have had their chance to warn.
    a.warnings = std::move(warnings_);
    return a;
  }

  // A view of the caller's text, which must outlive the Reader; the line index looks at the same
  // bytes.
  std::string_view text_;
  std::string file_;
  LineIndex index_;
  // Owns the nodes that all the handles in this class refer to.
  pugi::xml_document document_;
  LinearUnit unit_ = LinearUnit::meter;
  AngleUnit direction_unit_ = AngleUnit::radians;
  double elevation_scale_ = 1;
  std::vector<Warning> warnings_;
};

}  // namespace

// The survey foot is kept apart from the international one although they differ by only two parts
// in a million: at a coordinate of 1,000,000 feet that is about 0.6 m, more than the limit for
// refusal.
double metres_per_unit(LinearUnit unit) {
  switch (unit) {
    case LinearUnit::meter: return 1;
    case LinearUnit::foot: return 0.3048;
    case LinearUnit::us_survey_foot: return 1200.0 / 3937.0;
  }
  return 1;
}

// The spellings are those read_units accepts for linearUnit, so messages show the unit as the file
// writes it.
const char* unit_name(LinearUnit unit) {
  switch (unit) {
    case LinearUnit::meter: return "meter";
    case LinearUnit::foot: return "foot";
    case LinearUnit::us_survey_foot: return "USSurveyFoot";
  }
  return "meter";
}

// The start station plus all element lengths, in continuous stationing and the file's unit;
// station equations play no part. The sum is formed anew on each call.
double ImportedAlignment::end_station() const {
  double station = start_station;
  for (const ImportedElement& e : elements) station += e.length;
  return station;
}

std::string read_landxml_text(const std::string& path) {
  // A pipe or a device is no LandXML file (a pipe would wait for a writer),
  // and a file beyond the input limit is refused before it is read whole.
  std::error_code error;
  // The overload with an error code does not throw, so a path that cannot be examined ends in an
  // InputError below instead of a filesystem exception.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) throw InputError(path, "the file does not exist");
  if (!std::filesystem::is_regular_file(status)) throw InputError(path, "not a regular file");
  // If the size cannot be had, reading goes on; the length of the text is tested again after it is
  // read.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error && size > kMaxInputFileBytes)
    throw InputError(path, "the file holds " + std::to_string(size) + " bytes, more than the " +
                               std::to_string(kMaxInputFileBytes) + " an input file may hold");
  // Binary mode leaves line endings alone, so byte offsets in the text match those in the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path, "the file cannot be opened");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw InputError(path, "the file cannot be read");
  // The file may have grown between the size query and the reading, so the limit is applied to
  // what was actually read.
  if (text.size() > kMaxInputFileBytes) throw InputError(path, "the file is larger than an input file may be");
  return text;
}

// The text is a temporary that lives until parse_landxml has returned, which is long enough for
// the views the Reader holds.
ImportedAlignment read_landxml(const std::string& path, const std::string& alignment_name) {
  return parse_landxml(read_landxml_text(path), path, alignment_name);
}

ImportedAlignment parse_landxml(std::string_view text, const std::string& file,
                                const std::string& alignment_name) {
  Reader reader(text, file);
  return reader.read(alignment_name);
}

// Parses the text and lists the names without reading units or geometry, so it also works for a
// file whose alignments would be refused. An alignment without a name gives an empty string, and
// no alignment gives an empty list.
std::vector<std::string> landxml_alignment_names(std::string_view text, const std::string& file) {
  Reader reader(text, file);
  std::vector<std::string> names;
  for (const pugi::xml_node& a : reader.alignments(reader.parse())) names.push_back(a.attribute("name").value());
  return names;
}

// Reduces the alignment to what the route builder takes: the start and each element's signed radii
// and length, still in the file's unit. The element's index travels as the source row, so an error
// from the builder can be traced to the element in the file.
ElementChainInput to_element_chain(const ImportedAlignment& alignment) {
  ElementChainInput chain{alignment.start_station, alignment.start, alignment.start_bearing, {}};
  for (const ImportedElement& e : alignment.elements)
    chain.elements.push_back({e.radius_start.radius(), e.radius_end.radius(), e.length, e.index});
  return chain;
}

// Builds the route and returns the end point and bearing of each element given, in order, so the
// result can be matched with the chain by position. Errors of the builder pass through to the
// caller.
std::vector<RoutePoint> lay_element_ends(const ElementChainInput& chain) {
  const InterchangeRoute route = build_element_route(chain);
  // The end of an element is the start of the next row of another source
  // row (an S-spiral is built as two rows of one source row), or the end row.
  std::vector<RoutePoint> ends;
  const std::vector<ElementRow>& rows = route.rows();
  // The loop stops before the end row, which is no element, and this also keeps rows[j + 1] valid.
  for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
    // The first half of a split spiral ends at the inflection point, not at an end the file knows,
    // so it is passed over. Rows with the parts 0, 1, 2 and the end row give two ends, taken from
    // the third and the fourth row.
    const bool last_part = rows[j].part == 0 || rows[j].part == 2;
    if (last_part) ends.push_back({rows[j + 1].el_x, rows[j + 1].el_y, rows[j + 1].el_bearing});
  }
  return ends;
}

// Gives the route on the heap with sole ownership passing to the caller. A chain that cannot be
// built throws, so the pointer returned is not null.
std::unique_ptr<InterchangeRoute> lay_element_route(const ElementChainInput& chain) {
  return std::make_unique<InterchangeRoute>(build_element_route(chain));
}

}  // namespace kelvarn::alignment::landxml
