#pragma once
// Classic rules: entering a tile raises it by one; won when every tile holds
// the value of the tile at row 0, column 0.
#include "Rules/core/Position.h"

namespace puzzle {

template <class V>
struct ClassicBoard : Position<V> {
    using Position<V>::Position;

    // The marker enters the neighbour, which goes up by one. False (nothing
    // changed) past the edge.
    bool step(int d);
    // The marker moves to the neighbour, the tile it leaves goes down by
    // one. False (nothing changed) past the edge or for no direction.
    bool undo(int d);
    bool won() const;
};

extern template struct ClassicBoard<int16_t>;
extern template struct ClassicBoard<int32_t>;

}  // namespace puzzle
