#include "core/Position.h"

namespace puzzle {

Grid::Grid(int s) : side(s), cells(s * s) {
    for (int i = 0; i < cells; ++i) {
        const int r = i / s, c = i % s;
        nb[i][None] = -1;
        nb[i][Right] = static_cast<int8_t>(c + 1 < s ? i + 1 : -1);
        nb[i][Left] = static_cast<int8_t>(c > 0 ? i - 1 : -1);
        nb[i][Up] = static_cast<int8_t>(r + 1 < s ? i + s : -1);
        nb[i][Down] = static_cast<int8_t>(r > 0 ? i - s : -1);
    }
}

template <class V>
int Position<V>::highest() const {
    int h = v[0];
    for (int i = 1; i < grid.cells; ++i)
        if (v[i] > h) h = v[i];
    return h;
}

template struct Position<int16_t>;
template struct Position<int32_t>;

}  // namespace puzzle
