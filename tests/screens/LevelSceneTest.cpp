// The play screens of both modes: moves, win, offers, advertising, back key,
// restart and undo, "Next Level", test plays, and how they look.
#include <map>

#include "../common/FileSizeLimit.h"
#include "Data/UserScoreModel.h"
#include "Menus/LevelsMode2Page.h"
#include "Play/TutorialMode2Page.h"
#include "PlayFixture.h"
#include "base/Random.h"
#include "record/SettingsKeys.h"
#include "testing/TempDir.h"

using namespace engine;
using namespace screens_test;

namespace {

// Plays whole levels on the screens of both modes and checks what a win sets off: saved progress,
// offers, host calls, the alert and the way to the next screen. Most tests boot or preset the
// settings, push a level, let solve play it and wait for the win alert, which comes only after a
// delay. Settings and scene stack carry over from one round to the next until boot starts afresh,
// so presets have to follow boot and come before the level is pushed. A stack depth of 3 means a
// level above its level select; 2 means the player is back at the list.
class LevelSceneTest : public PlayTest {};

// One row of the offer table: the settings as they stand before a single win, then the alert and
// the two counters expected after it.
struct OfferCase {
    const char* name;
    GAME_MODE mode;
    std::map<std::string, int> ints;    // preset integer keys
    std::map<std::string, bool> bools;  // preset bool keys
    // Compared with alertKind, so it must be one of its words: "plain", "gold" or "rate".
    const char* shown;
    // Values after the win, with any reset an offer makes already applied.
    int goldCounterAfter, rateCounterAfter;
};

// Each row sets the counters just short of a threshold, wins level index 5 once and reads what the
// win changed. The rows are independent, because boot comes before each.
TEST_F(LevelSceneTest, OfferBookkeepingOnOneWin) {
    // A classic win raises the gold counter, and the first gold offer comes at 10. Once that was
    // made, 10 passes as plain and the next comes at 20; an offer resets the counter to 0. The
    // rate counter rises in both modes and is due at 20. If both are due, gold is shown and both
    // return to 0. A used rate link freezes the rate counter at 19, and having played gold mode
    // freezes the gold counter at 9.
    const OfferCase cases[] = {
        {"tenth win: first gold offer",
         GAME_MODE_CLASSIC,
         {{SettingsKeys::numOfPassedLevelsKey.name, 9}},
         {},
         "gold",
         0,
         1},
        {"tenth win after the first offer",
         GAME_MODE_CLASSIC,
         {{SettingsKeys::numOfPassedLevelsKey.name, 9}},
         {{SettingsKeys::firstHardModeOffer.name, true}},
         "plain",
         10,
         1},
        {"twentieth after the first offer",
         GAME_MODE_CLASSIC,
         {{SettingsKeys::numOfPassedLevelsKey.name, 19}},
         {{SettingsKeys::firstHardModeOffer.name, true}},
         "gold",
         0,
         1},
        {"gold and rate due together",
         GAME_MODE_CLASSIC,
         {{SettingsKeys::numOfPassedLevelsKey.name, 9}, {SettingsKeys::offerGameCounter.name, 19}},
         {},
         "gold",
         0,
         0},
        {"rate due",
         GAME_MODE_CLASSIC,
         {{SettingsKeys::numOfPassedLevelsKey.name, 3}, {SettingsKeys::offerGameCounter.name, 19}},
         {},
         "rate",
         4,
         0},
        {"rate link used stops the counter",
         GAME_MODE_CLASSIC,
         {{SettingsKeys::offerGameCounter.name, 19}},
         {{SettingsKeys::offerRateGame.name, true}},
         "plain",
         1,
         19},
        {"gold mode played stops the gold counter",
         GAME_MODE_CLASSIC,
         {{SettingsKeys::numOfPassedLevelsKey.name, 9}},
         {{SettingsKeys::hardModeDidPlayed.name, true}},
         "plain",
         9,
         1},
        {"gold win never offers gold",
         GAME_MODE_GOLD,
         {{SettingsKeys::numOfPassedLevelsKey.name, 9}},
         {},
         "plain",
         9,
         1},
        {"gold win offers rating",
         GAME_MODE_GOLD,
         {{SettingsKeys::offerGameCounter.name, 19}},
         {},
         "rate",
         0,
         0},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        boot();
        // The presets are written before the level is pushed and won, so the win counts on from
        // them: 9 becomes the tenth win.
        for (const auto& [k, v] : c.ints) settings()->setIntegerForKey(k, v);
        for (const auto& [k, v] : c.bools) settings()->setBoolForKey(k, v);
        LevelScene* screen = pushLevel(c.mode, 5);
        ASSERT_NE(screen, nullptr);
        solve(screen);
        // Stops 0.3 s short of the delay to show that the alert is not there early;
        // waitForWinAlert then covers the rest.
        harness->advance(LevelScene::kWinAlertDelay - 0.3);
        EXPECT_EQ(screen->getWinAlert(), nullptr) << "the alert waits 0.65 s";
        waitForWinAlert();
        EXPECT_EQ(alertKind(screen->getWinAlert()), c.shown);
        EXPECT_EQ(settings()->getIntegerForKey(SettingsKeys::numOfPassedLevelsKey), c.goldCounterAfter);
        EXPECT_EQ(settings()->getIntegerForKey(SettingsKeys::offerGameCounter), c.rateCounterAfter);
        // An offer takes the place of the plain alert but must not cost the player the way onward.
        if (std::string(c.shown) != "plain") {
            EXPECT_NE(buttonWithText(screen->getWinAlert(), "Next Level"), nullptr);
        }
    }
}

// Follows the counters through 30 real wins in a row instead of presetting them, which shows that
// the resets and the first-offer flag work together.
TEST_F(LevelSceneTest, GoldOffersComeAtTheTenthAndThirtiethWin) {
    std::vector<int> goldAt;
    // There is no boot inside the loop: the counters must carry over from win to win.
    for (int win = 1; win <= 30; ++win) {
        LevelScene* screen = pushLevel(GAME_MODE_CLASSIC, 0);
        solve(screen);
        waitForWinAlert();
        if (alertKind(screen->getWinAlert()) == "gold") goldAt.push_back(win);
    }
    // Win 10 makes the first offer and resets the counter. Win 20 brings it to 10 again, which no
    // longer suffices, and win 30 brings it to 20.
    EXPECT_EQ(goldAt, (std::vector<int>{10, 30}));
    EXPECT_TRUE(settings()->getBoolForKey(SettingsKeys::firstHardModeOffer));
    EXPECT_EQ(settings()->getIntegerForKey(SettingsKeys::numOfPassedLevelsKey), 0);
    EXPECT_EQ(settings()->getIntegerForKey(SettingsKeys::offerGameCounter),
              10);  // the rate offer came at the 20th
}

// Each row wins one level with a chosen outcome of the random draw and checks the host calls, the
// saved pass and the state of the screen afterwards.
TEST_F(LevelSceneTest, WinSavesProgressAndDrawsForAnInterstitial) {
    struct Case {
        GAME_MODE mode;
        int index;
        // drawShows is the outcome forced on the draw, interstitial what must come of it. They
        // differ for the classic levels at index 0 and 3, where even a favourable draw shows
        // nothing, while index 4 with the same draw does.
        bool drawShows, interstitial;
    } cases[] = {
        {GAME_MODE_CLASSIC, 0, true, false}, {GAME_MODE_CLASSIC, 3, true, false},
        {GAME_MODE_CLASSIC, 4, true, true},  {GAME_MODE_CLASSIC, 4, false, false},
        {GAME_MODE_GOLD, 0, true, true},     {GAME_MODE_GOLD, 1, false, false},
        {GAME_MODE_GOLD, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " level " + std::to_string(c.index));
        boot();
        registerHost();
        LevelScene* screen = pushLevel(c.mode, c.index);
        ASSERT_NE(screen, nullptr);
        const std::string chapterEvent =
            c.mode == GAME_MODE_GOLD ? "logScreen:logGoldModeChapterEvent_1" : "logScreen:logChapterEvent_1";
        // The whole list is compared, so this also fixes the order and rules out any other host
        // call before the first move.
        EXPECT_EQ(hostCallNames(), (std::vector<std::string>{chapterEvent, "preloadIntertitialAds"}));
        const unsigned long long seed = seedWithDraw(c.drawShows);
        // The seed is handed in through solve's callback and not set up front, so that draws made
        // while the level is opened cannot use up the one it was picked for.
        solve(screen, [seed] { Random::seed(seed); });
        EXPECT_EQ(hostCallCount("displayMopub"), 1);
        EXPECT_EQ(hostCallCount("showIntertitialAds"), c.interstitial ? 1 : 0);
        // Built only after the win, so that it reads the progress the win has stored.
        UserScoreModel score(DATA_SOURCE_SETTINGS, c.mode == GAME_MODE_GOLD ? SettingsKeys::lpass_mode2.name
                                                                            : SettingsKeys::lpass.name);
        EXPECT_TRUE(score.levelIsPassed(c.index));
        EXPECT_EQ(score.getNumberOfPassedLevels(), 1);
        // The flag that ends the gold offers must be set by a gold win and stay unset after a
        // classic one.
        EXPECT_TRUE(settings()->getBoolForKey(SettingsKeys::hardModeDidPlayed) == (c.mode == GAME_MODE_GOLD));
        // Restart and Undo go with the win; the board takes no more moves.
        LevelCenterViewTop* strip = screen->getCenterView()->getTopView();
        EXPECT_FALSE(strip->getRestartButton()->isVisible());
        EXPECT_FALSE(strip->getUndoButton()->isVisible());
        // After the win the logic stays busy for good, and that is what keeps the board from
        // taking further swipes.
        EXPECT_TRUE(screen->getGameLogic()->isBusy());
        director()->popScene();
        harness->frame();
        // The banner shown once for the win gets its one matching hide call when the screen is
        // popped.
        EXPECT_EQ(hostCallCount("hideMopub"), 1);
    }
}

// A win the store cannot write (a real EFBIG past a file-size limit) is not
// recorded, and the win alert says so; the next win that can be written
// carries only what the store holds.
TEST_F(LevelSceneTest, AWinTheDiskRefusesSaysSoAndIsNotRecorded) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        SCOPED_TRACE(mode == GAME_MODE_GOLD ? "gold" : "classic");
        boot();
        registerHost();
        const std::string key =
            mode == GAME_MODE_GOLD ? SettingsKeys::lpass_mode2.name : SettingsKeys::lpass.name;
        const std::string perfectKey =
            mode == GAME_MODE_GOLD ? SettingsKeys::lpar_mode2.name : SettingsKeys::lpar.name;
        // A first write gives the store a known content and a file on disk, so there is something
        // the refused write could damage.
        ASSERT_TRUE(settings()->setStringForKey(key, "0"));
        LevelScene* screen = pushLevel(mode, 2);
        ASSERT_NE(screen, nullptr);
        const std::string file = settings()->getFilePath();
        // The file's bytes are kept so that a partly written or truncated file would be noticed,
        // not just a wrong value.
        const std::string before = engine::testing::readBytes(file);
        {
            // The limit lasts only for this block. It has to cover the win, whose save must fail,
            // and be lifted again before the next level is won.
            testlimits::FileSizeLimit full(16);
            ASSERT_TRUE(full.ok());
            solve(screen);
            waitForWinAlert();
        }
        AletView* alert = screen->getWinAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->getNoticeLine(), nullptr);
        EXPECT_EQ(alert->getNoticeLine()->getString(), "Not saved: the disk is full");
        EXPECT_TRUE(alert->getNoticeLine()->isVisible());
        // The value in memory must fall back too. If it kept the refused win, the next successful
        // save would write it after all.
        EXPECT_EQ(settings()->getStringForKey(key), "0");
        EXPECT_FALSE(settings()->hasKey(perfectKey));
        EXPECT_EQ(engine::testing::readBytes(file), before);
        EXPECT_FALSE(UserScoreModel(DATA_SOURCE_SETTINGS, key).levelIsPassed(2));

        // With room again, the next win saves and says nothing.
        screen = pushLevel(mode, 3);
        ASSERT_NE(screen, nullptr);
        solve(screen);
        waitForWinAlert();
        ASSERT_NE(screen->getWinAlert(), nullptr);
        EXPECT_EQ(screen->getWinAlert()->getNoticeLine(), nullptr);
        // Read through a second Settings object on the same file, so this shows what is on disk.
        // Index 2, the refused win, is missing; 0 and 3 are there.
        EXPECT_EQ(engine::Settings(file).getStringForKey(key), "0,3");
    }
}

