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

    // False (nothing changed) past the edge, onto a dead cell or onto gold.
    bool step(int d);
    // Gold after a step: once gold exists only its value turns more tiles
    // (the first gold tile from row 0 gives it), else every light/dark pair
    // of equal value turns. Returns how many tiles turned.
    int excludeBrickTiles();
    // The marker moves to the neighbour (gold or dead alike) and the tile
    // it leaves is reversed. False past the edge or for no direction.
    bool undo(int d);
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
};

extern template struct GoldBoard<int16_t>;
extern template struct GoldBoard<int32_t>;

}  // namespace puzzle
