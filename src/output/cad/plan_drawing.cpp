#include "output/cad/plan_drawing.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "common/output_transaction.h"
#include "layout/plane_geometry.h"

namespace kelvarn::cad {

namespace {

using layout::CantileverGrid;
using layout::GirderTable;
using layout::LayoutResult;
using stationing::GirderData;

// The vertex array of one curve has 2n + 4 entries, its last index 2n + 3 a
// 16-bit number.
constexpr double kMaxCurveSteps = 16382;
constexpr double kInt16Min = -32768, kInt16Max = 32767;
constexpr double kInt32Max = 2147483647.0;

std::string number(double value) {
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return error == std::errc{} ? std::string(buffer.data(), end) : std::string("?");
}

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

std::string index_text(std::initializer_list<std::size_t> indices) {
  std::string text;
  for (const std::size_t k : indices) text += "[" + std::to_string(k) + "]";
  return text;
}

[[noreturn]] void missing(const char* name, std::initializer_list<std::size_t> indices) {
  throw ComputeError(std::string("the layout result holds no ") + name + index_text(indices));
}

double entry(const std::vector<double>& values, std::size_t k, const char* name) {
  if (k >= values.size()) missing(name, {k});
  return values[k];
}

double entry(const GirderTable& table, std::size_t i, std::size_t j, const char* name) {
  if (i >= table.size() || j >= table[i].size()) missing(name, {i, j});
  return table[i][j];
}

double entry(const CantileverGrid& grid, std::size_t i, std::size_t m, std::size_t k, const char* name) {
  if (i >= grid.size() || m >= grid[i].size() || k >= grid[i][m].size()) missing(name, {i, m, k});
  return grid[i][m][k];
}

std::size_t count(int value, const char* name) {
  if (value < 0) throw ComputeError(std::string("negative count ") + name);
  return static_cast<std::size_t>(value);
}

// A plane point (X north, Y east) at its world point (Y, X, 0).
WorldPoint world(double x, double y) {
  return {require_finite(y, "plane Y of a drawn point"), require_finite(x, "plane X of a drawn point"), 0};
}

// "L1", "L2", ... on the left deck, "R1", ... on the right.
std::string girder_label(char deck, std::size_t j) {
  std::string label(1, deck);
  label += std::to_string(j + 1);
  return label;
}

// A list of plane points as two parallel arrays, and its name in the result.
struct PointList {
  const std::vector<double>& x;
  const std::vector<double>& y;
  const char* name;
};

WorldPoint point_at(const PointList& list, std::size_t k) {
  if (k >= list.x.size() || k >= list.y.size()) missing(list.name, {k});
  return world(list.x[k], list.y[k]);
}

bool on_left_deck(const std::string& flag) { return flag == "Z" || flag == "ZY"; }
bool on_right_deck(const std::string& flag) { return flag == "ZY" || flag == "Y"; }

// The end-point tables of one deck's girders and edge lines.
struct DeckTables {
  const GirderTable& start_x;
  const GirderTable& start_y;
  const GirderTable& end_x;
  const GirderTable& end_y;
  const GirderTable& length;
  const char* names[5];
};

class PlanBuilder {
 public:
  PlanBuilder(const GirderData& girders, const LayoutResult& result, const alignment::Route& route,
              const PlanSettings& settings)
      : girders_(girders), result_(result), route_(route), settings_(settings) {}

  Drawing build() {
    coordinate_systems();
    drawing_.entities.emplace_back(
        drawsjx(route_, result_.station_min, result_.station_max, 0, settings_.step_len, settings_.design_line_color));
    deck_edge_lines();
    pier_lines();
    girder_lines();
    if (settings_.cantilever_lines) cantilever_lines();
    if (girders_.layout_mode == "PX") reference_lines();
    if (settings_.labels) labels();
    return std::move(drawing_);
  }

 private:
  const GirderData& girders_;
  const LayoutResult& result_;
  const alignment::Route& route_;
  const PlanSettings& settings_;
  Drawing drawing_;

