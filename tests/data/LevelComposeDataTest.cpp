// The composed-levels store, saved from and read back into real boards.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/GameInstall.h"
#include "Data/LevelComposeData.h"
#include "Data/LevelDataModel.h"
#include "Play/Board.h"
#include "Play/LevelLogic.h"
#include "Play/LevelMode2Logic.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"
#include "testing/Harness.h"

namespace {

const char* kClassic = SettingsKeys::composedLevels.name;
const char* kGold = SettingsKeys::composedLevelsMode2.name;

// A board built from one record's text, as a test-play screen builds it.
struct BoardFromRecord {
    explicit BoardFromRecord(const std::string& json) {
        document.Parse(json.c_str());
        record = std::make_unique<LevelDataModel>(document);
        record->getBoardData()->halfHeightLimit = false;
        record->getBoardData()->setParentSize({540, 540});
        board = Board::createWithBoardData(record->getBoardData());
        layout = record->getBoardData()->getStartLayout();
    }
    // The editor's layout, as the rules or the editor hold it.
    void set(int row, int column, int value) { layout.value[row * layout.side + column] = value; }
    void moveMarkerTo(int row, int column) { layout.start = row * layout.side + column; }
    rapidjson::Document document;
    std::unique_ptr<LevelDataModel> record;
    engine::RefPtr<Board> board;
    puzzle::Layout<int> layout;
};

class ComposeTest : public ::testing::Test {
protected:
    engine::Settings* settings() { return engine::Settings::getInstance(); }
    std::string stored(const char* key = kClassic) { return settings()->getStringForKey(key); }
    void save(BoardFromRecord& b, const char* key = kClassic) {
        LevelComposeData(DATA_SOURCE_SETTINGS, key).saveLevelWithLayout(b.layout, b.record->getBoardData());
    }
    engine::testing::Harness harness;
};

const char* kThree = R"({"contents":[1,2,1,0,1,0,1,2,1],"initialSelected":{"x":1,"y":0}})";

TEST_F(ComposeTest, FirstClassicSaveWritesOneNumberedRecord) {
    BoardFromRecord b(kThree);
    b.set(1, 1, 5);
    b.moveMarkerTo(0, 2);
    save(b);
    EXPECT_EQ(stored(), R"({"number------------------":1,"contents":[1,2,1,0,5,0,1,2,1],)"
                        R"("initialSelected":{"x":2,"y":2}})");
    save(b);
    EXPECT_EQ(LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).getTotalNumberOfLevels(), 2);
    EXPECT_NE(stored().find(R"(},{"number------------------":2,)"), std::string::npos);
}

TEST_F(ComposeTest, SavedLevelsReadBackAsTheBoardsTheyCameFrom) {
    struct Case {
        const char* key;
        std::string record;
        std::vector<std::pair<tilePosition, int>> edits;
        tilePosition marker;
    };
    const std::vector<Case> cases = {
        {kClassic, kThree, {{{0, 0}, 4}, {{2, 2}, 0}}, {1, 0}},
        {kClassic, R"({"contents":[1,1,1,1,2,2,2,2,3,3,3,3,4,4,4,4]})", {{{3, 3}, 9}}, {3, 0}},
        {kClassic, R"({"contents":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7]})", {{{2, 2}, 12}}, {4, 4}},
        {kGold, R"({"contents":["b3",3,"d0",1,2,1,1,"b1",1],"initialSelected":{"x":0,"y":2}})",
         {{{1, 1}, 6}},
         {0, 0}},
    };
    for (const Case& c : cases) {
        settings()->setStringForKey(c.key, "");
        BoardFromRecord b(c.record);
        for (const auto& [position, value] : c.edits) b.set(position.row, position.column, value);
        b.moveMarkerTo(c.marker.row, c.marker.column);
        save(b, c.key);

        // Read the list as the composed-levels list does.
        LevelComposeData list(DATA_SOURCE_SETTINGS, c.key);
        list.setFileDataResponse("[" + list.getFileDataResponse() + "]");
        ASSERT_EQ(list.getNumberOfLevels(), 1) << stored(c.key);
        std::unique_ptr<LevelDataModel> again(list.getLevelDataAtIndex(0));
        BoardData* original = b.record->getBoardData();
        const puzzle::Layout<int> read = again->getBoardData()->getStartLayout();
        ASSERT_EQ(read.side, b.layout.side) << c.record;
        for (int i = 0; i < read.cells(); ++i) {
            EXPECT_EQ(read.value[i], b.layout.value[i]) << c.record << " cell " << i;
            EXPECT_EQ(read.kind[i], b.layout.kind[i]) << c.record << " cell " << i;
        }
        // Classic starts where the marker ended, gold where the board began.
        const tilePosition expected = std::string(c.key) == kClassic ? c.marker : original->initialPosition;
        EXPECT_EQ(again->getFirstActiveTilePos(), expected) << c.record;
    }
}

