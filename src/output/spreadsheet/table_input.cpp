#include "output/spreadsheet/table_input.h"

#include <cstddef>

#include "common/failure.h"

namespace kelvarn::output {

namespace {

template <class T>
bool holds(const std::vector<T>& values, int index) {
  return index >= 1 && std::size_t(index) <= values.size();
}

}  // namespace

void require_complete(const layout::LayoutResult& result, const std::filesystem::path& path) {
  if (!result.complete)
    throw Failure(path.string() + ": there is no complete girder layout to write; run Initialize to its end first");
  if (result.girder_count_l < 0 || result.girder_count_r < 0 || result.cantilever_seg_max < 0)
    throw Failure(path.string() + ": the layout result has a negative girder or cantilever point count");
}

int checked_span_count(const stationing::GirderData& data) {
  const int n = data.span_count;
  if (n < 0 || !(n == 0 || (holds(data.span_name, n) && holds(data.side_flag, n) && holds(data.segment_length, n))))
    throw Failure("the girder data hold fewer span rows than their span count " + std::to_string(n));
  return n;
}

bool on_left_deck(const std::string& side_flag) { return side_flag == "Z" || side_flag == "ZY"; }
bool on_right_deck(const std::string& side_flag) { return side_flag == "Y" || side_flag == "ZY"; }

double entry(const layout::SpanArray& values, const char* name, int span) {
  if (!holds(values, span))
    throw Failure(std::string("the layout result has no ") + name + " for span " + std::to_string(span));
  return values[span - 1];
}

double entry(const layout::GirderTable& table, const char* name, int span, int girder) {
  if (!holds(table, span) || !holds(table[span - 1], girder))
    throw Failure(std::string("the layout result has no ") + name + " for span " + std::to_string(span) +
                  ", girder " + std::to_string(girder));
  return table[span - 1][girder - 1];
}

double entry(const layout::CantileverGrid& grid, const char* name, int span, int line, int point) {
  if (!holds(grid, span) || !holds(grid[span - 1], line) || !holds(grid[span - 1][line - 1], point))
    throw Failure(std::string("the layout result has no ") + name + " for span " + std::to_string(span) +
                  ", edge line " + std::to_string(line) + ", point " + std::to_string(point));
  return grid[span - 1][line - 1][point - 1];
}

}  // namespace kelvarn::output
