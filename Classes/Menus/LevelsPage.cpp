#include "Menus/LevelsPage.h"

#include <algorithm>
#include <cstdio>

#include "Data/UserScoreModel.h"
#include "Play/LevelScene.h"
#include "Play/RulesPage.h"
#include "Play/TutorialPage.h"
#include "Services/GameConfig.h"
#include "Services/MRSpaceDirector.h"
#include "Services/NativeHelper.h"
#include "Services/SharedData.h"
#include "Widgets/AletView.h"
#include "Widgets/LabelFit.h"
#include "scene/Director.h"
#include "services/Platform.h"
#include "services/Settings.h"

using namespace engine;

LevelsPage* LevelsPage::create() {
    LevelsPage* page = createAutoreleased<LevelsPage>();
    if (page) {
        page->addRulesButton();
        page->addProgressLine();
    }
    return page;
}

const char* LevelsPage::modeWord(GAME_MODE mode) { return mode == GAME_MODE_GOLD ? "Gold" : "Classic"; }

std::string LevelsPage::progressLineText(GAME_MODE mode, int passed, int levels) {
    char text[96];
    std::snprintf(text, sizeof text, "%s \u00b7 %i of %i passed", modeWord(mode), passed, levels);
    return text;
}

void LevelsPage::addProgressLine() {
    LevelsMenuHeader* h = getHeader();
    Label* line =
        Label::createWithTTF("", "fonts/hamburg-demibold.ttf",
                             MRSpaceDirector::getInstance()->getScaledFontSize(RulesPage::kTextFontSize));
    if (!line) return;
    line->setColor(RulesPage::kTextColor);
    line->setAnchorPoint(Vec2(0.5f, 0));
    // Where the title stood; the title goes up by the line's height. Both
    // stay under the top row's buttons: where they would not, both are
    // made smaller alike (the title alone would leave the line too small
    // to read).
    Label* title = h->getLeftTitleLabel();
    line->setPosition(title->getPosition());
    h->addChild(line, 0, kProgressLineTag);
    float top = h->getContentSize().height;
    const float foot = h->getBoundingBox().getMinY();
    for (Node* button : {static_cast<Node*>(getPageBackButton()), static_cast<Node*>(getRulesButton())})
        if (button) top = std::min(top, button->getBoundingBox().getMinY() - foot);
    const float gap = 0.04f * h->getContentSize().height;
    line->setString(progressLineText(getPageGameMode(), 16, 16));
    const float room = std::max(0.0f, top - gap - title->getPositionY());
    const float titleHeight = title->getBoundingBox().size.height;
    const float lineHeight = line->getContentSize().height * 1.1f;
    const float k = titleHeight + lineHeight > room ? room / (titleHeight + lineHeight) : 1.0f;
    if (k < 1) title->setScale(title->getScaleX() * k, title->getScaleY() * k);
    progressLineHeight = line->getContentSize().height * k;
    fitLabel(line, 1, 0.9f * getContentSize().width, progressLineHeight);
    title->setPositionY(title->getPositionY() + line->getBoundingBox().size.height * 1.1f);
    line->setString("");
    getCenterView()->setPageShownCallback([this](int) { refreshProgressLine(); });
    refreshProgressLine();
}

Label* LevelsPage::getProgressLine() const {
    return header ? dynamic_cast<Label*>(header->getChildByTag(kProgressLineTag)) : nullptr;
}

void LevelsPage::refreshProgressLine() {
    Label* line = getProgressLine();
    if (!line) return;
    const int levels = getLevelsData()->getNumberOfLevels();
    const int first = getCenterView()->getShownPage() * LevelScene::kLevelsPerChapter;
    const int inChapter = std::min(LevelScene::kLevelsPerChapter, levels - first);
    line->setVisible(inChapter > 0);
    if (inChapter <= 0) return;
    UserScoreModel score(DATA_SOURCE_SETTINGS, LevelsDataModel::getProgressKeyForMode(getPageGameMode()));
    int passed = 0;
    for (int id = first; id < first + inChapter; ++id) passed += score.levelIsPassed(id);
    line->setString(progressLineText(getPageGameMode(), passed, inChapter));
    fitLabel(line, 1, 0.9f * getContentSize().width, progressLineHeight);
}

void LevelsPage::addRulesButton() {
    // The header's top row, between the back button and the right edge, as
    // the play screen's Hint: the title and the pager stay where they were.
    MRButton* button = MRButton::createWithImage("MainMenuButton.png");
    if (!button) return;
    button->setLabelSize(25);
    button->setLabelString(LevelScene::kRulesButtonText);
    button->setTTFFont("fonts/hamburg-demibold.ttf", 35);
    // The words are longer than "Hint": on some frames they would pass the picture.
    fitLabel(button->getLabel(), button->getLabel()->getScaleX(), button->getContentSize().width * 0.88f);
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setTouchDownCallback([this](Ref*) { rulesAction(); });
    addChild(button, 0, kRulesButtonTag);
    button->setPosition(getContentSize().width / 2, getPageBackButton()->getBoundingBox().getMidY());
}

MRButton* LevelsPage::getRulesButton() const {
    return dynamic_cast<MRButton*>(getChildByTag(kRulesButtonTag));
}

void LevelsPage::rulesAction() {
    if (!isTopScreen()) return;
    if (Scene* scene = RulesPage::createScene(getPageGameMode())) Director::getInstance()->pushScene(scene);
}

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
    refreshProgressLine();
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
    refreshProgressLine();
    if (sharedData->showNewLevelsComing) {
        sharedData->showNewLevelsComing = false;
        showLockedChapterWithNumberOfLevelsNeeded(-1, -1);
    }
    showChapterOpened();
}

void LevelsPage::showChapterOpened() {
    Settings* settings = Settings::getInstance();
    if (!settings) return;
    const SettingsKey<int> key = chapterOpenedKey(getPageGameMode());
    const int chapter = settings->getIntegerForKey(key);
    if (chapter <= 0) return;
    // Told once: cleared before it shows.
    settings->setIntegerForKey(key, 0);
    LevelsCenterViewTop* pager = getCenterView()->getTopView();
    if (chapter > pager->numberOfPages) return;
    // Its button marked and its levels in the grid; a page that does not
    // open (a damaged store) is not announced.
    pager->setSelectedPage(chapter - 1);
    if (pager->selectedPage != chapter - 1) return;

    const Size s = getContentSize();
    AletView* alert = AletView::createWitRectAndType(Rect(0, 0, s.width, s.height), ALERT_CHAPTER_LOCKED);
    if (!alert) return;
    addChild(alert, 0, kChapterOpenedTag);
    alert->setPosition(s.width / 2, s.height / 2);
    char text[64];
    std::snprintf(text, sizeof text, "Chapter %i is open", chapter);
    alert->getCenterLabel()->setString(text);
    Label* band = alert->getCenterBottomLabel();
    band->setString("Its levels are ready to play");
    const float panelHeight = alert->getCenterView()->getContentSize().height;
    const float bandHeight = alert->getCenterBottomView()->getContentSize().height;
    fitLabel(alert->getCenterLabel(), alert->getCenterLabel()->getScaleX(), 0.9f * s.width,
             0.55f * panelHeight);
    fitLabel(band, band->getScaleX(), 0.9f * s.width, 0.8f * bandHeight);
    alert->dismissOnTap = true;
}

AletView* LevelsPage::getChapterOpenedAlert() const {
    return dynamic_cast<AletView*>(getChildByTag(kChapterOpenedTag));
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
