#include "app/result_diff.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "app/result_json.h"
#include "app/version.h"
#include "output/spreadsheet/spreadsheet.h"

namespace kelvarn::app {

namespace {

// ---- reading ----------------------------------------------------------------

// The members of one result object, each read with the file and key in its
// messages.
class Reader {
 public:
  Reader(const std::string& name, const QJsonObject& object) : name_(name), object_(object) {}

  [[noreturn]] void trouble(const std::string& what) const { throw DiffTrouble(name_ + ": " + what); }

  bool has(const char* key) const { return object_.contains(key); }

  QJsonValue value(const char* key) const {
    if (!object_.contains(key)) trouble(std::string("no \"") + key + "\" (it is not a complete result)");
    return object_.value(key);
  }
  double number(const char* key) const {
    const QJsonValue v = value(key);
    if (!v.isDouble()) trouble(std::string("\"") + key + "\" is not a number");
    return v.toDouble();
  }
  QJsonArray array(const char* key) const {
    const QJsonValue v = value(key);
    if (!v.isArray()) trouble(std::string("\"") + key + "\" is not an array");
    return v.toArray();
  }
  std::string text(const char* key) const {
    const QJsonValue v = value(key);
    if (!v.isString()) trouble(std::string("\"") + key + "\" is not a text");
    return v.toString().toStdString();
  }
  int integer(const char* key) const {
    const double v = number(key);
    if (v != std::floor(v) || std::fabs(v) > 1e9) trouble(std::string("\"") + key + "\" is not a whole number");
    return static_cast<int>(v);
  }

  // Entry i of a per-span array, entry [i][j] of a girder table.
  double at(const char* key, int i) const {
    const QJsonArray a = array(key);
    if (i >= a.size() || !a.at(i).isDouble()) trouble(std::string("\"") + key + "\" has no number [" + std::to_string(i) + "]");
    return a.at(i).toDouble();
  }
  double at(const char* key, int i, int j) const {
    const QJsonArray a = array(key);
    if (i >= a.size() || !a.at(i).isArray()) trouble(std::string("\"") + key + "\" has no row [" + std::to_string(i) + "]");
    const QJsonArray row = a.at(i).toArray();
    if (j >= row.size() || !row.at(j).isDouble())
      trouble(std::string("\"") + key + "\" has no number [" + std::to_string(i) + "][" + std::to_string(j) + "]");
    return row.at(j).toDouble();
  }
  std::string text_at(const char* key, int i) const {
    const QJsonArray a = array(key);
    if (i >= a.size() || !a.at(i).isString()) trouble(std::string("\"") + key + "\" has no text [" + std::to_string(i) + "]");
    return a.at(i).toString().toStdString();
  }

