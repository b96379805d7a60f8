/*
 * Formats the same located points either as tab-separated rows under a header or as one JSON
 * object, with both passing the bearing through bearing_degrees so the two agree; warnings appear
 * only in the JSON.
 */
#include "app/locate_output.h"

#include "app/messages.h"
#include "app/result_json.h"
#include "app/route_report.h"
#include "common/angles.h"
#include "common/number_text.h"

namespace kelvarn::app {

namespace {

double bearing_degrees(double bearing) { return mainline_bearing_degrees(reduce_turn(bearing)); }

// Works on its own copy and swaps each tab or line break for one space, so a name "A\tB" becomes
// "A B" and cannot add a column or a row.
std::string field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::string located_points_text(const std::vector<layout::LocatedPoint>& points) {
  // With no points the result is still the header line.
  std::string out = std::string(kLocateHeader) + '\n';
  for (const layout::LocatedPoint& p : points) {
    out += field(p.input.name) + '\t' + shortest_text(p.input.p.x) + '\t' + shortest_text(p.input.p.y) + '\t' +
           shortest_text(p.foot.station) + '\t' + p.station_text + '\t' + shortest_text(p.foot.offset) + '\t' +
           shortest_text(bearing_degrees(p.foot.bearing)) + '\t' + field(p.element_text) + '\n';
  }
  return out;
}

std::string located_points_json(const std::vector<layout::LocatedPoint>& points, const Warnings& warnings) {
  JsonWriter json;
  json.begin_object().key("points").begin_array();
  for (const layout::LocatedPoint& p : points) {
    json.begin_object();
    json.key("name").text(p.input.name);
    json.key("x").number(p.input.p.x).key("y").number(p.input.p.y);
    json.key("chainage").number(p.foot.station).key("station").text(p.station_text);
    json.key("offset").number(p.foot.offset).key("bearing").number(bearing_degrees(p.foot.bearing));
    json.key("element").text(p.element_text);
    json.end_object();
  }
  json.end_array().key("warnings").begin_array();
  for (const Warning& w : warnings) {
    json.begin_object().key("code").text(warning_name(w.code)).key("line").integer(w.where.line);
    // The key "point" carries the warning's where.field, and the text is requested in English
    // whatever the interface language, so the JSON does not vary with that setting.
    json.key("point").text(w.where.field).key("text").text(warning_text(w, Language::en)).end_object();
  }
  json.end_array().end_object();
  return json.str() + '\n';
}

}  // namespace kelvarn::app
