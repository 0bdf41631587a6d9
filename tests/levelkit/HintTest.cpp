// The hint is the first move of an optimal solution from the position in
// play: following it wins every shipped level in par moves, and from
// positions reached by random play it brings the win one move closer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Catalogue.h"
#include "LevelkitTestSupport.h"
#include "base/Random.h"
#include "solver/Hint.h"
#include "solver/HintRequest.h"

using namespace levelkit;

namespace {

// A position of either mode, played by the core's turns from the start the
// play screens give it.
struct Play {
    Mode mode;
    puzzle::ClassicState classic;
    puzzle::GoldState gold;

    Play(const Level& level, Mode m) : mode(m), classic(level), gold(level) { gold.formStartGold(); }
    bool turn(int d) { return (mode == Mode::Classic ? classic.turn(d) : gold.turn(d)).moved; }
    bool won() const { return mode == Mode::Classic ? classic.won() : gold.won(); }
    puzzle::Hint hint() const {
        return mode == Mode::Classic ? puzzle::classicHint(classic) : puzzle::goldHint(gold);
    }
    // The solver run afresh, with levelkit's own bounds.
    puzzle::SolveResult solve() const {
        return mode == Mode::Classic ? puzzle::solveClassicFrom(classic) : puzzle::solveGoldFrom(gold);
    }
};

std::vector<Level> shipped(const char* file) {
    std::vector<Level> levels;
    std::string error;
    EXPECT_TRUE(loadCatalogue(lktest::resource(file), modeForFile(file), levels, error)) << error;
    return levels;
}

class ShippedHints : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ShippedHints, FollowingOnlyTheHintWinsInParMoves) {
    const Mode mode = modeForFile(GetParam());
    const std::vector<Level> levels = shipped(GetParam());
    ASSERT_EQ(levels.size(), 160u);
    for (const Level& level : levels) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        // Classic solutions take their moves in a fixed order of choice, not
        // as the search happens to find its walk: the catalogue's own
        // solution comes back, so generate makes the same file again, and
        // the hint names its next move all the way.
        const bool classic = mode == Mode::Classic;
        if (classic) {
            EXPECT_EQ(puzzle::solveClassic(level).solution, level.solution);
        }
        Play play(level, mode);
        int moves = 0;
        while (!play.won() && moves <= level.par) {
            const puzzle::Hint h = play.hint();
            ASSERT_EQ(h.kind, puzzle::Hint::Kind::Move) << "after " << moves << " moves";
            ASSERT_EQ(h.remaining, level.par - moves);
            if (classic) {
                ASSERT_EQ(puzzle::dirLetter(h.dir), level.solution[static_cast<size_t>(moves)]);
            }
            ASSERT_TRUE(play.turn(h.dir));
            ++moves;
        }
        EXPECT_TRUE(play.won());
        EXPECT_EQ(moves, level.par);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, ShippedHints, ::testing::Values("levels.json", "levels_mode2.json"),
                         [](const auto& info) { return std::string(info.index ? "gold" : "classic"); });

