/*
 * Reads saved layout results from JSON, compares two of them and reports the differences as text,
 * as JSON and as a workbook. read_result loads a file and passes its text to parse_result, which
 * checks what it reads and throws DiffTrouble naming the source; both result formats end up as the
 * same flat records. compare_results matches the records of two results by name rather than by
 * position and collects what was added, removed or changed beyond the tolerances in a ResultDiff.
 * The three report functions work from that ResultDiff alone and compare nothing again.
 */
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

#include "app/messages.h"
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

  // Does not return, so the checks below can go straight on to use the value after calling it.
  [[noreturn]] void trouble(const std::string& what) const {
    throw DiffTrouble(say(MessageId::diff_trouble, {name_, what}));
  }
  [[noreturn]] void trouble(MessageId what, const std::vector<std::string>& args = {}) const {
    trouble(say(what, args));
  }

  bool has(const char* key) const { return object_.contains(key); }

  // A missing key is reported as missing here, before the typed readers could take it for a value
  // of the wrong type. Optional members are asked for with has() first.
  QJsonValue value(const char* key) const {
    if (!object_.contains(key)) trouble(MessageId::diff_key_missing, {key});
    return object_.value(key);
  }
  double number(const char* key) const {
    const QJsonValue v = value(key);
    if (!v.isDouble()) trouble(MessageId::diff_key_not_number, {key});
    return v.toDouble();
  }
  QJsonArray array(const char* key) const {
    const QJsonValue v = value(key);
    if (!v.isArray()) trouble(MessageId::diff_key_not_array, {key});
    return v.toArray();
  }
  std::string text(const char* key) const {
    const QJsonValue v = value(key);
    if (!v.isString()) trouble(MessageId::diff_key_not_text, {key});
    return v.toString().toStdString();
  }
  // Accepts 12 and 12.0 but not 12.5. The bound of 1e9 keeps the cast within the range of int.
  // Negative numbers pass, so a caller that cannot take them must check.
  int integer(const char* key) const {
    const double v = number(key);
    if (v != std::floor(v) || std::fabs(v) > 1e9) trouble(MessageId::diff_key_not_whole, {key});
    return static_cast<int>(v);
  }

  // Entry i of a per-span array, entry [i][j] of a girder table.
  double at(const char* key, int i) const {
    const QJsonArray a = array(key);
    // Only the upper end is checked; callers pass loop counters that start at 0.
    if (i >= a.size() || !a.at(i).isDouble()) trouble(MessageId::diff_no_number_at, {key, index(i)});
    return a.at(i).toDouble();
  }
  // The row is checked before the entry, so a message tells a missing row "[2]" from a missing
  // number "[2][0]".
  double at(const char* key, int i, int j) const {
    const QJsonArray a = array(key);
    if (i >= a.size() || !a.at(i).isArray()) trouble(MessageId::diff_no_row_at, {key, index(i)});
    const QJsonArray row = a.at(i).toArray();
    if (j >= row.size() || !row.at(j).isDouble())
      trouble(MessageId::diff_no_number_at, {key, index(i) + index(j)});
    return row.at(j).toDouble();
  }
  std::string text_at(const char* key, int i) const {
    const QJsonArray a = array(key);
    if (i >= a.size() || !a.at(i).isString()) trouble(MessageId::diff_no_text_at, {key, index(i)});
    return a.at(i).toString().toStdString();
  }

 private:
  static std::string index(int i) { return "[" + std::to_string(i) + "]"; }

  // References, not copies: the name and the object must outlive the reader.
  const std::string& name_;
  const QJsonObject& object_;
};

// A JSON value as it is written, for messages.
std::string json_text(const QJsonValue& value) {
  // A QJsonDocument holds an array or an object but no bare value, so the value is wrapped in an
  // array and the two brackets are cut off again: [2.5] becomes 2.5, and a text keeps its quotes.
  const std::string array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
  return array.substr(1, array.size() - 2);
}

// "Z" puts a span on the left deck, "Y" on the right and "ZY" on both. With any other flag it is
// on neither, and the span yields no girders.
bool on_deck(const std::string& side_flag, const std::string& deck) {
  return deck == "left" ? side_flag == "Z" || side_flag == "ZY" : side_flag == "Y" || side_flag == "ZY";
}

