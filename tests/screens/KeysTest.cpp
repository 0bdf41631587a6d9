// The desktop's keys on the play screens and tutorials: each acts as the
// touch it stands for, and nothing else.
#include "Play/TutorialPage.h"
#include "PlayFixture.h"

using namespace engine;
using namespace screens_test;

namespace {

// Checks that keys on the play screens, alerts and tutorials have the same effect as the touches
// they stand for. Most tests press a key, run the clock long enough for the move to land, and then
// compare board values, step count or undo history. Where no time passes between two presses, the
// test is about order: what is queued, what is dropped as a repeat and what waits for the running
// move. Levels compared with each other are opened fresh, so no moves carry over from an earlier
// visit.
class KeysTest : public PlayTest {
protected:
    // The screen after one move, by key or by the screen's own swipe.
    std::pair<std::vector<int>, int> afterMove(GAME_MODE mode, int index, KeyCode key, unsigned mods, direction d) {
        // A level left in progress is resumed with its moves, so both halves of a comparison need
        // a fresh one to start from the same board.
        LevelScene* screen = pushFreshLevel(mode, index);
        // KeyCode::NONE selects the swipe; with a real key the direction argument is ignored.
        if (key != KeyCode::NONE)
            harness->keyPress(key, mods);
        else
            screen->swipe(d);
        harness->advance(0.25);
        return {boardValues(screen->getGameBoard()), screen->getGameLogic()->stepCount};
    }
};

TEST_F(KeysTest, ArrowsAndWasdSwipeAsTheScreensOwnSwipe) {
    // Shift with D still moves, while Control with an arrow and Z on its own must do nothing.
    const struct {
        KeyCode key;
        unsigned mods;
        direction d;  // DIRECTION_NONE: the key must not move
    } cases[] = {{KeyCode::LEFT_ARROW, 0, DIRECTION_LEFT},   {KeyCode::A, 0, DIRECTION_LEFT},
                 {KeyCode::RIGHT_ARROW, 0, DIRECTION_RIGHT}, {KeyCode::D, KEYMOD_SHIFT, DIRECTION_RIGHT},
                 {KeyCode::UP_ARROW, 0, DIRECTION_UP},       {KeyCode::W, 0, DIRECTION_UP},
                 {KeyCode::DOWN_ARROW, 0, DIRECTION_DOWN},   {KeyCode::S, 0, DIRECTION_DOWN},
                 {KeyCode::LEFT_ARROW, KEYMOD_CTRL, DIRECTION_NONE}, {KeyCode::Z, 0, DIRECTION_NONE}};
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(mode) + " key " + std::to_string(static_cast<int>(c.key)));
            const auto byKey = afterMove(mode, 40, c.key, c.mods, DIRECTION_NONE);
            // For the rows with DIRECTION_NONE this swipe yields the untouched board and its step
            // count, so a key that wrongly moves shows up as a difference.
            const auto byTouch = afterMove(mode, 40, KeyCode::NONE, 0, c.d);
            EXPECT_EQ(byKey, byTouch);
        }
    }
}

