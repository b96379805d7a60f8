// The bridge as an IFC4X3_ADD2 model: the STEP text and the entities.
#include "output/ifc/ifc_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <system_error>

#include "common/failure.h"

namespace kelvarn::output::ifc {

using alignment::kPi;
using alignment::kTwoPi;
using alignment::landxml::ElementType;
using alignment::landxml::ImportedRadius;
using alignment::landxml::LinearUnit;

namespace step {

// Appends the shortest decimal that reads back as the same double, reshaped to STEP's rules: 25
// becomes "25.", 1e-05 becomes "1.E-05". The geometry helpers reach this function through reals or
// real, so number formatting has one place to change.
void append_real(std::string& out, double value) {
  require_finite(value, "a number of the IFC file");
  // Negative zero compares equal to zero as well, so it is written as "0." and leaves no "-0." in
  // the file.
  if (value == 0) {
    out += "0.";
    return;
  }
  // std::to_chars without a precision needs about 24 characters at most for a double, so 64 leaves
  // ample room.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) throw ComputeError("a number of the IFC file cannot be written");
  // STEP writes a real with its point, and its exponent as E.
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  // Without an exponent, e is npos and substr(0, npos) yields the whole text, so the mantissa is
  // right in both cases.
  const std::size_t e = text.find('e');
  const std::string_view mantissa = text.substr(0, e);
  out += mantissa;
  // A mantissa such as "1" from "1e-05" has no point of its own, and STEP would take a bare "25"
  // for an integer.
  if (mantissa.find('.') == std::string_view::npos) out += '.';
  if (e != std::string_view::npos) {
    out += 'E';
    out += text.substr(e + 1);
  }
}

// The same text as append_real, for callers that build an argument by concatenation.
std::string real(double value) {
  std::string text;
  append_real(text, value);
  return text;
}

namespace {

// The next code point of UTF-8 text from `i`, or U+FFFD for a byte that
// does not start a well-formed sequence (which is then skipped alone).
char32_t next_code_point(std::string_view text, std::size_t& i) {
  // The cast to unsigned char matters: a plain char may be signed, and the comparisons and shifts
  // below need byte values from 0 to 255.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // count is the number of continuation bytes that follow the lead byte, so a sequence is count +
  // 1 bytes long.
  int count = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    count = 1, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 2, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 3, cp = lead & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // i + count is the index of the sequence's last byte. A sequence cut off by the end of the text
  // gives up its lead byte alone, and the bytes after it are examined afresh.
  if (i + count >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= count; ++k) {
    // Continuation bytes have the form 10xxxxxx. On a mismatch i advances by one byte, so a valid
    // character that follows a broken lead byte is still read.
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by count: the smallest code point that needs that many continuation bytes. It rejects
  // overlong forms; the bytes C0 80 would decode to 0, which is below 0x80. Surrogates and values
  // above 0x10FFFF are rejected with them.
  constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < smallest[count] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(count) + 1;
  return cp;
}

// Writes the lowest `digits` hexadecimal digits, highest first and padded with zeros; bits above
// them are dropped. string() asks for 4 digits up to 0xFFFF and for 8 beyond, so nothing is lost
// there.
void append_hex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (int d = digits - 1; d >= 0; --d) out += hex[(value >> (4 * d)) & 0xF];
}

}  // namespace

// Quotes UTF-8 text as a STEP string. Printable ASCII passes through with apostrophe and backslash
// doubled; other characters become hexadecimal runs, so "Brücke" gives 'Br\X2\00FC\X0\cke'.
// Malformed bytes appear as FFFD. The surrounding apostrophes are included, so callers must not
// add their own.
std::string string(std::string_view utf8) {
  std::string out = "'";
  enum class Run { ascii, x2, x4 } run = Run::ascii;
  const auto close = [&] {
    if (run != Run::ascii) out += "\\X0\\";
    run = Run::ascii;
  };
  // The loop has no increment of its own: next_code_point advances i by at least one byte on each
  // of its paths, which is what ends the loop.
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = next_code_point(utf8, i);
    if (cp >= 0x20 && cp <= 0x7E) {
      // A run must be closed before ASCII is written, or a reader would take the letters for
      // further hexadecimal digits.
      close();
      if (cp == '\'') out += "''";
      else if (cp == '\\') out += "\\\\";
      else out += static_cast<char>(cp);
    } else if (cp <= 0xFFFF) {
      // Going from a 4-digit to an 8-digit run, or back, closes the old run first, because the
      // digits are grouped by the directive that opened them.
      if (run != Run::x2) {
        close();
        out += "\\X2\\";
        run = Run::x2;
      }
      append_hex(out, cp, 4);
    } else {
      if (run != Run::x4) {
        close();
        out += "\\X4\\";
        run = Run::x4;
      }
      append_hex(out, cp, 8);
    }
  }
  // A text that ends in a non-ASCII character still has its run open here; closing does nothing if
  // the last character was ASCII.
  close();
  return out + "'";
}

// Hashes a key to 128 bits and writes them in the 22-character form of an IFC GlobalId. There is
// no random part: the same key gives the same id in each run, so a bridge exported again keeps its
// ids. Changing a key therefore changes the identity of the entity.
std::string global_id(std::string_view key) {
  // FNV-1a, 128 bits: offset basis and prime as the FNV authors publish them.
  __extension__ typedef unsigned __int128 u128;
  const u128 prime = (u128{1} << 88) | 0x13B;
  u128 h = (u128{0x6c62272e07bb0142ULL} << 64) | 0x62b821756295c58dULL;
  for (const char c : key) {
    // FNV-1a applies the exclusive-or before the multiplication. The cast keeps bytes above 0x7F
    // from being sign-extended, which would make the ids depend on the platform's char.
    h ^= static_cast<unsigned char>(c);
    h *= prime;
  }
  // The digit order of the IFC GlobalId: digits, capitals, small letters, then _ and $. It differs
  // from the usual base64 alphabet and must stay as it is.
  static constexpr char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  std::string id(22, '0');
  // 22 characters of 6 bits would hold 132 bits, so the first one carries just the top 2 bits of
  // the hash and is 0, 1, 2 or 3. The other 21 take 6 bits each, 2 + 126 = 128.
  id[0] = alphabet[static_cast<unsigned>(h >> 126)];
  for (int k = 1; k < 22; ++k) id[static_cast<std::size_t>(k)] = alphabet[static_cast<unsigned>((h >> (6 * (21 - k))) & 0x3F)];
  return id;
}

// Turns seconds since 1970-01-01 into "YYYY-MM-DDThh:mm:ss" by integer arithmetic, with no time
// zone or locale involved. For 0 seconds the day count becomes 719468, and the steps below give
// year 1970, month 1, day 1.
std::string iso_time(std::int64_t seconds) {
  // Days to the civil date (proleptic Gregorian), after H. Hinnant.
  std::int64_t days = seconds / 86400, rest = seconds % 86400;
  // C++ division truncates toward zero, so times before 1970 need a borrowed day: -1 second gives
  // day -1 and rest 86399, which is 1969-12-31T23:59:59.
  if (rest < 0) rest += 86400, --days;
  days += 719468;
  // An era is 400 years or 146097 days. Subtracting 146096 first makes the division round down for
  // negative day counts.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Counts months from March, so that the leap day falls at the end of the counted year. mp runs
  // from 0 for March to 11 for February.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the counted year that began the March before, so the calendar
  // year is one higher for them.
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  // The format has room for four digits of year; the check also keeps the cast to int below in
  // range.
  if (year < 0 || year > 9999) throw ComputeError("time stamp of the IFC file beyond the years 0 to 9999");
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(year), static_cast<int>(month),
                static_cast<int>(day), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return text;
}

}  // namespace step

