// The words of the girder data file that choose a layout and a deck, as
// enums read once by the girder data reader (stationing/girder_data).
#pragma once

#include <array>
#include <cstddef>

namespace kelvarn {

// How the girders of a span are laid out (line 1 of the girder file).
enum class LayoutMode {
  jx,  // "JX": each girder between the pier-line crossings of its own offset
  px,  // "PX": the girders of a deck parallel to the deck's reference chord
};

// One deck of a divided bridge.
enum class Deck { left, right };
inline constexpr std::array<Deck, 2> kDecks{Deck::left, Deck::right};

// The decks a span row carries (its sixth field).
enum class DeckSide {
  left,   // "Z" (or L)
  right,  // "Y" (or R)
  both,   // "ZY" (or LR), and every row without a sixth field
};

// The index of a deck in the per-deck arrays: 0 left, 1 right.
constexpr std::size_t deck_index(Deck deck) { return deck == Deck::left ? 0 : 1; }

// True when a span row of this side carries the deck.
constexpr bool on_deck(DeckSide side, Deck deck) {
  return side == DeckSide::both || (side == DeckSide::left) == (deck == Deck::left);
}

// The file's words, as the JSON result writes them.
constexpr const char* layout_mode_code(LayoutMode mode) { return mode == LayoutMode::jx ? "JX" : "PX"; }
constexpr const char* deck_side_code(DeckSide side) {
  return side == DeckSide::left ? "Z" : side == DeckSide::right ? "Y" : "ZY";
}

}  // namespace kelvarn
