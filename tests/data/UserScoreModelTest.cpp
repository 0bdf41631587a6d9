// The progress store: passed levels as text in the settings store.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../common/GameInstall.h"
#include "Data/UserScoreModel.h"
#include "DataTestSupport.h"
#include "base/Log.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"
#include "testing/Harness.h"

namespace {

using datatest::passedText;

class ProgressTest : public ::testing::Test {
protected:
    engine::Settings* settings() { return engine::Settings::getInstance(); }
    // The key defaults to the list of the first mode; tests of the other mode pass theirs.
    std::string stored(const std::string& key = SettingsKeys::lpass.name) {
        return settings()->getStringForKey(key);
    }
    // The text is stored before the model is built, because a model reads its list in the
    // constructor.
    UserScoreModel with(const std::string& text, const std::string& key = SettingsKeys::lpass.name) {
        settings()->setStringForKey(key, text);
        return UserScoreModel(DATA_SOURCE_SETTINGS, key);
    }
    engine::testing::Harness harness;
};

TEST_F(ProgressTest, SavesAppendInTheOrderFirstPassed) {
    // Each save goes through a new object, so each one starts from what the previous one left in
    // the store.
    UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).saveLevelWithId(5);
    EXPECT_EQ(stored(), "5");
    UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).saveLevelWithId(3);
    EXPECT_EQ(stored(), "5,3");
    UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).saveLevelWithId(5);
    EXPECT_EQ(stored(), "5,3");
    // 53 is made of digits that are both in "5,3" already; it is still added, since whole pieces
    // are compared and not characters.
    UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).saveLevelWithId(53);
    EXPECT_EQ(stored(), "5,3,53");
}

TEST_F(ProgressTest, AnOlderObjectNeverWritesAwayANewerSave) {
    UserScoreModel early(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name);  // loaded while empty
    UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).saveLevelWithId(5);
    // The object still holds the empty list it loaded. Saving that list plus 3 would leave "3" and
    // lose the 5, so the save has to read the store again first.
    early.saveLevelWithId(3);
    EXPECT_EQ(stored(), "5,3");
    early.saveLevelWithId(5);  // passed meanwhile: not written twice
    EXPECT_EQ(stored(), "5,3");
    // The saving object answers with its save.
    EXPECT_TRUE(early.levelIsPassed(3));
}

// Another game on the same file (its own store object, as a second process
// holds one) saves in between: the next save builds on it, and the saving
// object answers with both.
TEST_F(ProgressTest, ASaveBuildsOnWhatAnotherGameSaved) {
    UserScoreModel mine(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name);
    ASSERT_TRUE(mine.saveLevelWithId(0));
    // A second store object on the same path: what it writes reaches the first one only through
    // the file.
    engine::Settings other(settings()->getFilePath());
    ASSERT_TRUE(
        other.setStringForKey(SettingsKeys::lpass, other.getStringForKey(SettingsKeys::lpass) + ",1"));
    EXPECT_TRUE(mine.saveLevelWithId(2));
    // Read through a new object, so that the answer comes from the file and not from what
    // settings() holds in memory.
    EXPECT_EQ(engine::Settings(settings()->getFilePath()).getStringForKey(SettingsKeys::lpass), "0,1,2");
    EXPECT_TRUE(mine.levelIsPassed(1));
    // Nothing to write still counts as success.
    EXPECT_TRUE(mine.saveLevelWithId(1));  // passed by the other game: nothing to write
    EXPECT_EQ(stored(), "0,1,2");
}

TEST_F(ProgressTest, PiecesAreComparedAsText) {
    struct Case {
        std::string text;
        int id;
        bool passed;
        int count;
    };
    // A comma ends a piece, so "7," is one piece and "," is one empty piece, while ",5" has two
    // and "5,,3" three. Empty pieces and words count as well, though they match no id. An id
    // matches only its plain decimal form: "07", " 7" and "+7" are not 7.
    const std::vector<Case> cases = {
        {"5,3", 5, true, 2},     {"5,3", 3, true, 2},       {"5,3", 53, false, 2},
        {"53", 5, false, 1},     {"07", 7, false, 1},       {" 7", 7, false, 1},
        {"7 ", 7, false, 1},     {"+7", 7, false, 1},       {"7,", 7, true, 1},
        {"5,,3", 3, true, 3},    {",", 0, false, 1},        {",5", 5, true, 2},
        {"", 0, false, 0},       {"0", 0, true, 1},         {"2147483647", INT_MAX, true, 1},
        {"a,b,c,d", 0, false, 4},
    };
    for (const Case& c : cases) {
        UserScoreModel score = with(c.text);
        EXPECT_EQ(score.levelIsPassed(c.id), c.passed) << "\"" << c.text << "\" id " << c.id;
        EXPECT_EQ(score.getNumberOfPassedLevels(), c.count) << "\"" << c.text << "\"";
        EXPECT_EQ(score.passedLevelsCount(), c.count);
    }
}

