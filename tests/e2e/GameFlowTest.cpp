// The game as a player meets it: the real binary, headless, driven by
// scripts written from the screens' own layout; the shots are compared with
// the same screens drawn in-process, and the settings file is read after.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../common/GameInstall.h"
#include "../common/GamePoints.h"
#include "E2eSupport.h"
#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Menus/MainMenuPage.h"
#include "Play/LevelMode2Scene.h"
#include "Play/LevelScene.h"
#include "ShotProbes.h"
#include "backends/sdl/SdlBackend.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"

namespace fs = std::filesystem;
using namespace e2e;
using gamepoints::GamePoints;

namespace {

constexpr float kW = 540, kH = 960;

const GamePoints& points() {
    static const GamePoints p = gamepoints::measure({kW, kH});
    return p;
}

std::vector<std::string> game(const fs::path& dir, const fs::path& settings, const fs::path& script) {
    return {"--headless", "--size", "540x960", "--seed", "3", "--settings", settings.string(), "--shots",
            (dir / "shots").string(), "--script", script.string()};
}

void writeSettings(const fs::path& file, const std::string& json) { std::ofstream(file) << json; }

// The settings file as JSON; a null document when it does not parse.
rapidjson::Document readSettings(const fs::path& file) {
    rapidjson::Document doc;
    json::parse(slurp(file), doc);
    return doc;
}
bool boolKey(const rapidjson::Document& d, const char* key) {
    return d.IsObject() && d.HasMember(key) && d[key].IsBool() && d[key].GetBool();
}
int intKey(const rapidjson::Document& d, const char* key) {
    return d.IsObject() && d.HasMember(key) && d[key].IsInt() ? d[key].GetInt() : -1;
}
std::string stringKey(const rapidjson::Document& d, const char* key) {
    return d.IsObject() && d.HasMember(key) && d[key].IsString() ? d[key].GetString() : "<absent>";
}

// The pixels of a screen drawn in-process, at rest, with the given settings.
std::vector<engine::Color4B> probeScreen(const std::string& settingsJson, const std::function<engine::Scene*()>& make,
                                         const std::vector<gamepoints::Point>& at) {
    gamepoints::resetGameSingletons();
    std::vector<engine::Color4B> out;
    {
        const fs::path file = outDir("reference") / "settings.json";
        writeSettings(file, settingsJson);
        engine::testing::Harness h({.frame = {kW, kH}, .settingsFile = file.string(), .pixels = true});
        auto space = MRSpaceDirector::getInstance();
        engine::Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
        engine::Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
        AudioManager::getInstance()->setSoundsEnable(
            engine::Settings::getInstance()->getBoolForKey(SettingsKeys::Sounds));
        h.runScene(make());
        h.advance(1.5);
        out = readProbes(at);
    }
    gamepoints::resetGameSingletons();
    return out;
}

std::unique_ptr<LevelDataModel> record(const char* file, int index) {
    LevelsDataModel levels(DATA_SOURCE_FILE, file);
    levels.loadData();
    return levels.getPlayableLevelAtIndex(index);
}

const GamePoints& P() { return points(); }
std::string tap(const gamepoints::Point& p) { return "tap " + p.str() + "\n"; }
// The first frame puts the menu on stage; a finger comes after.
const char* kStart = "wait 0.2\n";

TEST(GameFlow, FirstLaunchPlaysBothTutorialsAndReachesBothLevelSelects) {
    const fs::path dir = outDir("first-launch");
    const fs::path settings = dir / "settings.json";
    auto swipes = [](const std::string& s) { return gamepoints::swipesFor(s, P()); };
    const std::string continueAfterWin = "wait 1.6\n" + tap(P().alertContinue) + "wait 0.5\n";
    const fs::path script = writeScript(
        dir, "wait 0.5\nshot menu\n" + tap(P().classic) + "wait 0.5\nshot classic_tutorial\n" + swipes("RR") +
                 "wait 1.6\nshot well_done\n" + tap(P().alertContinue) + "wait 0.5\n" + swipes("RDLU") +
                 continueAfterWin + "shot classic_levels\nback\nwait 0.3\n" + tap(P().gold) + "wait 0.5\n" +
                 swipes("RR") + continueAfterWin + swipes("RRDD") + continueAfterWin + swipes("URR") +
                 continueAfterWin + "shot gold_levels\n");
    RunResult run = runQuenbo(game(dir, settings, script), dir);
    ASSERT_EQ(run.status, 0) << run.output;

    rapidjson::Document s = readSettings(settings);
    EXPECT_TRUE(boolKey(s, SettingsKeys::tutorial.name));
    EXPECT_TRUE(boolKey(s, SettingsKeys::tutorialMode2.name));
    EXPECT_TRUE(boolKey(s, SettingsKeys::hardModeDidPlayed.name));
    EXPECT_TRUE(boolKey(s, SettingsKeys::Sounds.name))
        << "an unfinished classic tutorial turns sound on at launch";

    const auto grid = probeGrid(kW, kH);
    const std::string done = R"({"tutorial": true, "tutorialMode2": true, "hardModeDidPlayed": true, "Sounds": true})";
    auto menu = probeScreen("{}", [] { return MainMenuPage::createScene(); }, grid);
    auto classic = probeScreen(done, [] { return LevelsPage::createScene(); }, grid);
    auto gold = probeScreen(done, [] { return LevelsMode2Page::createScene(); }, grid);
    EXPECT_LE(differing(probeShot(dir / "shots" / "menu.png", {kW, kH}, grid), menu), 3);
    EXPECT_LE(differing(probeShot(dir / "shots" / "classic_levels.png", {kW, kH}, grid), classic), 3);
    EXPECT_LE(differing(probeShot(dir / "shots" / "gold_levels.png", {kW, kH}, grid), gold), 3);
    // The three screens are told apart by these probes.
    EXPECT_GT(differing(menu, classic), 10);
    EXPECT_GT(differing(classic, gold), 0);
    // The tutorial is not the menu; the alert darkens the board.
    EXPECT_GT(differing(probeShot(dir / "shots" / "classic_tutorial.png", {kW, kH}, grid), menu), 10);
    EXPECT_GT(differing(probeShot(dir / "shots" / "well_done.png", {kW, kH}, grid),
                        probeShot(dir / "shots" / "classic_tutorial.png", {kW, kH}, grid)),
              40);
}

struct LevelRun {
    const char* name;
    const char* catalogue;
    const char* menuButton;  // "classic" or "gold"
    const char* progressKey;
    const char* settingsJson;
};

class PlayedLevel : public ::testing::TestWithParam<LevelRun> {};

// A level from the first cell, won by its solution, then "Next Level"; a
// second start on the same settings file shows the progress.
TEST_P(PlayedLevel, WonFromItsSolutionThenNextLevelAndProgressKept) {
    const LevelRun& c = GetParam();
    const bool gold = std::string(c.menuButton) == "gold";
    const fs::path dir = outDir(std::string("level-") + c.name);
    const fs::path settings = dir / "settings.json";
    writeSettings(settings, c.settingsJson);
    const gamepoints::Point& mode = gold ? P().gold : P().classic;
    const fs::path script =
        writeScript(dir, kStart + tap(mode) + "wait 0.5\n" + tap(P().firstCell) + "wait 0.5\nshot playing\n" +
                             gamepoints::swipesFor(solutionOf(c.catalogue, 0), P()) + "wait 1.6\nshot won\n" +
                             tap(P().winNextLevel) + "wait 0.5\nshot next\n");
    RunResult run = runQuenbo(game(dir, settings, script), dir);
    ASSERT_EQ(run.status, 0) << run.output;

    rapidjson::Document s = readSettings(settings);
    EXPECT_EQ(stringKey(s, c.progressKey), "0");
    EXPECT_EQ(intKey(s, SettingsKeys::offerGameCounter.name), 1);
    if (gold)
        EXPECT_TRUE(boolKey(s, SettingsKeys::hardModeDidPlayed.name));
    else
        EXPECT_EQ(intKey(s, SettingsKeys::numOfPassedLevelsKey.name), 1);

    const auto grid = probeGrid(kW, kH);
    const std::string progress = std::string(R"({"tutorial": true, "tutorialMode2": true, ")") + c.progressKey + R"(": "0"})";
    auto levelScreen = [gold, &c](int index) -> std::function<engine::Scene*()> {
        return [gold, &c, index] {
            return gold ? LevelMode2Scene::LevelSceneWithData(record(c.catalogue, index))
                        : LevelScene::LevelSceneWithData(record(c.catalogue, index));
        };
    };
    auto first = probeScreen(c.settingsJson, levelScreen(0), grid);
    auto second = probeScreen(progress, levelScreen(1), grid);
    EXPECT_LE(differing(probeShot(dir / "shots" / "playing.png", {kW, kH}, grid), first), 3);
    EXPECT_LE(differing(probeShot(dir / "shots" / "next.png", {kW, kH}, grid), second), 3);
    EXPECT_GT(differing(first, second), 0) << "the first two levels look different";
    EXPECT_GT(differing(probeShot(dir / "shots" / "won.png", {kW, kH}, grid), first), 40) << "the win alert covers the board";

    // Started again on the same file, the level select shows the pass.
    const fs::path again = outDir(std::string("level-") + c.name + "-again");
    const fs::path script2 = writeScript(again, kStart + tap(mode) + "wait 0.5\nshot levels\n");
    RunResult second_run = runQuenbo(game(again, settings, script2), again);
    ASSERT_EQ(second_run.status, 0) << second_run.output;
    auto makeLevels = [gold]() -> engine::Scene* {
        return gold ? LevelsMode2Page::createScene() : LevelsPage::createScene();
    };
    // Inside the cell, clear of its number.
    const std::vector<gamepoints::Point> cell{{P().firstCell.x - 30, P().firstCell.y - 30}};
    auto passed = probeScreen(progress, makeLevels, cell);
    auto unpassed = probeScreen(R"({"tutorial": true, "tutorialMode2": true})", makeLevels, cell);
    auto shot = probeShot(again / "shots" / "levels.png", {kW, kH}, cell);
    EXPECT_EQ(differing(shot, passed), 0);
    EXPECT_EQ(differing(shot, unpassed), 1) << "a passed cell looks unlike an unpassed one";
    EXPECT_EQ(stringKey(readSettings(settings), c.progressKey), "0");
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, PlayedLevel,
    ::testing::Values(LevelRun{"classic", "levels.json", "classic", SettingsKeys::lpass.name,
                               R"({"tutorial": true, "Sounds": false})"},
                      LevelRun{"gold", "levels_mode2.json", "gold", SettingsKeys::lpass_mode2.name,
                               R"({"tutorial": true, "tutorialMode2": true, "Sounds": false})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sound switch as start-up rules it: kept once the classic tutorial is
// finished, turned on again at every launch before that.
TEST(GameFlow, SoundChoiceAcrossRestarts) {
    const fs::path dir = outDir("sound");
    const fs::path settings = dir / "settings.json";
    writeSettings(settings, R"({"tutorial": true, "Sounds": true})");
    const fs::path off = writeScript(dir, kStart + tap(P().classic) + "wait 0.5\n" + tap(P().firstCell) + "wait 0.5\n" +
                                              tap(P().soundToggle) + "wait 0.2\n");
    RunResult run = runQuenbo(game(dir, settings, off), dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(boolKey(readSettings(settings), SettingsKeys::Sounds.name))
        << "the toggle switched sound off";
    ASSERT_TRUE(readSettings(settings).HasMember(SettingsKeys::Sounds.name));

    const fs::path idle = writeScript(dir, "wait 0.2\n");
    run = runQuenbo(game(dir, settings, idle), dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(boolKey(readSettings(settings), SettingsKeys::Sounds.name)) << "kept after the tutorial";

    writeSettings(settings, R"({"Sounds": false})");
    run = runQuenbo(game(dir, settings, idle), dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(boolKey(readSettings(settings), SettingsKeys::Sounds.name))
        << "turned on again before the tutorial is done";
}

}  // namespace
