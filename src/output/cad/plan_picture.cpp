/*
 * Turns a drawing into an SVG document and supplies the colours, frame and marks that the Qt
 * painter uses too. svg_document measures the frame around the drawing and passes it to SvgWriter,
 * which writes the ground, the entities in drawing order, and then the scale bar and north arrow.
 * SVG coordinates stay in metres, shifted to the frame's top-left corner with y pointing down;
 * only the width and height attributes are in pixels. Colour indices are resolved through a
 * palette built at compile time. Values that cannot be drawn raise a ComputeError, and since the
 * text is complete before writing starts, such an error comes before the output path is used.
 */
#include "output/cad/plan_picture.h"

#include "common/output_transaction.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>
#include <variant>

#include "common/angles.h"
#include "common/failure.h"
#include "common/number_text.h"

namespace kelvarn::cad {

namespace {

// ---------------------------------------------------------------- palette

// The hue rings of indices 10..249: 24 hues 15 degrees apart, each with five
// brightness levels, every level once saturated and once pale.  A level row
// holds a component's five steps from off to full: a component at the hue of
// its own primary is full, and it falls off by one step per hue beyond the
// fourth.
constexpr std::array<std::array<unsigned char, 5>, 5> kSaturatedSteps = {{
    {0x00, 0x3F, 0x7F, 0xBF, 0xFF},
    {0x00, 0x29, 0x52, 0x7C, 0xA5},
    {0x00, 0x1F, 0x3F, 0x5F, 0x7F},
    {0x00, 0x13, 0x26, 0x39, 0x4C},
    {0x00, 0x09, 0x13, 0x1C, 0x26},
}};
constexpr std::array<std::array<unsigned char, 5>, 5> kPaleSteps = {{
    {0x7F, 0x9F, 0xBF, 0xDF, 0xFF},
    {0x52, 0x67, 0x7C, 0x91, 0xA5},
    {0x3F, 0x4F, 0x5F, 0x6F, 0x7F},
    {0x26, 0x2F, 0x39, 0x42, 0x4C},
    {0x13, 0x17, 0x1C, 0x21, 0x26},
}};
// One grey for each of the indices 250 to 255, addressed by index - 250.
constexpr std::array<unsigned char, 6> kGreys = {0x33, 0x50, 0x69, 0x82, 0xBE, 0xFF};

// The step of a primary (red at hue 0, green at 8, blue at 16) at a hue.
constexpr int primary_step(int hue, int primary) {
  // Adding 24 keeps the remainder non-negative when the hue is below the primary. The distance
  // then runs the shorter way round the ring: hue 23 is 23 steps from red one way but 1 the other,
  // so red is full there. Distances 5, 6 and 7 give steps 3, 2 and 1.
  const int apart = (hue - primary + 24) % 24;
  const int distance = std::min(apart, 24 - apart);
  return distance <= 4 ? 4 : distance >= 8 ? 0 : 8 - distance;
}

// Valid for 0 to 255, split into the ten named colours, the hue rings and the greys. Index 30 has
// hue 2 and shade 0, so it reads the first saturated row: red at distance 2 takes step 4, green at
// distance 6 takes step 2, and blue at distance 10 takes step 0.
constexpr Rgb palette_entry(int index) {
  constexpr std::array<Rgb, 10> kNamed = {{{0, 0, 0},
                                           {0xFF, 0x00, 0x00},
                                           {0xFF, 0xFF, 0x00},
                                           {0x00, 0xFF, 0x00},
                                           {0x00, 0xFF, 0xFF},
                                           {0x00, 0x00, 0xFF},
                                           {0xFF, 0x00, 0xFF},
                                           {0xFF, 0xFF, 0xFF},
                                           {0x80, 0x80, 0x80},
                                           {0xC0, 0xC0, 0xC0}}};
  if (index < 10) return kNamed[static_cast<std::size_t>(index)];
  if (index >= 250) {
    const unsigned char grey = kGreys[static_cast<std::size_t>(index - 250)];
    return {grey, grey, grey};
  }
  const int hue = (index - 10) / 10, shade = (index - 10) % 10;
  // Even shades are saturated and odd ones pale, and each pair shares a brightness row: shade 5
  // reads the third pale row.
  const auto& steps = (shade % 2 == 0 ? kSaturatedSteps : kPaleSteps)[static_cast<std::size_t>(shade / 2)];
  const auto step = [&](int primary) { return steps[static_cast<std::size_t>(primary_step(hue, primary))]; };
  return {step(0), step(8), step(16)};
}

constexpr std::array<Rgb, 256> make_palette() {
  std::array<Rgb, 256> palette{};
  for (int k = 0; k < 256; ++k) palette[static_cast<std::size_t>(k)] = palette_entry(k);
  return palette;
}

// Because the table is evaluated by the compiler, an index outside one of the step or grey arrays
// would stop the build rather than fail at run time.
constexpr std::array<Rgb, 256> kPalette = make_palette();

// ---------------------------------------------------------------- numbers

// The shortest decimal that reads back to the same double.
std::string number(double value, const char* what) {
  if (!std::isfinite(value)) throw ComputeError(std::string("non-finite value in the picture: ") + what);
  // Negative zero also compares equal to 0, so an unrotated text, whose negated angle is -0.0, is
  // written with a plain 0.
  if (value == 0) return "0";
  return shortest_text(value);
}

// Escapes text for both element content and quoted attributes, hence the double quote. It works
// byte by byte; the cast to unsigned char keeps UTF-8 bytes, negative where char is signed, from
// being taken for control characters. A line break becomes a space.
std::string xml_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in XML 1.0 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') out += ' ';
        else out += c;
    }
  }
  return out;
}

