// The plan layout drawing of a bridge.
//
// From the girder data, the layout of the last successful Initialize and the
// route that layout was computed on, the plan is drawn as one list of
// entities in this order: the design line; the four deck edge lines; the
// pier and abutment lines, each from the design line across its deck to the
// outer deck edge; every girder; the edge-girder edge lines with their
// cantilever segment lines (a setting); the reference chords of a "PX"
// layout; and a number label along every girder (a setting).
//
// The design line is drawn in the centre-line linetype CENTER, its pattern
// running on over the sampled vertices, at a linetype scale of 1, 2 or 5
// times a power of ten near a hundredth of its length (some fifty dashes
// along it).  A girder label reads from the bottom or the right of the
// sheet: its rotation lies in (-90°, 90°]; a label along a girder that runs
// westward is turned by 180° about its top-centre point, which stays on the
// girder's middle, so that it hangs on the other side of its girder.
//
// Plane points (X north, Y east) are drawn at the world points (Y, X, 0), so
// that north is up and east to the right.  Curves parallel to the route are
// sampled at the sampling step (drawsjx), straight elements are drawn between
// the computed points.  The two user coordinate systems of the drawing
// command ("yx", world x and y swapped, and "xy", the world) are recorded in
// the drawing; the entities themselves are placed in world coordinates.
//
// Failures: every failure of the drawing ends it with a kelvarn::CheckFailed
// of one of two problems, the cause's detail its one value: for an integer
// result out of range, in practice a curve over more than 16382 sampling
// steps, Problem::plan_step_too_small (the program asks for a larger step);
// for everything else (a route query that fails, a colour that is no colour
// index, a text height that is not positive, a layout result without the
// entries its counts name, a file that cannot be written)
// Problem::plan_output_failed.  Nothing is written when the drawing fails.
#pragma once

#include <filesystem>

#include "alignment/alignment_model.h"
#include "common/failure.h"
#include "layout/bridge_bearings.h"
#include "layout/layout_model.h"
#include "output/cad/cad.h"
#include "output/table_language.h"
#include "stationing/girder_data.h"

