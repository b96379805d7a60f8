// The girder length table: for every span the length of every girder and
// the angles at its two ends, written as a workbook with the one sheet
// "梁长表".
//
// Layout mode "JX": three rows per span (the angle α with the first pier
// line, the angle β with the second, the girder length), one column per
// girder, the left deck's L1, L2, ... then the right deck's R1, R2, ....
// Any other mode ("PX"): one row per deck of a span with its girder lengths,
// and the deck's two angles, the same for all its girders, in the last two
// columns.  Angles are in degrees, lengths in metres; the numbers are
// written unrounded and shown with three decimals.  The texts are Chinese,
// or English ("Girder lengths") with TableLanguage::en.
#pragma once

#include <filesystem>
#include <string>

#include "layout/layout_model.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/table_language.h"
#include "stationing/girder_data.h"

namespace kelvarn::output {

inline constexpr const char* kGirderLengthSheet = "梁长表";
inline constexpr const char* kEnglishGirderLengthSheet = "Girder lengths";
// The workbook's name in an output folder.
inline constexpr const char* kGirderLengthFile = "girder-lengths.xlsx";

// Writes the table of a complete layout to `path` (an .xlsx workbook).  A
// layout that is not complete, a result that lacks an entry the table
// needs, or a failed write is a Failure naming the file and why; an
// existing file of that name is then left as it was.
//
// `bridge` names the bridge on paper (the girder file's name): the page
// header's left and the document title.  The header rows repeat on every
// printed page, the label columns on every page across, and pages break only
// between spans.
void girder_length_table(const stationing::GirderData& data, const layout::LayoutResult& result,
        const std::filesystem::path& path, const std::string& bridge = {},
        TableLanguage language = TableLanguage::zh);

// The same table as a workbook, not yet written; `path` names the file in
// a Failure.
Workbook girder_length_workbook(const stationing::GirderData& data, const layout::LayoutResult& result,
    const std::filesystem::path& path, const std::string& bridge = {},
    TableLanguage language = TableLanguage::zh);

}  // namespace kelvarn::output