// ---------------------------------------------------------------- the SVG

class SvgWriter {
 public:
  // The frame is kept by reference and must outlive the writer.
  SvgWriter(const PictureFrame& frame, int pixel_width) : frame_(frame), pixel_width_(pixel_width) {}

  // Builds the whole text in out_ and moves it out at the end, so one writer serves for one
  // document. The entities and the marks go into separate groups with the same base style.
  std::string document(const Drawing& drawing) {
    if (pixel_width_ <= 0) throw ComputeError("the picture width in pixels is not positive");
    const double pixels_per_metre = pixel_width_ / frame_.width;
    const double pixel_height = std::ceil(frame_.height * pixels_per_metre);
    // Strokes are measured in metres like everything inside the viewBox, so 1.2 pixels are
    // converted: at 2000 pixels for 118 metres the width is about 0.071.
    const double line_width = 1.2 / pixels_per_metre;
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + std::to_string(pixel_width_) +
            "\" height=\"" + number(pixel_height, "picture height") + "\" viewBox=\"0 0 " +
            number(frame_.width, "frame width") + " " + number(frame_.height, "frame height") +
            "\" data-world-left=\"" + number(frame_.left, "frame left") + "\" data-world-top=\"" +
            number(frame_.top, "frame top") + "\">\n";
    out_ += "<title>Plan layout, north up, metres</title>\n";
    out_ += "<rect x=\"0\" y=\"0\" width=\"" + number(frame_.width, "frame width") + "\" height=\"" +
            number(frame_.height, "frame height") + "\" fill=\"" + hex_color(kPictureGround) + "\"/>\n";
    const std::string group_style = "fill=\"none\" stroke-width=\"" + number(line_width, "line width") +
                                    "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" font-family=\"" +
                                    kFontFamilies + "\"";
    out_ += "<g id=\"drawing\" " + group_style + ">\n";
    // The generic lambda picks the write overload for the entity's type; an entity kind without
    // one does not compile.
    for (const Entity& entity : drawing.entities) std::visit([this](const auto& e) { write(e); }, entity);
    out_ += "</g>\n";
    marks(picture_marks(frame_), group_style);
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  static constexpr const char* kFontFamilies = "'Noto Sans', 'DejaVu Sans', 'Liberation Sans', Arial, sans-serif";

  const PictureFrame& frame_;
  int pixel_width_;
  std::string out_;

  // World metres to viewBox metres: with left -9 and top 29, the world point (0, 20) is written as
  // 9 and 9. Both go through number, so a non-finite coordinate ends the document with a
  // ComputeError.
  std::string u(double world_x) const { return number(world_x - frame_.left, "world x"); }
  std::string v(double world_y) const { return number(frame_.top - world_y, "world y"); }

  static std::string color_attributes(const char* paint, int index) {
    // The original index is kept in data-color because different indices can share one displayed
    // colour, as 0, 7 and 256 do.
    return " data-color=\"" + std::to_string(index) + "\" " + paint + "=\"" + hex_color(aci_rgb(index)) + "\"";
  }

  void write(const Line& line) {
    out_ += "<line class=\"LINE\"" + color_attributes("stroke", line.color) + " x1=\"" + u(line.start.x) +
            "\" y1=\"" + v(line.start.y) + "\" x2=\"" + u(line.end.x) + "\" y2=\"" + v(line.end.y) + "\"/>\n";
  }

  std::string points(const std::vector<Vertex>& vertices) const {
    std::string list;
    for (const Vertex& vertex : vertices) {
      if (!list.empty()) list += ' ';
      list += u(vertex.x) + "," + v(vertex.y);
    }
    return list;
  }

  void write(const LightweightPolyline& polyline) {
    if (polyline.vertices.size() < 2) throw ComputeError("a polyline of the picture has fewer than two vertices");
    out_ += "<polyline class=\"LWPOLYLINE\"" + color_attributes("stroke", polyline.color) + " points=\"" +
            points(polyline.vertices) + "\"/>\n";
  }

  // A CAD text height is the height of its capitals; the baseline lies that
  // far below a top-justified text's point, half as far below a middle one.
  static double baseline_drop(const Text& text) {
    switch (text.vertical) {
      case VerticalAlignment::top: return text.height;
      case VerticalAlignment::middle: return text.height / 2;
      // The drop is counted downward, so the negative value lifts the baseline above the point and
      // leaves room for descenders. A text of height 1 gets drops of 1, 0.5, -0.3 and 0 for top,
      // middle, bottom and baseline.
      case VerticalAlignment::bottom: return -0.3 * text.height;
      case VerticalAlignment::baseline: break;
    }
    return 0;
  }

  static const char* anchor(HorizontalAlignment alignment) {
    switch (alignment) {
      case HorizontalAlignment::center: return "middle";
      case HorizontalAlignment::right: return "end";
      case HorizontalAlignment::left: break;
    }
    return "start";
  }

  void write(const Text& text) {
    if (!(text.height > 0 && std::isfinite(text.height))) throw ComputeError("a text height is not positive");
    const double degrees = rad_to_deg(number_checked(text.rotation, "text rotation"));
    // SVG applies the transform list from right to left: the glyphs are narrowed, turned, then
    // moved. The baseline drop sits in y, inside the turned system, so it stays perpendicular to
    // the text. The angle is negated because SVG turns clockwise for positive values while the
    // drawing counts counter-clockwise.
    out_ += "<text class=\"TEXT\"" + color_attributes("fill", text.color) + " stroke=\"none\" transform=\"translate(" +
            u(text.position.x) + " " + v(text.position.y) + ") rotate(" + number(-degrees, "text rotation") +
            ") scale(" + number(text.width_factor, "text width factor") + " 1)\" x=\"0\" y=\"" +
            number(baseline_drop(text), "text height") + "\" font-size=\"" +
            number(text.height / kCapHeightShare, "text height") + "\" text-anchor=\"" + anchor(text.horizontal) +
            "\" data-height=\"" + number(text.height, "text height") + "\" data-style=\"" + xml_text(text.style) +
            "\">" + xml_text(text.text) + "</text>\n";
  }

  static double number_checked(double value, const char* what) {
    if (!std::isfinite(value)) throw ComputeError(std::string("non-finite value in the picture: ") + what);
    return value;
  }

  void marks(const PictureMarks& marks, const std::string& group_style) {
    const std::string foreground = hex_color(kPictureForeground);
    const auto group = [&](const char* id, auto&& inside) {
      out_ += std::string("<g id=\"") + id + "\" " + group_style + " stroke=\"" + foreground + "\">\n";
      inside();
      out_ += "</g>\n";
    };
    // The first shapes and the first two texts belong to the scale bar, the
    // rest to the north arrow (picture_marks makes them in that order).
    const auto shape = [&](const MarkShape& s) {
      out_ += "<polygon points=\"" + points(s.outline) + "\" fill=\"" + (s.filled ? foreground : "none") + "\"/>\n";
    };
    const auto text = [&](const Text& t) {
      // Marks are written without a transform, so the baseline drop is added straight to y, and a
      // mark's rotation and width factor are not read.
      out_ += "<text x=\"" + u(t.position.x) + "\" y=\"" + number(frame_.top - t.position.y + baseline_drop(t), "y") +
              "\" font-size=\"" + number(t.height / kCapHeightShare, "text height") + "\" text-anchor=\"" +
              anchor(t.horizontal) + "\" fill=\"" + foreground + "\" stroke=\"none\">" + xml_text(t.text) +
              "</text>\n";
    };
    group("scale-bar", [&] {
      // Comparing k + 2 with the size avoids subtracting from an unsigned count, which would wrap
      // round for fewer than two shapes. With the four shapes of picture_marks this takes 0 and 1,
      // and the arrow group takes 2 and 3.
      for (std::size_t k = 0; k + 2 < marks.shapes.size(); ++k) shape(marks.shapes[k]);
      for (std::size_t k = 0; k < 2 && k < marks.texts.size(); ++k) text(marks.texts[k]);
    });
    group("north-arrow", [&] {
      for (std::size_t k = marks.shapes.size() >= 2 ? marks.shapes.size() - 2 : 0; k < marks.shapes.size(); ++k)
        shape(marks.shapes[k]);
      for (std::size_t k = 2; k < marks.texts.size(); ++k) text(marks.texts[k]);
    });
  }
};

Text mark_text(std::string text, double x, double y, double height, HorizontalAlignment horizontal,
               VerticalAlignment vertical) {
  Text mark;
  mark.text = std::move(text);
  mark.position = {x, y, 0};
  mark.height = height;
  mark.horizontal = horizontal;
  mark.vertical = vertical;
  // Neither the SVG marks nor paint_marks reads this index; both draw marks in kPictureForeground.
  mark.color = 7;
  return mark;
}

MarkShape rectangle(double x0, double y0, double x1, double y1, bool filled) {
  // The corners run round the rectangle without repeating the first, since a polygon closes
  // itself.
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, filled};
}

}  // namespace