namespace {

// Appends in place without a temporary string, since it runs for each entity number and reference
// written.
void append_int(std::string& out, int value) {
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, static_cast<std::size_t>(end - text));
}

// The reference to an entity, "#12" for 12. Ids come from Builder::add and start at 1; the helpers
// that accept 0 as "none" test for it before calling this.
std::string ref(int id) {
  std::string out(1, '#');
  append_int(out, id);
  return out;
}

// A STEP list of references, "(#3,#7)". An empty vector gives "()", so relation returns early
// rather than write one.
std::string refs(const std::vector<int>& ids) {
  std::string out = "(";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) out += ',';
    out += ref(ids[i]);
  }
  return out + ")";
}

// Arguments joined by commas.  A braced list is evaluated in order, so the
// entities its items create are numbered in the order they are written.
std::string cat(std::initializer_list<std::string> items) {
  std::string out;
  bool first = true;
  for (const std::string& item : items) {
    if (!first) out += ',';
    out += item;
    first = false;
  }
  return out;
}

// A parenthesised STEP list of reals, as coordinates and direction ratios need it. The reserve of
// 24 characters a value just avoids regrowth; longer texts would still fit.
std::string reals(std::initializer_list<double> values) {
  std::string out;
  out.reserve(24 * values.size() + 2);
  out += '(';
  bool first = true;
  for (const double v : values) {
    if (!first) out += ',';
    step::append_real(out, v);
    first = false;
  }
  out += ')';
  return out;
}

// Wraps a length in its type name, which STEP requires where an attribute may hold one of several
// measure types, such as property values and the start and length of a curve segment.
std::string length_measure(double v) { return "IFCLENGTHMEASURE(" + step::real(v) + ")"; }

// A direction counter-clockwise from IFC x, of a Kelvarn bearing.
double ifc_direction(double bearing) {
  // A bearing counts clockwise from north and an IFC angle counter-clockwise from east, hence pi/2
  // minus the bearing. East, pi/2, gives 0; south, pi, gives -pi/2 and then 3 pi/2 after the next
  // line.
  double a = std::fmod(kPi / 2 - require_finite(bearing, "a bearing of the IFC file"), kTwoPi);
  if (a < 0) a += kTwoPi;
  // A tiny negative angle plus a full turn can round to exactly a full turn; this keeps the result
  // below it.
  if (a >= kTwoPi) a = 0;
  return a;
}

// The IFC radius (positive turning left, 0 for a straight) of a Kelvarn one.
double ifc_radius(const ImportedRadius& r) { return r.is_infinite() ? 0.0 : -r.value(); }
// Carries on the convention of ifc_radius, where 0 stands for a straight: its curvature is 0, and
// no division by zero occurs.
double curvature(double ifc_r) { return ifc_r == 0 ? 0.0 : 1.0 / ifc_r; }

// Writes the model as one growing text. Each helper appends its entities to data_ and returns the
// number of the last one, which later entities use as a reference, so an entity is written after
// those it refers to. text() runs the steps in the order their shared ids need: units and
// contexts, then project, site and bridge, then the alignment and the decks. The model is held by
// reference and must outlive the builder.
class Builder {
 public:
  explicit Builder(const BridgeModel& model) : m_(model) {}
  std::string text(std::string_view file_name);

