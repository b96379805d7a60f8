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
// Offsets are signed, positive to the left of increasing station.  The
// layout mode and the deck letters are read once here, into LayoutMode and
// DeckSide; nothing after the reader compares their words.  Stations are
// read strictly (station_text.h): metres or K notation (K12+820), each with
// an optional chain letter, and become continuous chainage here.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/deck.h"
#include "common/limits.h"
#include "common/text_input.h"
#include "stationing/broken_chain.h"

namespace kelvarn::stationing {

// The capacities of the file (common/limits.h gives their reasons).
inline constexpr int kGirderTokenCapacity = limits::kDeckLineTokens;
inline constexpr int kGirderEntryCapacity = limits::kDeckLineEntries;
inline constexpr int kGirderCapacity = limits::kGirdersPerDeck;
inline constexpr int kSpanCapacity = limits::kSpans;

// What the file says about one deck.
struct DeckLines {
  // girder_spacing[k] is the step from girder k to girder k + 1 (girder 0
  // being the design line), so girder_spacing[0] is the offset of girder 1;
  // n entries for n girders.
  std::vector<double> girder_spacing;
  // girder_offset[0] = 0 (the design line), [j] the offset of girder j for
  // j = 1..n: n + 1 entries.
  std::vector<double> girder_offset;
  double px_ref_offset = 0;                     // "PX" only; 0 in "JX"
  std::array<double, 2> edge_girder_offset{};  // the edge-girder edge lines 1 and 2 (line 4)
  std::array<double, 2> deck_edge_offset{};    // the deck edge lines 1 and 2 (line 5)

  // The real girder count n (the edge lines are not girders).
  int girder_count() const { return static_cast<int>(girder_spacing.size()); }
};

// One span row: its label, the stations of its two pier or abutment lines,
// and what it says about its girders.
struct SpanRow {
  std::string name;        // the label, as written
  std::string start_text;  // the station texts as written
  std::string end_text;
  double start = 0;  // continuous chainage of the two pier lines
  double end = 0;
  double length_deduction = 0;  // taken off the span's girder lengths
  double segment_length = 0;    // of the cantilever segments
  DeckSide side = DeckSide::both;
};

struct GirderData {
  LayoutMode layout_mode = LayoutMode::jx;
  double skew_angle = 0;  // degrees between the pier lines and the route; 90 is square
  std::array<DeckLines, 2> decks;  // [deck_index(Deck::left)], [deck_index(Deck::right)]
  std::vector<SpanRow> spans;      // [0] is span 1

  const DeckLines& deck(Deck which) const { return decks[deck_index(which)]; }
  DeckLines& deck(Deck which) { return decks[deck_index(which)]; }
  int span_count() const { return static_cast<int>(spans.size()); }
};

// read_girder_data: reads a girder data file.  `default_segment_text` is the
// current text of the setting for the default cantilever segment length
// ("分段长默认值", --segment), read leniently for every span row that gives
// none.  Every station passes through zh_dlstr and zx_parse_station with the
// chain table.
//
// A check of the file throws CheckFailed with its Problem (the layout line,
// the field count of a span row, the deck letters, a station in a gap or an
// overlap, ...), for which the program shows the message of that check;
// anything else that cannot be read (a non-number on lines 1, 4 or 5, a deck
// beyond its capacity, a missing line) throws InputError or ComputeError, for
// which the caller shows its data-format message.
//
// Span stations are read strictly (stationing/station_text.h: a chain letter
// and metres, or the K notation): a text that is no station is refused with
// its file, line and field.
//
// When `warnings` is given, what was read but is very likely not what was
// meant is appended to it, the result unchanged: a field read leniently from
// text not wholly a number, a chain letter while no chain is in force or
// past the last chain, a span ending before its start, spans overlapping on
// one deck, rows after the blank line that ends the table.
GirderData read_girder_data(const TextFile& file, const ChainTable& chains, std::string_view default_segment_text,
                            Warnings* warnings = nullptr);

// The file line of span row `index` (0-based): the rows follow line 5 without
// a gap.
inline int span_row_line(std::size_t index) { return static_cast<int>(index) + 6; }

// Warnings for the spans whose stations lie before the route's start or
// beyond its end (their girders lie on an extended tangent): one per station,
// its text as written and the route's end as a station text.
void warn_spans_off_route(const GirderData& data, const std::string& file, double route_start, double route_end,
                          const ChainTable& chains, Warnings& warnings);

}  // namespace kelvarn::stationing
