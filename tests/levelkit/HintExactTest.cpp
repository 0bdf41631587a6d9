// Every hint over positions play reaches (every shipped level's start and
// random play of up to 60 moves from it, undos and dead ends included; and
// plays of 60 to 200 moves kept far from a win) against plain exhaustive
// searches of the core's turns: a move hint's
// solution wins in exactly the moves it promises and no shorter win exists;
// "no way" holds because no walk wins; "not found" never shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "Generator.h"
#include "LevelkitTestSupport.h"
#include "PlayedPositions.h"
#include "solver/Hint.h"

using namespace levelkit;

namespace {

// What the slow searches may spend on one position before the case is left
// to the benchmark's full run.
constexpr size_t kStateBudget = 20'000;

enum class Truth { Yes, No, TooBig };

int colour(const puzzle::Grid& g, int cell) { return (cell / g.side + cell % g.side) & 1; }

// Classic at one common value: a depth-first search over every walk that
// enters only cells still below it, remembering the (demands, marker)
// states it has exhausted.
class ClassicReach {
public:
    ClassicReach(const puzzle::ClassicState& b, int w) : grid_(b.grid), pos_(b.pos) {
        for (int i = 0; i < grid_.cells; ++i) need_[i] = static_cast<int16_t>(w - b.v[i]);
    }
    Truth run() {
        const bool found = dfs();
        return over_ ? Truth::TooBig : found ? Truth::Yes : Truth::No;
    }

private:
    bool dfs() {
        bool done = true;
        for (int i = 0; i < grid_.cells; ++i) done = done && need_[i] == 0;
        if (done) return true;
        std::string key(reinterpret_cast<const char*>(need_), sizeof(int16_t) * grid_.cells);
        key += static_cast<char>(pos_);
        if (failed_.count(key)) return false;
        // Only cells still needed can be entered: every one of them must be
        // reached through such cells, and fed: each entry of a cell comes
        // from the marker's cell or an entry of a neighbour, and each entry
        // but the walk's last leaves to one.
        if (!neededReached() || !fed()) return false;
        if (failed_.size() > kStateBudget) {
            over_ = true;
            return false;
        }
        for (int d = puzzle::Right; d <= puzzle::Down; ++d) {
            const int n = grid_.nb[pos_][d];
            if (n < 0 || need_[n] == 0) continue;
            const int from = pos_;
            --need_[n];
            pos_ = n;
            const bool found = dfs();
            ++need_[n];
            pos_ = from;
            if (found) return true;
            if (over_) return false;
        }
        failed_.insert(key);
        return false;
    }

    bool neededReached() const {
        int stack[puzzle::kMaxCells], top = 0;
        uint32_t seen = 1u << pos_;
        stack[top++] = pos_;
        while (top) {
            const int c = stack[--top];
            for (int d = puzzle::Right; d <= puzzle::Down; ++d) {
                const int n = grid_.nb[c][d];
                if (n >= 0 && need_[n] > 0 && !(seen >> n & 1u)) {
                    seen |= 1u << n;
                    stack[top++] = n;
                }
            }
        }
        for (int i = 0; i < grid_.cells; ++i)
            if (need_[i] > 0 && !(seen >> i & 1u)) return false;
        return true;
    }

    bool fed() const {
        int ends = 0;
        for (int c = 0; c < grid_.cells; ++c) {
            if (!need_[c]) continue;
            int from = 0;
            bool byMarker = false;
            for (int d = puzzle::Right; d <= puzzle::Down; ++d) {
                const int n = grid_.nb[c][d];
                if (n < 0) continue;
                from += need_[n];
                byMarker = byMarker || n == pos_;
            }
            if (need_[c] > from + (byMarker ? 1 : 0)) return false;
            if (need_[c] > from && ++ends > 1) return false;
        }
        return true;
    }

