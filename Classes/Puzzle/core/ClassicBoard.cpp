#include "core/ClassicBoard.h"

namespace puzzle {

template <class V>
bool ClassicBoard<V>::undo(int d) {
    const int n = this->neighbour(d);
    if (n < 0) return false;
    --this->v[this->pos];
    this->pos = n;
    return true;
}

template <class V>
Turn ClassicBoard<V>::undoTurn(int d) {
    Turn t;
    t.moved = undo(d);
    return t;
}

template struct ClassicBoard<int16_t>;
template struct ClassicBoard<int32_t>;

}  // namespace puzzle
