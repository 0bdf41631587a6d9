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

// ---- classic ---------------------------------------------------------------

// Does a walk from the marker exist that enters every cell c exactly
// demand[c] times? A walk is an Euler trail of the multiset of grid steps it
// takes, so it exists exactly when some multiset of grid edges gives cell c
// the degree 2 demand[c] (+1 at the marker's cell, -1 at the walk's last
// cell) and joins every cell it touches. The degrees are a transportation
// problem on the bipartite grid (a max flow, which also picks the end);
// joining is won by branching on the edges across a cut the flow left
// empty: every joined answer uses one of them. Exact, and a handful of
// flows on the boards the game has.
class ClassicWalk {
public:
    ClassicWalk(const Grid& grid, const std::array<int16_t, kMaxCells>& demand, int pos, uint64_t maxNodes)
        : g_(grid), pos_(pos), maxNodes_(maxNodes) {
        for (int i = 0; i < g_.cells; ++i) {
            e_[i] = demand[i];
            moves_ += demand[i];
        }
    }

    // 1 found, 0 none, -1 node limit.
    int run(std::string* walk) {
        if (moves_ == 0) {
            if (walk) walk->clear();
            return 1;
        }
        if (!prepare()) return 0;
        std::array<int, kMaxEdges> lower{};
        const int found = branch(lower, 0);
        if (found == 1 && walk) trail(walk);
        return found;
    }

    uint64_t nodes() const { return nodes_; }

private:
    static constexpr int kMaxEdges = 2 * kMaxSide * (kMaxSide - 1);

    // The cells the walk touches, their edges, and the colour its last cell
    // must have; false when the degrees can never balance or the cells are
    // not joined by the grid.
    bool prepare() {
        touched_ = bit(pos_);
        for (int i = 0; i < g_.cells; ++i)
            if (e_[i] > 0) touched_ |= bit(i);
        for (int c = 0; c < g_.cells; ++c) {
            if (!(touched_ >> c & 1u) || colourOf(g_, c) != 0) continue;
            for (int d = Right; d <= Down; ++d) {
                const int n = g_.nb[c][d];
                if (n >= 0 && (touched_ >> n & 1u)) {
                    edgeA_[edges_] = static_cast<int8_t>(c);
                    edgeB_[edges_] = static_cast<int8_t>(n);
                    ++edges_;
                }
            }
        }
        if (componentOf(touched_, ~0ull) != touched_) return false;
        int balance = 0;  // colour-0 degrees minus colour-1 degrees
        for (int c = 0; c < g_.cells; ++c)
            if (touched_ >> c & 1u) balance += (colourOf(g_, c) == 0 ? 1 : -1) * degree(c);
        if (balance != 1 && balance != -1) return false;
        endColour_ = balance == 1 ? 0 : 1;
        return true;
    }

    // Before the walk's end takes its one off.
    int degree(int c) const { return 2 * e_[c] + (c == pos_ ? 1 : 0); }

    // The touched cells joined to the first of `cells` by the edges in `use`.
    uint32_t componentOf(uint32_t cells, uint64_t use) const {
        uint32_t seen = cells & (0u - cells);
        for (bool grew = true; grew;) {
            grew = false;
            for (int k = 0; k < edges_; ++k) {
                if (!(use >> k & 1u)) continue;
                const uint32_t a = bit(edgeA_[k]), b = bit(edgeB_[k]);
                if (((seen & a) != 0) != ((seen & b) != 0)) {
                    seen |= a | b;
                    grew = true;
                }
            }
        }
        return seen;
    }

    // Degrees met with at least lower[k] on edge k and nothing on the edges
    // in `closed`: 1 and x_ filled, 0 none, -1 node limit. The flow runs
    // from colour-0 cells to colour-1 cells along grid edges; the colour
    // with the walk's end has one unit to spare, and the flow leaves it at
    // the cell that becomes the end. The marker's cell cannot be that end
    // unless it is entered again, so it is served first: a cell's own
    // supply or demand never shrinks as paths are added.
    int flow(const std::array<int, kMaxEdges>& lower, uint64_t closed) {
        int left[kMaxCells] = {};
        for (int c = 0; c < g_.cells; ++c)
            if (touched_ >> c & 1u) left[c] = degree(c);
        for (int k = 0; k < edges_; ++k) {
            left[edgeA_[k]] -= lower[k];
            left[edgeB_[k]] -= lower[k];
        }
        int need[2] = {0, 0};
        for (int c = 0; c < g_.cells; ++c) {
            if (left[c] < 0) return 0;
            need[colourOf(g_, c)] += left[c];
        }
        FlowState f{};
        std::memcpy(f.left, left, sizeof left);
        const int total = std::min(need[0], need[1]);
        if (e_[pos_] == 0 && colourOf(g_, pos_) == endColour_) {
            while (f.done[pos_] < left[pos_]) {
                const int r = augment(f, closed, pos_);
                if (r <= 0) return r;
            }
        }
        while (f.got < total) {
            const int r = augment(f, closed, -1);
            if (r <= 0) return r;
        }
        for (int k = 0; k < edges_; ++k) x_[k] = lower[k] + f.used[k];
        return 1;
    }

