/*
 * Applies the classic rules to a bare position, without tiles or animation. A step raises the tile
 * entered and an undo lowers the tile left, so an undo towards the previous tile cancels the step.
 */
#include "Rules/core/ClassicBoard.h"

namespace puzzle {

template <class V>
bool ClassicBoard<V>::step(int d) {
    const int n = this->neighbour(d);
    if (n < 0) return false;
    ++this->v[n];
    this->pos = n;
    return true;
}

template <class V>
bool ClassicBoard<V>::undo(int d) {
    const int n = this->neighbour(d);
    if (n < 0) return false;
    // Lowered before pos changes, because the tile to restore is the one being left.
    --this->v[this->pos];
    this->pos = n;
    return true;
}

template <class V>
Turn ClassicBoard<V>::turn(int d) {
    Turn t;
    if (!step(d)) return t;
    t.moved = true;
    t.won = won();
    return t;
}

template <class V>
Turn ClassicBoard<V>::undoTurn(int d) {
    Turn t;
    t.moved = undo(d);
    return t;
}

template <class V>
bool ClassicBoard<V>::won() const {
    // An empty board is never won, while a single tile wins at once.
    if (this->grid.cells == 0) return false;
    for (int i = 1; i < this->grid.cells; ++i)
        if (this->v[i] != this->v[0]) return false;
    return true;
}

template struct ClassicBoard<int16_t>;
template struct ClassicBoard<int32_t>;

}  // namespace puzzle
