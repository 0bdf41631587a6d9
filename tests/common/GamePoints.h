#pragma once
// Where the player taps, in window pixels (origin top left, as a script
// names them), measured on the game's own screens in a headless engine of
// the same frame. Scripts for the real binary are written from these, so a
// layout change moves the taps with it.
#include <memory>
#include <string>

#include "Engine.h"
#include "GameInstall.h"
#include "Menus/DailyPage.h"
#include "Menus/LevelsPage.h"
#include "Menus/LevelsTile.h"
#include "Menus/MainMenuPage.h"
#include "Play/LevelScene.h"
#include "Services/AudioManager.h"
#include "Services/GameConfig.h"
#include "Services/MRSpaceDirector.h"
#include "Services/SharedData.h"
#include "Widgets/AletView.h"
#include "testing/Harness.h"

namespace gamepoints {

struct Point {
    int x = 0, y = 0;
    std::string str() const { return std::to_string(x) + " " + std::to_string(y); }
};

struct GamePoints {
    Point classic, gold;        // main menu
    Point firstCell;            // the level grid's first cell
    Point alertContinue;        // "Continue" of the tutorials' alerts
    Point winNextLevel, winMenu;  // the plain win alert
    Point soundToggle;          // play screens' header
    Point boardCenter;          // where swipes start
    Point hint;                 // play screens' hint button
    Point daily;                // main menu
    Point dailyClassic, dailyGold;  // the daily screen
};

inline Point windowPoint(const engine::Node* n, float frameHeight) {
    engine::Size s = n->getContentSize();
    engine::Vec2 w = n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    return {static_cast<int>(w.x + 0.5f), static_cast<int>(frameHeight - w.y + 0.5f)};
}

inline engine::Node* findLevelCell(engine::Node* n, int id) {
    if (auto* t = dynamic_cast<LevelsTile*>(n); t && t->getTileId() == id) return t->getTileButton();
    for (engine::Node* c : n->getChildren())
        if (engine::Node* f = findLevelCell(c, id)) return f;
    return nullptr;
}

inline void resetGameSingletons() {
    MRSpaceDirector::resetForTests();
    AudioManager::resetForTests();
    SharedData::destroyInstance();
    GameConfig::resetForTests();
}

// Boots its own headless engine of `frame` pixels; leaves none behind.
inline GamePoints measure(engine::Size frame) {
    using namespace engine;
    GamePoints p;
    resetGameSingletons();
    {
        engine::testing::Harness h({.frame = frame});
        auto space = MRSpaceDirector::getInstance();
        Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
        Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
        const float H = frame.height;

        MainMenuPage* menu = MainMenuPage::create();
        Scene* scene = Scene::create();
        scene->addChild(menu);
        h.runScene(scene);
        p.classic = windowPoint(menu->getCenterView()->getBoardButtonWithTag(MainMenuCenterView::kClassicTag), H);
        p.gold = windowPoint(menu->getCenterView()->getBoardButtonWithTag(MainMenuCenterView::kGoldTag), H);
        p.daily = windowPoint(menu->getCenterView()->getDailyButton(), H);

        DailyPage* daily = DailyPage::create();
        Scene* dailyScene = Scene::create();
        dailyScene->addChild(daily);
        h.runScene(dailyScene);
        p.dailyClassic = windowPoint(daily->getPlayButton(GAME_MODE_CLASSIC), H);
        p.dailyGold = windowPoint(daily->getPlayButton(GAME_MODE_GOLD), H);

        h.runScene(LevelsPage::createScene());
        if (Node* cell = findLevelCell(Director::getInstance()->getRunningScene(), 0)) p.firstCell = windowPoint(cell, H);

        Scene* alerts = Scene::create();
        h.runScene(alerts);
        AletView* done = AletView::createWitRectAndType(Rect(0, 0, frame.width, H), ALERT_WELL_DONE);
        done->setPosition(frame.width / 2, H / 2);
        alerts->addChild(done);
        AletView* won = AletView::createWitRectAndType(Rect(0, 0, frame.width, H), ALERT_LEVEL_COMPLETED);
        won->setPosition(frame.width / 2, H / 2);
        alerts->addChild(won);
        h.advance(2.0);  // past the slide-in
        p.alertContinue = windowPoint(done->getRightButton(), H);
        p.winNextLevel = windowPoint(won->getRightButton(), H);
        p.winMenu = windowPoint(won->getLefButton(), H);

        LevelsDataModel levels(DATA_SOURCE_FILE, "levels.json");
        levels.loadData();
        h.runScene(LevelScene::LevelSceneWithData(levels.getPlayableLevelAtIndex(0)));
        if (auto* screen = dynamic_cast<LevelScene*>(Director::getInstance()->getRunningScene()->getChildren().at(0))) {
            // The toggle's shown button, not the toggle: its origin is the
            // buttons' top-left corner.
            for (Node* b : screen->getHeader()->getSoundsToggle()->getChildren())
                if (b->isVisible()) p.soundToggle = windowPoint(b, H);
            p.boardCenter = windowPoint(screen->getGameBoard(), H);
            p.hint = windowPoint(screen->getHintButton(), H);
        }
    }
    resetGameSingletons();
    return p;
}

// Script lines that swipe a solution string (R, L, U, D) from the board's
// middle, each followed by time for the move to end.
inline std::string swipesFor(const std::string& solution, const GamePoints& p) {
    std::string out;
    for (char c : solution) {
        const char* dir = c == 'R' ? "right" : c == 'L' ? "left" : c == 'U' ? "up" : "down";
        out += "swipe " + p.boardCenter.str() + " " + dir + "\nwait 0.1\n";
    }
    return out;
}

}  // namespace gamepoints