    struct FlowState {
        int left[kMaxCells];  // supply (colour 0) or demand (colour 1) in all
        int done[kMaxCells];  // of it met so far
        int used[kMaxEdges];
        int got;
    };

    // One shortest augmenting path, source -> colour 0 -> colour 1 (-> back
    // to colour 0 over used edges ...) -> sink, pushed by its bottleneck;
    // `only` >= 0 makes that cell the path's first or last. 1 pushed, 0 no
    // path, -1 node limit.
    int augment(FlowState& f, uint64_t closed, int only) {
        if (++nodes_ > maxNodes_) return -1;
        int prevEdge[kMaxCells], prevNode[kMaxCells];
        for (int i = 0; i < kMaxCells; ++i) prevNode[i] = -2;
        int queue[kMaxCells], head = 0, tail = 0;
        const bool onlyStart = only >= 0 && colourOf(g_, only) == 0;
        for (int c = 0; c < g_.cells; ++c)
            if (colourOf(g_, c) == 0 && f.done[c] < f.left[c] && (!onlyStart || c == only)) {
                prevNode[c] = -1;
                queue[tail++] = c;
            }
        int reached = -1;
        while (head < tail && reached < 0) {
            const int a = queue[head++];
            for (int k = 0; k < edges_ && reached < 0; ++k) {
                int to;
                if (edgeA_[k] == a && !(closed >> k & 1u)) to = edgeB_[k];
                else if (edgeB_[k] == a && f.used[k] > 0) to = edgeA_[k];
                else continue;
                if (prevNode[to] != -2) continue;
                prevNode[to] = a;
                prevEdge[to] = k;
                const bool endsHere = only < 0 || onlyStart || to == only;
                if (colourOf(g_, to) == 1 && f.done[to] < f.left[to] && endsHere) reached = to;
                else queue[tail++] = to;
            }
        }
        if (reached < 0) return 0;
        int push = f.left[reached] - f.done[reached];
        int at = reached;
        while (prevNode[at] != -1) {
            if (colourOf(g_, at) == 0) push = std::min(push, f.used[prevEdge[at]]);
            at = prevNode[at];
        }
        push = std::min(push, f.left[at] - f.done[at]);
        f.done[reached] += push;
        f.done[at] += push;
        f.got += push;
        for (at = reached; prevNode[at] != -1; at = prevNode[at])
            f.used[prevEdge[at]] += colourOf(g_, at) == 1 ? push : -push;
        return 1;
    }

    int branch(std::array<int, kMaxEdges>& lower, uint64_t closed) {
        if (++nodes_ > maxNodes_) return -1;
        const int f = flow(lower, closed);
        if (f <= 0) return f;
        uint64_t use = 0;
        for (int k = 0; k < edges_; ++k)
            if (x_[k] > 0) use |= 1ull << k;
        const uint32_t part = componentOf(touched_, use);
        if (part == touched_) return 1;
        // Some edge across this part's cut must be used. Branch k uses the
        // k-th such edge and none before it, so no answer is met twice.
        uint64_t across = 0;
        for (int k = 0; k < edges_; ++k)
            if (((part >> edgeA_[k] & 1u) != 0) != ((part >> edgeB_[k] & 1u) != 0) && !(closed >> k & 1u))
                across |= 1ull << k;
        for (uint64_t rest = across; rest; rest &= rest - 1) {
            const int k = __builtin_ctzll(rest);
            lower[k] = 1;
            const int r = branch(lower, closed);
            lower[k] = 0;
            if (r != 0) return r;
            closed |= 1ull << k;
        }
        return 0;
    }

