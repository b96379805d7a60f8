// The CAD drawing model and its DXF writer.
//
// A drawing is built once as a list of entities in the world coordinate
// system (lines, light-weight polylines and single-line texts, each with an
// indexed colour), together with the text styles and named user coordinate
// systems the drawing command added.  Back ends only read it: write_dxf
// writes it as an ASCII drawing exchange file, release R2000 (AC1015), with
// every section, table and object that CAD programs expect of a complete
// file; other renderings (a picture of the plan) can be made from the same
// list.
//
// Coordinates are written with round-trip precision (the shortest decimal
// that reads back to the same double).  The file's code page is ANSI_936:
// texts and names are written in GBK, as CAD programs in China write them;
// only a character GBK lacks is written as a \U+XXXX escape.
//
// Every entity lies on a named layer and keeps its own explicit colour; the
// layers and linetypes the drawing command adds are written beside layer
// "0" and the linetypes ByBlock, ByLayer and Continuous.  The drawing opens
// at its extents: the header's $EXTMIN/$EXTMAX, the active viewport and a
// named view (kExtentsView) all hold them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvarn::cad {

// Indexed colours: 1..255 the palette, 0 by block, 256 by layer.
inline constexpr int kColorByBlock = 0;
inline constexpr int kColorByLayer = 256;

// The nearest integer to a finite value, halves to the even neighbour (2.5 is
// 2, 3.5 is 4, -2.5 is -2), as a double.
double round_half_even(double value);

// A colour number given as a double (a setting box's number) as the colour
// index: the nearest integer, halves to even (2.5 is 2, 3.5 is 4).  A
// ComputeError when the number is not finite or its index lies outside
// 0..256.
int color_index(double number);

// A point of the world coordinate system (WCS), metres: x east, y north.
struct WorldPoint {
  double x = 0, y = 0, z = 0;
};

// The layer every drawing has, and the linetypes every drawing has.
inline constexpr const char* kLayerZero = "0";
inline constexpr const char* kByLayer = "ByLayer";
inline constexpr const char* kByBlock = "ByBlock";
inline constexpr const char* kContinuous = "Continuous";
// The named view of the drawing's extents (its name in Chinese, the
// default, and in English).
inline constexpr const char* kExtentsView = "全图";
inline constexpr const char* kEnglishExtentsView = "EXTENTS";

struct Line {
  WorldPoint start, end;
  int color = kColorByLayer;
  std::string layer = kLayerZero;
};

// A vertex of a light-weight polyline in the world plane z = 0.
struct Vertex {
  double x = 0, y = 0;
};

// An open light-weight polyline in the world plane z = 0 (normal +z).
// A linetype other than the layer's (`linetype`) is drawn with its pattern
// scaled by `linetype_scale`; with `linetype_generation` the pattern runs on
// continuously over the vertices instead of starting anew at each one, so a
// finely sampled curve still shows its dashes.
struct LightweightPolyline {
  std::vector<Vertex> vertices;
  int color = kColorByLayer;
  std::string layer = kLayerZero;
  std::string linetype = kByLayer;
  double linetype_scale = 1;
  bool linetype_generation = false;
};

// The justification of a single-line text, numbered as CAD programs number
// them (horizontal: 1 centre; vertical: 3 top).
enum class HorizontalAlignment { left = 0, center = 1, right = 2 };
enum class VerticalAlignment { baseline = 0, bottom = 1, middle = 2, top = 3 };

// A single-line text.  `position` is the point the justification refers to:
// for a left baseline text its start, for a top-centre text the middle of its
// top edge.  The rotation is in radians, counter-clockwise from world +x.
struct Text {
  std::string text;  // UTF-8
  WorldPoint position;
  double height = 1;
  double width_factor = 1;
  std::string style = "Standard";
  double rotation = 0;
  HorizontalAlignment horizontal = HorizontalAlignment::left;
  VerticalAlignment vertical = VerticalAlignment::baseline;
  int color = kColorByLayer;
  std::string layer = kLayerZero;
};

using Entity = std::variant<Line, LightweightPolyline, Text>;

// A text style with its font file and big-font file (the font for the
// characters of Asian scripts).
struct TextStyle {
  std::string name;
  std::string font_file;
  std::string big_font_file;
};

// A named user coordinate system: its origin and one point on each of its
// x and y axes, in world coordinates.  Its z axis is x cross y.
struct Ucs {
  std::string name;
  WorldPoint origin, x_axis_point, y_axis_point;
};

// A linetype: its pattern of dashes (positive, drawn) and gaps (negative)
// in drawing units at linetype scale 1.
struct Linetype {
  std::string name;
  std::string description;
  std::vector<double> pattern;
};

// The centre-line linetype CENTER: a long dash, a gap, a short dash, a gap
// (1.25, 0.25, 0.25, 0.25; 2 units a repeat).
Linetype center_linetype();

// A layer: its own colour (1..255) and linetype, which entities by layer
// take.
struct Layer {
  std::string name;
  int color = 7;
  std::string linetype = kContinuous;
};

// What a drawing command produced, in the order it produced it.
struct Drawing {
  std::vector<Ucs> coordinate_systems;
  std::vector<TextStyle> text_styles;  // beside "Standard", which every drawing has
  std::vector<Linetype> linetypes;     // beside ByBlock, ByLayer and Continuous
  std::vector<Layer> layers;           // beside "0"
  std::vector<Entity> entities;
  std::string extents_view = kExtentsView;  // the name of the view of the extents
};

// The box around every drawn entity (texts by an estimate of their glyph
// box: each character as wide as the height times the width factor).
struct Extents {
  WorldPoint min, max;
  bool empty = true;
};
Extents extents(const Drawing& drawing);

// A string as a DXF value of code page ANSI_936: characters outside ASCII
// in GBK, a character that GBK lacks as \U+XXXX (one beyond the basic plane
// as two escapes of its UTF-16 surrogates), control characters in caret
// notation (^J for a line feed, "^ " for a caret).  Malformed UTF-8 stands
// as U+FFFD.
std::string dxf_string(std::string_view utf8);

// The whole drawing as the text of an R2000 DXF file.  A ComputeError when a
// coordinate, height, width factor, rotation or linetype scale is not finite,
// a colour lies outside 0..256 (a layer's outside 1..255), a text height or
// linetype scale is not positive, a polyline has fewer than two vertices, an
// entity lies on a layer or a layer or entity takes a linetype that the
// drawing does not define, or a layer or linetype is defined twice.
std::string dxf_document(const Drawing& drawing);

// Writes dxf_document to `path`: into a temporary file beside it first,
// renamed into place only when complete, so the path never holds a partial
// drawing.  A kelvarn::Failure naming the file when it cannot be written (an
// existing file at `path` then stays as it was); the ComputeErrors of
// dxf_document before any file is touched.
void write_dxf(const Drawing& drawing, const std::filesystem::path& path);

}  // namespace kelvarn::cad