 private:
  const std::string& name_;
  const QJsonObject& object_;
};

// A JSON value as it is written, for messages.
std::string json_text(const QJsonValue& value) {
  const std::string array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
  return array.substr(1, array.size() - 2);
}

bool on_deck(const std::string& side_flag, const std::string& deck) {
  return deck == "left" ? side_flag == "Z" || side_flag == "ZY" : side_flag == "Y" || side_flag == "ZY";
}

// The girders of a first-format result, rebuilt from its index tables.
std::vector<GirderRecord> girders_from_tables(const Reader& r, const std::vector<std::string>& spans) {
  const bool px = r.text("layout_mode") != "JX";
  std::vector<GirderRecord> girders;
  for (int i = 0; i < static_cast<int>(spans.size()); ++i) {
    const std::string flag = r.text_at("side_flag", i);
    for (const char* deck : {"left", "right"}) {
      if (!on_deck(flag, deck)) continue;
      const bool left = std::strcmp(deck, "left") == 0;
      const auto key = [&](const char* stem) { return std::string(stem) + (left ? "_l" : "_r"); };
      const int count = r.integer(key("girder_count").c_str());
      for (int j = 0; j < count; ++j) {
        GirderRecord g;
        g.span = spans[static_cast<std::size_t>(i)];
        g.span_index = i + 1;
        g.deck = deck;
        g.girder = j + 1;
        g.start_x = r.at(key("girder_start_x").c_str(), i, j);
        g.start_y = r.at(key("girder_start_y").c_str(), i, j);
        g.end_x = r.at(key("girder_end_x").c_str(), i, j);
        g.end_y = r.at(key("girder_end_y").c_str(), i, j);
        g.length = r.at(key("girder_length").c_str(), i, j);
        g.alpha = px ? r.at(left ? "px_angle_start_l" : "px_angle_start_r", i) : r.at(key("girder_angle_start").c_str(), i, j);
        g.beta = px ? r.at(left ? "px_angle_end_l" : "px_angle_end_r", i) : r.at(key("girder_angle_end").c_str(), i, j);
        girders.push_back(g);
      }
    }
  }
  return girders;
}

// The records of the array `key` of a result, each object read by `read`;
// a record that cannot be read is trouble named by its place in the array.
template <typename Record, typename Read>
std::vector<Record> records_of(const Reader& r, const char* key, Read read) {
  std::vector<Record> records;
  const QJsonArray array = r.array(key);
  for (int k = 0; k < array.size(); ++k) {
    const std::string where = std::string(key) + "[" + std::to_string(k) + "]";
    if (!array.at(k).isObject()) r.trouble(where + " is not an object");
    try {
      records.push_back(read(Reader(where, array.at(k).toObject())));
    } catch (const DiffTrouble& inner) {
      r.trouble(inner.what());
    }
  }
  return records;
}

// The girder records of a second-format result.
std::vector<GirderRecord> girder_records(const Reader& r) {
  return records_of<GirderRecord>(r, "girders", [](const Reader& g) {
    GirderRecord record;
    record.span = g.text("span");
    record.span_index = g.integer("span_index");
    record.deck = g.text("deck");
    record.girder = g.integer("girder");
    record.start_x = g.number("start_x");
    record.start_y = g.number("start_y");
    record.end_x = g.number("end_x");
    record.end_y = g.number("end_y");
    record.length = g.number("length");
    record.alpha = g.number("alpha");
    record.beta = g.number("beta");
    return record;
  });
}

std::vector<BearingRecord> bearing_records(const Reader& r) {
  return records_of<BearingRecord>(r, "bearings", [](const Reader& b) {
    BearingRecord record;
    record.span = b.text("span");
    record.deck = b.text("deck");
    record.girder = b.integer("girder");
    record.end = b.text("end");
    if (b.has("bearing_top")) record.bearing_top = b.number("bearing_top");
    if (b.has("pad_top")) record.pad_top = b.number("pad_top");
    return record;
  });
}

}  // namespace

ResultFile parse_result(const std::string& name, const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  if (error.error != QJsonParseError::NoError)
    throw DiffTrouble(name + ": not JSON (" + error.errorString().toStdString() + " at byte " +
                      std::to_string(error.offset) + ")");
  if (!document.isObject()) throw DiffTrouble(name + ": not a result (the JSON is not an object)");
  const QJsonObject object = document.object();
  const Reader r(name, object);
  ResultFile result;
  result.name = name;
  if (r.has("format") && r.text("format") != kResultFormat)
    r.trouble("format \"" + r.text("format") + "\" is not a " + kResultFormat);
  if (r.has("format_version")) {
    const QJsonValue v = object.value("format_version");
    const double version = v.toDouble(-1);
    if (!v.isDouble() || version != std::floor(version) || version < 1 || version > kResultFormatVersion)
      r.trouble("format version " + json_text(v) + " is not one this program reads (1 to " +
                std::to_string(kResultFormatVersion) + "); a newer kelvarn may read it");
    result.format_version = static_cast<int>(version);
  } else if (!r.has("span_name") || !r.has("girder_length_l")) {
    r.trouble("not a layout result (neither format_version nor the keys span_name and girder_length_l)");
  }
  if (r.has("units")) {
    const QJsonValue units = object.value("units");
    if (!units.isObject() || !units.toObject().value("linear").isString())
      r.trouble("\"units\" does not name its linear unit");
    result.linear_unit = units.toObject().value("linear").toString().toStdString();
  }
  result.layout_mode = r.text("layout_mode");
  const int span_count = r.integer("span_count");
  if (span_count < 0) r.trouble("a negative span_count");
  std::set<std::string> seen;
  for (int i = 0; i < span_count; ++i) {
    result.spans.push_back(r.text_at("span_name", i));
    if (!seen.insert(result.spans.back()).second)
      r.trouble("span name \"" + result.spans.back() + "\" appears twice; spans are matched by name");
  }
  result.girders = result.format_version >= 2 && r.has("girders") ? girder_records(r)
                                                                  : girders_from_tables(r, result.spans);
  const double skew = r.number("skew_angle");
  for (int i = 0; i < span_count; ++i) {
    const std::string& span = result.spans[static_cast<std::size_t>(i)];
    result.pier_lines.push_back(
        {span, "start", r.at("span_start", i), skew, r.at("centre_x_start", i), r.at("centre_y_start", i)});
    result.pier_lines.push_back(
        {span, "end", r.at("span_end", i), skew, r.at("centre_x_end", i), r.at("centre_y_end", i)});
  }
  if (r.has("bearings")) {
    result.has_bearings = true;
    result.bearings = bearing_records(r);
  }
  return result;
}

// The largest result read: the largest a run can write (a full cantilever
// grid, five numbers per point) with room to spare.  Anything larger is no
// result, and is refused before it fills the memory.
constexpr std::size_t kMaxResultBytes = std::size_t{1} << 30;

ResultFile read_result(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) throw DiffTrouble(name + ": a folder, not a result file");
  // A pipe is read (a result piped in by the shell); a device never holds
  // one and may never end.
  if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status) ||
      std::filesystem::is_socket(status))
    throw DiffTrouble(name + ": a device, not a result file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DiffTrouble(name + ": cannot be read: " + std::strerror(errno));
  std::string text;
  std::string block(std::size_t{1} << 20, '\0');
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    text.append(block.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxResultBytes) throw DiffTrouble(name + ": larger than 1 GiB, not a result file");
  }
  if (in.bad()) throw DiffTrouble(name + ": cannot be read");
  return parse_result(name, text);
}