// The girders of a first-format result, rebuilt from its index tables.
std::vector<GirderRecord> girders_from_tables(const Reader& r, const std::vector<std::string>& spans) {
  // Any mode other than JX takes the angles from the deck's table with one entry per span, below.
  const bool px = r.text("layout_mode") != "JX";
  std::vector<GirderRecord> girders;
  for (int i = 0; i < static_cast<int>(spans.size()); ++i) {
    const std::string flag = r.text_at("side_flag", i);
    for (const char* deck : {"left", "right"}) {
      if (!on_deck(flag, deck)) continue;
      const bool left = std::strcmp(deck, "left") == 0;
      // Builds the key for the current deck, "girder_length" giving "girder_length_l" or
      // "girder_length_r". The result is a temporary, so its c_str() may be used only within the
      // same call.
      const auto key = [&](const char* stem) { return std::string(stem) + (left ? "_l" : "_r"); };
      // One count per deck, applied to each span on it; a table row with fewer entries ends in
      // trouble, not in a shorter list.
      const int count = r.integer(key("girder_count").c_str());
      for (int j = 0; j < count; ++j) {
        GirderRecord g;
        g.span = spans[static_cast<std::size_t>(i)];
        // Records count from 1 and the tables from 0: entry [0][2] becomes girder 3 of span 1.
        g.span_index = i + 1;
        g.deck = deck;
        g.girder = j + 1;
        g.start_x = r.at(key("girder_start_x").c_str(), i, j);
        g.start_y = r.at(key("girder_start_y").c_str(), i, j);
        g.end_x = r.at(key("girder_end_x").c_str(), i, j);
        g.end_y = r.at(key("girder_end_y").c_str(), i, j);
        g.length = r.at(key("girder_length").c_str(), i, j);
        // In the px case all girders of a span and deck get the same two angles.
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
    if (!array.at(k).isObject()) r.trouble(MessageId::diff_record_not_object, {where});
    try {
      // The Reader and its object are temporaries that last until read returns, so read must copy
      // what it keeps, as the record builders below do.
      records.push_back(read(Reader(where, array.at(k).toObject())));
    } catch (const DiffTrouble& inner) {
      // The inner message names the record, such as "girders[3]", and the key; the outer reader
      // puts the file's name in front of it.
      r.trouble(inner.what());
    }
  }
  return records;
}

// The girder records of a second-format result.
std::vector<GirderRecord> girder_records(const Reader& r) {
  // Every member read here is required, so one incomplete record refuses the whole result.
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

// The two elevations may be absent; they then stay empty and compare_results passes over them.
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

// Turns the text of a result into a ResultFile or throws DiffTrouble. The name serves for messages
// and as the result's name in the reports. Format and version are settled before any content is
// read, since the version decides where the girders come from.
ResultFile parse_result(const std::string& name, const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  if (error.error != QJsonParseError::NoError)
    throw DiffTrouble(say(MessageId::diff_trouble,
                          {name, say(MessageId::diff_not_json,
                                     {error.errorString().toStdString(), std::to_string(error.offset)})}));
  if (!document.isObject()) throw DiffTrouble(say(MessageId::diff_trouble, {name, say(MessageId::diff_not_object)}));
  const QJsonObject object = document.object();
  const Reader r(name, object);
  ResultFile result;
  result.name = name;
  // A result without a format member is accepted; one that names another format is refused.
  if (r.has("format") && r.text("format") != kResultFormat)
    r.trouble(MessageId::diff_wrong_format, {r.text("format"), kResultFormat});
  if (r.has("format_version")) {
    const QJsonValue v = object.value("format_version");
    // Anything that is not a number becomes -1 and fails the range test. A version above the one
    // this program knows is refused rather than half read.
    const double version = v.toDouble(-1);
    if (!v.isDouble() || version != std::floor(version) || version < 1 || version > kResultFormatVersion)
      r.trouble(MessageId::diff_format_version, {json_text(v), std::to_string(kResultFormatVersion)});
    result.format_version = static_cast<int>(version);
  } else if (!r.has("span_name") || !r.has("girder_length_l")) {
    // A result with no version must at least have these two tables of the first format, which
    // keeps unrelated JSON from being read as a result.
    r.trouble(MessageId::diff_not_layout_result);
  }
  // Without units the ResultFile keeps its default unit. The name matters later: compare_results
  // refuses two results whose units differ.
  if (r.has("units")) {
    const QJsonValue units = object.value("units");
    if (!units.isObject() || !units.toObject().value("linear").isString())
      r.trouble(MessageId::diff_units_unnamed);
    result.linear_unit = units.toObject().value("linear").toString().toStdString();
  }
  result.layout_mode = r.text("layout_mode");
  const int span_count = r.integer("span_count");
  // integer() lets negative numbers through.
  if (span_count < 0) r.trouble(MessageId::diff_negative_span_count);
  std::set<std::string> seen;
  for (int i = 0; i < span_count; ++i) {
    result.spans.push_back(r.text_at("span_name", i));
    // Spans are matched by name when comparing, so two with the same name could not be told apart.
    if (!seen.insert(result.spans.back()).second)
      r.trouble(MessageId::diff_span_twice, {result.spans.back()});
  }
  // A result of version 2 or later without a girders array falls back to the index tables.
  result.girders = result.format_version >= 2 && r.has("girders") ? girder_records(r)
                                                                  : girders_from_tables(r, result.spans);
  // The result has a single skew angle. It is copied into each pier line, so a change of it shows
  // at every line that both results have.
  const double skew = r.number("skew_angle");
  for (int i = 0; i < span_count; ++i) {
    const std::string& span = result.spans[static_cast<std::size_t>(i)];
    // Each span gives two lines, "start" and "end"; together with the span's name these words are
    // the key for matching.
    result.pier_lines.push_back(
        {span, "start", r.at("span_start", i), skew, r.at("centre_x_start", i), r.at("centre_y_start", i)});
    result.pier_lines.push_back(
        {span, "end", r.at("span_end", i), skew, r.at("centre_x_end", i), r.at("centre_y_end", i)});
  }
  if (r.has("bearings")) {
    // Set even when the array is empty, so that a result with no bearing records differs from one
    // without the member.
    result.has_bearings = true;
    result.bearings = bearing_records(r);
  }
  return result;
}

// The largest result read: the largest a run can write (a full cantilever
// grid, five numbers per point) with room to spare.  Anything larger is no
// result, and is refused before it fills the memory.
constexpr std::size_t kMaxResultBytes = std::size_t{1} << 30;

// Refuses folders and devices before opening, then reads block by block. The size limit is applied
// while reading because a pipe does not tell its length beforehand.
ResultFile read_result(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::error_code ec;
  // With an error code the call does not throw. For a missing file the checks below do not match,
  // and opening it then gives the message.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) throw DiffTrouble(say(MessageId::diff_trouble, {name, say(MessageId::diff_folder)}));
  // A pipe is read (a result piped in by the shell); a device never holds
  // one and may never end.
  if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status) ||
      std::filesystem::is_socket(status))
    throw DiffTrouble(say(MessageId::diff_trouble, {name, say(MessageId::diff_device)}));
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw DiffTrouble(
        say(MessageId::diff_trouble, {name, say(MessageId::diff_cannot_read_because, {std::strerror(errno)})}));
  std::string text;
  std::string block(std::size_t{1} << 20, '\0');
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last block is usually short: read() then sets the fail state, but gcount() still tells
    // how many bytes arrived, so they must be appended before the loop tests the stream.
    text.append(block.data(), static_cast<std::size_t>(in.gcount()));
    // Tested after each block, so the text passes the limit by one block of 1 MiB at most.
    if (text.size() > kMaxResultBytes) throw DiffTrouble(say(MessageId::diff_trouble, {name, say(MessageId::diff_too_large)}));
  }
  // The loop ends the same way at the end of the file and on a read error; bad() tells the error,
  // so a partly read text is not parsed.
  if (in.bad()) throw DiffTrouble(say(MessageId::diff_trouble, {name, say(MessageId::diff_cannot_read)}));
  return parse_result(name, text);
}

