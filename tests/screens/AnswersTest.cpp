// Every input gets an answer the player can see: the rules pages from each
// place they are offered, a guide's refused move, a chapter a win opened,
// and the win line of a win a hint helped.
#include <cstdio>
#include <optional>

#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Play/RulesPage.h"
#include "Play/TutorialMode2Page.h"
#include "Play/TutorialPage.h"
#include "PlayFixture.h"
#include "record/SettingsKeys.h"

using namespace engine;
using namespace screens_test;

namespace {

std::string format(const char* pattern, int a, int b) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// ---- The rules pages, from each place that offers them ----

struct EntryCase {
    const char* name;
    GAME_MODE mode;
    bool fromPause;  // else from the mode's level select
};

class RulesEntryTest : public PlayTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(RulesEntryTest, HowToPlayOpensTheModesRulesAndBackReturns) {
    const EntryCase& c = GetParam();
    Page* from = nullptr;
    MRButton* button = nullptr;
    if (c.fromPause) {
        LevelScene* screen = pushLevel(c.mode, 0);
        harness->backKey();
        harness->frame();
        ASSERT_NE(screen->getPauseAlert(), nullptr);
        button = buttonWithText(screen->getPauseAlert(), "How to Play");
        from = screen;
    } else {
        runMenuStack();
        director()->pushScene(c.mode == GAME_MODE_GOLD ? LevelsMode2Page::createScene()
                                                       : LevelsPage::createScene());
        harness->frame();
        auto* list = top<LevelsPage>();
        ASSERT_NE(list, nullptr);
        button = list->getRulesButton();
        from = list;
    }
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    tapNode(button);
    harness->frame();
    auto* rules = top<RulesPage>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->getGameMode(), c.mode);
    EXPECT_TRUE(showsText(rules, RulesPage::titleFor(c.mode)));
    // Every rule's two lines, each inside the frame.
    EXPECT_EQ(rules->getRuleLabels().size(), RulesPage::rulesFor(c.mode).size() * 2);
    expectTextsInside(rules, "rules");

    harness->backKey();
    harness->frame();
    EXPECT_EQ(top<Page>(), from);
    // The level comes back playing, not paused.
    if (c.fromPause) {
        EXPECT_EQ(static_cast<LevelScene*>(from)->getPauseAlert(), nullptr);
    }
}

const EntryCase kEntries[] = {
    {"classic_levels", GAME_MODE_CLASSIC, false},
    {"gold_levels", GAME_MODE_GOLD, false},
    {"classic_pause", GAME_MODE_CLASSIC, true},
    {"gold_pause", GAME_MODE_GOLD, true},
};
INSTANTIATE_TEST_SUITE_P(EachEntry, RulesEntryTest, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, TheGoldRulesPictureDarkGoldAndDeadTiles) {
    runMenuStack();
    director()->pushScene(RulesPage::createScene(GAME_MODE_GOLD));
    harness->frame();
    auto* rules = top<RulesPage>();
    ASSERT_NE(rules, nullptr);
    int dark = 0, gold = 0, dead = 0;
    for (TrelvoTile* t : rules->getPictureTiles()) {
        dark += t->isBlack();
        gold += t->isBrick();
        dead += t->isDead();
    }
    EXPECT_GE(dark, 2);  // down by one, and the pair before it turns gold
    EXPECT_GE(gold, 2);
    EXPECT_GE(dead, 1);
    // The dead cell shows no number.
    for (TrelvoTile* t : rules->getPictureTiles())
        if (t->isDead()) {
            EXPECT_EQ(t->getValueLabel()->getOpacity(), 0);
        }
}

// ---- A tutorial move its arrow does not show ----

struct GuideCase {
    const char* name;
    GAME_MODE mode;
};

