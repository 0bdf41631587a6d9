// The level reader and the rules core: its turn, its undo, both modes.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <vector>

#include "Level.h"
#include "LevelkitTestSupport.h"
#include "Replay.h"

using namespace levelkit;
using lktest::makeLevel;
using puzzle::bit;

namespace {

std::string parseError(const std::string& text, Mode mode) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    Level level;
    return parseLevel(doc, mode, level);
}

}  // namespace

TEST(LevelReader, CellsAndStartFollowTheGameRecord) {
    // Element 0 is the top-left cell, row 0 the bottom row.
    const Level four = makeLevel("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]", 0, 0);
    EXPECT_EQ(four.side, 4);
    EXPECT_EQ(four.value[3 * 4 + 0], 1);
    EXPECT_EQ(four.value[0 * 4 + 3], 16);
    EXPECT_EQ(four.start, 3 * 4 + 0);

    const std::string fives = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    EXPECT_EQ(makeLevel(fives, 0, 0).start, 4 * 5 + 0);
    EXPECT_EQ(makeLevel(fives, 4, 4).start, 0 * 5 + 4);

    // Without "initialSelected" the game starts at row 0, column 2.
    rapidjson::Document doc;
    doc.Parse("{\"contents\":[1,1,1,1,1,1,1,1,1]}");
    Level level;
    ASSERT_EQ(parseLevel(doc, Mode::Classic, level), "");
    EXPECT_EQ(level.start, 2);

    // Integers and number strings read alike; prefixes make dark and dead cells.
    const Level gold = makeLevel("[\"7\",7,-1,\"b3\",\"d0\",\"-2\",0,0,0]", 0, 0, Mode::Gold);
    EXPECT_EQ(gold.value[6], 7);
    EXPECT_EQ(gold.value[7], 7);
    EXPECT_EQ(gold.value[8], -1);
    EXPECT_EQ(gold.kind[3], Kind::Dark);
    EXPECT_EQ(gold.value[3], 3);
    EXPECT_EQ(gold.kind[4], Kind::Dead);
    EXPECT_EQ(gold.value[5], -2);
}

TEST(LevelReader, RefusesWhatTheGameWouldReadOtherwiseOrCannotPlay) {
    struct Case {
        const char* text;
        Mode mode;
        const char* message;
    };
    const Case cases[] = {
        {"[1,2]", Mode::Classic, "not a JSON object"},
        {"{\"number\":1}", Mode::Classic, "no \"contents\""},
        {"{\"contents\":{}}", Mode::Classic, "not an array"},
        {"{\"contents\":[1,1,1,1,1,1,1,1]}", Mode::Classic, "has 8 elements"},
        {"{\"contents\":[1,1,1,1,1,1,1,1,1,1]}", Mode::Classic, "first 9"},
        {"{\"contents\":[1,1,1,1,1.5,1,1,1,1]}", Mode::Classic, "contents[4]"},
        {"{\"contents\":[1,1,1,1,\"x3\",1,1,1,1]}", Mode::Gold, "contents[4] is \"x3\""},
        {"{\"contents\":[1,1,1,1,\"1-2\",1,1,1,1]}", Mode::Classic, "contents[4]"},
        {"{\"contents\":[1,1,1,1,\"b3\",1,1,1,1]}", Mode::Classic, "classic levels hold plain numbers"},
        {"{\"contents\":[1,1,1,1,5000,1,1,1,1]}", Mode::Classic, "outside"},
        {"{\"contents\":[1,1,1,1,1,1,1,1,1],\"initialSelected\":{\"x\":1}}", Mode::Classic, "lacks"},
        {"{\"contents\":[1,1,1,1,1,1,1,1,1],\"initialSelected\":{\"x\":3,\"y\":0}}", Mode::Classic, "outside the board"},
        {"{\"contents\":[\"d1\",1,1,1,1,1,1,1,1],\"initialSelected\":{\"x\":0,\"y\":0}}", Mode::Gold, "dead cell"},
        {"{\"contents\":[1,1,1,1,1,1,1,1,1],\"par\":-3}", Mode::Classic, "\"par\""},
        {"{\"contents\":[1,1,1,1,1,1,1,1,1],\"solution\":\"RX\"}", Mode::Classic, "\"solution\""},
        {"{\"contents\":[1,1,1,1,1,1,1,1,1],\"number\":\"4\"}", Mode::Classic, "\"number\""},
    };
    for (const Case& c : cases) {
        const std::string why = parseError(c.text, c.mode);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.text << " gave: " << why;
    }
}

