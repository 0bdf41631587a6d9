#include "solver/Solver.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "solver/KeyTable.h"

namespace puzzle {

char dirLetter(int d) {
    switch (d) {
        case Right: return 'R';
        case Left: return 'L';
        case Up: return 'U';
        case Down: return 'D';
        default: return '?';
    }
}

int dirFromLetter(char c) {
    switch (c) {
        case 'R': return Right;
        case 'L': return Left;
        case 'U': return Up;
        case 'D': return Down;
        default: return None;
    }
}

const char* statusText(SolveStatus s) {
    switch (s) {
        case SolveStatus::Solved: return "solved";
        case SolveStatus::AlreadyWon: return "already won at the start";
        case SolveStatus::Unsolvable: return "unsolvable";
        case SolveStatus::OutOfBounds: return "not solvable within the search bounds";
    }
    return "?";
}

namespace {

int colourOf(const Grid& g, int cell) { return (cell / g.side + cell % g.side) & 1; }
bool degreesAllow(const Grid& g, const uint8_t* e, int pos);

// ---- classic ---------------------------------------------------------------

// Finds a walk from the marker that enters every cell exactly demand[c]
// times. The grid is bipartite, so entries alternate colours (checked once
// at the root); inside the search only cells still below the target may be
// entered, they must stay connected to the marker, and a cell cannot need
// more entries than its neighbours can feed it.
class ClassicWalk {
public:
    ClassicWalk(const Grid& grid, const std::array<int16_t, kMaxCells>& demand, int pos, uint64_t maxNodes,
                uint64_t maxStates = SolveLimits{}.maxStates)
        : g_(grid), pos_(pos), maxNodes_(maxNodes), maxStates_(maxStates) {
        remaining_ = 0;
        for (int i = 0; i < g_.cells; ++i) {
            e_[i] = static_cast<uint8_t>(demand[i]);
            remaining_ += demand[i];
        }
    }

    // 1 found, 0 none, -1 node limit.
    int run(std::string* walk) {
        if (remaining_ == 0) return 1;
        if (!feasible() || !degreesAllow(g_, e_, pos_)) return 0;
        limit_ = maxNodes_;
        const bool found = dfs();
        if (aborted_) return -1;
        if (found && walk) {
            walk->clear();
            for (auto it = path_.rbegin(); it != path_.rend(); ++it) walk->push_back(dirLetter(*it));
        }
        return found ? 1 : 0;
    }

    uint64_t nodes() const { return nodes_; }

private:
    bool feasible() {
        uint32_t need = 0;
        for (int i = 0; i < g_.cells; ++i)
            if (e_[i]) need |= 1u << i;
        // Reach and cut cells in one depth-first pass from the marker.
        graph_ = need | 1u << pos_;
        visited_ = 0;
        clock_ = 0;
        cutFailed_ = false;
        tarjan(pos_, -1);
        if (cutFailed_ || (visited_ & need) != need) return false;
        // Feeding: each entry of c comes from a neighbour's entry or from the
        // marker's cell; each entry but the walk's last leaves to one.
        int ends = 0;
        for (int c = 0; c < g_.cells; ++c) {
            if (!e_[c]) continue;
            int sum = 0;
            bool nextToMarker = false;
            for (int d = Right; d <= Down; ++d) {
                const int n = g_.nb[c][d];
                if (n < 0) continue;
                sum += e_[n];
                if (n == pos_) nextToMarker = true;
            }
            if (e_[c] > sum + (nextToMarker ? 1 : 0)) return false;
            if (e_[c] > sum && ++ends > 1) return false;
        }
        return true;
    }