TEST_F(ProgressTest, HighestPassedPage) {
    struct Case {
        std::string text;
        int page;
    };
    // The page is the highest id divided by 16, rounded down: 40 in "5,40,17" gives 2, 15 gives 0
    // and 16 gives 1. Words and negative ids leave it at 0, and a number too long for an int is
    // held at INT_MAX instead of wrapping.
    for (const Case& c : {Case{"", 0}, Case{"5,40,17", 2}, Case{"15", 0}, Case{"16", 1}, Case{"x,y", 0},
                          Case{"-50,3", 0}, Case{"31,07", 1}, Case{"99999999999999999999", INT_MAX / 16}}) {
        EXPECT_EQ(with(c.text).getHighestPassedLevelPageIndex(), c.page) << c.text;
    }
}

TEST_F(ProgressTest, TenPassedLevelsOpenEachPage) {
    struct Case {
        int passed, lastOpenPage, toUnlock1, toUnlock2;
    };
    // Page n opens at 10 * n passed levels. With 13 passed the last open page is 1, page 1 needs
    // 10 - 13 = -3 and page 2 needs 20 - 13 = 7: the number goes below zero for a page already
    // open and is not cut off at 0.
    for (const Case c : {Case{0, 0, 10, 20}, Case{9, 0, 1, 11}, Case{10, 1, 0, 10}, Case{13, 1, -3, 7},
                         Case{19, 1, -9, 1}, Case{20, 2, -10, 0}}) {
        // The pieces need not be on the page they open.
        UserScoreModel score = with(passedText(100, c.passed));
        EXPECT_EQ(score.getLastPageIndexToUnlock(), c.lastOpenPage) << c.passed;
        EXPECT_EQ(score.getNumberOfLevelsToUnlockPage(1), c.toUnlock1) << c.passed;
        EXPECT_EQ(score.getNumberOfLevelsToUnlockPage(2), c.toUnlock2) << c.passed;
    }
}

TEST_F(ProgressTest, ChapterPassedOnlyWithAllSixteen) {
    // Chapter 1 is the ids 16 to 31, here each once and out of order, so the check cannot rely on
    // sorted text.
    std::string shuffled = "31,16,30,17,29,18,28,19,27,20,26,21,25,22,24,23";
    EXPECT_TRUE(with(shuffled).isChapterPassed(1));
    EXPECT_FALSE(with(shuffled).isChapterPassed(0));
    EXPECT_FALSE(with(passedText(16, 15)).isChapterPassed(1));  // 31 missing
    EXPECT_TRUE(with(passedText(0, 16)).isChapterPassed(0));
    EXPECT_FALSE(with("").isChapterPassed(0));
    // The first id of this chapter, 16 * INT_MAX, does not fit in an int; the answer still has to
    // be a plain no.
    EXPECT_FALSE(with(passedText(0, 16)).isChapterPassed(INT_MAX));
    EXPECT_FALSE(with(passedText(0, 16)).isChapterPassed(-1));
}

TEST_F(ProgressTest, ModesAreIndependent) {
    UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass_mode2.name).saveLevelWithId(0);
    EXPECT_TRUE(UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass_mode2.name).levelIsPassed(0));
    EXPECT_FALSE(UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).levelIsPassed(0));
    EXPECT_EQ(stored(SettingsKeys::lpass.name), "");
}

TEST_F(ProgressTest, EmptyKeyLoadsAndSavesNothing) {
    // Cleared first, so that the message found below can only come from the constructor that
    // follows.
    engine::Log::clear();
    UserScoreModel score(DATA_SOURCE_SETTINGS, "");
    EXPECT_TRUE(engine::Log::contains("Could not load game data, file path not specified"));
    EXPECT_EQ(score.getNumberOfPassedLevels(), 0);
    score.saveLevelWithId(4);
    EXPECT_FALSE(settings()->hasKey(""));
    // Indexes are never stored with a sign.
    UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).saveLevelWithId(-1);
    EXPECT_EQ(stored(), "");
}

TEST_F(ProgressTest, ProgressSurvivesReopeningTheStore) {
    UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).saveLevelWithId(12);
    // The path is taken while the store is still open. Closing and reopening then makes the model
    // read what was written to the file, not what was kept in memory.
    const std::string path = settings()->getPath();
    engine::Settings::close();
    engine::Settings::open(path);
    EXPECT_TRUE(UserScoreModel(DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name).levelIsPassed(12));
}

}  // namespace