class GuideRefusalTest : public PlayTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(GuideRefusalTest, AMoveTheArrowDoesNotShowNodsTheMarkersTile) {
    runMenuStack();
    director()->pushScene(GetParam().mode == GAME_MODE_GOLD ? TutorialMode2Page::createTutorial(0)
                                                            : TutorialPage::createTutorial(0));
    harness->frame();
    auto* page = top<TutorialPage>();
    ASSERT_NE(page, nullptr);
    TrelvoTile* marker = page->getGameBoard()->getActiveTile();
    ASSERT_NE(marker, nullptr);
    const Vec2 rest = marker->getPosition();
    // The first arrow asks for right; down from the top row is a board move.
    swipeDir(DIRECTION_DOWN);
    EXPECT_TRUE(marker->isNodding());
    harness->advance(0.5);
    EXPECT_FALSE(marker->isNodding());
    EXPECT_EQ(marker->getPosition(), rest);
    EXPECT_EQ(page->getGameLogic()->stepCount, 0);
    EXPECT_EQ(page->getGameBoard()->getActiveTile(), marker);
    // The asked-for move is taken, with no nod.
    swipeDir(DIRECTION_RIGHT);
    harness->advance(0.5);
    EXPECT_EQ(page->getGameLogic()->stepCount, 1);
    for (TrelvoTile* t : page->getGameBoard()->getTilesInCellOrder()) EXPECT_FALSE(t->isNodding());
}

