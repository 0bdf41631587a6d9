#include "Play/LevelMode2Scene.h"

#include <cstdio>

#include "Services/AudioManager.h"
#include "record/SettingsKeys.h"
#include "services/Settings.h"

using namespace engine;

LevelMode2Scene::LevelMode2Scene() { gameMode = GAME_MODE_GOLD; }

LevelMode2Scene::~LevelMode2Scene() = default;

LevelMode2Scene* LevelMode2Scene::createWithLevelData(std::unique_ptr<LevelDataModel> level) {
    return createScreen<LevelMode2Scene>(std::move(level), false);
}

Scene* LevelMode2Scene::LevelSceneWithData(std::unique_ptr<LevelDataModel> level) {
    return wrapInScene(createWithLevelData(std::move(level)));
}

Scene* LevelMode2Scene::LevelComnposeSceneWithData(std::unique_ptr<LevelDataModel> level) {
    return wrapInScene(createScreen<LevelMode2Scene>(std::move(level), true));
}

bool LevelMode2Scene::init() {
    // The classic set-up would mark highest tiles: only the frame's runs.
    if (!levelData || !Page::init()) return false;
    if (!getGameBoard()) return false;
    setUpCommon();
    // A level from outside the catalogue has no index of its own to keep under.
    keepsProgress = !isComposePlay && !outside;
    resumeKeptLevel();
    getGoldLogic()->excludeBrickTiles();
    Settings::getInstance()->setBoolForKey(SettingsKeys::hardModeDidPlayed, true);
    if (!isComposePlay && !outside) {
        char name[64];
        std::snprintf(name, sizeof name, "logGoldModeChapterEvent_%i", levelData->getChapterNumber());
        logAnalytics(name);
    }
    loadIntertitialBanner();
    return true;
}

LevelLogic* LevelMode2Scene::getGameLogic() {
    if (!goldLogic)
        goldLogic =
            std::make_unique<LevelMode2Logic>(getGameBoard(), [this](int n, direction d) { didStep(n, d); });
    return goldLogic.get();
}

void LevelMode2Scene::didStep(int, direction dir) {
    LevelMode2Logic* logic = getGoldLogic();
    if (logic->didwin()) {
        audioManager->playSound(Audio::finalSound);
        noteWin();
        dropKeptLevel();
        if (!isComposePlay) recordWin(SettingsKeys::lpass_mode2.name, SettingsKeys::lpar_mode2.name, false);
        LevelCenterViewTop* strip = getCenterView()->getTopView();
        strip->getRestartButton()->setVisible(false);
        strip->getUndoButton()->setVisible(false);
        logic->doWinActionForAllTiles();
        logic->moveBoardUp();
        showDidWihAlert();
    }
    logic->excludeBrickTiles();
    recordStep(dir);
    refreshMoves();
    refreshHintButton();
}

std::string LevelMode2Scene::hintRequest() {
    return puzzle::hintRequest(puzzle::toGoldState(getGoldLogic()->getGoldBoard()));
}

std::string LevelMode2Scene::hintStepText(int dir) {
    const puzzle::GoldBoard<int>& board = getGoldLogic()->getGoldBoard();
    const int cell = board.neighbour(dir);
    return cell >= 0 && board.isDark(cell) ? "-1" : "+1";
}

void LevelMode2Scene::restartAction() {
    LevelMode2Logic* logic = getGoldLogic();
    if (!logic->finishMove()) return;  // as the classic screen
    restartBoard(logic);
    logic->excludeBrickTiles();
}

void LevelMode2Scene::doUndo() { undoWith(getGoldLogic()); }

void LevelMode2Scene::nextLevelAction() { goToNextLevel("levels_mode2.json", GAME_MODE_GOLD); }

Scene* LevelMode2Scene::sceneForNextLevel(std::unique_ptr<LevelDataModel> level) {
    return LevelSceneWithData(std::move(level));
}