// A test play runs the same win path, but no pass is stored, no chapter is logged and no
// advertisement is shown.
TEST_F(LevelSceneTest, ATestPlaySavesAndAdvertisesNothing) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        SCOPED_TRACE(mode);
        boot();
        registerHost();
        settings()->setIntegerForKey(SettingsKeys::numOfPassedLevelsKey, 2);
        LevelScene* screen = pushLevel(mode, 4, true);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->getIsComposePlay());
        // Index 4 with a favourable draw is a combination that shows an interstitial in normal
        // play, so its absence here is due to the test play alone.
        solve(screen, [] { Random::seed(seedWithDraw(true)); });
        waitForWinAlert();
        EXPECT_EQ(hostCallNames(), std::vector<std::string>{"preloadIntertitialAds"});
        EXPECT_FALSE(settings()->hasKey(SettingsKeys::lpass));
        EXPECT_FALSE(settings()->hasKey(SettingsKeys::lpass_mode2));
        AletView* alert = screen->getWinAlert();
        ASSERT_EQ(alertKind(alert), "plain");
        // There is no next level to go to from a test play, so the button is both hidden and fully
        // transparent and only Menu remains.
        EXPECT_FALSE(alert->getRightButton()->isVisible());
        EXPECT_EQ(alert->getRightButton()->getOpacity(), 0);
        EXPECT_NE(buttonWithText(alert, "Menu"), nullptr);
        // The offer bookkeeping runs in a test play too.
        EXPECT_EQ(settings()->getIntegerForKey(SettingsKeys::numOfPassedLevelsKey),
                  mode == GAME_MODE_GOLD ? 2 : 3);
        EXPECT_EQ(settings()->getIntegerForKey(SettingsKeys::offerGameCounter), 1);
    }
}

