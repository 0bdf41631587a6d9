// The day's puzzles' results: streaks across gaps, two modes on one day, a
// clock set back; results only ever improve; the stored text reads back
// whatever was done to it; a store from before the daily puzzles loads as
// it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/DailyResults.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"
#include "testing/Harness.h"

namespace {

constexpr GAME_MODE C = GAME_MODE_CLASSIC;
constexpr GAME_MODE G = GAME_MODE_GOLD;

struct Play {
    int64_t day;
    GAME_MODE mode;
    bool won;
    int moves;
};

}  // namespace

TEST(DailyResults, StreaksCountDaysWonAcrossModesGapsAndAClockSetBack) {
    const struct {
        const char* name;
        std::vector<Play> plays;
        int64_t today;
        int current, best;
    } cases[] = {
        {"nothing played", {}, 100, 0, 0},
        {"won today", {{100, C, true, 9}}, 100, 1, 1},
        {"won yesterday, today still open", {{99, C, true, 9}}, 100, 1, 1},
        {"won the day before yesterday only", {{98, C, true, 9}}, 100, 0, 1},
        {"three days in a row", {{98, C, true, 9}, {99, G, true, 8}, {100, C, true, 7}}, 100, 3, 3},
        {"both modes on one day count once",
         {{99, C, true, 9}, {99, G, true, 8}, {100, G, true, 7}},
         100,
         2,
         2},
        {"played but not won breaks the run",
         {{98, C, true, 9}, {99, C, false, 0}, {100, C, true, 7}},
         100,
         1,
         1},
        {"a gap: the best run stays",
         {{90, C, true, 1}, {91, C, true, 1}, {92, G, true, 1}, {100, C, true, 1}},
         100,
         1,
         3},
        // The clock went back two days: the days "ahead" stay stored, and
        // count again once the clock reaches them.
        {"clock set back", {{100, C, true, 9}, {101, C, true, 9}, {102, G, true, 9}}, 100, 1, 3},
        {"clock set back past every result", {{100, C, true, 9}}, 50, 0, 1},
    };
    for (const auto& c : cases) {
        DailyResults r;
        for (const Play& p : c.plays) {
            r.markPlayed(p.day, p.mode);
            if (p.won) r.markWon(p.day, p.mode, p.moves, false);
        }
        EXPECT_EQ(r.currentStreak(c.today), c.current) << c.name;
        EXPECT_EQ(r.bestStreak(), c.best) << c.name;
        // The stored text says the same.
        const DailyResults back = DailyResults::fromText(r.toText());
        EXPECT_EQ(back.currentStreak(c.today), c.current) << c.name << ": " << r.toText();
        EXPECT_EQ(back.bestStreak(), c.best) << c.name;
        for (const Play& p : c.plays)
            EXPECT_EQ(back.result(p.day, p.mode), r.result(p.day, p.mode)) << c.name;
    }
}

TEST(DailyResults, AResultOnlyImproves) {
    DailyResults r;
    r.markWon(10, G, 14, false);
    r.markWon(10, G, 12, true);
    r.markWon(10, G, 20, false);  // a worse replay
    r.markPlayed(10, G);
    EXPECT_EQ(r.result(10, G), (DailyResult{true, true, true, 12}));
    EXPECT_EQ(r.result(10, C), DailyResult{});
    // The best streak outlives its days: a stored best reads back as it was.
    const DailyResults best = DailyResults::fromText("best,7;10,g,pw,12");
    EXPECT_EQ(best.bestStreak(), 7);
    EXPECT_EQ(best.currentStreak(10), 1);
}

TEST(DailyResults, StoredTextThatDoesNotReadIsPassedOverNotLost) {
    const DailyResults r = DailyResults::fromText(
        "5,c,pwf,9;;garbage;6,x,pw,3;7,g,pw,-4;8,g,pw,99999999999999999999;9,g,p,0;9,g,pw,11;9,g,pwf,13;best,"
        "abc;"
        "best,2,3;10,c,zzz,0");
    EXPECT_EQ(r.result(5, C), (DailyResult{true, true, true, 9}));
    EXPECT_FALSE(r.result(6, C).played);
    EXPECT_FALSE(r.result(7, G).played);
    EXPECT_FALSE(r.result(8, G).played);
    // Written twice: the better of the two (fewest moves, any perfect).
    EXPECT_EQ(r.result(9, G), (DailyResult{true, true, true, 11}));
    EXPECT_EQ(r.result(10, C), DailyResult{});  // no flag it knows: an entry with nothing in it
    EXPECT_EQ(r.bestStreak(), 1);
    EXPECT_TRUE(DailyResults::fromText("").empty());
}

TEST(DailyResults, AStoreFromBeforeLoadsUnchangedAndKeepsItsKeys) {
    engine::testing::Harness harness;
    engine::Settings* s = engine::Settings::getInstance();
    ASSERT_NE(s, nullptr);
    s->setStringForKey(SettingsKeys::lpass, "0,1,2");
    s->setStringForKey(SettingsKeys::composedLevels, R"({"contents":[1,1,1,1,1,1,1,1,2]})");
    s->setBoolForKey(SettingsKeys::tutorial, true);
    EXPECT_TRUE(DailyResults::load().empty());
    DailyResults r = DailyResults::load();
    r.markWon(20000, C, 10, true);
    ASSERT_TRUE(r.save());
    EXPECT_EQ(s->getStringForKey(SettingsKeys::lpass), "0,1,2");
    EXPECT_EQ(s->getStringForKey(SettingsKeys::composedLevels), R"({"contents":[1,1,1,1,1,1,1,1,2]})");
    EXPECT_TRUE(s->getBoolForKey(SettingsKeys::tutorial));
    EXPECT_EQ(DailyResults::load().result(20000, C), (DailyResult{true, true, true, 10}));
    EXPECT_EQ(DailyResults::load().currentStreak(20000), 1);
}
