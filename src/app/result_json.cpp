/*
 * Turns a layout result into one JSON object whose members are parallel tables followed by arrays
 * of records. JsonWriter appends text to a string and keeps a stack of flags, one per open
 * container, from which it works out separators and line breaks. The text is cut into an ordered
 * list of pieces: brackets and array keys go through the main writer, while the bulky tables and
 * records are written by separate writers, on a pool's threads if one is given. The finished parts
 * are then spliced in list order, so the order in which threads finish does not affect the text. A
 * number that is not finite stops the writing with a ComputeError naming the member it belongs to.
 */
#include "app/result_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <algorithm>
#include <functional>
#include <exception>
#include <system_error>
#include <utility>

#include "common/failure.h"
#include "layout/span_pool.h"
#include "common/number_text.h"

namespace kelvarn::app {

// ---- the writer -------------------------------------------------------------

void JsonWriter::before_value() {
  // A value that follows a key needs no separator of its own, because key() has already written
  // the comma and cleared the container's first flag. The remaining code therefore serves array
  // elements and the outermost value.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  // An empty stack means the outermost value, which has nothing before it. Directly inside the
  // outermost container, later elements start on a new line; deeper ones stay on the same line
  // after ", ".
  if (!first_.empty()) {
    if (!first_.back()) out_ += first_.size() == 1 ? ",\n  " : ", ";
    first_.back() = false;
  }
}

void JsonWriter::open(char bracket) {
  // The separator has to be settled against the enclosing container, so this comes before the
  // push; afterwards first_.back() would speak for the new container.
  before_value();
  out_ += bracket;
  first_.push_back(true);
}

void JsonWriter::close(char bracket) {
  // Both facts are taken before the pop, which destroys them. There must be an open container
  // here, since back() on an empty stack is undefined.
  const bool outermost = first_.size() == 1;
  const bool empty = first_.back();
  first_.pop_back();
  // The line break goes before the bracket only when the outermost container holds something, so
  // an empty object comes out as {} followed by the final newline.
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
  // Needs an open object. Members of the outermost object each get their own line, and their name
  // is kept in member_ for error messages; deeper keys leave member_ alone, so an error inside a
  // record names the top-level member around it.
  if (first_.size() == 1) {
    out_ += first_.back() ? "\n  " : ",\n  ";
    member_ = name;
  } else {
    out_ += first_.back() ? "" : ", ";
  }
  // The flag is cleared here and not by the value, because before_value() returns early once
  // after_key_ is set.
  first_.back() = false;
  append_json_string(out_, name);
  out_ += ": ";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  // JSON has no notation for NaN or infinity, so such a value ends the writing before any of its
  // text is appended.
  if (!std::isfinite(value)) throw ComputeError("non-finite value in the result: " + member_);
  before_value();
  // The shortest form that reads back, as shortest_text writes it.
  char text[32];
  // Without a precision, to_chars gives the shortest text that reads back to the same double. The
  // longest such form has 24 characters, for example -2.2250738585072014e-308, and to_chars adds
  // no terminating null, hence the explicit length below.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) throw ComputeError("unwritable number in the result: " + member_);  // 32 always do
  out_.append(text, static_cast<std::size_t>(end - text));
  return *this;
}

// Makes a writer that behaves as if `depth` containers were already open, without writing their
// brackets. The depth keeps the layout right: at 1 a key starts a new line as a top-level member,
// at 2 records are parted by ", ". All flags start as true, so the part opens without a comma;
// splice_into supplies it. `member` names the part in errors until a top-level key replaces it.
JsonWriter JsonWriter::inside(std::size_t depth, std::string member) {
  JsonWriter part;
  part.first_.assign(depth, true);
  part.member_ = std::move(member);
  return part;
}

// Joins a finished part to this writer's text. The part must have closed each container it opened
// itself, so that its last flag tells whether anything was written at the shared level. A part
// that wrote nothing adds no separator and leaves this writer's flag as it was, so an empty part
// cannot cause a doubled comma.
JsonWriter& JsonWriter::splice_into(JsonWriter&& part, std::vector<std::string>& pieces) {
  // Written at this level: the part's first value or member needs the
  // separator of a later one when something came before it here.
  const bool wrote = !part.first_.empty() && !part.first_.back();
  // At the top level a bare comma is enough, since the part's first key has already begun with a
  // line break and two spaces; together they give the same ",\n  " that key() writes. Deeper down
  // the part begins directly with its value, so the space is added here.
  if (wrote && !first_.empty() && !first_.back()) out_ += first_.size() == 1 ? "," : ", ";
  if (wrote && !first_.empty()) first_.back() = false;
  // The writer's own text, including the comma just added, must go out ahead of the part.
  // Exchanging it for an empty string lets the writer carry on after the part, and moving both
  // strings avoids copying large tables.
  if (!out_.empty()) pieces.push_back(std::exchange(out_, std::string()));
  if (!part.out_.empty()) pieces.push_back(std::move(part.out_));
  return *this;
}

JsonWriter& JsonWriter::integer(long long value) {
  before_value();
  // The longest long long, -9223372036854775808, takes 20 characters, so 24 are enough.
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

// Appends `text` in quotes with JSON escapes. `plain` marks the start of the run not yet copied:
// each escape first flushes the run before it, and the last run is flushed after the loop. An
// empty text gives two quotes.
void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Runs of characters that need no escape are appended whole.
  std::size_t plain = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass for control
    // characters; as unsigned they are 0x80 or more and stay in the run.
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
  // Room for the text and its two quotes; escapes can make the string grow beyond this.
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

// Appends the deck's suffix to a table name, so "girder_count" becomes "girder_count_l" for the
// left deck and "girder_count_r" for the right.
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

// Turns a signed count into a size, taking a negative one as 0. Converted directly, -1 would
// become the largest size_t and the table loops would run practically without end.
std::size_t count_of(int count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

// Writes the input side of the result. The span tables below are all rows.size() long and in the
// same order, so index i means the same span in each; a new table has to keep that.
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
    // The two edge lines are appended to a copy, leaving the input as it is. With five girders the
    // list has 1 + 5 + 2 = 8 entries, while a row of the girder geometry tables has 7 because it
    // has no design-line column; indices therefore differ by one between the two.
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
  // Static, so that the returned reference stays valid after the call. Callers can then fill their
  // tables to the full number of span rows even when the result holds fewer spans.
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
  // One array per field with one entry per span row. The lambdas in these tables capture nothing
  // and so convert to plain function pointers; a capture would no longer compile.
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
  // The key order follows from the loops: the four point tables of one deck, then those of the
  // other, and after them the angle tables deck by deck.
  for (Deck deck : kDecks)
    for (const auto& [name, field] : points)
      numbers(json, key_of(name, deck), spans, [&](std::size_t i) { return field(span_at(r, i).px[deck_index(deck)]); });
  for (Deck deck : kDecks)
    for (const auto& [name, field] : angles)
      numbers(json, key_of(name, deck), spans, [&](std::size_t i) { return field(span_at(r, i).px[deck_index(deck)]); });
}

// Girder column j of a span's deck: the girders, then the two edge lines.
const GirderLayout* column_at(const std::optional<DeckSpanLayout>& deck, std::size_t j) {
  // Returns null for a deck the span does not have and for a column past the edge lines; the
  // caller writes 0 for both. With five girders, j = 0 to 4 are girders, 5 and 6 the edge lines,
  // and 7 gives null. The pointer refers into the layout and is valid only as long as that is.
  if (!deck) return nullptr;
  const std::size_t n = deck->girders.size();
  if (j < n) return &deck->girders[j];
  if (j < n + 2) return &deck->edge_lines[j - n].line;
  return nullptr;
}

// The girder tables of one deck.
void girder_geometry(JsonWriter& json, const LayoutResult& r, std::size_t spans, Deck deck) {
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
  // The width comes from the whole result and not from the single span, so the rows of a table are
  // equally long. A span without this deck becomes a row of zeros, which keeps row i tied to span
  // i.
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

// These tables are indexed by pier line, not by span, and their length is the deck's pier_count_l
// or pier_count_r written just before them.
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
      // A name ending in an underscore gets the letter at its end, "pier_station_" giving
      // "pier_station_l". Otherwise the letter goes before the final digit, "edge_point_x_1"
      // giving "edge_point_x_l1", so a new name in the table has to end in an underscore or a
      // single digit.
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

// Sizes the field table in cantilevers() and the loop that makes one piece per field, so it has to
// grow together with that table.
constexpr std::size_t kCantileverFields = 5;

// The cantilever table of field `which` (length, base x, base y, edge x,
// edge y), the first headed by the point count.
void cantilevers(JsonWriter& json, const LayoutResult& r, std::size_t spans, std::size_t which) {
  // The rows are padded to the longest line's count. With a maximum of 3, a line holding two
  // points is written as its two values and a 0.
  const std::size_t points = count_of(r.cantilever_seg_max);
  if (which == 0) integer(json, "cantilever_seg_max", r.cantilever_seg_max);
  using Field = double (*)(const CantileverPoint&);
  const std::pair<const char*, Field> fields[kCantileverFields] = {
      {"cantilever_length", [](const CantileverPoint& c) { return c.length; }},
      {"cantilever_base_x", [](const CantileverPoint& c) { return c.base.x; }},
      {"cantilever_base_y", [](const CantileverPoint& c) { return c.base.y; }},
      {"cantilever_edge_x", [](const CantileverPoint& c) { return c.edge.x; }},
      {"cantilever_edge_y", [](const CantileverPoint& c) { return c.edge.y; }},
  };
  // `which` is not checked, so it must be below kCantileverFields. The table is nested as span,
  // line, point, with four lines per span: the two of the left deck, then the two of the right.
  const auto& [name, field] = fields[which];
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

void bearing_record(JsonWriter& json, const GirderData& data, const layout::GirderBearingRecord& g, bool at_start,
                    bool has_profile, const stationing::ChainTable& chains) {
  // One record is one end of a girder, chosen by `at_start`. The slope and slope length belong to
  // the girder as a whole and are repeated in both of its records.
  const layout::Bearing& b = at_start ? g.bearings.start : g.bearings.end;
  json.begin_object();
  // at() throws std::out_of_range if the record points past the span rows. g.span counts from 0,
  // while the span_index written next counts from 1.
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
  // Without a profile the elevation keys are left out altogether instead of being written as 0,
  // which a reader could take for a real elevation.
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

}  // namespace

namespace {

// Flat members like the rest of the result: the unit, the form, the name,
// the chains in force, and the LandXML check where there was one.
void route_facts(JsonWriter& json, const RouteFacts& route) {
  json.key("linear_unit").text(route.linear_unit);
  json.key("alignment_form").text(route.form);
  json.key("alignment_name").text(route.alignment_name);
  json.key("station_equations").number(route.station_equations);
  // The landxml_ members are present only when a check was made, so readers have to treat them as
  // optional.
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

namespace {

// The records of the bearings of girders [first, last).
void bearing_records(JsonWriter& json, const GirderData& data, const layout::BridgeBearings& bearings,
                     const stationing::ChainTable& chains, std::size_t first, std::size_t last) {
  // The second bound lets `last` lie beyond the list. Each girder gives two records, start before
  // end, so a range of 256 girders yields up to 512 records.
  for (std::size_t k = first; k < last && k < bearings.girders.size(); ++k) {
    const layout::GirderBearingRecord& g = bearings.girders[k];
    bearing_record(json, data, g, true, bearings.has_profile, chains);
    bearing_record(json, data, g, false, bearings.has_profile, chains);
  }
}

// The records of the points of lines [first, last).
void setting_out_records(JsonWriter& json, const std::vector<layout::SettingOutLine>& lines, std::size_t first,
                         std::size_t last) {
  for (std::size_t k = first; k < last && k < lines.size(); ++k) {
    const layout::SettingOutLine& line = lines[k];
    // The line holds its azimuth in radians; it is converted once and used for both the decimal
    // degrees and the degree-minute-second text, so the two agree.
    const double azimuth = rad_to_deg(line.azimuth);
    // The records are flat: the facts of the line are repeated for each of its points. A line
    // without points writes nothing at all, and a part made up of such lines is spliced in without
    // a comma.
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
}

}  // namespace

void bearings_json(JsonWriter& json, const GirderData& data, const layout::BridgeBearings& bearings,
                   const stationing::ChainTable& chains) {
  // Writes the whole member through one writer, with the same record function the pieced result
  // uses, so a change to a record shows in both. The writer must be inside an object, because a
  // key comes first.
  json.key("bearings").begin_array();
  bearing_records(json, data, bearings, chains, 0, bearings.girders.size());
  json.end_array();
}

// The counterpart of bearings_json for the setting-out points: one writer, all lines, and the
// record function shared with the pieced result.
void setting_out_member(JsonWriter& json, const std::vector<layout::SettingOutLine>& lines) {
  json.key("setting_out").begin_array();
  setting_out_records(json, lines, 0, lines.size());
  json.end_array();
}

namespace {

// A piece of the result's text: written by the result itself as it joins the
// pieces (`depth` 0), or a part written on its own, `depth` containers deep.
struct Piece {
  // Called once, possibly on another thread when `depth` is above 0. It should then write only to
  // the writer it is handed and merely read what it captured.
  std::function<void(JsonWriter&)> write;
  std::size_t depth = 0;
  const char* member = "";
};

// The records of an array member, `per_part` items (spans, girders, lines)
// to a part: the member's key and brackets written by the result.
void array_pieces(std::vector<Piece>& pieces, const char* name, std::size_t items, std::size_t per_part,
                  std::function<void(JsonWriter&, std::size_t, std::size_t)> records) {
  // The opening and closing pieces have depth 0 and run on the main writer, so the array is open
  // there while the parts are spliced in. With no items the two meet and the member is an empty
  // array.
  pieces.push_back({[name](JsonWriter& json) { json.key(name).begin_array(); }});
  for (std::size_t first = 0; first < items; first += per_part) {
    // With 40 items and 16 to a part the ranges are [0,16), [16,32) and [32,40). The part depth of
    // 2 stands for the result object and this array, which makes the records join with ", ".
    const std::size_t last = std::min(items, first + per_part);
    pieces.push_back({[records, first, last](JsonWriter& json) { records(json, first, last); }, 2, name});
  }
  pieces.push_back({[](JsonWriter& json) { json.end_array(); }});
}

}  // namespace

std::string result_json(const GirderData& data, const LayoutResult& result, const ResultHeader& header,
                        layout::SpanPool* pool) {
  // Concatenates the pieces; adding up their sizes first means the large string is allocated once.
  const std::vector<std::string> pieces = result_json_pieces(data, result, header, pool);
  std::size_t size = 0;
  for (const std::string& piece : pieces) size += piece.size();
  std::string whole;
  whole.reserve(size);
  for (const std::string& piece : pieces) whole += piece;
  return whole;
}

std::vector<std::string> result_json_pieces(const GirderData& data, const LayoutResult& result,
                                            const ResultHeader& header, layout::SpanPool* pool) {
  const std::size_t spans = data.spans.size();
  // The pieces in the order of the text; the parts are as many as keep the
  // cores busy and each large enough to be worth a thread.
  std::vector<Piece> pieces;
  // The closures below capture parameters and locals by reference, which works because they all
  // run before this function returns. Loop variables such as `deck` and `which` are captured by
  // value, since they are gone by the time the pieces are written.
  pieces.push_back({[](JsonWriter& json) { json.begin_object(); }});
  pieces.push_back({[&](JsonWriter& json) {
                      result_head(json, header, data);
                      girder_data(json, data, result);
                      number(json, "step_len", result.step_len);
                      json.key("complete").boolean(result.complete);
                      span_frame(json, result, spans);
                    },
                    1, "head"});
  for (Deck deck : kDecks)
    pieces.push_back({[&, deck](JsonWriter& json) { girder_geometry(json, result, spans, deck); }, 1, "girders"});
  pieces.push_back({[&](JsonWriter& json) {
                      pier_lines(json, result);
                      station_ranges(json, result);
                    },
                    1, "pier lines"});
  for (std::size_t which = 0; which < kCantileverFields; ++which)
    pieces.push_back({[&, which](JsonWriter& json) { cantilevers(json, result, spans, which); }, 1, "cantilevers"});
  pieces.push_back({[&](JsonWriter& json) { result_companions(json, result, spans); }, 1, "companions"});
  array_pieces(pieces, "girders", spans, 16, [&](JsonWriter& json, std::size_t first, std::size_t last) {
    girder_records(json, data, result, first, last);
  });
  // The chain table is needed for the station texts, so bearings without it are left out of the
  // result.
  if (header.bearings != nullptr && header.chains != nullptr)
    array_pieces(pieces, "bearings", header.bearings->girders.size(), 256,
                 [&](JsonWriter& json, std::size_t first, std::size_t last) {
                   bearing_records(json, data, *header.bearings, *header.chains, first, last);
                 });
  if (header.route != nullptr)
    pieces.push_back({[&](JsonWriter& json) { route_facts(json, *header.route); }, 1, "route"});
  if (header.setting_out != nullptr)
    array_pieces(pieces, "setting_out", header.setting_out->size(), 24,
                 [&](JsonWriter& json, std::size_t first, std::size_t last) {
                   setting_out_records(json, *header.setting_out, first, last);
                 });
  pieces.push_back({[](JsonWriter& json) { json.end_object(); }});

  // Holds indices into `pieces`, so a part's text lands at its own position in `written` whichever
  // thread writes it.
  std::vector<std::size_t> parts;  // the pieces written on their own
  for (std::size_t k = 0; k < pieces.size(); ++k)
    if (pieces[k].depth > 0) parts.push_back(k);
  // One writer per piece, sized before any part runs. Each part assigns only its own element and
  // the vector does not grow, so the threads need no lock.
  std::vector<JsonWriter> written(pieces.size());
  const auto write_part = [&](std::size_t n, unsigned) {
    const Piece& piece = pieces[parts[n]];
    JsonWriter& part = written[parts[n]];
    part = JsonWriter::inside(piece.depth, piece.member);
    piece.write(part);
  };
  // The joining loop below reads every part, so for_each must not return before all of them are
  // written. Without a pool the same function runs in order on this thread and gives the same
  // text.
  if (pool != nullptr)
    pool->for_each(parts.size(), write_part);
  else
    for (std::size_t n = 0; n < parts.size(); ++n) write_part(n, 0);
  std::vector<std::string> text;
  // splice_into adds at most two strings per piece, the writer's pending text and the part, and
  // the closing text adds one more.
  text.reserve(2 * pieces.size() + 1);
  JsonWriter json;
  // Runs on the calling thread and in piece order. Only here is it known whether something
  // precedes a part, so the commas between parts are decided in this loop.
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].depth == 0)
      pieces[k].write(json);
    else
      json.splice_into(std::move(written[k]), text);
  }
  // What the main writer has gathered since the last splice, including the closing bracket of the
  // result, is still in its buffer and goes out last.
  text.push_back(json.take());
  return text;
}

}  // namespace kelvarn::app
