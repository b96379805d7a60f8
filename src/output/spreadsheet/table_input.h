// The girder data and layout result as the two tables read them: spans,
// decks and the records addressed as on the sheet (span i, girder j, edge
// line e and point k from 1), every index checked, so that a result that
// does not hold what the table asks for fails with a Failure naming the
// entry instead of reading beyond an array.
#pragma once

#include <filesystem>
#include <string>

#include "layout/layout_model.h"
#include "stationing/girder_data.h"

namespace kelvarn::output {

// A layout that is not complete (no successful Initialize) is never written.
void require_complete(const layout::LayoutResult& result, const std::filesystem::path& path);

// The span count of the girder data.
int checked_span_count(const stationing::GirderData& data);

// The deck of span `span` (from 1) in the result; a Failure when the result
// holds no such span or no such deck of it.
const layout::DeckSpanLayout& deck_layout(const layout::LayoutResult& result, int span, Deck deck);

// Girder `girder` (from 1) of a span's deck; `what` names the quantity read
// from it ("girder_length_l") for the failure.
const layout::GirderLayout& girder_of(const layout::DeckSpanLayout& deck, const char* what, int span, int girder);

// Cantilever point `point` (from 1) of edge line m (1, 2 of the left deck;
// 3, 4 of the right) of a span's deck.
const layout::CantileverPoint& cantilever_of(const layout::DeckSpanLayout& deck, int span, int m, int point);

// The "PX" reference chord of a deck of span `span`.
const layout::PxReference& px_reference(const layout::LayoutResult& result, int span, Deck deck);

}  // namespace kelvarn::output