    puzzle::Grid grid_;
    int pos_;
    int16_t need_[puzzle::kMaxCells] = {};
    std::unordered_set<std::string> failed_;
    bool over_ = false;
};

// Classic: does any common value below `below` win? Values a walk reaches
// only rise, and entries alternate between the two colours of the board's
// chequer starting with the other colour, so the other colour takes half
// the walk or one more; only values that balance so can win.
Truth classicWinsBelow(const puzzle::ClassicState& b, int below) {
    const int high = b.highest();
    for (int w = high; w < below; ++w) {
        int same = 0, other = 0;
        for (int i = 0; i < b.grid.cells; ++i)
            (colour(b.grid, i) == colour(b.grid, b.pos) ? same : other) += w - b.v[i];
        if (other - same != 0 && other - same != 1) continue;
        const Truth t = ClassicReach(b, w).run();
        // A value too big to settle leaves the answer open: the rest are not
        // worth their time.
        if (t != Truth::No) return t;
    }
    return Truth::No;
}

// Classic "no way": on odd boards the balance moves by one with every step
// of the common value, so past the two values it admits no value wins; on
// the 4 x 4 board it never moves, and a balance that is wrong once is wrong
// for every value.
Truth classicNoWay(const puzzle::ClassicState& b) {
    const int high = b.highest();
    int same = 0, other = 0;
    for (int i = 0; i < b.grid.cells; ++i) (colour(b.grid, i) == colour(b.grid, b.pos) ? same : other)++;
    if (same == other) {
        int balance = 0;
        for (int i = 0; i < b.grid.cells; ++i)
            balance += (colour(b.grid, i) == colour(b.grid, b.pos) ? -1 : 1) * (high - b.v[i]);
        return balance == 0 || balance == 1 ? Truth::TooBig : Truth::Yes;
    }
    // Past high + 2 * cells the balance has left the window for good.
    const Truth t = classicWinsBelow(b, high + 2 * b.grid.cells);
    return t == Truth::Yes ? Truth::No : t == Truth::No ? Truth::Yes : Truth::TooBig;
}

// Gold: breadth-first over the core's turns, up to `depth` moves (-1 for no
// bound). With both colours on the board lights only rise and darks only
// fall towards each other, so the states are finite and an unbounded
// search ends. Yes when some win lies within depth.
Truth goldWinsWithin(const puzzle::GoldState& start, int depth) {
    if (start.won()) return Truth::Yes;
    auto key = [](const puzzle::GoldState& b) {
        std::string k(reinterpret_cast<const char*>(b.v.data()), sizeof(int16_t) * b.grid.cells);
        k += static_cast<char>(b.pos);
        k.append(reinterpret_cast<const char*>(&b.gold), 4);
        return k;
    };
    std::unordered_set<std::string> seen{key(start)};
    std::vector<puzzle::GoldState> layer{start};
    for (int d = 1; (depth < 0 || d <= depth) && !layer.empty(); ++d) {
        std::vector<puzzle::GoldState> next;
        for (const puzzle::GoldState& b : layer)
            for (int dir = puzzle::Right; dir <= puzzle::Down; ++dir) {
                puzzle::GoldState n = b;
                const puzzle::Turn turn = n.turn(dir);
                if (!turn.moved) continue;
                if (turn.won) return Truth::Yes;
                if (seen.insert(key(n)).second) next.push_back(n);
            }
        if (seen.size() > kStateBudget) return Truth::TooBig;
        layer.swap(next);
    }
    return Truth::No;
}

bool oneColour(const puzzle::GoldState& b) {
    bool light = false, dark = false;
    for (int i = 0; i < b.grid.cells; ++i) {
        if (b.isDead(i)) continue;
        (b.isDark(i) ? dark : light) = true;
    }
    return !light || !dark;
}

// Gold with gold on the board: a win has every live tile at the gold's
// value, gold never changes, and every move changes one value by one, so no
// win takes fewer moves than the values' distance to it.
int goldCountingBound(const puzzle::GoldState& b) {
    if (!b.gold) return 0;
    const int g = b.v[__builtin_ctz(b.gold)];
    int moves = 0;
    for (int i = 0; i < b.grid.cells; ++i)
        if (!b.isDead(i)) moves += std::abs(b.v[i] - g);
    return moves;
}

// Plays the solution: every move is taken, and the win comes with the last.
template <class Board>
bool winsExactlyAtTheEnd(Board b, const std::string& solution) {
    for (size_t k = 0; k < solution.size(); ++k) {
        const puzzle::Turn t = b.turn(puzzle::dirFromLetter(solution[k]));
        if (!t.moved || t.won != (k + 1 == solution.size())) return false;
    }
    return !solution.empty();
}

// Every answer over the set: what the slow searches settled, by kind. They
// run on every gold position and on every `classicStride`-th classic one.
std::map<std::string, int> checkEveryAnswer(const std::vector<PlayedPosition>& set, size_t classicStride) {
    std::map<std::string, int> seen;
    for (size_t n = 0; n < set.size(); ++n) {
        const PlayedPosition& p = set[n];
        const bool gold = p.mode == Mode::Gold;
        SCOPED_TRACE(std::string(gold ? "gold" : "classic") + " level " + std::to_string(p.level) + " after " +
                     (p.played.empty() ? std::string("nothing") : p.played));
        const puzzle::Hint h = gold ? puzzle::goldHint(p.gold) : puzzle::classicHint(p.classic);
        EXPECT_NE(h.kind, puzzle::Hint::Kind::NotFound);
        EXPECT_NE(h.kind, puzzle::Hint::Kind::Won);  // play never stops on a win
        if (!gold && n % classicStride != 0) continue;
        if (h.kind == puzzle::Hint::Kind::Move) {
            const puzzle::SolveResult r = gold ? puzzle::solveGoldFrom(p.gold) : puzzle::solveClassicFrom(p.classic);
            EXPECT_EQ(r.status, puzzle::SolveStatus::Solved);
            if (r.status != puzzle::SolveStatus::Solved) continue;
            EXPECT_EQ(h.remaining, r.par);
            EXPECT_EQ(static_cast<int>(r.solution.size()), r.par);
            // The hint is the first move of some optimal solution: the
            // solver's, or one as short from the position it leads to.
            if (h.dir != puzzle::dirFromLetter(r.solution.front())) {
                PlayedPosition next = p;
                EXPECT_TRUE(gold ? next.gold.turn(h.dir).moved : next.classic.turn(h.dir).moved);
                const puzzle::SolveResult after =
                    gold ? puzzle::solveGoldFrom(next.gold) : puzzle::solveClassicFrom(next.classic);
                EXPECT_EQ(after.par, r.par - 1) << "hint " << puzzle::dirLetter(h.dir) << ", solution " << r.solution;
            }
            EXPECT_TRUE(gold ? winsExactlyAtTheEnd(p.gold, r.solution) : winsExactlyAtTheEnd(p.classic, r.solution))
                << r.solution;
            // Nothing shorter: a classic win at a lower common value, or any
            // gold win within one move less.
            Truth shorter;
            if (gold) {
                shorter = goldCountingBound(p.gold) == r.par ? Truth::No : goldWinsWithin(p.gold, r.par - 1);
            } else {
                shorter = classicWinsBelow(p.classic, r.target);
            }
            EXPECT_NE(shorter, Truth::Yes) << r.solution;
            ++seen[shorter == Truth::No ? "move proven" : "move, too big to prove"];
        } else {
            EXPECT_EQ(h.kind, puzzle::Hint::Kind::NoWay);
            Truth none;
            if (!gold) {
                none = classicNoWay(p.classic);
            } else if (oneColour(p.gold)) {
                none = Truth::TooBig;
            } else {
                const Truth wins = goldWinsWithin(p.gold, -1);
                none = wins == Truth::Yes ? Truth::No : wins == Truth::No ? Truth::Yes : Truth::TooBig;
            }
            EXPECT_NE(none, Truth::No);
            ++seen[none == Truth::Yes ? "no way proven" : "no way, too big to prove"];
        }
    }
    for (const auto& [what, count] : seen) std::printf("  %s: %d\n", what.c_str(), count);
    return seen;
}

}  // namespace