// A board saves what the rules last told it, mid-move too, and never what
// its tiles' labels say: the classic record starts on the marker's present
// tile, the gold one where the board values start.
TEST_F(ComposeTest, ABoardSavesTheStateItWasLastToldToShow) {
    BoardFromRecord classic(kThree);  // marker at row 2, column 1
    LevelLogic classicRules(classic.board.get(), nullptr);
    classicRules.swipe(DIRECTION_RIGHT);
    classic.board->getTileAt(tilePosition(2, 2))->getValueLabel()->setString("9");
    ASSERT_TRUE(LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).saveLevelWithBoard(classic.board.get()));
    EXPECT_EQ(stored(), R"({"number------------------":1,"contents":[1,2,2,0,1,0,1,2,1],)"
                        R"("initialSelected":{"x":2,"y":0}})");

    BoardFromRecord gold(R"({"contents":["b3",3,"d0",1,2,1,1,"b1",1],"initialSelected":{"x":0,"y":2}})");
    LevelMode2Logic goldRules(gold.board.get(), nullptr);
    goldRules.swipe(DIRECTION_UP);  // row 0 to row 1: the light 1 goes up
    ASSERT_TRUE(LevelComposeData(DATA_SOURCE_SETTINGS, kGold).saveLevelWithBoard(gold.board.get()));
    EXPECT_EQ(stored(kGold), R"({"contents":["b3",3,"d0",2,2,1,1,"b1",1],"initialSelected":{"x":0,"y":2}})");
    // A change reversed on its tile is what the board shows, and so what it saves.
    goldRules.undoExcludeBrickTilesWithActiveTile(gold.board->getTileAt(tilePosition(1, 0)));
    ASSERT_TRUE(LevelComposeData(DATA_SOURCE_SETTINGS, kGold).saveLevelWithBoard(gold.board.get()));
    EXPECT_EQ(stored(kGold), R"({"contents":["b3",3,"d0",2,2,1,1,"b1",1],"initialSelected":{"x":0,"y":2}},)"
                             R"({"contents":["b3",3,"d0",1,2,1,1,"b1",1],"initialSelected":{"x":0,"y":2}})");

    EXPECT_FALSE(LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).saveLevelWithBoard(nullptr));
    EXPECT_EQ(LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).getTotalNumberOfLevels(), 1);
}

// A level another game saved after this store was made is kept, counted in
// the number, and never written away by a delete.
TEST_F(ComposeTest, SaveAndDeleteBuildOnWhatAnotherGameSaved) {
    BoardFromRecord b(kThree);
    LevelComposeData mine(DATA_SOURCE_SETTINGS, kClassic);
    engine::Settings other(settings()->getFilePath());
    const std::string theirs = R"({"number------------------":1,"contents":[0,0,0,0,0,0,0,0,0],"initialSelected":{"x":0,"y":0}})";
    ASSERT_TRUE(other.setStringForKey(kClassic, theirs));
    ASSERT_TRUE(mine.saveLevelWithLayout(b.layout, b.record->getBoardData()));
    EXPECT_EQ(stored().rfind(theirs + R"(,{"number------------------":2,)", 0), 0u) << stored();
    ASSERT_TRUE(other.setStringForKey(kClassic, other.getStringForKey(kClassic) + "," + theirs));
    ASSERT_TRUE(mine.deleteLevelAtindex(1));
    EXPECT_EQ(stored(), theirs + "," + theirs);
    EXPECT_FALSE(mine.writeFailed());
}

TEST_F(ComposeTest, ClassicTopLeftMarkerIsXZeroYZero) {
    BoardFromRecord b(R"({"contents":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})");
    b.moveMarkerTo(3, 0);
    save(b);
    EXPECT_NE(stored().find(R"("initialSelected":{"x":0,"y":0})"), std::string::npos) << stored();
}

