#include "Menus/LevelsMode2Page.h"

#include "Play/LevelMode2Scene.h"
#include "Play/TutorialMode2Page.h"
#include "scene/Director.h"

using namespace engine;

LevelsMode2Page* LevelsMode2Page::create() {
    LevelsMode2Page* page = createAutoreleased<LevelsMode2Page>();
    if (page) {
        page->addRulesButton();
        page->addProgressLine();
    }
    return page;
}

Scene* LevelsMode2Page::createScene() { return rebuildableScene<LevelsMode2Page>(); }

bool LevelsMode2Page::init() { return LevelsPage::init(); }

LevelsCenterView* LevelsMode2Page::getCenterView() {
    if (!centerView) centerView = makeCenterView(GAME_MODE_GOLD);
    return centerView;
}

LevelsDataModel* LevelsMode2Page::getLevelsData() {
    if (!levelsData) {
        levelsData = std::make_unique<LevelsDataModel>(
            [this](DATA_RESPONSE_TYPES type) { dataDidCallBackWithType(type); }, DATA_SOURCE_FILE,
            "levels_mode2.json");
    }
    return levelsData.get();
}

// The progress key and pager follow the page's mode.
void LevelsMode2Page::dataDidCallBackWithType(DATA_RESPONSE_TYPES type) {
    LevelsPage::dataDidCallBackWithType(type);
}

void LevelsMode2Page::didSelectLevelAtid(int id) {
    if (!isTopScreen()) return;
    std::unique_ptr<LevelDataModel> record = getLevelsData()->getPlayableLevelAtIndex(id);
    if (!record) return;
    if (Scene* scene = LevelMode2Scene::LevelSceneWithData(std::move(record)))
        Director::getInstance()->pushScene(scene);
}

void LevelsMode2Page::didSelelctTutorialForMode(GAME_MODE) {
    if (!isTopScreen()) return;
    if (Scene* scene = TutorialMode2Page::createTutorial(0)) Director::getInstance()->pushScene(scene);
}
