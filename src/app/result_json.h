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

#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_model.h"
#include "layout/setting_out.h"
#include "stationing/girder_data.h"

namespace kelvarn::app {

// A small streaming JSON writer: members of the outermost object on lines of
// their own, everything inside them on one line.
class JsonWriter {
 public:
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

  const std::string& str() const { return out_; }

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);

  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written into it yet
  bool after_key_ = false;
  std::string member_;  // the outermost member being written, for messages
};

// A JSON string literal of UTF-8 text.
std::string json_string(std::string_view text);

// The whole result: the girder data as read (its counts lowered to the real
// girders by the result's) and the complete layout.
// With `setting_out`, a last member "setting_out": one record per pier
// line of each deck (deck, name, station, station_text, skew_angle,
// azimuth in degrees and as azimuth_dms, points), each point with name,
// code, x, y, station, station_text and offset, as the setting-out table
// holds them.
std::string result_json(const stationing::GirderData& data, const layout::LayoutResult& result,
                        const std::vector<layout::SettingOutLine>* setting_out = nullptr);

// The member "setting_out" of the result.
void setting_out_member(JsonWriter& json, const std::vector<layout::SettingOutLine>& lines);

}  // namespace kelvarn::app
