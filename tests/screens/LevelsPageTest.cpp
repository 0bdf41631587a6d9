// The level-select screens of both modes: the page they open on, locked and
// coming chapters, the play screen a cell pushes, double taps, a missing or
// broken catalogue, and what they look like.
#include <functional>
#include <typeinfo>

#include "MenusFixture.h"
#include "Play/LevelMode2Scene.h"
#include "Play/LevelScene.h"
#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "Services/NativeHelper.h"
#include "record/SettingsKeys.h"

using namespace engine;
using menus_test::Catalogue;

namespace {

// Gives just the file name of a sprite's texture, so checks don't depend on the resource folder. A
// null sprite or one without a texture gives an empty string, which then fails the comparison
// instead of crashing.
std::string pictureOf(const Sprite* s) {
    if (!s || !s->getTexture()) return "";
    const std::string& path = s->getTexture()->getPath();
    // With no slash in the path, find_last_of returns npos, and npos + 1 wraps to 0, so the whole
    // path is returned.
    return path.substr(path.find_last_of('/') + 1);
}

// Both modes, as the tables below take them.
struct Mode {
    GAME_MODE mode;
    // Settings key of this mode's passed levels. The value is a comma-separated list of zero-based
    // level indices, such as "0,1,2", and each mode has its own list.
    const char* key;
    const char* passedTile;
    // The exact types of the screens that a level cell and the tutorial button push. They are
    // compared with screenType(), and references are fine here because type_info objects live
    // until the program ends.
    const std::type_info& play;
    const std::type_info& tutorial;
};
const Mode kClassic{GAME_MODE_CLASSIC, SettingsKeys::lpass.name, "TileHighest.png", typeid(LevelScene),
                    typeid(TutorialPage)};
const Mode kGold{GAME_MODE_GOLD, SettingsKeys::lpass_mode2.name, "TileGold.png", typeid(LevelMode2Scene),
                 typeid(TutorialMode2Page)};

// Shared base of the suites below. A test boots if it needs a particular catalogue or frame,
// records progress, and then calls open(), which sets the page that the other helpers read.
class LevelsPageTest : public menus_test::MenusTest {
protected:
    LevelsPage* open(const Mode& m) {
        // Both branches end up as a LevelsPage pointer, so the rest of a test can treat the two
        // modes alike.
        page = m.mode == GAME_MODE_GOLD ? openLevels<LevelsMode2Page>() : openLevels<LevelsPage>();
        return page;
    }
    LevelsCenterViewTop* pager() { return page->getCenterView()->getTopView(); }
    // The page whose border shows, -1 when none does.
    int borderedPage() {
        int shown = -1;
        for (int p = 0; p < pager()->numberOfPages; ++p) {
            MRButton* b = pageButton(page, p);
            Node* border =
                b ? b->getContentSprite()->getChildByTag(LevelsCenterViewTop::kBorderTag) : nullptr;
            if (border && border->isVisible()) shown = p;
        }
        return shown;
    }
    // Typeid of a dereferenced pointer gives the dynamic type, so a derived play screen is told
    // apart from its base. This matters because the gold play screen is also found by
    // top<LevelScene>(). When no Page is on top, typeid(void) is returned, which matches no
    // screen.
    const std::type_info& screenType() {
        Page* p = top<Page>();
        return p ? typeid(*p) : typeid(void);
    }
    // Has to run before a test taps Share, so that the host knows the method and the call turns up
    // in hostCalls().
    void registerShare() {
        harness->host().registerMethod(NativeHelper::getHostClassPath(), "shareUniversal",
                                       NativeHelper::kStringArg, nullptr);
    }
    // Null until open() has run. The helpers pager() and borderedPage() dereference it without a
    // check, so open() comes first.
    LevelsPage* page = nullptr;
};

struct LockedCase {
    int levels;
    int passed;
    // Zero-based page index, while the chapter in the title counts from one: tapping page 1 gives
    // "Chapter 2 is locked".
    int pageTapped;
    const char* title;
    const char* band;
    // Labels of the lower buttons in their order on the alert. It is empty for a locked chapter
    // and has three entries for the coming-soon alert.
    std::vector<std::string> buttons;
};

class LockedChapter : public LevelsPageTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedChapter, AlertSaysWhatIsMissingAndLeavesTheGrid) {
    const LockedCase& c = GetParam();
    bootWithCatalogues(Catalogue::of(c.levels), Catalogue::of(c.levels));
    // Progress is recorded before the page opens, since the opening page depends on it.
    passFirst(SettingsKeys::lpass.name, c.passed);
    ASSERT_NE(open(kClassic), nullptr);
    ASSERT_EQ(page->getLockedChapterAlert(), nullptr);