// ---- comparing --------------------------------------------------------------

namespace {

using GirderKey = std::tuple<std::string, std::string, int>;

GirderKey key_of(const GirderRecord& g) { return {g.span, g.deck, g.girder}; }

Delta delta(double old_value, double new_value, double tolerance) {
  return {old_value, new_value, std::fabs(new_value - old_value) > tolerance};
}

Delta moved(double dx, double dy, double tolerance) {
  const double d = std::hypot(dx, dy);
  return {0, d, d > tolerance};
}

}  // namespace

ResultDiff compare_results(const ResultFile& old_result, const ResultFile& new_result,
                           const DiffTolerances& tolerances) {
  if (old_result.linear_unit != new_result.linear_unit)
    throw DiffTrouble("the results use different units: " + old_result.name + " \"" + old_result.linear_unit +
                      "\", " + new_result.name + " \"" + new_result.linear_unit + "\"");
  ResultDiff diff;
  diff.old_name = old_result.name;
  diff.new_name = new_result.name;
  diff.old_version = old_result.format_version;
  diff.new_version = new_result.format_version;
  diff.tolerances = tolerances;
  diff.old_layout_mode = old_result.layout_mode;
  diff.new_layout_mode = new_result.layout_mode;
  diff.layout_mode_changed = old_result.layout_mode != new_result.layout_mode;

  const std::set<std::string> old_spans(old_result.spans.begin(), old_result.spans.end());
  const std::set<std::string> new_spans(new_result.spans.begin(), new_result.spans.end());
  for (const std::string& s : new_result.spans)
    if (!old_spans.count(s)) diff.spans_added.push_back(s);
  for (const std::string& s : old_result.spans)
    if (!new_spans.count(s)) diff.spans_removed.push_back(s);

  std::map<GirderKey, const GirderRecord*> old_girders, new_girders;
  for (const GirderRecord& g : old_result.girders) old_girders.emplace(key_of(g), &g);
  for (const GirderRecord& g : new_result.girders) new_girders.emplace(key_of(g), &g);
  for (const GirderRecord& g : new_result.girders) {
    const auto it = old_girders.find(key_of(g));
    if (it == old_girders.end()) {
      if (old_spans.count(g.span)) diff.girders_added.push_back(g);  // a whole new span is reported as a span
      continue;
    }
    const GirderRecord& o = *it->second;
    ++diff.girders_compared;
    GirderChange change{o, g,
                        delta(o.length, g.length, tolerances.length),
                        delta(o.alpha, g.alpha, tolerances.angle),
                        delta(o.beta, g.beta, tolerances.angle),
                        moved(g.start_x - o.start_x, g.start_y - o.start_y, tolerances.length),
                        moved(g.end_x - o.end_x, g.end_y - o.end_y, tolerances.length)};
    if (change.changed()) diff.girders.push_back(change);
  }
  for (const GirderRecord& g : old_result.girders)
    if (!new_girders.count(key_of(g)) && new_spans.count(g.span)) diff.girders_removed.push_back(g);

  std::map<std::pair<std::string, std::string>, const PierLineRecord*> old_lines;
  for (const PierLineRecord& p : old_result.pier_lines) old_lines.emplace(std::pair{p.span, p.end}, &p);
  for (const PierLineRecord& p : new_result.pier_lines) {
    const auto it = old_lines.find({p.span, p.end});
    if (it == old_lines.end()) continue;
    const PierLineRecord& o = *it->second;
    PierLineChange change{o, p, delta(o.station, p.station, tolerances.length), delta(o.skew, p.skew, tolerances.angle),
                          moved(p.x - o.x, p.y - o.y, tolerances.length)};
    if (change.station.beyond || change.skew.beyond || change.moved.beyond) diff.pier_lines.push_back(change);
  }

  diff.bearings_compared = old_result.has_bearings && new_result.has_bearings;
  if (diff.bearings_compared) {
    using BearingKey = std::tuple<std::string, std::string, int, std::string>;
    std::map<BearingKey, const BearingRecord*> old_bearings;
    for (const BearingRecord& b : old_result.bearings) old_bearings.emplace(BearingKey{b.span, b.deck, b.girder, b.end}, &b);
    for (const BearingRecord& b : new_result.bearings) {
      const auto it = old_bearings.find({b.span, b.deck, b.girder, b.end});
      if (it == old_bearings.end()) continue;
      const BearingRecord& o = *it->second;
      const std::pair<const char*, std::optional<double> BearingRecord::*> levels[] = {
          {"bearing_top", &BearingRecord::bearing_top}, {"pad_top", &BearingRecord::pad_top}};
      for (const auto& [what, member] : levels) {
        if (!(o.*member) || !(b.*member)) continue;
        const Delta d = delta(*(o.*member), *(b.*member), tolerances.length);
        if (d.beyond) diff.bearings.push_back({o, b, what, d});
      }
    }
  }
  return diff;
}

