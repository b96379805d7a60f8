// Comparing two layout results (kelvarn diff): which girders, pier lines,
// spans and bearings changed between an old and a new design, and by how
// much.
//
// A result is read from its JSON text (docs/result-format.md).  A file
// without format_version is of the first format (version 1): it has no
// girder records, so the girders are rebuilt from its index tables (span i
// of span_name and side_flag, girder j < girder_count_l of the left deck's
// tables girder_*_l[i][j], likewise on the right; the angles from
// girder_angle_start/end in "JX" and from the deck's px_angle_start/end in
// "PX").  Spans are matched by name, girders by span, deck and number,
// pier lines by span and end, bearings by span, deck, girder and end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "output/spreadsheet/spreadsheet.h"

namespace kelvarn::app {

// A file that cannot be compared: unreadable, not a result, of a format
// version this program does not know, or in other units than the other.
class DiffTrouble : public Failure {
 public:
  using Failure::Failure;
};

// What one girder holds that the comparison looks at.
struct GirderRecord {
  std::string span;
  int span_index = 0;  // 1-based row of the span
  std::string deck;    // "left", "right"
  int girder = 0;      // 1-based within its deck
  double start_x = 0, start_y = 0, end_x = 0, end_y = 0;
  double length = 0, alpha = 0, beta = 0;  // metres, degrees as the girder length table shows them
};

// A pier line as it bounds a span: the span's start or end line.
struct PierLineRecord {
  std::string span;
  std::string end;     // "start", "end"
  double station = 0;  // continuous chainage
  double skew = 0;     // the skew angle of the pier lines, degrees
  double x = 0, y = 0; // the pier line's point on the design line
};

// A bearing's elevations, where a result carries them.
struct BearingRecord {
  std::string span, deck, end;
  int girder = 0;
  std::optional<double> bearing_top, pad_top;
};

struct ResultFile {
  std::string name;  // as given
  int format_version = 1;
  std::string linear_unit = "m";
  std::string layout_mode;
  std::vector<std::string> spans;  // names in order
  std::vector<GirderRecord> girders;
  std::vector<PierLineRecord> pier_lines;
  bool has_bearings = false;
  std::vector<BearingRecord> bearings;
};

// Reads a result from its JSON text; `name` names it in messages.  A
// DiffTrouble when it is not one that can be compared.
ResultFile parse_result(const std::string& name, const std::string& text);
// Reads the file; a DiffTrouble when it cannot be read.
ResultFile read_result(const std::filesystem::path& path);

struct DiffTolerances {
  double length = 0.0005;  // metres: lengths, end points, stations, elevations
  double angle = 0.001;    // degrees
};

// One compared quantity: old and new value; `beyond` when the change
// exceeds its tolerance.
struct Delta {
  double old_value = 0, new_value = 0;
  bool beyond = false;
  double change() const { return new_value - old_value; }
};

struct GirderChange {
  GirderRecord old_girder, new_girder;
  Delta length, alpha, beta;
  Delta start_moved, end_moved;  // the distance an end point moved: old 0, new the distance
  bool changed() const {
    return length.beyond || alpha.beyond || beta.beyond || start_moved.beyond || end_moved.beyond;
  }
};

struct PierLineChange {
  PierLineRecord old_line, new_line;
  Delta station, skew, moved;  // moved: the distance its design-line point moved
};

struct BearingChange {
  BearingRecord old_bearing, new_bearing;
  std::string what;  // "bearing_top", "pad_top"
  Delta elevation;
};

struct ResultDiff {
  std::string old_name, new_name;
  int old_version = 0, new_version = 0;
  DiffTolerances tolerances;
  std::size_t girders_compared = 0;
  std::vector<GirderChange> girders;  // only those beyond a tolerance, in the new result's order
  std::vector<GirderRecord> girders_added, girders_removed;
  std::vector<std::string> spans_added, spans_removed;
  std::vector<PierLineChange> pier_lines;  // only those beyond a tolerance
  bool bearings_compared = false;
  std::vector<BearingChange> bearings;  // only those beyond the tolerance
  bool layout_mode_changed = false;
  std::string old_layout_mode, new_layout_mode;

  bool changed() const {
    return !girders.empty() || !girders_added.empty() || !girders_removed.empty() || !spans_added.empty() ||
           !spans_removed.empty() || !pier_lines.empty() || !bearings.empty() || layout_mode_changed;
  }
};

// Compares; a DiffTrouble when the two results use different linear units.
ResultDiff compare_results(const ResultFile& old_result, const ResultFile& new_result,
                           const DiffTolerances& tolerances);

// The readable summary: what changed, the largest change, the list; or
// "no change" with what was compared.
std::string diff_summary(const ResultDiff& diff);

// The comparison as one JSON object (docs/result-format.md, "kelvarn diff").
std::string diff_json(const ResultDiff& diff);

// The comparison as a workbook in the style of the tables: one row per
// changed girder, a sheet of moved pier lines and one of added and removed
// spans and girders; the changes beyond a tolerance highlighted.  Its texts
// in the table language (Chinese by default).  `path` names the file in a
// Failure; the caller writes it (output::add_workbook).
output::Workbook diff_workbook(const ResultDiff& diff, const std::filesystem::path& path,
                               output::TableLanguage language = output::TableLanguage::zh);

}  // namespace kelvarn::app
