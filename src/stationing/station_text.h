// A station as written in the input files, read strictly.
//
// Two forms are accepted, each after an optional chain letter (A..Z, upper
// case, naming the segment between broken chains):
//   - metres, as the girder data file writes them: B12820, 12820.5, -12.5;
//   - K notation, kilometres and the three digits of the metres within the
//     kilometre with optional decimals: K5+030, K5+030.250, BK12+820,
//     K-0+012.345 (the sign belongs to the whole station: -12.345 m).
// A text with a '+' is read as K notation, anything else as metres, so that
// K5030 is the station 5030 in segment K, as the girder data file reads it.
// Anything else (22x70, a2298, K5+, K5+60.5, an empty text) is refused.
// The station becomes continuous chainage through the route's broken-chain
// table with the checks of zh_dlstr (in a gap, or ambiguous in an overlap
// without its letter) and the conversion of zx_parse_station.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stationing/broken_chain.h"

namespace kelvarn::stationing {

// The parts of a station text: its chain letter (0 when none) and its
// station value within the segment, in metres.
struct StationText {
  char chain_letter = 0;
  double value = 0;
  bool k_notation = false;
};

// The grammar alone: the parts of the text (blanks at its ends aside), or
// nothing when the text is not a station.
std::optional<StationText> parse_station_text(std::string_view text);

// Where a station text was read, for the messages: the file, its 1-based
// line and the field (such as "profile station").
struct StationSource {
  std::string file;
  int line = 0;
  std::string field;
};

// The station text as continuous chainage.  An InputError naming file, line
// and field when the text is not a station or its chain letter lies beyond
// the broken-chain table; a CheckFailed with the message of zh_dlstr (its
// detail prefixed with file, line and field) for a station in a gap or an
// ambiguous one.
double read_station(const ChainTable& chains, std::string_view text, const StationSource& source);

}  // namespace kelvarn::stationing