// ---- the summary ------------------------------------------------------------

namespace {

std::string fixed(double value, bool sign = false) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, sign ? "%+.4f" : "%.4f", value);
  return buffer;
}

std::string girder_name(const GirderRecord& g) {
  return "span " + g.span + ", " + g.deck + " deck, girder " + std::to_string(g.girder);
}

std::string list(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

// The change of one quantity in a line of the list, "length 29.9723 -> 30.0723 (+0.1000 m)".
std::string change_text(const char* what, const Delta& d, const char* unit) {
  return std::string(what) + " " + fixed(d.old_value) + " -> " + fixed(d.new_value) + " (" + fixed(d.change(), true) +
         unit + ")";
}

}  // namespace

std::string diff_summary(const ResultDiff& diff) {
  std::string out = "old: " + diff.old_name + " (format " + std::to_string(diff.old_version) + ")\n";
  out += "new: " + diff.new_name + " (format " + std::to_string(diff.new_version) + ")\n";
  out += "tolerances: " + fixed(diff.tolerances.length) + " m, " + fixed(diff.tolerances.angle) + " deg\n";
  if (!diff.changed()) {
    out += "no change (" + std::to_string(diff.girders_compared) + " girders compared)\n";
    return out;
  }
  if (diff.layout_mode_changed)
    out += "layout mode changed: " + diff.old_layout_mode + " -> " + diff.new_layout_mode + "\n";
  if (!diff.spans_added.empty()) out += "spans added: " + list(diff.spans_added) + "\n";
  if (!diff.spans_removed.empty()) out += "spans removed: " + list(diff.spans_removed) + "\n";
  for (const GirderRecord& g : diff.girders_added) out += "girder added: " + girder_name(g) + "\n";
  for (const GirderRecord& g : diff.girders_removed) out += "girder removed: " + girder_name(g) + "\n";
  out += "girders changed: " + std::to_string(diff.girders.size()) + " of " + std::to_string(diff.girders_compared) +
         "\n";
  if (!diff.girders.empty()) {
    const GirderChange* by_length = &diff.girders.front();
    const GirderChange* by_move = by_length;
    const GirderChange* by_angle = by_length;
    const auto end_move = [](const GirderChange& c) { return std::max(c.start_moved.new_value, c.end_moved.new_value); };
    const auto angle = [](const GirderChange& c) { return std::max(std::fabs(c.alpha.change()), std::fabs(c.beta.change())); };
    for (const GirderChange& c : diff.girders) {
      if (std::fabs(c.length.change()) > std::fabs(by_length->length.change())) by_length = &c;
      if (end_move(c) > end_move(*by_move)) by_move = &c;
      if (angle(c) > angle(*by_angle)) by_angle = &c;
    }
    out += "largest length change: " + fixed(by_length->length.change(), true) + " m (" +
           girder_name(by_length->new_girder) + ")\n";
    out += "largest end point move: " + fixed(end_move(*by_move)) + " m (" + girder_name(by_move->new_girder) + ")\n";
    out += "largest angle change: " + fixed(angle(*by_angle)) + " deg (" + girder_name(by_angle->new_girder) + ")\n";
    for (const GirderChange& c : diff.girders) {
      std::string line = "  " + girder_name(c.new_girder) + ":";
      std::string parts;
      const auto add = [&](const std::string& part) { parts += (parts.empty() ? " " : "; ") + part; };
      if (c.length.beyond) add(change_text("length", c.length, " m"));
      if (c.alpha.beyond) add(change_text("alpha", c.alpha, " deg"));
      if (c.beta.beyond) add(change_text("beta", c.beta, " deg"));
      if (c.start_moved.beyond) add("start moved " + fixed(c.start_moved.new_value) + " m");
      if (c.end_moved.beyond) add("end moved " + fixed(c.end_moved.new_value) + " m");
      out += line + parts + "\n";
    }
  }
  if (!diff.pier_lines.empty()) {
    out += "pier lines moved: " + std::to_string(diff.pier_lines.size()) + "\n";
    for (const PierLineChange& p : diff.pier_lines) {
      std::string parts;
      const auto add = [&](const std::string& part) { parts += (parts.empty() ? " " : "; ") + part; };
      if (p.station.beyond) add(change_text("station", p.station, " m"));
      if (p.skew.beyond) add(change_text("skew", p.skew, " deg"));
      if (p.moved.beyond) add("moved " + fixed(p.moved.new_value) + " m");
      out += "  span " + p.new_line.span + " " + p.new_line.end + " line:" + parts + "\n";
    }
  }
  if (!diff.bearings.empty()) {
    out += "bearing elevations changed: " + std::to_string(diff.bearings.size()) + "\n";
    for (const BearingChange& b : diff.bearings)
      out += "  span " + b.new_bearing.span + ", " + b.new_bearing.deck + " deck, girder " +
             std::to_string(b.new_bearing.girder) + ", " + b.new_bearing.end + ": " +
             change_text(b.what.c_str(), b.elevation, " m") + "\n";
  }
  return out;
}

