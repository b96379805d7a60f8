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
#include "stationing/girder_data.h"

namespace kelvarn::app {

// A small streaming JSON writer: members of the outermost object on lines of
// their own, everything inside them on one line.
class JsonWriter {
 public:
  // A number of the text, formatted by str() at offset `at` of the rest.
  struct Pending {
    std::size_t at;
    double value;
  };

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

  // The whole text.  The numbers are formatted here, in chunks side by side
  // on the cores of the process's CPU affinity set, each chunk into its own
  // buffer, joined in order: the bytes of one thread.
  const std::string& str() const;
  // Room for `bytes` of output, so that the text grows in one buffer.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);

  mutable std::string out_;  // the text but its pending numbers
  mutable std::vector<Pending> numbers_;
  std::vector<bool> first_;  // per open container: nothing written into it yet
  bool after_key_ = false;
  std::string member_;  // the outermost member being written, for messages
};

// A JSON string literal of UTF-8 text; append_json_string writes it at the
// end of `out`.
std::string json_string(std::string_view text);
void append_json_string(std::string& out, std::string_view text);

// The whole result: the girder data as read (its counts lowered to the real
// girders by the result's) and the complete layout.
std::string result_json(const stationing::GirderData& data, const layout::LayoutResult& result);

}  // namespace kelvarn::app
