#pragma once
// Gold rules: entering a light tile raises it, a dark one lowers it (the
// other way round when inverted); a light and a dark tile of equal value
// turn gold and can no longer be entered; dead cells are never entered.
// Won when every live tile holds the marker's value.
#include "core/Position.h"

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
    // forming. An inverted turn (the gold editor builds a level by playing
    // backwards from a solved board, which is all pairs) forms no gold.
    // Nothing changes past the edge, onto a dead cell or onto gold.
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

private:
    // The turn's parts.
    bool step(int d);
    // Once gold exists only its value turns more tiles (the first gold tile
    // from row 0 gives it), else every light/dark pair of equal value turns.
    // Returns how many cells turned.
    int excludeBrickTiles();
    bool undo(int d);
};

// The turn and its parts are inline: the solver and the tools call them in
// their innermost loops.

template <class V>
inline bool GoldBoard<V>::step(int d) {
    const int n = this->neighbour(d);
    if (n < 0 || isDead(n) || isGold(n)) return false;
    const int delta = isDark(n) ? -1 : 1;
    this->v[n] = static_cast<V>(this->v[n] + (inverted ? -delta : delta));
    this->pos = n;
    return true;
}

template <class V>
inline Turn GoldBoard<V>::turn(int d) {
    Turn t;
    if (!step(d)) return t;
    t.moved = true;
    t.won = won();
    if (inverted) return t;
    const uint32_t before = gold;
    excludeBrickTiles();
    t.turnedGold = gold & ~before;
    return t;
}

template <class V>
inline int GoldBoard<V>::excludeBrickTiles() {
    const int cells = this->grid.cells;
    const auto& v = this->v;
    uint32_t turned = 0;
    if (gold) {
        const V g = v[__builtin_ctz(gold)];
        for (int i = 0; i < cells; ++i)
            if (!isGold(i) && !isDead(i) && v[i] == g) turned |= bit(i);
    } else {
        // Every live dark tile against every live light one.
        const uint32_t live = (bit(cells) - 1) & ~dead;
        const uint32_t lights = live & ~dark;
        for (uint32_t ds = live & dark; ds; ds &= ds - 1) {
            const int i = __builtin_ctz(ds);
            for (uint32_t ls = lights; ls; ls &= ls - 1) {
                const int j = __builtin_ctz(ls);
                if (v[i] == v[j]) turned |= bit(i) | bit(j);
            }
        }
    }
    gold |= turned;
    return __builtin_popcount(turned);
}

template <class V>
inline bool GoldBoard<V>::won() const {
    if (this->pos < 0) return false;
    const V w = this->v[this->pos];
    for (int i = 0; i < this->grid.cells; ++i)
        if (!isDead(i) && this->v[i] != w) return false;
    return true;
}

extern template struct GoldBoard<int16_t>;
extern template struct GoldBoard<int32_t>;

}  // namespace puzzle
