#pragma once
// Classic rules: entering a tile raises it by one; won when every tile holds
// the value of the tile at row 0, column 0.
#include "core/Position.h"

namespace puzzle {

template <class V>
struct ClassicBoard : Position<V> {
    using Position<V>::Position;

    // One whole turn, the only way a move is played: the marker enters the
    // neighbour in d, which goes up by one, then the win test. Nothing
    // changes past the edge.
    Turn turn(int d);
    // Takes a turn back: the marker moves to the neighbour in d (the
    // opposite of the turn's direction) and the tile it leaves goes down by
    // one. Nothing changes past the edge or for no direction.
    Turn undoTurn(int d);
    bool won() const;

private:
    // The turn's parts.
    bool step(int d);
    bool undo(int d);
};

// The turn and its parts are inline: the solver and the tools call them in
// their innermost loops.

template <class V>
inline bool ClassicBoard<V>::step(int d) {
    const int n = this->neighbour(d);
    if (n < 0) return false;
    ++this->v[n];
    this->pos = n;
    return true;
}

template <class V>
inline Turn ClassicBoard<V>::turn(int d) {
    Turn t;
    if (!step(d)) return t;
    t.moved = true;
    t.won = won();
    return t;
}

template <class V>
inline bool ClassicBoard<V>::won() const {
    if (this->grid.cells == 0) return false;
    for (int i = 1; i < this->grid.cells; ++i)
        if (this->v[i] != this->v[0]) return false;
    return true;
}

extern template struct ClassicBoard<int16_t>;
extern template struct ClassicBoard<int32_t>;

}  // namespace puzzle
