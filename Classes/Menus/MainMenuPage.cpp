#include "Menus/MainMenuPage.h"

#include "Menus/DailyPage.h"
#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "Services/GameConfig.h"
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
    if (GameConfig::get().composerEnabled)
        getHeader()->getComposerButton()->setTouchDownCallback(
            [this](Ref* sender) { composerAction(sender); });
    return true;
}

void MainMenuPage::onEnter() {
    Page::onEnter();
    showNotice();
}

void MainMenuPage::showNotice() {
    std::shared_ptr<SharedData> shared = SharedData::getInstance();
    if (!shared || shared->menuNotice.empty()) return;
    MainMenuCenterView* view = getCenterView();
    const Size c = view->getContentSize();
    if (!noticeLine) {
        noticeLine = Label::createWithTTF("", "fonts/hamburg-demibold.ttf", 30);
        noticeLine->setColor(Color3B(150, 60, 40));
        noticeLine->setAnchorPoint(Vec2(0.5f, 0.5f));
        view->addChild(noticeLine);
    }
    noticeLine->setString(shared->menuNotice);
    shared->menuNotice.clear();
    // Above the board, where nothing else is.
    const Sprite* board = view->getButtonsBoard();
    const float top = board ? board->getBoundingBox().getMaxY() : c.height * 0.8f;
    noticeLine->setPosition(c.width / 2, (top + c.height) / 2);
    fitLabel(noticeLine, 1, c.width * 0.9f);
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