// ---- JSON -------------------------------------------------------------------

namespace {

void delta_json(JsonWriter& json, const char* name, const Delta& d) {
  json.key(name).begin_object();
  json.key("old").number(d.old_value);
  json.key("new").number(d.new_value);
  json.key("change").number(d.change());
  json.key("beyond").boolean(d.beyond);
  json.end_object();
}

void moved_json(JsonWriter& json, const char* name, const Delta& d) {
  json.key(name).begin_object();
  json.key("distance").number(d.new_value);
  json.key("beyond").boolean(d.beyond);
  json.end_object();
}

void girder_key_json(JsonWriter& json, const GirderRecord& g) {
  json.key("span").text(g.span);
  json.key("span_index").integer(g.span_index);
  json.key("deck").text(g.deck);
  json.key("girder").integer(g.girder);
}

void texts_json(JsonWriter& json, const char* name, const std::vector<std::string>& texts) {
  json.key(name).begin_array();
  for (const std::string& t : texts) json.text(t);
  json.end_array();
}

void girder_list_json(JsonWriter& json, const char* name, const std::vector<GirderRecord>& girders) {
  json.key(name).begin_array();
  for (const GirderRecord& g : girders) {
    json.begin_object();
    girder_key_json(json, g);
    json.key("length").number(g.length);
    json.end_object();
  }
  json.end_array();
}

}  // namespace

