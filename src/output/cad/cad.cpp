/*
 * Turns a Drawing into the full text of a DXF file and writes it to a path. The drawing is first
 * measured for its extents and every handle is given out; then names are checked and the sections
 * are appended in file order to one buffer, so a reference may point at an object written later.
 * Strings taken from the drawing pass through a conversion to GBK bytes or escapes, and numbers
 * through a writer that refuses non-finite values. Bad input throws ComputeError while the text is
 * still in memory, before the output path is handed to the file writer.
 */
#include "output/cad/cad.h"

#include "common/output_transaction.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "common/angles.h"
#include "common/failure.h"

namespace kelvarn::cad {

// Takes 2.5 to 3 and then back to 2, while 3.5 goes to 4 and stays. For -2.5 the first step gives
// -3, and taking away copysign(1, -2.5) = -1 gives -2. Neither step depends on the current
// floating-point rounding mode.
double round_half_even(double value) {
  double nearest = std::round(value);  // halves away from zero ...
  if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(nearest, 2.0) != 0)
    nearest -= std::copysign(1.0, value);  // ... brought back to the even neighbour
  return nearest;
}

int color_index(double number) {
  // This test has to come first: a NaN fails both range comparisons below, so it would slip
  // through to the cast to int, which is undefined for it.
  if (!std::isfinite(number)) throw ComputeError("a colour number is not a finite number");
  // The range is checked after rounding, so -0.5 becomes 0 and 256.5 becomes 256, both accepted,
  // while 256.6 becomes 257 and is refused.
  const double index = round_half_even(number);
  if (index < kColorByBlock || index > kColorByLayer) {
    std::ostringstream what;
    what << "colour number " << number << " is no colour index (0 to 256)";
    throw ComputeError(what.str());
  }
  return static_cast<int>(index);
}

