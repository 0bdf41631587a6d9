// The solvers against a plain breadth-first search of the rules model, and
// their answers on boards that cannot be won.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Generator.h"
#include "Grader.h"
#include "LevelkitTestSupport.h"
#include "Replay.h"
#include "Solver.h"

using namespace levelkit;
using lktest::makeLevel;

namespace {

// Fewest moves to a win by exhaustive breadth-first search over the core's
// turns, or -1 when there is none within depth.
template <class Board>
int bfs(Board start, int depth) {
    if (start.won()) return 0;
    auto key = [&](const Board& b) {
        std::string k(reinterpret_cast<const char*>(b.v.data()), sizeof(int16_t) * b.grid.cells);
        k += static_cast<char>(b.pos);
        if constexpr (std::is_same_v<Board, GoldBoard>) k.append(reinterpret_cast<const char*>(&b.gold), 4);
        return k;
    };
    std::set<std::string> seen{key(start)};
    std::vector<Board> layer{start};
    for (int d = 1; d <= depth && !layer.empty(); ++d) {
        std::vector<Board> next;
        for (const Board& b : layer)
            for (int dir = Right; dir <= Down; ++dir) {
                Board n = b;
                const puzzle::Turn turn = n.turn(dir);
                if (!turn.moved) continue;
                if (turn.won) return d;
                if (seen.insert(key(n)).second) next.push_back(n);
            }
        layer.swap(next);
    }
    return -1;
}

int bfsMinimum(const Level& level, Mode mode, int depth) {
    if (mode == Mode::Classic) return bfs(ClassicBoard(level), depth);
    GoldBoard b(level);
    b.formStartGold();
    return bfs(b, depth);
}

Level randomLevel(Rng& rng, Mode mode, int side) {
    Level l;
    l.side = side;
    for (int i = 0; i < l.cells(); ++i) {
        l.value[i] = static_cast<int16_t>(rng.range(0, 3));
        l.kind[i] = Kind::Light;
        if (mode == Mode::Gold) {
            const int k = rng.range(0, 9);
            if (k < 3) l.kind[i] = Kind::Dark;
            else if (k == 3) l.kind[i] = Kind::Dead;
        }
    }
    l.start = rng.range(0, l.cells() - 1);
    l.kind[l.start] = Kind::Light;
    return l;
}

// A level some walk wins: undo steps (classic) or inverted steps (gold)
// from a board where every tile is equal.
Level walkedLevel(Rng& rng, Mode mode, int side, int steps) {
    Level l = randomLevel(rng, mode, side);
    for (int i = 0; i < l.cells(); ++i) l.value[i] = 5;
    if (mode == Mode::Classic) {
        ClassicBoard b(l);
        for (int k = 0; k < steps; ++k) b.undoTurn(rng.range(1, 4));
        l.value = b.v;
        l.start = b.pos;
    } else {
        GoldBoard b(l);
        b.inverted = true;
        for (int k = 0; k < steps; ++k) b.turn(rng.range(1, 4));
        l.value = b.v;
    }
    return l;
}

void expectSolverAgreesWithSearch(Mode mode, int side, int depth, int count, uint64_t seed) {
    Rng rng(seed);
    int solvedCount = 0;
    for (int n = 0; n < count; ++n) {
        const Level level = n % 2 ? randomLevel(rng, mode, side) : walkedLevel(rng, mode, side, rng.range(1, depth));
        const int truth = bfsMinimum(level, mode, depth);
        const SolveResult r = solve(level, mode);
        const std::string what = levelToJson(level);
        if (truth == 0) {
            EXPECT_EQ(r.status, SolveStatus::AlreadyWon) << what;
            continue;
        }
        if (truth > 0) {
            ++solvedCount;
            ASSERT_EQ(r.status, SolveStatus::Solved) << what;
            EXPECT_EQ(r.par, truth) << what;
            const ReplayResult play = replay(level, mode, r.solution);
            EXPECT_EQ(play.wonAt, r.par) << what << " " << r.solution;
        } else if (r.status == SolveStatus::Solved) {
            EXPECT_GT(r.par, depth) << what << " " << r.solution;
        }
    }
    EXPECT_GT(solvedCount, count / 4) << "the cases should mostly be winnable";
}

}  // namespace

TEST(ClassicSolver, FindsTheTrueMinimumOnSmallBoards) {
    expectSolverAgreesWithSearch(Mode::Classic, 3, 9, 160, 11);
}

TEST(ClassicSolver, FindsTheTrueMinimumOnFourByFour) {
    expectSolverAgreesWithSearch(Mode::Classic, 4, 7, 60, 12);
}

TEST(GoldSolver, FindsTheTrueMinimumOnSmallBoards) {
    expectSolverAgreesWithSearch(Mode::Gold, 3, 9, 200, 13);
}

TEST(GoldSolver, FindsTheTrueMinimumOnFourByFour) {
    expectSolverAgreesWithSearch(Mode::Gold, 4, 7, 80, 14);
}

