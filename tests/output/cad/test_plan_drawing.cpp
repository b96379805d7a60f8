// The plan layout drawing: drawsjx, the entities of a small bridge as the
// settings choose them, the failures, and the written file read by ezdxf.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "alignment/alignment_model.h"
#include "app/initialize.h"
#include "common/fp_net.h"
#include "output/cad/dxf_summary.h"
#include "output/cad/plan_drawing.h"

namespace kelvarn::cad {
namespace {

using alignment::kPi;
using testing::KindColor;
using testing::read_dxf_summary;
using testing::ScratchFolder;
using testing::xyz;

// A straight route through (x0, y0) at station 0 with a constant bearing.
class StraightRoute : public alignment::Route {
 public:
  StraightRoute(double x0, double y0, double bearing) : x0_(x0), y0_(y0), bearing_(bearing) {}
  alignment::RoutePoint at(double s) const override {
    return {x0_ + s * std::cos(bearing_), y0_ + s * std::sin(bearing_), bearing_};
  }
  double curvature(double) const override { return 0; }
  alignment::RouteElement element_at(double) const override { return {}; }
  double start_station() const override { return 0; }
  double end_station() const override { return 1000; }

 private:
  double x0_, y0_, bearing_;
};

// A route whose query fails beyond station 30.
class FailingRoute : public StraightRoute {
 public:
  FailingRoute() : StraightRoute(0, 0, 0) {}
  alignment::RoutePoint at(double s) const override {
    if (s > 30) throw ComputeError("no route beyond station 30");
    return StraightRoute::at(s);
  }
};

const StraightRoute kNorth(0, 0, 0);

// ---------------------------------------------------------------- drawsjx

std::vector<double> vertex_stations(const LightweightPolyline& p) {
  std::vector<double> stations;
  for (const Vertex& v : p.vertices) {
    EXPECT_EQ(v.x, 0);  // world x is the plane Y of the route due north from the origin
    stations.push_back(v.y);
  }
  return stations;
}

TEST(Drawsjx, VertexStationsEndOnTheEndStationEvenWhenItRepeats) {
  struct Case {
    double from, to, step;
    std::vector<double> stations;
  };
  const Case cases[] = {
      {0, 10, 3, {0, 3, 6, 9, 10}},
      {0, 9, 3, {0, 3, 6, 9, 9}},
      {5, 5, 1, {5, 5}},
      // k times the step, not a running sum: 6 x 0.1 is 0.6000000000000001
      {0, 0.75, 0.1, {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001, 0.7000000000000001, 0.75}},
  };
  for (const Case& c : cases) {
    const std::vector<double> stations = vertex_stations(drawsjx(kNorth, c.from, c.to, 0, c.step, 1));
    EXPECT_EQ(stations, c.stations) << c.from << " to " << c.to << " step " << c.step;
  }
}

TEST(Drawsjx, OffsetVerticesLandAtWorldYX) {
  struct Case {
    double bearing;
    double world_x, world_y;
  };
  // Through plane (100, 200) with offset 5 to the left.
  const Case cases[] = {{0, 195, 100}, {kPi / 2, 200, 105}, {kPi, 205, 100}};
  for (const Case& c : cases) {
    const LightweightPolyline p = drawsjx(StraightRoute(100, 200, c.bearing), 0, 0, 5, 1, 1);
    ASSERT_EQ(p.vertices.size(), 2u);
    EXPECT_NEAR(p.vertices[0].x, c.world_x, 1e-12) << c.bearing;
    EXPECT_NEAR(p.vertices[0].y, c.world_y, 1e-12) << c.bearing;
  }
}

TEST(Drawsjx, ColourIsTheNearestIntegerHalvesToEven) {
  EXPECT_EQ(drawsjx(kNorth, 0, 1, 0, 1, 2.5).color, 2);
  EXPECT_EQ(drawsjx(kNorth, 0, 1, 0, 1, 3.5).color, 4);
  EXPECT_EQ(drawsjx(kNorth, 0, 1, 0, 1, 7.49).color, 7);
}

// Which failure a call ends with: "overflow", "other" or "none".
template <class F>
std::string failure_of(F&& call) {
  try {
    call();
  } catch (const IntegerOverflow&) {
    return "overflow";
  } catch (const ComputeError&) {
    return "other";
  }
  return "none";
}

TEST(Drawsjx, AtMost16382StepsAndColoursWithin16Bits) {
  EXPECT_EQ(drawsjx(kNorth, 0, 16382, 0, 1, 1).vertices.size(), 16384u);
  struct Case {
    double from, to, step, color;
    const char* failure;
  };
  const Case cases[] = {
      {0, 16383, 1, 1, "overflow"},  // 2n + 3 = 32769
      {0, 1700, 0.1, 1, "overflow"},
      {0, 1e300, 1e-300, 1, "overflow"},  // beyond every integer, no floating-point overflow
      {0, 10, 1, 32768, "overflow"},      // the colour as a 16-bit integer
      {0, 10, 1, -32769, "overflow"},
      {0, 10, 1, 300, "other"},  // 16 bits, but no colour index
      {0, 10, 0, 1, "other"},    // a step of 0
      {10, 0, 1, 1, "other"},    // the end before the start
      {0, -0.5, 1, 1, "other"},  // n = -1: a single vertex
      {0, 10, -1, 1, "other"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(failure_of([&] { drawsjx(kNorth, c.from, c.to, 0, c.step, c.color); }), c.failure)
        << c.from << " to " << c.to << " step " << c.step << " colour " << c.color;
}

// ---------------------------------------------------------------- a bridge

// A bridge of three spans on the route due north from the origin, where the
// point at station s and offset d is plane (s, -d), drawn at world (-d, s).
// Spans 0-20 and 20-40 carry both decks, span 40-55 only the right one.
// Each deck has two girders at 1.5 and 3.5 m from the design line, edge-girder
// edge lines at 4.2 (line 1) and 0.8 (line 2), deck edge lines at 5 (line 1)
// and 0.5 (line 2), mirrored on the right; square piers; segments of 2 m.
struct Bridge {
  stationing::GirderData girders;
  layout::LayoutResult result;
};

struct DeckGeometry {
  std::vector<double> girder_offsets;  // girders, then edge lines 1 and 2
  double deck_edge_1, deck_edge_2;
};

const DeckGeometry kLeftDeck{{1.5, 3.5, 4.2, 0.8}, 5, 0.5};
const DeckGeometry kRightDeck{{-1.5, -3.5, -0.8, -4.2}, -0.5, -5};
constexpr double kSegment = 2;
constexpr int kPointsMax = 11;  // K = floor(20 / (2 + 1e-7)) + 2

int cantilever_points(double length) { return static_cast<int>(std::floor(length / (kSegment + 1e-7))) + 2; }

// The deck of a span: girders and edge lines at their offsets from `from`
// to `to`, the cantilever points at every segment point of each edge line.
void fill_deck(layout::DeckSpanLayout& layout, const DeckGeometry& deck, double from, double to) {
  const auto line_at = [&](double d) { return layout::GirderLayout{{from, -d}, {to, -d}, to - from, 0, 0}; };
  layout.girders = {line_at(deck.girder_offsets[0]), line_at(deck.girder_offsets[1])};
  for (std::size_t line = 0; line < 2; ++line) {
    const double edge_line = deck.girder_offsets[2 + line];
    const double deck_edge = line == 0 ? deck.deck_edge_1 : deck.deck_edge_2;
    layout.edge_lines[line].line = line_at(edge_line);
    for (int k = 0; k < cantilever_points(to - from); ++k) {
      const double s = std::min(from + k * kSegment, to);
      layout.edge_lines[line].cantilevers.push_back({{s, -edge_line}, {s, -deck_edge}, std::fabs(deck_edge - edge_line)});
    }
  }
}

void fill_piers(layout::DeckPierLines& piers, const std::vector<double>& stations, const DeckGeometry& deck) {
  for (const double s : stations)
    piers.pier_lines.push_back({s, {s, 0}, {alignment::Point{s, -deck.deck_edge_1}, {s, -deck.deck_edge_2}}, {}});
}

void set_deck(stationing::DeckLines& lines, const DeckGeometry& deck) {
  lines.girder_offset = {0, deck.girder_offsets[0], deck.girder_offsets[1]};
  lines.girder_spacing = {deck.girder_offsets[0], deck.girder_offsets[1] - deck.girder_offsets[0]};
  lines.edge_girder_offset = {deck.girder_offsets[2], deck.girder_offsets[3]};
  lines.deck_edge_offset = {deck.deck_edge_1, deck.deck_edge_2};
}

Bridge sample_bridge(const DeckGeometry& left_deck = kLeftDeck) {
  struct Span {
    double from, to;
    DeckSide side;
  };
  const Span spans[] = {{0, 20, DeckSide::both}, {20, 40, DeckSide::both}, {40, 55, DeckSide::right}};
  Bridge b;
  stationing::GirderData& g = b.girders;
  g.layout_mode = LayoutMode::jx;
  g.skew_angle = 90;
  set_deck(g.deck(Deck::left), left_deck);
  set_deck(g.deck(Deck::right), kRightDeck);
  layout::LayoutResult& r = b.result;
  r.layout_mode = LayoutMode::jx;
  r.step_len = 1;
  r.girder_count = {2, 2};
  r.cantilever_seg_max = kPointsMax;
  for (std::size_t i = 0; i < 3; ++i) {
    const Span& span = spans[i];
    g.spans.push_back({std::to_string(i + 1), "", "", span.from, span.to, 0, kSegment, span.side});
    layout::SpanLayout& laid = r.spans.emplace_back();
    if (span.side != DeckSide::right) fill_deck(laid.decks[0].emplace(), left_deck, span.from, span.to);
    fill_deck(laid.decks[1].emplace(), kRightDeck, span.from, span.to);
    // "PX": reference chords 2.5 m out on either side.
    laid.px[0].start = {span.from, -2.5}, laid.px[0].end = {span.to, -2.5};
    laid.px[1].start = {span.from, 2.5}, laid.px[1].end = {span.to, 2.5};
  }
  fill_piers(r.decks[0], {0, 20, 40}, left_deck);
  fill_piers(r.decks[1], {0, 20, 40, 55}, kRightDeck);
  r.stations = {0, 55};
  r.decks[0].pier_stations = {0, 40};
  r.decks[1].pier_stations = {0, 55};
  // For skewed piers each edge line has a stretch of its own.
  r.decks[0].edge_stations = {layout::StationRange{-0.5, 40.5}, {0, 40}};
  r.decks[1].edge_stations = {layout::StationRange{0, 55}, {-0.5, 55.5}};
  r.complete = true;
  return b;
}

PlanSettings unit_step() {
  PlanSettings s;
  s.step_len = 1;
  return s;
}

QJsonObject drawn(const Bridge& b, const PlanSettings& settings, const std::string& name) {
  const ScratchFolder folder(name);
  const std::filesystem::path path = folder.path() / "plan.dxf";
  write_plan_dxf(b.girders, b.result, kNorth, settings, path);
  QJsonObject summary = read_dxf_summary(path);
  if (!summary.isEmpty()) testing::expect_clean(summary);
  return summary;
}

// Entity counts by kind and colour.  Defaults: the design line (1); deck edge
// lines l1 and r2 (3), l2 and r1 (4, the label colour at skew 90); 3 + 4 pier
// lines (5); 4 + 4 + 2 girders (6); 4 + 4 + 2 edge-girder edge lines with 11
// cantilever lines each on the 20 m spans and 9 on the 15 m span, 116 lines
// (8); 10 labels (4).
TEST(PlanDrawing, EntityCountsByKindAndColourFollowTheSettings) {
  using Counts = std::map<KindColor, int>;
  struct Case {
    const char* name;
    double skew;
    const char* mode;
    PlanSettings settings;
    Counts counts;
  };
  PlanSettings no_labels = unit_step(), no_cantilevers = unit_step(), neither = unit_step(), colours = unit_step();
  no_labels.labels = false;
  no_cantilevers.cantilever_lines = false;
  neither.labels = neither.cantilever_lines = false;
  colours.design_line_color = 10.5, colours.reference_line_color = 12, colours.deck_edge_color = 13;
  colours.label_color = 14, colours.pier_line_color = 15, colours.girder_color = 16;
  colours.cantilever_color = 17.5;
  // clang-format off
  const Case cases[] = {
      {"defaults", 90, "JX", unit_step(),
       {{{"LWPOLYLINE", 1}, 1}, {{"LWPOLYLINE", 3}, 2}, {{"LWPOLYLINE", 4}, 2},
        {{"LINE", 5}, 7}, {{"LINE", 6}, 10}, {{"LINE", 8}, 116}, {{"TEXT", 4}, 10}}},
      {"skewed", 60, "JX", unit_step(),
       {{{"LWPOLYLINE", 1}, 1}, {{"LWPOLYLINE", 3}, 4},
        {{"LINE", 5}, 7}, {{"LINE", 6}, 10}, {{"LINE", 8}, 116}, {{"TEXT", 4}, 10}}},
      {"parallel", 90, "PX", unit_step(),
       {{{"LWPOLYLINE", 1}, 1}, {{"LWPOLYLINE", 3}, 2}, {{"LWPOLYLINE", 4}, 2},
        {{"LINE", 5}, 7}, {{"LINE", 6}, 10}, {{"LINE", 8}, 116}, {{"LINE", 2}, 5}, {{"TEXT", 4}, 10}}},
      {"no-labels", 90, "JX", no_labels,
       {{{"LWPOLYLINE", 1}, 1}, {{"LWPOLYLINE", 3}, 2}, {{"LWPOLYLINE", 4}, 2},
        {{"LINE", 5}, 7}, {{"LINE", 6}, 10}, {{"LINE", 8}, 116}}},
      {"no-cantilevers", 90, "JX", no_cantilevers,
       {{{"LWPOLYLINE", 1}, 1}, {{"LWPOLYLINE", 3}, 2}, {{"LWPOLYLINE", 4}, 2},
        {{"LINE", 5}, 7}, {{"LINE", 6}, 10}, {{"TEXT", 4}, 10}}},
      {"neither", 90, "JX", neither,
       {{{"LWPOLYLINE", 1}, 1}, {{"LWPOLYLINE", 3}, 2}, {{"LWPOLYLINE", 4}, 2},
        {{"LINE", 5}, 7}, {{"LINE", 6}, 10}}},
      {"colours", 90, "PX", colours,  // 10.5 and 17.5 round to the even 10 and 18
       {{{"LWPOLYLINE", 10}, 1}, {{"LWPOLYLINE", 13}, 2}, {{"LWPOLYLINE", 14}, 2},
        {{"LINE", 15}, 7}, {{"LINE", 16}, 10}, {{"LINE", 18}, 116}, {{"LINE", 12}, 5}, {{"TEXT", 14}, 10}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    Bridge b = sample_bridge();
    b.girders.skew_angle = c.skew;
    b.girders.layout_mode = b.result.layout_mode = std::string(c.mode) == "JX" ? LayoutMode::jx : LayoutMode::px;
    const QJsonObject summary = drawn(b, c.settings, c.name);
    ASSERT_FALSE(summary.isEmpty()) << c.name;
    EXPECT_EQ(testing::count_by_kind_and_color(summary), c.counts) << c.name;
    // The UCS entries are there whatever the check boxes say; the label
    // style only with the labels.
    const QJsonArray ucs = summary["ucs"].toArray();
    ASSERT_EQ(ucs.size(), 2) << c.name;
    EXPECT_EQ(ucs.at(0).toObject()["name"].toString(), "yx");
    EXPECT_EQ(xyz(ucs.at(0).toObject()["xaxis"]), (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(xyz(ucs.at(0).toObject()["yaxis"]), (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(ucs.at(1).toObject()["name"].toString(), "xy");
    EXPECT_EQ(xyz(ucs.at(1).toObject()["xaxis"]), (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(xyz(ucs.at(1).toObject()["yaxis"]), (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(summary["styles"].toArray().size(), c.settings.labels ? 2 : 1) << c.name;
  }
}

// Every kind of entity lies on its own layer and keeps its explicit colour;
// a layer takes its kind's colour setting when that is a colour 1..255, else
// 7, and the design line runs in CENTER with its pattern over the vertices.
TEST(PlanDrawing, EveryKindOnItsLayerWithItsColourKept) {
  using Key = std::tuple<std::string, std::string, int>;  // kind, layer, colour
  struct Case {
    const char* name;
    PlanSettings settings;
    std::map<Key, int> counts;
    std::map<std::string, int> layer_colors;
  };
  PlanSettings odd = unit_step();
  odd.label_color = 256, odd.girder_color = 0, odd.pier_line_color = 255, odd.cantilever_color = 17.5;
  // clang-format off
  const Case cases[] = {
      {"defaults", unit_step(),
       {{{"LWPOLYLINE", "设计线", 1}, 1}, {{"LWPOLYLINE", "桥面边线", 3}, 2}, {{"LWPOLYLINE", "桥面边线", 4}, 2},
        {{"LINE", "墩台线", 5}, 7}, {{"LINE", "梁", 6}, 10}, {{"LINE", "边梁边线", 8}, 10},
        {{"LINE", "悬臂线", 8}, 106}, {{"LINE", "参考线", 2}, 5}, {{"TEXT", "梁号", 4}, 10}},
       {{"0", 7}, {"设计线", 1}, {"桥面边线", 3}, {"墩台线", 5}, {"梁", 6}, {"边梁边线", 8}, {"悬臂线", 8},
        {"参考线", 2}, {"梁号", 4}, {"支座", 7}}},
      {"by layer, by block and the last colour", odd,
       {{{"LWPOLYLINE", "设计线", 1}, 1}, {{"LWPOLYLINE", "桥面边线", 3}, 2}, {{"LWPOLYLINE", "桥面边线", 256}, 2},
        {{"LINE", "墩台线", 255}, 7}, {{"LINE", "梁", 0}, 10}, {{"LINE", "边梁边线", 18}, 10},
        {{"LINE", "悬臂线", 18}, 106}, {{"LINE", "参考线", 2}, 5}, {{"TEXT", "梁号", 256}, 10}},
       {{"0", 7}, {"设计线", 1}, {"桥面边线", 3}, {"墩台线", 255}, {"梁", 7}, {"边梁边线", 18}, {"悬臂线", 18},
        {"参考线", 2}, {"梁号", 7}, {"支座", 7}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    Bridge b = sample_bridge();
    b.girders.layout_mode = b.result.layout_mode = LayoutMode::px;
    const QJsonObject summary = drawn(b, c.settings, "layers");
    ASSERT_FALSE(summary.isEmpty()) << c.name;
    std::map<Key, int> counts;
    for (const QJsonValue& v : summary["entities"].toArray()) {
      const QJsonObject e = v.toObject();
      ++counts[{e["type"].toString().toStdString(), e["layer"].toString().toStdString(), e["color"].toInt()}];
    }
    EXPECT_EQ(counts, c.counts) << c.name;
    std::map<std::string, int> layer_colors;
    for (const QJsonValue& v : summary["layer_table"].toArray()) {
      const QJsonObject layer = v.toObject();
      const std::string name = layer["name"].toString().toStdString();
      if (name == "Defpoints") continue;  // ezdxf's own
      layer_colors[name] = layer["color"].toInt();
      EXPECT_EQ(layer["linetype"].toString(), name == kDesignLineLayer ? "CENTER" : "Continuous") << name;
    }
    EXPECT_EQ(layer_colors, c.layer_colors) << c.name;
    EXPECT_EQ(summary["handles"].toObject()["escapes"].toInt(), 0) << c.name;

    const QJsonObject design_line = summary["entities"].toArray().at(0).toObject();
    EXPECT_EQ(design_line["layer"].toString(), kDesignLineLayer);
    EXPECT_EQ(design_line["linetype"].toString(), "CENTER");
    EXPECT_TRUE(design_line["plinegen"].toBool());
    EXPECT_EQ(design_line["ltscale"].toDouble(), 0.5);  // the 55 m line
  }
}

std::vector<QJsonObject> entities_of(const QJsonObject& summary, const char* type, int color) {
  std::vector<QJsonObject> found;
  for (const QJsonValue& v : summary["entities"].toArray())
    if (v.toObject()["type"].toString() == type && v.toObject()["color"].toInt() == color)
      found.push_back(v.toObject());
  return found;
}

TEST(PlanDrawing, GeometryAsReadBack) {
  const QJsonObject summary = drawn(sample_bridge(), unit_step(), "geometry");
  ASSERT_FALSE(summary.isEmpty());

  // The design line, the first entity: stations 0, 1, ..., 55 and 55 again.
  const QJsonObject design = summary["entities"].toArray().at(0).toObject();
  EXPECT_EQ(design["type"].toString(), "LWPOLYLINE");
  const QJsonArray vertices = design["vertices"].toArray();
  ASSERT_EQ(vertices.size(), 57);
  for (const int k : {0, 10, 55, 56})
    EXPECT_EQ(xyz(vertices.at(k)), (std::array<double, 3>{0, std::min(k, 55) * 1.0, 0})) << k;
  // Deck edge line l1 over the left pier lines, 5 m to the left: world x -5.
  const QJsonArray l1 = summary["entities"].toArray().at(1).toObject()["vertices"].toArray();
  ASSERT_EQ(l1.size(), 42);
  for (const int k : {0, 41}) {  // the offset's cosine at a right angle is 6e-17, not 0
    EXPECT_EQ(xyz(l1.at(k))[0], -5) << k;
    EXPECT_NEAR(xyz(l1.at(k))[1], k == 0 ? 0 : 40, 1e-14) << k;
  }

  // Pier lines run from the design line to the outer deck edge.
  const std::vector<QJsonObject> piers = entities_of(summary, "LINE", 5);
  ASSERT_EQ(piers.size(), 7u);
  const double pier_end_x[] = {-5, -5, -5, 5, 5, 5, 5};
  const double pier_station[] = {0, 20, 40, 0, 20, 40, 55};
  for (std::size_t k = 0; k < piers.size(); ++k) {
    EXPECT_EQ(xyz(piers[k]["start"]), (std::array<double, 3>{0, pier_station[k], 0})) << k;
    EXPECT_EQ(xyz(piers[k]["end"]), (std::array<double, 3>{pier_end_x[k], pier_station[k], 0})) << k;
  }

  // Girders: span 1 L1 L2 R1 R2, span 2 L1 L2 R1 R2, span 3 R1 R2; the sixth
  // is girder L2 of span 2, 3.5 m to the left from station 20 to 40.
  const std::vector<QJsonObject> girders = entities_of(summary, "LINE", 6);
  ASSERT_EQ(girders.size(), 10u);
  EXPECT_EQ(xyz(girders[5]["start"]), (std::array<double, 3>{-3.5, 20, 0}));
  EXPECT_EQ(xyz(girders[5]["end"]), (std::array<double, 3>{-3.5, 40, 0}));
  // The "Y" span carries nothing left of the design line.
  for (const int color : {6, 8})
    for (const QJsonObject& line : entities_of(summary, "LINE", color))
      if (std::max(xyz(line["start"])[1], xyz(line["end"])[1]) > 40) {
        EXPECT_GT(xyz(line["start"])[0], 0) << color;
      }

  // The cantilever lines of edge line 1 of span 1 (after the edge line
  // itself): from 4.2 to 5 m out at stations 0, 2, ..., 18 and 20.
  const std::vector<QJsonObject> cantilever = entities_of(summary, "LINE", 8);
  EXPECT_EQ(xyz(cantilever[0]["start"]), (std::array<double, 3>{-4.2, 0, 0}));
  EXPECT_EQ(xyz(cantilever[0]["end"]), (std::array<double, 3>{-4.2, 20, 0}));
  for (int k = 0; k < 11; ++k) {
    const double s = std::min(2.0 * k, 20.0);
    EXPECT_EQ(xyz(cantilever[1 + k]["start"]), (std::array<double, 3>{-4.2, s, 0})) << k;
    EXPECT_EQ(xyz(cantilever[1 + k]["end"]), (std::array<double, 3>{-5, s, 0})) << k;
  }
  EXPECT_EQ(xyz(cantilever[12]["start"]), (std::array<double, 3>{-0.8, 0, 0}));  // edge line 2 follows

  // Labels along the girders, top centre at the middle.
  const std::vector<QJsonObject> labels = entities_of(summary, "TEXT", 4);
  ASSERT_EQ(labels.size(), 10u);
  const char* names[] = {"L1", "L2", "R1", "R2", "L1", "L2", "R1", "R2", "R1", "R2"};
  for (std::size_t k = 0; k < labels.size(); ++k) EXPECT_EQ(labels[k]["text"].toString(), names[k]) << k;
  const QJsonObject first = labels[0];
  EXPECT_EQ(xyz(first["align_point"]), (std::array<double, 3>{-1.5, 10, 0}));
  EXPECT_EQ(first["height"].toDouble(), 1);
  EXPECT_EQ(first["width"].toDouble(), 0.7);
  EXPECT_EQ(first["style"].toString(), "qxl_bz");
  EXPECT_NEAR(first["rotation"].toDouble(), 90, 1e-12);  // a girder due north runs up the drawing
  EXPECT_EQ(first["halign"].toInt(), 1);
  EXPECT_EQ(first["valign"].toInt(), 3);
  EXPECT_EQ(xyz(labels[9]["align_point"]), (std::array<double, 3>{3.5, 47.5, 0}));
  const QJsonObject style = summary["styles"].toArray().at(1).toObject();
  EXPECT_EQ(style["name"].toString(), "qxl_bz");
  EXPECT_EQ(style["font"].toString(), "fsdb_e.shx");
  EXPECT_EQ(style["bigfont"].toString(), "fsdb.shx");

  // The file opens on its contents: the extents and the view around them.
  const QJsonObject header = summary["header"].toObject();
  EXPECT_EQ(header["INSUNITS"].toInt(), 6);
  EXPECT_LE(xyz(header["EXTMIN"])[0], -5);
  EXPECT_GE(xyz(header["EXTMAX"])[1], 55);
  const QJsonObject view = summary["vport"].toArray().at(0).toObject();
  EXPECT_NEAR(xyz(view["center"])[1], 27.5, 1);
  EXPECT_GE(view["height"].toDouble(), 55);
}

TEST(PlanDrawing, PierLinesReachTheOuterDeckEdgeInEitherOrderOfTheEdgeLines) {
  const DeckGeometry swapped{kLeftDeck.girder_offsets, kLeftDeck.deck_edge_2, kLeftDeck.deck_edge_1};
  for (const DeckGeometry& left : {kLeftDeck, swapped}) {
    const Bridge b = sample_bridge(left);
    const Drawing d = plan_drawing(b.girders, b.result, kNorth, unit_step());
    int piers = 0;
    for (const Entity& e : d.entities)
      if (const auto* line = std::get_if<Line>(&e); line && line->color == 5) {
        EXPECT_EQ(line->end.x, piers < 3 ? -5 : 5) << piers;
        ++piers;
      }
    EXPECT_EQ(piers, 7);
  }
}

// A one-span deck with a single girder from plane p to q.
Bridge one_girder(alignment::Point p, alignment::Point q) {
  Bridge b;
  b.girders.layout_mode = LayoutMode::jx;
  b.girders.skew_angle = 90;
  b.girders.spans = {{"1", "", "", 0, 10, 0, 2, DeckSide::left}};
  b.girders.deck(Deck::left).girder_spacing = {1};
  b.result.girder_count = {1, 0};
  b.result.stations = {0, 10};
  b.result.spans.emplace_back().decks[0].emplace().girders = {{p, q, 0, 0, 0}};
  return b;
}

// A label runs along its girder, its top centre on the girder's middle, and
// reads from the bottom or the right of the sheet: a girder running westward
// (or due south) has its label turned by 180 degrees about that point, so
// that it hangs on the other side of the girder.
TEST(PlanDrawing, LabelsReadTheRightWayUpAlongTheirGirders) {
  struct Case {
    const char* heading;
    alignment::Point p, q;
    WorldPoint middle;
    double rotation;
  };
  const double s = std::sqrt(0.5) * 10;
  const Case cases[] = {
      {"east", {0, 0}, {0, 10}, {5, 0, 0}, 0},
      {"north", {0, 0}, {10, 0}, {0, 5, 0}, kPi / 2},
      {"south: turned to read from the right", {10, 0}, {0, 0}, {0, 5, 0}, kPi / 2},
      {"west: turned", {0, 10}, {0, 0}, {5, 0, 0}, 0},
      {"north-west: turned", {0, s}, {s, 0}, {s / 2, s / 2, 0}, -kPi / 4},
      {"south-east", {s, 0}, {0, s}, {s / 2, s / 2, 0}, -kPi / 4},
      {"north-east", {0, 0}, {s, s}, {s / 2, s / 2, 0}, kPi / 4},
      {"south-west: turned", {s, s}, {0, 0}, {s / 2, s / 2, 0}, kPi / 4},
  };
  PlanSettings settings = unit_step();
  settings.cantilever_lines = false;
  settings.label_height = 2.5;
  for (const Case& c : cases) {
    const Bridge b = one_girder(c.p, c.q);
    const Drawing d = plan_drawing(b.girders, b.result, kNorth, settings);
    const Text& label = std::get<Text>(d.entities.back());
    EXPECT_EQ(label.text, "L1");
    EXPECT_EQ(label.layer, kLabelLayer);
    EXPECT_NEAR(label.position.x, c.middle.x, 1e-15) << c.heading;
    EXPECT_NEAR(label.position.y, c.middle.y, 1e-15) << c.heading;
    EXPECT_EQ(label.horizontal, HorizontalAlignment::center);
    EXPECT_EQ(label.vertical, VerticalAlignment::top);
    EXPECT_NEAR(label.rotation, c.rotation, 1e-15) << c.heading;
    EXPECT_EQ(label.height, 2.5);
    ASSERT_EQ(d.text_styles.size(), 1u);
    EXPECT_EQ(d.text_styles[0].font_file, "fsdb_e.shx");
    EXPECT_EQ(d.text_styles[0].big_font_file, "fsdb.shx");
  }
}

TEST(ReadableRotation, TurnsIntoMinusNinetyExcludedToNinetyIncluded) {
  const double e = 1e-9;
  const std::pair<double, double> cases[] = {
      {0, 0},
      {kPi / 2, kPi / 2},                // reads from the right: kept
      {-kPi / 2, kPi / 2},               // reads from the left: turned
      {-kPi / 2 + e, -kPi / 2 + e},      // just short of it: kept
      {kPi / 2 + e, -kPi / 2 + e},       // just beyond the right: turned
      {kPi, 0},
      {-kPi, 0},
      {3 * kPi / 2, kPi / 2},
      {2 * kPi + 0.3, 0.3},
      {-2 * kPi - 2.0, kPi - 2.0},
  };
  for (const auto& [in, out] : cases) EXPECT_NEAR(readable_rotation(in), out, 1e-12) << in;
  EXPECT_THROW(readable_rotation(std::nan("")), ComputeError);
}

TEST(DesignLineLinetypeScale, OneTwoOrFiveTimesAPowerOfTenNearAHundredthOfTheLength) {
  const std::pair<double, double> cases[] = {
      {100, 1}, {600, 5}, {140, 1}, {150, 2}, {300, 2}, {330, 5}, {2000, 20}, {35, 0.5}, {0, 1}, {-5, 1},
  };
  for (const auto& [length, scale] : cases) EXPECT_DOUBLE_EQ(design_line_linetype_scale(length), scale) << length;
}

// The bundled main-line example, initialized as the window would do it.
class ExampleFiles : public app::InitializeUi {
 public:
  std::optional<std::string> prompt(app::Dialog which, const std::string&, const std::string&) override {
    const std::string folder = KELVARN_SOURCE_DIR "/examples/";
    switch (which) {
      case app::Dialog::alignment:
        return folder + "mainline.jdx";
      case app::Dialog::chains:
        return folder + "mainline.dl";
      case app::Dialog::girders:
        return folder + "mainline_girders.txt";
      case app::Dialog::landxml:
        return std::nullopt;
    }
    return std::nullopt;
  }
  void show_message(const app::Message& message) override { ADD_FAILURE() << message.text << " " << message.detail; }
  void show_progress(const layout::LayoutProgress&) override {}
};

TEST(PlanDrawing, TheCurvedExampleBridge) {
  ExampleFiles files;
  const std::unique_ptr<app::ProgramState> state = app::initialize(files, {});
  ASSERT_NE(state, nullptr);
  const stationing::GirderData& g = state->girders;
  const layout::LayoutResult& r = state->layout;
  PlanSettings settings;
  settings.step_len = state->step_len;

  const ScratchFolder folder("example");
  const std::filesystem::path path = folder.path() / "plan.dxf";
  const FloatingPointNet net;
  write_plan_dxf(g, r, state->route(), settings, path);
  EXPECT_NO_THROW(net.check("the plan drawing"));
  const QJsonObject summary = read_dxf_summary(path);
  ASSERT_FALSE(summary.isEmpty());
  testing::expect_clean(summary);

  // Six spans of both decks, five girders each, seven pier lines per deck,
  // skewed at 75 degrees; the cantilever lines as many as the result's edge
  // lines ask for.
  ASSERT_EQ(g.skew_angle, 75);
  int cantilever = 0;
  for (std::size_t i = 0; i < g.spans.size(); ++i)
    for (Deck deck : kDecks)
      for (const layout::EdgeLineLayout& edge : r.spans[i].deck(deck)->edge_lines)
        cantilever += 1 + static_cast<int>(std::floor(edge.line.length / (g.spans[i].segment_length + 1e-7))) + 2;
  const std::map<KindColor, int> counts{{{"LWPOLYLINE", 1}, 1}, {{"LWPOLYLINE", 3}, 4},    {{"LINE", 5}, 14},
                                        {{"LINE", 6}, 60},      {{"LINE", 8}, cantilever}, {{"TEXT", 4}, 60}};
  EXPECT_EQ(testing::count_by_kind_and_color(summary), counts);

  // The design line follows the route at the sampling step, vertex by vertex.
  const QJsonArray design = summary["entities"].toArray().at(0).toObject()["vertices"].toArray();
  const int steps = static_cast<int>(std::floor((r.stations.max - r.stations.min) / state->step_len));
  ASSERT_EQ(design.size(), steps + 2);
  for (const int k : {0, steps / 2, steps}) {
    const alignment::RoutePoint p = state->route().at(r.stations.min + k * state->step_len);
    EXPECT_EQ(xyz(design.at(k))[0], p.y) << k;
    EXPECT_EQ(xyz(design.at(k))[1], p.x) << k;
  }
  // The first girder of the last span, and its label at its middle.
  const std::vector<QJsonObject> girders = entities_of(summary, "LINE", 6);
  const QJsonObject last_span_l1 = girders[50];
  const layout::GirderLayout& l1 = r.spans[5].deck(Deck::left)->girders[0];
  EXPECT_EQ(xyz(last_span_l1["start"]), (std::array<double, 3>{l1.start.y, l1.start.x, 0}));
  EXPECT_EQ(xyz(last_span_l1["end"]), (std::array<double, 3>{l1.end.y, l1.end.x, 0}));
  const QJsonObject label = entities_of(summary, "TEXT", 4)[50];
  EXPECT_EQ(label["text"].toString(), "L1");
  EXPECT_NEAR(xyz(label["align_point"])[0], (l1.start.y + l1.end.y) / 2, 1e-9);
  EXPECT_NEAR(xyz(label["align_point"])[1], (l1.start.x + l1.end.x) / 2, 1e-9);
}

// ---------------------------------------------------------------- failures

// Every failure is a CheckFailed of one of the drawing's two problems, its
// cause as the one value; nothing is written.
TEST(PlanDrawing, FailuresCarryTheCommandsMessagesAndWriteNothing) {
  constexpr Problem kStepTooSmall = Problem::plan_step_too_small, kOutputFailed = Problem::plan_output_failed;
  struct Case {
    const char* name;
    void (*spoil)(Bridge&, PlanSettings&);
    Problem problem;
  };
  const Case cases[] = {
      {"a design line of 1700 m at step 0.1",
       [](Bridge& b, PlanSettings& s) { b.result.stations.max = 1700, s.step_len = 0.1; }, kStepTooSmall},
      {"a deck edge line beyond 16382 steps",
       [](Bridge& b, PlanSettings& s) { b.result.decks[1].pier_stations.max = 16400, s.step_len = 1; }, kStepTooSmall},
      {"a design line colour beyond 16 bits", [](Bridge&, PlanSettings& s) { s.design_line_color = 40000; },
       kStepTooSmall},
      {"a girder colour beyond 32 bits", [](Bridge&, PlanSettings& s) { s.girder_color = 3e9; }, kStepTooSmall},
      {"a girder colour that is no index", [](Bridge&, PlanSettings& s) { s.girder_color = 300; }, kOutputFailed},
      {"a negative pier colour", [](Bridge&, PlanSettings& s) { s.pier_line_color = -1; }, kOutputFailed},
      {"a label height of 0", [](Bridge&, PlanSettings& s) { s.label_height = 0; }, kOutputFailed},
      {"a step of 0", [](Bridge&, PlanSettings& s) { s.step_len = 0; }, kOutputFailed},
      {"a deck of a span missing from the layout", [](Bridge& b, PlanSettings&) { b.result.spans[0].decks[0].reset(); },
       kOutputFailed},
      {"fewer cantilever points than the point count",
       [](Bridge& b, PlanSettings&) { b.girders.spans[1].segment_length = 1; }, kOutputFailed},
      {"a layout of fewer spans than the girder data", [](Bridge& b, PlanSettings&) { b.result.spans.pop_back(); },
       kOutputFailed},
  };
  const ScratchFolder folder("failures");
  const std::filesystem::path path = folder.path() / "plan.dxf";
  for (const Case& c : cases) {
    Bridge b = sample_bridge();
    PlanSettings settings = unit_step();
    c.spoil(b, settings);
    try {
      write_plan_dxf(b.girders, b.result, kNorth, settings, path);
      ADD_FAILURE() << c.name << ": drawn";
    } catch (const CheckFailed& failure) {
      EXPECT_EQ(failure.problem(), c.problem) << c.name << ": " << failure.what();
      ASSERT_EQ(failure.args().size(), 1u) << c.name;
      EXPECT_FALSE(failure.args()[0].empty()) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
  }
  // The failures of the route and of the file.
  const Bridge b = sample_bridge();
  try {
    write_plan_dxf(b.girders, b.result, FailingRoute(), unit_step(), path);
    ADD_FAILURE() << "drawn on a failing route";
  } catch (const CheckFailed& failure) {
    EXPECT_EQ(failure.problem(), kOutputFailed);
    EXPECT_NE(failure.args().at(0).find("station 30"), std::string::npos) << failure.what();
  }
  try {
    write_plan_dxf(b.girders, b.result, kNorth, unit_step(), folder.path() / "missing" / "plan.dxf");
    ADD_FAILURE() << "written into a missing folder";
  } catch (const CheckFailed& failure) {
    EXPECT_EQ(failure.problem(), kOutputFailed);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace kelvarn::cad