    // A cell a whose removal cuts off parts of the region: each part is
    // reached only through a, once per visit (a segment), and a segment
    // that comes back enters one more cell of the colour next to a than of
    // a's own colour. So a part whose balance is below zero cannot be
    // finished, only one part can have balance zero (it must be the last),
    // and a needs at least one entry per segment. Returns the signed demand
    // sum of c's subtree (colour 0 counts +, colour 1 counts -).
    int tarjan(int c, int parent) {
        visited_ |= 1u << c;
        disc_[c] = low_[c] = clock_++;
        int sum = colourOf(g_, c) == 0 ? e_[c] : -e_[c];
        int segments = 0, lastParts = 0;
        const int colourC = colourOf(g_, c);
        for (int d = Right; d <= Down; ++d) {
            const int n = g_.nb[c][d];
            if (n < 0 || !(graph_ >> n & 1u) || n == parent) continue;
            if (visited_ >> n & 1u) {
                low_[c] = std::min(low_[c], disc_[n]);
                continue;
            }
            const int part = tarjan(n, c);
            sum += part;
            low_[c] = std::min(low_[c], low_[n]);
            if (c != pos_ && low_[n] >= disc_[c]) {
                const int balance = colourC ? part : -part;
                if (balance < 0) cutFailed_ = true;
                if (balance == 0 && ++lastParts > 1) cutFailed_ = true;
                segments += balance > 1 ? balance : 1;
            }
        }
        if (segments > e_[c]) cutFailed_ = true;
        return sum;
    }

    Key key() const {
        uint8_t bytes[32] = {};
        std::copy(e_, e_ + g_.cells, bytes);
        bytes[31] = static_cast<uint8_t>(pos_);
        return packKey(bytes, 32);
    }

    bool dfs() {
        if (remaining_ == 0) return true;
        if (++nodes_ > limit_) {
            aborted_ = true;
            return false;
        }
        const Key k = key();
        if (failed_.find(k) >= 0) return false;

        // Warnsdorff's rule: the neighbour with the fewest ways on first (it
        // is the likeliest to be cut off), then the most needed one.
        int order[4], rank[4], count = 0;
        for (int d = Right; d <= Down; ++d) {
            const int n = g_.nb[pos_][d];
            if (n < 0 || !e_[n]) continue;
            int onward = 0;
            for (int d2 = Right; d2 <= Down; ++d2) {
                const int m = g_.nb[n][d2];
                if (m >= 0 && e_[m] > (m == n ? 1 : 0)) ++onward;
            }
            rank[count] = onward * 256 - e_[n];
            order[count++] = d;
        }
        for (int a = 1; a < count; ++a)
            for (int b = a; b > 0 && rank[b] < rank[b - 1]; --b) {
                std::swap(rank[b], rank[b - 1]);
                std::swap(order[b], order[b - 1]);
            }
        for (int k2 = 0; k2 < count; ++k2) {
            const int d = order[k2];
            const int n = g_.nb[pos_][d];
            const int from = pos_;
            --e_[n];
            --remaining_;
            pos_ = n;
            if ((remaining_ == 0 || feasible()) && dfs()) {
                path_.push_back(d);
                return true;
            }
            pos_ = from;
            ++remaining_;
            ++e_[n];
            if (aborted_) return false;
        }
        if (failed_.size() < maxStates_) failed_.insert(k);
        return false;
    }

