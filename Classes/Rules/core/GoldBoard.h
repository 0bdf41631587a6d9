#pragma once
// Gold rules: entering a light tile raises it, a dark one lowers it (the
// other way round when inverted); a light and a dark tile of equal value
// turn gold and can no longer be entered; dead cells are never entered.
// Won when every live tile holds the marker's value.
#include "Rules/core/Position.h"

namespace puzzle {

template <class V>
struct GoldBoard : Position<V> {
    uint32_t dark = 0;
    uint32_t dead = 0;
    uint32_t gold = 0;
    uint32_t white = 0;  // the light look the tiles keep: light tiles no undo has touched
    bool inverted = false;

    GoldBoard() = default;
    // As built: no gold yet (the play screens form it at once, the gold
    // tutorial waits for the first move).
    explicit GoldBoard(const Layout<V>& level);

    // One whole turn, the only way a move is played, in this order: the
    // marker enters the neighbour in d (a light tile goes up, a dark one
    // down; the other way round when inverted), the win test, then gold
    // forming. Nothing changes past the edge, onto a dead cell or onto gold.
    Turn turn(int d);
    // Takes a turn back: the marker moves to the neighbour in d (gold or
    // dead alike) and the tile it leaves is reversed (reverseChange).
    // Nothing changes past the edge or for no direction. turnedGold: the
    // cells the recomputed gold added.
    Turn undoTurn(int d);
    // The gold a level starts with, formed from the start values' pairs
    // (the play screens form it at once, the gold tutorial leaves it to the
    // first turn). Returns the cells that turned.
    uint32_t formStartGold();
    // Reverses the change of entering cell and recomputes gold from pairs
    // alone; the cell loses its light look.
    void reverseChange(int cell);
    bool won() const;

    bool isGold(int cell) const { return gold >> cell & 1u; }
    bool isDark(int cell) const { return dark >> cell & 1u; }
    bool isDead(int cell) const { return dead >> cell & 1u; }
    bool isWhite(int cell) const { return white >> cell & 1u; }
    // A live tile of the other colour with the same value.
    bool hasInvertedPartner(int cell) const;

    // The turn's parts.
    bool step(int d);
    // Once gold exists only its value turns more tiles (the first gold tile
    // from row 0 gives it), else every light/dark pair of equal value turns.
    // Returns how many cells turned.
    int excludeBrickTiles();
    bool undo(int d);
};

extern template struct GoldBoard<int16_t>;
extern template struct GoldBoard<int32_t>;

}  // namespace puzzle