TEST(LevelReader, WritesWhatItReads) {
    const Level a = makeLevel("[3,\"b4\",\"d3\",1,2,3,4,5,6]", 2, 1, Mode::Gold);
    rapidjson::Document doc;
    const std::string text = levelToJson(a);
    doc.Parse(text.c_str());
    Level b;
    ASSERT_EQ(parseLevel(doc, Mode::Gold, b), "") << text;
    EXPECT_EQ(b.value, a.value);
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.start, a.start);
}

TEST(LevelReader, CanonicalKeyIgnoresTurnsMirrorsAndShifts) {
    const Level a = makeLevel("[3,\"b4\",\"d3\",1,2,3,4,5,6]", 2, 1, Mode::Gold);
    std::set<std::string> keys;
    for (int s = 0; s < 8; ++s) keys.insert(canonicalKey(transformLevel(a, s)));
    EXPECT_EQ(keys.size(), 1u);
    Level shifted = a;
    for (int i = 0; i < 9; ++i) shifted.value[i] = static_cast<int16_t>(shifted.value[i] + 5);
    EXPECT_EQ(canonicalKey(shifted), canonicalKey(a));
    Level moved = a;
    moved.start = 4;
    EXPECT_NE(canonicalKey(moved), canonicalKey(a));
    // The eight transforms are distinct boards for an asymmetric level.
    std::set<std::string> boards;
    for (int s = 0; s < 8; ++s) boards.insert(levelToJson(transformLevel(a, s)));
    EXPECT_EQ(boards.size(), 8u);
}

TEST(ClassicModel, TurnsUndoAndWin) {
    // 2 2 2 / 2 1 2 / 2 2 2, marker above the 1.
    ClassicBoard b(makeLevel("[2,2,2,2,1,2,2,2,2]", 1, 0));
    EXPECT_FALSE(b.turn(Up).moved) << "the top edge refuses";
    EXPECT_FALSE(b.won());
    EXPECT_TRUE(b.turn(Down).won);
    EXPECT_EQ(b.pos, 4);

    ClassicBoard u(makeLevel("[1,2,3,4,5,6,7,8,9]", 0, 2));
    ASSERT_TRUE(u.turn(Right).moved);
    EXPECT_EQ(u.v[1], 9);
    EXPECT_TRUE(u.isHighest(1)) << "a tile one below the highest joins the highest";
    EXPECT_TRUE(u.isHighest(0 * 3 + 2));
    ASSERT_TRUE(u.undoTurn(Left).moved);
    EXPECT_EQ(u.v[1], 8);
    EXPECT_EQ(u.pos, 0);
    EXPECT_FALSE(u.undoTurn(None).moved);
    EXPECT_FALSE(u.undoTurn(Left).moved) << "no neighbour past the edge";
    EXPECT_EQ(u.v[0], 7);
}

TEST(ClassicModel, WinComparesWithTheBottomLeftTile) {
    ClassicBoard b(makeLevel("[5,5,5,5,5,5,4,5,5]", 0, 0));
    EXPECT_FALSE(b.won());
    b.v[0] = 5;
    EXPECT_TRUE(b.won());
}