    const Grid& g_;
    uint64_t limit_ = 0;
    uint32_t graph_ = 0, visited_ = 0;
    int clock_ = 0;
    bool cutFailed_ = false;
    int disc_[kMaxCells] = {}, low_[kMaxCells] = {};
    uint8_t e_[kMaxCells] = {};
    int pos_;
    int remaining_;
    uint64_t maxNodes_;
    uint64_t maxStates_;
    uint64_t nodes_ = 0;
    bool aborted_ = false;
    KeyTable failed_;
    std::vector<int> path_;
};

// The walk's steps form a multiset of grid edges in which cell c has degree
// 2 e(c), plus one at the marker's cell, minus one at the walk's last cell.
// On the bipartite grid that is a transportation problem: when no last cell
// lets the degrees be met, no walk exists. Cheap, and it settles most
// targets that the walk search would otherwise have to exhaust.
bool degreesAllow(const Grid& g, const uint8_t* e, int pos) {
    const int n = g.cells;
    const int source = n, sink = n + 1;
    int cap[kMaxCells + 2][kMaxCells + 2];
    for (int t = 0; t < n; ++t) {
        if (!e[t]) continue;
        int need = 0;
        for (int a = 0; a < n + 2; ++a)
            for (int b = 0; b < n + 2; ++b) cap[a][b] = 0;
        int blackTotal = 0, whiteTotal = 0;
        for (int c = 0; c < n; ++c) {
            const int deg = 2 * e[c] + (c == pos ? 1 : 0) - (c == t ? 1 : 0);
            if (colourOf(g, c) == 0) {
                cap[source][c] = deg;
                blackTotal += deg;
                for (int d = Right; d <= Down; ++d)
                    if (g.nb[c][d] >= 0) cap[c][g.nb[c][d]] = 1 << 20;
            } else {
                cap[c][sink] = deg;
                whiteTotal += deg;
            }
        }
        if (blackTotal != whiteTotal) continue;
        need = blackTotal;
        int flow = 0;
        for (;;) {
            int prev[kMaxCells + 2];
            for (int i = 0; i < n + 2; ++i) prev[i] = -1;
            int queue[kMaxCells + 2], head = 0, tail = 0;
            queue[tail++] = source;
            prev[source] = source;
            while (head < tail && prev[sink] < 0) {
                const int a = queue[head++];
                for (int b = 0; b < n + 2; ++b)
                    if (prev[b] < 0 && cap[a][b] > 0) {
                        prev[b] = a;
                        queue[tail++] = b;
                    }
            }
            if (prev[sink] < 0) break;
            int push = 1 << 20;
            for (int b = sink; b != source; b = prev[b]) push = std::min(push, cap[prev[b]][b]);
            for (int b = sink; b != source; b = prev[b]) {
                cap[prev[b]][b] -= push;
                cap[b][prev[b]] += push;
            }
            flow += push;
        }
        if (flow == need) return true;
    }
    return false;
}

// Entries into the marker's colour and the other colour must be floor and
// ceil of half the walk.
bool parityAllows(const Grid& g, const std::array<int16_t, kMaxCells>& demand, int pos) {
    int same = 0, other = 0;
    for (int i = 0; i < g.cells; ++i) (colourOf(g, i) == colourOf(g, pos) ? same : other) += demand[i];
    return other - same == 0 || other - same == 1;
}

}  // namespace

int classicCanReach(const ClassicState& board, int w, uint64_t maxNodes, std::string* walk) {
    std::array<int16_t, kMaxCells> demand{};
    for (int i = 0; i < board.grid.cells; ++i) {
        demand[i] = static_cast<int16_t>(w - board.v[i]);
        if (demand[i] < 0) return 0;
        if (demand[i] > 255) return -1;
    }
    if (!parityAllows(board.grid, demand, board.pos)) return 0;
    ClassicWalk search(board.grid, demand, board.pos, maxNodes);
    return search.run(walk);
}

namespace {

// The smallest common value w >= every value that a walk can reach, where
// each move raises the entered cell by one and `holes` are never entered.
// Classic levels have no holes; gold levels of one colour are the same
// problem (dark values negated).
SolveResult solveWalk(const Grid& g, const std::array<int16_t, kMaxCells>& v, uint32_t holes, int pos,
                      const SolveLimits& limits) {
    SolveResult r;
    int high = INT_MIN;
    for (int i = 0; i < g.cells; ++i)
        if (!(holes >> i & 1u)) high = std::max<int>(high, v[i]);
    // How the colour balance moves as the target rises: on odd boards it
    // moves by one per step, so at most two targets pass the parity test.
    int sameCells = 0, otherCells = 0;
    for (int i = 0; i < g.cells; ++i)
        if (!(holes >> i & 1u)) (colourOf(g, i) == colourOf(g, pos) ? sameCells : otherCells)++;
    const int drift = otherCells - sameCells;
    bool limited = false;
    bool exhausted = false;  // every target that parity allows was tried
    for (int w = high; w <= high + limits.maxRaise; ++w) {
        int same = 0, other = 0, total = 0;
        std::array<int16_t, kMaxCells> demand{};
        for (int i = 0; i < g.cells; ++i) {
            if (holes >> i & 1u) continue;
            demand[i] = static_cast<int16_t>(w - v[i]);
            (colourOf(g, i) == colourOf(g, pos) ? same : other) += demand[i];
            total += demand[i];
        }
        const int balance = other - same;
        if (balance != 0 && balance != 1) {
            // Past the window and moving away from it: no later target fits.
            if (drift == 0 || (drift > 0 && balance > 1) || (drift < 0 && balance < 0)) {
                exhausted = true;
                break;
            }
            continue;
        }
        if (*std::max_element(demand.begin(), demand.begin() + g.cells) > 255) {
            limited = true;
            break;
        }
        const uint64_t budget = limits.maxNodes > r.nodes ? limits.maxNodes - r.nodes : 0;
        ClassicWalk search(g, demand, pos, budget, limits.maxStates);
        std::string walk;
        const int found = search.run(&walk);
        r.nodes += search.nodes();
        if (found < 0) {
            limited = true;
            break;
        }
        if (found == 1) {
            r.status = SolveStatus::Solved;
            r.par = total;
            r.solution = walk;
            r.target = w;
            return r;
        }
    }
    r.status = (exhausted && !limited) ? SolveStatus::Unsolvable : SolveStatus::OutOfBounds;
    return r;
}

}  // namespace

SolveResult solveClassic(const LevelLayout& level, const SolveLimits& limits) {
    return solveClassicFrom(ClassicState(level), limits);
}

SolveResult solveClassicFrom(const ClassicState& board, const SolveLimits& limits) {
    if (board.won()) {
        SolveResult r;
        r.status = SolveStatus::AlreadyWon;
        r.par = 0;
        r.target = board.v[0];
        return r;
    }
    return solveWalk(board.grid, board.v, 0, board.pos, limits);
}

// ---- gold ------------------------------------------------------------------

namespace {

// Which cells the marker can still enter, now or later: gold tiles and dead
// cells never become enterable again.
uint32_t reachable(const GoldState& b) {
    const uint32_t open = ~(b.gold | b.dead);
    uint32_t seen = 0;
    int stack[kMaxCells];
    int top = 0;
    auto push = [&](int c) {
        for (int d = Right; d <= Down; ++d) {
            const int n = b.grid.nb[c][d];
            if (n >= 0 && (open >> n & 1u) && !(seen >> n & 1u)) {
                seen |= 1u << n;
                stack[top++] = n;
            }
        }
    };
    push(b.pos);
    while (top) push(stack[--top]);
    return seen;
}

// The fewest moves that bring every open tile to w, or INT_MAX.
int costFor(const GoldState& b, int w) {
    const int posColour = colourOf(b.grid, b.pos);
    int same = 0, other = 0;
    for (int i = 0; i < b.grid.cells; ++i) {
        if (b.isDead(i) || b.isGold(i)) continue;
        const int d = b.isDark(i) ? b.v[i] - w : w - b.v[i];
        if (d < 0) return INT_MAX;
        (colourOf(b.grid, i) == posColour ? same : other) += d;
    }
    // Entries alternate colours, starting with the other colour.
    return std::max({same + other, 2 * other - 1, 2 * same});
}

}  // namespace

int goldLowerBound(const GoldState& b) {
    const uint32_t reach = reachable(b);
    bool fixed = false;
    int fixedValue = 0;
    auto fix = [&](int v) {
        if (fixed && fixedValue != v) return false;
        fixed = true;
        fixedValue = v;
        return true;
    };
    int lo = INT_MIN, hi = INT_MAX;
    bool any = false;
    for (int i = 0; i < b.grid.cells; ++i) {
        if (b.isDead(i)) continue;
        if (b.isGold(i)) {
            if (!fix(b.v[i])) return -1;
            continue;
        }
        any = true;
        if (b.isDark(i)) hi = std::min<int>(hi, b.v[i]);
        else lo = std::max<int>(lo, b.v[i]);
        // A tile the marker can never enter again keeps its value.
        if (!(reach >> i & 1u) && !fix(b.v[i])) return -1;
    }
    if (!any) return 0;
    if (fixed) {
        if (fixedValue < lo || fixedValue > hi) return -1;
        const int c = costFor(b, fixedValue);
        return c == INT_MAX ? -1 : c;
    }
    if (lo == INT_MIN) lo = hi;  // dark tiles only: the cheapest target is their lowest value
    if (hi == INT_MAX) hi = lo;  // light tiles only: their highest value
    if (lo > hi) return -1;
    int best = INT_MAX;
    for (int w = lo; w <= hi; ++w) best = std::min(best, costFor(b, w));
    return best == INT_MAX ? -1 : best;
}

namespace {

struct GoldNode {
    int32_t parent;
    int16_t g;
    int8_t move;
};

class GoldSearch {
public:
    GoldSearch(const GoldState& start, uint64_t maxNodes, uint64_t maxStates = SolveLimits{}.maxStates)
        : start_(start), maxNodes_(maxNodes), maxStates_(maxStates) {
        // Values stay between the lowest and highest start value, give or
        // take what a target beyond them needs; keys hold them in bytes.
        int low = INT_MAX, high = INT_MIN;
        for (int i = 0; i < start.grid.cells; ++i) {
            if (start.isDead(i)) continue;
            low = std::min<int>(low, start.v[i]);
            high = std::max<int>(high, start.v[i]);
        }
        base_ = low - 100;
        if (high - base_ > 250) tooWide_ = true;
    }