std::string diff_json(const ResultDiff& diff) {
  JsonWriter json;
  json.begin_object();
  json.key("format").text("kelvarn-diff");
  json.key("format_version").integer(1);
  json.key("program_version").text(KELVARN_VERSION);
  json.key("old").begin_object().key("name").text(diff.old_name).key("format_version").integer(diff.old_version).end_object();
  json.key("new").begin_object().key("name").text(diff.new_name).key("format_version").integer(diff.new_version).end_object();
  json.key("tolerance").number(diff.tolerances.length);
  json.key("angle_tolerance").number(diff.tolerances.angle);
  json.key("changed").boolean(diff.changed());
  json.key("layout_mode").begin_object().key("old").text(diff.old_layout_mode).key("new").text(diff.new_layout_mode).end_object();
  texts_json(json, "spans_added", diff.spans_added);
  texts_json(json, "spans_removed", diff.spans_removed);
  girder_list_json(json, "girders_added", diff.girders_added);
  girder_list_json(json, "girders_removed", diff.girders_removed);
  json.key("girders_compared").integer(static_cast<long long>(diff.girders_compared));
  json.key("girders_changed").begin_array();
  for (const GirderChange& c : diff.girders) {
    json.begin_object();
    girder_key_json(json, c.new_girder);
    delta_json(json, "length", c.length);
    delta_json(json, "alpha", c.alpha);
    delta_json(json, "beta", c.beta);
    moved_json(json, "start_moved", c.start_moved);
    moved_json(json, "end_moved", c.end_moved);
    json.end_object();
  }
  json.end_array();
  json.key("pier_lines_moved").begin_array();
  for (const PierLineChange& p : diff.pier_lines) {
    json.begin_object();
    json.key("span").text(p.new_line.span);
    json.key("end").text(p.new_line.end);
    delta_json(json, "station", p.station);
    delta_json(json, "skew", p.skew);
    moved_json(json, "moved", p.moved);
    json.end_object();
  }
  json.end_array();
  json.key("bearings_compared").boolean(diff.bearings_compared);
  json.key("bearings_changed").begin_array();
  for (const BearingChange& b : diff.bearings) {
    json.begin_object();
    json.key("span").text(b.new_bearing.span);
    json.key("deck").text(b.new_bearing.deck);
    json.key("girder").integer(b.new_bearing.girder);
    json.key("end").text(b.new_bearing.end);
    json.key("elevation").text(b.what);
    delta_json(json, "value", b.elevation);
    json.end_object();
  }
  json.end_array();
  json.end_object();
  return json.str();
}