// Walks the back key through its meanings in turn: open the pause alert, close it, and leave the
// screen once the win alert is up.
TEST_F(LevelSceneTest, BackKeyPausesResumesAndLeaves) {
    LevelScene* screen = pushLevel(GAME_MODE_CLASSIC, 0);
    ASSERT_EQ(director()->getSceneCount(), 3u);
    // At play: the pause alert, its panel at once in the middle.
    harness->backKey();
    AletView* pause = screen->getPauseAlert();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(showsText(pause, "Game is Paused"));
    // The middle of the 540 by 960 frame, reached without running the clock, so the pause panel
    // does not slide in.
    EXPECT_EQ(pause->getCenterView()->getPosition(), Vec2(270, 480));
    // Paused: the back key closes it.
    harness->backKey();
    EXPECT_EQ(screen->getPauseAlert(), nullptr);
    // A tap outside the buttons closes it too; "Continue" as well.
    harness->backKey();
    // A point near the top edge, since y grows upwards, and well clear of the panel in the middle.
    harness->tap(Vec2(270, 900));
    EXPECT_EQ(screen->getPauseAlert(), nullptr);
    harness->backKey();
    tapNode(buttonWithText(screen->getPauseAlert(), "Continue"));
    EXPECT_EQ(screen->getPauseAlert(), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 3u);

    // During the 0.65 s after the win: the pause alert, then the win alert
    // above it; a further back key leaves the screen.
    solve(screen);
    // Pressed with no time passed since the win, so it falls in the gap before the win alert and
    // still opens the pause alert.
    harness->backKey();
    ASSERT_NE(screen->getPauseAlert(), nullptr);
    EXPECT_EQ(screen->getWinAlert(), nullptr);
    waitForWinAlert();
    ASSERT_NE(screen->getWinAlert(), nullptr);
    ASSERT_NE(screen->getPauseAlert(), nullptr);
    const auto& kids = screen->getChildren();
    // Among siblings of equal z-order the later child is drawn on top, so the position in the
    // child list stands for the drawing order.
    EXPECT_GT(std::find(kids.begin(), kids.end(), screen->getWinAlert()),
              std::find(kids.begin(), kids.end(), screen->getPauseAlert()))
        << "the win alert draws above the pause alert";
    harness->backKey();
    // With both alerts up, one press leaves the screen; it does not just close the pause alert
    // underneath.
    EXPECT_EQ(director()->getSceneCount(), 2u);
    EXPECT_EQ(top<LevelScene>(), nullptr);
}

