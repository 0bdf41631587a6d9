// The main menu: where Classic and Gold lead, Rate and Share, double taps,
// the board's layout on three frames, and what it looks like.
#include <typeinfo>

#include "Menus/ProgressTransferBar.h"
#include "MenusFixture.h"
#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "Services/NativeHelper.h"
#include "Services/SharedData.h"
#include "record/SettingsKeys.h"

using namespace engine;

namespace {

class MainMenuTest : public menus_test::MenusTest {
protected:
    MRButton* boardButton(int tag) { return menu->getCenterView()->getBoardButtonWithTag(tag); }
    // The dynamic type of the running screen.
    const std::type_info& screenType() {
        Page* page = top<Page>();
        return page ? typeid(*page) : typeid(void);
    }
    std::size_t sceneCount() { return director()->getSceneCount(); }
    void SetUp() override {
        MenusTest::SetUp();
        menu = openMainMenu();
        ASSERT_NE(menu, nullptr);
    }
    MainMenuPage* menu = nullptr;
};

struct ModeCase {
    int tag;
    const char* key;
    const std::type_info& tutorial;
    const std::type_info& levels;
    const char* tutorialFile;
};

class MainMenuMode : public MainMenuTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MainMenuMode, OpensTheTutorialUntilItsKeyIsSetThenTheLevelSelect) {
    const ModeCase& c = GetParam();
    tapNode(boardButton(c.tag));
    EXPECT_EQ(screenType(), c.tutorial);
    EXPECT_EQ(sceneCount(), 2u);

    director()->popScene();
    harness->frame();
    ASSERT_EQ(top<MainMenuPage>(), menu);
    // The key is read at the touch, not when the menu was built.
    settings()->setBoolForKey(c.key, true);
    tapNode(boardButton(c.tag));
    EXPECT_EQ(screenType(), c.levels);
    EXPECT_EQ(sceneCount(), 2u);
}

TEST_P(MainMenuMode, DoubleTapPushesOneScreen) {
    const ModeCase& c = GetParam();
    for (bool tutorialDone : {false, true}) {
        settings()->setBoolForKey(c.key, tutorialDone);
        doubleTapInOneFrame(boardButton(c.tag));
        harness->frames(3);
        EXPECT_EQ(sceneCount(), 2u) << "tutorial done: " << tutorialDone;
        EXPECT_EQ(screenType(), tutorialDone ? c.levels : c.tutorial);
        director()->popScene();
        harness->frame();
    }
}