INSTANTIATE_TEST_SUITE_P(BothModes, GuideRefusalTest,
                         ::testing::Values(GuideCase{"classic", GAME_MODE_CLASSIC},
                                           GuideCase{"gold", GAME_MODE_GOLD}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- "Chapter N is open", once ----

struct ChapterCase {
    const char* name;
    GAME_MODE mode;
    SettingsKey<std::string> passKey;
};

class ChapterOpenedTest : public PlayTest, public ::testing::WithParamInterface<ChapterCase> {
protected:
    // The mode's list at stack level 2 over a root page.
    LevelsPage* openList() {
        harness->runScene(Page::createScene());
        director()->pushScene(GetParam().mode == GAME_MODE_GOLD ? LevelsMode2Page::createScene()
                                                                : LevelsPage::createScene());
        harness->frame();
        return top<LevelsPage>();
    }
    // Plays level `index` from the list to its win, and goes back to the list.
    void winLevel(int index) {
        director()->pushScene(GetParam().mode == GAME_MODE_GOLD
                                  ? LevelMode2Scene::LevelSceneWithData(record(GetParam().mode, index))
                                  : LevelScene::LevelSceneWithData(record(GetParam().mode, index)));
        harness->frame();
        LevelScene* screen = top<LevelScene>();
        ASSERT_NE(screen, nullptr);
        solve(screen);
        waitForWinAlert();
        ASSERT_NE(screen->getWinAlert(), nullptr);
        harness->backKey();
        harness->frame();
        harness->frame();
    }
    static std::string passedUpTo(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += std::to_string(i) + ",";
        return s;
    }
};

TEST_P(ChapterOpenedTest, TheWinThatOpensChapterTwoIsToldOnceWithItsPageShown) {
    // Nine passed: the tenth opens chapter 2.
    settings()->setStringForKey(GetParam().passKey, passedUpTo(9));
    LevelsPage* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getChapterOpenedAlert(), nullptr);
    winLevel(9);
    ASSERT_EQ(top<LevelsPage>(), list);
    AletView* told = list->getChapterOpenedAlert();
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(showsText(told, "Chapter 2 is open")) << ::testing::PrintToString(textsOf(told));
    EXPECT_EQ(list->getCenterView()->getTopView()->selectedPage, 1);
    // Dismissed by a tap; the list under it is the open chapter's.
    tapNode(told);
    harness->frame();
    EXPECT_EQ(list->getChapterOpenedAlert(), nullptr);

    // Coming back again, and a win that opens nothing, tell nothing.
    winLevel(10);
    EXPECT_EQ(list->getChapterOpenedAlert(), nullptr);
    harness->runScene(GetParam().mode == GAME_MODE_GOLD ? LevelsMode2Page::createScene()
                                                        : LevelsPage::createScene());
    harness->frame();
    EXPECT_EQ(top<LevelsPage>()->getChapterOpenedAlert(), nullptr);
}

TEST_P(ChapterOpenedTest, AWinInAnOpenChapterTellsNothing) {
    settings()->setStringForKey(GetParam().passKey, passedUpTo(3));
    LevelsPage* list = openList();
    ASSERT_NE(list, nullptr);
    winLevel(3);
    EXPECT_EQ(list->getChapterOpenedAlert(), nullptr);
    EXPECT_EQ(settings()->getIntegerForKey(chapterOpenedKey(GetParam().mode)), 0);
}

TEST_P(ChapterOpenedTest, AStoredChapterThatIsNotOpenIsNotAnnounced) {
    // A damaged store: chapter 2 named, but only three levels passed.
    settings()->setStringForKey(GetParam().passKey, passedUpTo(3));
    settings()->setIntegerForKey(chapterOpenedKey(GetParam().mode), 2);
    LevelsPage* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getChapterOpenedAlert(), nullptr);
    EXPECT_EQ(list->getCenterView()->getTopView()->selectedPage, 0);
    EXPECT_EQ(settings()->getIntegerForKey(chapterOpenedKey(GetParam().mode)), 0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ChapterOpenedTest,
                         ::testing::Values(ChapterCase{"classic", GAME_MODE_CLASSIC, SettingsKeys::lpass},
                                           ChapterCase{"gold", GAME_MODE_GOLD, SettingsKeys::lpass_mode2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The win line after a hint ----

// A play screen whose hint answers at once with a chosen reply.
class FixedHintScene : public LevelScene {
public:
    static Scene* make(std::unique_ptr<LevelDataModel> level, puzzle::Hint reply) {
        FixedHintScene* screen = createScreen<FixedHintScene>(std::move(level), false);
        if (screen) screen->reply = reply;
        return wrapInScene(screen);
    }

protected:
    puzzle::Hint readHintReply(const std::string&) override { return reply; }
    puzzle::Hint reply;
};

struct HintCase {
    const char* name;
    std::optional<puzzle::Hint::Kind> hint;  // none: no hint asked
    int parShift;                            // the record's par against the moves played
    const char* line;                        // moves, then par
    bool perfect;
};

class HintLineTest : public PlayTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintLineTest, TheWinLineSaysWhatTheHintCost) {
    const HintCase& c = GetParam();
    std::unique_ptr<LevelDataModel> level = record(GAME_MODE_CLASSIC, 0);
    const std::string solution = solutionOf(level.get());
    ASSERT_FALSE(solution.empty());
    const int moves = static_cast<int>(solution.size());
    LevelValues values = level->getValues();
    values.par = moves + c.parShift;
    auto changed = std::make_unique<LevelDataModel>(values);
    changed->setLevelIndex(0);
    changed->setLevelsCount(level->getLevelsCount());

    puzzle::Hint reply;
    if (c.hint) {
        reply.kind = *c.hint;
        reply.dir = directionOf(solution[0]);
    }
    runMenuStack();
    director()->pushScene(FixedHintScene::make(std::move(changed), reply));
    harness->frame();
    LevelScene* screen = top<LevelScene>();
    ASSERT_NE(screen, nullptr);
    if (c.hint) {
        tapNode(screen->getHintButton());
        Background::getInstance()->waitUntilIdle();
        harness->frame();
        ASSERT_FALSE(screen->isHintWaiting());
    }
    solve(screen);
    waitForWinAlert();
    ASSERT_NE(screen->getWinAlert(), nullptr);
    const std::string expected = format(c.line, moves, moves + c.parShift);
    EXPECT_TRUE(showsText(screen->getWinAlert(), expected))
        << expected << " in " << ::testing::PrintToString(textsOf(screen->getWinAlert()));
    EXPECT_EQ(screen->getWonPerfectly(), c.perfect);
    EXPECT_EQ(settings()->getStringForKey(SettingsKeys::lpar), c.perfect ? "0" : "");
}

const HintCase kHintCases[] = {
    {"no_hint", std::nullopt, 0, "Perfect! %i moves", true},
    {"hint_showed_a_move", puzzle::Hint::Kind::Move, 0, "Moves %i / Best %i \u00b7 hint used", false},
    // An answer without a move told nothing about the way.
    {"hint_found_no_way", puzzle::Hint::Kind::NoWay, 0, "Perfect! %i moves", true},
    {"hint_found_nothing", puzzle::Hint::Kind::NotFound, 0, "Perfect! %i moves", true},
    // Out of par the hint is no reason: the plain counter.
    {"hint_out_of_par", puzzle::Hint::Kind::Move, -1, "Moves %i / Best %i", false},
    {"no_hint_out_of_par", std::nullopt, -1, "Moves %i / Best %i", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, HintLineTest, ::testing::ValuesIn(kHintCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