    tapNode(pageButton(page, c.pageTapped));
    AletView* alert = page->getLockedChapterAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getCenterLabel()->getString(), c.title);
    EXPECT_EQ(alert->getCenterBottomLabel()->getString(), c.band);
    std::vector<std::string> buttons;
    for (const auto& b : alert->getLowerButtons()) buttons.push_back(b->getLabel()->getString());
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_TRUE(alert->dismissOnTap);
    // The three buttons mark the coming-soon cases. The next check works both ways: the band must
    // have the special colour in those cases and must not have it for a plain locked chapter.
    const bool comingSoon = c.buttons.size() == 3;
    EXPECT_EQ(alert->getCenterBottomView()->getColor() == LevelsPage::kComingSoonBandColor, comingSoon);

    // Grid and border stay on the first page.
    EXPECT_EQ(pager()->selectedPage, 0);
    EXPECT_EQ(borderedPage(), 0);
    ASSERT_NE(levelButton(page, 1), nullptr);
    // A cell's tag is its zero-based level index, so the first slot of page 0 has tag 0. On page 1
    // it would be 16.
    EXPECT_EQ(levelButton(page, 1)->getTag(), 0);

    // A tap beside the panel closes it.
    harness->advance(1.0);
    harness->tap(Vec2(5, 5));
    EXPECT_EQ(page->getLockedChapterAlert(), nullptr);
    // The main menu and the level page. The tap closed the alert and neither left the page nor
    // opened another.
    EXPECT_EQ(director()->getSceneCount(), 2u);
}

// The expected numbers follow from 10 passed levels for each further chapter: chapter 2 takes 10,
// so 9 passed leaves 1, with "level" in the singular, and chapter 3 takes 20, so 13 passed leaves
// 7. A page holds 16 levels, so 32 fill pages 0 and 1, and page 2 is coming soon whether none or
// all are passed.
INSTANTIATE_TEST_SUITE_P(
    Chapters, LockedChapter,
    ::testing::Values(LockedCase{40, 0, 1, "Chapter 2 is locked", "Complete 10 levels more", {}},
                      LockedCase{40, 9, 1, "Chapter 2 is locked", "Complete 1 level more", {}},
                      LockedCase{40, 13, 2, "Chapter 3 is locked", "Complete 7 levels more", {}},
                      LockedCase{32, 0, 2, "", "New levels are coming soon", {"Share", "Facebook", "Rate"}},
                      LockedCase{
                          32, 32, 2, "", "New levels are coming soon", {"Share", "Facebook", "Rate"}}));

TEST_F(LevelsPageTest, ComingSoonButtonsShareVisitAndRateFromTheConfig) {
    bootWithCatalogues(Catalogue::of(32), Catalogue::of(32));
    registerShare();
    // Made-up values set before the page opens, so the expected share text and addresses can be
    // told from any defaults.
    GameConfig::get().storeAppIdentifier = "org.example.soon";
    GameConfig::get().socialPageUrl = "https://social.example.org/quenbo";
    GameConfig::get().shareLink = "https://example.org/share";
    ASSERT_NE(open(kClassic), nullptr);
    tapNode(pageButton(page, 2));
    AletView* alert = page->getLockedChapterAlert();
    ASSERT_NE(alert, nullptr);
    harness->advance(1.0);  // the panel has slid in
    // The buttons are tapped one after another on the same alert, so it has to stay open after
    // each tap.
    for (const char* text : {"Share", "Facebook", "Rate"}) {
        MRButton* b = buttonWithText(alert, text);
        ASSERT_NE(b, nullptr) << text;
        tapNode(b);
    }
    // Only Share goes through the host. The other two open addresses, which are checked in tap
    // order below: first the social page, then the store entry built from the app identifier.
    ASSERT_EQ(harness->hostCalls().size(), 1u);
    EXPECT_EQ(harness->hostCalls()[0].method, "shareUniversal");
    EXPECT_EQ(harness->hostCalls()[0].args, std::vector<std::string>{GameConfig::get().shareText()});
    EXPECT_EQ(Platform::openedUrls(), (std::vector<std::string>{"https://social.example.org/quenbo",
                                                                "market://details?id=org.example.soon"}));
    // Unlike the main menu's Rate, this one does not end the rate offers.
    EXPECT_FALSE(settings()->getBoolForKey(SettingsKeys::offerRateGame));
}