TEST_F(KeysTest, UndoAndRestartKeysGoThroughTheirButtonsInTheOrderTyped) {
    LevelScene* screen = pushLevel(GAME_MODE_CLASSIC, 20);
    const std::vector<int> start = boardValues(screen->getGameBoard());
    const std::string moves = solutionOf(screen->getLevelData());
    ASSERT_GE(moves.size(), 2u);
    // Maps a letter of the stored solution to its arrow key; any letter other than R, L and U
    // counts as down.
    auto keyOf = [](char c) {
        return c == 'R' ? KeyCode::RIGHT_ARROW : c == 'L' ? KeyCode::LEFT_ARROW : c == 'U' ? KeyCode::UP_ARROW : KeyCode::DOWN_ARROW;
    };
    // Undo with an empty history: the dimmed button takes no press.
    harness->keyPress(KeyCode::U);
    harness->advance(0.25);
    EXPECT_EQ(boardValues(screen->getGameBoard()), start);

    harness->keyPress(keyOf(moves[0]));
    harness->advance(0.5);
    const std::vector<int> afterOne = boardValues(screen->getGameBoard());
    harness->keyPress(keyOf(moves[1]));
    harness->frames(2);
    // The Undo below is meant to arrive in mid-move; had the move already landed, that case would
    // go untested.
    ASSERT_TRUE(screen->getGameLogic()->isBusy());
    harness->keyPress(KeyCode::Z);  // without Control: nothing
    EXPECT_EQ(screen->getUndoLogic()->getNumberOfSteps(), 1u);
    harness->keyPress(KeyCode::Z, KEYMOD_CTRL);  // mid-move: after it, as a tap on Undo
    // The history reads 1 both before and after this key, so the count alone proves little. The
    // board check after the undo's move shows that the second move was taken back.
    EXPECT_EQ(screen->getUndoLogic()->getNumberOfSteps(), 1u);
    harness->advance(0.3);
    EXPECT_EQ(boardValues(screen->getGameBoard()), afterOne);
    harness->keyPress(keyOf(moves[1]));
    harness->keyPress(KeyCode::R);
    // Read with no time passed since R: the restart puts the board back at once, even with a move
    // just begun. The same check 0.3 s later catches a dropped move that would still land
    // afterwards.
    EXPECT_EQ(boardValues(screen->getGameBoard()), start);
    EXPECT_EQ(screen->getUndoLogic()->getNumberOfSteps(), 0u);
    harness->advance(0.3);
    EXPECT_EQ(boardValues(screen->getGameBoard()), start);
    EXPECT_FALSE(screen->getGameLogic()->isBusy());
}

TEST_F(KeysTest, AHeldKeyGoesAtTheBoardsPaceAndPressesAreAllKept) {
    // Counts the mode and key pairs in which two presses made two steps. If the board refused each
    // second step, the checks on held keys would pass without showing anything.
    int twoStepCases = 0;
    for (GAME_MODE mode : {GAME_MODE_CLASSIC, GAME_MODE_GOLD}) {
        SCOPED_TRACE(mode);
        for (KeyCode key : {KeyCode::RIGHT_ARROW, KeyCode::UP_ARROW}) {
            // Two presses, the second while the first animates: both count.
            LevelScene* screen = pushFreshLevel(mode, 40);
            harness->keyPress(key);
            harness->keyPress(key);
            harness->advance(0.3);
            const std::vector<int> twoPresses = boardValues(screen->getGameBoard());
            // Either 1 or 2, as the board may refuse the second press. The held key is measured
            // against this number.
            const int steps = screen->getGameLogic()->stepCount;
            ASSERT_GE(steps, 1);
            twoStepCases += steps == 2;

            // Held: the repeats that come while the move animates are dropped,
            // the one after it lands moves again.
            screen = pushFreshLevel(mode, 40);
            harness->keyPress(key);
            for (int i = 0; i < 4; ++i) harness->keyPress(key, KEYMOD_REPEAT);
            harness->advance(0.3);
            // Since steps is at least 1, this expects exactly one step: the four repeats came
            // during the first move and must not be saved up for later.
            EXPECT_EQ(screen->getGameLogic()->stepCount, std::min(steps, 1));
            harness->keyPress(key, KEYMOD_REPEAT);
            harness->advance(0.3);
            EXPECT_EQ(boardValues(screen->getGameBoard()), twoPresses);
            EXPECT_EQ(screen->getGameLogic()->stepCount, steps);
            // A held Undo takes one move back per undo's move.
            harness->keyPress(KeyCode::U);
            harness->keyPress(KeyCode::U, KEYMOD_REPEAT);
            harness->advance(0.3);
            // With 2 steps one undo leaves 1, with 1 step it leaves 0. The repeat arrives during
            // the undo's own move and must not take back a second one.
            EXPECT_EQ(screen->getUndoLogic()->getNumberOfSteps(), static_cast<size_t>(steps - 1));
        }
    }
    EXPECT_GT(twoStepCases, 0) << "no case where the held key could move twice";
}