  const DeckTables left_{
      result_.girder_start_x_l,
      result_.girder_start_y_l,
      result_.girder_end_x_l,
      result_.girder_end_y_l,
      result_.girder_length_l,
      {"girder_start_x_l", "girder_start_y_l", "girder_end_x_l", "girder_end_y_l", "girder_length_l"}};
  const DeckTables right_{
      result_.girder_start_x_r,
      result_.girder_start_y_r,
      result_.girder_end_x_r,
      result_.girder_end_y_r,
      result_.girder_length_r,
      {"girder_start_x_r", "girder_start_y_r", "girder_end_x_r", "girder_end_y_r", "girder_length_r"}};

  // Each entity takes its colour from its setting as it is drawn, so a
  // setting that no entity uses is never looked at.
  int reference_color() const {
    return entity_color(settings_.reference_line_color, "the reference line colour (Text2)");
  }
  int label_color() const { return entity_color(settings_.label_color, "the label colour (Text4)"); }
  int pier_color() const { return entity_color(settings_.pier_line_color, "the pier line colour (Text5)"); }
  int girder_color() const { return entity_color(settings_.girder_color, "the girder colour (Text6)"); }
  int cantilever_color() const {
    return entity_color(settings_.cantilever_color, "the cantilever line colour (Text7)");
  }

  std::size_t span_count() const { return count(girders_.span_count, "span_count"); }

  const std::string& side_flag(std::size_t i) const {
    if (i >= girders_.side_flag.size())
      throw ComputeError("the girder data holds no side_flag[" + std::to_string(i) + "]");
    return girders_.side_flag[i];
  }

  void line(WorldPoint from, WorldPoint to, int color) { drawing_.entities.emplace_back(Line{from, to, color}); }

  void curve(double from, double to, double offset, double color) {
    drawing_.entities.emplace_back(drawsjx(route_, from, to, offset, settings_.step_len, color));
  }