TEST_F(LevelsPageTest, NewLevelsComingShowsOnceAfterTheFlagIsSet) {
    ASSERT_NE(open(kClassic), nullptr);
    // Covers the level page with a plain page and uncovers it again. A frame is run after each
    // switch so that it has taken effect before top() is read. The last check makes sure the same
    // page object came back, not a new one.
    auto coverAndReturn = [this] {
        director()->pushScene(Page::createScene());
        harness->frame();
        ASSERT_EQ(top<LevelsPage>(), nullptr);
        director()->popScene();
        harness->frame();
        ASSERT_EQ(top<LevelsPage>(), page);
    };
    // The baseline: coming back without the flag shows nothing, so the alert further down can only
    // be due to the flag.
    coverAndReturn();
    EXPECT_EQ(page->getLockedChapterAlert(), nullptr);

    // The flag works once. The return that shows the alert also clears it, which is why the third
    // return stays quiet.
    SharedData::getInstance()->showNewLevelsComing = true;
    coverAndReturn();
    AletView* alert = page->getLockedChapterAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getCenterLabel()->getString(), "");
    EXPECT_EQ(alert->getCenterBottomLabel()->getString(), "New levels are coming soon");
    EXPECT_EQ(alert->getLowerButtons().size(), 3u);
    EXPECT_FALSE(SharedData::getInstance()->showNewLevelsComing);
    harness->advance(1.0);
    harness->tap(Vec2(5, 5));
    ASSERT_EQ(page->getLockedChapterAlert(), nullptr);

    coverAndReturn();
    EXPECT_EQ(page->getLockedChapterAlert(), nullptr);
}

TEST_F(LevelsPageTest, ReloadRefillsThePagerWithoutAnAlert) {
    bootWithCatalogues(Catalogue::of(40), Catalogue::of(40));
    // Twelve passed levels are enough to unlock page 1, which takes 10, but the highest one has
    // index 11, so the screen still opens on page 0. The tap then moves it off its opening page
    // before the reload.
    passFirst(SettingsKeys::lpass.name, 12);
    ASSERT_NE(open(kClassic), nullptr);
    ASSERT_EQ(pager()->selectedPage, 0);
    tapNode(pageButton(page, 1));
    ASSERT_EQ(pager()->selectedPage, 1);

    page->topRightButtonAction(nullptr);
    harness->frame();
    EXPECT_EQ(page->getLockedChapterAlert(), nullptr);
    EXPECT_EQ(pager()->numberOfPages, 3);
    // Three pages plus the tutorial button. A reload that added new buttons without removing the
    // old ones would leave more than four.
    EXPECT_EQ(pager()->getButtonsHolder()->getChildren().size(), 4u);
    // The page selected after a reload is left open here. What has to hold is that border, grid
    // and selectedPage agree: the first cell's tag is 0 on page 0 and 16 on page 1.
    EXPECT_EQ(borderedPage(), pager()->selectedPage);
    EXPECT_EQ(levelButton(page, 1)->getTag(), 16 * pager()->selectedPage);
}

class LockedAlertFit : public LevelsPageTest, public ::testing::WithParamInterface<Size> {};