TEST_F(LevelSceneTest, PauseMenuAndWinMenuPopToTheLevelSelect) {
    LevelScene* screen = pushLevel(GAME_MODE_GOLD, 0);
    harness->backKey();
    tapNode(buttonWithText(screen->getPauseAlert(), "Menu"));
    EXPECT_EQ(director()->getSceneCount(), 2u);

    screen = pushLevel(GAME_MODE_CLASSIC, 0);
    solve(screen);
    waitForWinAlert();
    tapNode(buttonWithText(screen->getWinAlert(), "Menu"));
    EXPECT_EQ(director()->getSceneCount(), 2u);
}


// Takes Undo and Restart through an empty history, a move in flight and finished moves, in both
// modes. After each step the board, the history and the look of the Undo button must agree.
TEST_F(LevelSceneTest, RestartAndUndo) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        SCOPED_TRACE(mode);
        boot();
        LevelScene* screen = pushLevel(mode, 20);
        ASSERT_NE(screen, nullptr);
        LevelCenterViewTop* strip = screen->getCenterView()->getTopView();
        MRButton* restart = strip->getRestartButton();
        MRButton* undo = strip->getUndoButton();
        const std::vector<int> start = boardValues(screen->getGameBoard());
        // The cell of the active tile is kept beside the values, since equal values alone would
        // not show that the marker went back as well.
        const tilePosition startCell = screen->getGameBoard()->getActiveTile()->getTilePosition();
        // The button's look and its behaviour are checked together: opacity 125 goes with taking
        // no press, 255 with being active.
        auto expectUndoDimmed = [&](bool dimmed) {
            EXPECT_EQ(undo->getContentSprite()->getOpacity(), dimmed ? 125 : 255);
            EXPECT_EQ(undo->isActive(), !dimmed);
        };

        // Right after the start.
        expectUndoDimmed(true);
        tapNode(restart);
        expectUndoDimmed(true);
        EXPECT_EQ(screen->getUndoLogic()->getNumberOfSteps(), 0u);
        EXPECT_EQ(boardValues(screen->getGameBoard()), start);

        const std::string moves = solutionOf(screen->getLevelData());
        // Three moves are needed at least so that the first two, played over and over below, do
        // not already win the level.
        ASSERT_GE(moves.size(), 3u);
        screen->swipe(directionOf(moves[0]));
        harness->advance(0.2);
        expectUndoDimmed(false);
        const std::vector<int> afterOne = boardValues(screen->getGameBoard());
        EXPECT_NE(afterOne, start);

        // Undo in mid-move takes back the move in flight; Restart in the
        // undo's own move comes after it.
        screen->swipe(directionOf(moves[1]));
        harness->frames(2);
        // Two frames are meant to leave the move halfway. This makes sure they do before Undo is
        // tapped.
        ASSERT_TRUE(screen->getGameLogic()->isBusy());
        tapNode(undo);
        EXPECT_EQ(screen->getUndoLogic()->getNumberOfSteps(), 1u);
        harness->advance(0.2);
        EXPECT_EQ(boardValues(screen->getGameBoard()), afterOne);
        // This pointer is used again after the restart below, so the test relies on Restart
        // resetting the same board and not building a new one.
        Board* board = screen->getGameBoard();
        EXPECT_EQ(board->getActiveTileBorder()->getPosition(), board->getActiveTile()->getPosition())
            << "the border stays on the active tile";
        screen->swipe(directionOf(moves[1]));
        harness->frames(2);
        tapNode(restart);
        // Checked before any time passes: Restart does not wait for the move it interrupts.
        EXPECT_EQ(boardValues(screen->getGameBoard()), start);
        EXPECT_EQ(screen->getUndoLogic()->getNumberOfSteps(), 0u);
        expectUndoDimmed(true);
        harness->advance(0.2);
        // By now the interrupted move would have ended. A border still following it would have
        // drifted away from the active tile.
        EXPECT_EQ(board->getActiveTileBorder()->getPosition(), board->getActiveTile()->getPosition());
        screen->swipe(directionOf(moves[0]));
        harness->advance(0.2);
        screen->swipe(directionOf(moves[1]));
        harness->advance(0.2);
        // Both moves have landed, so the history holds one entry for each; the two undos below
        // empty it again.
        EXPECT_EQ(screen->getUndoLogic()->getNumberOfSteps(), 2u);

        // Undo takes the last move back.
        tapNode(undo);
        harness->advance(0.3);
        EXPECT_EQ(boardValues(screen->getGameBoard()), afterOne);
        expectUndoDimmed(false);
        tapNode(undo);
        harness->advance(0.3);
        EXPECT_EQ(boardValues(screen->getGameBoard()), start);
        expectUndoDimmed(true);

        // Restart after moves: the start position, an empty history.
        screen->swipe(directionOf(moves[0]));
        harness->advance(0.2);
        tapNode(restart);
        harness->advance(0.3);
        EXPECT_EQ(boardValues(screen->getGameBoard()), start);
        EXPECT_EQ(screen->getGameBoard()->getActiveTile()->getTilePosition(), startCell);
        EXPECT_EQ(screen->getGameLogic()->stepCount, 0);
        EXPECT_EQ(screen->getUndoLogic()->getNumberOfSteps(), 0u);
        expectUndoDimmed(true);
        // And the level still plays to its win.
        solve(screen);
        waitForWinAlert();
        EXPECT_NE(screen->getWinAlert(), nullptr);
    }
}