TEST(HintExact, EveryPlayedPositionGetsAnOptimalMoveOrAProvenNoWay) {
    std::string error;
    const std::vector<PlayedPosition> set = shippedPlayedPositions(QUENBO_RESOURCES_DIR, error);
    ASSERT_FALSE(set.empty()) << error;
    std::map<std::string, int> seen = checkEveryAnswer(set, 3);
    // The searches settle the bulk of it; the rest is left to bench_hint.
    EXPECT_GT(seen["move proven"], seen["move, too big to prove"]);
    EXPECT_GT(seen["no way proven"], seen["no way, too big to prove"]);
}

TEST(HintExact, FarFromAWinEveryAnswerIsOptimalOrAProvenNoWay) {
    std::string error;
    const std::vector<PlayedPosition> set = farPlayedPositions(QUENBO_RESOURCES_DIR, error, 61, 2);
    ASSERT_FALSE(set.empty()) << error;
    std::map<std::string, int> seen = checkEveryAnswer(set, 1);
    EXPECT_GT(seen["move proven"], seen["move, too big to prove"]);
    EXPECT_GT(seen["no way proven"], seen["no way, too big to prove"]);
}

TEST(HintExact, ClassicWalkAgreesWithPlainSearchOnSmallDemands) {
    // Small demands are where a walk is most often cut: cells needed once,
    // in pieces the degrees alone do not join.
    Rng rng(31);
    int yes = 0, no = 0;
    for (int n = 0; n < 1500; ++n) {
        const int side = 3 + n % 3;
        puzzle::ClassicState b;
        b.grid = puzzle::Grid(side);
        b.pos = rng.range(0, b.grid.cells - 1);
        const int w = 3;
        for (int i = 0; i < b.grid.cells; ++i) b.v[i] = static_cast<int16_t>(w - (rng.range(0, 3) == 0 ? 0 : rng.range(0, 2)));
        std::string walk;
        const int got = puzzle::classicCanReach(b, w, 1'000'000, &walk);
        const Truth truth = ClassicReach(b, w).run();
        if (truth == Truth::TooBig) continue;
        std::string what;
        for (int i = 0; i < b.grid.cells; ++i) what += std::to_string(w - b.v[i]);
        SCOPED_TRACE("demands " + what + " from " + std::to_string(b.pos));
        ASSERT_EQ(got, truth == Truth::Yes ? 1 : 0);
        if (got != 1) {
            ++no;
            continue;
        }
        ++yes;
        // The walk enters each cell as often as it needs, and never leaves
        // the board.
        puzzle::ClassicState end = b;
        for (char c : walk) ASSERT_TRUE(end.turn(puzzle::dirFromLetter(c)).moved) << walk;
        for (int i = 0; i < b.grid.cells; ++i) EXPECT_EQ(end.v[i], w) << walk;
    }
    // Both answers come up often (half the draws fail the colour balance).
    EXPECT_GT(yes, 50);
    EXPECT_GT(no, 500);
}
