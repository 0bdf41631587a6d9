#include "Composer/LevelsComposedMode2Page.h"

#include "Composer/LevelComposeMode2Page.h"
#include "Play/LevelMode2Scene.h"
#include "scene/Director.h"

using namespace engine;

LevelsComposedMode2Page* LevelsComposedMode2Page::create() {
    return createAutoreleased<LevelsComposedMode2Page>();
}

Scene* LevelsComposedMode2Page::createScene() { return rebuildableScene<LevelsComposedMode2Page>(); }

bool LevelsComposedMode2Page::init() {
    if (!LevelsComposedPage::init()) return false;
    getHeader()->getLeftTitleLabel()->setString("Dev Mode2");
    return true;
}

void LevelsComposedMode2Page::onEnter() { LevelsComposedPage::onEnter(); }

std::string LevelsComposedMode2Page::getLevelsCacehFileName() { return LevelComposeData::kGoldKey; }

void LevelsComposedMode2Page::didSelectLevelAtid(int id) {
    if (!isTopScreen()) return;
    if (shareMode) {
        shareLevelAt(id);
        return;
    }
    pushComposedLevel(id, &LevelMode2Scene::LevelComnposeSceneWithData);
}

void LevelsComposedMode2Page::createNewLevel(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || !isTopScreen()) return;
    if (Scene* scene = LevelComposeMode2Page::createSceneWithNumOfRowsAndColumns(node->getTag()))
        Director::getInstance()->pushScene(scene);
}
