// A level left in progress, as the store keeps it: the entry's text, the
// check that it still fits its level, and the store of one mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Data/KeptLevel.h"
#include "base/Log.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"
#include "testing/Harness.h"

namespace {

using puzzle::Kind;

// A 3 x 3 gold level: a dark 4 in the middle, a dead cell top right, the
// marker bottom middle (cell 1) on a 2.
puzzle::Layout<int> goldStart() {
    puzzle::Layout<int> l;
    l.side = 3;
    l.start = 1;
    l.value = {3, 2, 3, 3, 4, 3, 3, 3, 0};
    l.kind[4] = Kind::Dark;
    l.kind[8] = Kind::Dead;
    return l;
}

// From goldStart: left (cell 0 goes 3 -> 4 and turns gold with the dark
// 4), right twice (cell 1 goes 2 -> 3, cell 2 3 -> 4 and turns gold, the
// gold value).
KeptLevel goldAfterLRR() {
    KeptLevel k;
    k.position = goldStart();
    k.position.value[0] = 4;
    k.position.value[1] = 3;
    k.position.value[2] = 4;
    k.position.start = 2;
    k.gold = puzzle::bit(0) | puzzle::bit(2) | puzzle::bit(4);
    k.steps = {DIRECTION_LEFT, DIRECTION_RIGHT, DIRECTION_RIGHT};
    k.moves = 3;
    k.hintUsed = true;
    return k;
}

puzzle::Layout<int> classicStart() {
    puzzle::Layout<int> l;
    l.side = 3;
    l.start = 4;
    l.value = {1, 1, 1, 1, 0, 1, 1, 1, 1};
    return l;
}

KeptLevel classicAfterRL() {
    KeptLevel k;
    k.position = classicStart();
    k.position.value[5] = 2;
    k.position.value[4] = 1;
    k.steps = {DIRECTION_RIGHT, DIRECTION_LEFT};
    k.moves = 2;
    return k;
}

TEST(KeptLevelText, AnEntryReadsBackAsItWasWritten) {
    for (const KeptLevel& k : {goldAfterLRR(), classicAfterRL()}) {
        const std::string text = kept::encode(k);
        std::string why;
        const std::optional<KeptLevel> back = kept::decode(text, &why);
        ASSERT_TRUE(back) << text << ": " << why;
        EXPECT_EQ(*back, k) << text;
    }
    // The position is a level record: dark and dead cells as the catalogue writes them.
    const std::string text = kept::encode(goldAfterLRR());
    EXPECT_NE(text.find("\"contents\":[3,3,\"d0\",3,\"b4\",3,4,3,4]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"gold\":[0,2,4],\"undo\":\"LRR\",\"moves\":3,\"hint\":true"), std::string::npos)
        << text;
}

TEST(KeptLevelText, DamagedTextIsNoEntry) {
    const std::string good = kept::encode(classicAfterRL());
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {good.substr(0, good.size() / 2), "not JSON"},
        {"[1,2]", "not an object"},
        {with("\"position\"", "\"place\""), "no position"},
        {with("\"contents\":[1", "\"contents\":[\"1x\""), "the position is not a board"},
        {with("\"contents\":[1,1,1,", "\"contents\":["), "the position is not a board"},
        {with("\"undo\":\"RL\"", "\"undo\":\"RX\""), "the undo history holds a step that is no direction"},
        {with("\"moves\":2", "\"moves\":\"2\""), "no move count"},
        {with("\"gold\":[]", "\"gold\":[9]"), "gold lies off the board"},
        {with("\"hint\":false", "\"hint\":0"), "no hint flag"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(kept::decode(c.text, &why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(KeptLevelFit, AGameFitsOnlyTheLevelItCameFrom) {
    ASSERT_TRUE(kept::fitsLevel(goldAfterLRR(), goldStart(), GAME_MODE_GOLD));
    ASSERT_TRUE(kept::fitsLevel(classicAfterRL(), classicStart(), GAME_MODE_CLASSIC));
    const struct {
        const char* name;
        std::function<void(KeptLevel&, puzzle::Layout<int>&)> change;
        const char* why;
    } cases[] = {
        {"the catalogue's level has other values", [](KeptLevel&, puzzle::Layout<int>& s) { s.value[7] = 2; },
         "the steps do not lead back to the level's start"},
        {"the catalogue's level starts elsewhere", [](KeptLevel&, puzzle::Layout<int>& s) { s.start = 3; },
         "the steps do not lead back to the level's start"},
        {"a bigger board", [](KeptLevel&, puzzle::Layout<int>& s) { s.side = 4; },
         "the board is of another size"},
        {"a dark tile turned light",
         [](KeptLevel& k, puzzle::Layout<int>&) { k.position.kind[4] = Kind::Light; },
         "the tiles are of other kinds"},
        {"a count beside the history", [](KeptLevel& k, puzzle::Layout<int>&) { k.moves = 2; },
         "the move count is not the history's length"},
        {"gold on the dead cell", [](KeptLevel& k, puzzle::Layout<int>&) { k.gold |= puzzle::bit(8); },
         "gold lies on a dead cell or off the board"},
        {"a step that cannot be taken back",
         [](KeptLevel& k, puzzle::Layout<int>&) {
             k.steps = {DIRECTION_LEFT, DIRECTION_RIGHT, DIRECTION_LEFT};
         },
         "a step cannot be taken back"},
        {"a level with no marker", [](KeptLevel&, puzzle::Layout<int>& s) { s.start = -1; },
         "the level has no board to play"},
    };
    for (const auto& c : cases) {
        KeptLevel k = goldAfterLRR();
        puzzle::Layout<int> start = goldStart();
        c.change(k, start);
        std::string why;
        EXPECT_FALSE(kept::fitsLevel(k, start, GAME_MODE_GOLD, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    std::string why;
    KeptLevel classicWithGold = classicAfterRL();
    classicWithGold.gold = 1;
    EXPECT_FALSE(kept::fitsLevel(classicWithGold, classicStart(), GAME_MODE_CLASSIC, &why));
    EXPECT_EQ(why, "a classic board holds no gold");
    // A won board is nothing to go on from.
    KeptLevel won = classicAfterRL();
    won.position.value = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(kept::fitsLevel(won, classicStart(), GAME_MODE_CLASSIC, &why));
    EXPECT_EQ(why, "the position is already won");
}

class KeptStoreTest : public ::testing::Test {
protected:
    engine::Settings* settings() { return engine::Settings::getInstance(); }
    engine::testing::Harness harness;
};

TEST_F(KeptStoreTest, EachLevelAndModeKeepsItsOwnGameUntilDropped) {
    KeptLevels classic(GAME_MODE_CLASSIC), gold(GAME_MODE_GOLD);
    ASSERT_TRUE(classic.keep(3, classicAfterRL()));
    ASSERT_TRUE(gold.keep(3, goldAfterLRR()));
    KeptLevel other = classicAfterRL();
    other.hintUsed = true;
    ASSERT_TRUE(classic.keep(7, other));
    EXPECT_EQ(classic.take(3, classicStart(), "Level 1-4"), classicAfterRL());
    EXPECT_EQ(classic.take(7, classicStart(), "Level 1-8"), other);
    EXPECT_EQ(gold.take(3, goldStart(), "Level 1-4"), goldAfterLRR());
    EXPECT_FALSE(gold.has(7));
    // A keep replaces the level's game.
    ASSERT_TRUE(classic.keep(3, other));
    EXPECT_EQ(classic.take(3, classicStart(), "Level 1-4"), other);

    EXPECT_TRUE(classic.drop(3));
    EXPECT_FALSE(classic.has(3));
    EXPECT_TRUE(classic.has(7));
    EXPECT_TRUE(classic.drop(7));
    EXPECT_FALSE(settings()->hasKey(SettingsKeys::keptLevels)) << "the last one gone, the key goes";
    EXPECT_TRUE(gold.has(3));
}

TEST_F(KeptStoreTest, AGameThatDoesNotFitIsDroppedWithOneLogLine) {
    KeptLevels classic(GAME_MODE_CLASSIC);
    ASSERT_TRUE(classic.keep(0, classicAfterRL()));
    ASSERT_TRUE(classic.keep(1, classicAfterRL()));
    puzzle::Layout<int> changed = classicStart();
    changed.value[0] = 2;  // the catalogue changed under the kept game
    engine::Log::clear();
    EXPECT_FALSE(classic.take(0, changed, "Level 1-1"));
    EXPECT_EQ(engine::Log::count("Level 1-1: the game kept in progress does not fit the level "
                                 "(the steps do not lead back to the level's start); it starts afresh"),
              1u);
    EXPECT_EQ(engine::Log::lines().size(), 1u);
    EXPECT_FALSE(classic.has(0));
    EXPECT_TRUE(classic.has(1)) << "another level's game stays";
    EXPECT_FALSE(classic.take(0, changed, "Level 1-1"));
    EXPECT_EQ(engine::Log::lines().size(), 1u) << "dropped once, told once";

    // Damaged entry text.
    settings()->setStringForKey(SettingsKeys::keptLevels, R"({"1":{"position":7},"2":{}})");
    engine::Log::clear();
    EXPECT_FALSE(classic.take(1, classicStart(), "Level 1-2"));
    EXPECT_EQ(engine::Log::count("Level 1-2: the game kept in progress does not fit the level "
                                 "(the position is not a board); it starts afresh"),
              1u);
    EXPECT_EQ(settings()->getStringForKey(SettingsKeys::keptLevels), R"({"2":{}})");

    // A whole value that does not read.
    settings()->setStringForKey(SettingsKeys::keptLevels, "{\"1\":");
    engine::Log::clear();
    EXPECT_FALSE(classic.take(1, classicStart(), "Level 1-2"));
    EXPECT_EQ(engine::Log::count("The classic levels in progress could not be read: dropped"), 1u);
    EXPECT_EQ(engine::Log::lines().size(), 1u);
    EXPECT_FALSE(settings()->hasKey(SettingsKeys::keptLevels));
    // And the next keep starts a fresh value.
    ASSERT_TRUE(classic.keep(1, classicAfterRL()));
    EXPECT_EQ(classic.take(1, classicStart(), "Level 1-2"), classicAfterRL());
}

}  // namespace