 private:
  // Appends one numbered entity and returns its number. Nested calls of add in the arguments have
  // finished before this body starts, so their lines stand complete ahead of this one. Numbers
  // start at 1, which leaves 0 free to mean "no entity" in local_placement and prop.
  int add(std::string_view type, std::string_view arguments) {
    data_ += '#';
    append_int(data_, ++count_);
    data_ += '=';
    data_ += type;
    data_ += '(';
    data_ += arguments;
    data_ += ");\n";
    return count_;
  }
  // The quoted GlobalId of a key under the source key; two entities of one
  // key are refused rather than written with one id.
  std::string guid(const std::string& key) {
    const std::string id = step::global_id(m_.source_key + "|" + key);
    // The set holds the ids, not the keys, so it would also catch two different keys that hash
    // alike. A new kind of entity needs a key prefix of its own.
    if (!ids_.insert(id).second) throw ComputeError("two IFC entities of one key: " + key);
    return "'" + id + "'";
  }
  // These helpers take IFC axes, x east and y north. Kelvarn points have x north and y east, so
  // callers pass them as (p.y, p.x).
  int point2(double x, double y) { return add("IFCCARTESIANPOINT", reals({x, y})); }
  int point3(double x, double y, double z) { return add("IFCCARTESIANPOINT", reals({x, y, z})); }
  int direction2(double x, double y) { return add("IFCDIRECTION", reals({x, y})); }
  int direction3(double x, double y, double z) { return add("IFCDIRECTION", reals({x, y, z})); }
  // A parent line through the origin along (1, slope).
  int line(double slope) {
    // The vector's length is 1, so the parent line is described by its direction alone; where a
    // segment really lies comes from its own placement.
    const int origin = point2(0, 0);
    return add("IFCLINE", cat({ref(origin), ref(add("IFCVECTOR", ref(direction2(1, slope)) + ",1."))}));
  }
  // A 2D placement at the origin without a direction, which IFC reads as axes that are not turned.
  // Circles, clothoids and parabolas sit on it as parent curves.
  int origin2() { return add("IFCAXIS2PLACEMENT2D", ref(point2(0, 0)) + ",$"); }
  // angle is in radians counter-clockwise from IFC x, as ifc_direction returns it, not a bearing.
  int placement2(double x, double y, double angle) {
    return add("IFCAXIS2PLACEMENT2D", cat({ref(point2(x, y)), ref(direction2(std::cos(angle), std::sin(angle)))}));
  }
  // A placement turned about the vertical by angle, in radians from IFC x. With relative_to 0 it
  // is written as "$" and is absolute; otherwise the coordinates are those of the parent
  // placement.
  int local_placement(int relative_to, double x, double y, double z, double angle) {
    const int axes = add("IFCAXIS2PLACEMENT3D", cat({ref(point3(x, y, z)), ref(direction3(0, 0, 1)),
                                                     ref(direction3(std::cos(angle), std::sin(angle), 0))}));
    return add("IFCLOCALPLACEMENT", (relative_to ? ref(relative_to) : "$") + "," + ref(axes));
  }
  // Writes one relationship entity. IFC types differ in which side comes first: aggregation and
  // nesting name the relating object first, while containment and reference in a spatial structure
  // name the related objects first, for which callers pass relating_first = false.
  void relation(std::string_view type, const std::string& key, int relating, const std::vector<int>& related,
                bool relating_first = true) {
    // Returns before guid is called, so a skipped relationship uses up no key. A deck without
    // members or a model without decks thus leaves no empty list behind.
    if (related.empty()) return;
    const std::string head = guid(key) + ",$,$,$,";
    add(type, relating_first ? head + ref(relating) + "," + refs(related) : head + refs(related) + "," + ref(relating));
  }
  // Writes the values, the set that holds them and the relationship that attaches it to the
  // object. The two ids derive from the object's key with "/pset" and "/pset-rel", so one key can
  // carry a single property set.
  void property_set(const std::string& key, const std::string& name, int object, const std::vector<std::string>& values) {
    std::vector<int> props;
    for (const std::string& v : values) props.push_back(add("IFCPROPERTYSINGLEVALUE", v));
    const int pset = add("IFCPROPERTYSET", guid(key + "/pset") + ",$," + step::string(name) + ",$," + refs(props));
    add("IFCRELDEFINESBYPROPERTIES", guid(key + "/pset-rel") + ",$,$,$,(" + ref(object) + ")," + ref(pset));
  }
  // The argument text of one property; value must already carry its measure type, such as
  // IFCLABEL(...). Without a unit, "$" leaves the project's units in force, and the girder angles
  // pass degree_ instead.
  static std::string prop(const std::string& name, const std::string& value, int unit = 0) {
    return step::string(name) + ",$," + value + "," + (unit ? ref(unit) : "$");
  }

  void units();
  void contexts();
  void alignment();
  int horizontal_curve();
  int gradient_curve(int base_curve);
  void referents(int placement, int basis_curve);
  void decks();
  int girder(const Deck& deck, const Girder& g, int part_placement);

  const BridgeModel& m_;
  std::string data_;
  // The number of the last entity written; add raises it before use, so the first entity is #1.
  int count_ = 0;
  // The GlobalIds given out so far, without their quotes, for the check in guid.
  std::set<std::string> ids_;
  // Numbers of entities that later steps refer to. They are 0 until the step that writes them has
  // run, so calling the steps out of order would write references to #0.
  int units_ = 0, degree_ = 0;
  int context_ = 0, axis_context_ = 0, footprint_context_ = 0, body_context_ = 0;
  int project_ = 0, bridge_ = 0, bridge_placement_ = 0, alignment_ = 0;
};

