// Level records, board values and value strings.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <vector>

#include "../common/GameInstall.h"
#include "Data/BoardData.h"
#include "Data/LevelDataModel.h"
#include "Play/TrelvoTile.h"
#include "base/Log.h"
#include "testing/Harness.h"

namespace {

// Checks how JSON level records turn into board cells, start tile, chapter numbers, par and
// solution, and how value strings turn into numbers and flags on a tile. Record parses the text
// and builds a LevelDataModel from it; the cells are then read as strings through getBoardData().
// Contents run from the top left while row 0 is the bottom row, so most expectations convert
// between the two. Members that are missing or have the wrong type are expected to give defaults
// instead of failing. The tile tests use a fixture that holds an engine harness, because tiles are
// nodes.
struct Record {
    // Declared before model, so it is built first and destroyed last; a model that refers to the
    // document can't outlive it.
    rapidjson::Document doc;
    std::unique_ptr<LevelDataModel> model;
    explicit Record(const std::string& json) {
        doc.Parse(json.c_str());
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and can't be
        // used in a constructor. The bad records below must therefore still be valid JSON; only
        // their shape is wrong.
        EXPECT_FALSE(doc.HasParseError()) << json;
        model = std::make_unique<LevelDataModel>(doc);
    }
};

// Builds an array of n consecutive integers: contentsOf(3, 100) gives [100,101,102], and n = 0
// gives an empty array.
std::string contentsOf(int n, int first = 0) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(first + i);
    return s + "]";
}

TEST(LevelRecord, BoardSideFollowsTheLengthOfContents) {
    struct Case { int length; int side; };
    // Only the lengths 16 and 25 give larger boards. Everything else falls back to 3, even 36,
    // which is a square number.
    for (Case c : {Case{9, 3}, Case{16, 4}, Case{25, 5}, Case{10, 3}, Case{24, 3}, Case{36, 3}}) {
        Record r("{\"contents\":" + contentsOf(c.length) + "}");
        BoardData* data = r.model->getBoardData();
        EXPECT_EQ(data->getNumberOfRows(), c.side) << c.length;
        EXPECT_EQ(data->getNumberOfColumns(), c.side) << c.length;
        EXPECT_EQ(BoardData::getNumberOfRowsOrColumnsWithSize(c.length), c.side);
    }
}

TEST(LevelRecord, ElementZeroIsTheTopLeftCell) {
    Record r("{\"contents\":" + contentsOf(16, 100) + "}");
    BoardData* data = r.model->getBoardData();
    // On a side of 4, element i is at row 3 - i / 4 and column i % 4. Element 5 is thus at (2, 1)
    // and reads 105, and element 15 at (0, 3) reads 115.
    EXPECT_EQ(data->getTileValueForAt(tilePosition(3, 0)), "100");
    EXPECT_EQ(data->getTileValueForAt(tilePosition(0, 3)), "115");
    EXPECT_EQ(data->getTileValueForAt(tilePosition(2, 1)), "105");
    // A longer-than-nine array that is not 16 or 25 reads its first nine.
    Record odd("{\"contents\":" + contentsOf(12, 0) + "}");
    EXPECT_EQ(odd.model->getBoardData()->getTileValueForAt(tilePosition(0, 2)), "8");
}

TEST(LevelRecord, StartTile) {
    struct Case { std::string json; int length; tilePosition expected; };
    // With both coordinates, x is the column and y counts from the top: row = n - 1 - y, so y = 0
    // on 25 cells is row 4. If either one is missing, the other is ignored too: a lone y of 1 on
    // 25 cells gives row 5 - 3 = 2 and column 0. Without any selection the start is (0, 2) on
    // every size.
    const std::vector<Case> cases = {
        {"", 25, {0, 2}},
        {"", 9, {0, 2}},
        {"", 16, {0, 2}},
        {",\"initialSelected\":{\"x\":0,\"y\":0}", 25, {4, 0}},
        {",\"initialSelected\":{\"x\":4,\"y\":4}", 25, {0, 4}},
        {",\"initialSelected\":{\"x\":1,\"y\":0}", 9, {2, 1}},
        {",\"initialSelected\":{\"x\":3}", 16, {1, 0}},  // lacks "y": row n - 3, column 0
        {",\"initialSelected\":{\"y\":1}", 25, {2, 0}},
        {",\"initialSelected\":{\"x\":\"1\",\"y\":0}", 9, {0, 0}},  // not integers: as if missing
    };
    for (const Case& c : cases) {
        Record r("{\"contents\":" + contentsOf(c.length) + c.json + "}");
        const tilePosition p = r.model->getFirstActiveTilePos();
        EXPECT_EQ(p, c.expected) << c.json << " on " << c.length << ": got " << p.row << "," << p.column;
        // The board data carries its own copy of the start position, and it has to agree with the
        // model.
        EXPECT_EQ(r.model->getBoardData()->initialPosition, c.expected);
    }
}

