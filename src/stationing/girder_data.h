// The girder data file of a bridge: layout mode and skew, the lateral
// positions of the girders, edge-girder edge lines and deck edge lines of the
// left and right decks, and one row per span with the stations of its two pier
// or abutment lines.
//
// The file, line by line (every line trimmed, tabs taken for spaces, runs of
// blanks collapsed, then split at the blanks):
//   1      skew angle (one number, layout mode "JX"), or skew angle and the
//          reference-line offsets of the left and right deck (three, "PX")
//   2, 3   the girder steps of the left and right deck from the design line
//          outward, a value v or a repeat r*v each (brackets are ignored, and
//          x, X and the multiplication sign stand for *): 1.25 4x2.5
//   4      the four edge-girder edge-line offsets: left 1, 2, right 1, 2
//   5      the four deck edge-line offsets in the same order
//   6 ...  span rows: name, start station, end station, [length deduction,
//          [cantilever segment length, [deck: Z left, Y right, ZY both]]],
//          up to the end of the file or the first empty line.
// Offsets are signed, positive to the left of increasing station.  Stations
// may carry a chain letter and become continuous chainage here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text_input.h"
#include "stationing/broken_chain.h"

namespace kelvarn::stationing {

// A deck line holds at most 50 tokens and expands to at most 50 steps; with
// the two edge lines added a deck carries at most 50 girders, so at most 48
// real ones.
inline constexpr int kGirderTokenCapacity = 50;
inline constexpr int kGirderEntryCapacity = 50;
inline constexpr int kGirderCapacity = 48;
// The span count is a 16-bit number.
inline constexpr int kSpanCapacity = 32767;

struct GirderData {
  std::string layout_mode;  // "JX" or "PX"
  double skew_angle = 0;    // degrees between the pier lines and the route; 90 is square
  double px_ref_offset_l = 0, px_ref_offset_r = 0;  // "PX" only; 0 in "JX"

  // girder_spacing_l[k] is the step from girder k to girder k + 1 (girder 0
  // being the design line), so girder_spacing_l[0] is the offset of girder 1;
  // n entries for n girders.
  std::vector<double> girder_spacing_l;
  // girder_offset_l[0] = 0, [j] the offset of girder j for j = 1..n, [n + 1]
  // and [n + 2] the two edge-girder edge lines, laid out like two more girders.
  std::vector<double> girder_offset_l;
  int girder_count_l = 0;  // n + 2: the girders with the two edge lines
  std::vector<double> girder_spacing_r;
  std::vector<double> girder_offset_r;
  int girder_count_r = 0;

  double edge_girder_offset_l1 = 0, edge_girder_offset_l2 = 0;
  double edge_girder_offset_r1 = 0, edge_girder_offset_r2 = 0;
  double deck_edge_offset_l1 = 0, deck_edge_offset_l2 = 0;
  double deck_edge_offset_r1 = 0, deck_edge_offset_r2 = 0;

  // The span rows, parallel arrays of span_count entries: index 0 is span 1.
  int span_count = 0;
  std::vector<std::string> span_name;        // the label, as written
  std::vector<std::string> span_start_text;  // the station texts as written
  std::vector<std::string> span_end_text;
  std::vector<double> span_start;  // continuous chainage of the two pier lines
  std::vector<double> span_end;
  std::vector<double> length_deduction;  // taken off the span's girder lengths
  std::vector<double> segment_length;    // of the cantilever segments
  std::vector<std::string> side_flag;    // "Z" left deck, "Y" right deck, "ZY" both
};

// Reads a girder data file.  `text10` is the current text of the setting box
// for the default cantilever segment length, read leniently for every span row
// that gives none.  Every station passes through zh_dlstr and
// zx_parse_station with the chain table.
//
// A check of the file throws CheckFailed with the message the program shows
// for it ("梁长资料第4行数据有误！", the station messages of zh_dlstr, ...);
// anything else that cannot be read (a non-number on lines 1, 4 or 5, a deck
// beyond its capacity, a missing line) throws InputError or ComputeError, for
// which the caller shows its data-format message.
GirderData read_girder_data(const TextFile& file, const ChainTable& chains, std::string_view text10);

}  // namespace kelvarn::stationing