// Next Level replaces the scene and does not push one, and only the first of two taps counts.
TEST_F(LevelSceneTest, NextLevelReplacesOnceAndKeepsTheDepth) {
    LevelScene* screen = pushLevel(GAME_MODE_CLASSIC, 0);
    solve(screen);
    waitForWinAlert();
    screen->nextLevelAction();
    // Noted before the second call, so the comparison below shows that this call did not put up
    // another screen.
    Scene* next = director()->getTopScene();
    screen->nextLevelAction();  // a second tap in the same frame
    EXPECT_EQ(director()->getTopScene(), next);
    harness->frame();
    ASSERT_NE(top<LevelScene>(), nullptr);
    EXPECT_EQ(top<LevelScene>()->getLevelData()->getLevelIndex(), 1);
    EXPECT_EQ(director()->getSceneCount(), 3u);
    // One chapter event for each level opened, index 0 and index 1. A second replacement would
    // have added a third.
    EXPECT_EQ(hostCallCount("logScreen:logChapterEvent_1"), 2);
}

// Covers both ways on from the last level. With all others passed the player goes to the first
// level of the same mode; with others still open, the screen is popped to the list and
// showNewLevelsComing is set.
TEST_F(LevelSceneTest, NextLevelAfterTheLastLevel) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        for (bool othersPassed : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (othersPassed ? " completing" : " others unpassed"));
            boot();
            const std::string key =
                mode == GAME_MODE_GOLD ? SettingsKeys::lpass_mode2.name : SettingsKeys::lpass.name;
            std::string passed;
            // Builds "0,1,...,158", the 159 indexes before the last. Winning index 159 then
            // completes all 160.
            for (int i = 0; i < 159; ++i) passed += (i ? "," : "") + std::to_string(i);
            if (othersPassed) settings()->setStringForKey(key, passed);
            LevelScene* screen = pushLevel(mode, 159);
            ASSERT_NE(screen, nullptr);
            solve(screen);
            waitForWinAlert();
            ASSERT_NE(screen->getWinAlert(), nullptr);
            tapNode(buttonWithText(screen->getWinAlert(), "Next Level"));
            if (othersPassed) {
                EXPECT_FALSE(SharedData::getInstance()->showNewLevelsComing);
                ASSERT_NE(top<LevelScene>(), nullptr);
                EXPECT_EQ(top<LevelScene>()->getLevelData()->getLevelIndex(), 0);
                EXPECT_EQ(top<LevelScene>()->getGameMode(), mode);
                EXPECT_EQ(director()->getSceneCount(), 3u);
            } else {
                EXPECT_TRUE(SharedData::getInstance()->showNewLevelsComing);
                EXPECT_EQ(top<LevelScene>(), nullptr);
                // Depth 2 shows that the level was popped, whereas the other branch stays at 3
                // because one level replaces another.
                EXPECT_EQ(director()->getSceneCount(), 2u);
            }
        }
    }
}