namespace {

// ---------------------------------------------------------------- extents

void widen(Extents& box, double x, double y, double z) {
  // The first point replaces both corners, so whatever an empty box holds in min and max never
  // mixes into the result.
  if (box.empty) {
    box.min = box.max = {x, y, z};
    box.empty = false;
    return;
  }
  box.min = {std::min(box.min.x, x), std::min(box.min.y, y), std::min(box.min.z, z)};
  box.max = {std::max(box.max.x, x), std::max(box.max.y, y), std::max(box.max.z, z)};
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is one per character in
// well-formed text: a three-byte character counts once. Nothing is decoded, so malformed text
// still gets some count.
std::size_t character_count(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The four corners of a text's estimated glyph box, turned about its
// justification point.
void widen_by_text(Extents& box, const Text& text) {
  // The estimate takes each character to be as wide as the text is high, then applies the width
  // factor: 4 characters of height 2 at factor 0.5 give 4. No font is consulted, so the extents of
  // a drawing with text are approximate.
  const double length = static_cast<double>(character_count(text.text)) * text.height * text.width_factor;
  // Left and bottom are offsets from the justification point along the text's own axes, before
  // rotation. A horizontal alignment that is neither left nor center is treated as right.
  const double left = text.horizontal == HorizontalAlignment::left     ? 0.0
                      : text.horizontal == HorizontalAlignment::center ? -length / 2
                                                                       : -length;
  // A vertical alignment that is neither top nor middle puts the bottom of the box on the
  // justification point.
  const double bottom = text.vertical == VerticalAlignment::top      ? -text.height
                        : text.vertical == VerticalAlignment::middle ? -text.height / 2
                                                                     : 0.0;
  // The rotation is in radians. All four corners are turned and added, because which of them is
  // outermost depends on the angle.
  const double c = std::cos(text.rotation), s = std::sin(text.rotation);
  for (const double u : {left, left + length})
    for (const double v : {bottom, bottom + text.height})
      widen(box, text.position.x + u * c - v * s, text.position.y + u * s + v * c, text.position.z);
}

}  // namespace

// A drawing without entities gives back the box as constructed, and extent_min and extent_max in
// DxfDocument deal with that case. The last branch uses std::get, which throws for an alternative
// other than Text, so a new kind of entity needs its own branch here and in entities().
Extents extents(const Drawing& drawing) {
  Extents box;
  for (const Entity& entity : drawing.entities) {
    if (const auto* line = std::get_if<Line>(&entity)) {
      widen(box, line->start.x, line->start.y, line->start.z);
      widen(box, line->end.x, line->end.y, line->end.z);
    } else if (const auto* polyline = std::get_if<LightweightPolyline>(&entity)) {
      // Polylines count as lying at z = 0, which matches polyline() below: it writes no elevation.
      for (const Vertex& v : polyline->vertices) widen(box, v.x, v.y, 0);
    } else {
      widen_by_text(box, std::get<Text>(entity));
    }
  }
  return box;
}

// ---------------------------------------------------------------- strings

namespace {

// The next code point of the UTF-8 text at `at`, advancing it; U+FFFD for a
// malformed or overlong sequence.
char32_t next_code_point(std::string_view text, std::size_t& at) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // The lead byte is consumed whatever follows, so each call advances by at least one byte and the
  // loop in dxf_string ends on malformed text too.
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  int follow = 0;
  // `least` is the smallest code point that needs this many bytes; a smaller result means an
  // overlong form. C0 80, for instance, decodes to 0, which is below 0x80, and is replaced.
  char32_t cp = 0, least = 0;
  if ((lead & 0xE0) == 0xC0)
    follow = 1, cp = lead & 0x1F, least = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    follow = 2, cp = lead & 0x0F, least = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    follow = 3, cp = lead & 0x07, least = 0x10000;
  else
    return kReplacement;
  for (int k = 0; k < follow; ++k) {
    // The byte that breaks the sequence is not consumed, so it is read as the start of the next
    // character: E4 41 gives U+FFFD and then 'A'.
    if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return kReplacement;
    // Each continuation byte adds six bits: E4 B8 AD starts from 4, and 38 and 2D (hex) follow,
    // giving U+4E2D.
    cp = (cp << 6) | (byte(at++) & 0x3F);
  }
  // Surrogates and values past U+10FFFF are refused as well, so what the callers receive is always
  // a code point that UTF-8 may carry.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

// Expects a 16-bit unit, which fills exactly four digits (U+00E9 becomes \U+00E9). A larger code
// point has to be split in two first, as dxf_string does.
void append_unicode_escape(std::string& out, char32_t unit) {
  std::array<char, 8> hex{};
  std::snprintf(hex.data(), hex.size(), "%04X", static_cast<unsigned>(unit));
  out += "\\U+";
  out += hex.data();
}

}  // namespace

namespace {

// One character from UTF-8 to GBK; the converter is opened once for a
// string, at its first character beyond ASCII.
class GbkEncoder {
 public:
  GbkEncoder() = default;
  ~GbkEncoder() {
    if (ok()) iconv_close(cd_);
  }
  // The object owns its iconv descriptor; a copy would close the same one a second time.
  GbkEncoder(const GbkEncoder&) = delete;
  GbkEncoder& operator=(const GbkEncoder&) = delete;

  // The GBK bytes of the code point, or false when GBK lacks it.
  bool encode(char32_t cp, std::string& out) {
    if (!opened_) {
      // Set before the attempt, so a failed open is not tried again for each character. Every
      // later call then returns false and the caller falls back to escapes.
      opened_ = true;
      cd_ = iconv_open("GBK", "UTF-8");
    }
    if (!ok()) return false;
    // The character is put back into UTF-8 for iconv. There is no one-byte branch: the code point
    // must be 0x80 or more, which dxf_string ensures by handling ASCII itself.
    char utf8[4];
    std::size_t n = 0;
    if (cp < 0x800) {
      utf8[n++] = static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
      utf8[n++] = static_cast<char>(0xE0 | (cp >> 12));
      utf8[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
      utf8[n++] = static_cast<char>(0xF0 | (cp >> 18));
      utf8[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      utf8[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    utf8[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    char gbk[8];
    char* in = utf8;
    char* to = gbk;
    std::size_t in_left = n, out_left = sizeof gbk;
    // Returns the converter to its initial state, so that a character that failed before leaves
    // nothing behind for this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // On this and the other failing returns `out` has not been touched, so the caller can append
    // an escape in place of the character.
    if (iconv(cd_, &in, &in_left, &to, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return false;
    // A double-byte character only: GBK's single bytes are ASCII, which is
    // written as it stands.
    if (to - gbk != 2) return false;
    out.append(gbk, static_cast<std::size_t>(to - gbk));
    return true;
  }

 private:
  // The same value that iconv_open returns on failure, so ok() covers both a converter not opened
  // yet and one that could not be opened.
  static iconv_t none() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }
  bool ok() const { return cd_ != none(); }
  bool opened_ = false;
  iconv_t cd_ = none();
};

}  // namespace

// Makes a string fit for one DXF value line. Control characters become a caret and a letter, so a
// line break inside a text cannot split the group. Other characters become GBK bytes where GBK has
// them, else \U+ escapes; malformed input arrives here as U+FFFD and takes the same path.
std::string dxf_string(std::string_view utf8) {
  std::string out;
  GbkEncoder gbk;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const char32_t cp = next_code_point(utf8, at);
    if (cp < 0x80) {
      if (cp == '^') {
        // The space marks a literal caret; without it, a caret followed by 'J' in the text would
        // read as a line feed.
        out += "^ ";
      } else if (cp < 0x20 || cp == 0x7F) {
        out += '^';
        out += static_cast<char>(cp == 0x7F ? '?' : cp + 0x40);
      } else {
        out += static_cast<char>(cp);
      }
      continue;
    }
    if (gbk.encode(cp, out)) continue;
    if (cp <= 0xFFFF) {
      append_unicode_escape(out, cp);
    } else {
      // Beyond U+FFFF the character is written as a UTF-16 surrogate pair. For U+1F600, v is
      // 0xF600, its upper ten bits give D83D and its lower ten DE00, so the text reads
      // \U+D83D\U+DE00.
      const char32_t v = cp - 0x10000;
      append_unicode_escape(out, 0xD800 + (v >> 10));
      append_unicode_escape(out, 0xDC00 + (v & 0x3FF));
    }
  }
  return out;
}

// A long dash of 1.25, a gap of 0.25, a short dash of 0.25 and a gap of 0.25. ltype() adds up the
// sizes and writes a pattern length of 2.
Linetype center_linetype() { return {"CENTER", "Center ____ _ ____ _ ____ _ ____ _ ____", {1.25, -0.25, 0.25, -0.25}}; }

// ---------------------------------------------------------------- writer

namespace {

// One DXF group per call: the group code on one line, its value on the next.
class GroupWriter {
 public:
  // Each group straight into the one output buffer: its code right-aligned
  // in three columns (as "%3d"), its value on the next line.
  void text(int code, std::string_view value) {
    // The value goes out byte for byte, so it must already be in the file's encoding and hold no
    // line break. Strings that come from the drawing go through name() instead.
    code_line(code);
    out_ += value;
    out_ += '\n';
  }
  // A name in the drawing's code page, converted once: the layer and
  // linetype of every entity repeat a few names.
  void name(int code, std::string_view utf8) {
    // The lookup takes a string_view directly because the map compares with std::less<>; a
    // std::string is built only for a string not seen before.
    auto it = names_.find(utf8);
    if (it == names_.end()) it = names_.emplace(std::string(utf8), dxf_string(utf8)).first;
    text(code, it->second);
  }
  void integer(int code, long value) {
    code_line(code);
    // Room for any 64-bit value with its sign (20 characters), which is why the error result is
    // not looked at.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, static_cast<std::size_t>(end - digits));
    out_ += '\n';
  }
  // Writes hexadecimal without a prefix. std::to_chars produces lower-case letters, so they are
  // raised afterwards: 43 comes out as 2B.
  void handle(int code, unsigned value) {
    code_line(code);
    char hex[16];
    const auto [end, error] = std::to_chars(hex, hex + sizeof hex, value, 16);
    for (char* c = hex; c != end; ++c)
      if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
    out_.append(hex, static_cast<std::size_t>(end - hex));
    out_ += '\n';
  }
  // The shortest decimal that reads back to the same double, always with a
  // decimal point or an exponent so that every reader takes it for a real.
  void real(int code, double value, const char* what) {
    // The last gate against NaN and infinity for every real in the file; `what` serves only to
    // name the value in the message.
    if (!std::isfinite(value)) throw ComputeError(std::string("non-finite value in the drawing: ") + what);
    code_line(code);
    // Catches negative zero too, which std::to_chars would write with a minus sign.
    if (value == 0) {
      out_ += "0.0\n";
      return;
    }
    char digits[32];
    // std::to_chars ignores the locale, so the decimal separator is always a point. 5 comes out as
    // "5" and gets ".0" below; 1e+30 has its exponent and stays as it is.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, static_cast<std::size_t>(end - digits));
    if (std::string_view(digits, static_cast<std::size_t>(end - digits)).find_first_of(".e") == std::string_view::npos)
      out_ += ".0";
    out_ += '\n';
  }
  // A point spreads over three groups ten codes apart: code 10 gives x in 10, y in 20 and z in 30.
  void point(int code, WorldPoint p, const char* what) {
    real(code, p.x, what);
    real(code + 10, p.y, what);
    real(code + 20, p.z, what);
  }
  void point2(int code, double x, double y, const char* what) {
    real(code, x, what);
    real(code + 10, y, what);
  }
  void reserve(std::size_t bytes) { out_.reserve(bytes); }
  // Moves the buffer out, so it is the last call on a writer.
  std::string take() { return std::move(out_); }

 private:
  void code_line(int code) {
    char line[16] = {' ', ' ', ' '};
    // The end is one short of the array, to leave room for the line feed added below.
    const auto [end, error] = std::to_chars(line, line + sizeof line - 1, code);
    const std::size_t width = static_cast<std::size_t>(end - line);
    if (width < 3) {  // right-aligned in the three columns
      // Source and target may overlap, hence memmove: for 62 the two digits move one place to the
      // right, giving " 62". Codes of three digits or more stay where they are.
      std::memmove(line + (3 - width), line, width);
      std::memset(line, ' ', 3 - width);
    }
    const std::size_t size = std::max<std::size_t>(width, 3);
    line[size] = '\n';
    out_.append(line, size + 1);
  }

  std::string out_;
  std::map<std::string, std::string, std::less<>> names_;
};

// The handles of every table, record and object of the file, given out in
// one pass before anything is written so that references may point forward.
struct Handles {
  // Has to stay the first member: the fields below are initialised in order of declaration, each
  // by a take() that reads it. Counting starts at 1 because handle 0 is written where an object
  // has no owner.
  unsigned next = 1;
  unsigned take() { return next++; }

  unsigned vport_table = take(), ltype_table = take(), layer_table = take(), style_table = take(), view_table = take(),
           ucs_table = take(), appid_table = take(), dimstyle_table = take(), block_record_table = take();
  unsigned vport_active = take(), ltype_byblock = take(), ltype_bylayer = take(), ltype_continuous = take(),
           layer_0 = take(), style_standard = take(), appid_acad = take(), dimstyle_standard = take();
  unsigned model_record = take(), paper_record = take();
  unsigned model_block = take(), model_block_end = take(), paper_block = take(), paper_block_end = take();
  unsigned root_dictionary = take(), group_dictionary = take(), layout_dictionary = take(),
           mline_style_dictionary = take(), mline_style_standard = take(), plot_settings_dictionary = take(),
           plot_style_dictionary = take(), plot_style_normal = take();
  unsigned model_layout = take(), paper_layout = take();
  unsigned extents_view = take();
  // The starts of consecutive blocks, one handle per element; the constructor body sets them once
  // the fixed handles above are taken.
  unsigned first_linetype = 0, first_layer = 0, first_style = 0, first_ucs = 0, first_entity = 0;

  explicit Handles(const Drawing& drawing) {
    // The fixed handles use 1 to 34, so the first linetype gets 35. With 1 linetype, 2 layers, 1
    // text style, no coordinate system and 3 entities, the layers start at 36, the style is 38,
    // the entities are 39 to 41 and `next` ends at 42. The table writers compute a handle as the
    // block's start plus the index, so both must walk the same vectors in the same order.
    first_linetype = next;
    next += static_cast<unsigned>(drawing.linetypes.size());
    first_layer = next;
    next += static_cast<unsigned>(drawing.layers.size());
    first_style = next;
    next += static_cast<unsigned>(drawing.text_styles.size());
    first_ucs = next;
    next += static_cast<unsigned>(drawing.coordinate_systems.size());
    first_entity = next;
    next += static_cast<unsigned>(drawing.entities.size());
  }
};

class DxfDocument {
 public:
  // Holds the drawing by reference, so it must outlive this object and stay unchanged until
  // write() is done; the handles and the extents are worked out here once.
  explicit DxfDocument(const Drawing& drawing) : drawing_(drawing), handles_(drawing), box_(extents(drawing)) {
    // The tables and objects, then some 320 bytes an entity (a line with its layer, colour and points): one buffer.
    w_.reserve(65536 + 320 * drawing.entities.size());
  }

  // Meant for one call, since take() empties the buffer. The names are checked before anything is
  // written, so the section writers can rely on the layer and linetype names they refer to.
  std::string write() {
    check_names();
    header();
    classes();
    tables();
    blocks();
    entities();
    objects();
    w_.text(0, "EOF");
    return w_.take();
  }

 private:
  const Drawing& drawing_;
  Handles handles_;
  Extents box_;
  GroupWriter w_;

  // Every layer and linetype that an entity or layer names is defined, and
  // defined once (names compare without regard to case, as CAD programs
  // compare them).
  void check_names() const {
    // Only ASCII letters are folded; the bytes of other UTF-8 characters stay as they are, so
    // names that differ in the case of a non-ASCII letter count as different.
    const auto key = [](std::string name) {
      for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      return name;
    };
    // Seeded with the linetypes that ltype_table writes itself, so a drawing may refer to them
    // without defining them, and defining one again counts as a duplicate.
    std::set<std::string> linetypes{key(kByBlock), key(kByLayer), key(kContinuous)};
    for (const Linetype& linetype : drawing_.linetypes) {
      if (!linetypes.insert(key(linetype.name)).second)
        throw ComputeError("linetype \"" + linetype.name + "\" is defined twice");
      for (const double element : linetype.pattern)
        if (!std::isfinite(element))
          throw ComputeError("linetype \"" + linetype.name + "\" has an element that is not finite");
    }
    // Layer zero is written by layer_table in every file, so it is known from the start and may
    // not be defined by the drawing.
    std::set<std::string> layers{key(kLayerZero)};
    for (const Layer& layer : drawing_.layers) {
      if (!layers.insert(key(layer.name)).second) throw ComputeError("layer \"" + layer.name + "\" is defined twice");
      // 0 and 256 are valid for an entity, where they mean "by block" and "by layer", but a layer
      // has to have a colour of its own.
      if (layer.color < 1 || layer.color > 255)
        throw ComputeError("layer \"" + layer.name + "\": colour " + std::to_string(layer.color) +
                           " is no layer colour (1 to 255)");
      // ByLayer and ByBlock are in the set for the sake of entities; a layer cannot take its
      // linetype from either, so they are refused here.
      if (!linetypes.count(key(layer.linetype)) || key(layer.linetype) == key(kByLayer) ||
          key(layer.linetype) == key(kByBlock))
        throw ComputeError("layer \"" + layer.name + "\" takes the undefined linetype \"" + layer.linetype + "\"");
    }
    for (const Entity& entity : drawing_.entities) {
      // Works for any alternative of Entity that has a `layer` string; the explicit return type
      // keeps it a reference, without a copy per entity.
      const std::string& layer = std::visit([](const auto& e) -> const std::string& { return e.layer; }, entity);
      if (!layers.count(key(layer))) throw ComputeError("an entity lies on the undefined layer \"" + layer + "\"");
      if (const auto* polyline = std::get_if<LightweightPolyline>(&entity)) {
        if (!linetypes.count(key(polyline->linetype)))
          throw ComputeError("a polyline takes the undefined linetype \"" + polyline->linetype + "\"");
        // Written as a negated condition so that NaN is refused along with zero, negative and
        // infinite scales.
        if (!(std::isfinite(polyline->linetype_scale) && polyline->linetype_scale > 0))
          throw ComputeError("a polyline's linetype scale is not positive");
      }
    }
  }

  void section(const char* name) {
    w_.text(0, "SECTION");
    w_.text(2, name);
  }
  void end_section() { w_.text(0, "ENDSEC"); }

  // An empty drawing reports the origin for both corners, so the header, the views and the model
  // layout still get finite numbers.
  WorldPoint extent_min() const { return box_.empty ? WorldPoint{} : box_.min; }
  WorldPoint extent_max() const { return box_.empty ? WorldPoint{} : box_.max; }

  void header() {
    section("HEADER");
    w_.text(9, "$ACADVER");
    w_.text(1, "AC1015");
    w_.text(9, "$ACADMAINTVER");
    w_.integer(70, 6);
    w_.text(9, "$DWGCODEPAGE");
    // Must agree with dxf_string, which writes GBK bytes: code page 936 is how a reader learns to
    // decode them.
    w_.text(3, "ANSI_936");
    w_.text(9, "$INSBASE");
    w_.point(10, {}, "insertion base");
    w_.text(9, "$EXTMIN");
    w_.point(10, extent_min(), "drawing extents");
    w_.text(9, "$EXTMAX");
    w_.point(10, extent_max(), "drawing extents");
    w_.text(9, "$TEXTSTYLE");
    w_.text(7, "Standard");
    w_.text(9, "$CLAYER");
    w_.text(8, "0");
    w_.text(9, "$CELTYPE");
    w_.text(6, "ByLayer");
    w_.text(9, "$CECOLOR");
    w_.integer(62, kColorByLayer);
    w_.text(9, "$DIMSTYLE");
    w_.text(2, "Standard");
    w_.text(9, "$MEASUREMENT");
    w_.integer(70, 1);  // metric
    w_.text(9, "$INSUNITS");
    w_.integer(70, 6);  // metres
    w_.text(9, "$HANDSEED");
    // The first handle not in use, from which a CAD program numbers the objects it adds. It is
    // right only while everything written takes its handle from Handles.
    w_.handle(5, handles_.next);
    end_section();
  }

  void drawing_class(const char* dxf_name, const char* cpp_name) {
    w_.text(0, "CLASS");
    w_.text(1, dxf_name);
    w_.text(2, cpp_name);
    w_.text(3, "ObjectDBX Classes");
    w_.integer(90, 0);
    w_.integer(280, 0);
    w_.integer(281, 0);
  }

  // Declares the object kinds that objects() writes under these names; the first argument has to
  // match the group 0 text used there.
  void classes() {
    section("CLASSES");
    drawing_class("ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault");
    drawing_class("ACDBPLACEHOLDER", "AcDbPlaceHolder");
    drawing_class("LAYOUT", "AcDbLayout");
    end_section();
  }

  // ------------------------------------------------------------ tables

  void table(const char* name, unsigned handle, std::size_t count) {
    // The caller passes the number of records it is about to write, so a record added to a table
    // means changing its count too.
    w_.text(0, "TABLE");
    w_.text(2, name);
    w_.handle(5, handle);
    w_.handle(330, 0);
    w_.text(100, "AcDbSymbolTable");
    w_.integer(70, static_cast<long>(count));
  }
  void end_table() { w_.text(0, "ENDTAB"); }

  void record(const char* kind, unsigned handle, unsigned table_handle, const char* subclass) {
    w_.text(0, kind);
    w_.handle(5, handle);
    w_.handle(330, table_handle);
    w_.text(100, "AcDbSymbolTableRecord");
    w_.text(100, subclass);
  }

  void tables() {
    section("TABLES");
    vport_table();
    ltype_table();
    layer_table();
    style_table();
    view_table();
    ucs_table();
    appid_table();
    dimstyle_table();
    block_record_table();
    end_section();
  }

  // The extents, centred, with a margin around them, in a view of the
  // aspect of a screen.
  struct ViewBox {
    static constexpr double kAspect = 1.5;
    double centre_x = 0, centre_y = 0, height = 1;
  };
  ViewBox view_box() const {
    const WorldPoint lo = extent_min(), hi = extent_max();
    const double width = hi.x - lo.x, height = hi.y - lo.y;
    // Takes whichever is larger, the height or the height that a 1.5 aspect needs to show the
    // width, plus a tenth. Extents of 30 by 10 need max(10, 20) = 20, so the view is 22 high, 33
    // wide and centred at (15, 5).
    ViewBox box{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, std::max(height, width / ViewBox::kAspect) * 1.1};
    // An empty drawing or one whose points all coincide has height 0, and a view needs a positive
    // one.
    if (!(box.height > 0)) box.height = 1;
    return box;
  }

  // The initial view: the extents, centred, with a margin around them.
  void vport_table() {
    constexpr double kAspect = ViewBox::kAspect;
    const ViewBox box = view_box();
    const double view_height = box.height;
    table("VPORT", handles_.vport_table, 1);
    record("VPORT", handles_.vport_active, handles_.vport_table, "AcDbViewportTableRecord");
    w_.text(2, "*Active");
    w_.integer(70, 0);
    w_.point2(10, 0, 0, "viewport");
    w_.point2(11, 1, 1, "viewport");
    w_.point2(12, box.centre_x, box.centre_y, "view centre");
    w_.point2(13, 0, 0, "snap base");
    w_.point2(14, 1, 1, "snap spacing");
    w_.point2(15, 10, 10, "grid spacing");
    w_.point(16, {0, 0, 1}, "view direction");
    w_.point(17, {0, 0, 0}, "view target");
    w_.real(40, view_height, "view height");
    w_.real(41, kAspect, "view aspect");
    w_.real(42, 50, "lens length");
    w_.real(43, 0, "front clip");
    w_.real(44, 0, "back clip");
    w_.real(50, 0, "snap angle");
    w_.real(51, 0, "twist angle");
    w_.integer(71, 0);
    w_.integer(72, 1000);
    w_.integer(73, 1);
    w_.integer(74, 3);
    w_.integer(75, 0);
    w_.integer(76, 0);
    w_.integer(77, 0);
    w_.integer(78, 0);
    w_.integer(281, 0);
    w_.integer(65, 1);
    w_.point(110, {0, 0, 0}, "UCS origin");
    w_.point(111, {1, 0, 0}, "UCS x axis");
    w_.point(112, {0, 1, 0}, "UCS y axis");
    w_.integer(79, 0);
    w_.real(146, 0, "UCS elevation");
    end_table();
  }

  // A linetype record: its elements each a dash (positive) or a gap
  // (negative) of plain line, element type 0.
  void ltype(unsigned handle, const Linetype& linetype) {
    record("LTYPE", handle, handles_.ltype_table, "AcDbLinetypeTableRecord");
    w_.name(2, linetype.name);
    w_.integer(70, 0);
    w_.name(3, linetype.description);
    w_.integer(72, 65);
    w_.integer(73, static_cast<long>(linetype.pattern.size()));
    // Gaps are stored as negative numbers, so the pattern length is the sum of the absolute
    // values, not the plain sum.
    double length = 0;
    for (const double element : linetype.pattern) length += std::fabs(element);
    w_.real(40, length, "linetype length");
    for (const double element : linetype.pattern) {
      w_.real(49, element, "linetype element");
      w_.integer(74, 0);
    }
  }

  void ltype_table() {
    // The 3 stands for the built-in linetypes written just below; they are the same ones that
    // check_names starts from.
    table("LTYPE", handles_.ltype_table, 3 + drawing_.linetypes.size());
    ltype(handles_.ltype_byblock, {kByBlock, "", {}});
    ltype(handles_.ltype_bylayer, {kByLayer, "", {}});
    ltype(handles_.ltype_continuous, {kContinuous, "Solid line", {}});
    for (std::size_t k = 0; k < drawing_.linetypes.size(); ++k)
      ltype(handles_.first_linetype + static_cast<unsigned>(k), drawing_.linetypes[k]);
    end_table();
  }

  void layer(unsigned handle, const Layer& layer) {
    record("LAYER", handle, handles_.layer_table, "AcDbLayerTableRecord");
    w_.name(2, layer.name);
    w_.integer(70, 0);
    w_.integer(62, layer.color);
    w_.name(6, layer.linetype);
    w_.integer(370, -3);
    // Refers to the placeholder object that objects() writes near the end of the file, which works
    // because its handle was given out beforehand.
    w_.handle(390, handles_.plot_style_normal);
  }

  void layer_table() {
    table("LAYER", handles_.layer_table, 1 + drawing_.layers.size());
    layer(handles_.layer_0, {kLayerZero, 7, kContinuous});
    for (std::size_t k = 0; k < drawing_.layers.size(); ++k)
      layer(handles_.first_layer + static_cast<unsigned>(k), drawing_.layers[k]);
    end_table();
  }

  // The named view of the extents, with the same margin as the initial view.
  void view_table() {
    const ViewBox box = view_box();
    table("VIEW", handles_.view_table, 1);
    record("VIEW", handles_.extents_view, handles_.view_table, "AcDbViewTableRecord");
    w_.name(2, drawing_.extents_view);
    w_.integer(70, 0);
    w_.real(40, box.height, "view height");
    w_.point2(10, box.centre_x, box.centre_y, "view centre");
    // The view's width comes from the same aspect as the initial viewport, so both show the same
    // area.
    w_.real(41, box.height * ViewBox::kAspect, "view width");
    w_.point(11, {0, 0, 1}, "view direction");
    w_.point(12, {0, 0, 0}, "view target");
    w_.real(42, 50, "lens length");
    w_.real(43, 0, "front clip");
    w_.real(44, 0, "back clip");
    w_.real(50, 0, "twist angle");
    w_.integer(71, 0);
    w_.integer(281, 0);
    w_.integer(72, 0);
    end_table();
  }

  void text_style(unsigned handle, const TextStyle& style) {
    record("STYLE", handle, handles_.style_table, "AcDbTextStyleTableRecord");
    w_.name(2, style.name);
    w_.integer(70, 0);
    // Height 0 leaves the height open in the style; text() writes a height and a width factor with
    // each text.
    w_.real(40, 0, "style height");
    w_.real(41, 1, "style width factor");
    w_.real(50, 0, "style oblique angle");
    w_.integer(71, 0);
    w_.real(42, 2.5, "last height");
    w_.name(3, style.font_file);
    w_.name(4, style.big_font_file);
  }

  void style_table() {
    table("STYLE", handles_.style_table, 1 + drawing_.text_styles.size());
    // Always present, because the header names "Standard" as the current style and the dimension
    // style points to its handle.
    text_style(handles_.style_standard, {"Standard", "txt", ""});
    for (std::size_t k = 0; k < drawing_.text_styles.size(); ++k)
      text_style(handles_.first_style + static_cast<unsigned>(k), drawing_.text_styles[k]);
    end_table();
  }

  void ucs_table() {
    // The table is written even when there are no coordinate systems, with a count of 0.
    table("UCS", handles_.ucs_table, drawing_.coordinate_systems.size());
    for (std::size_t k = 0; k < drawing_.coordinate_systems.size(); ++k) {
      const Ucs& ucs = drawing_.coordinate_systems[k];
      record("UCS", handles_.first_ucs + static_cast<unsigned>(k), handles_.ucs_table, "AcDbUCSTableRecord");
      w_.name(2, ucs.name);
      w_.integer(70, 0);
      w_.point(10, ucs.origin, "UCS origin");
      // The drawing gives a point on each axis while the record wants directions, so the origin is
      // subtracted: origin (100, 50, 0) with x axis point (101, 50, 0) gives (1, 0, 0).
      const WorldPoint x{ucs.x_axis_point.x - ucs.origin.x, ucs.x_axis_point.y - ucs.origin.y,
                         ucs.x_axis_point.z - ucs.origin.z};
      const WorldPoint y{ucs.y_axis_point.x - ucs.origin.x, ucs.y_axis_point.y - ucs.origin.y,
                         ucs.y_axis_point.z - ucs.origin.z};
      w_.point(11, x, "UCS x axis");
      w_.point(12, y, "UCS y axis");
      w_.integer(79, 0);
      w_.real(146, 0, "UCS elevation");
    }
    end_table();
  }

  void appid_table() {
    table("APPID", handles_.appid_table, 1);
    record("APPID", handles_.appid_acad, handles_.appid_table, "AcDbRegAppTableRecord");
    w_.text(2, "ACAD");
    w_.integer(70, 0);
    end_table();
  }

  // The metric standard dimension style (a DIMSTYLE record carries its
  // handle in group 105).
  void dimstyle_table() {
    table("DIMSTYLE", handles_.dimstyle_table, 1);
    w_.text(100, "AcDbDimStyleTable");
    w_.text(0, "DIMSTYLE");
    w_.handle(105, handles_.dimstyle_standard);
    w_.handle(330, handles_.dimstyle_table);
    w_.text(100, "AcDbSymbolTableRecord");
    w_.text(100, "AcDbDimStyleTableRecord");
    w_.text(2, "Standard");
    w_.integer(70, 0);
    w_.real(40, 1, "DIMSCALE");
    w_.real(41, 2.5, "DIMASZ");
    w_.real(42, 0.625, "DIMEXO");
    w_.real(43, 3.75, "DIMDLI");
    w_.real(44, 1.25, "DIMEXE");
    w_.real(140, 2.5, "DIMTXT");
    w_.real(141, 2.5, "DIMCEN");
    w_.real(147, 0.625, "DIMGAP");
    w_.integer(77, 1);
    w_.integer(78, 8);
    w_.integer(271, 2);
    w_.integer(272, 2);
    w_.integer(278, 46);  // the decimal point
    // Ties the dimension style to the text style by handle rather than by name.
    w_.handle(340, handles_.style_standard);
    end_table();
  }

  void block_record(unsigned handle, const char* name, unsigned layout) {
    record("BLOCK_RECORD", handle, handles_.block_record_table, "AcDbBlockTableRecord");
    w_.text(2, name);
    // Half of a two-way link: the layout points back to this record in its last group, so the two
    // handles must be paired alike here and in objects().
    w_.handle(340, layout);
    w_.integer(70, 0);   // insertion units: those of the drawing
    w_.integer(280, 1);  // explodable
    w_.integer(281, 0);  // scaled freely
  }

  void block_record_table() {
    table("BLOCK_RECORD", handles_.block_record_table, 2);
    block_record(handles_.model_record, "*Model_Space", handles_.model_layout);
    block_record(handles_.paper_record, "*Paper_Space", handles_.paper_layout);
    end_table();
  }

  // ------------------------------------------------------------ blocks

  void block(unsigned begin, unsigned end, unsigned owner, const char* name, bool paper) {
    // The block holds nothing between its begin and its end; the drawing's content goes into the
    // ENTITIES section instead. Both ends have handles of their own and the same owner, the block
    // record.
    w_.text(0, "BLOCK");
    w_.handle(5, begin);
    w_.handle(330, owner);
    w_.text(100, "AcDbEntity");
    if (paper) w_.integer(67, 1);
    w_.text(8, "0");
    w_.text(100, "AcDbBlockBegin");
    w_.text(2, name);
    w_.integer(70, 0);
    w_.point(10, {}, "block base");
    w_.text(3, name);
    w_.text(1, "");
    w_.text(0, "ENDBLK");
    w_.handle(5, end);
    w_.handle(330, owner);
    w_.text(100, "AcDbEntity");
    if (paper) w_.integer(67, 1);
    w_.text(8, "0");
    w_.text(100, "AcDbBlockEnd");
  }

  void blocks() {
    section("BLOCKS");
    // The names have to match those of the block records that own these blocks.
    block(handles_.model_block, handles_.model_block_end, handles_.model_record, "*Model_Space", false);
    block(handles_.paper_block, handles_.paper_block_end, handles_.paper_record, "*Paper_Space", true);
    end_section();
  }

  // ------------------------------------------------------------ entities

  // The common groups of an entity: its layer, its linetype and linetype
  // scale where they are not the layer's, its colour where it is not the
  // layer's.
  void entity_head(const char* kind, unsigned handle, int color, const std::string& layer, const char* subclass,
                   const std::string& linetype = kByLayer, double linetype_scale = 1) {
    // Entity colours are checked here, not in check_names, so a bad one shows up only while the
    // entities are being written; the text built so far is then dropped with the exception.
    if (color < kColorByBlock || color > kColorByLayer)
      throw ComputeError("colour " + std::to_string(color) + " of a " + kind + " is no colour index (0 to 256)");
    w_.text(0, kind);
    w_.handle(5, handle);
    // Every entity is owned by the model space record, so nothing of the drawing lands in paper
    // space.
    w_.handle(330, handles_.model_record);
    w_.text(100, "AcDbEntity");
    w_.name(8, layer);
    // The groups left out have defaults that mean the same: linetype and colour by layer, scale 1.
    // That keeps the file small when most entities follow their layer.
    if (linetype != kByLayer) w_.name(6, linetype);
    if (color != kColorByLayer) w_.integer(62, color);
    if (linetype_scale != 1) w_.real(48, linetype_scale, "linetype scale");
    w_.text(100, subclass);
  }

  void line(unsigned handle, const Line& line) {
    entity_head("LINE", handle, line.color, line.layer, "AcDbLine");
    w_.point(10, line.start, "line start");
    w_.point(11, line.end, "line end");
  }

  void polyline(unsigned handle, const LightweightPolyline& polyline) {
    // Fewer than two vertices make no segment, so a polyline that is empty or has a single vertex
    // is an error rather than being skipped.
    if (polyline.vertices.size() < 2)
      throw ComputeError("a polyline of " + std::to_string(polyline.vertices.size()) + " vertex");
    entity_head("LWPOLYLINE", handle, polyline.color, polyline.layer, "AcDbPolyline", polyline.linetype,
                polyline.linetype_scale);
    w_.integer(90, static_cast<long>(polyline.vertices.size()));
    // The flag 128 lets the linetype pattern run on through the vertices instead of starting
    // afresh at each one.
    w_.integer(70, polyline.linetype_generation ? 128 : 0);
    w_.real(43, 0, "polyline width");
    for (const Vertex& v : polyline.vertices) w_.point2(10, v.x, v.y, "polyline vertex");
  }

  // The rotation in degrees in [0, 360), as CAD programs keep it.
  static double rotation_degrees(double radians) {
    if (!std::isfinite(radians)) throw ComputeError("non-finite text rotation");
    // fmod keeps the sign of its argument: 450 degrees gives 90, and -90 stays -90 until 360 is
    // added, giving 270.
    double degrees = std::fmod(rad_to_deg(radians), 360.0);
    if (degrees < 0) degrees += 360.0;
    // A tiny negative angle such as -1e-20 becomes exactly 360.0 when 360 is added, because of
    // rounding; it has to be 0 to stay inside the range.
    return degrees >= 360.0 ? 0.0 : degrees;
  }

  void text(unsigned handle, const Text& text) {
    // The negated comparison refuses NaN as well as zero and negative heights.
    if (!(text.height > 0)) throw ComputeError("text height " + std::to_string(text.height) + " is not positive");
    entity_head("TEXT", handle, text.color, text.layer, "AcDbText");
    // The first point is where a reader without justification places the
    // text; justified texts are placed by the second, the alignment point.
    w_.point(10, text.position, "text position");
    w_.real(40, text.height, "text height");
    w_.name(1, text.text);
    w_.real(50, rotation_degrees(text.rotation), "text rotation");
    w_.real(41, text.width_factor, "text width factor");
    w_.name(7, text.style);
    // The enumerator's number goes into the file as it stands, here and for the vertical
    // alignment, so renumbering either enum changes where readers place the text.
    w_.integer(72, static_cast<int>(text.horizontal));
    w_.point(11, text.position, "text alignment point");
    // The subclass marker comes a second time on purpose: in a DXF TEXT entity the vertical
    // justification follows a marker of its own.
    w_.text(100, "AcDbText");
    w_.integer(73, static_cast<int>(text.vertical));
  }

  void entities() {
    section("ENTITIES");
    // Handles go up by one per entity whatever its kind, in step with the block that Handles set
    // aside; skipping or splitting an entity would break that match and the handle seed.
    unsigned handle = handles_.first_entity;
    for (const Entity& entity : drawing_.entities) {
      if (const auto* l = std::get_if<Line>(&entity))
        line(handle, *l);
      else if (const auto* p = std::get_if<LightweightPolyline>(&entity))
        polyline(handle, *p);
      else
        text(handle, std::get<Text>(entity));
      ++handle;
    }
    end_section();
  }

  // ------------------------------------------------------------ objects

  void dictionary(unsigned handle, unsigned owner, std::initializer_list<std::pair<const char*, unsigned>> entries,
                  const char* kind = "DICTIONARY") {
    // Each entry is a key followed by the handle of its object. The object is left open at the
    // end, so a caller with another `kind` can append groups that belong to it.
    w_.text(0, kind);
    w_.handle(5, handle);
    w_.handle(330, owner);
    w_.text(100, "AcDbDictionary");
    w_.integer(281, 1);
    for (const auto& [key, value] : entries) {
      w_.text(3, key);
      w_.handle(350, value);
    }
  }

  void layout(unsigned handle, unsigned block_record, const char* name, int tab_order, bool model) {
    w_.text(0, "LAYOUT");
    w_.handle(5, handle);
    w_.handle(330, handles_.layout_dictionary);
    w_.text(100, "AcDbPlotSettings");
    w_.text(1, "");
    w_.text(2, "none_device");
    w_.text(4, "ISO_A3_(420.00_x_297.00_MM)");
    w_.text(6, "");
    w_.real(40, 7.5, "margin");
    w_.real(41, 20, "margin");
    w_.real(42, 7.5, "margin");
    w_.real(43, 20, "margin");
    // The paper size stands in three places, here in numbers, in the paper name above and in the
    // limits below, and they have to change together.
    w_.real(44, 420, "paper width");
    w_.real(45, 297, "paper height");
    w_.real(46, 0, "plot origin");
    w_.real(47, 0, "plot origin");
    w_.real(48, 0, "plot window");
    w_.real(49, 0, "plot window");
    w_.real(140, 0, "plot window");
    w_.real(141, 0, "plot window");
    w_.real(142, 1, "plot scale");
    w_.real(143, 1, "plot scale");
    w_.integer(70, model ? 1024 : 0);
    w_.integer(72, 1);
    w_.integer(73, 1);
    w_.integer(74, 5);
    w_.text(7, "");
    w_.integer(75, 16);
    w_.integer(76, 0);
    w_.integer(77, 2);
    w_.integer(78, 300);
    w_.real(147, 1, "plot scale");
    w_.real(148, 0, "paper image origin");
    w_.real(149, 0, "paper image origin");
    // The marker splits the object into two parts that reuse codes: groups 1, 70 and 76 appear on
    // both sides with different meanings, so no group may be moved across it.
    w_.text(100, "AcDbLayout");
    w_.text(1, name);
    w_.integer(70, 1);
    w_.integer(71, tab_order);
    w_.point2(10, 0, 0, "limits");
    w_.point2(11, 420, 297, "limits");
    w_.point(12, {}, "insertion base");
    // Only the model layout reports the drawing's extents; the paper layout holds no entities and
    // gets zeros.
    w_.point(14, model ? extent_min() : WorldPoint{}, "layout extents");
    w_.point(15, model ? extent_max() : WorldPoint{}, "layout extents");
    w_.real(146, 0, "elevation");
    w_.point(13, {}, "UCS origin");
    w_.point(16, {1, 0, 0}, "UCS x axis");
    w_.point(17, {0, 1, 0}, "UCS y axis");
    w_.integer(76, 0);
    // Unlike the first group 330, which names the owning dictionary, this one names the block
    // record whose content the layout shows.
    w_.handle(330, block_record);
  }

  void standard_mline_style() {
    w_.text(0, "MLINESTYLE");
    w_.handle(5, handles_.mline_style_standard);
    w_.handle(330, handles_.mline_style_dictionary);
    w_.text(100, "AcDbMlineStyle");
    w_.text(2, "Standard");
    w_.integer(70, 0);
    w_.text(3, "");
    w_.integer(62, kColorByLayer);
    w_.real(51, 90, "start angle");
    w_.real(52, 90, "end angle");
    // The number of elements that follow, each with an offset, a colour and a linetype: two lines
    // at 0.5 and -0.5, one unit apart.
    w_.integer(71, 2);
    w_.real(49, 0.5, "element offset");
    w_.integer(62, kColorByLayer);
    w_.text(6, "BYLAYER");
    w_.real(49, -0.5, "element offset");
    w_.integer(62, kColorByLayer);
    w_.text(6, "BYLAYER");
  }

  void objects() {
    const Handles& h = handles_;
    section("OBJECTS");
    // The root dictionary comes first, as DXF readers expect, and has no owner. The other
    // dictionaries hang from it and name it as their owner, so each link is written at both ends.
    dictionary(h.root_dictionary, 0,
               {{"ACAD_GROUP", h.group_dictionary},
                {"ACAD_LAYOUT", h.layout_dictionary},
                {"ACAD_MLINESTYLE", h.mline_style_dictionary},
                {"ACAD_PLOTSETTINGS", h.plot_settings_dictionary},
                {"ACAD_PLOTSTYLENAME", h.plot_style_dictionary}});
    dictionary(h.group_dictionary, h.root_dictionary, {});
    dictionary(h.layout_dictionary, h.root_dictionary, {{"Model", h.model_layout}, {"Layout1", h.paper_layout}});
    dictionary(h.mline_style_dictionary, h.root_dictionary, {{"Standard", h.mline_style_standard}});
    dictionary(h.plot_settings_dictionary, h.root_dictionary, {});
    dictionary(h.plot_style_dictionary, h.root_dictionary, {{"Normal", h.plot_style_normal}}, "ACDBDICTIONARYWDFLT");
    // These two groups still belong to the dictionary opened by the call above, so nothing may be
    // written in between. The default is the same placeholder as the "Normal" entry.
    w_.text(100, "AcDbDictionaryWithDefault");
    w_.handle(340, h.plot_style_normal);
    w_.text(0, "ACDBPLACEHOLDER");
    w_.handle(5, h.plot_style_normal);
    w_.handle(330, h.plot_style_dictionary);
    standard_mline_style();
    // The names repeat the keys of the layout dictionary above, and the tab order puts the model
    // before the paper layout.
    layout(h.model_layout, h.model_record, "Model", 0, true);
    layout(h.paper_layout, h.paper_record, "Layout1", 1, false);
    end_section();
  }
};

}  // namespace

std::string dxf_document(const Drawing& drawing) { return DxfDocument(drawing).write(); }

void write_dxf(const Drawing& drawing, const std::filesystem::path& path) {
  // The argument is evaluated before the call, so an error in the drawing is thrown before
  // write_file_atomically is reached and a file already at the path is left as it was.
  write_file_atomically(path, dxf_document(drawing));
}

}  // namespace kelvarn::cad