  // "yx" swaps world x and y (its z axis points down), "xy" is the world.
  void coordinate_systems() {
    drawing_.coordinate_systems.push_back({"yx", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    drawing_.coordinate_systems.push_back({"xy", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  }

  // The deck edge lines over the stretch of their deck's pier lines.  With
  // square piers both lines of a deck share the deck's pier station range,
  // and the inner lines l2 and r1 take the label colour.
  void deck_edge_lines() {
    const GirderData& g = girders_;
    const LayoutResult& r = result_;
    const PlanSettings& s = settings_;
    if (g.skew_angle == 90) {
      if (r.pier_count_l != 0) {
        curve(r.pier_station_min_l, r.pier_station_max_l, g.deck_edge_offset_l1, s.deck_edge_color);
        curve(r.pier_station_min_l, r.pier_station_max_l, g.deck_edge_offset_l2, s.label_color);
      }
      if (r.pier_count_r != 0) {
        curve(r.pier_station_min_r, r.pier_station_max_r, g.deck_edge_offset_r1, s.label_color);
        curve(r.pier_station_min_r, r.pier_station_max_r, g.deck_edge_offset_r2, s.deck_edge_color);
      }
      return;
    }
    if (r.pier_count_l != 0) {
      curve(r.edge_station_min_l1, r.edge_station_max_l1, g.deck_edge_offset_l1, s.deck_edge_color);
      curve(r.edge_station_min_l2, r.edge_station_max_l2, g.deck_edge_offset_l2, s.deck_edge_color);
    }
    if (r.pier_count_r != 0) {
      curve(r.edge_station_min_r1, r.edge_station_max_r1, g.deck_edge_offset_r1, s.deck_edge_color);
      curve(r.edge_station_min_r2, r.edge_station_max_r2, g.deck_edge_offset_r2, s.deck_edge_color);
    }
  }

  // Each pier line from the design line to the deck edge farther out: on the
  // left deck the edge with the greater offset, on the right the smaller.
  void pier_lines() {
    const GirderData& g = girders_;
    const LayoutResult& r = result_;
    deck_pier_lines(r.pier_count_l, {r.pier_centre_x_l, r.pier_centre_y_l, "pier_centre_l"},
                    g.deck_edge_offset_l1 > g.deck_edge_offset_l2
                        ? PointList{r.edge_point_x_l1, r.edge_point_y_l1, "edge_point_l1"}
                        : PointList{r.edge_point_x_l2, r.edge_point_y_l2, "edge_point_l2"});
    deck_pier_lines(r.pier_count_r, {r.pier_centre_x_r, r.pier_centre_y_r, "pier_centre_r"},
                    g.deck_edge_offset_r1 > g.deck_edge_offset_r2
                        ? PointList{r.edge_point_x_r2, r.edge_point_y_r2, "edge_point_r2"}
                        : PointList{r.edge_point_x_r1, r.edge_point_y_r1, "edge_point_r1"});
  }

  void deck_pier_lines(int pier_count, const PointList& centres, const PointList& edges) {
    for (std::size_t k = 0; k < count(pier_count, "pier count"); ++k)
      line(point_at(centres, k), point_at(edges, k), pier_color());
  }

  alignment::Point girder_start(const DeckTables& deck, std::size_t i, std::size_t j) const {
    return {entry(deck.start_x, i, j, deck.names[0]), entry(deck.start_y, i, j, deck.names[1])};
  }
  alignment::Point girder_end(const DeckTables& deck, std::size_t i, std::size_t j) const {
    return {entry(deck.end_x, i, j, deck.names[2]), entry(deck.end_y, i, j, deck.names[3])};
  }

  // Girder (or edge line) j of span i between its two pier lines.
  void girder_line(const DeckTables& deck, std::size_t i, std::size_t j, int color) {
    const alignment::Point p = girder_start(deck, i, j), q = girder_end(deck, i, j);
    line(world(p.x, p.y), world(q.x, q.y), color);
  }

  void girder_lines() {
    const std::size_t nl = count(result_.girder_count_l, "girder_count_l");
    const std::size_t nr = count(result_.girder_count_r, "girder_count_r");
    for (std::size_t i = 0; i < span_count(); ++i) {
      if (on_left_deck(side_flag(i)))
        for (std::size_t j = 0; j < nl; ++j) girder_line(left_, i, j, girder_color());
      if (on_right_deck(side_flag(i)))
        for (std::size_t j = 0; j < nr; ++j) girder_line(right_, i, j, girder_color());
    }
  }

  // An edge-girder edge line (column c of the deck, cantilever line m) with
  // its cantilever lines, one at every segment point: floor(L / (segment
  // length + 1e-7)) + 2 of them, the last at the line's end.
  void edge_line_with_cantilevers(const DeckTables& deck, std::size_t i, std::size_t c, std::size_t m) {
    const LayoutResult& r = result_;
    girder_line(deck, i, c, cantilever_color());
    const double length = entry(deck.length, i, c, deck.names[4]);
    const double segment = entry(girders_.segment_length, i, "segment_length");
    const std::string what = "cantilever point count of span " + std::to_string(i + 1);
    const double points = int16(std::floor(quotient(length, segment + 0.0000001, what)) + 2, what);
    for (std::size_t k = 0; static_cast<double>(k) < points; ++k) {
      const WorldPoint base = world(entry(r.cantilever_base_x, i, m, k, "cantilever_base_x"),
                                    entry(r.cantilever_base_y, i, m, k, "cantilever_base_y"));
      const WorldPoint edge = world(entry(r.cantilever_edge_x, i, m, k, "cantilever_edge_x"),
                                    entry(r.cantilever_edge_y, i, m, k, "cantilever_edge_y"));
      line(base, edge, cantilever_color());
    }
  }

  void cantilever_lines() {
    const std::size_t nl = count(result_.girder_count_l, "girder_count_l");
    const std::size_t nr = count(result_.girder_count_r, "girder_count_r");
    for (std::size_t i = 0; i < span_count(); ++i) {
      if (on_left_deck(side_flag(i))) {
        edge_line_with_cantilevers(left_, i, nl, 0);
        edge_line_with_cantilevers(left_, i, nl + 1, 1);
      }
      if (on_right_deck(side_flag(i))) {
        edge_line_with_cantilevers(right_, i, nr, 2);
        edge_line_with_cantilevers(right_, i, nr + 1, 3);
      }
    }
  }

  // The reference chord of each deck of a "PX" span, from its first pier line
  // to its second.
  void reference_lines() {
    const LayoutResult& r = result_;
    const PointList left_start{r.px_ref_start_x_l, r.px_ref_start_y_l, "px_ref_start_l"};
    const PointList left_end{r.px_ref_end_x_l, r.px_ref_end_y_l, "px_ref_end_l"};
    const PointList right_start{r.px_ref_start_x_r, r.px_ref_start_y_r, "px_ref_start_r"};
    const PointList right_end{r.px_ref_end_x_r, r.px_ref_end_y_r, "px_ref_end_r"};
    for (std::size_t i = 0; i < span_count(); ++i) {
      if (on_left_deck(side_flag(i))) line(point_at(left_start, i), point_at(left_end, i), reference_color());
      if (on_right_deck(side_flag(i))) line(point_at(right_start, i), point_at(right_end, i), reference_color());
    }
  }

  // The label of a girder runs along it from its start to its end, the top
  // centre of the text at the girder's middle.
  void label(const std::string& text, const DeckTables& deck, std::size_t i, std::size_t j) {
    const alignment::Point p = girder_start(deck, i, j), q = girder_end(deck, i, j);
    Text label;
    label.text = text;
    label.position = world((p.x + q.x) / 2, (p.y + q.y) / 2);
    if (!(std::isfinite(settings_.label_height) && settings_.label_height > 0))
      throw ComputeError("the label text height (Text9) " + number(settings_.label_height) + " is not positive");
    label.height = settings_.label_height;
    label.color = label_color();
    label.width_factor = kLabelWidthFactor;
    label.style = kLabelStyle;
    label.rotation = alignment::kPi / 2 - alignment::azimuth(p, q);
    label.vertical = VerticalAlignment::top;
    label.horizontal = HorizontalAlignment::center;
    drawing_.entities.emplace_back(std::move(label));
  }

  void labels() {
    drawing_.text_styles.push_back({kLabelStyle, kLabelFontFile, kLabelBigFontFile});
    const std::size_t nl = count(result_.girder_count_l, "girder_count_l");
    const std::size_t nr = count(result_.girder_count_r, "girder_count_r");
    for (std::size_t i = 0; i < span_count(); ++i) {
      if (on_left_deck(side_flag(i)))
        for (std::size_t j = 0; j < nl; ++j) label(girder_label('L', j), left_, i, j);
      if (on_right_deck(side_flag(i)))
        for (std::size_t j = 0; j < nr; ++j) label(girder_label('R', j), right_, i, j);
    }
  }
};

CheckFailed drawing_failure(const char* text, const std::string& detail) {
  return CheckFailed(Message{kErrorTitle, text, Icon::critical, detail});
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

Drawing plan_drawing(const GirderData& girders, const LayoutResult& result, const alignment::Route& route,
                     const PlanSettings& settings) {
  try {
    return PlanBuilder(girders, result, route, settings).build();
  } catch (const IntegerOverflow& overflow) {
    throw drawing_failure(kStepTooSmallText, overflow.what());
  } catch (const CheckFailed&) {
    throw;
  } catch (const std::exception& failure) {
    throw drawing_failure(kOutputFailedText, failure.what());
  }
}

std::string plan_dxf_document(const GirderData& girders, const LayoutResult& result, const alignment::Route& route,
                              const PlanSettings& settings) {
  const Drawing drawing = plan_drawing(girders, result, route, settings);
  try {
    return dxf_document(drawing);
  } catch (const std::exception& failure) {
    throw drawing_failure(kOutputFailedText, failure.what());
  }
}

void write_plan_dxf(const GirderData& girders, const LayoutResult& result, const alignment::Route& route,
                    const PlanSettings& settings, const std::filesystem::path& path) {
  const std::string document = plan_dxf_document(girders, result, route, settings);
  try {
    write_file_atomically(path, document);
  } catch (const std::exception& failure) {
    throw drawing_failure(kOutputFailedText, failure.what());
  }
}

}  // namespace kelvarn::cad