// Declares the length unit of the alignment and radians as the project's units. Coordinates are
// written unscaled elsewhere, so this declaration alone tells a reader what they measure.
void Builder::units() {
  int length = 0;
  if (m_.alignment.unit == LinearUnit::meter) {
    length = add("IFCSIUNIT", "*,.LENGTHUNIT.,$,.METRE.");
  } else {
    const int metre = add("IFCSIUNIT", "*,.LENGTHUNIT.,$,.METRE.");
    const int dims = add("IFCDIMENSIONALEXPONENTS", "1,0,0,0,0,0,0");
    const bool survey = m_.alignment.unit == LinearUnit::us_survey_foot;
    // The two feet differ by 2 parts in a million: 1200/3937 is about 0.3048006 m. At a coordinate
    // of 500000 feet that shifts a point by about one foot, so the two must not be interchanged.
    const int factor = add("IFCMEASUREWITHUNIT", length_measure(survey ? 1200.0 / 3937.0 : 0.3048) + "," + ref(metre));
    length = add("IFCCONVERSIONBASEDUNIT",
                 ref(dims) + ",.LENGTHUNIT.," + step::string(survey ? "US SURVEY FOOT" : "FOOT") + "," + ref(factor));
  }
  const int radian = add("IFCSIUNIT", "*,.PLANEANGLEUNIT.,$,.RADIAN.");
  // Only these two units go into the assignment. degree_, written below, stays out of it and is
  // named by the properties that use it.
  units_ = add("IFCUNITASSIGNMENT", refs({length, radian}));
  // The girder angles keep the degrees of the tables, with their unit.
  const int none = add("IFCDIMENSIONALEXPONENTS", "0,0,0,0,0,0,0");
  const int factor = add("IFCMEASUREWITHUNIT", "IFCPLANEANGLEMEASURE(" + step::real(kPi / 180) + ")," + ref(radian));
  degree_ = add("IFCCONVERSIONBASEDUNIT", ref(none) + ",.PLANEANGLEUNIT.,'DEGREE'," + ref(factor));
}

// Writes the 3D model context and its subcontexts for axis, footprint and body, whose numbers the
// shape representations need. The asterisks mark attributes that a subcontext derives from its
// parent.
void Builder::contexts() {
  const int origin = add("IFCAXIS2PLACEMENT3D", ref(point3(0, 0, 0)) + ",$,$");
  context_ = add("IFCGEOMETRICREPRESENTATIONCONTEXT", "$,'Model',3,1.E-05," + ref(origin) + ",$");
  const auto sub = [&](const char* id) {
    return add("IFCGEOMETRICREPRESENTATIONSUBCONTEXT",
               std::string("'") + id + "','Model',*,*,*,*," + ref(context_) + ",$,.MODEL_VIEW.,$");
  };
  axis_context_ = sub("Axis");
  footprint_context_ = sub("FootPrint");
  body_context_ = sub("Body");
}

// The horizontal alignment's geometry: one curve segment per element and
// the zero-length closing segment.
int Builder::horizontal_curve() {
  std::vector<int> segments;
  const auto& elements = m_.alignment.elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto& e = elements[i];
    // The radii already have the IFC sign here: a right-hand curve of 300 arrives as -300 and a
    // straight end as 0.
    const double r1 = ifc_radius(e.radius_start), r2 = ifc_radius(e.radius_end);
    const double length = require_finite(e.length, "an element length of the IFC file");
    // The placement carries the start point and the start direction of the element. The parent
    // curve is written around the origin, and the segment's piece of it is moved here.
    const int placement = placement2(e.start.y, e.start.x, ifc_direction(e.bearing_start));
    double start = 0, signed_length = length;
    int parent = 0;
    if (e.kind == ElementType::line) {
      parent = line(0);
    } else if (e.kind == ElementType::curve) {
      parent = add("IFCCIRCLE", ref(origin2()) + "," + step::real(std::abs(r1)));
      // A circle's radius is written without sign, so the sense of turning goes into the length: a
      // right-hand arc of length 80 is written as -80 and runs clockwise.
      if (r1 < 0) signed_length = -length;
    } else {
      // Curvature grows linearly from k1 to k2. From a straight to a left radius of 500 over 100,
      // A |A| is 100 / 0.002 = 50000 and the start is 0. The same curve run backwards has k1 =
      // 0.002 and k2 = 0, so A |A| is -50000 and the start is -100: it ends at the inflection
      // point.
      const double k1 = curvature(r1), k2 = curvature(r2);
      // A |A| = L / (k2 - k1); the start lies k1 A |A| from the inflection point.
      const double a_abs_a = divide(length, k2 - k1, "clothoid constant (equal end curvatures)");
      // The constant takes the sign of A |A|, so 50000 gives about 223.6 and -50000 gives about
      // -223.6. The sign tells a clothoid whose curvature increases from one whose curvature
      // decreases.
      const double a = std::copysign(std::sqrt(std::abs(a_abs_a)), a_abs_a);
      start = k1 * a_abs_a;
      parent = add("IFCCLOTHOID", ref(origin2()) + "," + step::real(a));
    }
    const bool last = i + 1 == elements.size();
    // Compares the radius at this element's end with that at the next one's start, exactly and
    // without tolerance. A straight meeting a clothoid that starts straight compares 0 with 0 and
    // counts as the same curvature.
    const bool same_curvature = !last && r2 == ifc_radius(elements[i + 1].radius_start);
    const char* transition = same_curvature ? ".CONTSAMEGRADIENTSAMECURVATURE." : ".CONTSAMEGRADIENT.";
    segments.push_back(add("IFCCURVESEGMENT", std::string(transition) + "," + ref(placement) + "," +
                                                  length_measure(start) + "," + length_measure(signed_length) + "," +
                                                  ref(parent)));
  }
  // The closing segment has no length but fixes the end point and end direction. back() needs at
  // least one element, which alignment() checks before it calls here.
  const auto& last = elements.back();
  const int placement = placement2(last.end.y, last.end.x, ifc_direction(last.bearing_end));
  const int closing = line(0);
  segments.push_back(add("IFCCURVESEGMENT", ".DISCONTINUOUS.," + ref(placement) + "," + length_measure(0) + "," +
                                                length_measure(0) + "," + ref(closing)));
  return add("IFCCOMPOSITECURVE", refs(segments) + ",.F.");
}