TEST_P(LockedAlertFit, TextsStayInsideTheirBands) {
    boot(GetParam());
    ASSERT_NE(open(kClassic), nullptr);
    // Compares edges with half a unit of slack, so that rounding in the layout does not fail a
    // frame.
    auto inside = [](const Rect& inner, const Rect& outer) {
        return inner.getMinX() >= outer.getMinX() - 0.5f && inner.getMaxX() <= outer.getMaxX() + 0.5f &&
               inner.getMinY() >= outer.getMinY() - 0.5f && inner.getMaxY() <= outer.getMaxY() + 0.5f;
    };
    // One gives the singular text, 10 the longer plural, and -1 the coming-soon alert with its
    // buttons.
    for (int needed : {1, 10, -1}) {
        page->showLockedChapterWithNumberOfLevelsNeeded(needed, 9);  // the widest title, "Chapter 10 ..."
        harness->advance(1.0);
        AletView* alert = page->getLockedChapterAlert();
        ASSERT_NE(alert, nullptr);
        const Rect panel = worldRect(alert->getCenterView());
        const Rect band = worldRect(alert->getCenterBottomView());
        const Rect title = worldRect(alert->getCenterLabel());
        const Rect text = worldRect(alert->getCenterBottomLabel());
        EXPECT_TRUE(inside(panel, Rect(0, 0, GetParam().width, GetParam().height))) << needed;
        // The coming-soon alert has an empty title, so there is nothing to measure against the
        // panel or the band.
        if (needed != -1) {
            EXPECT_TRUE(inside(title, panel)) << needed;
            // The y axis points up, so the band's top edge has to be at or below the title's
            // bottom edge. The buttons are checked against the band's text in the same way.
            EXPECT_LE(band.getMaxY(), title.getMinY() + 0.5f) << "title runs into the band";
        }
        EXPECT_TRUE(inside(text, band)) << needed;
        for (const auto& b : alert->getLowerButtons()) {
            EXPECT_TRUE(inside(worldRect(b.get()), panel)) << b->getLabel()->getString();
            EXPECT_LE(worldRect(b.get()).getMaxY(), text.getMinY() + 0.5f) << b->getLabel()->getString();
            EXPECT_TRUE(inside(worldRect(b->getLabel()), worldRect(b.get()))) << b->getLabel()->getString();
        }
        // Removes the alert and runs a frame before the next round, so that
        // getLockedChapterAlert() then gives the new one.
        alert->selfDestruct();
        harness->frame();
    }
}

// The first two frames have the same 9:16 shape at different scales, and the third is a wider 3:4.
INSTANTIATE_TEST_SUITE_P(Frames, LockedAlertFit,
                         ::testing::Values(Size(540, 960), Size(1080, 1920), Size(768, 1024)),
                         menus_test::frameName);

struct OpeningCase {
    // A list of level indices as stored in the settings, or the word "all", which the test
    // replaces with every index of the 40-level catalogue.
    std::string passed;
    int page;
};

class OpeningPage : public LevelsPageTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningPage, FollowsTheHighestPassedLevel) {
    bootWithCatalogues(Catalogue::of(40), Catalogue::of(40));
    std::string all;
    // Builds "0,1,2" and so on up to 39, with no comma before the first index.
    for (int i = 0; i < 40; ++i) all += (i ? "," : "") + std::to_string(i);
    const std::string passed = GetParam().passed == "all" ? all : GetParam().passed;
    for (const Mode* m : {&kClassic, &kGold}) {
        settings()->setStringForKey(m->key, passed);
        ASSERT_NE(open(*m), nullptr);
        EXPECT_EQ(pager()->selectedPage, GetParam().page) << m->key;
        EXPECT_EQ(borderedPage(), GetParam().page) << m->key;
        ASSERT_NE(levelButton(page, 1), nullptr);
        EXPECT_EQ(levelButton(page, 1)->getTag(), 16 * GetParam().page) << m->key;
        EXPECT_EQ(page->getLockedChapterAlert(), nullptr);
        // Clears this mode's record, so that the gold round is judged by the gold key alone.
        settings()->setStringForKey(m->key, "");
    }
}

// With no progress the page is 0. In the second case the highest index counts and the gap before
// it does not: 25 / 16 = 1. With all passed the highest index is 39, which lies on page 2, yet the
// screen opens on page 0.
INSTANTIATE_TEST_SUITE_P(Progress, OpeningPage,
                         ::testing::Values(OpeningCase{"", 0}, OpeningCase{"0,1,2,3,4,5,6,7,8,25", 1},
                                           OpeningCase{"all", 0}));

