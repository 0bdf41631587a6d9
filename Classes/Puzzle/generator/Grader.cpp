#include "Grader.h"

#include <algorithm>
#include <vector>

#include "Replay.h"

namespace puzzle::gen {

namespace {

// How far the numbers are from being all equal, as the player sees them:
// the fewest unit changes to a common value, ignoring colours and gold.
int spread(const GoldBoard& b) {
    std::vector<int> values;
    for (int i = 0; i < b.grid.cells; ++i)
        if (!b.isDead(i)) values.push_back(b.v[i]);
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    const int median = values[values.size() / 2];
    int sum = 0;
    for (int v : values) sum += v > median ? v - median : median - v;
    return sum;
}

// Steps from the marker to every cell through the cells in open.
void distances(const GoldBoard& b, uint32_t open, int* dist) {
    for (int i = 0; i < b.grid.cells; ++i) dist[i] = 1 << 20;
    int queue[kMaxCells], head = 0, tail = 0;
    dist[b.pos] = 0;
    queue[tail++] = b.pos;
    while (head < tail) {
        const int c = queue[head++];
        for (int d = Right; d <= Down; ++d) {
            const int n = b.grid.nb[c][d];
            if (n >= 0 && (open >> n & 1u) && dist[n] > dist[c] + 1) {
                dist[n] = dist[c] + 1;
                queue[tail++] = n;
            }
        }
    }
}

bool goldBlocksAWay(const GoldBoard& b, int target) {
    int walled[kMaxCells], free[kMaxCells];
    distances(b, ~(b.gold | b.dead), walled);
    distances(b, ~b.dead, free);
    for (int i = 0; i < b.grid.cells; ++i)
        if (!b.isDead(i) && !b.isGold(i) && b.v[i] != target && walled[i] > free[i]) return true;
    return false;
}

}  // namespace

bool wonByOneDirection(const Level& level, Mode mode) {
    for (int d = Right; d <= Down; ++d) {
        const std::string moves(static_cast<size_t>(level.side), dirLetter(d));
        if (replay(level, mode, moves).wonAt > 0) return true;
    }
    return false;
}

Grade gradeLevel(const Level& level, Mode mode, uint64_t maxNodes) {
    Grade g;
    g.side = level.side;
    g.par = static_cast<int>(level.solution.size());
    g.ok = true;
    for (int i = 0; i < level.cells(); ++i) {
        if (level.kind[i] == Kind::Dark) ++g.darks;
        if (level.kind[i] == Kind::Dead) ++g.deads;
    }
    g.oneDirection = wonByOneDirection(level, mode);

    if (mode == Mode::Classic) {
        ClassicBoard b(level);
        // The target: where the solution ends.
        ClassicBoard end = b;
        for (char c : level.solution) end.turn(dirFromLetter(c));
        const int w = end.v[0];
        for (size_t k = 0; k < level.solution.size(); ++k) {
            const int high = b.highest();
            for (int d = Right; d <= Down; ++d) {
                ClassicBoard next = b;
                if (!next.turn(d).moved) continue;
                if (b.v[next.pos] >= high) continue;
                ++g.tempting;
                const int can = classicCanReach(next, w, maxNodes);
                if (can < 0) g.ok = false;
                if (can == 0) ++g.traps;
            }
            b.turn(dirFromLetter(level.solution[k]));
        }
    } else {
        GoldBoard b(level);
        b.formStartGold();
        const int par = g.par;
        GoldBoard end = b;
        for (char c : level.solution) end.turn(dirFromLetter(c));
        const int target = end.v[end.pos];
        for (int k = 0; k < par; ++k) {
            if (b.gold) g.goldBeforeWin = true;
            if (b.gold && goldBlocksAWay(b, target)) ++g.goldBlocks;
            const int before = spread(b);
            for (int d = Right; d <= Down; ++d) {
                GoldBoard next = b;
                const puzzle::Turn turn = next.turn(d);
                if (!turn.moved) continue;
                if (spread(next) >= before) continue;
                ++g.tempting;
                if (turn.won) continue;
                const int left = par - k - 1;
                const int dist = goldDistance(next, left, maxNodes);
                if (dist == -2) g.ok = false;
                if (dist != left) ++g.traps;
            }
            b.turn(dirFromLetter(level.solution[static_cast<size_t>(k)]));
        }
    }
    g.trapShare = g.tempting ? static_cast<double>(g.traps) / g.tempting : 0.0;
    g.score = g.par * (1.0 + 2.0 * g.trapShare);
    return g;
}

}  // namespace puzzle::gen