TEST(LevelRecord, ChaptersAndNumbers) {
    Record r("{\"contents\":" + contentsOf(9) + ",\"number\":42}");
    struct Case { int index; int chapter; int inChapter; };
    // The index counts from 0 and a chapter holds 16 levels: 47 / 16 = 2 makes chapter 3, and the
    // remainder 15 makes level 16 in it.
    for (Case c : {Case{0, 1, 1}, Case{15, 1, 16}, Case{16, 2, 1}, Case{17, 2, 2}, Case{47, 3, 16}}) {
        r.model->setLevelIndex(c.index);
        EXPECT_EQ(r.model->getChapterNumber(), c.chapter) << c.index;
        EXPECT_EQ(r.model->getLevelNumberInChapter(), c.inChapter) << c.index;
    }
    // The number comes from the record and is not touched by the index, which is 47 by now.
    EXPECT_EQ(r.model->getLevelNumber(), 42);
    Record none("{\"contents\":" + contentsOf(9) + "}");
    EXPECT_EQ(none.model->getLevelNumber(), 0);
    EXPECT_EQ(none.model->getLevelsCount(), 0);
    EXPECT_EQ(none.model->getLevelIndex(), 0);
}

TEST(LevelRecord, BoardValuesAreMadeOnceAndKept) {
    Record r("{\"contents\":" + contentsOf(9) + "}");
    BoardData* first = r.model->getBoardData();
    // The same object comes back each time, so a change made through it, such as
    // setFixedDimensions(), is seen by later callers.
    EXPECT_EQ(first, r.model->getBoardData());
    EXPECT_EQ(first->getParentSize(), engine::Size(0, 0));
    EXPECT_FALSE(first->fixedDimensions);
}