    // The Euler trail of the joined edges, from the marker to the end cell.
    void trail(std::string* walk) {
        int count[kMaxCells][5] = {};
        for (int k = 0; k < edges_; ++k) {
            for (int d = Right; d <= Down; ++d) {
                if (g_.nb[edgeA_[k]][d] == edgeB_[k]) count[edgeA_[k]][d] += x_[k];
                if (g_.nb[edgeB_[k]][d] == edgeA_[k]) count[edgeB_[k]][d] += x_[k];
            }
        }
        // Hierholzer: cells on a stack, each with the step that entered it.
        std::vector<std::pair<int, int>> stack{{pos_, None}}, out;
        while (!stack.empty()) {
            const int c = stack.back().first;
            int d = Right;
            while (d <= Down && count[c][d] == 0) ++d;
            if (d > Down) {
                out.push_back(stack.back());
                stack.pop_back();
                continue;
            }
            const int n = g_.nb[c][d];
            --count[c][d];
            for (int back = Right; back <= Down; ++back)
                if (g_.nb[n][back] == c) {
                    --count[n][back];
                    break;
                }
            stack.push_back({n, d});
        }
        walk->clear();
        for (auto it = out.rbegin(); it != out.rend(); ++it)
            if (it->second != None) walk->push_back(dirLetter(it->second));
    }

    const Grid& g_;
    int pos_;
    int endColour_ = 0;
    uint64_t maxNodes_;
    uint64_t nodes_ = 0;
    int moves_ = 0;
    int e_[kMaxCells] = {};
    uint32_t touched_ = 0;
    int edges_ = 0;
    int8_t edgeA_[kMaxEdges] = {}, edgeB_[kMaxEdges] = {};  // colour-0 end, colour-1 end
    int x_[kMaxEdges] = {};
};

}  // namespace

int classicCanReach(const ClassicState& board, int w, uint64_t maxNodes, std::string* walk) {
    std::array<int16_t, kMaxCells> demand{};
    for (int i = 0; i < board.grid.cells; ++i) {
        demand[i] = static_cast<int16_t>(w - board.v[i]);
        if (demand[i] < 0) return 0;
    }
    ClassicWalk search(board.grid, demand, board.pos, maxNodes);
    return search.run(walk);
}

