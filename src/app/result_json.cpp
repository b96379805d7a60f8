#include "app/result_json.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/route_report.h"
#include "common/failure.h"

namespace kelvarn::app {

// ---- the writer -------------------------------------------------------------

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += first_.size() == 1 ? ",\n  " : ", ";
    first_.back() = false;
  }
}

void JsonWriter::open(char bracket) {
  before_value();
  out_ += bracket;
  first_.push_back(true);
}

void JsonWriter::close(char bracket) {
  const bool outermost = first_.size() == 1;
  const bool empty = first_.back();
  first_.pop_back();
  if (outermost && !empty) out_ += '\n';
  out_ += bracket;
  if (first_.empty()) out_ += '\n';
}

JsonWriter& JsonWriter::begin_object() {
  open('{');
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  close('}');
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  open('[');
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  close(']');
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  if (first_.size() == 1) {
    out_ += first_.back() ? "\n  " : ",\n  ";
    member_ = name;
  } else {
    out_ += first_.back() ? "" : ", ";
  }
  first_.back() = false;
  out_ += json_string(name);
  out_ += ": ";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  if (!std::isfinite(value)) throw ComputeError("non-finite value in the result: " + member_);
  before_value();
  out_ += shortest(value);
  return *this;
}

JsonWriter& JsonWriter::integer(long long value) {
  before_value();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::text(std::string_view value) {
  before_value();
  out_ += json_string(value);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
  return *this;
}

std::string json_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;  // UTF-8 sequences pass unchanged
        }
    }
  }
  return out + '"';
}

// ---- the result -------------------------------------------------------------

