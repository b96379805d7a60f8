// The setting-out table of the pier and abutment lines, sheet "墩台放样表",
// and its companion for total stations, setting-out.csv.
//
// One block per pier or abutment line of each deck, in station order (the
// left deck's first): the line's name, station text and continuous
// chainage, the skew angle and the azimuth of the line pointing left, in
// degrees, minutes and seconds; then one row per point on the line: its
// name, its ASCII code, X, Y, and the true station and offset of its foot on
// the route, and with an elevation data file the road-surface elevation
// there (路面高程).  The page header says that in "JX" a girder end lies at its
// offset from the route's tangent at the pier station, so that its true
// offset differs from the girder file's on a curve.
//
// The CSV: ASCII only, no byte-order mark, one point a line "code,X,Y" (with an
// elevation "code,X,Y,Z") with
// the coordinates in full (shortest form that reads back), LF line ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "layout/setting_out.h"
#include "output/spreadsheet/spreadsheet.h"

namespace kelvarn::output {

inline constexpr const char* kSettingOutSheet = "墩台放样表";
inline constexpr const char* kEnglishSettingOutSheet = "Setting-out";
inline constexpr const char* kSettingOutFile = "setting-out.xlsx";
inline constexpr const char* kSettingOutCsvFile = "setting-out.csv";

// The table as a workbook, not yet written; `path` names the file in a
// Failure.  `bridge` names the bridge on paper (the page header's left).
// The headers, the sheet's name and the page header and footer are Chinese,
// or English with TableLanguage::en; the CSV has no text to translate.
Workbook setting_out_workbook(const std::vector<layout::SettingOutLine>& lines, LayoutMode mode,
                              const std::filesystem::path& path, const std::string& bridge = {},
                              TableLanguage language = TableLanguage::zh);

// The CSV text; a Failure when a code is not ASCII or holds a comma.
std::string setting_out_csv(const std::vector<layout::SettingOutLine>& lines);

}  // namespace kelvarn::output
