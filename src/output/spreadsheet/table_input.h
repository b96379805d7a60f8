// The girder data and layout result as the two tables read them: spans,
// decks and the result tables addressed as on the sheet (span i, girder j,
// edge line m and point k from 1), every index checked, so that a result
// that does not hold what the table asks for fails with a Failure naming the
// entry instead of reading beyond an array.
#pragma once

#include <filesystem>
#include <string>

#include "layout/layout_model.h"
#include "stationing/girder_data.h"

namespace kelvarn::output {

// A layout that is not complete (no successful Initialize) is never written.
void require_complete(const layout::LayoutResult& result, const std::filesystem::path& path);

// The span count, once the span rows of the girder data hold that many names,
// flags and segment lengths.
int checked_span_count(const stationing::GirderData& data);

// A span belongs to the left deck when its flag is "Z" or "ZY", to the right
// deck when it is "Y" or "ZY".
bool on_left_deck(const std::string& side_flag);
bool on_right_deck(const std::string& side_flag);

double entry(const layout::SpanArray& values, const char* name, int span);
double entry(const layout::GirderTable& table, const char* name, int span, int girder);
double entry(const layout::CantileverGrid& grid, const char* name, int span, int line, int point);

}  // namespace kelvarn::output
