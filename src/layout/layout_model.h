// The girder layout of a bridge on its route, as records.
//
// compute_layout (girder_layout.h) fills one LayoutResult afresh; the outputs
// (tables, plan drawing, JSON result, the window's plan view) only read it.
//
//   LayoutResult
//   ├─ spans[i]               SpanLayout, one per span row, [0] = span 1
//   │  ├─ centre_start/end    route point and bearing at the two pier lines
//   │  ├─ pier_dir_start/end  "JX": the 100 m arm of each skewed pier line
//   │  ├─ px[deck]            "PX": the deck's reference chord and its angles
//   │  │                      (both decks, whatever the span's decks)
//   │  └─ decks[deck]         DeckSpanLayout, only for the decks the span
//   │     │                   carries (std::nullopt for the other)
//   │     ├─ girders[j]       GirderLayout, girder j + 1 of the deck
//   │     └─ edge_lines[e]    EdgeLineLayout, edge-girder edge line e + 1:
//   │        ├─ line          its ends, full length and angles as a girder's
//   │        └─ cantilevers[k]  CantileverPoint at k segment lengths along
//   │                         it (the last one its end point)
//   ├─ decks[deck]            DeckPierLines of each deck
//   │  ├─ pier_lines[k]       PierLineLayout, the distinct pier lines in
//   │  │                      order of first appearance in the span rows
//   │  ├─ pier_stations       their station range (square pier lines only)
//   │  └─ edge_stations[e]    the stretch each deck edge line is drawn over
//   └─ stations               the station range of the whole bridge
//
// [deck] is deck_index(Deck): 0 left, 1 right.  A quantity that the layout
// mode does not compute (the "PX" angles of a girder, the "JX" reference
// chords, the edge-line feet of square pier lines) stays 0.
// Coordinates are plane metres (x north, y east), bearings radians, angles
// for the tables degrees, stations continuous chainage.
//
// A new per-girder quantity (bearing points, elevations, setting-out points)
// is a new field of GirderLayout; a new per-pier-line one of PierLineLayout.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "alignment/alignment_model.h"
#include "common/deck.h"
#include "common/limits.h"

namespace kelvarn::layout {

using alignment::Point;
using alignment::RoutePoint;

// The start value of a station minimum and of a station maximum: a range
// that no pier line has widened reads [999999999, -999999999].
inline constexpr double kStationRangeStartMin = limits::kStationRangeStartMin;
inline constexpr double kStationRangeStartMax = limits::kStationRangeStartMax;

// A station range; [0, 0] where the layout never set it.
struct StationRange {
  double min = 0, max = 0;
};

// One girder (or edge-girder edge line) between its two pier lines: where it
// meets them, its length (less the span's length deduction for a real
// girder, the full length for an edge line) and, in "JX", its angles with
// the first and the second pier line in degrees.
struct GirderLayout {
  Point start, end;
  double length = 0;
  double angle_start = 0, angle_end = 0;
};

// The overhang at one point of an edge-girder edge line: the point on the
// edge line, where the perpendicular there meets the deck edge line, and the
// distance between them.
struct CantileverPoint {
  Point base, edge;
  double length = 0;
};

// An edge-girder edge line of a span's deck, laid out like a girder, with
// its cantilever points.
struct EdgeLineLayout {
  GirderLayout line;
  std::vector<CantileverPoint> cantilevers;
};

// One deck of one span.
struct DeckSpanLayout {
  std::vector<GirderLayout> girders;  // the deck's n real girders
  std::array<EdgeLineLayout, 2> edge_lines;
};

// "PX": a deck's reference points on the two pier lines (the reference
// chord) and the angles between the pier lines and the chord, degrees.
struct PxReference {
  Point start, end;
  double angle_start = 0, angle_end = 0;
};

struct SpanLayout {
  RoutePoint centre_start, centre_end;  // the route at the first and second pier line
  Point pier_dir_start, pier_dir_end;   // "JX": a point 100 m along each skewed pier line
  std::array<PxReference, 2> px;        // "PX" only
  std::array<std::optional<DeckSpanLayout>, 2> decks;

  const std::optional<DeckSpanLayout>& deck(Deck which) const { return decks[deck_index(which)]; }
};

// A distinct pier line of a deck: its station, route point, its crossings
// with the deck edge lines 1 and 2 and, for a skewed pier line, the stations
// of those crossings' feet on the route.
struct PierLineLayout {
  double station = 0;
  Point centre;
  std::array<Point, 2> edge;
  std::array<double, 2> edge_foot_station{};
};

struct DeckPierLines {
  std::vector<PierLineLayout> pier_lines;
  StationRange pier_stations;               // square pier lines only
  std::array<StationRange, 2> edge_stations;  // deck edge lines 1 and 2
};

struct LayoutResult {
  LayoutMode layout_mode = LayoutMode::jx;
  double step_len = 0;  // sampling step of the curved offset lines, metres
  // The real girder counts n and nr of the two decks (without the edge lines).
  std::array<int, 2> girder_count{};

  std::vector<SpanLayout> spans;
  std::array<DeckPierLines, 2> decks;
  StationRange stations;  // of the bridge, from the span rows
  int cantilever_seg_max = 0;  // the largest point count over all spans and edge lines

  // Set once the whole layout has been computed.
  bool complete = false;

  const DeckPierLines& deck(Deck which) const { return decks[deck_index(which)]; }
  int girders_of(Deck which) const { return girder_count[deck_index(which)]; }
};

}  // namespace kelvarn::layout