// Index 0, 7 and 256 give the picture's foreground; no layer is looked up, so an entity coloured
// by layer does not show its layer's colour. That return must come before the table access,
// because kPalette ends at 255.
Rgb aci_rgb(int index) {
  if (index < kColorByBlock || index > kColorByLayer)
    throw ComputeError("colour index " + std::to_string(index) + " lies outside 0 to 256");
  if (index == kColorByBlock || index == kColorByLayer || index == 7) return kPictureForeground;
  return kPalette[static_cast<std::size_t>(index)];
}

std::string hex_color(Rgb color) {
  constexpr const char* kDigits = "0123456789abcdef";
  std::string text = "#";
  // Each component gives two digits, the high half first: 0x7F becomes 7f.
  for (const unsigned char c : {color.red, color.green, color.blue}) {
    text += kDigits[c >> 4];
    text += kDigits[c & 0xF];
  }
  return text;
}

// Surrounds the extents with a margin of at least 2.5 units, rounded outward to whole metres. A
// drawing from (0, 0) to (100, 20) has unit 3.5 and margin 8.75, which gives left -9, top 29,
// width 118 and height 38.
PictureFrame picture_frame(const Drawing& drawing) {
  const Extents box = extents(drawing);
  // Without entities to measure there are no extents, so a fixed frame is used.
  if (box.empty) return {-10, 10, 20, 20, 1};
  for (const double value : {box.min.x, box.min.y, box.max.x, box.max.y})
    if (!std::isfinite(value)) throw ComputeError("the drawing's extents are not finite");
  const double longer = std::max(box.max.x - box.min.x, box.max.y - box.min.y);
  PictureFrame frame;
  // The lower bound of 0.5 gives even a drawing of a single point a frame of positive size, which
  // the divisions by frame.width rely on.
  frame.unit = std::max(0.035 * longer, 0.5);
  const double margin = 2.5 * frame.unit;
  frame.left = std::floor(box.min.x - margin);
  frame.top = std::ceil(box.max.y + margin);
  frame.width = std::ceil(box.max.x + margin) - frame.left;
  frame.height = frame.top - std::floor(box.min.y - margin);
  return frame;
}

