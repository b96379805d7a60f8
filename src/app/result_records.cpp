// The parts of the result beyond the keys of the first format: the head
// (format, version, units, inputs, settings, warnings), the companions of
// the keys whose unit or name misleads, and the records of the real
// girders.  docs/result-format.md explains every key.
#include <cmath>
#include <string>

#include "app/result_json.h"

#ifndef KELVARN_VERSION
#error "KELVARN_VERSION (the project version) is set by CMake"
#endif

namespace kelvarn::app {

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

double entry(const std::vector<double>& values, std::size_t k) { return k < values.size() ? values[k] : 0.0; }

double entry(const layout::GirderTable& table, std::size_t i, std::size_t j) {
  return i < table.size() ? entry(table[i], j) : 0.0;
}

std::size_t count_of(int count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

bool on_left_deck(const std::string& side_flag) { return side_flag == "Z" || side_flag == "ZY"; }
bool on_right_deck(const std::string& side_flag) { return side_flag == "Y" || side_flag == "ZY"; }

// One deck's tables of the girder geometry, and its angles in "PX".
struct Deck {
  const char* name;  // "left", "right"
  char letter;       // the girder label's letter on the drawing and the "JX" table, L1, R1
  std::size_t girders;
  bool (*on_deck)(const std::string&);
  const layout::GirderTable &start_x, &start_y, &end_x, &end_y, &length, &angle_start, &angle_end;
  const layout::SpanArray &px_angle_start, &px_angle_end;
};

void girder_record(JsonWriter& json, const stationing::GirderData& data, const Deck& deck, bool px,
                   std::size_t i, std::size_t j) {
  json.begin_object();
  json.key("span").text(i < data.span_name.size() ? data.span_name[i] : std::to_string(i + 1));
  json.key("span_index").integer(static_cast<long long>(i + 1));
  json.key("deck").text(deck.name);
  json.key("girder").integer(static_cast<long long>(j + 1));
  std::string label(1, deck.letter);
  label.append(std::to_string(j + 1));
  json.key("label").text(label);
  json.key("start_x").number(entry(deck.start_x, i, j));
  json.key("start_y").number(entry(deck.start_y, i, j));
  json.key("end_x").number(entry(deck.end_x, i, j));
  json.key("end_y").number(entry(deck.end_y, i, j));
  json.key("length").number(entry(deck.length, i, j));
  // The angles as the girder length table shows them: per girder in "JX",
  // the deck's pair in "PX" (its per-girder angle tables stay 0 there).
  json.key("alpha").number(px ? entry(deck.px_angle_start, i) : entry(deck.angle_start, i, j));
  json.key("beta").number(px ? entry(deck.px_angle_end, i) : entry(deck.angle_end, i, j));
  json.end_object();
}

}  // namespace

void result_head(JsonWriter& json, const ResultHeader& header, const stationing::GirderData& data) {
  json.key("format").text(kResultFormat);
  json.key("format_version").integer(kResultFormatVersion);
  json.key("program_version").text(KELVARN_VERSION);
  json.key("units").begin_object().key("linear").text("m").end_object();
  json.key("inputs").begin_array();
  for (const ResultInput& input : header.inputs) {
    json.begin_object();
    json.key("role").text(input.role);
    json.key("name").text(input.name);
    json.key("sha256").text(input.sha256);
    json.end_object();
  }
  json.end_array();
  json.key("settings").begin_object();
  if (!header.alignment.empty()) json.key("alignment").text(header.alignment);
  json.key("step").number(header.step);
  json.key("segment_length").number(header.segment_length);
  json.key("layout_mode").text(data.layout_mode);
  json.end_object();
  // The run's warnings: none are raised yet; the list is always present.
  json.key("warnings").begin_array().end_array();
}

void result_companions(JsonWriter& json, const layout::LayoutResult& r, std::size_t spans) {
  const std::pair<const char*, const layout::SpanArray*> bearings[] = {
      {"centre_bearing_start_deg", &r.centre_bearing_start},
      {"centre_bearing_end_deg", &r.centre_bearing_end},
  };
  for (const auto& [name, values] : bearings) {
    json.key(name).begin_array();
    for (std::size_t i = 0; i < spans; ++i) json.number(entry(*values, i) * kDegreesPerRadian);
    json.end_array();
  }
  const std::pair<const char*, const layout::SpanArray*> points[] = {
      {"pier_dir_point_x_start", &r.pier_dir_x_start},
      {"pier_dir_point_y_start", &r.pier_dir_y_start},
      {"pier_dir_point_x_end", &r.pier_dir_x_end},
      {"pier_dir_point_y_end", &r.pier_dir_y_end},
  };
  for (const auto& [name, values] : points) {
    json.key(name).begin_array();
    for (std::size_t i = 0; i < spans; ++i) json.number(entry(*values, i));
    json.end_array();
  }
}

void result_girders(JsonWriter& json, const stationing::GirderData& data, const layout::LayoutResult& r) {
  const Deck decks[] = {
      {"left", 'L', count_of(r.girder_count_l), on_left_deck, r.girder_start_x_l, r.girder_start_y_l,
       r.girder_end_x_l, r.girder_end_y_l, r.girder_length_l, r.girder_angle_start_l, r.girder_angle_end_l,
       r.px_angle_start_l, r.px_angle_end_l},
      {"right", 'R', count_of(r.girder_count_r), on_right_deck, r.girder_start_x_r, r.girder_start_y_r,
       r.girder_end_x_r, r.girder_end_y_r, r.girder_length_r, r.girder_angle_start_r, r.girder_angle_end_r,
       r.px_angle_start_r, r.px_angle_end_r},
  };
  const bool px = data.layout_mode != "JX";
  const std::size_t spans = count_of(data.span_count);
  json.key("girders").begin_array();
  for (std::size_t i = 0; i < spans && i < data.side_flag.size(); ++i)
    for (const Deck& deck : decks)
      if (deck.on_deck(data.side_flag[i]))
        for (std::size_t j = 0; j < deck.girders; ++j) girder_record(json, data, deck, px, i, j);
  json.end_array();
}

}  // namespace kelvarn::app