namespace {

// One turn from a level's start (gold: with the start gold formed first, as
// the play screens do) and what it must leave.
struct TurnCase {
    const char* what;
    Mode mode;
    const char* contents;
    int x, y, dir;
    bool moved, won;
    uint32_t turnedGold;
    int pos;                 // after the turn
    std::vector<int> value;  // after the turn, cell order
};

template <class Board>
void expectTurn(Board b, const TurnCase& c) {
    const Board before = b;
    const puzzle::Turn t = b.turn(c.dir);
    EXPECT_EQ(t.moved, c.moved) << c.what;
    EXPECT_EQ(t.won, c.won) << c.what;
    EXPECT_EQ(t.turnedGold, c.turnedGold) << c.what;
    EXPECT_EQ(b.won(), c.won) << c.what << ": the turn reports the board as it leaves it";
    EXPECT_EQ(b.pos, c.pos) << c.what;
    EXPECT_EQ(std::vector<int>(b.v.begin(), b.v.begin() + b.grid.cells), c.value) << c.what;
    if constexpr (std::is_same_v<Board, GoldBoard>) {
        EXPECT_EQ(b.gold, before.gold | c.turnedGold) << c.what;
    }
}

}  // namespace

TEST(CoreTurn, StepsThenTestsTheWinThenFormsGold) {
    using enum Mode;
    const uint32_t all9 = (1u << 9) - 1;
    const TurnCase cases[] = {
        // Classic: the step, then the win test on the board it leaves.
        {"classic winning step", Classic, "[2,2,2,2,1,2,2,2,2]", 1, 0, Down, true, true, 0, 4, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"classic step that ends a won board", Classic, "[1,1,1,1,1,1,1,1,1]", 0, 2, Right, true, false, 0, 1,
         {1, 2, 1, 1, 1, 1, 1, 1, 1}},
        {"classic edge", Classic, "[2,2,2,2,1,2,2,2,2]", 1, 0, Up, false, false, 0, 7, {2, 2, 2, 2, 1, 2, 2, 2, 2}},
        // Gold: the step makes a dark 2 beside a light 2: both turn gold.
        {"gold pair made by the step", Gold, "[2,\"b3\",5,5,5,5,5,5,5]", 2, 0, Left, true, false, bit(6) | bit(7), 7,
         {5, 5, 5, 5, 5, 5, 2, 2, 5}},
        // The winning step makes every tile 2: the win, and gold all the same.
        {"gold winning step forms gold too", Gold, "[2,\"b3\",2,2,2,2,2,2,2]", 2, 0, Left, true, true, all9, 7,
         {2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"gold step that ends a won board", Gold, "[2,2,2,2,2,2,2,2,2]", 2, 0, Left, true, false, 0, 7,
         {2, 2, 2, 2, 2, 2, 2, 3, 2}},
        // Start gold: the dark 2 and the light 2 of the middle row.
        {"gold onto a dead cell", Gold, "[1,\"d1\",1,\"b2\",1,2,1,1,1]", 0, 0, Right, false, false, 0, 6,
         {1, 1, 1, 2, 1, 2, 1, 1, 1}},
        {"gold onto gold", Gold, "[1,\"d1\",1,\"b2\",1,2,1,1,1]", 0, 0, Down, false, false, 0, 6,
         {1, 1, 1, 2, 1, 2, 1, 1, 1}},
    };
    for (const TurnCase& c : cases) {
        const Level level = makeLevel(c.contents, c.x, c.y, c.mode);
        if (c.mode == Classic) {
            expectTurn(ClassicBoard(level), c);
        } else {
            GoldBoard b(level);
            b.formStartGold();
            expectTurn(b, c);
        }
    }
}

TEST(CoreTurn, UndoTurnRecomputesGold) {
    // The turn's pair is undone: the dark tile goes back up, no gold left.
    GoldBoard b(makeLevel("[2,\"b3\",5,5,5,5,5,5,5]", 2, 0, Mode::Gold));
    ASSERT_EQ(b.turn(Left).turnedGold, bit(6) | bit(7));
    const puzzle::Turn back = b.undoTurn(Right);
    EXPECT_TRUE(back.moved);
    EXPECT_EQ(back.turnedGold, 0u);
    EXPECT_EQ(b.gold, 0u);
    EXPECT_EQ(b.v[7], 3);
    EXPECT_EQ(b.pos, 8);
    // The undo brings a light 3 back to 2 beside a dark 2: a pair, reported.
    GoldBoard u(makeLevel("[\"b2\",2,5,5,5,5,5,5,5]", 2, 0, Mode::Gold));
    ASSERT_EQ(u.turn(Left).turnedGold, 0u);
    ASSERT_EQ(u.v[7], 3);
    const puzzle::Turn pair = u.undoTurn(Right);
    EXPECT_TRUE(pair.moved);
    EXPECT_EQ(pair.turnedGold, bit(6) | bit(7));
    EXPECT_EQ(u.gold, bit(6) | bit(7));
    EXPECT_EQ(u.v[7], 2);
    // Nothing past the edge.
    const GoldBoard still = u;
    EXPECT_FALSE(u.undoTurn(Right).moved);
    EXPECT_EQ(u.v, still.v);
    EXPECT_EQ(u.gold, still.gold);
}

TEST(GoldModel, DarkAndLightOfEqualValueTurnGold) {
    // Light 2 at the top-left, dark 3 beside it, marker right of the dark.
    GoldBoard b(makeLevel("[2,\"b3\",5,5,5,5,5,5,5]", 2, 0, Mode::Gold));
    EXPECT_EQ(b.formStartGold(), 0u);
    ASSERT_EQ(b.turn(Left).turnedGold, bit(6) | bit(7));
    EXPECT_EQ(b.v[7], 2);
    EXPECT_TRUE(b.isDark(7));
    EXPECT_TRUE(b.isGold(6));
    EXPECT_TRUE(b.isGold(7));
    // The marker leaves a gold tile but never enters one.
    ASSERT_TRUE(b.turn(Down).moved);
    EXPECT_FALSE(b.turn(Up).moved);
    EXPECT_EQ(b.pos, 4);
}

TEST(GoldModel, OnceGoldExistsOnlyItsValueCounts) {
    // Gold 2 from the start pair; a light and a dark tile both reach 2 later.
    GoldBoard b(makeLevel("[2,\"b2\",1,\"b3\",0,0,0,0,0]", 2, 1, Mode::Gold));
    EXPECT_EQ(b.formStartGold(), bit(6) | bit(7));
    EXPECT_EQ(b.turn(Up).turnedGold, bit(8)) << "light 1 -> 2";
    EXPECT_EQ(b.turn(Down).turnedGold, 0u);
    EXPECT_EQ(b.turn(Left).turnedGold, 0u);
    EXPECT_EQ(b.turn(Left).turnedGold, bit(3)) << "dark 3 -> 2";
    EXPECT_EQ(b.v[3], 2);
}

TEST(GoldModel, GoldValueComesFromTheFirstGoldTileFromTheBottomRow) {
    // Two pairs turn gold at once: 5s in the top row, 1s in the bottom row.
    GoldBoard b(makeLevel("[5,\"b5\",0,0,0,0,1,\"b1\",0]", 0, 1, Mode::Gold));
    EXPECT_EQ(b.formStartGold(), bit(0) | bit(1) | bit(6) | bit(7));
    // A light 0 that reaches 1 follows the bottom row's gold, not the top's.
    EXPECT_EQ(b.turn(Right).turnedGold, bit(4));
    EXPECT_EQ(b.v[4], 1);
}

TEST(GoldModel, RefusedMovesChangeNothing) {
    GoldBoard b(makeLevel("[1,\"d1\",1,\"b2\",1,2,1,1,1]", 0, 0, Mode::Gold));
    b.formStartGold();
    const GoldBoard before = b;
    const int dirs[] = {Right, Down, Up, Left, None};  // dead cell, gold tile, edge, edge, none
    for (int d : dirs) {
        const puzzle::Turn t = b.turn(d);
        EXPECT_FALSE(t.moved || t.won || t.turnedGold) << d;
    }
    EXPECT_EQ(b.v, before.v);
    EXPECT_EQ(b.pos, before.pos);
    EXPECT_EQ(b.gold, before.gold);
}

TEST(GoldModel, DeadCellsNeverCountForTheWin) {
    GoldBoard b(makeLevel("[4,4,4,4,\"d9\",4,4,4,4]", 0, 0, Mode::Gold));
    EXPECT_TRUE(b.won());
    b.v[0] = 3;
    EXPECT_FALSE(b.won());
}

TEST(GoldModel, UndoTurnsThePairBackAndClearsTheLightLook) {
    GoldBoard b(makeLevel("[2,\"b3\",5,5,5,5,5,5,5]", 2, 0, Mode::Gold));
    b.formStartGold();
    ASSERT_TRUE(b.turn(Left).moved);
    ASSERT_TRUE(b.undoTurn(Right).moved);
    EXPECT_EQ(b.v[7], 3);
    EXPECT_EQ(b.gold, 0u);
    EXPECT_EQ(b.pos, 8);
    // The undo may enter a gold or dead tile: it goes back where it came from.
    GoldBoard d(makeLevel("[\"d1\",2,2,2,2,2,2,2,2]", 1, 0, Mode::Gold));
    EXPECT_TRUE(d.undoTurn(Left).moved);
    EXPECT_EQ(d.pos, 6);
    EXPECT_EQ(d.v[7], 1);
    EXPECT_FALSE(d.isWhite(7));
}

TEST(GoldModel, InvertedStepsGoTheOtherWay) {
    GoldBoard b(makeLevel("[3,3,\"b5\",0,0,0,0,0,0]", 1, 0, Mode::Gold));
    b.inverted = true;
    ASSERT_TRUE(b.turn(Left).moved);
    EXPECT_EQ(b.v[6], 2);
    ASSERT_TRUE(b.turn(Right).moved);
    ASSERT_TRUE(b.turn(Right).moved);
    EXPECT_EQ(b.v[8], 6);
    // Backward play forms no gold: the light 2 and the dark 2 it makes stay
    // enterable.
    GoldBoard pair(makeLevel("[2,\"b3\",5,5,5,5,5,5,5]", 2, 0, Mode::Gold));
    pair.inverted = true;
    pair.v[7] = 1;  // a dark 1 that the inverted turn raises to 2
    const puzzle::Turn t = pair.turn(Left);
    ASSERT_TRUE(t.moved);
    EXPECT_EQ(pair.v[7], 2);
    EXPECT_EQ(t.turnedGold, 0u);
    EXPECT_EQ(pair.gold, 0u);
}

TEST(Replay, ReportsRefusalsAndEarlyWins) {
    const Level l = makeLevel("[2,2,2,2,1,2,2,2,2]", 1, 0);
    EXPECT_EQ(replay(l, Mode::Classic, "D").wonAt, 1);
    const ReplayResult early = replay(l, Mode::Classic, "DU");
    EXPECT_EQ(early.wonAt, 1);
    EXPECT_EQ(early.moves, 1);
    EXPECT_EQ(replay(l, Mode::Classic, "UD").refusedAt, 0);
    EXPECT_TRUE(replay(makeLevel("[1,1,1,1,1,1,1,1,1]", 0, 0), Mode::Classic, "R").alreadyWon);
    // The gold screen forms gold once the board is built: the pair blocks.
    const Level g = makeLevel("[1,\"b1\",3,3,3,3,3,3,3]", 0, 1, Mode::Gold);
    EXPECT_EQ(replay(g, Mode::Gold, "U").refusedAt, 0);
}
