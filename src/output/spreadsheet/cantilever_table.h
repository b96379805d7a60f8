// The edge-girder cantilever table: for each of the two edge-girder edge
// lines of every deck of every span, the line's length, the span's segment
// length and the overhang of the deck beyond the line at each of its
// division points, written as a workbook with the one sheet "边梁悬臂表".
//
// A span takes two rows per deck, "LL" and "LR" for the left deck's edge
// lines 1 and 2, "RL" and "RR" for the right deck's; the points of a line
// of length L at segment length s are the ones at 0, s, 2s, ... and its end,
// np = floor(L / (s + 1e-7)) + 2 of them (the small addend keeps an exact
// multiple from gaining a point), in the columns E onward.  Lengths are in
// metres, written unrounded and shown with three decimals, except the
// segment length, which is shown as it stands.  The texts are Chinese, or
// English ("Edge-girder cantilevers") with TableLanguage::en.
#pragma once

#include <filesystem>
#include <string>

#include "layout/layout_model.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/table_language.h"
#include "stationing/girder_data.h"

namespace kelvarn::output {

inline constexpr const char* kCantileverSheet = "边梁悬臂表";
inline constexpr const char* kEnglishCantileverSheet = "Edge-girder cantilevers";
// The workbook's name in an output folder.
inline constexpr const char* kCantileverFile = "cantilevers.xlsx";

// Writes the table of a complete layout to `path` (an .xlsx workbook).  A
// layout that is not complete, a result that lacks an entry the table
// needs (a line with more points than the cantilever grid holds), or a
// failed write is a Failure naming the file and why; an existing file of
// that name is then left as it was.
//
// `bridge` names the bridge on paper (the girder file's name): the page
// header's left and the document title.  The header rows repeat on every
// printed page, the label columns on every page across, and pages break only
// between spans.
void cantilever_table(const stationing::GirderData& data, const layout::LayoutResult& result,
        const std::filesystem::path& path, const std::string& bridge = {},
        TableLanguage language = TableLanguage::zh);

// The same table as a workbook, not yet written; `path` names the file in
// a Failure.
Workbook cantilever_workbook(const stationing::GirderData& data, const layout::LayoutResult& result,
    const std::filesystem::path& path, const std::string& bridge = {},
    TableLanguage language = TableLanguage::zh);

}  // namespace kelvarn::output
