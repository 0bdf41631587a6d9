/*
 * Applies the gold rules to a position whose cell states are bit masks, one bit per cell. A turn
 * steps, tests for the win and then forms gold; an undo reverses the tile being left and
 * recomputes gold from the pairs on the board. Gold blocks a step but not an undo.
 */
#include "Rules/core/GoldBoard.h"

namespace puzzle {

template <class V>
GoldBoard<V>::GoldBoard(const Layout<V>& level) : Position<V>(level) {
    for (int i = 0; i < this->grid.cells; ++i) {
        if (level.kind[i] == Kind::Dark) dark |= bit(i);
        else if (level.kind[i] == Kind::Dead) dead |= bit(i);
        else white |= bit(i);
    }
}

template <class V>
bool GoldBoard<V>::step(int d) {
    const int n = this->neighbour(d);
    if (n < 0 || isDead(n) || isGold(n)) return false;
    // A dark 5 becomes 4 when entered, or 6 when inverted; a light 5 becomes 6, or 4 when
    // inverted.
    const int delta = isDark(n) ? -1 : 1;
    this->v[n] = static_cast<V>(this->v[n] + (inverted ? -delta : delta));
    this->pos = n;
    return true;
}

template <class V>
Turn GoldBoard<V>::turn(int d) {
    Turn t;
    if (!step(d)) return t;
    t.moved = true;
    t.won = won();
    const uint32_t before = gold;
    excludeBrickTiles();
    t.turnedGold = gold & ~before;
    return t;
}

template <class V>
Turn GoldBoard<V>::undoTurn(int d) {
    Turn t;
    const uint32_t before = gold;
    if (!undo(d)) return t;
    t.moved = true;
    t.turnedGold = gold & ~before;
    return t;
}

template <class V>
uint32_t GoldBoard<V>::formStartGold() {
    const uint32_t before = gold;
    excludeBrickTiles();
    return gold & ~before;
}

template <class V>
int GoldBoard<V>::excludeBrickTiles() {
    const int cells = this->grid.cells;
    const auto& v = this->v;
    uint32_t turned = 0;
    if (gold) {
        // Gold tiles share one value here, so the lowest gold cell can supply it. A tile of either
        // colour joins on that value alone.
        const V g = v[__builtin_ctz(gold)];
        for (int i = 0; i < cells; ++i)
            if (!isGold(i) && !isDead(i) && v[i] == g) turned |= bit(i);
    } else {
        // Every live dark tile against every live light one.
        const uint32_t live = (bit(cells) - 1) & ~dead;
        const uint32_t lights = live & ~dark;
        // Clearing the lowest set bit each round visits just the dark cells, and the inner loop
        // does the same for the light ones. With dark 3 and 5 in cells 0 and 1 and light 3 and 4
        // in cells 2 and 3, cells 0 and 2 turn.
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
bool GoldBoard<V>::hasInvertedPartner(int cell) const {
    if (isDead(cell)) return false;
    for (int j = 0; j < this->grid.cells; ++j)
        if (j != cell && !isDead(j) && isDark(j) != isDark(cell) && this->v[j] == this->v[cell]) return true;
    return false;
}

template <class V>
void GoldBoard<V>::reverseChange(int cell) {
    // The opposite of step's change: a light 4 goes back to 3 and a dark 4 to 5, the other way
    // round when inverted.
    const bool up = isDark(cell) != inverted;
    this->v[cell] = static_cast<V>(this->v[cell] + (up ? 1 : -1));
    // The tile is shown with its own colour again, which also ends a dead look.
    white &= ~bit(cell);
    dead &= ~bit(cell);
    // Runs after the value and the dead bit have changed, since both decide who has a partner. The
    // partner test does not read gold, so the mask can be edited during the loop. A pair turns
    // gold here even if its value differs from that of existing gold.
    for (int i = 0; i < this->grid.cells; ++i) {
        if (hasInvertedPartner(i)) {
            gold |= bit(i);
        } else if (isGold(i)) {
            gold &= ~bit(i);
            white &= ~bit(i);
        }
    }
}

template <class V>
bool GoldBoard<V>::undo(int d) {
    const int n = this->neighbour(d);
    if (n < 0) return false;
    // Must come before pos moves, as it reverses the tile being left.
    reverseChange(this->pos);
    this->pos = n;
    return true;
}

template <class V>
bool GoldBoard<V>::won() const {
    // Without a marker there is no value to compare with. Gold tiles count like other live ones;
    // dead cells are skipped.
    if (this->pos < 0) return false;
    const V w = this->v[this->pos];
    for (int i = 0; i < this->grid.cells; ++i)
        if (!isDead(i) && this->v[i] != w) return false;
    return true;
}

template struct GoldBoard<int16_t>;
template struct GoldBoard<int32_t>;

}  // namespace puzzle