class LevelsPageMode : public LevelsPageTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(LevelsPageMode, CellPushesThePlayScreenWithItsRecordAndComesBackRefreshed) {
    const Mode& m = GetParam();
    bootWithCatalogues(Catalogue::of(40), Catalogue::of(40));
    // Ten passed levels are just enough to unlock page 1 for the tap below.
    passFirst(m.key, 10);
    ASSERT_NE(open(m), nullptr);
    tapNode(pageButton(page, 1));
    ASSERT_EQ(pager()->selectedPage, 1);
    // Slots count from one, so slot 3 on page 1 is level index 16 + 3 - 1 = 18, the number
    // expected further down.
    MRButton* third = levelButton(page, 3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(pictureOf(third->getContentSprite()), "TileLocked.png");

    // The locked picture marks a level not yet passed. It does not stop the tap: in an unlocked
    // chapter such a cell still opens its level.
    tapNode(third);
    ASSERT_EQ(screenType(), m.play);
    // Finds the play screen in both modes. Its exact type has just been checked by the line above.
    auto* play = top<LevelScene>();
    ASSERT_NE(play->getLevelData(), nullptr);
    EXPECT_EQ(play->getLevelData()->getLevelIndex(), 18);
    EXPECT_EQ(play->getLevelData()->getLevelsCount(), 40);
    EXPECT_EQ(play->getLevelData()->getValues(), page->getLevelsData()->getLevelDataAtIndex(18)->getValues());
    EXPECT_EQ(director()->getSceneCount(), 3u);

    // Won while away: the grid shows it on return, on the same page.
    settings()->setStringForKey(m.key, settings()->getStringForKey(m.key) + ",18");
    director()->popScene();
    harness->frame();
    ASSERT_EQ(top<LevelsPage>(), page);
    EXPECT_EQ(pager()->selectedPage, 1);
    // Looked up again because the cells are rebuilt on return, so the earlier pointer must not be
    // used.
    ASSERT_NE(levelButton(page, 3), nullptr);
    EXPECT_EQ(levelButton(page, 3)->getTag(), 18);
    EXPECT_EQ(pictureOf(levelButton(page, 3)->getContentSprite()), m.passedTile);
}

TEST_P(LevelsPageMode, DoubleTapsPushOneScreen) {
    const Mode& m = GetParam();
    ASSERT_NE(open(m), nullptr);
    // Looked up afresh each time: the screen rebuilds both when it returns.
    struct Target {
        std::function<MRButton*()> button;
        const std::type_info& screen;
    };
    const Target targets[] = {{[this] { return levelButton(page, 1); }, m.play},
                              {[this] { return pageButton(page, -1); }, m.tutorial}};
    for (const Target& t : targets) {
        ASSERT_NE(t.button(), nullptr);
        // Both taps arrive before the page can be covered. The frames that follow give a second
        // push time to show, which would make four scenes instead of three: menu, level page and
        // pushed screen.
        doubleTapInOneFrame(t.button());
        harness->frames(3);
        EXPECT_EQ(director()->getSceneCount(), 3u) << t.screen.name();
        EXPECT_EQ(screenType(), t.screen);
        director()->popScene();
        harness->frame();
        ASSERT_EQ(top<LevelsPage>(), page);
    }
}

TEST_P(LevelsPageMode, PagesSwitchTheGridAndAShortLastPageHasFewerCells) {
    const Mode& m = GetParam();
    bootWithCatalogues(Catalogue::of(40), Catalogue::of(40));
    // Twenty passed levels unlock page 2, the last of the three. The highest index is 19, and 19 /
    // 16 = 1, so the screen opens on page 1.
    passFirst(m.key, 20);
    ASSERT_NE(open(m), nullptr);
    ASSERT_EQ(pager()->numberOfPages, 3);
    ASSERT_EQ(pager()->selectedPage, 1);
    // Page and expected cell count. Forty levels split into 16, 16 and 8. The order alternates
    // between the short page and full ones, so cells have to be both removed and added back.
    const std::pair<int, int> visits[] = {{2, 8}, {0, 16}, {2, 8}, {1, 16}};
    for (auto [p, cells] : visits) {
        tapNode(pageButton(page, p));
        EXPECT_EQ(pager()->selectedPage, p);
        EXPECT_EQ(borderedPage(), p);
        EXPECT_EQ(levelButtonCount(page), cells) << "page " << p;
        EXPECT_EQ(levelButton(page, 1)->getTag(), 16 * p);
    }
    // The last visit left the grid on page 1, so slot 16 is level index 16 + 15 = 31.
    tapNode(levelButton(page, 16));
    ASSERT_EQ(screenType(), m.play);
    EXPECT_EQ(top<LevelScene>()->getLevelData()->getLevelIndex(), 31);
}

// The settings keys serve as test names, so they have to differ and may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, LevelsPageMode, ::testing::Values(kClassic, kGold),
                         [](const auto& info) { return std::string(info.param.key); });

