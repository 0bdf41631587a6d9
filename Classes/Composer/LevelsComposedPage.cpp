#include "Composer/LevelsComposedPage.h"

#include "Composer/LevelComposePage.h"
#include "Play/LevelScene.h"
#include "Services/GameConfig.h"
#include "Services/NativeHelper.h"
#include "Services/SaveNotice.h"
#include "Widgets/LabelFit.h"
#include "scene/Director.h"

using namespace engine;

LevelsComposedPage* LevelsComposedPage::create() { return createAutoreleased<LevelsComposedPage>(); }

Scene* LevelsComposedPage::createScene() { return rebuildableScene<LevelsComposedPage>(); }

void LevelsComposedPage::fitLabelToButton(MRButton* button) {
    Label* label = button->getLabel();
    const Size box = button->getContentSize();
    // A margin each side, so the text does not touch the picture's edge.
    fitLabel(label, label->getScaleX(), 0.86f * box.width, box.height);
}

bool LevelsComposedPage::init() {
    // The frame's set-up: the list loads when it enters the stage.
    if (!Page::init()) return false;
    getPageBackButton()->setVisible(true);
    getHeader()->getLeftTitleLabel()->setString("Dev Classic");
    getHeader()->addChild(getNewLevelButton());
    getHeader()->addChild(getNewLevelButton4());
    getHeader()->addChild(getNewLevelButton5());
    getCenterView()->allPagesUnlocked = true;
    // Delete is a designer's tool: only the composer build offers it.
    if (GameConfig::get().composerEnabled && honoursDeleteMode())
        getFooter()->addChild(getDeleteLevelButton());
    getFooter()->addChild(getShareLevelButton());
    return true;
}

void LevelsComposedPage::onEnter() {
    Page::onEnter();
    getLevelsData()->loadData();
}

std::string LevelsComposedPage::getLevelsCacehFileName() { return LevelComposeData::kClassicKey; }

LevelComposeData* LevelsComposedPage::getLevelsData() {
    if (!store) {
        auto made = std::make_unique<LevelComposeData>(
            [this](DATA_RESPONSE_TYPES type) { dataDidCallBackWithType(type); }, DATA_SOURCE_SETTINGS,
            getLevelsCacehFileName());
        store = made.get();
        levelsData = std::move(made);
    }
    return store;
}

void LevelsComposedPage::dataDidCallBackWithType(DATA_RESPONSE_TYPES type) {
    LevelComposeData* data = getLevelsData();
    int levels = 0;
    int pages = 0;
    if (type == DATA_RESPONSE_SUCCESS) {
        data->setFileDataResponse("[" + data->getFileDataResponse() + "]");
        levels = data->getNumberOfLevels();
        pages = levels > 0 ? data->getNumberOfPages() : 0;
    }
    // Always rebuilt: after the last level was deleted, or when the store
    // does not read, the grid must not keep showing levels that are gone.
    LevelsCenterViewTop* pager = getCenterView()->getTopView();
    pager->numberOfPages = pages;
    pager->numberOfLevels = levels;
    if (pager->selectedPage >= pages) pager->selectedPage = pages > 0 ? pages - 1 : 0;
    pager->reloadData();
    getCenterView()->getLevelsBoard()->markAllTilesAsUnlocked();
}

void LevelsComposedPage::showTitle(const char* text, const Color3B& color) {
    Label* title = getHeader()->getLeftTitleLabel();
    title->setString(text);
    title->setColor(color);
    // The size class's font runs wider than some frames.
    fitLabel(title, 1, 0.9f * getHeader()->getContentSize().width);
}

void LevelsComposedPage::didSelectLevelAtid(int id) {
    if (!isTopScreen()) return;
    if (shareMode) {
        shareLevelAt(id);
        return;
    }
    if (deleteMode && honoursDeleteMode()) {
        LevelComposeData one(DATA_SOURCE_SETTINGS, getLevelsCacehFileName());
        const bool deleted = one.deleteLevelAtindex(id);
        deleteLevelMode(nullptr);
        // The store refuses to rewrite text it cannot read, and a full disk
        // refuses the write: say so rather than let the title suggest the
        // level is gone.
        if (one.writeFailed())
            showTitle(SaveNotice::lineFor("Nothing deleted", Settings::getInstance()->lastFailure()).c_str(),
                      kDeleteTitleColor);
        else if (!deleted)
            showTitle("Nothing deleted", kDeleteTitleColor);
        getLevelsData()->loadData();
        return;
    }
    pushComposedLevel(id, &LevelScene::LevelComnposeSceneWithData);
}

