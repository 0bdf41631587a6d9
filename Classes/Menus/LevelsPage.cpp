#include "Menus/LevelsPage.h"

#include <cstdio>

#include "Data/UserScoreModel.h"
#include "Play/LevelScene.h"
#include "Play/TutorialPage.h"
#include "Services/GameConfig.h"
#include "Services/NativeHelper.h"
#include "Services/SharedData.h"
#include "Widgets/AletView.h"
#include "Widgets/LabelFit.h"
#include "scene/Director.h"
#include "services/Platform.h"

using namespace engine;

LevelsPage* LevelsPage::create() { return createAutoreleased<LevelsPage>(); }

Scene* LevelsPage::createScene() { return rebuildableScene<LevelsPage>(); }

LevelsPage::~LevelsPage() = default;

bool LevelsPage::init() {
    if (!Page::init()) return false;
    getPageBackButton()->setVisible(true);
    loadLevels();
    return true;
}

void LevelsPage::loadLevels() {
    // A file catalogue answers before loadData returns, so the pager is
    // filled by now; a catalogue that could not be loaded leaves it empty,
    // and the log has said which file and why.
    LevelsDataModel* catalogue = getLevelsData();
    catalogue->loadData();
    getCenterView()->showMessage(catalogue->getProblem().empty() ? "" : kLoadFailedText);
}

LevelsMenuHeader* LevelsPage::getHeader() {
    if (!header) {
        header = LevelsMenuHeader::create();
        header->setPosition(getHeaderPoint());
    }
    return header;
}

LevelsCenterView* LevelsPage::makeCenterView(GAME_MODE mode) {
    Rect rect = getCenterViewRect();
    LevelsCenterView* view = LevelsCenterView::createWithRectForGameMode(rect, mode);
    if (!view) return nullptr;
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(getCenterViewPoint());
    view->getLevelsBoard()->setLevelSelectedCallback([this](int id) { didSelectLevelAtid(id); });
    view->setLockedChapterCallback([this](int levelsNeeded, int page) {
        showLockedChapterWithNumberOfLevelsNeeded(levelsNeeded, page);
    });
    return view;
}

LevelsCenterView* LevelsPage::getCenterView() {
    if (!centerView) centerView = makeCenterView(GAME_MODE_CLASSIC);
    return centerView;
}

LevelsDataModel* LevelsPage::getLevelsData() {
    if (!levelsData) {
        levelsData = std::make_unique<LevelsDataModel>(
            [this](DATA_RESPONSE_TYPES type) { dataDidCallBackWithType(type); }, DATA_SOURCE_FILE,
            "levels.json");
    }
    return levelsData.get();
}

void LevelsPage::dataDidCallBackWithType(DATA_RESPONSE_TYPES type) {
    if (type != DATA_RESPONSE_SUCCESS) return;
    LevelsDataModel* catalogue = getLevelsData();
    // Text that loaded but holds no level (it did not parse, or is empty)
    // leaves the strip empty, as a missing file does.
    if (catalogue->getNumberOfLevels() == 0) return;
    UserScoreModel score(DATA_SOURCE_SETTINGS, LevelsDataModel::getProgressKeyForMode(getPageGameMode()));
    LevelsCenterViewTop* pager = getCenterView()->getTopView();
    const int levels = catalogue->getNumberOfLevels();
    pager->selectedPage = score.passedLevelsCount() == levels ? 0 : score.getHighestPassedLevelPageIndex();
    pager->numberOfPages = catalogue->getNumberOfPages();
    pager->numberOfLevels = levels;
    pager->reloadData();
    pager->setSelectedTutorialForMode([this](GAME_MODE mode) { didSelelctTutorialForMode(mode); });
}

void LevelsPage::didSelectLevelAtid(int id) {
    // A second tap before the play screen entered must not push another.
    if (!isTopScreen()) return;
    std::unique_ptr<LevelDataModel> record = getLevelsData()->getPlayableLevelAtIndex(id);
    if (!record) return;
    if (Scene* scene = LevelScene::LevelSceneWithData(std::move(record)))
        Director::getInstance()->pushScene(scene);
}

void LevelsPage::didSelelctTutorialForMode(GAME_MODE) {
    if (!isTopScreen()) return;
    if (Scene* scene = TutorialPage::createTutorial(0)) Director::getInstance()->pushScene(scene);
}

void LevelsPage::topRightButtonAction(Ref*) {
    LevelsCenterViewTop* pager = getCenterView()->getTopView();
    pager->numberOfPages = 0;
    pager->numberOfLevels = 0;
    // Emptied, a selected later page would read as a chapter without levels
    // and raise "New levels are coming soon"; the reload picks the page anew.
    pager->selectedPage = 0;
    pager->reloadData();
    loadLevels();
}

void LevelsPage::onEnter() {
    Page::onEnter();
    getCenterView()->getTopView()->reloadData();
    if (sharedData->showNewLevelsComing) {
        sharedData->showNewLevelsComing = false;
        showLockedChapterWithNumberOfLevelsNeeded(-1, -1);
    }
}

void LevelsPage::showLockedChapterWithNumberOfLevelsNeeded(int levelsNeeded, int page) {
    if (page == 0) return;
    const Size s = getContentSize();
    AletView* alert = AletView::createWitRectAndType(Rect(0, 0, s.width, s.height), ALERT_CHAPTER_LOCKED);
    if (!alert) return;
    addChild(alert);
    alert->setPosition(s.width / 2, s.height / 2);

    char text[64];
    std::snprintf(text, sizeof text, "Chapter %i is locked", page + 1);
    alert->getCenterLabel()->setString(text);
    Label* band = alert->getCenterBottomLabel();
    if (levelsNeeded == -1) {
        alert->getCenterLabel()->setString("");
        band->setString("New levels are coming soon");
        Sprite* bottom = alert->getCenterBottomView();
        Size panel = alert->getCenterView()->getContentSize();
        bottom->setAnchorPoint(Vec2(0.5f, 0.5f));
        bottom->setColor(kComingSoonBandColor);
        bottom->setPosition(panel.width / 2, panel.height / 1.75f);
        band->setScale(0.9f);
        alert->addLowerButton("Share", [this](Ref* sender) { shareAppAction(sender); });
        alert->addLowerButton("Facebook", [this](Ref* sender) { showFacebookAction(sender); });
        alert->addLowerButton("Rate", [this](Ref* sender) { rateAppAction(sender); });
    } else if (levelsNeeded == 1) {
        std::snprintf(text, sizeof text, "Complete %i level more", levelsNeeded);
        band->setString(text);
    } else {
        std::snprintf(text, sizeof text, "Complete %i levels more", levelsNeeded);
        band->setString(text);
    }
    const float panelHeight = alert->getCenterView()->getContentSize().height;
    const float bandHeight = alert->getCenterBottomView()->getContentSize().height;
    fitLabel(alert->getCenterLabel(), alert->getCenterLabel()->getScaleX(), 0.9f * s.width,
             0.55f * panelHeight);
    fitLabel(band, band->getScaleX(), 0.9f * s.width, 0.8f * bandHeight);
    alert->dismissOnTap = true;
}

AletView* LevelsPage::getLockedChapterAlert() const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* alert = dynamic_cast<AletView*>(*it)) return alert;
    return nullptr;
}

void LevelsPage::rateAppAction(Ref*) { Platform::openURL(GameConfig::get().storeLink()); }

void LevelsPage::showFacebookAction(Ref*) { Platform::openURL(GameConfig::get().socialPageUrl); }

void LevelsPage::shareAppAction(Ref*) { NativeHelper::shareUniversal(GameConfig::get().shareText()); }
