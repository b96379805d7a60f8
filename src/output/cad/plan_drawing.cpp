#include "output/cad/plan_drawing.h"

#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "common/limits.h"
#include "common/number_text.h"
#include "common/output_transaction.h"
#include "layout/plane_geometry.h"

namespace kelvarn::cad {

namespace {

using layout::DeckSpanLayout;
using layout::EdgeLineLayout;
using layout::GirderLayout;
using layout::LayoutResult;
using layout::SpanLayout;
using stationing::GirderData;

// The vertex array of one curve has 2n + 4 entries, its last index 2n + 3 a
// 16-bit number.
constexpr double kMaxCurveSteps = limits::kCurveSteps;
constexpr double kInt16Min = -32768, kInt16Max = 32767;
constexpr double kInt32Max = 2147483647.0;

std::string number(double value) { return shortest_text(value); }

// A value taken as a 16-bit integer, nearest and halves to even.
double int16(double value, const std::string& what) {
  if (!std::isfinite(value)) throw ComputeError(what + " is not a finite number");
  const double n = round_half_even(value);
  if (n < kInt16Min || n > kInt16Max)
    throw IntegerOverflow(what + " " + number(value) + " lies beyond the 16-bit range");
  return n;
}

// q = a / b, an IntegerOverflow when the quotient exceeds every double (a
// count that no integer holds), a ComputeError when b is 0.
double quotient(double a, double b, const std::string& what) {
  if (!std::isfinite(a) || !std::isfinite(b)) throw ComputeError(what + ": a value is not finite");
  if (b == 0) throw ComputeError(what + ": division by zero");
  if (std::fabs(b) < 1 && std::fabs(a) > std::numeric_limits<double>::max() * std::fabs(b))
    throw IntegerOverflow(what + ": " + number(a) + " / " + number(b) + " is beyond every integer");
  return a / b;
}

// A setting's colour number as the colour index of an entity.
int entity_color(double setting, const char* name) {
  if (std::isfinite(setting) && std::fabs(round_half_even(setting)) > kInt32Max)
    throw IntegerOverflow(std::string(name) + ": colour number " + number(setting) + " lies beyond the 32-bit range");
  try {
    return color_index(setting);
  } catch (const ComputeError& error) {
    throw ComputeError(std::string(name) + ": " + error.what());
  }
}

// A plane point (X north, Y east) at its world point (Y, X, 0).
WorldPoint world(double x, double y) {
  return {require_finite(y, "plane Y of a drawn point"), require_finite(x, "plane X of a drawn point"), 0};
}
WorldPoint world(alignment::Point p) { return world(p.x, p.y); }

// "L1", "L2", ... on the left deck, "R1", ... on the right.
// A colour setting as a layer's own colour: the colour when it is one of
// 1..255, else 7.  Never a failure: a setting that no entity uses may hold
// anything.
int layer_color(double setting) {
  if (!std::isfinite(setting)) return 7;
  const double index = round_half_even(setting);
  return index >= 1 && index <= 255 ? static_cast<int>(index) : 7;
}

std::string girder_label(Deck deck, std::size_t j) {
  std::string label(1, deck == Deck::left ? 'L' : 'R');
  label += std::to_string(j + 1);
  return label;
}

class PlanBuilder {
 public:
  PlanBuilder(const GirderData& girders, const LayoutResult& result, const alignment::Route& route,
              const PlanSettings& settings, const layout::BridgeBearings* bearings)
      : girders_(girders),
        result_(result),
        route_(route),
        settings_(settings),
        bearings_(bearings),
        layers_(plan_layer_names(settings.language)) {}

  Drawing build() {
    drawing_.extents_view = settings_.language == output::TableLanguage::en ? kEnglishExtentsView : kExtentsView;
    coordinate_systems();
    layers();
    LightweightPolyline design_line = drawsjx(route_, result_.stations.min, result_.stations.max, 0,
                                              settings_.step_len, settings_.design_line_color);
    design_line.layer = layers_.design_line;
    design_line.linetype = drawing_.linetypes.front().name;
    design_line.linetype_scale = design_line_linetype_scale(result_.stations.max - result_.stations.min);
    design_line.linetype_generation = true;
    drawing_.entities.emplace_back(std::move(design_line));
    deck_edge_lines();
    pier_lines();
    girder_lines();
    if (settings_.cantilever_lines) cantilever_lines();
    if (girders_.layout_mode == LayoutMode::px) reference_lines();
    if (settings_.labels) labels();
    if (bearings_ != nullptr) bearing_crosses();
    return std::move(drawing_);
  }

