#include "Menus/MainMenuPage.h"

#include <algorithm>
#include <cstdio>

#include "Data/UserScoreModel.h"
#include "Menus/DailyPage.h"
#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Menus/ProgressTransferBar.h"
#include "Play/RulesPage.h"
#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "Services/GameConfig.h"
#include "Services/MRSpaceDirector.h"
#include "Services/NativeHelper.h"
#include "Services/Navigation.h"
#include "Services/SharedData.h"
#include "Widgets/LabelFit.h"
#include "record/SettingsKeys.h"
#include "scene/Director.h"
#include "services/Platform.h"
#include "services/Settings.h"

using namespace engine;

MainMenuPage* MainMenuPage::create() { return createAutoreleased<MainMenuPage>(); }

Scene* MainMenuPage::createScene() { return rebuildableScene<MainMenuPage>(); }

bool MainMenuPage::init() {
    if (!Page::init()) return false;
    getCenterView()->setButtonSelectedCallback([this](int tag) { didSelectMenuItemWithTag(tag); });
    if (auto* transfer = ProgressTransferBar::createForPage(this, getFooter()))
        getFooter()->addChild(transfer);
    if (GameConfig::get().composerEnabled)
        getHeader()->getComposerButton()->setTouchDownCallback(
            [this](Ref* sender) { composerAction(sender); });
    addProgressLines();
    return true;
}

void MainMenuPage::onEnter() {
    Page::onEnter();
    // Back from a level select: the counts may have grown.
    refreshProgressLines();
    showNotice();
}

std::string MainMenuPage::progressLineText(GAME_MODE mode, int passed, int perfect) {
    char text[96];
    std::snprintf(text, sizeof text, "%s \u00b7 %i passed \u00b7 %i perfect", LevelsPage::modeWord(mode),
                  passed, perfect);
    return text;
}

void MainMenuPage::addProgressLines() {
    MainMenuCenterView* view = getCenterView();
    Sprite* board = view->getButtonsBoard();
    if (!board) return;
    const float size = MRSpaceDirector::getInstance()->getScaledFontSize(RulesPage::kTextFontSize);
    float top = board->getBoundingBox().getMinY();
    // Half a line under the board, a fifth between the lines, a third under
    // them: smaller where the band below the board is lower than that.
    const float room = top / 3.0f;
    for (int tag : {kClassicProgressTag, kGoldProgressTag}) {
        Label* line = Label::createWithTTF(progressLineText(GAME_MODE_CLASSIC, 0, 0),
                                           "fonts/hamburg-demibold.ttf", size);
        if (!line) return;
        line->setColor(RulesPage::kTextColor);
        line->setAnchorPoint(Vec2(0.5f, 1));
        progressLineHeight = std::min(line->getContentSize().height, room);
        top -= progressLineHeight * (tag == kClassicProgressTag ? 0.5f : 0.2f);
        line->setPosition(view->getContentSize().width / 2, top);
        top -= progressLineHeight;
        view->addChild(line, 0, tag);
    }
    refreshProgressLines();
}

Label* MainMenuPage::getProgressLine(GAME_MODE mode) const {
    if (!centerView) return nullptr;
    return dynamic_cast<Label*>(
        centerView->getChildByTag(mode == GAME_MODE_GOLD ? kGoldProgressTag : kClassicProgressTag));
}

void MainMenuPage::refreshProgressLines() {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        Label* line = getProgressLine(mode);
        if (!line) continue;
        const bool gold = mode == GAME_MODE_GOLD;
        const int passed = UserScoreModel(DATA_SOURCE_SETTINGS,
                                          gold ? SettingsKeys::lpass_mode2.name : SettingsKeys::lpass.name)
                               .passedLevelsCount();
        const int perfect = UserScoreModel(DATA_SOURCE_SETTINGS,
                                           gold ? SettingsKeys::lpar_mode2.name : SettingsKeys::lpar.name)
                                .passedLevelsCount();
        line->setString(progressLineText(mode, passed, perfect));
        fitLabel(line, 1, 0.9f * getContentSize().width, progressLineHeight);
    }
}