TEST_F(ComposeTest, GoldKeepsPrefixesAndItsStartTile) {
    BoardFromRecord b(R"({"contents":["b3",3,"d0",1,2,1,1,1,1],"initialSelected":{"x":0,"y":2}})");
    b.moveMarkerTo(1, 1);
    save(b, kGold);
    EXPECT_EQ(stored(kGold), R"({"contents":["b3",3,"d0",1,2,1,1,1,1],"initialSelected":{"x":0,"y":2}})");
}

TEST_F(ComposeTest, DeleteKeepsTheOthersInOrderWithTheirNumbers) {
    BoardFromRecord b(kThree);
    for (int i = 0; i < 3; ++i) save(b);
    LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).deleteLevelAtindex(0);
    const std::string left = stored();
    const std::size_t two = left.find(R"("number------------------":2)");
    const std::size_t three = left.find(R"("number------------------":3)");
    EXPECT_EQ(left.find(R"("number------------------":1)"), std::string::npos);
    ASSERT_NE(two, std::string::npos);
    ASSERT_NE(three, std::string::npos);
    EXPECT_LT(two, three);
    // The next save numbers from the count: 3 again.
    save(b);
    EXPECT_EQ(LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).getTotalNumberOfLevels(), 3);
    EXPECT_NE(stored().rfind(R"("number------------------":3)"), three);
}

TEST_F(ComposeTest, DeletingTheOnlyLevelEmptiesTheListAndNumberingStartsAgain) {
    BoardFromRecord b(kThree);
    save(b);
    LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).deleteLevelAtindex(0);
    EXPECT_TRUE(settings()->hasKey(kClassic));
    EXPECT_EQ(stored(), "");
    // A store that was emptied reads as empty, not as its earlier text.
    LevelComposeData list([](DATA_RESPONSE_TYPES) {}, DATA_SOURCE_SETTINGS, kClassic);
    list.setFileDataResponse("[{\"contents\":[]}]");
    list.loadData();
    EXPECT_EQ(list.getNumberOfLevels(), 0);
    save(b);
    EXPECT_EQ(stored().find(R"({"number------------------":1,)"), 0u);
    EXPECT_EQ(LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).getTotalNumberOfLevels(), 1);
}

TEST_F(ComposeTest, DeleteOutsideTheListKeepsEveryRecordInCompactForm) {
    for (int index : {-1, 2, 1000}) {
        settings()->setStringForKey(kClassic, "{ \"a\" : 1 },\n{\"b\": [1, \"x\"] }");
        // Nothing was taken out: the answer says so.
        EXPECT_FALSE(LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).deleteLevelAtindex(index)) << index;
        EXPECT_EQ(stored(), R"({"a":1},{"b":[1,"x"]})") << index;
    }
}

TEST_F(ComposeTest, UnreadableTextIsNeverRewritten) {
    const std::vector<std::string> texts = {
        "{\"number------------------\":1,\"contents\":[1,2",  // truncated
        "{\"a\":1}]",                                          // closes the wrapper early
        "{\"a\":1},,{\"b\":2}",
        "not json",
        std::string(100000, '['),
    };
    for (const std::string& text : texts) {
        settings()->setStringForKey(kClassic, text);
        engine::Log::clear();
        LevelComposeData store(DATA_SOURCE_SETTINGS, kClassic);
        EXPECT_EQ(store.getTotalNumberOfLevels(), 0);
        EXPECT_TRUE(engine::Log::contains("GetParseError ")) << text.substr(0, 30);
        EXPECT_FALSE(store.deleteLevelAtindex(0)) << text.substr(0, 30);
        EXPECT_EQ(stored(), text) << text.substr(0, 30);
        EXPECT_TRUE(engine::Log::contains("nothing deleted")) << text.substr(0, 30);
    }
}