    // Distance, -1 none within limit, -2 node limit.
    int run(int limit, std::string* walk) {
        if (tooWide_) return -2;
        if (start_.won()) {
            if (walk) walk->clear();
            return 0;
        }
        const int h0 = goldLowerBound(start_);
        if (h0 < 0 || h0 > limit) return -1;
        buckets_.assign(static_cast<size_t>(limit) + 2, {});
        table_.insert(pack(start_));
        nodes_.push_back({-1, 0, 0});
        buckets_[h0].push_back(0);
        for (int f = h0; f <= limit; ++f) {
            auto& bucket = buckets_[f];
            while (!bucket.empty()) {
                const uint32_t idx = bucket.back();
                bucket.pop_back();
                const GoldNode node = nodes_[idx];
                GoldState b = unpack(table_.key(idx));
                if (++expanded_ > maxNodes_) return -2;
                for (int d = Right; d <= Down; ++d) {
                    GoldState next = b;
                    const Turn turn = next.turn(d);
                    if (!turn.moved) continue;
                    const int g = node.g + 1;
                    if (turn.won) {
                        if (walk) {
                            walk->assign(1, dirLetter(d));
                            for (int32_t p = static_cast<int32_t>(idx); nodes_[p].parent >= 0; p = nodes_[p].parent)
                                walk->push_back(dirLetter(nodes_[p].move));
                            std::reverse(walk->begin(), walk->end());
                        }
                        return g;
                    }
                    const int h = goldLowerBound(next);
                    if (h < 0 || g + h > limit) continue;
                    bool outside = false;
                    for (int i = 0; i < next.grid.cells; ++i)
                        if (!next.isDead(i) && (next.v[i] - base_ < 0 || next.v[i] - base_ > 255)) outside = true;
                    if (outside) {
                        clipped_ = true;
                        continue;
                    }
                    if (table_.size() >= maxStates_) return -2;
                    const auto [ni, fresh] = table_.insert(pack(next));
                    if (!fresh) continue;  // consistent bound: the first visit was cheapest
                    nodes_.push_back({static_cast<int32_t>(idx), static_cast<int16_t>(g), static_cast<int8_t>(d)});
                    buckets_[g + h].push_back(ni);
                }
            }
        }
        return -1;
    }