// The profile's geometry over the horizontal curve, in the plane of
// distance along and height; lengths are horizontal.
int Builder::gradient_curve(int base_curve) {
  std::vector<int> segments;
  // Stations become distances from the alignment's start: with a start station of 1000, a profile
  // segment at 1250 begins at 250.
  const double s0 = m_.alignment.start_station;
  // Overwritten by each segment, so after the loop they hold distance, height and gradient at the
  // end of the last one, where the closing segment goes.
  double end_d = 0, end_h = 0, end_g = 0;
  for (const VerticalSegment& v : m_.profile) {
    const double d = require_finite(v.station - s0, "a profile station of the IFC file");
    const double l = v.horizontal_length, h = v.start_height, g1 = v.start_gradient, g2 = v.end_gradient;
    const int placement = add("IFCAXIS2PLACEMENT2D", cat({ref(point2(d, h)), ref(direction2(1, g1))}));
    int parent = 0;
    if (v.kind == VerticalSegment::Kind::constant_gradient) {
      parent = line(g1);
      end_h = h + g1 * l;
    } else {
      // Height over the segment is h + g1 x + a2 x². With gradients 0.02 and -0.02 over 100, a2 is
      // -0.04 / 200 = -0.0002, and the end height is h + 2 - 2 = h.
      const double a2 = divide(g2 - g1, 2 * l, "parabola of the profile (zero length)");
      parent = add("IFCPOLYNOMIALCURVE", ref(origin2()) + ",(0.,1.)," + reals({0, g1, a2}) + ",$");
      end_h = h + g1 * l + a2 * l * l;
    }
    end_d = d + l;
    // A constant gradient ends as it began, so end_gradient is ignored for that kind.
    end_g = v.kind == VerticalSegment::Kind::constant_gradient ? g1 : g2;
    segments.push_back(add("IFCCURVESEGMENT", ".CONTSAMEGRADIENT.," + ref(placement) + "," + length_measure(0) + "," +
                                                  length_measure(l) + "," + ref(parent)));
  }
  const int placement = add("IFCAXIS2PLACEMENT2D", cat({ref(point2(end_d, end_h)), ref(direction2(1, end_g))}));
  const int closing = line(end_g);
  segments.push_back(add("IFCCURVESEGMENT", ".DISCONTINUOUS.," + ref(placement) + "," + length_measure(0) + "," +
                                                length_measure(0) + "," + ref(closing)));
  // The gradient curve refers to the horizontal curve as its base, which is why that one must be
  // written first.
  return add("IFCGRADIENTCURVE", refs(segments) + ",.F.," + ref(base_curve) + ",$");
}

// Writes a referent for the start and one for each station equation, placed by distance along the
// basis curve and nested under the alignment. It needs alignment_ to be set already.
void Builder::referents(int placement, int basis_curve) {
  const double s0 = m_.alignment.start_station;
  // along is the continuous distance from the start that positions the referent; station and
  // incoming are just the figures shown there, ahead of and behind a break.
  struct Station {
    double along, station;
    std::optional<double> incoming;
  };
  // The start has no incoming station, so its property set holds "Station" alone.
  std::vector<Station> stations{{0, s0, std::nullopt}};
  // sta_internal gives the position, because the back and ahead stations jump at a break. With a
  // start of 1000, an equation at internal station 1500 lies at 500 along, whatever its two labels
  // say.
  for (const auto& eq : m_.alignment.equations) stations.push_back({eq.sta_internal - s0, eq.sta_ahead, eq.sta_back});
  std::vector<int> nested;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const Station& s = stations[i];
    const std::string key = "alignment/referent/" + std::to_string(i);
    const int point = add("IFCPOINTBYDISTANCEEXPRESSION", length_measure(s.along) + ",$,$,$," + ref(basis_curve));
    const int linear = add("IFCLINEARPLACEMENT",
                           ref(placement) + "," + ref(add("IFCAXIS2PLACEMENTLINEAR", ref(point) + ",$,$")) + ",$");
    // Index 0 is the start, so the equations are numbered from 1 in the model's order.
    const std::string name = i == 0 ? "start station" : "broken chain " + std::to_string(i);
    const int referent = add("IFCREFERENT", guid(key) + ",$," + step::string(name) + ",$,$," + ref(linear) + ",$,.STATION.");
    std::vector<std::string> props{prop("Station", length_measure(s.station))};
    if (s.incoming) props.push_back(prop("IncomingStation", length_measure(*s.incoming)));
    property_set(key, "Pset_Stationing", referent, props);
    nested.push_back(referent);
  }
  relation("IFCRELNESTS", "alignment/referents", alignment_, nested);
}