 private:
  const GirderData& girders_;
  const LayoutResult& result_;
  const alignment::Route& route_;
  const PlanSettings& settings_;
  const layout::BridgeBearings* bearings_;
  const PlanLayerNames& layers_;
  Drawing drawing_;

  // A bearing as a small cross, north-south and east-west, in the colour of
  // its layer.
  void bearing_cross(alignment::Point p) {
    constexpr double h = kBearingCrossHalf;
    line(world(p.x - h, p.y), world(p.x + h, p.y), 7, layers_.bearing);
    line(world(p.x, p.y - h), world(p.x, p.y + h), 7, layers_.bearing);
  }

  void bearing_crosses() {
    for (const layout::GirderBearingRecord& g : bearings_->girders) {
      bearing_cross(g.bearings.start.point);
      bearing_cross(g.bearings.end.point);
    }
  }

  // Each entity takes its colour from its setting as it is drawn, so a
  // setting that no entity uses is never looked at.
  int reference_color() const {
    return entity_color(settings_.reference_line_color, "the reference line colour (--colors 2nd value)");
  }
  int label_color() const { return entity_color(settings_.label_color, "the label colour (--colors 4th value)"); }
  int pier_color() const {
    return entity_color(settings_.pier_line_color, "the pier line colour (--colors 5th value)");
  }
  int girder_color() const { return entity_color(settings_.girder_color, "the girder colour (--colors 6th value)"); }
  int cantilever_color() const {
    return entity_color(settings_.cantilever_color, "the cantilever line colour (--colors 7th value)");
  }

  // The layout of span i, which must be there for every span row.
  const SpanLayout& span(std::size_t i) const {
    if (i >= result_.spans.size()) throw ComputeError("the layout result holds no span " + std::to_string(i + 1));
    return result_.spans[i];
  }

  void line(WorldPoint from, WorldPoint to, int color, const char* layer) {
    drawing_.entities.emplace_back(Line{from, to, color, layer});
  }

  void curve(double from, double to, double offset, double color, const char* layer) {
    LightweightPolyline polyline = drawsjx(route_, from, to, offset, settings_.step_len, color);
    polyline.layer = layer;
    drawing_.entities.emplace_back(std::move(polyline));
  }

  // "yx" swaps world x and y (its z axis points down), "xy" is the world.
  // One layer per kind of entity, each in its kind's colour; the design
  // line's in the centre-line linetype.
  void layers() {
    const PlanSettings& s = settings_;
    const Linetype center = center_linetype();
    drawing_.linetypes.push_back(center);
    drawing_.layers = {
        {layers_.design_line, layer_color(s.design_line_color), center.name},
        {layers_.deck_edge, layer_color(s.deck_edge_color)},
        {layers_.pier_line, layer_color(s.pier_line_color)},
        {layers_.girder, layer_color(s.girder_color)},
        {layers_.edge_girder_edge, layer_color(s.cantilever_color)},
        {layers_.cantilever, layer_color(s.cantilever_color)},
        {layers_.reference_line, layer_color(s.reference_line_color)},
        {layers_.label, layer_color(s.label_color)},
        {layers_.bearing, 7},
    };
  }