// A tutorial whose file is broken is no screen: the mode's levels are
// played without it, its key stays unset, and the log names the file once.
TEST_P(MainMenuMode, ABrokenTutorialFileLeadsToTheLevelSelect) {
    const ModeCase& c = GetParam();
    for (const std::string text : {"[{\"number\":1,\"contents\":[1,", "[{\"number\":1}]"}) {
        SCOPED_TRACE(text);
        bootWithCatalogues(menus_test::Catalogue::of(40), menus_test::Catalogue::of(40));
        resources->write(c.tutorialFile, text);
        menu = openMainMenu();
        Log::clear();
        tapNode(boardButton(c.tag));
        EXPECT_EQ(screenType(), c.levels);
        EXPECT_EQ(sceneCount(), 2u);
        EXPECT_FALSE(settings()->getBoolForKey(c.key));
        EXPECT_EQ(Log::count("Cannot load " + resources->file(c.tutorialFile) + ": "), 1u);
        EXPECT_EQ(Log::lines().size(), 1u);
        // Its button on the level select leads nowhere either.
        auto* levels = top<LevelsPage>();
        ASSERT_NE(levels, nullptr);
        MRButton* tutorial =
            levels->getCenterView()->getTopView()->getButtonWithTag(LevelsCenterViewTop::kTutorialTag);
        ASSERT_NE(tutorial, nullptr);
        tapNode(tutorial);
        harness->frame();
        EXPECT_EQ(sceneCount(), 2u);
        EXPECT_EQ(screenType(), c.levels);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MainMenuMode,
                         ::testing::Values(ModeCase{1, SettingsKeys::tutorial.name, typeid(TutorialPage),
                                                    typeid(LevelsPage), "tutorials.json"},
                                           ModeCase{2, SettingsKeys::tutorialMode2.name,
                                                    typeid(TutorialMode2Page), typeid(LevelsMode2Page),
                                                    "tutorials_mode2.json"}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(MainMenuTest, RateSetsTheKeyAndAsksForTheConfiguredStoreLinkEvenWhenOpeningFails) {
    GameConfig::get().storeAppIdentifier = "org.example.rated";
    tapNode(boardButton(MainMenuCenterView::kRateTag));
    EXPECT_TRUE(settings()->getBoolForKey(SettingsKeys::offerRateGame));
    ASSERT_FALSE(Platform::openedUrls().empty());
    EXPECT_EQ(Platform::openedUrls().back(), "market://details?id=org.example.rated");
    // The harness installs no URL opener, so the store did not open.
    EXPECT_TRUE(harness->logContains("not opening market://details?id=org.example.rated"));
    EXPECT_EQ(sceneCount(), 1u);
}

TEST_F(MainMenuTest, ShareHandsTheConfiguredShareTextToTheHost) {
    GameConfig::get().shareLink = "https://example.org/q";
    harness->host().registerMethod(NativeHelper::getHostClassPath(), "shareUniversal",
                                   NativeHelper::kStringArg, nullptr);
    tapNode(boardButton(MainMenuCenterView::kShareTag));
    ASSERT_EQ(harness->hostCalls().size(), 1u);
    EXPECT_EQ(harness->hostCalls()[0].method, "shareUniversal");
    EXPECT_EQ(harness->hostCalls()[0].args,
              std::vector<std::string>{"Check out this awesome game: \"Quenbo - number puzzle game\", "
                                       "https://example.org/q"});
    EXPECT_TRUE(Platform::openedUrls().empty());
    EXPECT_EQ(sceneCount(), 1u);
}

// Each mode's passed and perfect totals, as stored; read again when the
// menu comes back into view.
TEST_F(MainMenuTest, EachModesTotalsShowAndFollowTheStore) {
    const struct {
        const char *lpass, *lpar, *lpassGold, *lparGold;
        const char *classic, *gold;
    } cases[] = {
        {"", "", "", "", "Classic \u00b7 0 passed \u00b7 0 perfect", "Gold \u00b7 0 passed \u00b7 0 perfect"},
        {"0,1,2,17", "1,17", "", "", "Classic \u00b7 4 passed \u00b7 2 perfect",
         "Gold \u00b7 0 passed \u00b7 0 perfect"},
        {"", "", "5,3", "3", "Classic \u00b7 0 passed \u00b7 0 perfect",
         "Gold \u00b7 2 passed \u00b7 1 perfect"},
    };
    for (const auto& c : cases) {
        settings()->setStringForKey(SettingsKeys::lpass, c.lpass);
        settings()->setStringForKey(SettingsKeys::lpar, c.lpar);
        settings()->setStringForKey(SettingsKeys::lpass_mode2, c.lpassGold);
        settings()->setStringForKey(SettingsKeys::lpar_mode2, c.lparGold);
        // Away and back, as from a level select.
        director()->pushScene(Page::createScene());
        harness->frame();
        director()->popScene();
        harness->frame();
        ASSERT_EQ(top<MainMenuPage>(), menu);
        EXPECT_EQ(menu->getProgressLine(GAME_MODE_CLASSIC)->getString(), c.classic);
        EXPECT_EQ(menu->getProgressLine(GAME_MODE_GOLD)->getString(), c.gold);
    }
}

TEST_F(MainMenuTest, OtherTagsDoNothing) {
    harness->host().registerMethod(NativeHelper::getHostClassPath(), "shareUniversal",
                                   NativeHelper::kStringArg, nullptr);
    for (int tag : {0, 6, -1}) menu->didSelectMenuItemWithTag(tag);
    harness->frame();
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_TRUE(harness->hostCalls().empty());
    EXPECT_TRUE(Platform::openedUrls().empty());
    EXPECT_FALSE(settings()->getBoolForKey(SettingsKeys::offerRateGame));
}

TEST_F(MainMenuTest, CenterViewsOwnShareAndRateButtonsDoNothing) {
    harness->host().registerMethod(NativeHelper::getHostClassPath(), "shareUniversal",
                                   NativeHelper::kStringArg, nullptr);
    MainMenuCenterView* view = menu->getCenterView();
    const Rect board = worldRect(view->getButtonsBoard());
    int tapped = 0;
    for (MRButton* b : {view->getRateButton(), view->getShareButton()}) {
        ASSERT_EQ(b->getParent(), view);
        const Rect r = worldRect(b);
        // Only where the board does not cover the button.
        for (Vec2 p : {Vec2(r.getMidX(), r.getMinY() + 1), Vec2(r.getMinX() + 1, r.getMidY())}) {
            if (board.containsPoint(p)) continue;
            ASSERT_TRUE(r.containsPoint(p));
            harness->tap(p);
            ++tapped;
        }
    }
    EXPECT_GT(tapped, 0) << "the board covers both buttons; nothing was tapped";
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_TRUE(harness->hostCalls().empty());
    EXPECT_TRUE(Platform::openedUrls().empty());
    EXPECT_FALSE(settings()->getBoolForKey(SettingsKeys::offerRateGame));
}

class MainMenuLayout : public MainMenuTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        boot(GetParam());
        menu = openMainMenu();
        ASSERT_NE(menu, nullptr);
    }
};

TEST_P(MainMenuLayout, BoardButtonsFitWithoutOverlapAndAnswerAtTheirCentres) {
    const Size frame = GetParam();
    MainMenuCenterView* view = menu->getCenterView();
    const Rect viewRect = worldRect(view);
    const Rect board = worldRect(view->getButtonsBoard());
    // The board's picture is as wide as the play button's.
    EXPECT_NEAR(board.size.width, 0.65f * frame.width, 1.0f);
    EXPECT_NEAR(board.getMidX(), viewRect.getMidX(), 0.5f);
    EXPECT_NEAR(board.getMidY(), viewRect.getMidY(), 0.5f);
    EXPECT_GE(board.getMinY(), viewRect.getMinY());
    EXPECT_LE(board.getMaxY(), viewRect.getMaxY());

    Rect rects[5];
    for (int tag = 1; tag <= 4; ++tag) {
        MRButton* b = boardButton(tag);
        ASSERT_NE(b, nullptr) << tag;
        rects[tag] = worldRect(b);
        EXPECT_TRUE(board.containsPoint(rects[tag].origin) &&
                    board.containsPoint(Vec2(rects[tag].getMaxX(), rects[tag].getMaxY())))
            << "button " << tag << " leaves the board";
        // The labels fit on their pictures.
        const Rect label = worldRect(b->getLabel());
        EXPECT_GE(label.getMinX(), rects[tag].getMinX()) << tag;
        EXPECT_LE(label.getMaxX(), rects[tag].getMaxX()) << tag;
    }
    EXPECT_LT(rects[1].getMaxX(), rects[2].getMinX());  // Classic left of Gold
    EXPECT_LT(rects[4].getMaxY(), rects[1].getMinY());  // Share below both
    EXPECT_LT(rects[3].getMaxY(), rects[4].getMinY());  // Rate below Share
    EXPECT_NEAR(rects[3].getMidX(), board.getMidX(), 0.5f);
    EXPECT_NEAR(rects[4].getMidX(), board.getMidX(), 0.5f);

    // Each button's touch area holds its own centre and no other button's.
    for (int tag = 1; tag <= 4; ++tag)
        for (int other = 1; other <= 4; ++other) {
            const Vec2 c(rects[other].getMidX(), rects[other].getMidY());
            EXPECT_EQ(boardButton(tag)->isTouchingButton(c), tag == other)
                << tag << " at centre of " << other;
        }

    // The center view's own Share and Rate show nowhere beside the board.
    for (MRButton* b : {view->getRateButton(), view->getShareButton()}) {
        const Rect r = worldRect(b);
        EXPECT_TRUE(!b->isVisible() ||
                    (board.containsPoint(r.origin) && board.containsPoint(Vec2(r.getMaxX(), r.getMaxY()))))
            << b->getLabel()->getString();
    }

    // The progress lines: under the board, one above the other, inside the band and the width.
    const Rect classicLine = worldRect(menu->getProgressLine(GAME_MODE_CLASSIC));
    const Rect goldLine = worldRect(menu->getProgressLine(GAME_MODE_GOLD));
    EXPECT_LT(classicLine.getMaxY(), board.getMinY());
    EXPECT_LT(goldLine.getMaxY(), classicLine.getMinY());
    EXPECT_GT(goldLine.getMinY(), viewRect.getMinY());
    for (const Rect& r : {classicLine, goldLine}) {
        EXPECT_GE(r.getMinX(), 0);
        EXPECT_LE(r.getMaxX(), frame.width);
        EXPECT_GE(r.size.height, 0.02f * frame.height) << "a line too small to read";
    }
    // Daily above the board, inside the band; the footer's Copy and Paste
    // progress under the lines; the notice line between the board and Daily.
    const Rect daily = worldRect(view->getDailyButton());
    EXPECT_GT(daily.getMinY(), board.getMaxY());
    EXPECT_LE(daily.getMaxY(), viewRect.getMaxY());
    EXPECT_NEAR(daily.getMidX(), frame.width / 2, 0.5f);
    EXPECT_GE(daily.size.height, 0.035f * frame.height) << "Daily too small to tap";
    ProgressTransferBar* bar = nullptr;
    for (Node* c : menu->getFooter()->getChildren())
        if (auto* b = dynamic_cast<ProgressTransferBar*>(c)) bar = b;
    ASSERT_NE(bar, nullptr);
    for (MRButton* b : {bar->getCopyButton(), bar->getPasteButton()}) {
        EXPECT_FALSE(worldRect(b).intersectsRect(daily));
        EXPECT_LT(worldRect(b).getMaxY(), goldLine.getMinY());
    }
    SharedData::getInstance()->menuNotice = "This code is not a Quenbo level";
    menu->showNotice();
    ASSERT_NE(menu->getNoticeLine(), nullptr);
    const Rect notice = worldRect(menu->getNoticeLine());
    EXPECT_GT(notice.getMinY(), board.getMaxY());
    EXPECT_LT(notice.getMaxY(), daily.getMinY());
    EXPECT_GE(notice.size.height, 0.02f * frame.height) << "a notice too small to read";
    EXPECT_GE(notice.getMinX(), 0);
    EXPECT_LE(notice.getMaxX(), frame.width);

    const Rect header = worldRect(menu->getHeader());
    const Rect logo = worldRect(menu->getHeader()->getLogo());
    EXPECT_NEAR(logo.getMidX(), frame.width / 2, 0.5f);
    EXPECT_GE(logo.getMinY(), header.getMinY());
    EXPECT_LE(logo.getMaxY(), header.getMaxY());
    EXPECT_GE(logo.getMinX(), 0);
    EXPECT_LE(logo.getMaxX(), frame.width);
}

INSTANTIATE_TEST_SUITE_P(Frames, MainMenuLayout,
                         ::testing::Values(Size(540, 960), Size(1080, 1920), Size(768, 1024)),
                         menus_test::frameName);

class MainMenuPicture : public MainMenuTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        bootForPixels(GetParam());
        menu = openMainMenu();
        ASSERT_NE(menu, nullptr);
    }
};

