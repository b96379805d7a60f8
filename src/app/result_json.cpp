#include "app/result_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

#include "common/failure.h"
#include "layout/span_pool.h"
#include "common/number_text.h"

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
  append_json_string(out_, name);
  out_ += ": ";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  if (!std::isfinite(value)) throw ComputeError("non-finite value in the result: " + member_);
  before_value();
  // Its place now, its text (the shortest form that reads back, as
  // shortest_text writes it) when the whole is asked for.
  numbers_.push_back({out_.size(), value});
  return *this;
}

namespace {

// The text of out[from, numbers[first].at), number first, ..., number
// last - 1, then out up to `to`, appended to `chunk`.
void format_chunk(const std::string& out, const std::vector<JsonWriter::Pending>& numbers, std::size_t first,
                  std::size_t last, std::size_t from, std::size_t to, std::string& chunk) {
  for (std::size_t i = first; i < last; ++i) {
    chunk.append(out, from, numbers[i].at - from);
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, numbers[i].value);
    if (error != std::errc()) throw ComputeError("unwritable number in the result");  // 32 characters always do
    chunk.append(text, static_cast<std::size_t>(end - text));
    from = numbers[i].at;
  }
  chunk.append(out, from, to - from);
}

}  // namespace

const std::string& JsonWriter::str() const {
  if (numbers_.empty()) return out_;
  constexpr std::size_t kChunkNumbersAtLeast = 8192;  // below that a thread costs more than it saves
  const std::size_t count = numbers_.size();
  const std::size_t chunks =
      std::max<std::size_t>(1, std::min<std::size_t>(layout::available_cores(), count / kChunkNumbersAtLeast));
  // Chunk k: numbers [k * count / chunks, (k + 1) * count / chunks) with the
  // text before each; the last also with the text after the last number.
  const auto first_of = [&](std::size_t k) { return k * count / chunks; };
  const auto from_of = [&](std::size_t k) { return k == 0 ? std::size_t{0} : numbers_[first_of(k) - 1].at; };
  std::vector<std::string> parts(chunks);
  const auto format = [&](std::size_t k) {
    const std::size_t last = first_of(k + 1);
    const std::size_t to = k + 1 == chunks ? out_.size() : numbers_[last - 1].at;
    parts[k].reserve((to - from_of(k)) + 24 * (last - first_of(k)));
    format_chunk(out_, numbers_, first_of(k), last, from_of(k), to, parts[k]);
  };
  if (chunks == 1) {
    format(0);
  } else {
    std::vector<std::exception_ptr> failed(chunks);
    {
      std::vector<std::jthread> threads;
      std::size_t k = 1;
      try {
        for (; k < chunks; ++k)
          threads.emplace_back([&, k] {
            try {
              format(k);
            } catch (...) {
              failed[k] = std::current_exception();
            }
          });
      } catch (const std::system_error&) {
        for (; k < chunks; ++k) format(k);  // no thread to be had: the rest here
      }
      format(0);
    }
    for (const std::exception_ptr& failure : failed)
      if (failure) std::rethrow_exception(failure);
  }
  std::string whole;
  std::size_t size = 0;
  for (const std::string& part : parts) size += part.size();
  whole.reserve(size);
  for (const std::string& part : parts) whole += part;
  out_ = std::move(whole);
  numbers_.clear();
  return out_;
}

JsonWriter& JsonWriter::integer(long long value) {
  before_value();
  char text[24];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) throw ComputeError("unwritable number in the result: " + member_);
  out_.append(text, static_cast<std::size_t>(end - text));
  return *this;
}

JsonWriter& JsonWriter::text(std::string_view value) {
  before_value();
  append_json_string(out_, value);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
  return *this;
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Runs of characters that need no escape are appended whole.
  std::size_t plain = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    const auto byte = static_cast<unsigned char>(c);
    if (c != '"' && c != '\\' && byte >= 0x20) continue;  // UTF-8 sequences pass unchanged
    out.append(text.data() + plain, k - plain);
    plain = k + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
  }
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_json_string(out, text);
  return out;
}

// ---- the result -------------------------------------------------------------