namespace kelvarn::cad {

// The layers of the plan, one per kind of entity, and the bearings' layer
// (drawn by the bearings' command).  A layer's own colour is its kind's
// colour setting when that is a colour 1..255, else 7; every entity keeps
// its explicit colour all the same.
inline constexpr const char* kDesignLineLayer = "设计线";
inline constexpr const char* kDeckEdgeLayer = "桥面边线";
inline constexpr const char* kPierLineLayer = "墩台线";
inline constexpr const char* kGirderLayer = "梁";
inline constexpr const char* kEdgeGirderEdgeLayer = "边梁边线";
inline constexpr const char* kCantileverLayer = "悬臂线";
inline constexpr const char* kReferenceLineLayer = "参考线";
inline constexpr const char* kLabelLayer = "梁号";
inline constexpr const char* kBearingLayer = "支座";

// The names of the layers in one language: the ones above in Chinese (the
// default), or their English twins, in the upper case of CAD layer names.
struct PlanLayerNames {
  const char* design_line;
  const char* deck_edge;
  const char* pier_line;
  const char* girder;
  const char* edge_girder_edge;
  const char* cantilever;
  const char* reference_line;
  const char* label;
  const char* bearing;
};
inline constexpr PlanLayerNames kChineseLayers{kDesignLineLayer,      kDeckEdgeLayer,    kPierLineLayer,
                                               kGirderLayer,          kEdgeGirderEdgeLayer, kCantileverLayer,
                                               kReferenceLineLayer,   kLabelLayer,       kBearingLayer};
inline constexpr PlanLayerNames kEnglishLayers{"DESIGN_LINE", "DECK_EDGE",  "PIER_LINE",       "GIRDER", "EDGE_GIRDER_EDGE",
                                               "CANTILEVER",  "PX_CHORD",   "GIRDER_LABEL",    "BEARING"};
inline constexpr const PlanLayerNames& plan_layer_names(output::TableLanguage language) {
  return language == output::TableLanguage::en ? kEnglishLayers : kChineseLayers;
}

// The label style and its two font files.
inline constexpr const char* kLabelStyle = "qxl_bz";
inline constexpr const char* kLabelFontFile = "fsdb_e.shx";
inline constexpr const char* kLabelBigFontFile = "fsdb.shx";
inline constexpr double kLabelWidthFactor = 0.7;

// The settings the drawing reads (the window's boxes, or run's --colors and
// --text-height): the colour numbers and the label height as the numbers
// of their setting boxes (a colour number becomes the nearest
// colour index, halves to even), the two check boxes, and the sampling step
// of the Initialize whose layout is drawn.
struct PlanSettings {
  double design_line_color = 1;     // Text1 "设计线颜色号"
  double reference_line_color = 2;  // Text2 "平行布置线颜色号": "PX" reference chords
  double deck_edge_color = 3;       // Text3 "边梁边线颜色号": deck edge lines
  double label_color = 4;           // Text4 "梁号标注颜色号"
  double pier_line_color = 5;       // Text5 "墩台线颜色号"
  double girder_color = 6;          // Text6 "梁颜色号"
  double cantilever_color = 8;      // Text7 "悬臂线颜色号": edge-girder edge lines, cantilever lines
  double label_height = 1;          // Text9 "梁号标注字高"
  bool labels = true;               // Check1 "标注梁号"
  bool cantilever_lines = true;     // Check2 "悬臂分段线"
  double step_len = 0.1;            // the step_len of that Initialize ("设计线及边线步长")
  // The language of the layer and view names (Chinese unless asked).
  output::TableLanguage language = output::TableLanguage::zh;
};

// An integer result of the drawing out of its range (a 16-bit vertex count or
// colour, a 32-bit colour index): the failure of Problem::plan_step_too_small.
class IntegerOverflow : public ComputeError {
 public:
  using ComputeError::ComputeError;
};

// drawsjx: the curve at signed offset sjxpj from the design line between the
// stations sjxqdzh and sjxzdzh, as a polyline of n + 2 vertices, n =
// floor((sjxzdzh - sjxqdzh) / sjxstep): at sjxqdzh, at sjxqdzh + k sjxstep
// for k = 1..n, and at sjxzdzh, even where that repeats the vertex before.
// The colour sjxcol is first taken as a 16-bit integer (nearest, halves to
// even).  IntegerOverflow when n exceeds 16382 (the vertex array's last index
// 2n + 3 would exceed 32767) or the colour the 16-bit range; a ComputeError
// for a step of 0, an end station before the start (no polyline of two
// vertices), a colour that is no colour index, and the failures of the route.
LightweightPolyline drawsjx(const alignment::Route& route, double sjxqdzh, double sjxzdzh, double sjxpj, double sjxstep,
                            double sjxcol);

// The linetype scale of the design line over `length` metres: 1, 2 or 5
// times a power of ten, the nearest to length / 100 on a logarithmic scale;
// 1 for a length that is not positive.
double design_line_linetype_scale(double length);

// A label's rotation (radians) turned into (-pi, pi] and then, when it lies
// outside (-pi/2, pi/2], by pi into it.
double readable_rotation(double radians);

// The whole plan as a drawing.  `girders` is the girder data as read (its
// counts include the two edge lines), `result` the complete layout (its
// counts are the real girder counts), `route` the route both were computed
// on.  With `bearings` (the bearings were computed), each bearing point is
// drawn last as a small cross on the layer kBearingLayer.  CheckFailed as
// described above.
Drawing plan_drawing(const stationing::GirderData& girders, const layout::LayoutResult& result,
                     const alignment::Route& route, const PlanSettings& settings,
                     const layout::BridgeBearings* bearings = nullptr);

// The half-length of each arm of a bearing's cross, metres.
inline constexpr double kBearingCrossHalf = 0.25;

// The plan drawn, as the text of its DXF file (dxf_document); CheckFailed as
// described above, "操作不当或其它错误！" for a drawing no DXF file holds.
std::string plan_dxf_document(const stationing::GirderData& girders, const layout::LayoutResult& result,
                              const alignment::Route& route, const PlanSettings& settings,
                              const layout::BridgeBearings* bearings = nullptr);

// The command's whole body behind one error trap: the plan drawn and written
// to `path` as a DXF file (write_dxf).  CheckFailed as described above; the
// caller shows kPlanDoneText once it returns.
void write_plan_dxf(const stationing::GirderData& girders, const layout::LayoutResult& result,
                    const alignment::Route& route, const PlanSettings& settings, const std::filesystem::path& path);

}  // namespace kelvarn::cad
