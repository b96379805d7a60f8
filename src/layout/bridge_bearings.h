// The bearings of a whole bridge (支座): the layout records adapted to the
// plain inputs of bearing_layout, girder by girder.
//
// For every span row, every deck the span carries and every real girder of
// that deck (not the edge-girder edge lines), the two bearings where the
// girder's axis meets the bearing centre lines of its two pier lines.  A
// pier line runs through the route point at its station in the skew's
// direction (the route's bearing + skew - 180°, in both layout modes); the
// span lies on the side of it where the other pier line's route point is.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "alignment/alignment_model.h"
#include "alignment/cross_section.h"
#include "alignment/vertical_profile.h"
#include "common/deck.h"
#include "layout/bearing_layout.h"
#include "layout/layout_model.h"
#include "stationing/girder_data.h"

namespace kelvarn::layout {

// The bearings of one real girder, with where it sits in the bridge.
struct GirderBearingRecord {
  std::size_t span = 0;  // 0-based span row
  Deck deck = Deck::left;
  int girder = 0;        // 1-based within its deck
  double girder_length = 0;  // plan length of the girder length table
  GirderBearings bearings;
};

struct BridgeBearings {
  bool has_profile = false;  // elevations, slopes and slope lengths computed
  // In the order of the tables: span by span, the left deck before the
  // right, girder 1 first.
  std::vector<GirderBearingRecord> girders;
};

// The bearing seats of the two decks, [deck_index(deck)].
using DeckSeats = std::array<std::optional<BearingSeat>, 2>;

// All bearings of a complete layout.  A ComputeError when a deck that
// carries a span has no seat, and every ComputeError of a girder's
// bearings (a bearing outside the profile, an axis parallel to its pier
// line) prefixed with the span's name, the deck and the girder number.
BridgeBearings compute_bridge_bearings(const stationing::GirderData& data, const LayoutResult& result,
                                       const alignment::Route& route, const DeckSeats& seats,
                                       const alignment::VerticalProfile* profile,
                                       const alignment::CrossSection& cross_section);

}  // namespace kelvarn::layout