void LevelsComposedPage::pushComposedLevel(int id, Scene* (*makeScene)(std::unique_ptr<LevelDataModel>)) {
    std::unique_ptr<LevelDataModel> record = getLevelsData()->getPlayableLevelAtIndex(id);
    if (!record) return;
    if (Scene* scene = makeScene(std::move(record))) Director::getInstance()->pushScene(scene);
}

void LevelsComposedPage::createNewLevel(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || !isTopScreen()) return;
    if (Scene* scene = LevelComposePage::createSceneWithNumOfRowsAndColumns(node->getTag()))
        Director::getInstance()->pushScene(scene);
}

bool LevelsComposedPage::shareLevelAt(int id) {
    shareLevelMode(nullptr);
    std::unique_ptr<LevelDataModel> record = getLevelsData()->getPlayableLevelAtIndex(id);
    const std::string code = codeOfLevel(record.get(), isGoldList());
    if (code.empty()) {
        showTitle("No code holds this level", kDeleteTitleColor);
        return false;
    }
    NativeHelper::shareUniversal(levelShareText(GameConfig::get().shareLink, code));
    showTitle(code.c_str(), kTitleColor);
    return true;
}

void LevelsComposedPage::shareLevelMode(Ref*) {
    shareMode = !shareMode;
    if (shareMode && deleteMode) deleteLevelMode(nullptr);
    if (shareMode)
        showTitle("Tap a level to share", kTitleColor);
    else
        showTitle("Composed Level", kTitleColor);
}

MRButton* LevelsComposedPage::getShareLevelButton() {
    if (!shareLevelButton) {
        MRButton* b = MRButton::createWithImage("MainMenuButton.png");
        b->setLabelString(LevelScene::kShareLevelText);
        b->setTTFFont(kFont, 35);
        fitLabelToButton(b);
        b->setAnchorPoint(Vec2(-0.1f, 1.25f));
        const Size f = getFooter()->getContentSize();
        b->setPosition(0, f.height);
        b->setTouchDownCallback([this](Ref* sender) { shareLevelMode(sender); });
        shareLevelButton = b;
    }
    return shareLevelButton;
}

void LevelsComposedPage::deleteLevelMode(Ref*) {
    deleteMode = !deleteMode;
    if (deleteMode && shareMode) shareMode = false;
    if (deleteMode)
        showTitle("DELETE LEVEL", kDeleteTitleColor);
    else
        showTitle("Composed Level", kTitleColor);
}

MRButton* LevelsComposedPage::makeNewLevelButton(const char* text, int tag, float rightOffsetInWidths) {
    MRButton* b = MRButton::createWithImage("LevelsMenuPageButtonSelected.png");
    b->setLabelString(text);
    b->setTTFFont(kFont, 40);
    b->setTag(tag);
    b->setAnchorPoint(Vec2(1.1f, 1.25f));
    const Size h = getHeader()->getContentSize();
    b->setPosition(h.width - rightOffsetInWidths * b->getContentSize().width, h.height);
    b->setTouchDownCallback([this](Ref* sender) { createNewLevel(sender); });
    return b;
}

MRButton* LevelsComposedPage::getNewLevelButton() {
    if (!newLevelButton) newLevelButton = makeNewLevelButton("3", 0, 2.2f);
    return newLevelButton;
}

MRButton* LevelsComposedPage::getNewLevelButton4() {
    if (!newLevelButton4) newLevelButton4 = makeNewLevelButton("4", 1, 1.1f);
    return newLevelButton4;
}

MRButton* LevelsComposedPage::getNewLevelButton5() {
    if (!newLevelButton5) newLevelButton5 = makeNewLevelButton("5", 2, 0);
    return newLevelButton5;
}

MRButton* LevelsComposedPage::getDeleteLevelButton() {
    if (!deleteLevelButton) {
        MRButton* b = MRButton::createWithImage("orangeButton.png");
        b->setLabelString("Delete");
        b->setTTFFont(kFont, 40);
        fitLabelToButton(b);
        b->setAnchorPoint(Vec2(1.1f, 1.25f));
        const Size f = getFooter()->getContentSize();
        b->setPosition(f.width, f.height);
        b->setTouchDownCallback([this](Ref* sender) { deleteLevelMode(sender); });
        deleteLevelButton = b;
    }
    return deleteLevelButton.get();
}
