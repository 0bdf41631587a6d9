#include "Composer/LevelComposeMode2PlayPage.h"

#include "Composer/LevelComposePlayPage.h"
#include "Data/LevelComposeData.h"
#include "scene/Director.h"

using namespace engine;

LevelComposeMode2PlayPage* LevelComposeMode2PlayPage::createWithLevelData(
    std::unique_ptr<LevelDataModel> level) {
    return createScreen<LevelComposeMode2PlayPage>(std::move(level), false);
}

Scene* LevelComposeMode2PlayPage::LevelSceneWithData(std::unique_ptr<LevelDataModel> level,
                                                     std::optional<puzzle::Layout<int>> editor) {
    LevelComposeMode2PlayPage* page = createWithLevelData(std::move(level));
    if (page && editor) {
        page->editorLayout = std::move(editor);
        page->loadStart();
    }
    return page ? wrapInScene(page) : nullptr;
}

void LevelComposeMode2PlayPage::loadStart() {
    LevelMode2Logic* logic = getGoldLogic();
    logic->inverted = true;
    if (editorLayout)
        logic->showLayout(*editorLayout);
    else
        logic->loadLayout(levelData->getBoardData()->getStartLayout());
}

Scene* LevelComposeMode2PlayPage::LevelComnposeSceneWithData(std::unique_ptr<LevelDataModel> level) {
    LevelComposeMode2PlayPage* page = createScreen<LevelComposeMode2PlayPage>(std::move(level), true);
    return page ? wrapInScene(page) : nullptr;
}

bool LevelComposeMode2PlayPage::init() {
    // The frame's set-up only: the play screen's would form gold, log
    // analytics and mark the gold mode as played.
    if (!levelData || !Page::init()) return false;
    if (!getGameBoard()) return false;
    getHeader()->getLeftTitleLabel()->setVisible(false);
    getPageBackButton()->setVisible(true);
    getCenterView()->addChild(getGameBoard());
    loadStart();
    LevelCenterViewTop* strip = getCenterView()->getTopView();
    LevelComposePlayPage::makeSaveButton(strip->getUndoButton());
    strip->getUndoButton()->setTouchDownCallback([this](Ref*) { saveAction(); });
    strip->getRestartButton()->setTouchDownCallback([this](Ref*) { restartAction(); });
    return true;
}

void LevelComposeMode2PlayPage::didStep(int, direction) {}

void LevelComposeMode2PlayPage::restartAction() {
    LevelMode2Logic* logic = getGoldLogic();
    if (!logic->finishMove()) return;
    // Not the play screen's restart: that dims Undo, which is Save here.
    logic->reloadBoard(levelData->getBoardData());
    loadStart();
    logic->stepCount = 0;
    didStep(0, DIRECTION_NONE);
    getUndoLogic()->eraseAllSteps();
}

void LevelComposeMode2PlayPage::saveAction() {
    if (!isTopScreen()) return;
    if (LevelComposePlayPage::saveBoard(getGoldLogic(), LevelComposeData::kGoldKey, getHeader()))
        Director::getInstance()->popToSceneStackLevel(LevelComposePlayPage::kListStackLevel);
}