// ---- comparing --------------------------------------------------------------

namespace {

using GirderKey = std::tuple<std::string, std::string, int>;

// The span's index is left out of the key, so a girder still matches when a span inserted before
// it shifts the numbering.
GirderKey key_of(const GirderRecord& g) { return {g.span, g.deck, g.girder}; }

// The comparison is strict: a change exactly as large as the tolerance is not beyond it, and a
// tolerance of 0 reports any difference.
Delta delta(double old_value, double new_value, double tolerance) {
  return {old_value, new_value, std::fabs(new_value - old_value) > tolerance};
}

Delta moved(double dx, double dy, double tolerance) {
  const double d = std::hypot(dx, dy);
  return {0, d, d > tolerance};
}

}  // namespace

// Matches spans, girders, pier lines and bearings by key, in that order. The lists follow the
// order of the results' own vectors, and the maps serve for lookup only. Records are copied into
// the ResultDiff.
ResultDiff compare_results(const ResultFile& old_result, const ResultFile& new_result,
                           const DiffTolerances& tolerances) {
  // Numbers are compared as they stand, with no conversion, so metres against another unit would
  // show every value as changed.
  if (old_result.linear_unit != new_result.linear_unit)
    throw DiffTrouble(say(MessageId::diff_units_differ, {old_result.name, old_result.linear_unit, new_result.name,
                                                          new_result.linear_unit}));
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

  // The maps point into the two results' vectors, which stay unchanged during the call. emplace
  // keeps the first record when a key occurs twice.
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
    // Counts matched girders whether or not they changed; the reports give the changed ones
    // against this number.
    ++diff.girders_compared;
    GirderChange change{o, g,
                        delta(o.length, g.length, tolerances.length),
                        delta(o.alpha, g.alpha, tolerances.angle),
                        delta(o.beta, g.beta, tolerances.angle),
                        moved(g.start_x - o.start_x, g.start_y - o.start_y, tolerances.length),
                        moved(g.end_x - o.end_x, g.end_y - o.end_y, tolerances.length)};
    // Kept whole once anything changed, including the quantities within tolerance, each with its
    // own beyond flag.
    if (change.changed()) diff.girders.push_back(change);
  }
  // The counterpart of the rule for added girders: a girder of a span that is gone is covered by
  // the removed span and not listed again.
  for (const GirderRecord& g : old_result.girders)
    if (!new_girders.count(key_of(g)) && new_spans.count(g.span)) diff.girders_removed.push_back(g);

  std::map<std::pair<std::string, std::string>, const PierLineRecord*> old_lines;
  for (const PierLineRecord& p : old_result.pier_lines) old_lines.emplace(std::pair{p.span, p.end}, &p);
  for (const PierLineRecord& p : new_result.pier_lines) {
    const auto it = old_lines.find({p.span, p.end});
    // Each span has both its lines, so a line without a partner belongs to an added span, which is
    // already reported.
    if (it == old_lines.end()) continue;
    const PierLineRecord& o = *it->second;
    PierLineChange change{o, p, delta(o.station, p.station, tolerances.length), delta(o.skew, p.skew, tolerances.angle),
                          moved(p.x - o.x, p.y - o.y, tolerances.length)};
    if (change.station.beyond || change.skew.beyond || change.moved.beyond) diff.pier_lines.push_back(change);
  }

  // Bearings in just one of the results count as not compared, not as added or removed.
  diff.bearings_compared = old_result.has_bearings && new_result.has_bearings;
  if (diff.bearings_compared) {
    using BearingKey = std::tuple<std::string, std::string, int, std::string>;
    std::map<BearingKey, const BearingRecord*> old_bearings;
    for (const BearingRecord& b : old_result.bearings) old_bearings.emplace(BearingKey{b.span, b.deck, b.girder, b.end}, &b);
    for (const BearingRecord& b : new_result.bearings) {
      const auto it = old_bearings.find({b.span, b.deck, b.girder, b.end});
      // A bearing without a partner is passed over; there is no list of added or removed bearings.
      if (it == old_bearings.end()) continue;
      const BearingRecord& o = *it->second;
      // Pointers to the two members let one loop treat both elevations. Each one beyond the
      // tolerance becomes an entry of its own, so a bearing can appear twice, told apart by the
      // name stored with it.
      const std::pair<const char*, std::optional<double> BearingRecord::*> levels[] = {
          {"bearing_top", &BearingRecord::bearing_top}, {"pad_top", &BearingRecord::pad_top}};
      for (const auto& [what, member] : levels) {
        // An elevation that only one result has cannot be compared and is not reported.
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

// Four decimals, with a leading plus on request: 0.1 gives "0.1000" or "+0.1000".
std::string fixed(double value, bool sign = false) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, sign ? "%+.4f" : "%.4f", value);
  return buffer;
}

// A deck other than "left" is named as the right one, here and in the workbook.
std::string girder_name(const GirderRecord& g) {
  return say(g.deck == "left" ? MessageId::diff_left_girder : MessageId::diff_right_girder,
             {g.span, std::to_string(g.girder)});
}

// The separator goes before each piece except while the text is still empty, so a single piece
// comes back without one.
std::string joined(const std::vector<std::string>& parts, MessageId separator) {
  std::string text;
  for (const std::string& piece : parts) text += (text.empty() ? "" : say(separator)) + piece;
  return text;
}

// The change of one quantity in a line of the list, "length 29.9723 -> 30.0723 (+0.1000 m)".
std::string change_text(MessageId what, const Delta& d) {
  return say(what, {fixed(d.old_value), fixed(d.new_value), fixed(d.change(), true)});
}

}  // namespace