// Each record is the next screen's own: the catalogue that found it is gone
// before the screen is played (the sanitizer build watches this).
TEST_F(LevelSceneTest, TwentyLevelsInARowThroughNextLevel) {
    // Twenty wins in a row cross a chapter border, as a chapter holds 16 levels, and the mode must
    // stay the same all the way.
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        SCOPED_TRACE(mode);
        boot();
        LevelScene* screen = pushLevel(mode, 0);
        for (int i = 0; i < 20; ++i) {
            // Checked at the start of each round, because the scene found after the previous tap
            // is used at once and may be null if the replacement failed.
            ASSERT_NE(screen, nullptr);
            ASSERT_EQ(screen->getLevelData()->getLevelIndex(), i);
            ASSERT_EQ(screen->getGameMode(), mode);
            solve(screen);
            waitForWinAlert();
            ASSERT_NE(screen->getWinAlert(), nullptr) << "level " << i;
            tapNode(buttonWithText(screen->getWinAlert(), "Next Level"));
            screen = top<LevelScene>();
        }
        // Indexes 0 to 19 have been won, so the screen now open is index 20, not yet played, and
        // the score counts 20 passes.
        EXPECT_EQ(screen->getLevelData()->getLevelIndex(), 20);
        EXPECT_EQ(screen->getLevelData()->getLevelsCount(), 160);
        UserScoreModel score(DATA_SOURCE_SETTINGS, mode == GAME_MODE_GOLD ? SettingsKeys::lpass_mode2.name
                                                                          : SettingsKeys::lpass.name);
        EXPECT_EQ(score.getNumberOfPassedLevels(), 20);
        EXPECT_EQ(director()->getSceneCount(), 3u);
    }
}