TEST_F(KeysTest, EnterAndSpacePressAnAlertsDefaultButtonOnce) {
    // Win alert: arrows do nothing under it; two Enters in one frame open
    // the next level once.
    LevelScene* screen = pushLevel(GAME_MODE_CLASSIC, 0);
    solve(screen);
    waitForWinAlert();
    ASSERT_NE(screen->getWinAlert(), nullptr);
    const std::vector<int> won = boardValues(screen->getGameBoard());
    harness->keyPress(KeyCode::LEFT_ARROW);
    harness->keyPress(KeyCode::R);
    harness->advance(0.3);
    EXPECT_EQ(boardValues(screen->getGameBoard()), won);
    // Both events are queued on the director with no frame in between, so that a single frame
    // meets them together.
    director()->queueInput(InputEvent{InputEvent::Kind::KeyDown, {}, KeyCode::ENTER});
    director()->queueInput(InputEvent{InputEvent::Kind::KeyDown, {}, KeyCode::ENTER});
    harness->frames(2);
    ASSERT_NE(top<LevelScene>(), nullptr);
    EXPECT_NE(top<LevelScene>(), screen);
    // Index 1 and an unchanged depth of 3 show that the second Enter neither skipped a level nor
    // stacked another screen.
    EXPECT_EQ(top<LevelScene>()->getLevelData()->getLevelIndex(), 1);
    EXPECT_EQ(director()->getSceneCount(), 3u);

    // Pause alert: Space continues.
    harness->backKey();
    ASSERT_NE(top<LevelScene>()->getPauseAlert(), nullptr);
    harness->keyPress(KeyCode::SPACE);
    harness->frame();
    EXPECT_EQ(top<LevelScene>()->getPauseAlert(), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 3u);
}

TEST_F(KeysTest, TutorialsTakeOnlyTheGuidedMoveAndContinueOnEnter) {
    // Puts a plain page at the bottom of the stack, so the tutorial is pushed onto a scene as a
    // pushed screen should be.
    harness->runScene(Page::createScene());
    director()->pushScene(TutorialPage::createTutorial(0));
    harness->frame();
    auto* page = top<TutorialPage>();
    ASSERT_NE(page, nullptr);
    // The first tutorial is won by two moves right.
    for (KeyCode wrong : {KeyCode::LEFT_ARROW, KeyCode::UP_ARROW, KeyCode::DOWN_ARROW, KeyCode::R, KeyCode::U}) {
        // Each wrong key gets time to act before the step count is read, since a move that was
        // merely late would otherwise go unnoticed.
        harness->keyPress(wrong);
        harness->advance(0.25);
        EXPECT_EQ(page->getGameLogic()->stepCount, 0) << static_cast<int>(wrong);
    }
    harness->keyPress(KeyCode::RIGHT_ARROW);
    harness->advance(0.25);
    // The second move right uses D instead of the arrow, so both spellings are shown to pass the
    // guide.
    harness->keyPress(KeyCode::D);
    // Waits past the delay before the alert, with a second to spare, because Enter has a button to
    // press only once the alert is up.
    harness->advance(TutorialPage::kAlertDelay + 1.0);
    EXPECT_EQ(page->getGameLogic()->stepCount, 2);
    harness->keyPress(KeyCode::ENTER);
    harness->frames(2);
    auto* next = top<TutorialPage>();
    ASSERT_NE(next, nullptr);
    // Tutorials are numbered from 0, so the one after the first is 1.
    EXPECT_EQ(next->getTutorialNumber(), 1);
}

}  // namespace