// ---- the workbook -----------------------------------------------------------

namespace {

using output::Sheet;
using output::cell_range;

constexpr const char* kNumberFormat = "0.000";
constexpr const char* kSymbolFont = "Times New Roman";
constexpr unsigned kHighlight = 0xFFFF00;  // a change beyond its tolerance

const char* deck_text(const std::string& deck) { return deck == "left" ? "左幅" : "右幅"; }

std::string label_of(const GirderRecord& g) {
  std::string label(1, g.deck == "left" ? 'L' : 'R');
  label.append(std::to_string(g.girder));
  return label;
}

// A head over three columns (old, new, change) at column c, its degree sign
// in the symbol font like the girder length table's.
void triple_head(Sheet& sheet, int c, const char* text, int degree_at) {
  sheet.merge(cell_range(1, c, 1, c + 2));
  sheet.set_text(1, c, text);
  if (degree_at > 0) sheet.set_font_run(1, c, degree_at, 1, kSymbolFont);
  sheet.set_text(2, c, "原值");
  sheet.set_text(2, c + 1, "新值");
  sheet.set_text(2, c + 2, "变化");
}

void single_head(Sheet& sheet, int c, const char* text) {
  sheet.merge(cell_range(1, c, 2, c));
  sheet.set_text(1, c, text);
}

void triple(Sheet& sheet, int row, int c, const Delta& d) {
  sheet.set_number(row, c, d.old_value);
  sheet.set_number(row, c + 1, d.new_value);
  sheet.set_number(row, c + 2, d.change());
  if (d.beyond) sheet.set_fill(row, c + 2, kHighlight);
}

void distance(Sheet& sheet, int row, int c, const Delta& d) {
  sheet.set_number(row, c, d.new_value);
  if (d.beyond) sheet.set_fill(row, c, kHighlight);
}

void girder_sheet(Sheet& sheet, const ResultDiff& diff) {
  single_head(sheet, 1, "标识");
  single_head(sheet, 2, "位置");
  single_head(sheet, 3, "编号");
  triple_head(sheet, 4, "梁长L(m)", 0);
  triple_head(sheet, 7, "α(°)", 3);
  triple_head(sheet, 10, "β(°)", 3);
  single_head(sheet, 13, "起点位移(m)");
  single_head(sheet, 14, "终点位移(m)");
  sheet.set_column_width(1, 10);
  for (int c = 2; c <= 3; ++c) sheet.set_column_width(c, 6);
  for (int c = 4; c <= 12; ++c) sheet.set_column_width(c, 9);
  for (int c = 13; c <= 14; ++c) sheet.set_column_width(c, 11);
  int row = 3;
  for (const GirderChange& c : diff.girders) {
    sheet.set_text(row, 1, c.new_girder.span);
    sheet.set_text(row, 2, deck_text(c.new_girder.deck));
    sheet.set_text(row, 3, label_of(c.new_girder));
    triple(sheet, row, 4, c.length);
    triple(sheet, row, 7, c.alpha);
    triple(sheet, row, 10, c.beta);
    distance(sheet, row, 13, c.start_moved);
    distance(sheet, row, 14, c.end_moved);
    ++row;
  }
  if (row > 3) sheet.set_number_format(cell_range(3, 4, row - 1, 14), kNumberFormat);
  sheet.frame(cell_range(1, 1, row - 1, 14));
}

void pier_line_sheet(Sheet& sheet, const ResultDiff& diff) {
  single_head(sheet, 1, "标识");
  single_head(sheet, 2, "墩线");
  triple_head(sheet, 3, "桩号(m)", 0);
  triple_head(sheet, 6, "斜交角(°)", 5);
  single_head(sheet, 9, "移动(m)");
  sheet.set_column_width(1, 10);
  sheet.set_column_width(2, 6);
  for (int c = 3; c <= 8; ++c) sheet.set_column_width(c, 11);
  sheet.set_column_width(9, 9);
  int row = 3;
  for (const PierLineChange& p : diff.pier_lines) {
    sheet.set_text(row, 1, p.new_line.span);
    sheet.set_text(row, 2, p.new_line.end == "start" ? "起点" : "终点");
    triple(sheet, row, 3, p.station);
    triple(sheet, row, 6, p.skew);
    distance(sheet, row, 9, p.moved);
    ++row;
  }
  if (row > 3) sheet.set_number_format(cell_range(3, 3, row - 1, 9), kNumberFormat);
  sheet.frame(cell_range(1, 1, row - 1, 9));
}

void added_removed_sheet(Sheet& sheet, const ResultDiff& diff) {
  const char* heads[] = {"项目", "标识", "位置", "编号"};
  for (int c = 1; c <= 4; ++c) sheet.set_text(1, c, heads[c - 1]);
  sheet.set_column_width(1, 10);
  sheet.set_column_width(2, 10);
  int row = 2;
  for (const std::string& s : diff.spans_added) sheet.set_text(row, 1, "增加跨"), sheet.set_text(row++, 2, s);
  for (const std::string& s : diff.spans_removed) sheet.set_text(row, 1, "删除跨"), sheet.set_text(row++, 2, s);
  const std::pair<const char*, const std::vector<GirderRecord>*> lists[] = {{"增加梁", &diff.girders_added},
                                                                            {"删除梁", &diff.girders_removed}};
  for (const auto& [what, girders] : lists)
    for (const GirderRecord& g : *girders) {
      sheet.set_text(row, 1, what);
      sheet.set_text(row, 2, g.span);
      sheet.set_text(row, 3, deck_text(g.deck));
      sheet.set_text(row++, 4, label_of(g));
    }
  sheet.frame(cell_range(1, 1, row - 1, 4));
}

void bearing_sheet(Sheet& sheet, const ResultDiff& diff) {
  const char* heads[] = {"标识", "位置", "编号", "端", "项目"};
  for (int c = 1; c <= 5; ++c) single_head(sheet, c, heads[c - 1]);
  triple_head(sheet, 6, "高程(m)", 0);
  int row = 3;
  for (const BearingChange& b : diff.bearings) {
    sheet.set_text(row, 1, b.new_bearing.span);
    sheet.set_text(row, 2, deck_text(b.new_bearing.deck));
    GirderRecord g;
    g.deck = b.new_bearing.deck;
    g.girder = b.new_bearing.girder;
    sheet.set_text(row, 3, label_of(g));
    sheet.set_text(row, 4, b.new_bearing.end == "start" ? "起点" : "终点");
    sheet.set_text(row, 5, b.what == "bearing_top" ? "支座顶" : "垫石顶");
    triple(sheet, row, 6, b.elevation);
    ++row;
  }
  if (row > 3) sheet.set_number_format(cell_range(3, 6, row - 1, 8), kNumberFormat);
  sheet.frame(cell_range(1, 1, row - 1, 8));
}

}  // namespace

output::Workbook diff_workbook(const ResultDiff& diff, const std::filesystem::path& path) {
  output::Workbook workbook = output::excel_connect();
  try {
    girder_sheet(workbook.add_sheet("梁长变化"), diff);
    pier_line_sheet(workbook.add_sheet("墩线变化"), diff);
    added_removed_sheet(workbook.add_sheet("增减"), diff);
    if (diff.bearings_compared) bearing_sheet(workbook.add_sheet("支座高程变化"), diff);
  } catch (const Failure& failure) {
    throw Failure(path.string() + ": " + failure.detail());
  }
  return workbook;
}

}  // namespace kelvarn::app
