// The elevation data file (标高资料): vertical profile, crossfall and the
// bearing seats of each deck.
//
// A text file read through the text layer (UTF-8 or GB18030, CRLF or LF,
// blanks and tabs trimmed); lines starting with # and blank lines are
// ignored.  Three sections, each at most once, headed by its name in
// brackets:
//   [纵断面] or [profile]    station, elevation [, radius]  (PVIs)
//   [横坡] or [crossfall]    station, left %, right % [, left pivot, right pivot]
//   [支座] or [bearings]     deck (左幅/右幅, left/right, L/R), e, D, h
// Stations are read by station_text (metres with an optional chain letter,
// or K notation) and become continuous chainage through the route's broken
// chains.  Every number is read strictly.  Every refusal is an InputError
// naming the file and the line (or the CheckFailed of a station in a gap or
// an ambiguous one).
#pragma once

#include <optional>
#include <string>

#include "alignment/cross_section.h"
#include "alignment/vertical_profile.h"
#include "common/text_input.h"
#include "stationing/broken_chain.h"

namespace kelvarn::stationing {

// The bearing seat of one deck as read, with its line.
struct BearingSeatRow {
  double e = 0;       // pier line to bearing centre line, perpendicular
  double depth = 0;   // road surface down to the bearing top (D)
  double height = 0;  // bearing height (h)
  int line = 0;
};

struct ElevationData {
  std::string path;
  // [纵断面]: absent when the file has no profile section.
  std::optional<alignment::VerticalProfile> profile;
  // [横坡]: a level cross-section when the file has no crossfall section
  // (crossfall_given false: the caller warns).
  alignment::CrossSection cross_section;
  bool crossfall_given = false;
  // [支座]: present when the file has a bearings section; a deck without a
  // row has no seat.
  bool bearings_given = false;
  std::optional<BearingSeatRow> left_seat, right_seat;
};

// Reads and checks the whole file.
ElevationData read_elevation_data(const TextFile& file, const ChainTable& chains);

}  // namespace kelvarn::stationing
