// A picture of a drawing: the same entity list that the DXF writer writes,
// seen from above with north up, as an SVG document (this file, plain C++)
// or painted by Qt (plan_painter.h).
//
// The picture plane: world x (plane Y, east) to the right, world y (plane X,
// north) up.  A picture covers the drawing's extents with a margin on every
// side; a scale bar stands in the lower-left margin and a north arrow in the
// upper-right one, so neither hides an entity.  Colours are those of the CAD
// colour index on the dark ground CAD programs show their model space on:
// 1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 white (on the dark
// ground), 8 and 9 greys, 10..249 the hue rings, 250..255 greys.
//
// SVG coordinates are metres measured from the picture's top-left corner,
// picture x = world x - left and picture y = top - world y; left and top are
// whole metres (data-world-left, data-world-top on the root element), so the
// two subtractions are exact and survive the single precision of SVG
// renderers even at national-grid coordinates.  Every drawing entity is one
// element in the group "drawing", in the drawing's order: a LINE a <line>, a
// light-weight polyline a <polyline>, a TEXT a <text> placed by
// translate(alignment point) rotate(-rotation) scale(width factor, 1), each
// with its colour index in data-color and its colour in stroke or fill.  The
// scale bar and the north arrow are the groups "scale-bar" and
// "north-arrow".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "output/cad/cad.h"

namespace kelvarn::cad {

struct Rgb {
  unsigned char red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The ground of the picture and the colour of index 7 (and of the colours
// by block and by layer, whose layer "0" carries index 7) on it.
inline constexpr Rgb kPictureGround{0x21, 0x28, 0x30};
inline constexpr Rgb kPictureForeground{0xFF, 0xFF, 0xFF};

// The colour of a colour index on the picture's ground: 1..255 the standard
// palette, 0, 7 and 256 the foreground.  A ComputeError outside 0..256.
Rgb aci_rgb(int index);

// "#rrggbb".
std::string hex_color(Rgb color);

// The world box a picture shows and the unit of its marks (metres): the
// margins are 2.5 units wide, the marks' texts about half a unit high.
struct PictureFrame {
  double left = 0, top = 0;       // world x of the left edge, world y of the top edge
  double width = 1, height = 1;   // metres
  double unit = 1;
};

// The frame of a whole drawing: its extents, widened by 2.5 units on every
// side, the unit 3.5 % of the longer side of the extents (at least 0.5 m);
// left and top rounded outward to whole metres.  An empty drawing gets a
// frame of 10 m around the origin.
PictureFrame picture_frame(const Drawing& drawing);

// A mark of the picture: a closed outline in world coordinates, filled or
// drawn.
struct MarkShape {
  std::vector<Vertex> outline;
  bool filled = false;
};

// The scale bar (two segments of a round length, the first filled, labelled
// with 0 and the length in metres) in the lower-left corner of the frame and
// the north arrow (its east half filled, an N above it) in the upper-right
// corner, in the foreground colour.
struct PictureMarks {
  std::vector<MarkShape> shapes;
  std::vector<Text> texts;
  double scale_length = 0;  // metres
};

// The round length of a scale bar at most `longest` metres long: 1, 2 or 5
// times a power of ten.  A ComputeError when `longest` is not positive and
// finite.
double scale_bar_length(double longest);

PictureMarks picture_marks(const PictureFrame& frame);

// The height of a capital letter as a share of the font size: a text of
// height h is set at the font size h / kCapHeightShare.
inline constexpr double kCapHeightShare = 0.72;

// The whole picture as SVG text, `pixel_width` its nominal width in pixels
// (lines are 1.2 pixels wide at that size).  The ComputeErrors of a drawing
// that no DXF file could hold either (a value that is not finite, a colour
// outside 0..256, a text height that is not positive).
std::string svg_document(const Drawing& drawing, int pixel_width = 1600);

// svg_document written to `path` whole or not at all (write_file_atomically).
void write_svg(const Drawing& drawing, const std::filesystem::path& path);

}  // namespace kelvarn::cad
