#include "Rules.h"

namespace levelkit {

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

ClassicBoard::ClassicBoard(const Level& level) : grid(level.side), v(level.value), pos(level.start) {}

bool ClassicBoard::step(int d) {
    if (d < Right || d > Down) return false;
    const int n = grid.nb[pos][d];
    if (n < 0) return false;
    ++v[n];
    pos = n;
    return true;
}

bool ClassicBoard::undo(int d) {
    if (d < Right || d > Down) return false;
    const int n = grid.nb[pos][d];
    if (n < 0) return false;
    --v[pos];
    pos = n;
    return true;
}

bool ClassicBoard::won() const {
    for (int i = 1; i < grid.cells; ++i)
        if (v[i] != v[0]) return false;
    return true;
}

int ClassicBoard::highest() const {
    int h = v[0];
    for (int i = 1; i < grid.cells; ++i)
        if (v[i] > h) h = v[i];
    return h;
}

GoldBoard::GoldBoard(const Level& level) : grid(level.side), v(level.value), pos(level.start) {
    for (int i = 0; i < grid.cells; ++i) {
        if (level.kind[i] == Kind::Dark) dark |= 1u << i;
        else if (level.kind[i] == Kind::Dead) dead |= 1u << i;
        else white |= 1u << i;
    }
}

bool GoldBoard::step(int d) {
    if (d < Right || d > Down) return false;
    const int n = grid.nb[pos][d];
    if (n < 0 || isDead(n) || isGold(n)) return false;
    const int delta = isDark(n) ? -1 : 1;
    v[n] = static_cast<int16_t>(v[n] + (inverted ? -delta : delta));
    pos = n;
    return true;
}

int GoldBoard::excludeBrickTiles() {
    uint32_t turned = 0;
    if (gold) {
        // The first gold tile in row-major order from row 0 gives the value.
        const int first = __builtin_ctz(gold);
        const int g = v[first];
        for (int i = 0; i < grid.cells; ++i)
            if (!isGold(i) && !isDead(i) && v[i] == g) turned |= 1u << i;
    } else {
        for (int i = 0; i < grid.cells; ++i) {
            if (isDead(i)) continue;
            for (int j = 0; j < grid.cells; ++j) {
                if (j == i || isDead(j) || isDark(i) == isDark(j)) continue;
                if (v[i] == v[j]) {
                    turned |= 1u << i | 1u << j;
                }
            }
        }
    }
    gold |= turned;
    return __builtin_popcount(turned);
}

bool GoldBoard::hasInvertedPartner(int cell) const {
    if (isDead(cell)) return false;
    for (int j = 0; j < grid.cells; ++j)
        if (j != cell && !isDead(j) && isDark(j) != isDark(cell) && v[j] == v[cell]) return true;
    return false;
}

bool GoldBoard::undo(int d) {
    if (d < Right || d > Down) return false;
    const int n = grid.nb[pos][d];
    if (n < 0) return false;
    const int a = pos;
    v[a] = static_cast<int16_t>(v[a] + (isDark(a) ? 1 : -1));
    // setAsBlack with the tile's own flag: its light look flag is cleared.
    white &= ~(1u << a);
    for (int i = 0; i < grid.cells; ++i) {
        if (hasInvertedPartner(i)) {
            gold |= 1u << i;
        } else if (isGold(i)) {
            gold &= ~(1u << i);
            white &= ~(1u << i);
        }
    }
    pos = n;
    return true;
}

bool GoldBoard::won() const {
    const int w = v[pos];
    for (int i = 0; i < grid.cells; ++i)
        if (!isDead(i) && v[i] != w) return false;
    return true;
}

namespace {

// `settle` runs after each step's win test, as the play screen forms gold.
template <class Board, class Settle>
ReplayResult replayOn(Board& b, const std::string& moves, Settle settle) {
    ReplayResult r;
    if (b.won()) {
        r.alreadyWon = true;
        return r;
    }
    for (size_t k = 0; k < moves.size(); ++k) {
        if (!b.step(dirFromLetter(moves[k]))) {
            r.refusedAt = static_cast<int>(k);
            return r;
        }
        ++r.moves;
        if (b.won()) {
            r.wonAt = r.moves;
            return r;
        }
        settle(b);
    }
    return r;
}

}  // namespace

ReplayResult replay(const Level& level, Mode mode, const std::string& moves) {
    if (mode == Mode::Classic) {
        ClassicBoard b(level);
        return replayOn(b, moves, [](ClassicBoard&) {});
    }
    GoldBoard b(level);
    b.excludeBrickTiles();
    return replayOn(b, moves, [](GoldBoard& g) { g.excludeBrickTiles(); });
}

}  // namespace levelkit