struct BadCatalogue {
    Catalogue catalogue;
    // Picks the screen to open and with it the expected file name. Both modes get the same bad
    // catalogue, but only this one is opened.
    const Mode* mode;
    // Suffix of the test name, so it has to be unique within the suite.
    const char* name;
    const char* problem;  // what the log line says is wrong
};

class BadCatalogueTest : public LevelsPageTest, public ::testing::WithParamInterface<BadCatalogue> {};

// A catalogue that gives no level says so in one line in place of the grid,
// and the log names the file and what is wrong with it, once.
TEST_P(BadCatalogueTest, SaysTheLevelsCouldNotBeLoaded) {
    const BadCatalogue& c = GetParam();
    bootWithCatalogues(c.catalogue, c.catalogue);
    // Drops whatever booting has logged, so the counts below cover only the opening of the page
    // and the frames after it.
    engine::Log::clear();
    ASSERT_NE(open(*c.mode), nullptr);
    // Several frames, so that a message logged anew on each frame would push the count above one.
    harness->frames(3);
    EXPECT_TRUE(showsText(page->getHeader(), "Level Select"));
    EXPECT_TRUE(page->getPageBackButton()->isVisible());
    EXPECT_TRUE(pager()->getButtonsHolder()->getChildren().empty());
    EXPECT_EQ(levelButtonCount(page), 0);
    EXPECT_EQ(page->getLockedChapterAlert(), nullptr);

    Label* message = page->getCenterView()->getMessageLabel();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(showsText(page->getCenterView(), LevelsPage::kLoadFailedText));
    EXPECT_FALSE(page->getCenterView()->getLevelsBoard()->isVisible());
    // Centred on the grid's place, and inside the screen.
    const Vec2 at = centerOf(message), area = centerOf(page->getCenterView()->getBoardView());
    EXPECT_NEAR(at.x, area.x, 1);
    EXPECT_NEAR(at.y, area.y, 1);
    const Rect box = message->getBoundingBox();
    EXPECT_GT(box.size.width, 0);
    EXPECT_LE(box.size.width, 0.9f * director()->getVisibleSize().width);

    // A missing file is named as the game asked for it, with the folders
    // looked in; any other by its path.
    const std::string name = c.mode == &kGold ? "levels_mode2.json" : "levels.json";
    const std::string named = c.catalogue.kind == Catalogue::kMissing ? name : resources->file(name);
    // The expected text may be only the start of the problem, as "not found in " is, where the
    // folders follow. The second count then makes sure that no other load failure was logged
    // beside it.
    EXPECT_EQ(engine::Log::count("Cannot load " + named + ": " + c.problem), 1u);
    EXPECT_EQ(engine::Log::count("Cannot load"), 1u);
    EXPECT_FALSE(harness->logContains("GetParseError"));

    // Taps on the empty strip and grid change nothing.
    tapNode(pager());
    tapNode(page->getCenterView()->getBoardView());
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // The back button has to work without any levels: it returns to the main menu, the only scene
    // left.
    tapNode(page->getPageBackButton());
    harness->frame();
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_NE(top<MainMenuPage>(), nullptr);
}

// The first record is complete and the second has no contents. One bad record rejects the whole
// catalogue, so no grid with a single level is shown.
const std::string kOddRecords = "[{\"number\":1,\"contents\":[1,1,1,1,1,1,1,1,1]}, {\"number\":2}]";