// Writes the alignment twice over, as geometry (composite and gradient curve) and as semantic
// layouts (segments with their design values). Both are derived from the same elements and
// profile, so a change of sign, radius or length has to be made in both.
void Builder::alignment() {
  // Must come first: the horizontal curve and the closing layout segment below take
  // elements.back().
  if (m_.alignment.elements.empty()) throw ComputeError("an IFC alignment of no element");
  const int placement = local_placement(0, 0, 0, 0, 0);
  const int horizontal = horizontal_curve();
  std::vector<int> representations;
  // The curve the referents are measured along: the horizontal curve, or the gradient curve if
  // there is a profile.
  int axis = horizontal;
  // Without a profile the plan curve itself is the axis; with one it becomes the footprint, and
  // the 3D gradient curve is the axis.
  if (m_.profile.empty()) {
    representations.push_back(
        add("IFCSHAPEREPRESENTATION", ref(axis_context_) + ",'Axis','Curve2D',(" + ref(horizontal) + ")"));
  } else {
    axis = gradient_curve(horizontal);
    representations.push_back(
        add("IFCSHAPEREPRESENTATION", ref(footprint_context_) + ",'FootPrint','Curve2D',(" + ref(horizontal) + ")"));
    representations.push_back(
        add("IFCSHAPEREPRESENTATION", ref(axis_context_) + ",'Axis','Curve3D',(" + ref(axis) + ")"));
  }
  const int shape = add("IFCPRODUCTDEFINITIONSHAPE", "$,$," + refs(representations));
  alignment_ = add("IFCALIGNMENT", guid("alignment") + ",$," + step::string(m_.alignment.name) + ",$,$," +
                                       ref(placement) + "," + ref(shape) + ",$");
  // The alignment belongs to the project and is merely referenced by the bridge, whose
  // relationship lists the related objects first.
  relation("IFCRELAGGREGATES", "alignment/aggregates", project_, {alignment_});
  relation("IFCRELREFERENCEDINSPATIALSTRUCTURE", "alignment/referenced", bridge_, {alignment_}, false);

  // The semantic layouts: one segment per element, then the closing one.
  std::vector<int> layouts;
  std::vector<int> segments;
  const int h = add("IFCALIGNMENTHORIZONTAL", guid("alignment/horizontal") + ",$,$,$,$,$,$");
  // Writes the design parameters and the segment that carries them. i goes into the key, so it
  // must differ between calls; the closing segment uses elements.size(), one past the last
  // element.
  const auto horizontal_segment = [&](std::size_t i, Point p, double bearing, double r1, double r2, double length,
                                      const char* kind) {
    const int design = add("IFCALIGNMENTHORIZONTALSEGMENT",
                           "$,$," + ref(point2(p.y, p.x)) + "," + step::real(ifc_direction(bearing)) + "," +
                               step::real(r1) + "," + step::real(r2) + "," + step::real(length) + ",$," + kind);
    segments.push_back(add("IFCALIGNMENTSEGMENT",
                           guid("alignment/horizontal/" + std::to_string(i)) + ",$,$,$,$,$,$," + ref(design)));
  };
  const auto& elements = m_.alignment.elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto& e = elements[i];
    // The same three-way choice as in horizontal_curve: whatever is neither line nor curve is a
    // clothoid.
    const char* kind = e.kind == ElementType::line ? ".LINE." : e.kind == ElementType::curve ? ".CIRCULARARC." : ".CLOTHOID.";
    horizontal_segment(i, e.start, e.bearing_start, ifc_radius(e.radius_start), ifc_radius(e.radius_end), e.length, kind);
  }
  // Mirrors the zero-length closing segment of the geometry, so layout and curve have the same
  // number of segments.
  horizontal_segment(elements.size(), elements.back().end, elements.back().bearing_end, 0, 0, 0, ".LINE.");
  relation("IFCRELNESTS", "alignment/horizontal/segments", h, segments);
  layouts.push_back(h);

  if (!m_.profile.empty()) {
    // The vector is reused; the horizontal segments have been written into their relationship by
    // now.
    segments.clear();
    const int v = add("IFCALIGNMENTVERTICAL", guid("alignment/vertical") + ",$,$,$,$,$,$");
    const double s0 = m_.alignment.start_station;
    double end_d = 0, end_h = 0, end_g = 0;
    for (std::size_t i = 0; i < m_.profile.size(); ++i) {
      const VerticalSegment& p = m_.profile[i];
      const bool parabola = p.kind == VerticalSegment::Kind::parabolic_arc;
      const double d = p.station - s0, l = p.horizontal_length;
      // Length over change of gradient: 100 / (-0.02 - 0.02) = -2500 for a crest, and positive for
      // a sag. A constant gradient has no radius and gets "$".
      const std::string radius =
          parabola ? step::real(divide(l, p.end_gradient - p.start_gradient, "radius of a vertical curve")) : "$";
      const int design = add("IFCALIGNMENTVERTICALSEGMENT",
                             "$,$," + step::real(d) + "," + step::real(l) + "," + step::real(p.start_height) + "," +
                                 step::real(p.start_gradient) + "," + step::real(parabola ? p.end_gradient : p.start_gradient) +
                                 "," + radius + (parabola ? ",.PARABOLICARC." : ",.CONSTANTGRADIENT."));
      segments.push_back(add("IFCALIGNMENTSEGMENT",
                             guid("alignment/vertical/" + std::to_string(i)) + ",$,$,$,$,$,$," + ref(design)));
      end_d = d + l;
      end_g = parabola ? p.end_gradient : p.start_gradient;
      // The mean gradient times the length, which equals the parabola's end height in
      // gradient_curve, so both closing segments lie at the same height.
      end_h = p.start_height + (parabola ? (p.start_gradient + p.end_gradient) / 2 : p.start_gradient) * l;
    }
    const int design = add("IFCALIGNMENTVERTICALSEGMENT", "$,$," + step::real(end_d) + ",0.," + step::real(end_h) + "," +
                                                              step::real(end_g) + "," + step::real(end_g) +
                                                              ",$,.CONSTANTGRADIENT.");
    segments.push_back(add("IFCALIGNMENTSEGMENT", guid("alignment/vertical/" + std::to_string(m_.profile.size())) +
                                                      ",$,$,$,$,$,$," + ref(design)));
    relation("IFCRELNESTS", "alignment/vertical/segments", v, segments);
    layouts.push_back(v);
  }
  // Nests the horizontal and, if present, the vertical layout under the alignment, in that order.
  relation("IFCRELNESTS", "alignment/layouts", alignment_, layouts);
  // Comes last because it needs alignment_ and the basis curve chosen above.
  referents(placement, axis);
}