TEST(Hint, FromRandomPositionsTheMoveLowersTheFewestMovesByOne) {
    const std::vector<Level> classic = shipped("levels.json");
    const std::vector<Level> gold = shipped("levels_mode2.json");
    ASSERT_FALSE(classic.empty());
    ASSERT_FALSE(gold.empty());
    engine::Random::seed(15);
    // Random gold play often cuts the board: those positions must give no
    // way on, and drawing goes on until 200 positions with a way were checked.
    int checked = 0, dead = 0;
    for (int n = 0; checked < 200 && n < 2000; ++n) {
        const bool isGold = n % 2 == 1;
        const std::vector<Level>& set = isGold ? gold : classic;
        const Level& level = set[static_cast<size_t>(engine::Random::intInRange(0, static_cast<int>(set.size()) - 1))];
        Play play(level, isGold ? Mode::Gold : Mode::Classic);
        // Random play that stops short of a win.
        const int length = engine::Random::intInRange(1, level.par + 4);
        for (int k = 0; k < length; ++k) {
            Play next = play;
            if (!next.turn(engine::Random::intInRange(1, 4)) || next.won()) continue;
            play = next;
        }
        SCOPED_TRACE("position " + std::to_string(n) + " from level " + std::to_string(level.number));
        const puzzle::SolveResult fresh = play.solve();
        const puzzle::Hint h = play.hint();
        if (fresh.status == puzzle::SolveStatus::Unsolvable) {
            EXPECT_EQ(h.kind, puzzle::Hint::Kind::NoWay);
            ++dead;
            continue;
        }
        ASSERT_EQ(fresh.status, puzzle::SolveStatus::Solved);
        ASSERT_EQ(h.kind, puzzle::Hint::Kind::Move);
        EXPECT_EQ(h.remaining, fresh.par);
        ASSERT_TRUE(play.turn(h.dir));
        if (fresh.par == 1) {
            EXPECT_TRUE(play.won());
        } else {
            const puzzle::SolveResult after = play.solve();
            ASSERT_EQ(after.status, puzzle::SolveStatus::Solved);
            EXPECT_EQ(after.par, fresh.par - 1);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 200);
    EXPECT_GT(dead, 0);
}

TEST(Hint, GoldThatCutsTheMarkerOffGivesNoWay) {
    // The marker in a corner, both its neighbours gold, the rest out of reach.
    puzzle::GoldState board;
    board.grid = puzzle::Grid(3);
    board.pos = 0;
    board.v = {1, 2, 5, 2, 5, 5, 5, 5, 5};
    board.dark = puzzle::bit(3);
    board.gold = puzzle::bit(1) | puzzle::bit(3);
    ASSERT_FALSE(board.won());
    const puzzle::Hint h = puzzle::goldHint(board);
    EXPECT_EQ(h.kind, puzzle::Hint::Kind::NoWay);
    EXPECT_EQ(h.dir, puzzle::None);
}

TEST(Hint, OneColourWithHolesThatNoCommonValueWinsGivesNoWay) {
    // Light tiles only, so the common value can climb without end, and the
    // colours balance at every value. Cell 0's only live neighbour is cell 1
    // and the marker starts elsewhere, so 0 is never entered more often than
    // 1; yet at every common value 0 needs one entry more. A climb that
    // tries values one by one never ends: this one must say so.
    //   0 1 x
    //   x 0 2
    //   x 0 2   marker on the right of the middle row
    puzzle::GoldState board;
    board.grid = puzzle::Grid(3);
    board.pos = 5;
    board.v = {0, 1, 0, 0, 0, 2, 0, 0, 2};
    board.dead = puzzle::bit(2) | puzzle::bit(3) | puzzle::bit(6);
    ASSERT_FALSE(board.won());
    const puzzle::Hint h = puzzle::goldHint(board);
    EXPECT_EQ(h.kind, puzzle::Hint::Kind::NoWay);
}

TEST(Hint, ASearchThatGivesUpIsNoVerdict) {
    // Winnable positions with a search cut short: "no hint found", never
    // "no way", and no move; with the hint's own limits they give a move.
    puzzle::SolveLimits tight;
    tight.maxNodes = 1;
    const Level classic = lktest::makeLevel("[2,3,3,3,3,2,2,2,2,2,2,2,2,3,3,2,2,3,3,2,3,3,4,3,3]", 4, 2);
    const Level gold = lktest::makeLevel("[2,1,\"b3\",2,2,1,2,2,\"b3\"]", 0, 0, Mode::Gold);
    for (const auto& [level, mode] : {std::pair{classic, Mode::Classic}, std::pair{gold, Mode::Gold}}) {
        Play play(level, mode);
        const puzzle::Hint cut = mode == Mode::Classic ? puzzle::classicHint(play.classic, tight)
                                                       : puzzle::goldHint(play.gold, tight);
        EXPECT_EQ(cut.kind, puzzle::Hint::Kind::NotFound) << levelToJson(level);
        EXPECT_EQ(cut.dir, puzzle::None);
        EXPECT_EQ(play.hint().kind, puzzle::Hint::Kind::Move) << levelToJson(level);
    }
}

TEST(Hint, AskedAsTextTheAnswerIsTheSolversOwn) {
    // The page's worker gets the position as text and answers as text.
    const Level classic = lktest::makeLevel("[2,3,3,3,3,2,2,2,2,2,2,2,2,3,3,2,2,3,3,2,3,3,4,3,3]", 4, 2);
    const Level gold = lktest::makeLevel("[2,1,\"b3\",2,2,1,2,2,\"b3\"]", 0, 0, Mode::Gold);
    const Level lost = lktest::makeLevel("[1,1,2,2,1,2,2,2,2]", 0, 0);
    for (const auto& [level, mode] :
         {std::pair{classic, Mode::Classic}, std::pair{gold, Mode::Gold}, std::pair{lost, Mode::Classic}}) {
        Play play(level, mode);
        play.turn(puzzle::Right);
        const puzzle::Hint direct = play.hint();
        const std::string request =
            mode == Mode::Classic ? puzzle::hintRequest(play.classic) : puzzle::hintRequest(play.gold);
        const puzzle::Hint viaText = puzzle::hintFromReply(puzzle::answerHintRequest(request));
        EXPECT_EQ(viaText.kind, direct.kind) << request;
        EXPECT_EQ(viaText.dir, direct.dir) << request;
        EXPECT_EQ(viaText.remaining, direct.remaining) << request;
    }
    for (const char* bad : {"", "c", "c 3 9 1 1 1 1 1 1 1 1 1", "c 6 0", "g 3 0 1 2 3", "x 3 0 1 1 1 1 1 1 1 1 1"})
        EXPECT_EQ(puzzle::hintFromReply(puzzle::answerHintRequest(bad)).kind, puzzle::Hint::Kind::NotFound) << bad;
    EXPECT_EQ(puzzle::hintFromReply("9 1 1").kind, puzzle::Hint::Kind::NotFound);
}
