#include "core/GoldBoard.h"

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
bool GoldBoard<V>::hasInvertedPartner(int cell) const {
    if (isDead(cell)) return false;
    for (int j = 0; j < this->grid.cells; ++j)
        if (j != cell && !isDead(j) && isDark(j) != isDark(cell) && this->v[j] == this->v[cell]) return true;
    return false;
}

template <class V>
void GoldBoard<V>::reverseChange(int cell) {
    const bool up = isDark(cell) != inverted;
    this->v[cell] = static_cast<V>(this->v[cell] + (up ? 1 : -1));
    // The tile is shown with its own colour again, which also ends a dead look.
    white &= ~bit(cell);
    dead &= ~bit(cell);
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
    reverseChange(this->pos);
    this->pos = n;
    return true;
}

template struct GoldBoard<int16_t>;
template struct GoldBoard<int32_t>;

}  // namespace puzzle