// Returns the largest of 1, 2 or 5 times a power of ten that fits. For 23.6 the power is 10; 50 is
// too long, so the result is 20.
double scale_bar_length(double longest) {
  // Written as a negated condition so that NaN is refused along with zero, negative and infinite
  // lengths.
  if (!(std::isfinite(longest) && longest > 0)) throw ComputeError("a scale bar needs a positive length");
  double power = std::pow(10.0, std::floor(std::log10(longest)));
  if (power > longest) power /= 10;  // log10 rounded up at an exact power
  for (const double factor : {5.0, 2.0, 1.0})
    if (factor * power <= longest) return factor * power;
  return power / 2;
}

// Sizes and places the marks in units of the frame so that they fit its margin of 2.5 units. The
// order of the pushes is a contract with SvgWriter::marks, which splits the lists by position: a
// shape or text added elsewhere would land in the wrong group.
PictureMarks picture_marks(const PictureFrame& frame) {
  const double u = frame.unit;
  const double right = frame.left + frame.width, bottom = frame.top - frame.height;
  PictureMarks marks;
  // Scale bar: two halves along the bottom margin, 0 and the length above.
  const double length = scale_bar_length(std::max(frame.width / 5, 1e-6));
  const double x0 = frame.left + 1.0 * u, y0 = bottom + 0.8 * u, bar = 0.25 * u;
  marks.scale_length = length;
  marks.shapes.push_back(rectangle(x0, y0, x0 + length / 2, y0 + bar, true));
  marks.shapes.push_back(rectangle(x0 + length / 2, y0, x0 + length, y0 + bar, false));
  std::array<char, 32> digits{};
  // Written without regard to the locale, in the shortest form that reads back exactly. That takes
  // at most 24 characters for a double, so the buffer of 32 suffices and the error code need not
  // be checked.
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), length).ptr;
  const double label_y = y0 + bar + 0.15 * u;
  marks.texts.push_back(mark_text("0", x0, label_y, 0.4 * u, HorizontalAlignment::center, VerticalAlignment::bottom));
  marks.texts.push_back(mark_text(std::string(digits.data(), end) + " m", x0 + length, label_y, 0.4 * u,
                                  HorizontalAlignment::center, VerticalAlignment::bottom));
  // North arrow: its tip toward world +y (plane X, north), N above it.
  const double cx = right - 1.2 * u, tip = frame.top - 1.1 * u, foot = tip - 1.2 * u, notch = tip - 0.85 * u;
  // The outline of the whole arrow comes first, its notch set above the two foot points; the
  // filled shape after it covers the eastern half.
  marks.shapes.push_back({{{cx, tip}, {cx + 0.45 * u, foot}, {cx, notch}, {cx - 0.45 * u, foot}}, false});
  marks.shapes.push_back({{{cx, tip}, {cx + 0.45 * u, foot}, {cx, notch}}, true});
  marks.texts.push_back(
      mark_text("N", cx, tip + 0.2 * u, 0.5 * u, HorizontalAlignment::center, VerticalAlignment::bottom));
  return marks;
}

std::string svg_document(const Drawing& drawing, int pixel_width) {
  // The temporary frame lives until the end of this full expression, which covers the call to
  // document. A writer kept in a variable would need a named frame beside it.
  return SvgWriter(picture_frame(drawing), pixel_width).document(drawing);
}

void write_svg(const Drawing& drawing, const std::filesystem::path& path) {
  write_file_atomically(path, svg_document(drawing));
}

}  // namespace kelvarn::cad