namespace {

// The walk that takes, move by move, the first neighbour in a fixed order
// from which the rest can still be finished: the fewest onward ways first
// (the likeliest to be cut off), then the most needed, then R L U D. Any
// walk will do for the moves, so the order only fixes which of the optimal
// walks a solution names. The first `ordered` moves are chosen so; the rest
// is a walk the search found. `walk` comes in as some walk from the start
// and goes out as the ordered one. 1, or -1 at the node limit.
int orderedWalk(const Grid& g, std::array<int16_t, kMaxCells> e, int pos, int ordered, uint64_t maxNodes,
                uint64_t& nodes, std::string& walk) {
    // A walk known to finish from where the ordered one has got to: a
    // neighbour it starts with needs no search.
    std::string known = walk;
    bool haveKnown = true;
    walk.clear();
    int left = static_cast<int>(known.size());
    for (; left > 0 && static_cast<int>(walk.size()) < ordered; --left) {
        int order[4], rank[4], count = 0;
        for (int d = Right; d <= Down; ++d) {
            const int n = g.nb[pos][d];
            if (n < 0 || e[n] == 0) continue;
            int onward = 0;
            for (int d2 = Right; d2 <= Down; ++d2) {
                const int m = g.nb[n][d2];
                if (m >= 0 && e[m] > 0) ++onward;
            }
            rank[count] = onward * 256 - e[n];
            order[count++] = d;
        }
        for (int a = 1; a < count; ++a)
            for (int b = a; b > 0 && rank[b] < rank[b - 1]; --b) {
                std::swap(rank[b], rank[b - 1]);
                std::swap(order[b], order[b - 1]);
            }
        for (int k = 0; k < count; ++k) {
            const int d = order[k];
            const int n = g.nb[pos][d];
            --e[n];
            bool finishes;
            if (haveKnown && known.front() == dirLetter(d)) {
                known.erase(0, 1);
                finishes = true;
            } else if (k + 1 == count) {
                // The last neighbour left must be the one: some move finishes.
                haveKnown = false;
                finishes = true;
            } else {
                const uint64_t budget = maxNodes > nodes ? maxNodes - nodes : 0;
                ClassicWalk search(g, e, n, budget);
                std::string rest;
                const int found = search.run(&rest);
                nodes += search.nodes();
                if (found < 0) return -1;
                finishes = found == 1;
                if (finishes) {
                    known = rest;
                    haveKnown = true;
                }
            }
            if (finishes) {
                walk.push_back(dirLetter(d));
                pos = n;
                break;
            }
            ++e[n];
        }
    }
    if (left > 0) {
        if (!haveKnown) {
            const uint64_t budget = maxNodes > nodes ? maxNodes - nodes : 0;
            ClassicWalk search(g, e, pos, budget);
            const int found = search.run(&known);
            nodes += search.nodes();
            if (found < 0) return -1;
        }
        walk += known;
    }
    return 1;
}

// The smallest common value w >= every value that a walk can reach, where
// each move raises the entered cell by one and `holes` are never entered.
// Classic levels have no holes; gold levels of one colour are the same
// problem (dark values negated). Every move raises one cell by one, so a
// win at w takes exactly the sum of w - v moves and the lowest w that a
// walk reaches is the optimum.
SolveResult solveWalk(const Grid& g, const std::array<int16_t, kMaxCells>& v, uint32_t holes, int pos,
                      const SolveLimits& limits) {
    SolveResult r;
    int high = INT_MIN;
    for (int i = 0; i < g.cells; ++i)
        if (!(holes >> i & 1u)) high = std::max<int>(high, v[i]);
    // Entries alternate colours, starting with the other one, so the other
    // colour takes half the walk or one more. As the target rises that
    // balance moves by `drift` a step: on odd boards at most two targets
    // pass. On the whole 4 x 4 board it stays put, and once it passes, a high
    // enough target always wins (every set of cells of one colour has more
    // neighbours than cells, so large demands always have their degrees;
    // and a walk for w grows into one for w + 1 by a round of the board's
    // Hamiltonian cycle), so the climb ends.
    int sameCells = 0, otherCells = 0;
    for (int i = 0; i < g.cells; ++i)
        if (!(holes >> i & 1u)) (colourOf(g, i) == colourOf(g, pos) ? sameCells : otherCells)++;
    const int drift = otherCells - sameCells;
    // A live cell walled off by holes is never entered: only the lowest
    // target can leave it as it is.
    uint32_t reach = bit(pos);
    for (bool grew = true; grew;) {
        grew = false;
        for (int c = 0; c < g.cells; ++c) {
            if (!(reach >> c & 1u)) continue;
            for (int d = Right; d <= Down; ++d) {
                const int n = g.nb[c][d];
                if (n >= 0 && !(holes >> n & 1u) && !(reach >> n & 1u)) {
                    reach |= bit(n);
                    grew = true;
                }
            }
        }
    }
    const bool walledOff = ((bit(g.cells) - 1) & ~holes & ~reach) != 0;
    // With the balance fixed (drift 0) the climb still ends. Take t = w -
    // high. Past t = 0 every live cell is touched, and a walk exists exactly
    // when, for some spanning tree of them kept in use and some end cell,
    // the rest of the degrees meet the transportation condition: no set S
    // of one colour needs more than its neighbours N(S) offer. The two sides
    // differ by 2t (|S| - |N(S)|) plus a part that does not grow with t and
    // is at most 2 max(A0, A1) + cells + 1 (A0, A1: the sums of high - v on
    // each colour; the tree adds at most cells - 1 on a side, as S and N(S)
    // are each of one colour). Past half that every condition holds or fails
    // for good: if no target up to there wins, none does.
    int spreadOf[2] = {0, 0}, live = 1;
    for (int i = 0; i < g.cells; ++i) {
        if (holes >> i & 1u) continue;
        spreadOf[colourOf(g, i)] += high - v[i];
        ++live;
    }
    const int settled = std::max(spreadOf[0], spreadOf[1]) + (live + 1) / 2 + 1;
    // Otherwise the balance reaches its window within |balance at high| + 1
    // steps, or never.
    int balanceAtHigh = 0;
    for (int i = 0; i < g.cells; ++i)
        if (!(holes >> i & 1u)) balanceAtHigh += (colourOf(g, i) == colourOf(g, pos) ? -1 : 1) * (high - v[i]);
    const int lastRaise = std::max(limits.maxRaise, drift == 0 ? settled : std::abs(balanceAtHigh) + 2);
    bool exhausted = false;  // every target that can win was tried
    for (int w = high; w <= high + lastRaise; ++w) {
        if (walledOff && w > high) {
            exhausted = true;
            break;
        }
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
        const uint64_t budget = limits.maxNodes > r.nodes ? limits.maxNodes - r.nodes : 0;
        ClassicWalk search(g, demand, pos, budget);
        std::string walk;
        const int found = search.run(&walk);
        r.nodes += search.nodes();
        if (found < 0) break;
        if (found == 1) {
            if (limits.orderedMoves > 0 && orderedWalk(g, demand, pos, limits.orderedMoves, limits.maxNodes,
                                                        r.nodes, walk) < 0)
                break;
            r.status = SolveStatus::Solved;
            r.par = total;
            r.solution = walk;
            r.target = w;
            return r;
        }
        // Past the balance window on the next step, or the last target an
        // odd board allows, or the last one a fixed balance needs.
        if ((drift != 0 && (balance + drift < 0 || balance + drift > 1)) || (drift == 0 && w - high >= settled)) {
            exhausted = true;
            break;
        }
    }
    r.status = exhausted ? SolveStatus::Unsolvable : SolveStatus::OutOfBounds;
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