// Writes one girder as a beam with an axis line, a box body and its properties, and returns its
// number for the deck's list of members. The beam's own x axis runs along the girder in plan; the
// slope is put into the shapes, not into the placement.
int Builder::girder(const Deck& deck, const Girder& g, int part_placement) {
  // The key prefers span_key, while the visible name further down uses span. The bearings build
  // their keys by the same rule.
  const std::string key = "deck/" + deck.name + "/span/" + (g.span_key.empty() ? g.span : g.span_key) +
                          "/girder/" + std::to_string(g.number);
  // IFC axes: x east (Kelvarn y), y north (Kelvarn x).
  const double dx = g.end.y - g.start.y, dy = g.end.x - g.start.x;
  const double plan = std::hypot(dx, dy);
  // Written as a negation so that a length that is not a number is refused too. The divisions by
  // plan below rely on it.
  if (!(plan > 0)) throw ComputeError("girder " + g.span + "-" + std::to_string(g.number) + " of no plan length");
  // Without a known bearing height the girder lies at height 0, and without a slope it is level.
  const double z = g.bearing_top.value_or(0);
  const int axes = add("IFCAXIS2PLACEMENT3D", cat({ref(point3(g.start.y, g.start.x, z)), ref(direction3(0, 0, 1)),
                                                   ref(direction3(dx / plan, dy / plan, 0))}));
  const int placement = add("IFCLOCALPLACEMENT", ref(part_placement) + "," + ref(axes));
  const double slope = g.slope.value_or(0);
  // The axis runs over the plan length and rises by slope times that length: 30 at 0.02 ends 0.6
  // higher.
  const int polyline = add("IFCPOLYLINE", refs({point3(0, 0, 0), point3(plan, 0, slope * plan)}));
  const int axis = add("IFCSHAPEREPRESENTATION", ref(axis_context_) + ",'Axis','Curve3D',(" + ref(polyline) + ")");
  // The nominal body: 1 m wide, D (or 1 m) deep below nothing and above the
  // placement, extruded along the girder for its length.
  const double depth = g.depth.value_or(1.0);
  // The rectangle is centred on its position, so moving it up by half the depth puts its lower
  // edge at the placement height.
  const int section_position = add("IFCAXIS2PLACEMENT2D", ref(point2(0, depth / 2)) + ",$");
  const int section = add("IFCRECTANGLEPROFILEDEF", ".AREA.,$," + ref(section_position) + ",1.," + step::real(depth));
  // Turns the section upright: the extrusion's z axis becomes the girder's x axis, the section's
  // width lies along the girder's y and its depth along z.
  const int solid_position = add("IFCAXIS2PLACEMENT3D", cat({ref(point3(0, 0, 0)), ref(direction3(1, 0, 0)),
                                                             ref(direction3(0, 1, 0))}));
  // The direction is given in the turned axes, where z is along the girder and y is up, so (0,
  // slope, 1) follows the same rise as the axis line.
  const int solid = add("IFCEXTRUDEDAREASOLID", ref(section) + "," + ref(solid_position) + "," +
                                                    ref(direction3(0, slope, 1)) + "," + step::real(g.length));
  const int body = add("IFCSHAPEREPRESENTATION", ref(body_context_) + ",'Body','SweptSolid',(" + ref(solid) + ")");
  const int shape = add("IFCPRODUCTDEFINITIONSHAPE", "$,$," + refs({axis, body}));
  // "L 3-2": deck, span and girder number, as a viewer lists the beams of both decks.
  const std::string name = step::string(deck.name + " " + g.span + "-" + std::to_string(g.number));
  const int beam = add("IFCBEAM", guid(key) + ",$," + name + ",$,$," + ref(placement) + "," + ref(shape) + "," + name +
                                      ",.GIRDER_SEGMENT.");
  // The angles go out as degrees and name degree_ as their unit; without it a reader would take
  // them for the project's radians.
  std::vector<std::string> props{
      prop("Span", "IFCLABEL(" + step::string(g.span) + ")"),
      prop("Deck", "IFCLABEL(" + step::string(deck.name) + ")"),
      prop("Number", "IFCINTEGER(" + std::to_string(g.number) + ")"),
      prop("Length", length_measure(g.length)),
      prop("StartAngle", "IFCPLANEANGLEMEASURE(" + step::real(g.angle_start) + ")", degree_),
      prop("EndAngle", "IFCPLANEANGLEMEASURE(" + step::real(g.angle_end) + ")", degree_),
  };
  // Values the model does not have are left out of the set instead of being written as zero.
  if (g.slope) props.push_back(prop("Slope", "IFCRATIOMEASURE(" + step::real(*g.slope) + ")"));
  if (g.slope_length) props.push_back(prop("SlopeLength", length_measure(*g.slope_length)));
  property_set(key, "Kelvarn_Girder", beam, props);
  return beam;
}