namespace {

using layout::CantileverPoint;
using layout::DeckSpanLayout;
using layout::GirderLayout;
using layout::LayoutResult;
using layout::PierLineLayout;
using layout::SpanLayout;
using stationing::GirderData;

// The records are written under the keys and in the shapes of the parallel
// tables the result file has always had: one array per quantity, the left
// deck's before the right deck's, 0 where the layout wrote nothing.

constexpr const char* kSuffix[2] = {"_l", "_r"};

std::string key_of(const char* name, Deck deck) { return std::string(name) + kSuffix[deck_index(deck)]; }

void number(JsonWriter& json, std::string_view name, double value) { json.key(name).number(value); }

void integer(JsonWriter& json, std::string_view name, long long value) { json.key(name).integer(value); }

// A list of `count` numbers, value(k) for k = 0..count-1.
template <class Value>
void numbers(JsonWriter& json, std::string_view name, std::size_t count, Value value) {
  json.key(name).begin_array();
  for (std::size_t k = 0; k < count; ++k) json.number(value(k));
  json.end_array();
}

void numbers(JsonWriter& json, std::string_view name, const std::vector<double>& values) {
  numbers(json, name, values.size(), [&](std::size_t k) { return values[k]; });
}

template <class Value>
void texts(JsonWriter& json, std::string_view name, std::size_t count, Value value) {
  json.key(name).begin_array();
  for (std::size_t k = 0; k < count; ++k) json.text(value(k));
  json.end_array();
}

std::size_t count_of(int count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

void girder_data(JsonWriter& json, const GirderData& data, const LayoutResult& result) {
  const stationing::DeckLines& left = data.deck(Deck::left);
  const stationing::DeckLines& right = data.deck(Deck::right);
  json.key("layout_mode").text(layout_mode_code(data.layout_mode));
  number(json, "skew_angle", data.skew_angle);
  number(json, "px_ref_offset_l", left.px_ref_offset);
  number(json, "px_ref_offset_r", right.px_ref_offset);
  for (Deck deck : kDecks) {
    const stationing::DeckLines& in = data.deck(deck);
    numbers(json, key_of("girder_spacing", deck), in.girder_spacing);
    // The design line, the girders, then the two edge-girder edge lines.
    std::vector<double> offsets = in.girder_offset;
    offsets.insert(offsets.end(), in.edge_girder_offset.begin(), in.edge_girder_offset.end());
    numbers(json, key_of("girder_offset", deck), offsets);
    integer(json, key_of("girder_count", deck), result.girders_of(deck));
  }
  number(json, "edge_girder_offset_l1", left.edge_girder_offset[0]);
  number(json, "edge_girder_offset_l2", left.edge_girder_offset[1]);
  number(json, "edge_girder_offset_r1", right.edge_girder_offset[0]);
  number(json, "edge_girder_offset_r2", right.edge_girder_offset[1]);
  number(json, "deck_edge_offset_l1", left.deck_edge_offset[0]);
  number(json, "deck_edge_offset_l2", left.deck_edge_offset[1]);
  number(json, "deck_edge_offset_r1", right.deck_edge_offset[0]);
  number(json, "deck_edge_offset_r2", right.deck_edge_offset[1]);
  const auto& rows = data.spans;
  integer(json, "span_count", data.span_count());
  texts(json, "span_name", rows.size(), [&](std::size_t i) { return rows[i].name; });
  texts(json, "span_start_text", rows.size(), [&](std::size_t i) { return rows[i].start_text; });
  texts(json, "span_end_text", rows.size(), [&](std::size_t i) { return rows[i].end_text; });
  numbers(json, "span_start", rows.size(), [&](std::size_t i) { return rows[i].start; });
  numbers(json, "span_end", rows.size(), [&](std::size_t i) { return rows[i].end; });
  numbers(json, "length_deduction", rows.size(), [&](std::size_t i) { return rows[i].length_deduction; });
  numbers(json, "segment_length", rows.size(), [&](std::size_t i) { return rows[i].segment_length; });
  texts(json, "side_flag", rows.size(), [&](std::size_t i) { return deck_side_code(rows[i].side); });
}

// The span of the result for span row i; an empty one beyond the result.
const SpanLayout& span_at(const LayoutResult& r, std::size_t i) {
  static const SpanLayout kNone{};
  return i < r.spans.size() ? r.spans[i] : kNone;
}

void span_frame(JsonWriter& json, const LayoutResult& r, std::size_t spans) {
  using Field = double (*)(const SpanLayout&);
  const std::pair<const char*, Field> frame[] = {
      {"centre_x_start", [](const SpanLayout& s) { return s.centre_start.x; }},
      {"centre_y_start", [](const SpanLayout& s) { return s.centre_start.y; }},
      {"centre_bearing_start", [](const SpanLayout& s) { return s.centre_start.bearing; }},
      {"centre_x_end", [](const SpanLayout& s) { return s.centre_end.x; }},
      {"centre_y_end", [](const SpanLayout& s) { return s.centre_end.y; }},
      {"centre_bearing_end", [](const SpanLayout& s) { return s.centre_end.bearing; }},
      {"pier_dir_x_start", [](const SpanLayout& s) { return s.pier_dir_start.x; }},
      {"pier_dir_y_start", [](const SpanLayout& s) { return s.pier_dir_start.y; }},
      {"pier_dir_x_end", [](const SpanLayout& s) { return s.pier_dir_end.x; }},
      {"pier_dir_y_end", [](const SpanLayout& s) { return s.pier_dir_end.y; }},
  };
  for (const auto& [name, field] : frame)
    numbers(json, name, spans, [&](std::size_t i) { return field(span_at(r, i)); });
  using PxField = double (*)(const layout::PxReference&);
  const std::pair<const char*, PxField> points[] = {
      {"px_ref_start_x", [](const layout::PxReference& p) { return p.start.x; }},
      {"px_ref_start_y", [](const layout::PxReference& p) { return p.start.y; }},
      {"px_ref_end_x", [](const layout::PxReference& p) { return p.end.x; }},
      {"px_ref_end_y", [](const layout::PxReference& p) { return p.end.y; }},
  };
  const std::pair<const char*, PxField> angles[] = {
      {"px_angle_start", [](const layout::PxReference& p) { return p.angle_start; }},
      {"px_angle_end", [](const layout::PxReference& p) { return p.angle_end; }},
  };
  for (Deck deck : kDecks)
    for (const auto& [name, field] : points)
      numbers(json, key_of(name, deck), spans, [&](std::size_t i) { return field(span_at(r, i).px[deck_index(deck)]); });
  for (Deck deck : kDecks)
    for (const auto& [name, field] : angles)
      numbers(json, key_of(name, deck), spans, [&](std::size_t i) { return field(span_at(r, i).px[deck_index(deck)]); });
}

// Girder column j of a span's deck: the girders, then the two edge lines.
const GirderLayout* column_at(const std::optional<DeckSpanLayout>& deck, std::size_t j) {
  if (!deck) return nullptr;
  const std::size_t n = deck->girders.size();
  if (j < n) return &deck->girders[j];
  if (j < n + 2) return &deck->edge_lines[j - n].line;
  return nullptr;
}

void girder_geometry(JsonWriter& json, const LayoutResult& r, std::size_t spans) {
  using Field = double (*)(const GirderLayout&);
  const std::pair<const char*, Field> fields[] = {
      {"girder_start_x", [](const GirderLayout& g) { return g.start.x; }},
      {"girder_start_y", [](const GirderLayout& g) { return g.start.y; }},
      {"girder_end_x", [](const GirderLayout& g) { return g.end.x; }},
      {"girder_end_y", [](const GirderLayout& g) { return g.end.y; }},
      {"girder_length", [](const GirderLayout& g) { return g.length; }},
      {"girder_angle_start", [](const GirderLayout& g) { return g.angle_start; }},
      {"girder_angle_end", [](const GirderLayout& g) { return g.angle_end; }},
  };
  for (Deck deck : kDecks) {
    const std::size_t columns = count_of(r.girders_of(deck)) + 2;
    for (const auto& [name, field] : fields) {
      json.key(key_of(name, deck)).begin_array();
      for (std::size_t i = 0; i < spans; ++i) {
        const std::optional<DeckSpanLayout>& layout = span_at(r, i).deck(deck);
        json.begin_array();
        for (std::size_t j = 0; j < columns; ++j) {
          const GirderLayout* g = column_at(layout, j);
          json.number(g ? field(*g) : 0.0);
        }
        json.end_array();
      }
      json.end_array();
    }
  }
}

void pier_lines(JsonWriter& json, const LayoutResult& r) {
  using Field = double (*)(const PierLineLayout&);
  const std::pair<const char*, Field> fields[] = {
      {"pier_station_", [](const PierLineLayout& p) { return p.station; }},
      {"pier_centre_x_", [](const PierLineLayout& p) { return p.centre.x; }},
      {"pier_centre_y_", [](const PierLineLayout& p) { return p.centre.y; }},
      {"edge_point_x_1", [](const PierLineLayout& p) { return p.edge[0].x; }},
      {"edge_point_y_1", [](const PierLineLayout& p) { return p.edge[0].y; }},
      {"edge_point_x_2", [](const PierLineLayout& p) { return p.edge[1].x; }},
      {"edge_point_y_2", [](const PierLineLayout& p) { return p.edge[1].y; }},
      {"edge_foot_station_1", [](const PierLineLayout& p) { return p.edge_foot_station[0]; }},
      {"edge_foot_station_2", [](const PierLineLayout& p) { return p.edge_foot_station[1]; }},
  };
  for (Deck deck : kDecks) {
    const std::vector<PierLineLayout>& piers = r.deck(deck).pier_lines;
    const char letter = deck == Deck::left ? 'l' : 'r';
    integer(json, std::string("pier_count_") + letter, static_cast<long long>(piers.size()));
    for (const auto& [name, field] : fields) {
      // pier_station_l, ..., edge_point_x_l1: the deck's letter before the line's number.
      std::string key = name;
      if (key.back() == '_')
        key += letter;
      else
        key.insert(key.size() - 1, 1, letter);
      numbers(json, key, piers.size(), [&](std::size_t k) { return field(piers[k]); });
    }
  }
}

void station_ranges(JsonWriter& json, const LayoutResult& r) {
  number(json, "station_min", r.stations.min);
  number(json, "station_max", r.stations.max);
  for (Deck deck : kDecks) {
    number(json, key_of("pier_station_min", deck), r.deck(deck).pier_stations.min);
    number(json, key_of("pier_station_max", deck), r.deck(deck).pier_stations.max);
  }
  for (Deck deck : kDecks)
    for (std::size_t line = 0; line < 2; ++line) {
      const std::string number_of_line = std::to_string(line + 1);
      number(json, key_of("edge_station_min", deck) + number_of_line, r.deck(deck).edge_stations[line].min);
      number(json, key_of("edge_station_max", deck) + number_of_line, r.deck(deck).edge_stations[line].max);
    }
}

void cantilevers(JsonWriter& json, const LayoutResult& r, std::size_t spans) {
  const std::size_t points = count_of(r.cantilever_seg_max);
  integer(json, "cantilever_seg_max", r.cantilever_seg_max);
  using Field = double (*)(const CantileverPoint&);
  const std::pair<const char*, Field> fields[] = {
      {"cantilever_length", [](const CantileverPoint& c) { return c.length; }},
      {"cantilever_base_x", [](const CantileverPoint& c) { return c.base.x; }},
      {"cantilever_base_y", [](const CantileverPoint& c) { return c.base.y; }},
      {"cantilever_edge_x", [](const CantileverPoint& c) { return c.edge.x; }},
      {"cantilever_edge_y", [](const CantileverPoint& c) { return c.edge.y; }},
  };
  for (const auto& [name, field] : fields) {
    json.key(name).begin_array();
    for (std::size_t i = 0; i < spans; ++i) {
      json.begin_array();
      for (Deck deck : kDecks)
        for (std::size_t line = 0; line < 2; ++line) {
          const std::optional<DeckSpanLayout>& layout = span_at(r, i).deck(deck);
          const std::vector<CantileverPoint>* line_points = layout ? &layout->edge_lines[line].cantilevers : nullptr;
          json.begin_array();
          for (std::size_t k = 0; k < points; ++k)
            json.number(line_points && k < line_points->size() ? field((*line_points)[k]) : 0.0);
          json.end_array();
        }
      json.end_array();
    }
    json.end_array();
  }
}

void bearing_record(JsonWriter& json, const GirderData& data, const layout::GirderBearingRecord& g, bool at_start,
                    bool has_profile, const stationing::ChainTable& chains) {
  const layout::Bearing& b = at_start ? g.bearings.start : g.bearings.end;
  json.begin_object();
  json.key("span").text(data.spans.at(g.span).name);
  json.key("span_index").integer(static_cast<long long>(g.span) + 1);
  json.key("deck").text(g.deck == Deck::left ? "left" : "right");
  json.key("girder").integer(g.girder);
  json.key("end").text(at_start ? "start" : "end");
  json.key("station").number(b.foot.station);
  json.key("station_text").text(stationing::zx_station_text(chains, b.foot.station));
  json.key("offset").number(b.foot.offset);
  json.key("x").number(b.point.x);
  json.key("y").number(b.point.y);
  if (has_profile) {
    json.key("surface").number(b.surface);
    json.key("crossfall").number(b.crossfall);
    json.key("bearing_top").number(b.bearing_top);
    json.key("pad_top").number(b.pad_top);
    json.key("slope").number(g.bearings.slope);
    json.key("slope_length").number(g.bearings.slope_length);
  }
  json.end_object();
}

// About the size of the result (some 20 bytes a number: survey coordinates
// to 17 digits and their separator), so that it is written into one buffer.
std::size_t expected_size(const LayoutResult& r, std::size_t spans) {
  const std::size_t columns = count_of(r.girders_of(Deck::left)) + count_of(r.girders_of(Deck::right)) + 4;
  const std::size_t piers = r.deck(Deck::left).pier_lines.size() + r.deck(Deck::right).pier_lines.size();
  const std::size_t numbers = spans * (40 + 7 * columns + 20 * count_of(r.cantilever_seg_max)) + 9 * piers;
  return 4096 + 20 * numbers;
}

}  // namespace

namespace {

// Flat members like the rest of the result: the unit, the form, the name,
// the chains in force, and the LandXML check where there was one.
void route_facts(JsonWriter& json, const RouteFacts& route) {
  json.key("linear_unit").text(route.linear_unit);
  json.key("alignment_form").text(route.form);
  json.key("alignment_name").text(route.alignment_name);
  json.key("station_equations").number(route.station_equations);
  if (route.landxml_check) {
    const RouteFacts::LandxmlCheck& c = *route.landxml_check;
    number(json, "landxml_largest_deviation", c.largest_deviation);
    json.key("landxml_deviation_element").number(c.deviation_element);
    number(json, "landxml_largest_gap", c.largest_gap);
    json.key("landxml_gap_element").number(c.gap_element);
    number(json, "landxml_chained_drift", c.chained_drift);
    number(json, "landxml_length_difference", c.length_difference);
  }
}

}  // namespace

void bearings_json(JsonWriter& json, const GirderData& data, const layout::BridgeBearings& bearings,
                   const stationing::ChainTable& chains) {
  json.key("bearings").begin_array();
  for (const layout::GirderBearingRecord& g : bearings.girders) {
    bearing_record(json, data, g, true, bearings.has_profile, chains);
    bearing_record(json, data, g, false, bearings.has_profile, chains);
    }
  json.end_array();
}

void setting_out_member(JsonWriter& json, const std::vector<layout::SettingOutLine>& lines) {
  json.key("setting_out").begin_array();
  for (const layout::SettingOutLine& line : lines) {
    const double azimuth = rad_to_deg(line.azimuth);
    for (const layout::SettingOutPoint& p : line.points) {
      json.begin_object().key("line").text(line.name).key("deck").text(line.deck == Deck::left ? "left" : "right");
      json.key("station_text").text(line.station_text).key("station").number(line.station);
      json.key("skew").number(line.skew_angle);
      json.key("azimuth").number(azimuth).key("azimuth_dms").text(layout::dms_text(azimuth));
      json.key("point").text(p.name).key("code").text(p.code);
      json.key("x").number(p.p.x).key("y").number(p.p.y);
      json.key("true_station").number(p.station).key("true_station_text").text(p.station_text);
      json.key("offset").number(p.offset);
      if (p.elevation) json.key("elevation").number(*p.elevation);
      json.end_object();
    }
  }
  json.end_array();
}

std::string result_json(const GirderData& data, const LayoutResult& result, const ResultHeader& header) {
  const std::size_t spans = data.spans.size();
  JsonWriter json;
  json.reserve(expected_size(result, spans));
  json.begin_object();
  result_head(json, header, data);
  girder_data(json, data, result);
  number(json, "step_len", result.step_len);
  json.key("complete").boolean(result.complete);
  span_frame(json, result, spans);
  girder_geometry(json, result, spans);
  pier_lines(json, result);
  station_ranges(json, result);
  cantilevers(json, result, spans);
  result_companions(json, result, spans);
  result_girders(json, data, result);
  if (header.bearings != nullptr && header.chains != nullptr) bearings_json(json, data, *header.bearings, *header.chains);
  if (header.route != nullptr) route_facts(json, *header.route);
  if (header.setting_out != nullptr) setting_out_member(json, *header.setting_out);
  json.end_object();
  return json.str();
}

}  // namespace kelvarn::app