TEST(ClassicSolver, ProvesBoardsUnwinnable) {
    // 3 x 3 from a corner: entries alternate colours, and no common value
    // balances them.
    EXPECT_EQ(solveClassic(makeLevel("[1,1,2,2,1,2,2,2,2]", 0, 0)).status, SolveStatus::Unsolvable);
    // 4 x 4: both colours have eight cells, so the balance never changes.
    EXPECT_EQ(solveClassic(makeLevel("[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0]", 0, 0)).status, SolveStatus::Unsolvable);
    EXPECT_EQ(solveClassic(makeLevel("[3,3,3,3,3,3,3,3,3]", 0, 0)).status, SolveStatus::AlreadyWon);
}

TEST(ClassicSolver, GivesUpAtItsNodeLimit) {
    const Level level = makeLevel("[2,3,3,3,3,2,2,2,2,2,2,2,2,3,3,2,2,3,3,2,3,3,4,3,3]", 4, 2);
    SolveLimits tight;
    tight.maxNodes = 10;
    EXPECT_EQ(solveClassic(level, tight).status, SolveStatus::OutOfBounds);
    const SolveResult full = solveClassic(level);
    ASSERT_EQ(full.status, SolveStatus::Solved);
    EXPECT_EQ(full.par, 36);
    EXPECT_EQ(replay(level, Mode::Classic, full.solution).wonAt, 36);
}

TEST(GoldSolver, ProvesBoardsUnwinnable) {
    // A light tile above a dark one: lights only rise, darks only fall.
    EXPECT_EQ(solveGold(makeLevel("[2,\"b3\",4,4,4,4,4,4,4]", 0, 0, Mode::Gold)).status, SolveStatus::Unsolvable);
    // Two gold values at once: the gold tiles can never match.
    EXPECT_EQ(solveGold(makeLevel("[5,\"b5\",3,3,3,3,1,\"b1\",3]", 2, 1, Mode::Gold)).status,
              SolveStatus::Unsolvable);
    // The only way to the tile that needs raising is a dead cell.
    EXPECT_EQ(solveGold(makeLevel("[1,\"d1\",2,\"d2\",2,2,2,2,2]", 2, 2, Mode::Gold)).status,
              SolveStatus::Unsolvable);
    // Light tiles only, as many of each chequer colour: a tile walled off by
    // dead cells keeps its value whatever the target.
    EXPECT_EQ(solveGold(makeLevel("[2,2,2,\"d2\",2,2,\"d2\",2,\"d2\",2,2,2,1,\"d2\",2,2]", 2, 0, Mode::Gold)).status,
              SolveStatus::Unsolvable);
}

TEST(GoldSolver, DistanceRespectsItsLimit) {
    GoldBoard b(makeLevel("[2,1,\"b3\",2,2,1,2,2,\"b3\"]", 0, 0, Mode::Gold));
    b.formStartGold();
    std::string walk;
    EXPECT_EQ(goldDistance(b, 3, 100000, &walk), -1);
    EXPECT_EQ(goldDistance(b, 4, 100000, &walk), 4);
    EXPECT_EQ(walk, "RRDD");
    EXPECT_GE(goldLowerBound(b), 0);
    EXPECT_LE(goldLowerBound(b), 4);
}

TEST(GoldSolver, GivesUpAtItsNodeAndStateLimits) {
    // Four moves from the start ("RRDD"): more than one state to expand or keep.
    const Level level = makeLevel("[2,1,\"b3\",2,2,1,2,2,\"b3\"]", 0, 0, Mode::Gold);
    SolveLimits fewNodes;
    fewNodes.maxNodes = 1;
    EXPECT_EQ(solveGold(level, fewNodes).status, SolveStatus::OutOfBounds);
    SolveLimits fewStates;
    fewStates.maxStates = 2;
    EXPECT_EQ(solveGold(level, fewStates).status, SolveStatus::OutOfBounds);
    const SolveResult full = solveGold(level);
    ASSERT_EQ(full.status, SolveStatus::Solved);
    EXPECT_EQ(full.par, 4);
}

TEST(Grader, ASearchLimitMarksTheGradeInsteadOfPassingForATrap) {
    // Each level with its proven solution; one search node is never enough
    // to judge the tempting moves along it.
    for (const auto& [text, x, y, mode] :
         {std::tuple{"[2,1,\"b3\",2,2,1,2,2,\"b3\"]", 0, 0, Mode::Gold},
          std::tuple{"[2,3,3,3,3,2,2,2,2,2,2,2,2,3,3,2,2,3,3,2,3,3,4,3,3]", 4, 2, Mode::Classic}}) {
        Level level = makeLevel(text, x, y, mode);
        const SolveResult r = solve(level, mode);
        ASSERT_EQ(r.status, SolveStatus::Solved) << text;
        level.solution = r.solution;
        EXPECT_TRUE(gradeLevel(level, mode).ok) << text;
        EXPECT_FALSE(gradeLevel(level, mode, 1).ok) << text;
    }
}