// Writes the deck parts, pier lines and girders, then the bearings, and last the containment of
// girders and bearings in their decks.
void Builder::decks() {
  std::vector<int> parts;
  // What has to be kept of a deck until its bearings are known: its part, the placement its
  // members are relative to, and the members gathered so far.
  struct DeckPart {
    const Deck* deck;
    int part, placement;
    std::vector<int> members;
  };
  std::vector<DeckPart> deck_parts;
  for (const Deck& deck : m_.decks) {
    const std::string key = "deck/" + deck.name;
    const int placement = local_placement(bridge_placement_, 0, 0, 0, 0);
    const int part = add("IFCBRIDGEPART", guid(key) + ",$," + step::string("deck " + deck.name) + ",$,$," +
                                              ref(placement) + ",$,$,.ELEMENT.,.LATERAL.,.SUPERSTRUCTURE.");
    parts.push_back(part);
    // The distinct pier lines of the deck; the first and last are abutments.
    std::vector<const PierLine*> lines;
    for (const PierLine& p : deck.piers) {
      bool seen = false;
      // Pier lines count as one when their stations are exactly equal; the first of them supplies
      // the point and bearing. The order of the model is kept, so it decides which lines come
      // first and last.
      for (const PierLine* q : lines) seen = seen || q->station == p.station;
      if (!seen) lines.push_back(&p);
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const PierLine& p = *lines[k];
      // A deck with a single line makes it an abutment, as it is both first and last.
      const bool abutment = k == 0 || k + 1 == lines.size();
      // The part's x axis points along the bearing of the pier line, and its position is relative
      // to the bridge at height 0.
      const int at = local_placement(bridge_placement_, p.point.y, p.point.x, 0, ifc_direction(p.bearing));
      parts.push_back(add("IFCBRIDGEPART",
                          guid(key + "/pier/" + std::to_string(k + 1)) + ",$," +
                              step::string(deck.name + (abutment ? " abutment " : " pier ") + std::to_string(k + 1)) +
                              "," + step::string("station " + step::real(p.station)) + ",$," + ref(at) +
                              ",$,$,.ELEMENT.,.LATERAL.," + (abutment ? ".ABUTMENT." : ".PIER.")));
    }
    DeckPart dp{&deck, part, placement, {}};
    // The girders are placed relative to the deck's placement, the one passed here, not to the
    // pier lines.
    for (const Girder& g : deck.girders) dp.members.push_back(girder(deck, g, placement));
    deck_parts.push_back(std::move(dp));
  }
  // Deck and pier parts are gathered over the whole loop, so that the bridge gets one relationship
  // for them.
  relation("IFCRELAGGREGATES", "bridge/parts", bridge_, parts);
  for (const Bearing& b : m_.bearings) {
    // Points into deck_parts, which is safe to hold because no deck is added during this loop.
    DeckPart* home = nullptr;
    for (DeckPart& dp : deck_parts) home = dp.deck->name == b.deck ? &dp : home;
    if (!home) throw ComputeError("a bearing of deck " + b.deck + ", which the bridge does not have");
    const std::string key = "deck/" + b.deck + "/span/" + (b.span_key.empty() ? b.span : b.span_key) + "/girder/" +
                            std::to_string(b.girder) + "/bearing/" + b.end;
    // Relative to the deck's placement like the girders, but not turned: its axes stay parallel to
    // those of the bridge.
    const int placement = local_placement(home->placement, b.point.y, b.point.x, b.z, 0);
    const int bearing = add("IFCBEARING", guid(key) + ",$," + step::string(b.span + "-" + std::to_string(b.girder) + " " + b.end) +
                                              ",$,$," + ref(placement) + ",$,$,$");
    std::vector<std::string> props;
    for (const NamedLength& e : b.elevations) props.push_back(prop(e.name, length_measure(e.value)));
    // A bearing without elevations gets no property set, as the set would have no properties to
    // list.
    if (!props.empty()) property_set(key, "Kelvarn_Bearing", bearing, props);
    home->members.push_back(bearing);
  }
  // Waits until the bearings have joined the girders, so that each deck is written with one
  // complete list.
  for (const DeckPart& dp : deck_parts)
    relation("IFCRELCONTAINEDINSPATIALSTRUCTURE", "deck/" + dp.deck->name + "/contains", dp.part, dp.members, false);
}

// Builds the whole file: header, data section and end marks. It hands over data_ and leaves it
// moved from, so a builder serves for one call.
std::string Builder::text(std::string_view file_name) {
  // About 2 kB of entities a girder: the text grows in one buffer.
  std::size_t girders = 0;
  for (const Deck& deck : m_.decks) girders += deck.girders.size();
  // Room for the fixed part plus about 2 kB for each girder and bearing; a wrong estimate costs
  // time, not correctness.
  data_.reserve(65536 + 2048 * (girders + m_.bearings.size()));
  data_ += "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [Alignment-basedReferenceView]'),'2;1');\n"
          "FILE_NAME(" + step::string(file_name) + ",'" + step::iso_time(m_.timestamp) +
          "',(''),(''),'Kelvarn IFC writer','Kelvarn','');\nFILE_SCHEMA(('IFC4X3_ADD2'));\nENDSEC;\nDATA;\n";
  // Units and contexts come before the project, whose entity refers to both.
  units();
  contexts();
  project_ = add("IFCPROJECT", guid("project") + ",$," + step::string(m_.project_name) + ",$,$,$,$,(" + ref(context_) +
                                   ")," + ref(units_));
  // Site and bridge placements are unturned and at the origin, so the world coordinates of girders
  // and piers can be written as they are.
  const int site_placement = local_placement(0, 0, 0, 0, 0);
  const int site = add("IFCSITE", guid("site") + ",$,'site',$,$," + ref(site_placement) + ",$,$,.ELEMENT.,$,$,$,$,$");
  bridge_placement_ = local_placement(site_placement, 0, 0, 0, 0);
  bridge_ = add("IFCBRIDGE", guid("bridge") + ",$," + step::string(m_.bridge_name) + ",$,$," + ref(bridge_placement_) +
                                 ",$,$,.ELEMENT.,.GIRDER.");
  // Links project, site and bridge into one tree, under which the alignment and the deck parts are
  // hung next.
  relation("IFCRELAGGREGATES", "project/site", project_, {site});
  relation("IFCRELAGGREGATES", "site/bridge", site, {bridge_});
  alignment();
  decks();
  data_ += "ENDSEC;\nEND-ISO-10303-21;\n";
  return std::move(data_);
}

}  // namespace

// Uses a fresh builder for each call, so entity numbers start at 1 again and the check for
// repeated ids covers one file.
std::string ifc_text(const BridgeModel& model, std::string_view file_name) {
  return Builder(model).text(file_name);
}

}  // namespace kelvarn::output::ifc