    bool clipped() const { return clipped_; }
    uint64_t expanded() const { return expanded_; }

private:
    Key pack(const GoldState& b) const {
        uint8_t bytes[32] = {};
        for (int i = 0; i < b.grid.cells; ++i)
            bytes[i] = b.isDead(i) ? 0 : static_cast<uint8_t>(b.v[i] - base_);
        bytes[25] = static_cast<uint8_t>(b.pos);
        std::memcpy(bytes + 26, &b.gold, 4);
        return packKey(bytes, 32);
    }
    GoldState unpack(const Key& k) const {
        GoldState b = start_;
        uint8_t bytes[32];
        std::memcpy(bytes, k.data(), 32);
        for (int i = 0; i < b.grid.cells; ++i)
            if (!b.isDead(i)) b.v[i] = static_cast<int16_t>(bytes[i] + base_);
        b.pos = bytes[25];
        std::memcpy(&b.gold, bytes + 26, 4);
        return b;
    }

    GoldState start_;
    uint64_t maxNodes_;
    uint64_t maxStates_;
    int base_ = 0;
    bool tooWide_ = false;
    bool clipped_ = false;
    uint64_t expanded_ = 0;
    KeyTable table_;
    std::vector<GoldNode> nodes_;
    std::vector<std::vector<uint32_t>> buckets_;
};

}  // namespace

int goldDistance(const GoldState& board, int limit, uint64_t maxNodes, std::string* walk, uint64_t* nodes) {
    GoldSearch search(board, maxNodes);
    const int d = search.run(limit, walk);
    if (nodes) *nodes = search.expanded();
    if (d == -1 && search.clipped()) return -2;
    return d;
}

SolveResult solveGold(const LevelLayout& level, const SolveLimits& limits) {
    GoldState board(level);
    board.formStartGold();
    return solveGoldFrom(board, limits);
}

SolveResult solveGoldFrom(const GoldState& board, const SolveLimits& limits) {
    SolveResult r;
    if (board.won()) {
        r.status = SolveStatus::AlreadyWon;
        r.par = 0;
        r.target = board.v[board.pos];
        return r;
    }
    // With one colour only no gold can form, and the target is unbounded:
    // that is the classic walk problem with dead cells as holes.
    uint32_t lights = 0, darks = 0;
    for (int i = 0; i < board.grid.cells; ++i)
        if (!board.isDead(i)) (board.isDark(i) ? darks : lights) |= 1u << i;
    if (!lights || !darks) {
        std::array<int16_t, kMaxCells> v = board.v;
        if (!lights)
            for (int i = 0; i < board.grid.cells; ++i) v[i] = static_cast<int16_t>(-v[i]);
        r = solveWalk(board.grid, v, board.dead, board.pos, limits);
        if (!lights) r.target = -r.target;
        return r;
    }
    // Every move changes one value by one, so no win lies beyond this.
    const int limit = 7000;
    GoldSearch search(board, limits.maxNodes, limits.maxStates);
    std::string walk;
    const int d = search.run(limit, &walk);
    r.nodes = search.expanded();
    if (d >= 0) {
        r.status = SolveStatus::Solved;
        r.par = d;
        r.solution = walk;
        GoldState end = board;
        for (char c : walk) end.turn(dirFromLetter(c));
        r.target = end.v[end.pos];
    } else {
        r.status = (d == -1 && !search.clipped()) ? SolveStatus::Unsolvable : SolveStatus::OutOfBounds;
    }
    return r;
}

}  // namespace puzzle