TEST_P(MainMenuPicture, DrawsHeaderLogoAndBoard) {
    const Size f = GetParam();
    harness->frame();
    shot("main_menu_" + std::to_string(int(f.width)) + "x" + std::to_string(int(f.height)));
    const Color4B headerFill = pixel(Vec2(2, f.height - 2));
    EXPECT_EQ(Color3B(headerFill.r, headerFill.g, headerFill.b), Header::kFillColor);
    const Color4B viewFill = pixel(Vec2(2, f.height / 2));
    EXPECT_EQ(Color3B(viewFill.r, viewFill.g, viewFill.b), CenterView::kFillColor);
    // The pictures drew: neither the logo nor a board button shows the band's plain fill.
    const Rect logo = worldRect(menu->getHeader()->getLogo());
    int drawn = 0;
    for (float x = logo.getMinX() + 1; x < logo.getMaxX(); x += 4) {
        const Color4B c = pixel(Vec2(x, logo.getMidY()));
        drawn += Color3B(c.r, c.g, c.b) != Header::kFillColor;
    }
    EXPECT_GT(drawn, 10) << "the logo's middle row shows only the header's fill";
    for (int tag = 1; tag <= 4; ++tag) {
        const Color4B b = pixel(centerOf(boardButton(tag)));
        EXPECT_NE(Color3B(b.r, b.g, b.b), CenterView::kFillColor) << tag;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, MainMenuPicture,
                         ::testing::Values(Size(540, 960), Size(1080, 1920), Size(768, 1024)),
                         menus_test::frameName);

}  // namespace