// A catalogue gone between the level select and "Next Level": back to the
// list, never a screen with an empty board.
TEST_F(LevelSceneTest, NextLevelWithoutACatalogueGoesBackToTheList) {
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        SCOPED_TRACE(mode);
        LevelScene* screen = pushLevel(mode, 3);
        ASSERT_NE(screen, nullptr);
        // An existing but empty folder stands in for the resources. The level is already open by
        // then, so only the lookup for the next one fails.
        engine::testing::TempDir empty("quenbo-no-levels");
        const std::string root = Files::getInstance()->getResourceRoot();
        Files::getInstance()->setResourceRoot(empty.path());
        screen->nextLevelAction();
        harness->frame();
        // The root is put back before the checks, and nothing in between leaves the test early, so
        // the next round finds its levels again.
        Files::getInstance()->setResourceRoot(root);
        EXPECT_EQ(director()->getSceneCount(), 2u);
        EXPECT_EQ(top<LevelScene>(), nullptr);
        EXPECT_TRUE(harness->logContains("holds no levels"));
    }
}

// Accepting the gold offer leads to the gold tutorial or, if that was done before, straight to the
// first gold level.
TEST_F(LevelSceneTest, PlayGoldModeFromTheOffer) {
    for (bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "gold tutorial done" : "gold tutorial not done");
        boot();
        // With 9 wins preset, the win below is the tenth and brings the gold offer, whose action
        // is called next.
        settings()->setIntegerForKey(SettingsKeys::numOfPassedLevelsKey, 9);
        settings()->setBoolForKey(SettingsKeys::tutorialMode2, tutorialDone);
        LevelScene* screen = pushLevel(GAME_MODE_CLASSIC, 7);
        solve(screen);
        waitForWinAlert();
        ASSERT_EQ(alertKind(screen->getWinAlert()), "gold");
        screen->playHardModeAction();
        screen->playHardModeAction();  // a second tap in the same frame
        harness->frame();
        if (tutorialDone) {
            ASSERT_NE(top<LevelMode2Scene>(), nullptr);
            EXPECT_EQ(top<LevelMode2Scene>()->getLevelData()->getLevelIndex(), 0);
            EXPECT_EQ(top<LevelMode2Scene>()->getLevelData()->getLevelsCount(), 160);
        } else {
            ASSERT_NE(top<TutorialMode2Page>(), nullptr);
            EXPECT_EQ(top<TutorialMode2Page>()->getTutorialNumber(), 0);
        }
        EXPECT_EQ(director()->getSceneCount(), 3u);
        director()->popScene();
        harness->frame();
        // The scene under the new one must be the gold level select, not the classic list the
        // player came from, so going back stays in gold mode. The depth is still 3 before the pop.
        EXPECT_NE(top<LevelsMode2Page>(), nullptr);
    }
}

