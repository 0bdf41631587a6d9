// The day's puzzle and a received level through the real binary: the daily
// opened from the main menu, won in its par, stored with a streak of one; a
// composed level's code started with --play, kept in the composed list,
// then won; a code that holds no level saves nothing.
#include <gtest/gtest.h>

#include <string>

#include "../common/GamePoints.h"
#include "Data/DailyResults.h"
#include "Data/LevelDataModel.h"
#include "E2eSupport.h"
#include "Play/LevelScene.h"
#include "code/LevelCode.h"
#include "generator/Daily.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"
#include "solver/Solver.h"

using namespace e2e;

namespace {

constexpr float kW = 540, kH = 960;

std::vector<std::string> args(const fs::path& dir, const fs::path& settings, const std::string& script) {
    return {"--headless",
            "--size",
            "540x960",
            "--settings",
            settings.string(),
            "--shots",
            (dir / "shots").string(),
            "--script",
            writeScript(dir, script).string()};
}

}  // namespace

TEST(DailyFlow, TodaysPuzzleWonInParIsStoredWithAStreakOfOne) {
    const gamepoints::GamePoints p = gamepoints::measure({kW, kH});
    const fs::path dir = outDir("daily");
    const fs::path settings = dir / "settings.json";
    std::ofstream(settings) << R"({"tutorial":true})";
    // A Monday: a gentle classic puzzle, the same one the game makes.
    const int64_t day = puzzle::gen::dayNumber({2027, 1, 4});
    const puzzle::gen::DailyPuzzle daily = puzzle::gen::dailyPuzzle(puzzle::gen::Mode::Classic, day);
    ASSERT_GT(daily.level.par, 0);
    const std::string script = "wait 0.5\ntap " + p.daily.str() + "\nwait 1\ntap " + p.dailyClassic.str() +
                               "\nwait 1.5\nshot daily\n" + gamepoints::swipesFor(daily.level.solution, p) +
                               "wait 1.5\nshot won\nback\nwait 1\nshot results\n";
    std::vector<std::string> a = args(dir, settings, script);
    a.insert(a.end(), {"--today", "2027-01-04"});
    const RunResult run = runQuenbo(a, dir);
    ASSERT_EQ(run.status, 0) << run.output;
    const DailyResults stored = DailyResults::fromText(storedString(settings, SettingsKeys::dailyResults.name));
    const DailyResult r = stored.result(day, GAME_MODE_CLASSIC);
    EXPECT_TRUE(r.played && r.won && r.perfect) << storedString(settings, SettingsKeys::dailyResults.name);
    EXPECT_EQ(r.moves, daily.level.par);
    EXPECT_FALSE(stored.result(day, GAME_MODE_GOLD).played);
    EXPECT_EQ(stored.currentStreak(day), 1);
    EXPECT_EQ(stored.bestStreak(), 1);
    // No catalogue progress: the daily is no shipped level.
    EXPECT_EQ(storedString(settings, SettingsKeys::lpass.name), "<absent>");
}

TEST(DailyFlow, AComposedLevelsCodeIsPlayedKeptAndWon) {
    const gamepoints::GamePoints p = gamepoints::measure({kW, kH});
    const fs::path dir = outDir("received");
    const fs::path settings = dir / "settings.json";
    std::ofstream(settings) << R"({"tutorial":true,"tutorialMode2":true})";
    // As the composer makes one: every tile 2 (one dark, one dead), played
    // backwards from the start the record keeps.
    puzzle::LevelLayout l;
    l.side = 3;
    l.start = 4;
    for (int i = 0; i < 9; ++i) l.value[static_cast<size_t>(i)] = 2;
    l.kind[0] = puzzle::Kind::Dark;
    l.kind[8] = puzzle::Kind::Dead;
    {
        puzzle::GoldState walk(l);
        walk.inverted = true;
        for (const char c : std::string("LDRRU")) walk.turn(puzzle::dirFromLetter(c));
        for (int i = 0; i < 9; ++i) l.value[static_cast<size_t>(i)] = walk.v[static_cast<size_t>(i)];
    }
    const std::string code = puzzle::code::encode(l, true);
    const puzzle::SolveResult solved = puzzle::solveGold(l);
    ASSERT_EQ(solved.status, puzzle::SolveStatus::Solved) << code;
    ASSERT_GE(solved.par, 2);
    // Proven by the time the pause alert opens; Keep level sits under the
    // panel's How to Play band, right of Share level; Continue closes it.
    const std::string script =
        "wait 1\nshot proven\nback\nwait 0.5\ntap 359 680\nwait 0.5\nshot kept\n"
        "tap 413 539\nwait 0.5\n" +
        gamepoints::swipesFor(solved.solution, p) + "wait 1.5\nshot won\n";
    std::vector<std::string> a = args(dir, settings, script);
    a.insert(a.end(), {"--play", code});
    const RunResult run = runQuenbo(a, dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Won Shared level in " + std::to_string(solved.par) + " moves"),
              std::string::npos)
        << run.output;
    // Kept: one record in the composed list, the very level of the code.
    const std::string kept = storedString(settings, SettingsKeys::composedLevelsMode2.name);
    rapidjson::Document record;
    ASSERT_TRUE(json::parse(kept, record)) << kept;
    LevelDataModel level(record);
    EXPECT_EQ(codeOfLevel(&level, true), code) << kept;
    EXPECT_EQ(storedString(settings, SettingsKeys::lpass_mode2.name), "<absent>");
}

TEST(DailyFlow, ACodeThatHoldsNoLevelSavesNothing) {
    const fs::path dir = outDir("badcode");
    const fs::path settings = dir / "settings.json";
    const std::string before = R"({"tutorial":true})";
    std::ofstream(settings) << before;
    for (const char* bad : {"B0000000", "hello", ""}) {
        std::vector<std::string> a = args(dir, settings, "wait 0.5\nshot menu\n");
        a.insert(a.end(), {"--play", bad});
        const RunResult run = runQuenbo(a, dir);
        if (std::string(bad).empty()) {
            EXPECT_EQ(run.status, 2) << run.output;  // --play needs a value
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(slurp(settings), before) << bad;
    }
}