namespace {

// The entry of a table, 0 where the computation wrote nothing.
double entry(const std::vector<double>& values, std::size_t k) { return k < values.size() ? values[k] : 0.0; }

template <typename Table>
const typename Table::value_type& row_of(const Table& table, std::size_t i) {
  static const typename Table::value_type kNone{};
  return i < table.size() ? table[i] : kNone;
}

// A list of exactly `count` numbers.
void numbers(JsonWriter& json, std::string_view name, const std::vector<double>& values, std::size_t count) {
  json.key(name).begin_array();
  for (std::size_t k = 0; k < count; ++k) json.number(entry(values, k));
  json.end_array();
}

void numbers(JsonWriter& json, std::string_view name, const std::vector<double>& values) {
  numbers(json, name, values, values.size());
}

void texts(JsonWriter& json, std::string_view name, const std::vector<std::string>& values) {
  json.key(name).begin_array();
  for (const std::string& value : values) json.text(value);
  json.end_array();
}

void number(JsonWriter& json, std::string_view name, double value) { json.key(name).number(value); }

void integer(JsonWriter& json, std::string_view name, long long value) { json.key(name).integer(value); }

// The deck's view of the result: how many spans, girder columns and
// cantilever points every table is written with.
struct Shape {
  std::size_t spans = 0;
  std::size_t columns_l = 0, columns_r = 0;  // n + 2, nr + 2
  std::size_t points = 0;                    // cantilever_seg_max
};

void girder_table(JsonWriter& json, std::string_view name, const layout::GirderTable& table,
                  std::size_t spans, std::size_t columns) {
  json.key(name).begin_array();
  for (std::size_t i = 0; i < spans; ++i) {
    const std::vector<double>& row = row_of(table, i);
    json.begin_array();
    for (std::size_t j = 0; j < columns; ++j) json.number(entry(row, j));
    json.end_array();
  }
  json.end_array();
}

void cantilever_grid(JsonWriter& json, std::string_view name, const layout::CantileverGrid& grid,
                     const Shape& shape) {
  json.key(name).begin_array();
  for (std::size_t i = 0; i < shape.spans; ++i) {
    const auto& lines = row_of(grid, i);
    json.begin_array();
    for (std::size_t m = 0; m < 4; ++m) {
      const std::vector<double>& points = row_of(lines, m);
      json.begin_array();
      for (std::size_t k = 0; k < shape.points; ++k) json.number(entry(points, k));
      json.end_array();
    }
    json.end_array();
  }
  json.end_array();
}

std::size_t count_of(int count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

void girder_data(JsonWriter& json, const stationing::GirderData& data, const layout::LayoutResult& result) {
  json.key("layout_mode").text(data.layout_mode);
  number(json, "skew_angle", data.skew_angle);
  number(json, "px_ref_offset_l", data.px_ref_offset_l);
  number(json, "px_ref_offset_r", data.px_ref_offset_r);
  numbers(json, "girder_spacing_l", data.girder_spacing_l);
  numbers(json, "girder_offset_l", data.girder_offset_l);
  integer(json, "girder_count_l", result.girder_count_l);
  numbers(json, "girder_spacing_r", data.girder_spacing_r);
  numbers(json, "girder_offset_r", data.girder_offset_r);
  integer(json, "girder_count_r", result.girder_count_r);
  number(json, "edge_girder_offset_l1", data.edge_girder_offset_l1);
  number(json, "edge_girder_offset_l2", data.edge_girder_offset_l2);
  number(json, "edge_girder_offset_r1", data.edge_girder_offset_r1);
  number(json, "edge_girder_offset_r2", data.edge_girder_offset_r2);
  number(json, "deck_edge_offset_l1", data.deck_edge_offset_l1);
  number(json, "deck_edge_offset_l2", data.deck_edge_offset_l2);
  number(json, "deck_edge_offset_r1", data.deck_edge_offset_r1);
  number(json, "deck_edge_offset_r2", data.deck_edge_offset_r2);
  integer(json, "span_count", data.span_count);
  texts(json, "span_name", data.span_name);
  texts(json, "span_start_text", data.span_start_text);
  texts(json, "span_end_text", data.span_end_text);
  numbers(json, "span_start", data.span_start);
  numbers(json, "span_end", data.span_end);
  numbers(json, "length_deduction", data.length_deduction);
  numbers(json, "segment_length", data.segment_length);
  texts(json, "side_flag", data.side_flag);
}

void span_frame(JsonWriter& json, const layout::LayoutResult& r, std::size_t spans) {
  const std::pair<const char*, const layout::SpanArray*> arrays[] = {
      {"centre_x_start", &r.centre_x_start},
      {"centre_y_start", &r.centre_y_start},
      {"centre_bearing_start", &r.centre_bearing_start},
      {"centre_x_end", &r.centre_x_end},
      {"centre_y_end", &r.centre_y_end},
      {"centre_bearing_end", &r.centre_bearing_end},
      {"pier_dir_x_start", &r.pier_dir_x_start},
      {"pier_dir_y_start", &r.pier_dir_y_start},
      {"pier_dir_x_end", &r.pier_dir_x_end},
      {"pier_dir_y_end", &r.pier_dir_y_end},
      {"px_ref_start_x_l", &r.px_ref_start_x_l},
      {"px_ref_start_y_l", &r.px_ref_start_y_l},
      {"px_ref_end_x_l", &r.px_ref_end_x_l},
      {"px_ref_end_y_l", &r.px_ref_end_y_l},
      {"px_ref_start_x_r", &r.px_ref_start_x_r},
      {"px_ref_start_y_r", &r.px_ref_start_y_r},
      {"px_ref_end_x_r", &r.px_ref_end_x_r},
      {"px_ref_end_y_r", &r.px_ref_end_y_r},
      {"px_angle_start_l", &r.px_angle_start_l},
      {"px_angle_end_l", &r.px_angle_end_l},
      {"px_angle_start_r", &r.px_angle_start_r},
      {"px_angle_end_r", &r.px_angle_end_r},
  };
  for (const auto& [name, values] : arrays) numbers(json, name, *values, spans);
}

void girder_geometry(JsonWriter& json, const layout::LayoutResult& r, const Shape& shape) {
  const std::pair<const char*, const layout::GirderTable*> left[] = {
      {"girder_start_x_l", &r.girder_start_x_l},     {"girder_start_y_l", &r.girder_start_y_l},
      {"girder_end_x_l", &r.girder_end_x_l},         {"girder_end_y_l", &r.girder_end_y_l},
      {"girder_length_l", &r.girder_length_l},       {"girder_angle_start_l", &r.girder_angle_start_l},
      {"girder_angle_end_l", &r.girder_angle_end_l},
  };
  const std::pair<const char*, const layout::GirderTable*> right[] = {
      {"girder_start_x_r", &r.girder_start_x_r},     {"girder_start_y_r", &r.girder_start_y_r},
      {"girder_end_x_r", &r.girder_end_x_r},         {"girder_end_y_r", &r.girder_end_y_r},
      {"girder_length_r", &r.girder_length_r},       {"girder_angle_start_r", &r.girder_angle_start_r},
      {"girder_angle_end_r", &r.girder_angle_end_r},
  };
  for (const auto& [name, table] : left) girder_table(json, name, *table, shape.spans, shape.columns_l);
  for (const auto& [name, table] : right) girder_table(json, name, *table, shape.spans, shape.columns_r);
}

void pier_lines(JsonWriter& json, const layout::LayoutResult& r) {
  const std::size_t left = count_of(r.pier_count_l), right = count_of(r.pier_count_r);
  integer(json, "pier_count_l", r.pier_count_l);
  const std::pair<const char*, const std::vector<double>*> lists_l[] = {
      {"pier_station_l", &r.pier_station_l},
      {"pier_centre_x_l", &r.pier_centre_x_l},
      {"pier_centre_y_l", &r.pier_centre_y_l},
      {"edge_point_x_l1", &r.edge_point_x_l1},
      {"edge_point_y_l1", &r.edge_point_y_l1},
      {"edge_point_x_l2", &r.edge_point_x_l2},
      {"edge_point_y_l2", &r.edge_point_y_l2},
      {"edge_foot_station_l1", &r.edge_foot_station_l1},
      {"edge_foot_station_l2", &r.edge_foot_station_l2},
  };
  for (const auto& [name, values] : lists_l) numbers(json, name, *values, left);
  integer(json, "pier_count_r", r.pier_count_r);
  const std::pair<const char*, const std::vector<double>*> lists_r[] = {
      {"pier_station_r", &r.pier_station_r},
      {"pier_centre_x_r", &r.pier_centre_x_r},
      {"pier_centre_y_r", &r.pier_centre_y_r},
      {"edge_point_x_r1", &r.edge_point_x_r1},
      {"edge_point_y_r1", &r.edge_point_y_r1},
      {"edge_point_x_r2", &r.edge_point_x_r2},
      {"edge_point_y_r2", &r.edge_point_y_r2},
      {"edge_foot_station_r1", &r.edge_foot_station_r1},
      {"edge_foot_station_r2", &r.edge_foot_station_r2},
  };
  for (const auto& [name, values] : lists_r) numbers(json, name, *values, right);
}

void station_ranges(JsonWriter& json, const layout::LayoutResult& r) {
  const std::pair<const char*, double> ranges[] = {
      {"station_min", r.station_min},
      {"station_max", r.station_max},
      {"pier_station_min_l", r.pier_station_min_l},
      {"pier_station_max_l", r.pier_station_max_l},
      {"pier_station_min_r", r.pier_station_min_r},
      {"pier_station_max_r", r.pier_station_max_r},
      {"edge_station_min_l1", r.edge_station_min_l1},
      {"edge_station_max_l1", r.edge_station_max_l1},
      {"edge_station_min_l2", r.edge_station_min_l2},
      {"edge_station_max_l2", r.edge_station_max_l2},
      {"edge_station_min_r1", r.edge_station_min_r1},
      {"edge_station_max_r1", r.edge_station_max_r1},
      {"edge_station_min_r2", r.edge_station_min_r2},
      {"edge_station_max_r2", r.edge_station_max_r2},
  };
  for (const auto& [name, value] : ranges) number(json, name, value);
}

void cantilevers(JsonWriter& json, const layout::LayoutResult& r, const Shape& shape) {
  integer(json, "cantilever_seg_max", r.cantilever_seg_max);
  const std::pair<const char*, const layout::CantileverGrid*> grids[] = {
      {"cantilever_length", &r.cantilever_length}, {"cantilever_base_x", &r.cantilever_base_x},
      {"cantilever_base_y", &r.cantilever_base_y}, {"cantilever_edge_x", &r.cantilever_edge_x},
      {"cantilever_edge_y", &r.cantilever_edge_y},
  };
  for (const auto& [name, grid] : grids) cantilever_grid(json, name, *grid, shape);
}

}  // namespace

std::string result_json(const stationing::GirderData& data, const layout::LayoutResult& result,
                        const ResultHeader& header) {
  const Shape shape{count_of(data.span_count), count_of(result.girder_count_l) + 2,
                    count_of(result.girder_count_r) + 2, count_of(result.cantilever_seg_max)};
  JsonWriter json;
  json.begin_object();
  result_head(json, header, data);
  girder_data(json, data, result);
  number(json, "step_len", result.step_len);
  json.key("complete").boolean(result.complete);
  span_frame(json, result, shape.spans);
  girder_geometry(json, result, shape);
  pier_lines(json, result);
  station_ranges(json, result);
  cantilevers(json, result, shape);
  result_companions(json, result, shape.spans);
  result_girders(json, data, result);
  json.end_object();
  return json.str();
}

// ---- writing ----------------------------------------------------------------

}  // namespace kelvarn::app
