// Every cell of the classic level grid, tapped through the real binary near
// its edges and corners as well as its middle, opens its own level: each
// shot matches that level's play screen drawn in-process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/GameInstall.h"
#include "../common/GamePoints.h"
#include "Data/LevelsDataModel.h"
#include "E2eSupport.h"
#include "ShotProbes.h"

using namespace e2e;

namespace {

constexpr float kW = 540, kH = 960;
constexpr int kCells = 16;

struct Measured {
    std::vector<gamepoints::Point> taps;  // window pixels, one per cell
    gamepoints::Point classic, back;
    std::vector<std::vector<engine::Color4B>> levels;  // probes of each level's play screen
};

// Cell k is tapped at one of nine places 10 % inside its drawn picture:
// the corners, the edges' middles and the centre, in turn.
gamepoints::Point tapPoint(const engine::Rect& r, int k) {
    const float fx[] = {0.1f, 0.5f, 0.9f}, fy[] = {0.9f, 0.5f, 0.1f};  // top row first
    const int i = k % 9;
    const float x = r.getMinX() + fx[i % 3] * r.size.width;
    const float y = r.getMinY() + fy[i / 3] * r.size.height;
    return {static_cast<int>(x + 0.5f), static_cast<int>(kH - y + 0.5f)};
}

Measured measure(const std::vector<gamepoints::Point>& probes) {
    using namespace engine;
    Measured m;
    gamepoints::resetGameSingletons();
    {
        const fs::path file = outDir("grid-taps-reference") / "settings.json";
        std::ofstream(file) << R"({"tutorial": true, "Sounds": false})";
        engine::testing::Harness h({.frame = {kW, kH}, .settingsFile = file.string(), .pixels = true});
        auto space = MRSpaceDirector::getInstance();
        Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
        Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
        AudioManager::getInstance()->setSoundsEnable(false);

        h.runScene(MainMenuPage::createScene());
        if (auto* menu =
                dynamic_cast<MainMenuPage*>(Director::getInstance()->getRunningScene()->getChildren().at(0)))
            m.classic = gamepoints::windowPoint(
                menu->getCenterView()->getBoardButtonWithTag(MainMenuCenterView::kClassicTag), kH);
        h.runScene(LevelsPage::createScene());
        for (int id = 0; id < kCells; ++id) {
            Node* button = gamepoints::findLevelCell(Director::getInstance()->getRunningScene(), id);
            if (!button) return m;
            const Size s = button->getContentSize();
            m.taps.push_back(
                tapPoint(button->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height)), id));
        }
        LevelsDataModel catalogue(DATA_SOURCE_FILE, "levels.json");
        catalogue.loadData();
        for (int id = 0; id < kCells; ++id) {
            h.runScene(LevelScene::LevelSceneWithData(catalogue.getPlayableLevelAtIndex(id)));
            if (id == 0)
                if (auto* play = dynamic_cast<LevelScene*>(
                        Director::getInstance()->getRunningScene()->getChildren().at(0)))
                    m.back = gamepoints::windowPoint(play->getPageBackButton(), kH);
            h.advance(0.6);
            m.levels.push_back(readProbes(probes));
        }
    }
    gamepoints::resetGameSingletons();
    return m;
}

TEST(GridTaps, EveryCellOpensItsOwnLevelWhereverItIsTapped) {
    const auto probes = probeGrid(kW, kH);
    const Measured m = measure(probes);
    ASSERT_EQ(m.taps.size(), static_cast<std::size_t>(kCells));
    ASSERT_EQ(m.levels.size(), static_cast<std::size_t>(kCells));
    // The sixteen play screens are told apart by the probes, so a wrong
    // level cannot pass for the right one.
    for (int a = 0; a < kCells; ++a)
        for (int b = a + 1; b < kCells; ++b)
            ASSERT_GT(differing(m.levels[a], m.levels[b]), 3)
                << "levels " << a + 1 << " and " << b + 1 << " look alike";

    const fs::path dir = outDir("grid-taps");
    const fs::path settings = dir / "settings.json";
    std::ofstream(settings) << R"({"tutorial": true, "Sounds": false})";
    std::string script = "wait 0.2\ntap " + m.classic.str() + "\nwait 0.5\n";
    for (int id = 0; id < kCells; ++id)
        script += "tap " + m.taps[id].str() + "\nwait 0.6\nshot level" + std::to_string(id + 1) + "\ntap " +
                  m.back.str() + "\nwait 0.4\n";
    RunResult run =
        runQuenbo({"--headless", "--size", "540x960", "--seed", "3", "--settings", settings.string(),
                   "--shots", (dir / "shots").string(), "--script", writeScript(dir, script).string()},
                  dir);
    ASSERT_EQ(run.status, 0) << run.output;

    for (int id = 0; id < kCells; ++id) {
        const auto shot =
            probeShot(dir / "shots" / ("level" + std::to_string(id + 1) + ".png"), {kW, kH}, probes);
        int best = 0;
        for (int k = 1; k < kCells; ++k)
            if (differing(shot, m.levels[k]) < differing(shot, m.levels[best])) best = k;
        EXPECT_LE(differing(shot, m.levels[id]), 3)
            << "the tap at (" << m.taps[id].str() << ") on cell " << id + 1 << " showed level " << best + 1
            << " (or no level)";
    }
}

}  // namespace