INSTANTIATE_TEST_SUITE_P(
    Files, BadCatalogueTest,
    ::testing::Values(
        BadCatalogue{Catalogue::missing(), &kClassic, "MissingClassic", "not found in "},
        BadCatalogue{Catalogue::missing(), &kGold, "MissingGold", "not found in "},
        BadCatalogue{Catalogue::fifo(), &kClassic, "FifoClassic", "it is a FIFO"},
        BadCatalogue{Catalogue::broken(), &kClassic, "BrokenClassic", "the text ends too early"},
        BadCatalogue{Catalogue::broken(), &kGold, "BrokenGold", "the text ends too early"},
        BadCatalogue{Catalogue::withText("\x89garbage"), &kClassic, "GarbageClassic", "it is not valid JSON"},
        BadCatalogue{Catalogue::withText("[]"), &kClassic, "EmptyListClassic", "it holds no levels"},
        BadCatalogue{Catalogue::withText(kOddRecords), &kClassic, "OddRecordClassic",
                     "record 2 of 2 is no level: it has no \"contents\""},
        BadCatalogue{Catalogue::withText(kOddRecords), &kGold, "OddRecordGold", "record 2 of 2 is no level"}),
    [](const auto& info) { return std::string(info.param.name); });

// Screenshots of both screens and the locked alerts on three frames.
class LevelsPicture : public LevelsPageTest, public ::testing::WithParamInterface<Size> {
protected:
    // Gives for example "_540x960", which keeps the pictures of the different frames apart.
    std::string suffix() {
        return "_" + std::to_string(int(GetParam().width)) + "x" + std::to_string(int(GetParam().height));
    }
    // Compares red, green and blue only and leaves alpha out.
    void expectFill(Vec2 p, Color3B want, const char* what) {
        Color4B c = pixel(p);
        EXPECT_EQ(Color3B(c.r, c.g, c.b), want) << what;
    }
};

TEST_P(LevelsPicture, BothScreensAndTheLockedAlerts) {
    const Size f = GetParam();
    for (const Mode* m : {&kClassic, &kGold}) {
        bootForPixels(f);
        settings()->setBoolForKey(SettingsKeys::tutorial, true);
        // The highest index is 18, so the screen opens on page 1, where slot 1 is passed and slot
        // 16 is not. Nineteen is also one short of the 20 that the third chapter takes, so the tap
        // on page 2 below brings up an alert.
        passFirst(m->key, 19);
        ASSERT_NE(open(*m), nullptr);
        harness->frame();
        const std::string name = std::string(m->mode == GAME_MODE_GOLD ? "levels_gold" : "levels_classic");
        shot(name + suffix());
        // Two units in from the top left corner, as y grows upwards.
        expectFill(Vec2(2, f.height - 2), Header::kFillColor, "header");
        // A passed and a locked cell show their pictures, not the band's fill.
        for (int slot : {1, 16}) {
            Color4B c = pixel(centerOf(levelButton(page, slot)));
            EXPECT_NE(Color3B(c.r, c.g, c.b), CenterView::kFillColor) << "slot " << slot;
        }

        tapNode(pageButton(page, 2));
        harness->advance(1.0);
        ASSERT_NE(page->getLockedChapterAlert(), nullptr);
        harness->frame();
        shot(name + "_locked" + suffix());
        // Closes the first alert, so that the coming-soon picture is taken without it.
        harness->tap(Vec2(5, 5));

        page->showLockedChapterWithNumberOfLevelsNeeded(-1, -1);
        harness->advance(1.0);
        harness->frame();
        shot(name + "_coming_soon" + suffix());
        AletView* alert = page->getLockedChapterAlert();
        ASSERT_NE(alert, nullptr);
        // Samples 45% of the panel's height above its centre, which is 5% below its top edge. On a
        // panel 400 high that is 180 above the centre and 20 below the edge.
        expectFill(centerOf(alert->getCenterView()) +
                       Vec2(0, alert->getCenterView()->getContentSize().height * 0.45f),
                   Color3B(159, 155, 151), "panel");
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, LevelsPicture,
                         ::testing::Values(Size(540, 960), Size(1080, 1920), Size(768, 1024)),
                         menus_test::frameName);

}  // namespace
