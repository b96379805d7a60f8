/*
 * Turns setting-out lines into a workbook sheet with one block of rows per line, and separately
 * into CSV text. setting_out_workbook opens the workbook, adds the sheet and hands it to fill,
 * which walks the lines once with a running row number and translates their names through
 * line_name and point_name on the way. Page setup, number formats and the frame come after that
 * walk, because they need the last row and the block starts it finds. setting_out_csv shares only
 * the input: it reads the same lines in the same order and takes just the code, the coordinates
 * and the elevation.
 */
#include "output/spreadsheet/setting_out_table.h"

#include <charconv>

#include "common/angles.h"
#include "common/failure.h"
#include "common/number_text.h"

namespace kelvarn::output {

namespace {

constexpr const char* kNumberFormat = "0.000";
constexpr const char* kChainageFormat = "0.000";
constexpr int kTitleRows = 1, kLabelColumns = 1, kMaxColumns = 12;

// The twelfth column, the road-surface elevation, only when the points carry
// one (a run with an elevation data file).
constexpr TableText kHeaders[kMaxColumns] = {
    {"墩台线", "Pier line"},   {"桩号", "Station"},     {"连续里程", "Chainage"},
    {"斜交角", "Skew"},        {"方位角（向左）", "Azimuth (left)"}, {"点名", "Point"},
    {"代码", "Code"},          {"X", "X"},              {"Y", "Y"},
    {"点桩号", "Point station"}, {"偏距（左正）", "Offset (left +)"}, {"路面高程", "Surface elevation"}};
// One width per entry of kHeaders, in the same order. The English widths differ only in columns 5,
// 6, 11 and 12, where the English texts are longer.
constexpr double kWidths[kMaxColumns] = {12, 14, 11, 13, 15, 16, 14, 14, 14, 14, 10, 11};
constexpr double kEnglishWidths[kMaxColumns] = {12, 14, 11, 13, 16, 34, 14, 14, 14, 14, 16, 18};
constexpr TableText kSheetName{kSettingOutSheet, kEnglishSettingOutSheet};
// The page header's title: in "JX" the girder ends lie at their offsets from
// the route's tangent at the pier station, so that the true offset of a
// point on a curve differs from the girder file's.
constexpr TableText kJxTitle{
    "墩台放样表（单位：m）JX：梁端按墩台桩号处路线切线的偏距布置，点桩号、偏距为其在路线上的真实垂足",
    "Setting-out (unit: m)  JX: girder ends at their offsets from the route's tangent at the pier station; point "
    "station and offset are those of the true foot on the route"};
constexpr TableText kTitle{"墩台放样表（单位：m）点桩号、偏距为其在路线上的真实垂足",
                           "Setting-out (unit: m)  point station and offset are those of the true foot on the route"};

// The names the layout gives the lines and points (layout/setting_out.h)
// in the table language: the deck's end lines "起点/1" and "6/终点", the
// design line's point and the edge lines' points; a girder's point (L1, R3)
// and a span's own name are the same in either language.
constexpr TableText kLineEnds[] = {{"起点", "Start"}, {"终点", "End"}};
constexpr TableText kPointNames[] = {
    {"中线", "Design line"},
    {"左幅左边梁边线", "Left deck, left edge-girder edge"},
    {"左幅右边梁边线", "Left deck, right edge-girder edge"},
    {"右幅左边梁边线", "Right deck, left edge-girder edge"},
    {"右幅右边梁边线", "Right deck, right edge-girder edge"},
    {"左幅左边缘", "Left deck, left deck edge"},
    {"左幅右边缘", "Left deck, right deck edge"},
    {"右幅左边缘", "Right deck, left deck edge"},
    {"右幅右边缘", "Right deck, right deck edge"}};

// Splits at the first slash and translates each half on its own, so "起点/1" becomes "Start/1" and
// "6/终点" becomes "6/End". A name without a slash, or a half that is not in kLineEnds, stays as it
// is.
std::string line_name(const std::string& name, TableLanguage language) {
  if (language == TableLanguage::zh) return name;
  const std::size_t slash = name.find('/');
  if (slash == std::string::npos) return name;
  std::string back = name.substr(0, slash), ahead = name.substr(slash + 1);
  for (const TableText& end : kLineEnds) {
    if (back == end.zh) back = end.en;
    if (ahead == end.zh) ahead = end.en;
  }
  return back + "/" + ahead;
}

// The whole name has to match an entry of kPointNames. A name the layout gives but the list lacks
// is shown untranslated, so a new kind of edge point needs an entry there.
std::string point_name(const std::string& name, TableLanguage language) {
  if (language == TableLanguage::zh) return name;
  for (const TableText& known : kPointNames)
    if (name == known.zh) return known.en;
  return name;
}

// One point with an elevation is enough to give the whole sheet its twelfth column; points without
// one leave their cell unwritten.
bool has_elevations(const std::vector<layout::SettingOutLine>& lines) {
  for (const layout::SettingOutLine& line : lines)
    for (const layout::SettingOutPoint& p : line.points)
      if (p.elevation) return true;
  return false;
}

void fill(Sheet& sheet, const std::vector<layout::SettingOutLine>& lines, LayoutMode mode,
          const std::string& bridge, TableLanguage language) {
  const int kColumns = has_elevations(lines) ? kMaxColumns : kMaxColumns - 1;
  const double* widths = language == TableLanguage::en ? kEnglishWidths : kWidths;
  for (int c = 1; c <= kColumns; ++c) {
    sheet.set_column_width(c, widths[c - 1]);
    sheet.set_text(1, c, kHeaders[c - 1].in(language));
  }
  std::vector<int> starts;
  int r = kTitleRows + 1;
  for (const layout::SettingOutLine& line : lines) {
    // A line without points still takes one row, so that its name and station are shown and the
    // next block does not overwrite them. With r = 2 and three points the block is rows 2 to 4 and
    // the next starts at 5.
    const int rows = std::max<int>(1, static_cast<int>(line.points.size()));
    const int last = r + rows - 1;
    starts.push_back(r);
    for (int c = 1; c <= 5; ++c) sheet.merge(cell_range(r, c, last, c));
    sheet.set_text(r, 1, line_name(line.name, language));
    sheet.set_text(r, 2, line.station_text);
    sheet.set_number(r, 3, line.station);
    sheet.set_text(r, 4, layout::dms_text(line.skew_angle));
    // The azimuth is held in radians and has to be converted; the skew angle above goes to
    // dms_text as it is.
    sheet.set_text(r, 5, layout::dms_text(rad_to_deg(line.azimuth)));
    for (std::size_t k = 0; k < line.points.size(); ++k) {
      const layout::SettingOutPoint& p = line.points[k];
      const int row = r + static_cast<int>(k);
      sheet.set_text(row, 6, point_name(p.name, language));
      sheet.set_text(row, 7, p.code);
      sheet.set_number(row, 8, p.p.x);
      sheet.set_number(row, 9, p.p.y);
      sheet.set_text(row, 10, p.station_text);
      sheet.set_number(row, 11, p.offset);
      // Stays inside the table: a point with an elevation has already made has_elevations true, so
      // kColumns is 12 here.
      if (p.elevation) sheet.set_number(row, 12, *p.elevation);
    }
    r = last + 1;
  }
  const int last_row = r - 1;
  const std::string title = (mode == LayoutMode::jx ? kJxTitle : kTitle).in(language);
  sheet.set_page_setup({kTitleRows, kLabelColumns, starts, bridge, title, page_footer(language)});
  // With no lines last_row is 1, and the ranges below would run backwards from row 2 to row 1.
  if (last_row > kTitleRows) {
    sheet.set_number_format(cell_range(kTitleRows + 1, 3, last_row, 3), kChainageFormat);
    sheet.set_number_format(cell_range(kTitleRows + 1, 8, last_row, 9), kNumberFormat);
    // Starts at the offset column and runs to the last one, so it takes in the elevation column
    // when there is one.
    sheet.set_number_format(cell_range(kTitleRows + 1, 11, last_row, kColumns), kNumberFormat);
  }
  sheet.frame(cell_range(1, 1, std::max(last_row, 1), kColumns));
}

}  // namespace

Workbook setting_out_workbook(const std::vector<layout::SettingOutLine>& lines, LayoutMode mode,
                              const std::filesystem::path& path, const std::string& bridge,
                              TableLanguage language) {
  Workbook workbook = excel_connect();
  workbook.set_properties({.title = bridge});
  Sheet& sheet = workbook.add_sheet(kSheetName.in(language));
  try {
    fill(sheet, lines, mode, bridge, language);
  } catch (const Failure& failure) {
    // Puts the path before the detail, so that a failure met while filling names the workbook it
    // concerns.
    throw Failure(path.string() + ": " + failure.detail());
  }
  return workbook;
}

std::string setting_out_csv(const std::vector<layout::SettingOutLine>& lines) {
  std::string out;
  for (const layout::SettingOutLine& line : lines) {
    for (const layout::SettingOutPoint& p : line.points) {
      // The fields are written without quotes, so a comma in a code would shift the coordinates
      // and a line feed would split the record. One bad code abandons the whole text.
      for (const char c : p.code)
        if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20 || c == ',')
          throw ComputeError("setting-out code \"" + p.code + "\" is not a plain ASCII code");
      out += p.code + ',' + shortest_text(p.p.x) + ',' + shortest_text(p.p.y);
      // Decided point by point: a point without an elevation ends after Y, even when its
      // neighbours have a fourth field.
      if (p.elevation) out += ',' + shortest_text(*p.elevation);
      out += '\n';
    }
  }
  return out;
}

}  // namespace kelvarn::output