  void coordinate_systems() {
    drawing_.coordinate_systems.push_back({"yx", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    drawing_.coordinate_systems.push_back({"xy", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  }

  // The deck edge lines over the stretch of their deck's pier lines.  With
  // square piers both lines of a deck share the deck's pier station range,
  // and the inner lines l2 and r1 take the label colour.
  void deck_edge_lines() {
    const PlanSettings& s = settings_;
    for (Deck deck : kDecks) {
      const layout::DeckPierLines& piers = result_.deck(deck);
      if (piers.pier_lines.empty()) continue;
      const std::array<double, 2>& offset = girders_.deck(deck).deck_edge_offset;
      for (std::size_t e = 0; e < 2; ++e) {
        if (girders_.skew_angle == 90) {
          const bool inner = (deck == Deck::left) == (e == 1);
          curve(piers.pier_stations.min, piers.pier_stations.max, offset[e], inner ? s.label_color : s.deck_edge_color,
                layers_.deck_edge);
        } else {
          curve(piers.edge_stations[e].min, piers.edge_stations[e].max, offset[e], s.deck_edge_color, layers_.deck_edge);
        }
      }
    }
  }

  // Each pier line from the design line to the deck edge farther out: on the
  // left deck the edge with the greater offset, on the right the smaller.
  void pier_lines() {
    for (Deck deck : kDecks) {
      const std::array<double, 2>& offset = girders_.deck(deck).deck_edge_offset;
      const std::size_t outer = deck == Deck::left ? (offset[0] > offset[1] ? 0 : 1) : (offset[0] > offset[1] ? 1 : 0);
      for (const layout::PierLineLayout& pier : result_.deck(deck).pier_lines)
        line(world(pier.centre), world(pier.edge[outer]), pier_color(), layers_.pier_line);
    }
  }

  // The deck layout of span i, when the span row carries the deck and the
  // layout holds it.
  const DeckSpanLayout* deck_of(std::size_t i, Deck deck) const {
    if (!on_deck(girders_.spans[i].side, deck)) return nullptr;
    const std::optional<DeckSpanLayout>& layout = span(i).deck(deck);
    if (!layout)
      throw ComputeError("the layout result holds no " + std::string(deck == Deck::left ? "left" : "right") +
                         " deck of span " + std::to_string(i + 1));
    return &*layout;
  }

  void girder_line(const GirderLayout& g, int color, const char* layer) { line(world(g.start), world(g.end), color, layer); }

  void girder_lines() {
    for (std::size_t i = 0; i < girders_.spans.size(); ++i)
      for (Deck deck : kDecks)
        if (const DeckSpanLayout* layout = deck_of(i, deck))
          for (const GirderLayout& g : layout->girders) girder_line(g, girder_color(), layers_.girder);
  }

  // An edge-girder edge line with its cantilever lines, one at every
  // segment point: floor(L / (segment length + 1e-7)) + 2 of them, the last
  // at the line's end.
  void edge_line_with_cantilevers(const EdgeLineLayout& edge, std::size_t i, std::size_t m) {
    girder_line(edge.line, cantilever_color(), layers_.edge_girder_edge);
    const double segment = girders_.spans[i].segment_length;
    const std::string what = "cantilever point count of span " + std::to_string(i + 1);
    const double points = int16(std::floor(quotient(edge.line.length, segment + 0.0000001, what)) + 2, what);
    for (std::size_t k = 0; static_cast<double>(k) < points; ++k) {
      if (k >= edge.cantilevers.size())
        throw ComputeError("the layout result holds no cantilever point [" + std::to_string(i) + "][" +
                           std::to_string(m) + "][" + std::to_string(k) + "]");
      line(world(edge.cantilevers[k].base), world(edge.cantilevers[k].edge), cantilever_color(), layers_.cantilever);
    }
  }

  void cantilever_lines() {
    for (std::size_t i = 0; i < girders_.spans.size(); ++i)
      for (Deck deck : kDecks)
        if (const DeckSpanLayout* layout = deck_of(i, deck))
          for (std::size_t e = 0; e < 2; ++e) edge_line_with_cantilevers(layout->edge_lines[e], i, deck_index(deck) * 2 + e);
  }

  // The reference chord of each deck of a "PX" span, from its first pier line
  // to its second.
  void reference_lines() {
    for (std::size_t i = 0; i < girders_.spans.size(); ++i)
      for (Deck deck : kDecks)
        if (on_deck(girders_.spans[i].side, deck)) {
          const layout::PxReference& ref = span(i).px[deck_index(deck)];
          line(world(ref.start), world(ref.end), reference_color(), layers_.reference_line);
        }
  }

  // The label of a girder runs along it, the top centre of the text at the
  // girder's middle: from its start to its end, or from its end to its start
  // where that would put the label upside down.
  void label(const std::string& text, const GirderLayout& g) {
    const alignment::Point p = g.start, q = g.end;
    Text label;
    label.text = text;
    label.position = world((p.x + q.x) / 2, (p.y + q.y) / 2);
    if (!(std::isfinite(settings_.label_height) && settings_.label_height > 0))
      throw ComputeError("the label text height (--text-height) " + number(settings_.label_height) +
                         " is not positive");
    label.height = settings_.label_height;
    label.color = label_color();
    label.width_factor = kLabelWidthFactor;
    label.style = kLabelStyle;
    label.rotation = readable_rotation(alignment::kPi / 2 - alignment::azimuth(p, q));
    label.layer = layers_.label;
    label.vertical = VerticalAlignment::top;
    label.horizontal = HorizontalAlignment::center;
    drawing_.entities.emplace_back(std::move(label));
  }

  void labels() {
    drawing_.text_styles.push_back({kLabelStyle, kLabelFontFile, kLabelBigFontFile});
    for (std::size_t i = 0; i < girders_.spans.size(); ++i)
      for (Deck deck : kDecks)
        if (const DeckSpanLayout* layout = deck_of(i, deck))
          for (std::size_t j = 0; j < layout->girders.size(); ++j) label(girder_label(deck, j), layout->girders[j]);
  }
};

CheckFailed drawing_failure(Problem problem, const std::string& cause) {
  return CheckFailed(problem, Where{}, {cause});
}

}  // namespace

LightweightPolyline drawsjx(const alignment::Route& route, double sjxqdzh, double sjxzdzh, double sjxpj, double sjxstep,
                            double sjxcol) {
  const double color = int16(sjxcol, "colour number");
  const std::string what = "the curve at offset " + number(sjxpj) + " from station " + number(sjxqdzh) + " to " +
                           number(sjxzdzh) + " in steps of " + number(sjxstep);
  const double n = int16(std::floor(quotient(sjxzdzh - sjxqdzh, sjxstep, what)), what + ": step count");
  if (n > kMaxCurveSteps || 2 * n + 3 < kInt16Min)
    throw IntegerOverflow(what + ": " + number(n) + " steps, more than " + number(kMaxCurveSteps));
  if (n < 0) throw ComputeError(what + ": the end lies before the start");
  LightweightPolyline polyline;
  const auto vertex_at = [&](double station) {
    const alignment::RoutePoint r = route.at(station);
    const alignment::Point p = layout::offset_point({r.x, r.y}, r.bearing, sjxpj);
    polyline.vertices.push_back({require_finite(p.y, "curve vertex"), require_finite(p.x, "curve vertex")});
  };
  vertex_at(sjxqdzh);
  for (int k = 1; k <= static_cast<int>(n); ++k) vertex_at(sjxqdzh + k * sjxstep);
  vertex_at(sjxzdzh);
  polyline.color = color_index(color);
  return polyline;
}

double design_line_linetype_scale(double length) {
  if (!(std::isfinite(length) && length > 0)) return 1;
  const double target = std::log10(length / 100);
  const double decade = std::floor(target);
  double best = 1, distance = std::numeric_limits<double>::infinity();
  for (const double d : {decade, decade + 1})
    for (const double m : {1.0, 2.0, 5.0}) {
      const double candidate = std::log10(m) + d;
      if (std::fabs(candidate - target) < distance) {
        distance = std::fabs(candidate - target);
        best = m * std::pow(10.0, d);
      }
    }
  return best;
}

double readable_rotation(double radians) {
  if (!std::isfinite(radians)) throw ComputeError("a label rotation is not finite");
  constexpr double kPi = alignment::kPi;
  double r = std::remainder(radians, 2 * kPi);  // [-pi, pi]
  if (r <= -kPi) r += 2 * kPi;
  if (r > kPi / 2)
    r -= kPi;
  else if (r <= -kPi / 2)
    r += kPi;
  return r;
}

Drawing plan_drawing(const GirderData& girders, const LayoutResult& result, const alignment::Route& route,
                     const PlanSettings& settings, const layout::BridgeBearings* bearings) {
  try {
    return PlanBuilder(girders, result, route, settings, bearings).build();
  } catch (const IntegerOverflow& overflow) {
    throw drawing_failure(Problem::plan_step_too_small, overflow.what());
  } catch (const CheckFailed&) {
    throw;
  } catch (const std::exception& failure) {
    throw drawing_failure(Problem::plan_output_failed, failure.what());
  }
}

std::string plan_dxf_document(const GirderData& girders, const LayoutResult& result, const alignment::Route& route,
                              const PlanSettings& settings, const layout::BridgeBearings* bearings) {
  const Drawing drawing = plan_drawing(girders, result, route, settings, bearings);
  try {
    return dxf_document(drawing);
  } catch (const std::exception& failure) {
    throw drawing_failure(Problem::plan_output_failed, failure.what());
  }
}

void write_plan_dxf(const GirderData& girders, const LayoutResult& result, const alignment::Route& route,
                    const PlanSettings& settings, const std::filesystem::path& path) {
  const std::string document = plan_dxf_document(girders, result, route, settings);
  try {
    write_file_atomically(path, document);
  } catch (const std::exception& failure) {
    throw drawing_failure(Problem::plan_output_failed, failure.what());
  }
}

}  // namespace kelvarn::cad
