// The result of a girder layout as one JSON object, for other programs.
//
// The keys are the names of the girder data and of the layout result, every
// one of them.  Shapes:
//   per-span arrays       span_count numbers (or texts), the first is span 1
//   (i, j) girder tables  span_count rows, each the deck's n girders followed
//                         by its two edge-girder edge lines (n + 2 numbers)
//   (i, m, k) cantilevers span_count x 4 x cantilever_seg_max, m in the order
//                         left line 1, left line 2, right line 1, right line 2
//   pier lists            pier_count_l (pier_count_r) numbers
//   girder offsets        from entry 0 (the design line, 0) to n + 2
// Entries the computation never writes are 0; the girder counts are the real
// ones (without the edge lines).  Numbers are written in the shortest form
// that reads back to the same double; texts stay UTF-8, escaped where JSON
// requires it.  Plain C++, no dependency beyond the standard library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/warning.h"
#include "layout/bridge_bearings.h"
#include "layout/layout_model.h"
#include "layout/setting_out.h"
#include "layout/span_pool.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace kelvarn::app {

// A small streaming JSON writer: members of the outermost object on lines of
// their own, everything inside them on one line.
//
// Large texts are written in parts side by side: a part is a writer made
// `inside` the containers open where its text goes, and `splice_into` puts
// it in order, with the separator its place needs; the bytes are those of
// one writer writing everything in turn.
class JsonWriter {
 public:
  JsonWriter() = default;
  // A part written `depth` containers deep (1: members of the outermost
  // object), nothing written yet at its place; `member` names the outermost
  // member it belongs to, for messages.
  static JsonWriter inside(std::size_t depth, std::string member);

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view name);
  // A ComputeError naming the member for a NaN or an infinity, which JSON
  // cannot hold.
  JsonWriter& number(double value);
  JsonWriter& integer(long long value);
  JsonWriter& text(std::string_view value);
  JsonWriter& boolean(bool value);
  // A part written `inside` the containers open here (its containers
  // balanced) put after what is written: the text so far and the part's are
  // moved to the end of `pieces`, never copied; the whole text is the pieces
  // in order and what this writer holds after them.
  JsonWriter& splice_into(JsonWriter&& part, std::vector<std::string>& pieces);

  // The whole text.
  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }
  // Room for `bytes` of output, so that the text grows in one buffer.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);

  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written into it yet
  bool after_key_ = false;
  std::string member_;  // the outermost member being written, for messages
};

// A JSON string literal of UTF-8 text; append_json_string writes it at the
// end of `out`.
std::string json_string(std::string_view text);
void append_json_string(std::string& out, std::string_view text);

// The identification of the format, written first.
inline constexpr const char* kResultFormat = "kelvarn-result";
inline constexpr int kResultFormatVersion = 2;

// An input file of the run: its role ("alignment", "chains", "girders"), its
// name exactly as the user gave it (never made absolute) and the SHA-256 of
// its bytes.
struct ResultInput {
  std::string role;
  std::string name;
  std::string sha256;
};

// What the result says about its route: the linear unit of the run (every
// length, station and coordinate is in it), the alignment form and name,
// and for a LandXML alignment the largest figures of its consistency check.
struct RouteFacts {
  std::string linear_unit = "meter";  // meter, foot, USSurveyFoot
  std::string form = "mainline";      // mainline, interchange, landxml
  std::string alignment_name;
  int station_equations = 0;          // broken chains in force
  struct LandxmlCheck {
    double largest_deviation = 0;
    int deviation_element = 0;
    double largest_gap = 0;
    int gap_element = 0;
    double chained_drift = 0;
    double length_difference = 0;
  };
  std::optional<LandxmlCheck> landxml_check;
};

// What the result says about its run beside the layout: the inputs and the
// settings used.  No time stamp: equal inputs give equal results.
struct ResultHeader {
  std::vector<ResultInput> inputs;
  std::string alignment;      // "mainline" or "interchange"; empty: not known
  double step = 0;            // the sampling step used, metres
  double segment_length = 0;  // the default cantilever segment length used, metres
  Warnings warnings;          // the run's, in the order found
  // The bearings, written last as "bearings" when given, their stations in
  // the texts of the route's chains.
  const layout::BridgeBearings* bearings = nullptr;
  const stationing::ChainTable* chains = nullptr;
  // The route's facts (unit, form, name, chains, the LandXML check), written
  // after the layout; the unit also names the head's "units".
  const RouteFacts* route = nullptr;
  // The setting-out lines of the pier lines, written last as "setting_out"
  // when given.
  const std::vector<layout::SettingOutLine>* setting_out = nullptr;
};

// The whole result: the girder data as read (its counts lowered to the real
// girders by the result's) and the complete layout, headed by the format,
// its version, the program version, the units, the inputs, the settings and
// the warnings, and followed by the companions of misleading keys and the
// girder records (docs/result-format.md).
// With a pool, its parts are written on the pool's threads: the same bytes.
std::string result_json(const stationing::GirderData& data, const layout::LayoutResult& result,
                        const ResultHeader& header = {}, layout::SpanPool* pool = nullptr);
// The same text as pieces, to be written one after the other (the whole is
// never copied into one string).
std::vector<std::string> result_json_pieces(const stationing::GirderData& data, const layout::LayoutResult& result,
                                            const ResultHeader& header = {}, layout::SpanPool* pool = nullptr);

// The parts of the result beyond the keys of the first format, each written
// as members of the outermost object.
void result_head(JsonWriter& json, const ResultHeader& header, const stationing::GirderData& data);
void result_companions(JsonWriter& json, const layout::LayoutResult& result, std::size_t spans);
void result_girders(JsonWriter& json, const stationing::GirderData& data, const layout::LayoutResult& result);
// The records of the girders of spans [first, last), inside the "girders" array.
void girder_records(JsonWriter& json, const stationing::GirderData& data, const layout::LayoutResult& result,
                    std::size_t first, std::size_t last);

// The member "bearings", written last when the header gives them:
// one record per bearing, span by span, the left deck before the right,
// each girder's start bearing before its end bearing:
//   span (the span row's name), span_index (1-based row), deck ("left",
//   "right"), girder (1-based within its deck, real girders only), end
//   ("start": on the span row's first pier line, "end"), station
//   (continuous chainage, m), station_text (K notation with its chain
//   letter), offset (m, left positive), x, y (m, x north), and with a
//   vertical profile surface (m), crossfall (%), bearing_top, pad_top (m),
//   slope (the girder's, m/m, rising from its start to its end) and
//   slope_length (m) on both records of a girder.
// The "bearings" member alone, written into an open object.
void bearings_json(JsonWriter& json, const stationing::GirderData& data, const layout::BridgeBearings& bearings,
                   const stationing::ChainTable& chains);

// The member "setting_out", written last when the header gives it: one
// record per point on a pier line, the lines of the left deck first, each
// deck's in station order: line (P3/P4), deck, station_text and station
// (continuous chainage) of the line, skew (degrees), azimuth of the line
// pointing left (degrees, and azimuth_dms as the table shows it), point
// (its name), code, x, y, true_station and true_station_text (its foot on
// the route), offset (left positive) and, with an elevation data file,
// elevation (the road surface there).
void setting_out_member(JsonWriter& json, const std::vector<layout::SettingOutLine>& lines);

}  // namespace kelvarn::app
