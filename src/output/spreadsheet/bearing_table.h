// The bearing table (支座标高表): one row per bearing, grouped per span as
// the other tables are, written as a workbook with the one sheet
// "支座标高表".
//
// Columns: 跨号, 幅, 梁号, 端 (小桩号端 / 大桩号端), 桩号 (K notation with
// its chain letter), 偏距 (left positive), X, Y and, with a vertical
// profile, 路面设计高程, 横坡 (%), 支座顶高程, 垫石顶高程; then per girder,
// merged over its two rows, 平面梁长 and, with a profile, 纵坡 (%) and 斜长.
// Without a profile the elevation columns are left out and the table is a
// plan setting-out table of the bearings.  Numbers are written unrounded
// and shown with three decimals; the header rows repeat on every printed
// page, the label columns on every page across, and pages break only
// between spans.  The texts are Chinese, or English ("Bearings") with
// TableLanguage::en.
#pragma once

#include <filesystem>
#include <string>

#include "layout/bridge_bearings.h"
#include "output/spreadsheet/spreadsheet.h"
#include "output/table_language.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace kelvarn::output {

inline constexpr const char* kBearingSheet = "支座标高表";
inline constexpr const char* kEnglishBearingSheet = "Bearings";
// The workbook's name in an output folder.
inline constexpr const char* kBearingFile = "bearings.xlsx";

// The table as a workbook, not yet written; `path` names the file in a
// Failure, `bridge` names the bridge on paper (page header, title).
Workbook bearing_workbook(const stationing::GirderData& data, const layout::BridgeBearings& bearings,
                          const stationing::ChainTable& chains, const std::filesystem::path& path,
                          const std::string& bridge = {}, TableLanguage language = TableLanguage::zh);

}  // namespace kelvarn::output