void MainMenuPage::showNotice() {
    std::shared_ptr<SharedData> shared = SharedData::getInstance();
    if (!shared || shared->menuNotice.empty()) return;
    MainMenuCenterView* view = getCenterView();
    const Size c = view->getContentSize();
    if (!noticeLine) {
        noticeLine = Label::createWithTTF("", "fonts/hamburg-demibold.ttf",
                                          MRSpaceDirector::getInstance()->getScaledFontSize(RulesPage::kTextFontSize));
        // A warning's red, dark enough to read on the band (5:1).
        noticeLine->setColor(kNoticeColor);
        noticeLine->setAnchorPoint(Vec2(0.5f, 0.5f));
        view->addChild(noticeLine);
    }
    noticeLine->setString(shared->menuNotice);
    shared->menuNotice.clear();
    // Just above the board, under Daily.
    const Sprite* board = view->getButtonsBoard();
    const float top = board ? board->getBoundingBox().getMaxY() : c.height * 0.8f;
    const float band = std::max(0.0f, c.height - top);
    noticeLine->setPosition(c.width / 2, top + 0.5f * MainMenuCenterView::kNoticeShare * band);
    fitLabel(noticeLine, 1, c.width * 0.9f, 0.9f * MainMenuCenterView::kNoticeShare * band);
    noticeLine->setVisible(true);
}

void MainMenuPage::composerAction(Ref*) {
    if (!isTopScreen()) return;
    if (Scene* scene = Navigation::get().composedModeSelect()) Director::getInstance()->pushScene(scene);
}

MainMenuHeader* MainMenuPage::getHeader() {
    if (!header) {
        header = MainMenuHeader::create();
        header->setPosition(getHeaderPoint());
    }
    return header;
}

MainMenuCenterView* MainMenuPage::getCenterView() {
    if (!centerView) {
        Rect rect = getCenterViewRect();
        centerView = MainMenuCenterView::createWithRect(rect);
        centerView->setAnchorPoint(Vec2(0, 0));
        centerView->setPosition(getCenterViewPoint());
    }
    return centerView;
}

void MainMenuPage::didSelectMenuItemWithTag(int tag) {
    Settings* settings = Settings::getInstance();
    auto push = [](Scene* scene) {
        if (scene) Director::getInstance()->pushScene(scene);
    };
    switch (tag) {
        case MainMenuCenterView::kClassicTag:
            // A second tap before the pushed screen entered must not push again.
            if (!isTopScreen()) return;
            // A tutorial whose file is broken is no screen: the levels are
            // played without it, and it is offered again once mended.
            if (Scene* tutorial = settings->getBoolForKey(SettingsKeys::tutorial)
                                      ? nullptr
                                      : TutorialPage::createTutorial(0))
                push(tutorial);
            else
                push(LevelsPage::createScene());
            break;
        case MainMenuCenterView::kGoldTag:
            if (!isTopScreen()) return;
            if (Scene* tutorial = settings->getBoolForKey(SettingsKeys::tutorialMode2)
                                      ? nullptr
                                      : TutorialMode2Page::createTutorial(0))
                push(tutorial);
            else
                push(LevelsMode2Page::createScene());
            break;
        case MainMenuCenterView::kRateTag:
            // Set first: the play screens stop offering to rate even when the
            // store cannot be opened.
            settings->setBoolForKey(SettingsKeys::offerRateGame, true);
            Platform::openURL(GameConfig::get().storeLink());
            break;
        case MainMenuCenterView::kDailyTag:
            if (!isTopScreen()) return;
            push(DailyPage::createScene());
            break;
        case MainMenuCenterView::kShareTag:
            NativeHelper::shareUniversal(GameConfig::get().shareText());
            break;
        default:
            break;
    }
}
