// The parts of the result beyond the keys of the first format: the head
// (format, version, units, inputs, settings, warnings), the companions of
// the keys whose unit or name misleads, and the records of the real
// girders.  docs/result-format.md explains every key.
#include <numbers>
#include <string>

#include "app/messages.h"
#include "app/result_json.h"
#include "app/version.h"

namespace kelvarn::app {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The deck names of the records and the girder label's letter on the
// drawing and the "JX" table (L1, R1).
const char* deck_name(Deck deck) { return deck == Deck::left ? "left" : "right"; }
char deck_letter(Deck deck) { return deck == Deck::left ? 'L' : 'R'; }

void girder_record(JsonWriter& json, const stationing::SpanRow& row, std::size_t i, Deck deck,
                   const layout::GirderLayout& girder, std::size_t j, const layout::PxReference* px) {
  json.begin_object();
  json.key("span").text(row.name);
  json.key("span_index").integer(static_cast<long long>(i + 1));
  json.key("deck").text(deck_name(deck));
  json.key("girder").integer(static_cast<long long>(j + 1));
  std::string label(1, deck_letter(deck));
  label += std::to_string(j + 1);
  json.key("label").text(label);
  json.key("start_x").number(girder.start.x);
  json.key("start_y").number(girder.start.y);
  json.key("end_x").number(girder.end.x);
  json.key("end_y").number(girder.end.y);
  json.key("length").number(girder.length);
  // The angles as the girder length table shows them: per girder in "JX",
  // the deck's reference-chord pair in "PX" (the per-girder angles stay 0
  // there).
  json.key("alpha").number(px ? px->angle_start : girder.angle_start);
  json.key("beta").number(px ? px->angle_end : girder.angle_end);
  json.end_object();
}

}  // namespace

void result_head(JsonWriter& json, const ResultHeader& header, const stationing::GirderData& data) {
  json.key("format").text(kResultFormat);
  json.key("format_version").integer(kResultFormatVersion);
  json.key("program_version").text(KELVARN_VERSION);
  // The run's linear unit: metres, or the feet a LandXML file brings.
  const std::string unit = header.route == nullptr || header.route->linear_unit == "meter" ? "m"
                           : header.route->linear_unit == "foot"                          ? "ft"
                                                                                          : "us-ft";
  json.key("units").begin_object().key("linear").text(unit).end_object();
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
  json.key("layout_mode").text(layout_mode_code(data.layout_mode));
  json.end_object();
  // The run's warnings in the order found, always present: the place, the
  // stable code and the catalogue's English text, whatever the interface
  // language.
  json.key("warnings").begin_array();
  for (const Warning& warning : header.warnings) {
    json.begin_object();
    json.key("file").text(warning.where.file);
    json.key("line").integer(warning.where.line);
    json.key("field").text(warning.where.field);
    json.key("code").text(warning_name(warning.code));
    json.key("text").text(warning_text(warning, Language::en));
    json.end_object();
  }
  json.end_array();
}

void result_companions(JsonWriter& json, const layout::LayoutResult& r, std::size_t spans) {
  const auto span = [&](std::size_t i) -> const layout::SpanLayout& {
    static const layout::SpanLayout kNone{};
    return i < r.spans.size() ? r.spans[i] : kNone;
  };
  using Field = double (*)(const layout::SpanLayout&);
  const std::pair<const char*, Field> companions[] = {
      {"centre_bearing_start_deg", [](const layout::SpanLayout& s) { return s.centre_start.bearing * kDegreesPerRadian; }},
      {"centre_bearing_end_deg", [](const layout::SpanLayout& s) { return s.centre_end.bearing * kDegreesPerRadian; }},
      {"pier_dir_point_x_start", [](const layout::SpanLayout& s) { return s.pier_dir_start.x; }},
      {"pier_dir_point_y_start", [](const layout::SpanLayout& s) { return s.pier_dir_start.y; }},
      {"pier_dir_point_x_end", [](const layout::SpanLayout& s) { return s.pier_dir_end.x; }},
      {"pier_dir_point_y_end", [](const layout::SpanLayout& s) { return s.pier_dir_end.y; }},
  };
  for (const auto& [name, field] : companions) {
    json.key(name).begin_array();
    for (std::size_t i = 0; i < spans; ++i) json.number(field(span(i)));
    json.end_array();
  }
}

void result_girders(JsonWriter& json, const stationing::GirderData& data, const layout::LayoutResult& r) {
  json.key("girders").begin_array();
  girder_records(json, data, r, 0, data.spans.size());
  json.end_array();
}

void girder_records(JsonWriter& json, const stationing::GirderData& data, const layout::LayoutResult& r,
                    std::size_t first, std::size_t last) {
  const bool px = data.layout_mode == LayoutMode::px;
  for (std::size_t i = first; i < last && i < data.spans.size() && i < r.spans.size(); ++i) {
    const layout::SpanLayout& span = r.spans[i];
    for (const Deck deck : kDecks) {
      const std::optional<layout::DeckSpanLayout>& layout = span.deck(deck);
      if (!layout) continue;
      const layout::PxReference* reference = px ? &span.px[deck_index(deck)] : nullptr;
      for (std::size_t j = 0; j < layout->girders.size(); ++j)
        girder_record(json, data.spans[i], i, deck, layout->girders[j], j, reference);
    }
  }
}

}  // namespace kelvarn::app