TEST(LevelRecord, IntegersAndStringsGiveTheSameValueStrings) {
    Record r("{\"contents\":[7,\"7\",-1,\"b3\",\"d0\",\"\",\"1-2\",0,12]}");
    BoardData* data = r.model->getBoardData();
    // Integers become decimal text and strings pass through unchanged, even empty ones or ones
    // that are no plain number.
    const std::vector<std::string> expected = {"7", "7", "-1", "b3", "d0", "", "1-2", "0", "12"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(data->getTileValueForAt(tilePosition(2 - i / 3, i % 3)), expected[static_cast<std::size_t>(i)]) << i;
}

TEST(LevelRecord, FixedDimensionsReadTheArrayAsOneRow) {
    // The log is shared between tests, so it is emptied before its entries are counted.
    engine::Log::clear();
    Record r("{\"contents\":[\"1\",\"b2\",\"d0\",\"4\"]}");
    BoardData* data = r.model->getBoardData();
    // Comes before the first cell is read: on the default 3 x 3 board four elements would be too
    // few, and reading the cells would log that.
    data->setFixedDimensions(1, 4);
    ASSERT_EQ(data->getNumberOfRows(), 1);
    ASSERT_EQ(data->getNumberOfColumns(), 4);
    EXPECT_EQ(data->getTileValueForAt(tilePosition(0, 0)), "1");
    EXPECT_EQ(data->getTileValueForAt(tilePosition(0, 1)), "b2");
    EXPECT_EQ(data->getTileValueForAt(tilePosition(0, 2)), "d0");
    EXPECT_EQ(data->getTileValueForAt(tilePosition(0, 3)), "4");
    EXPECT_EQ(engine::Log::count("BoardData"), 0u);  // four elements are enough for a 1 x 4 palette
}

// Bad records: never read out of range; odd or missing cells read "0" and
// the record is logged once however often it is read.
TEST(LevelRecordBadInput, ShortOrOddContentsReadZeroAndLogOnce) {
    struct Case { const char* json; std::vector<std::string> cells; };
    // Neither null, fractions, objects, arrays, booleans nor 9999999999, which doesn't fit an int,
    // count as cells. Contents that are no array at all give nine zeros, even a string of nine
    // digits.
    const std::vector<Case> cases = {
        {"{\"contents\":[5,6,7]}", {"5", "6", "7", "0", "0", "0", "0", "0", "0"}},
        {"{\"contents\":[]}", {"0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"{\"contents\":[1,null,3.5,{},[],true,\"b2\",9999999999,2]}", {"1", "0", "0", "0", "0", "0", "b2", "0", "2"}},
        {"{\"contents\":{\"a\":1}}", {"0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"{\"contents\":\"123456789\"}", {"0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"{}", {"0", "0", "0", "0", "0", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        engine::Log::setEcho(false);
        engine::Log::clear();
        Record r(c.json);
        BoardData* data = r.model->getBoardData();
        ASSERT_EQ(data->getNumberOfRows(), 3) << c.json;
        // The second pass reads the same bad cells again, to show that repeated reads add no log
        // entries.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(data->getTileValueForAt(tilePosition(2 - i / 3, i % 3)), c.cells[static_cast<std::size_t>(i)])
                    << c.json << " cell " << i;
        // One entry per record, not per cell: the mixed case has six bad cells and still logs
        // once.
        EXPECT_EQ(engine::Log::count("BoardData"), 1u) << c.json;
    }
    // A sound record logs nothing.
    engine::Log::clear();
    Record good("{\"contents\":" + contentsOf(9) + "}");
    for (int i = 0; i < 9; ++i) good.model->getBoardData()->getTileValueForAt(tilePosition(i / 3, i % 3));
    EXPECT_EQ(engine::Log::count("BoardData"), 0u);
}

TEST(LevelRecordBadInput, OddMembersAreTreatedAsMissing) {
    engine::Log::setEcho(false);
    Record notObject("[1,2,3]");
    EXPECT_EQ(notObject.model->getLevelNumber(), 0);
    // A record that is not an object has no selection, so the default start applies.
    EXPECT_EQ(notObject.model->getFirstActiveTilePos(), tilePosition(0, 2));
    EXPECT_EQ(notObject.model->getBoardData()->getTileValueForAt(tilePosition(0, 0)), "0");

    Record oddSelection("{\"contents\":" + contentsOf(9) + ",\"initialSelected\":5,\"number\":\"3\"}");
    // A selection that is present but not an object counts as one without coordinates: row 3 - 3 =
    // 0 and column 0, not the (0, 2) of a record without any.
    EXPECT_EQ(oddSelection.model->getFirstActiveTilePos(), tilePosition(0, 0));
    EXPECT_EQ(oddSelection.model->getLevelNumber(), 0);

    // Far outside the board stays outside instead of wrapping round.
    Record far("{\"contents\":" + contentsOf(9) + ",\"initialSelected\":{\"x\":2147483647,\"y\":-2147483648}}");
    const tilePosition p = far.model->getFirstActiveTilePos();
    EXPECT_EQ(p.column, 2147483647);
    // The row would be 3 - 1 + 2147483648 = 2147483650, which is too big for an int. It is held at
    // the largest int; wrapping round would give a negative row.
    EXPECT_EQ(p.row, 2147483647);
}

TEST(LevelRecord, ParAndSolutionAreReadWhenTheyHaveTheirTypes) {
    // Optional values keep a missing member apart from a par of 0 or an empty solution, which are
    // both real values in the last case.
    struct Case { const char* members; std::optional<int> par; std::optional<std::string> solution; };
    const std::vector<Case> cases = {
        {",\"par\":3,\"solution\":\"DLD\"", 3, "DLD"},
        {"", std::nullopt, std::nullopt},
        {",\"par\":\"3\",\"solution\":7", std::nullopt, std::nullopt},
        {",\"par\":0,\"solution\":\"\"", 0, ""},
    };
    for (const Case& c : cases) {
        // The members text brings its own leading comma, so an empty one still gives valid JSON.
        Record r("{\"contents\":" + contentsOf(9) + c.members + "}");
        EXPECT_EQ(r.model->getPar(), c.par) << c.members;
        EXPECT_EQ(r.model->getSolution(), c.solution) << c.members;
    }
}

// --- value strings on a tile (needs the engine for the tile's nodes) ---

class ValueStrings : public ::testing::Test {
protected:
    // A member of the fixture, so every test gets a fresh engine that is running before its body
    // makes a tile.
    engine::testing::Harness h;
    TrelvoTile* tile() { return TrelvoTile::createWithRect(engine::Rect(0, 0, 100, 100)); }
};

TEST_F(ValueStrings, NumberTest) {
    struct Case { const char* text; bool number; int value; };
    // The number cases hold digits and at most one minus sign, wherever it stands; empty text
    // passes too. A number is read up to the first character that doesn't fit, so "1-2" gives 1.
    // Other text loses its first character before it is read: "b3" gives 3, "--1" gives -1 and
    // "1-2-" gives -2.
    const std::vector<Case> cases = {
        {"12", true, 12}, {"", true, 0}, {"-3", true, -3}, {"1-2", true, 1}, {"3-", true, 3},
        {"--1", false, -1}, {"1-2-", false, -2}, {"b3", false, 3}, {"d0", false, 0}, {"x", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrelvoTile::is_number(c.text), c.number) << c.text;
        TrelvoTile* t = tile();
        t->setValue(c.text);
        EXPECT_EQ(t->getValueInt(), c.value) << c.text;
    }
}

TEST_F(ValueStrings, CellKindsMakeDarkAndDeadTiles) {
    TrelvoTile* dark = tile();
    dark->showCell(3, puzzle::Kind::Dark);
    EXPECT_TRUE(dark->isBlack());
    EXPECT_FALSE(dark->isWhite());
    EXPECT_EQ(dark->getValueLabel()->getString(), "3");
    EXPECT_EQ(dark->getValueInt(), 3);
    EXPECT_EQ(dark->getValueString(), "3");  // reading drops the prefix, the flag stays
    // Changes the number only; the dark kind set by showCell() has to survive it.
    dark->showValue(5);
    EXPECT_TRUE(dark->isBlack());
    EXPECT_EQ(dark->getValueInt(), 5);
    // Text is shown as it stands: a letter makes no kind.
    dark->setValue("d1");
    // The tile is still dark from showCell(); the d in the text did not make it dead.
    EXPECT_TRUE(dark->isBlack());
    EXPECT_FALSE(dark->isDead());
    EXPECT_EQ(dark->getValueLabel()->getString(), "d1");

    TrelvoTile* dead = tile();
    dead->showCell(0, puzzle::Kind::Dead);
    EXPECT_TRUE(dead->isDead());
    EXPECT_FALSE(dead->isBlack());
    EXPECT_EQ(dead->getValueInt(), 0);
    // A dead cell keeps a value but hides its number.
    EXPECT_EQ(dead->getValueLabel()->getOpacity(), 0);
    // An editor turning it light again.
    dead->showCell(2, puzzle::Kind::Light);
    EXPECT_FALSE(dead->isDead());
    EXPECT_TRUE(dead->isWhite());

    TrelvoTile* light = tile();
    light->showCell(4, puzzle::Kind::Light);
    EXPECT_TRUE(light->isWhite());
    EXPECT_FALSE(light->isBlack());
    EXPECT_FALSE(light->isDead());
    // Only a leading letter is dropped; plain digits and empty text come back as they are.
    EXPECT_EQ(TrelvoTile::getValueFromCombinedString("b12"), "12");
    EXPECT_EQ(TrelvoTile::getValueFromCombinedString("12"), "12");
    EXPECT_EQ(TrelvoTile::getValueFromCombinedString(""), "");
}

TEST_F(ValueStrings, FlagSettersAffectEachOtherAsDocumented) {
    TrelvoTile* t = tile();
    t->setAsBlack(true);
    EXPECT_TRUE(t->isBlack());
    // Dead and dark exclude each other, so setting one clears the other.
    t->setAsDead(true);
    EXPECT_TRUE(t->isDead());
    EXPECT_FALSE(t->isBlack());
    // Clearing dark also clears dead, but doesn't make the tile light: it is now none of the three
    // until setAsWhite(true) is called.
    t->setAsBlack(false);
    EXPECT_FALSE(t->isDead());
    EXPECT_FALSE(t->isWhite());
    t->setAsWhite(true);
    EXPECT_TRUE(t->isWhite());
    // Clears the light flag, just as dead cleared the dark one.
    t->setAsClassicDead(true);
    EXPECT_TRUE(t->isClassicDead());
    EXPECT_FALSE(t->isWhite());
    // Gold and highest are independent marks: setting the second leaves the first in place.
    t->setAsBrick(true);
    t->markAsHighest(true);
    EXPECT_TRUE(t->isBrick());
    EXPECT_TRUE(t->isHighest());
}

TEST(Atoi, SaturatesInsteadOfOverflowing) {
    EXPECT_EQ(valueStringToInt("99999999999"), 2147483647);
    // Written as a difference because 2147483648 alone doesn't fit an int, so the literal with a
    // minus sign would have a wider type.
    EXPECT_EQ(valueStringToInt("-99999999999"), -2147483647 - 1);
    // Leading spaces are skipped and reading stops at the first character that is no digit; with
    // no digits at the start the result is 0.
    EXPECT_EQ(valueStringToInt("  42x"), 42);
    EXPECT_EQ(valueStringToInt("x42"), 0);
}

}  // namespace
