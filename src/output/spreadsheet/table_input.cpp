/*
 * Turns the sheet's numbers, which count from 1, into references to the records of a layout
 * result. A caller goes from a span and deck to a DeckSpanLayout, and from that to a girder or
 * cantilever point. These are references, not copies, so the layout result must outlive them.
 */
#include "output/spreadsheet/table_input.h"

#include <cstddef>

#include "common/failure.h"

namespace kelvarn::output {

namespace {

const char* deck_name(Deck deck) { return deck == Deck::left ? "left" : "right"; }

const layout::SpanLayout& span_of(const layout::LayoutResult& result, int span) {
  // The test for span < 1 is needed for 0, which would pass the size comparison and then wrap to a
  // huge index at span - 1.
  if (span < 1 || static_cast<std::size_t>(span) > result.spans.size())
    throw Failure("the layout result has no span " + std::to_string(span));
  return result.spans[static_cast<std::size_t>(span - 1)];
}

}  // namespace

void require_complete(const layout::LayoutResult& result, const std::filesystem::path& path) {
  if (!result.complete)
    throw Failure(path.string() + ": there is no complete girder layout to write; run Initialize to its end first");
  if (result.girder_count[0] < 0 || result.girder_count[1] < 0 || result.cantilever_seg_max < 0)
    throw Failure(path.string() + ": the layout result has a negative girder or cantilever point count");
}

int checked_span_count(const stationing::GirderData& data) { return data.span_count(); }

const layout::DeckSpanLayout& deck_layout(const layout::LayoutResult& result, int span, Deck deck) {
  const std::optional<layout::DeckSpanLayout>& layout = span_of(result, span).deck(deck);
  // A span may hold one deck without the other; a missing span has already failed in span_of.
  if (!layout)
    throw Failure(std::string("the layout result has no ") + deck_name(deck) + " deck for span " +
                  std::to_string(span));
  return *layout;
}

const layout::GirderLayout& girder_of(const layout::DeckSpanLayout& deck, const char* what, int span, int girder) {
  if (girder < 1 || static_cast<std::size_t>(girder) > deck.girders.size())
    throw Failure(std::string("the layout result has no ") + what + " for span " + std::to_string(span) +
                  ", girder " + std::to_string(girder));
  return deck.girders[static_cast<std::size_t>(girder - 1)];
}

const layout::CantileverPoint& cantilever_of(const layout::DeckSpanLayout& deck, int span, int m, int point) {
  // Four edge line numbers fold onto the deck's two entries: m = 1 and 3 give index 0, m = 2 and 4
  // give 1. The index cannot tell the decks apart, so the caller must pass the deck that m belongs
  // to.
  const std::vector<layout::CantileverPoint>& points = deck.edge_lines[static_cast<std::size_t>((m - 1) % 2)].cantilevers;
  if (point < 1 || static_cast<std::size_t>(point) > points.size())
    throw Failure("the layout result has no cantilever_length for span " + std::to_string(span) + ", edge line " +
                  std::to_string(m) + ", point " + std::to_string(point));
  return points[static_cast<std::size_t>(point - 1)];
}

const layout::PxReference& px_reference(const layout::LayoutResult& result, int span, Deck deck) {
  return span_of(result, span).px[deck_index(deck)];
}

}  // namespace kelvarn::output
