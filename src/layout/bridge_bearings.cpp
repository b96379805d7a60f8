// The bearings of a whole bridge, from the layout records.

#include "layout/bridge_bearings.h"

#include <cmath>
#include <string>

#include "common/angles.h"
#include "common/failure.h"

namespace kelvarn::layout {
namespace {

const char* deck_word(Deck deck) { return deck == Deck::left ? "left" : "right"; }

// A pier line of a span: through the route point at its station, in the
// skew's direction, with the span on the side of the other pier line.
PierLine pier_line(const RoutePoint& at, double station, const RoutePoint& other, double alpha) {
  PierLine line;
  line.point = {at.x, at.y};
  // Subtracting pi reverses the direction but keeps the line, and so settles which side counts as
  // left. With route bearing 0 and a skew of 90 degrees the direction is -pi/2: a span ahead then
  // lies right of its start line and left of its end line.
  line.direction = at.bearing + alpha - kPi;
  line.station = station;
  // side_of throws when the other route point lies on this line, as for a span whose two stations
  // coincide.
  line.span_side = side_of(line.point, line.direction, {other.x, other.y});
  return line;
}

}  // namespace

BridgeBearings compute_bridge_bearings(const stationing::GirderData& data, const LayoutResult& result,
                                       const alignment::Route& route, const DeckSeats& seats,
                                       const alignment::VerticalProfile* profile,
                                       const alignment::CrossSection& cross_section) {
  if (!result.complete) throw ComputeError("the bearings need a complete layout");
  // Rows and span layouts are paired by index below, so their counts must agree.
  if (result.spans.size() != data.spans.size())
    throw ComputeError("the layout has " + std::to_string(result.spans.size()) + " spans, the girder data " +
                       std::to_string(data.spans.size()));
  const double alpha = data.skew_angle * kPi / 180;
  BridgeBearings bridge;
  bridge.has_profile = profile != nullptr;
  for (std::size_t i = 0; i < data.spans.size(); ++i) {
    const stationing::SpanRow& row = data.spans[i];
    const SpanLayout& span = result.spans[i];
    for (Deck deck : kDecks) {
      const std::optional<DeckSpanLayout>& layout = span.deck(deck);
      if (!layout) continue;
      const std::string where = "span " + row.name + ", " + deck_word(deck) + " deck";
      const std::optional<BearingSeat>& seat = seats[deck_index(deck)];
      // A missing seat is an error only once a span on that deck is met; an unused deck may go
      // without one.
      if (!seat) throw ComputeError(where + ": the " + deck_word(deck) + " deck has no bearing seat");
      PierLine start_line, end_line;
      try {
        // Each call passes the opposite centre as the other point, so both lines face into the
        // span. All girders of this deck share the pair.
        start_line = pier_line(span.centre_start, row.start, span.centre_end, alpha);
        end_line = pier_line(span.centre_end, row.end, span.centre_start, alpha);
      } catch (const ComputeError& error) {
        throw ComputeError(where + ": " + error.what());
      }
      const int count = result.girders_of(deck);
      // Girders are numbered from 1 but stored from 0; the second bound keeps the index inside the
      // stored list.
      for (int j = 1; j <= count && j <= static_cast<int>(layout->girders.size()); ++j) {
        const GirderLayout& g = layout->girders[static_cast<std::size_t>(j - 1)];
        // g.length already has the span's length deduction taken off, so the slope length is based
        // on the reduced length.
        GirderBearingInput input{g.start, g.end, start_line, end_line, *seat, g.length};
        GirderBearingRecord record{i, deck, j, g.length, {}};
        try {
          record.bearings = compute_girder_bearings(route, input, profile, cross_section);
        } catch (const ComputeError& error) {
          // The rethrown text reads like "span 3, left deck, girder 2: ..."; one failing girder
          // ends the whole computation with no partial result.
          throw ComputeError(where + ", girder " + std::to_string(j) + ": " + error.what());
        }
        bridge.girders.push_back(record);
      }
    }
  }
  return bridge;
}

}  // namespace kelvarn::layout