// Tapping Rate opens the link and sets the flag that stops the rate counter, yet leaves the alert
// up so the player can still go on.
TEST_F(LevelSceneTest, RateOpensTheStoreLinkAndEndsTheOffers) {
    // One short of the 20 at which the rate offer is due, so a single win brings it up.
    settings()->setIntegerForKey(SettingsKeys::offerGameCounter, 19);
    LevelScene* screen = pushLevel(GAME_MODE_CLASSIC, 2);
    solve(screen);
    waitForWinAlert();
    ASSERT_EQ(alertKind(screen->getWinAlert()), "rate");
    tapNode(buttonWithText(screen->getWinAlert(), "Rate"));
    EXPECT_TRUE(settings()->getBoolForKey(SettingsKeys::offerRateGame));
    ASSERT_FALSE(Platform::openedUrls().empty());
    // Compared with the configured link and not with a literal, so a change of configuration does
    // not break the test.
    EXPECT_EQ(Platform::openedUrls().back(), GameConfig::get().storeLink());
    EXPECT_NE(screen->getWinAlert(), nullptr) << "the alert stays";
}

TEST_F(LevelSceneTest, TheTitleNamesChapterAndLevel) {
    struct Case {
        GAME_MODE mode;
        int index;
        const char* title;
    } cases[] = {{GAME_MODE_CLASSIC, 0, "Level 1-1"},
                 {GAME_MODE_CLASSIC, 17, "Level 2-2"},
                 {GAME_MODE_GOLD, 159, "Level 10-16"}};
    for (const Case& c : cases) {
        boot();
        LevelScene* screen = pushLevel(c.mode, c.index);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getHeader()->getLeftTitleLabel()->getString(), c.title);
        EXPECT_TRUE(screen->getHeader()->getSoundsToggle()->isVisible());
        EXPECT_TRUE(screen->getPageBackButton()->isVisible());
    }
}

TEST_F(LevelSceneTest, Screenshots) {
    const Size frames[] = {{540, 960}, {1080, 1920}, {768, 1024}};
    // The alert field steers the setup: "pause" presses the back key, an empty one leaves the
    // level at rest, and the others win the level and name the kind of alert expected.
    struct Shot {
        const char* name;
        GAME_MODE mode;
        int index;
        const char* alert;  // "", "pause", "plain", "gold", "rate"
    } shots[] = {
        {"classic_rest", GAME_MODE_CLASSIC, 40, ""},
        {"gold_rest", GAME_MODE_GOLD, 40, ""},
        {"classic_paused", GAME_MODE_CLASSIC, 40, "pause"},
        {"gold_paused", GAME_MODE_GOLD, 40, "pause"},
        {"classic_won", GAME_MODE_CLASSIC, 5, "plain"},
        {"classic_gold_offer", GAME_MODE_CLASSIC, 5, "gold"},
        {"classic_rate_offer", GAME_MODE_CLASSIC, 5, "rate"},
        {"gold_won", GAME_MODE_GOLD, 5, "plain"},
        {"gold_rate_offer", GAME_MODE_GOLD, 5, "rate"},
    };
    for (Size f : frames) {
        for (const Shot& s : shots) {
            const std::string name = std::string(s.name) + "_" + std::to_string(int(f.width)) + "x" +
                                     std::to_string(int(f.height));
            SCOPED_TRACE(name);
            // Restarting for every picture clears the counters, so a preset for one offer cannot
            // bring up an alert in the next shot.
            reboot(f, true);
            // Coarse frames: only the settled picture is shot, and each frame
            // is drawn in software at full size.
            director()->setAnimationInterval(Director::kMaxDt);
            const std::string alert = s.alert;
            // Each preset is one win short of its offer; the win below tips it over.
            if (alert == "gold") settings()->setIntegerForKey(SettingsKeys::numOfPassedLevelsKey, 9);
            if (alert == "rate") settings()->setIntegerForKey(SettingsKeys::offerGameCounter, 19);
            LevelScene* screen = pushLevel(s.mode, s.index);
            ASSERT_NE(screen, nullptr);
            if (alert == "pause") harness->backKey();
            if (!alert.empty() && alert != "pause") {
                solve(screen);
                waitForWinAlert();
                // Makes sure the alert is the one the picture is named after.
                EXPECT_EQ(alertKind(screen->getWinAlert()), alert);
            }
            harness->advance(1.0);  // the slide-in is over
            // Run after the slide-in and before the shot, while each text is at its final place,
            // with the picture's name passed along to identify the case.
            expectTextsInside(screen, name);
            shot(name);
        }
    }
}

}  // namespace