// Whatever bytes the store holds, a save either adds a level that reads back
// after the others, or leaves the text as it was and says why. A raw NUL
// once hid every level saved after it.
TEST_F(ComposeTest, SavingAgreesWithReadingOnEveryStoredText) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        int readable;  // levels it reads as; -1 when it does not parse
    };
    const std::string one = R"({"contents":[1,1,1,1,1,1,1,1,1]})";
    const std::vector<Case> cases = {
        {"", 0},
        {" \n\t", 0},                              // blank: reads as no level
        {one, 1},
        {one + " , " + one + "\n", 2},
        {one + "\0"s, -1},                          // a raw NUL after the levels
        {one + "]\0["s, -1},                        // closes the list, then a NUL
        {"\0"s + one, -1},
        {R"({"contents":[1,1,1,1,"\u0000",1,1,1,1]})", 1},  // an escaped NUL is text
        {"{\"name\":\"\xff\xfe\",\"contents\":[]}", 1},      // invalid UTF-8 is kept as bytes
        {R"({"contents":[1],"contents":[2]})", 1},   // duplicate keys: the last wins
        {R"({"x":-2147483649,"y":1e308,"z":123456789012345678901234567890})", 1},
        {std::string(300, '[') + std::string(300, ']'), 1},
        {one + ",", -1},
        {std::string(100000, '{'), -1},
    };
    BoardFromRecord b(kThree);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 40)));
        for (const char* key : {kClassic, kGold}) {
            SCOPED_TRACE(key);
            settings()->setStringForKey(key, c.text);
            engine::Log::clear();
            save(b, key);
            const std::string after = stored(key);
            if (c.readable < 0) {
                EXPECT_EQ(after, c.text);
                EXPECT_TRUE(engine::Log::contains("Composed level not saved"));
                continue;
            }
            LevelComposeData list(DATA_SOURCE_SETTINGS, key);
            ASSERT_EQ(list.getTotalNumberOfLevels(), c.readable + 1) << after;
            list.setFileDataResponse("[" + list.getFileDataResponse() + "]");
            std::unique_ptr<LevelDataModel> saved(list.getLevelDataAtIndex(c.readable));
            EXPECT_EQ(saved->getBoardData()->getTileValueForAt(tilePosition(1, 1)), "1");
            if (c.readable > 0) {
                EXPECT_EQ(after.compare(0, c.text.size(), c.text), 0);
            }
        }
    }
}

// The parser reads 2e308 as an infinity, which has no JSON text: rewriting
// such a list would corrupt every record in it.
TEST_F(ComposeTest, ListThatCannotBeWrittenBackIsLeftAsItWas) {
    const std::string text = R"({"contents":[2e308,1]},{"a":1},{"b":2})";
    settings()->setStringForKey(kClassic, text);
    LevelComposeData store(DATA_SOURCE_SETTINGS, kClassic);
    EXPECT_EQ(store.getTotalNumberOfLevels(), 3);
    engine::Log::clear();
    EXPECT_FALSE(store.deleteLevelAtindex(2));
    EXPECT_EQ(stored(), text);
    EXPECT_TRUE(engine::Log::contains("nothing deleted"));
    // Deleting the record itself is fine.
    EXPECT_TRUE(store.deleteLevelAtindex(0));
    EXPECT_EQ(stored(), R"({"a":1},{"b":2})");
}

TEST_F(ComposeTest, DeepRecordsAreRewrittenWithoutRecursion) {
    const int depth = 1000000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    settings()->setStringForKey(kClassic, deep + ",{\"a\":1}");
    LevelComposeData store(DATA_SOURCE_SETTINGS, kClassic);
    EXPECT_EQ(store.getTotalNumberOfLevels(), 2);
    store.deleteLevelAtindex(1);
    EXPECT_EQ(stored(), deep);
}

TEST_F(ComposeTest, OtherKeysSaveNothing) {
    BoardFromRecord b(kThree);
    save(b, SettingsKeys::lpass.name);
    EXPECT_FALSE(settings()->hasKey(SettingsKeys::lpass));
    EXPECT_EQ(LevelComposeData(DATA_SOURCE_SETTINGS, kClassic).getTotalNumberOfLevels(), 0);
}

TEST_F(ComposeTest, NumberTestAndDecimalText) {
    EXPECT_TRUE(LevelComposeData::is_number(""));
    EXPECT_TRUE(LevelComposeData::is_number("1-2"));
    EXPECT_FALSE(LevelComposeData::is_number("-1-"));
    EXPECT_FALSE(LevelComposeData::is_number("b3"));
    EXPECT_EQ(LevelComposeData::IntToString(-12), "-12");
}

}  // namespace
