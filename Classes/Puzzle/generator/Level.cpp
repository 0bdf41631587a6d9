#include "Level.h"

#include <algorithm>

namespace puzzle::gen {

int oppositeDir(int d) {
    switch (d) {
        case Right: return Left;
        case Left: return Right;
        case Up: return Down;
        case Down: return Up;
        default: return None;
    }
}

int Level::neighbour(int i, int d) const {
    int r = row(i), c = col(i);
    switch (d) {
        case Right: c += 1; break;
        case Left: c -= 1; break;
        case Up: r += 1; break;
        case Down: r -= 1; break;
        default: return -1;
    }
    if (r < 0 || c < 0 || r >= side || c >= side) return -1;
    return r * side + c;
}

bool Level::hasKind(Kind k) const {
    for (int i = 0; i < cells(); ++i)
        if (kind[i] == k) return true;
    return false;
}

Level transformLevel(const Level& level, int symmetry) {
    Level t = level;
    const int n = level.side - 1;
    auto map = [&](int i) {
        int r = level.row(i), c = level.col(i);
        // Rotate (symmetry & 3) quarter turns, then mirror when bit 2 is set.
        for (int k = 0; k < (symmetry & 3); ++k) {
            const int nr = c, nc = n - r;
            r = nr;
            c = nc;
        }
        if (symmetry & 4) c = n - c;
        return r * level.side + c;
    };
    for (int i = 0; i < level.cells(); ++i) {
        const int j = map(i);
        t.value[j] = level.value[i];
        t.kind[j] = level.kind[i];
    }
    t.start = map(level.start);
    t.solution.clear();
    t.par = -1;
    return t;
}

std::string canonicalKey(const Level& level) {
    int low = kMaxValue;
    for (int i = 0; i < level.cells(); ++i)
        if (level.kind[i] != Kind::Dead) low = std::min<int>(low, level.value[i]);
    std::string best;
    for (int s = 0; s < 8; ++s) {
        const Level t = transformLevel(level, s);
        std::string key = std::to_string(t.side) + ":" + std::to_string(t.start) + ":";
        for (int i = 0; i < t.cells(); ++i) {
            // Both rule sets only compare values, so a board shifted by a
            // constant is the same puzzle; a dead cell's value never counts.
            const int v = t.kind[i] == Kind::Dead ? 0 : t.value[i] - low;
            key += std::to_string(v);
            key += "ldx"[static_cast<int>(t.kind[i])];
        }
        if (best.empty() || key < best) best = key;
    }
    return best;
}

}  // namespace puzzle::gen