// Builds the text from top to bottom: names and tolerances, then spans, girders, pier lines and
// bearings. Empty parts are left out, except the count of changed girders, which is written even
// when it is 0.
std::string diff_summary(const ResultDiff& diff) {
  const auto line = [](MessageId id, const std::vector<std::string>& args) { return say(id, args) + "\n"; };
  std::string out = line(MessageId::diff_old, {diff.old_name, std::to_string(diff.old_version)});
  out += line(MessageId::diff_new, {diff.new_name, std::to_string(diff.new_version)});
  out += line(MessageId::diff_tolerances, {fixed(diff.tolerances.length), fixed(diff.tolerances.angle)});
  // With no change the text ends here, after one line giving how many girders were compared.
  if (!diff.changed()) return out + line(MessageId::diff_no_change, {std::to_string(diff.girders_compared)});
  if (diff.layout_mode_changed)
    out += line(MessageId::diff_layout_mode_changed, {diff.old_layout_mode, diff.new_layout_mode});
  if (!diff.spans_added.empty())
    out += line(MessageId::diff_spans_added, {joined(diff.spans_added, MessageId::diff_name_separator)});
  if (!diff.spans_removed.empty())
    out += line(MessageId::diff_spans_removed, {joined(diff.spans_removed, MessageId::diff_name_separator)});
  for (const GirderRecord& g : diff.girders_added) out += line(MessageId::diff_girder_added, {girder_name(g)});
  for (const GirderRecord& g : diff.girders_removed) out += line(MessageId::diff_girder_removed, {girder_name(g)});
  out += line(MessageId::diff_girders_changed,
              {std::to_string(diff.girders.size()), std::to_string(diff.girders_compared)});
  if (!diff.girders.empty()) {
    // All three start at the first entry, which exists because the list is not empty. Replacement
    // needs a strictly larger value, so of equal changes the first in the list is named.
    const GirderChange* by_length = &diff.girders.front();
    const GirderChange* by_move = by_length;
    const GirderChange* by_angle = by_length;
    // A girder is ranked by its end that moved further.
    const auto end_move = [](const GirderChange& c) { return std::max(c.start_moved.new_value, c.end_moved.new_value); };
    // The larger of the two angle changes regardless of sign: +0.02 and -0.05 rank as 0.05.
    const auto angle = [](const GirderChange& c) { return std::max(std::fabs(c.alpha.change()), std::fabs(c.beta.change())); };
    for (const GirderChange& c : diff.girders) {
      if (std::fabs(c.length.change()) > std::fabs(by_length->length.change())) by_length = &c;
      if (end_move(c) > end_move(*by_move)) by_move = &c;
      if (angle(c) > angle(*by_angle)) by_angle = &c;
    }
    out += line(MessageId::diff_largest_length_change,
                {fixed(by_length->length.change(), true), girder_name(by_length->new_girder)});
    out += line(MessageId::diff_largest_end_move, {fixed(end_move(*by_move)), girder_name(by_move->new_girder)});
    out += line(MessageId::diff_largest_angle_change, {fixed(angle(*by_angle)), girder_name(by_angle->new_girder)});
    for (const GirderChange& c : diff.girders) {
      // Lists just the quantities beyond tolerance; a girder whose length is the same but whose
      // alpha changed shows alpha alone.
      std::vector<std::string> parts;
      if (c.length.beyond) parts.push_back(change_text(MessageId::diff_length_change, c.length));
      if (c.alpha.beyond) parts.push_back(change_text(MessageId::diff_alpha_change, c.alpha));
      if (c.beta.beyond) parts.push_back(change_text(MessageId::diff_beta_change, c.beta));
      if (c.start_moved.beyond) parts.push_back(say(MessageId::diff_start_moved, {fixed(c.start_moved.new_value)}));
      if (c.end_moved.beyond) parts.push_back(say(MessageId::diff_end_moved, {fixed(c.end_moved.new_value)}));
      out += line(MessageId::diff_girder_changes,
                  {girder_name(c.new_girder), joined(parts, MessageId::diff_change_separator)});
    }
  }
  if (!diff.pier_lines.empty()) {
    out += line(MessageId::diff_pier_lines_moved, {std::to_string(diff.pier_lines.size())});
    for (const PierLineChange& p : diff.pier_lines) {
      std::vector<std::string> parts;
      if (p.station.beyond) parts.push_back(change_text(MessageId::diff_station_change, p.station));
      if (p.skew.beyond) parts.push_back(change_text(MessageId::diff_skew_change, p.skew));
      if (p.moved.beyond) parts.push_back(say(MessageId::diff_line_moved, {fixed(p.moved.new_value)}));
      // compare_results passes on the words "start" and "end" from parse_result, so anything other
      // than "start" is the end line.
      out += line(p.new_line.end == "start" ? MessageId::diff_start_line : MessageId::diff_end_line,
                  {p.new_line.span, joined(parts, MessageId::diff_change_separator)});
    }
  }
  if (!diff.bearings.empty()) {
    out += line(MessageId::diff_bearings_changed, {std::to_string(diff.bearings.size())});
    for (const BearingChange& b : diff.bearings) {
      // A record with the three members girder_name reads, filled in so that bearings are named
      // just like girders.
      GirderRecord g;
      g.span = b.new_bearing.span;
      g.deck = b.new_bearing.deck;
      g.girder = b.new_bearing.girder;
      out += line(MessageId::diff_bearing,
                  {girder_name(g), say(b.new_bearing.end == "start" ? MessageId::diff_bearing_start
                                                                    : MessageId::diff_bearing_end),
                   change_text(b.what == "bearing_top" ? MessageId::diff_bearing_top_change
                                                       : MessageId::diff_pad_top_change,
                               b.elevation)});
    }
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

// A distance has no meaningful old value, since moved() stores 0 there, so only the distance and
// its flag are written.
void moved_json(JsonWriter& json, const char* name, const Delta& d) {
  json.key(name).begin_object();
  json.key("distance").number(d.new_value);
  json.key("beyond").boolean(d.beyond);
  json.end_object();
}

// Writes members into an object the caller has already opened, so that the caller can add its own
// after them and close it.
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

// Added and removed girders have nothing to compare with, so they carry their identity and length
// alone.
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

// Writes the same diff for programs to read. Unlike the summary, it gives a changed girder's or
// pier line's quantities in full, with the beyond flag telling which passed the tolerance, and its
// lists are present even when empty. Each begin_object or begin_array needs its matching end
// before the next key of the outer level.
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
  // Tells an empty list below that means no bearing changed from one that means bearings were not
  // compared.
  json.key("bearings_compared").boolean(diff.bearings_compared);
  json.key("bearings_changed").begin_array();
  for (const BearingChange& b : diff.bearings) {
    json.begin_object();
    json.key("span").text(b.new_bearing.span);
    json.key("deck").text(b.new_bearing.deck);
    json.key("girder").integer(b.new_bearing.girder);
    json.key("end").text(b.new_bearing.end);
    // The stored name, "bearing_top" or "pad_top", goes out as it is, not translated as in the
    // summary and the workbook.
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
using output::TableLanguage;
using output::TableText;
using output::cell_range;

// Three decimals in the cells, where the text summary gives four.
constexpr const char* kNumberFormat = "0.000";
constexpr const char* kSymbolFont = "Times New Roman";
constexpr unsigned kHighlight = 0xFFFF00;  // a change beyond its tolerance

// The workbook's texts in the table language (output/table_language.h);
// the Chinese, the default, as the workbook has always had them.
constexpr TableText kSpanHead{"标识", "Span"}, kDeckHead{"位置", "Deck"}, kGirderHead{"编号", "Girder"};
constexpr TableText kOldHead{"原值", "Old"}, kNewHead{"新值", "New"}, kChangeHead{"变化", "Change"};
constexpr TableText kLengthHead{"梁长L(m)", "Length L(m)"};
// The heads with a degree sign, and its place (1-based) in each language.
struct DegreeHead {
  TableText text;
  // Counted in characters, not in UTF-8 bytes: the sign is the 3rd character of "α(°)" and the 9th
  // of "Angle α(°)". A change of a head's text needs its place changed too.
  int zh_at, en_at;
};
constexpr DegreeHead kAlphaHead{{"α(°)", "Angle α(°)"}, 3, 9}, kBetaHead{{"β(°)", "Angle β(°)"}, 3, 9};
constexpr DegreeHead kSkewHead{{"斜交角(°)", "Skew(°)"}, 5, 6};
constexpr TableText kStartMovedHead{"起点位移(m)", "Start moved (m)"}, kEndMovedHead{"终点位移(m)", "End moved (m)"};
constexpr TableText kLineHead{"墩线", "Line"}, kStationHead{"桩号(m)", "Station (m)"}, kMovedHead{"移动(m)", "Moved (m)"};
constexpr TableText kStart{"起点", "Start"}, kEnd{"终点", "End"};
constexpr TableText kItemHead{"项目", "Item"}, kEndHead{"端", "End"}, kElevationHead{"高程(m)", "Elevation (m)"};
constexpr TableText kSpanAdded{"增加跨", "Span added"}, kSpanRemoved{"删除跨", "Span removed"};
constexpr TableText kGirderAdded{"增加梁", "Girder added"}, kGirderRemoved{"删除梁", "Girder removed"};
constexpr TableText kBearingTop{"支座顶", "Bearing top"}, kPadTop{"垫石顶", "Pad top"};
constexpr TableText kLeftDeck{"左幅", "Left"}, kRightDeck{"右幅", "Right"};
constexpr TableText kGirderSheet{"梁长变化", "Girder changes"}, kPierLineSheet{"墩线变化", "Pier line changes"};
constexpr TableText kAddedRemovedSheet{"增减", "Added and removed"}, kBearingSheet{"支座高程变化", "Bearing changes"};

const char* deck_text(const std::string& deck, TableLanguage language) {
  return (deck == "left" ? kLeftDeck : kRightDeck).in(language);
}

// The deck's letter and the girder's number, "L3" for girder 3 on the left. It reads no other
// member, so a partly filled record will do.
std::string label_of(const GirderRecord& g) {
  std::string label(1, g.deck == "left" ? 'L' : 'R');
  label.append(std::to_string(g.girder));
  return label;
}

// A head over three columns (old, new, change) at column c, its degree sign
// in the symbol font like the girder length table's.
void triple_head(Sheet& sheet, int c, const char* text, int degree_at, TableLanguage language) {
  // The name spans the three columns in row 1, with the three smaller heads below it in row 2: c =
  // 4 covers columns 4 to 6.
  sheet.merge(cell_range(1, c, 1, c + 2));
  sheet.set_text(1, c, text);
  // A place of 0 means the head has no degree sign.
  if (degree_at > 0) sheet.set_font_run(1, c, degree_at, 1, kSymbolFont);
  sheet.set_text(2, c, kOldHead.in(language));
  sheet.set_text(2, c + 1, kNewHead.in(language));
  sheet.set_text(2, c + 2, kChangeHead.in(language));
}

void triple_head(Sheet& sheet, int c, const DegreeHead& head, TableLanguage language) {
  triple_head(sheet, c, head.text.in(language), language == TableLanguage::en ? head.en_at : head.zh_at, language);
}

// Merged over rows 1 and 2, to stand level with the two rows of a triple head.
void single_head(Sheet& sheet, int c, const char* text) {
  sheet.merge(cell_range(1, c, 2, c));
  sheet.set_text(1, c, text);
}

void triple(Sheet& sheet, int row, int c, const Delta& d) {
  sheet.set_number(row, c, d.old_value);
  sheet.set_number(row, c + 1, d.new_value);
  sheet.set_number(row, c + 2, d.change());
  // Only the change cell is filled, so a quantity within tolerance stays plain in a row listed for
  // another reason.
  if (d.beyond) sheet.set_fill(row, c + 2, kHighlight);
}

void distance(Sheet& sheet, int row, int c, const Delta& d) {
  sheet.set_number(row, c, d.new_value);
  if (d.beyond) sheet.set_fill(row, c, kHighlight);
}

// Columns 1 to 3 name the girder, 4 to 12 hold three triples and 13 and 14 the distances its ends
// moved. The numbers in the heads, widths, rows and number format must agree, so a new column
// means changing all of them.
void girder_sheet(Sheet& sheet, const ResultDiff& diff, TableLanguage language) {
  const bool en = language == TableLanguage::en;
  single_head(sheet, 1, kSpanHead.in(language));
  single_head(sheet, 2, kDeckHead.in(language));
  single_head(sheet, 3, kGirderHead.in(language));
  triple_head(sheet, 4, kLengthHead.in(language), 0, language);
  triple_head(sheet, 7, kAlphaHead, language);
  triple_head(sheet, 10, kBetaHead, language);
  single_head(sheet, 13, kStartMovedHead.in(language));
  single_head(sheet, 14, kEndMovedHead.in(language));
  sheet.set_column_width(1, 10);
  for (int c = 2; c <= 3; ++c) sheet.set_column_width(c, en ? 8 : 6);
  for (int c = 4; c <= 12; ++c) sheet.set_column_width(c, 9);
  for (int c = 13; c <= 14; ++c) sheet.set_column_width(c, en ? 15 : 11);
  int row = 3;
  for (const GirderChange& c : diff.girders) {
    sheet.set_text(row, 1, c.new_girder.span);
    sheet.set_text(row, 2, deck_text(c.new_girder.deck, language));
    sheet.set_text(row, 3, label_of(c.new_girder));
    triple(sheet, row, 4, c.length);
    triple(sheet, row, 7, c.alpha);
    triple(sheet, row, 10, c.beta);
    distance(sheet, row, 13, c.start_moved);
    distance(sheet, row, 14, c.end_moved);
    ++row;
  }
  // row is the next free row: two girders fill rows 3 and 4 and leave it at 5. With no girders it
  // is still 3, and the range would run backwards from 3 to 2, so the format is skipped while the
  // frame covers the two head rows.
  if (row > 3) sheet.set_number_format(cell_range(3, 4, row - 1, 14), kNumberFormat);
  sheet.frame(cell_range(1, 1, row - 1, 14));
}

// Laid out like the girder sheet: two naming columns, the station in 3 to 5, the skew in 6 to 8
// and the distance moved in 9.
void pier_line_sheet(Sheet& sheet, const ResultDiff& diff, TableLanguage language) {
  single_head(sheet, 1, kSpanHead.in(language));
  single_head(sheet, 2, kLineHead.in(language));
  triple_head(sheet, 3, kStationHead.in(language), 0, language);
  triple_head(sheet, 6, kSkewHead, language);
  single_head(sheet, 9, kMovedHead.in(language));
  sheet.set_column_width(1, 10);
  sheet.set_column_width(2, 6);
  for (int c = 3; c <= 8; ++c) sheet.set_column_width(c, 11);
  sheet.set_column_width(9, language == TableLanguage::en ? 11 : 9);
  int row = 3;
  for (const PierLineChange& p : diff.pier_lines) {
    sheet.set_text(row, 1, p.new_line.span);
    sheet.set_text(row, 2, (p.new_line.end == "start" ? kStart : kEnd).in(language));
    triple(sheet, row, 3, p.station);
    triple(sheet, row, 6, p.skew);
    distance(sheet, row, 9, p.moved);
    ++row;
  }
  // Skipped when no line was written, as the range would end above its first row.
  if (row > 3) sheet.set_number_format(cell_range(3, 3, row - 1, 9), kNumberFormat);
  sheet.frame(cell_range(1, 1, row - 1, 9));
}

// This sheet has a single head row, so its entries start in row 2. Spans come first, then girders,
// the added before the removed in both; the row counter runs on through all four lists. A span's
// row leaves the deck and number cells unset.
void added_removed_sheet(Sheet& sheet, const ResultDiff& diff, TableLanguage language) {
  const TableText heads[] = {kItemHead, kSpanHead, kDeckHead, kGirderHead};
  for (int c = 1; c <= 4; ++c) sheet.set_text(1, c, heads[c - 1].in(language));
  sheet.set_column_width(1, language == TableLanguage::en ? 16 : 10);
  sheet.set_column_width(2, 10);
  int row = 2;
  for (const std::string& s : diff.spans_added)
    sheet.set_text(row, 1, kSpanAdded.in(language)), sheet.set_text(row++, 2, s);
  for (const std::string& s : diff.spans_removed)
    sheet.set_text(row, 1, kSpanRemoved.in(language)), sheet.set_text(row++, 2, s);
  // Pairs each list with its label so that one loop writes both; the lists are pointed to, not
  // copied.
  const std::pair<TableText, const std::vector<GirderRecord>*> lists[] = {{kGirderAdded, &diff.girders_added},
                                                                          {kGirderRemoved, &diff.girders_removed}};
  for (const auto& [what, girders] : lists)
    for (const GirderRecord& g : *girders) {
      sheet.set_text(row, 1, what.in(language));
      sheet.set_text(row, 2, g.span);
      sheet.set_text(row, 3, deck_text(g.deck, language));
      sheet.set_text(row++, 4, label_of(g));
    }
  sheet.frame(cell_range(1, 1, row - 1, 4));
}

// One row per changed elevation, so a bearing whose top and pad both moved takes two rows, told
// apart by the item in column 5. The values stand in columns 6 to 8.
void bearing_sheet(Sheet& sheet, const ResultDiff& diff, TableLanguage language) {
  const TableText heads[] = {kSpanHead, kDeckHead, kGirderHead, kEndHead, kItemHead};
  for (int c = 1; c <= 5; ++c) single_head(sheet, c, heads[c - 1].in(language));
  triple_head(sheet, 6, kElevationHead.in(language), 0, language);
  if (language == TableLanguage::en) sheet.set_column_width(5, 12);  // "Bearing top"
  int row = 3;
  for (const BearingChange& b : diff.bearings) {
    sheet.set_text(row, 1, b.new_bearing.span);
    sheet.set_text(row, 2, deck_text(b.new_bearing.deck, language));
    // Filled only with what label_of reads.
    GirderRecord g;
    g.deck = b.new_bearing.deck;
    g.girder = b.new_bearing.girder;
    sheet.set_text(row, 3, label_of(g));
    sheet.set_text(row, 4, (b.new_bearing.end == "start" ? kStart : kEnd).in(language));
    sheet.set_text(row, 5, (b.what == "bearing_top" ? kBearingTop : kPadTop).in(language));
    triple(sheet, row, 6, b.elevation);
    ++row;
  }
  if (row > 3) sheet.set_number_format(cell_range(3, 6, row - 1, 8), kNumberFormat);
  sheet.frame(cell_range(1, 1, row - 1, 8));
}

// A sheet of the workbook, its page footer in the table language.
Sheet& add_sheet(output::Workbook& workbook, const TableText& name, TableLanguage language) {
  // The sheet belongs to the workbook; the caller gets a reference to fill.
  Sheet& sheet = workbook.add_sheet(name.in(language));
  output::PageSetup setup;
  setup.footer = output::page_footer(language);
  sheet.set_page_setup(std::move(setup));
  return sheet;
}

}  // namespace

// Builds the workbook and returns it without writing it to disk; the path serves only to name the
// file in a failure. The connection is made before the try block, so a failure there passes on
// without the path.
output::Workbook diff_workbook(const ResultDiff& diff, const std::filesystem::path& path, TableLanguage language) {
  output::Workbook workbook = output::excel_connect();
  try {
    // Each sheet is filled before the next is added, so no sheet reference is used after a later
    // add_sheet. The order here is the order in which the sheets are added.
    girder_sheet(add_sheet(workbook, kGirderSheet, language), diff, language);
    pier_line_sheet(add_sheet(workbook, kPierLineSheet, language), diff, language);
    added_removed_sheet(add_sheet(workbook, kAddedRemovedSheet, language), diff, language);
    // Left out when bearings were not compared, so that an empty bearing sheet means that no
    // elevation changed beyond tolerance.
    if (diff.bearings_compared) bearing_sheet(add_sheet(workbook, kBearingSheet, language), diff, language);
  } catch (const Failure& failure) {
    // Only a Failure gets the path put in front of its detail; other exceptions pass through as
    // they are.
    throw Failure(path.string() + ": " + failure.detail());
  }
  return workbook;
}

}  // namespace kelvarn::app
