// The test plays: backward steps, the edge, restart, and Save back to the
// list, which then shows the new level.
#include "../common/FileSizeLimit.h"
#include "ComposerFixture.h"
#include "record/SettingsKeys.h"
#include "testing/TempDir.h"

using namespace engine;

namespace {

class TestPlayTest : public composer_test::ComposerTest {
protected:
    // The classic editor on template 0 with the common number v and the
    // marker left at the centre, then "next".
    LevelComposePlayPage* openClassicPlay(int v) {
        LevelComposePage* editor = openEditor<LevelComposePage, LevelsComposedPage>(0);
        if (!editor) return nullptr;
        for (int i = 0; i < v; ++i) tapNode(editor->getPlusButton());
        tapNode(editor->getNextButton());
        harness->frame();
        return top<LevelComposePlayPage>();
    }
    LevelComposeMode2PlayPage* openGoldPlay(int v) {
        LevelComposeMode2Page* editor = openEditor<LevelComposeMode2Page, LevelsComposedMode2Page>(0);
        if (!editor) return nullptr;
        for (int i = 0; i < v; ++i) tapNode(editor->getPlusButton());
        // The top-right cell dark.
        tapNode(tileAt(editor->getTileSelectBoard(), 0, 1));
        tapNode(tileAt(editor->getGameBoard(), 2, 2));
        tapNode(editor->getNextButton());
        harness->frame();
        return top<LevelComposeMode2PlayPage>();
    }
    void step(direction d) {
        swipeDir(d);
        settle(0.4);
    }
    static MRButton* saveButton(LevelCenterView* view) { return view->getTopView()->getUndoButton(); }
    static MRButton* restartButton(LevelCenterView* view) { return view->getTopView()->getRestartButton(); }
    static std::string values(Board* board) {
        std::string s;
        for (int r = 2; r >= 0; --r)
            for (int c = 0; c < 3; ++c) s += (s.empty() ? "" : ",") + label(tileAt(board, r, c));
        return s;
    }
};

TEST_F(TestPlayTest, ASwipeStepsBackAndSaveStoresTheBoardWithTheMarkersTileThenTheListShowsIt) {
    LevelComposePlayPage* play = openClassicPlay(2);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(stackLevel(), 5u);
    EXPECT_TRUE(showsText(saveButton(play->getCenterView()), "Save"));
    Board* board = play->getGameBoard();
    step(DIRECTION_RIGHT);
    EXPECT_EQ(activeCell(board), tilePosition(1, 2));
    EXPECT_EQ(label(tileAt(board, 1, 1)), "1");
    EXPECT_EQ(play->getGameLogic()->stepCount, 1);

    tapNode(saveButton(play->getCenterView()));
    settle(0.1);
    rapidjson::Document list = storedList(LevelComposeData::kClassicKey);
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(contentsOf(list[0]), "2,2,2,2,1,2,2,2,2");
    EXPECT_EQ(startOf(list[0]), "2,1");
    EXPECT_EQ(list[0][LevelComposeData::kNumberMember].GetInt(), 1);
    EXPECT_EQ(stackLevel(), 3u);
    auto* shown = top<LevelsComposedPage>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(cellCount(shown), 1);
}

TEST_F(TestPlayTest, SaveWhileTheSteppedValueIsStillInFlightStoresTheValueItLandsOn) {
    LevelComposePlayPage* play = openClassicPlay(2);
    ASSERT_NE(play, nullptr);
    play->swipe(DIRECTION_RIGHT);
    ASSERT_TRUE(tileAt(play->getGameBoard(), 1, 1)->hasValueChangeInFlight());
    EXPECT_EQ(label(tileAt(play->getGameBoard(), 1, 1)), "2");
    tapNode(saveButton(play->getCenterView()));
    rapidjson::Document list = storedList(LevelComposeData::kClassicKey);
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(contentsOf(list[0]), "2,2,2,2,1,2,2,2,2");
    EXPECT_EQ(startOf(list[0]), "2,1");
}

TEST_F(TestPlayTest, ADoubleTapOnSaveSavesOnce) {
    LevelComposePlayPage* play = openClassicPlay(1);
    ASSERT_NE(play, nullptr);
    const Vec2 p = centerOf(saveButton(play->getCenterView()));
    for (auto kind : {InputEvent::Kind::TouchDown, InputEvent::Kind::TouchUp, InputEvent::Kind::TouchDown,
                      InputEvent::Kind::TouchUp})
        director()->queueInput(InputEvent{kind, p});
    harness->frames(3);
    EXPECT_EQ(storedList(LevelComposeData::kClassicKey).Size(), 1u);
    EXPECT_EQ(stackLevel(), 3u);
}

TEST_F(TestPlayTest, AStepTowardTheEdgeChangesAndCountsNothing) {
    LevelComposePlayPage* play = openClassicPlay(1);
    ASSERT_NE(play, nullptr);
    Board* board = play->getGameBoard();
    step(DIRECTION_UP);  // to the top edge
    const std::string before = values(board);
    EXPECT_EQ(play->getGameLogic()->stepCount, 1);
    step(DIRECTION_UP);
    EXPECT_EQ(values(board), before);
    EXPECT_EQ(activeCell(board), tilePosition(2, 1));
    EXPECT_EQ(play->getGameLogic()->stepCount, 1);
}

TEST_F(TestPlayTest, ClassicRestartReturnsToTheEditorsBoardAndStart) {
    LevelComposePlayPage* play = openClassicPlay(3);
    ASSERT_NE(play, nullptr);
    Board* board = play->getGameBoard();
    step(DIRECTION_LEFT);
    step(DIRECTION_DOWN);
    ASSERT_NE(values(board), "3,3,3,3,3,3,3,3,3");
    tapNode(restartButton(play->getCenterView()));
    settle(0.4);
    EXPECT_EQ(values(board), "3,3,3,3,3,3,3,3,3");
    EXPECT_EQ(activeCell(board), tilePosition(1, 1));
    EXPECT_EQ(play->getGameLogic()->stepCount, 0);
}

TEST_F(TestPlayTest, GoldStepsRunInvertedAndSaveKeepsTheEditorsStartTile) {
    LevelComposeMode2PlayPage* play = openGoldPlay(2);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(stackLevel(), 5u);
    Board* board = play->getGameBoard();
    step(DIRECTION_RIGHT);  // a light tile: down by one
    EXPECT_EQ(label(tileAt(board, 1, 2)), "1");
    step(DIRECTION_UP);  // the dark corner: up by one
    EXPECT_EQ(label(tileAt(board, 2, 2)), "3");
    EXPECT_EQ(activeCell(board), tilePosition(2, 2));

    tapNode(saveButton(play->getCenterView()));
    settle(0.1);
    rapidjson::Document list = storedList(LevelComposeData::kGoldKey);
    ASSERT_TRUE(list.IsArray());
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(contentsOf(list[0]), "2,2,\"b3\",2,2,1,2,2,2");
    EXPECT_EQ(startOf(list[0]), "1,1");
    EXPECT_EQ(stackLevel(), 3u);
    auto* shown = top<LevelsComposedMode2Page>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(cellCount(shown), 1);
    // The composer's test play is no gold play.
    EXPECT_FALSE(settings()->getBoolForKey(SettingsKeys::hardModeDidPlayed));
}

TEST_F(TestPlayTest, GoldRestartSetsTheBoardBackAndSaveStaysActive) {
    LevelComposeMode2PlayPage* play = openGoldPlay(1);
    ASSERT_NE(play, nullptr);
    Board* board = play->getGameBoard();
    step(DIRECTION_LEFT);
    step(DIRECTION_DOWN);
    tapNode(restartButton(play->getCenterView()));
    settle(0.4);
    EXPECT_EQ(values(board), "1,1,1,1,1,1,1,1,1");
    EXPECT_TRUE(tileAt(board, 2, 2)->isBlack());
    EXPECT_EQ(activeCell(board), tilePosition(1, 1));
    EXPECT_EQ(play->getGameLogic()->stepCount, 0);
    MRButton* save = saveButton(play->getCenterView());
    EXPECT_TRUE(save->isActive());
    EXPECT_EQ(save->getContentSprite()->getOpacity(), 255);
}

TEST_F(TestPlayTest, ASaveTheStoreRefusesKeepsThePageAndTheStoredText) {
    const std::string broken = "{\"contents\":[1,";
    LevelComposePlayPage* play = openClassicPlay(1);
    ASSERT_NE(play, nullptr);
    settings()->setStringForKey(LevelComposeData::kClassicKey, broken);
    tapNode(saveButton(play->getCenterView()));
    settle(0.1);
    EXPECT_EQ(settings()->getStringForKey(LevelComposeData::kClassicKey), broken);
    EXPECT_EQ(top<LevelComposePlayPage>(), play);
    EXPECT_TRUE(showsText(play->getHeader(), "Not saved"));
}

// A disk that refuses the write (a real EFBIG past a file-size limit): the
// page stays with a line that says why, and the list on disk and in the
// store is as it was. Both modes.
TEST_F(TestPlayTest, ASaveTheDiskRefusesSaysTheDiskIsFullAndKeepsTheStore) {
    auto check = [this](auto* play, const char* key) {
        ASSERT_NE(play, nullptr);
        const std::string stored = settings()->getStringForKey(key);
        const std::string bytes = engine::testing::readBytes(settings()->getFilePath());
        {
            testlimits::FileSizeLimit full(16);
            ASSERT_TRUE(full.ok());
            tapNode(saveButton(play->getCenterView()));
            settle(0.1);
        }
        EXPECT_EQ(top<std::remove_pointer_t<decltype(play)>>(), play);
        EXPECT_TRUE(showsText(play->getHeader(), "Not saved: the disk is full"));
        EXPECT_EQ(settings()->getStringForKey(key), stored);
        EXPECT_EQ(engine::testing::readBytes(settings()->getFilePath()), bytes);
        // With room again the same page saves and goes back to the list.
        tapNode(saveButton(play->getCenterView()));
        settle(0.1);
        EXPECT_NE(top<std::remove_pointer_t<decltype(play)>>(), play);
        EXPECT_EQ(LevelComposeData(DATA_SOURCE_SETTINGS, key).getTotalNumberOfLevels(), 1);
        Director::getInstance()->popToSceneStackLevel(1);
        harness->frame();
    };
    {
        SCOPED_TRACE("classic");
        check(openClassicPlay(1), LevelComposeData::kClassicKey);
    }
    {
        SCOPED_TRACE("gold");
        check(openGoldPlay(1), LevelComposeData::kGoldKey);
    }
}

}  // namespace

// Quick swipes, all in one frame: each one counts, in order, and a Restart
// tapped after them comes after them.
class QuickTestPlay : public TestPlayTest {
protected:
    void queueSwipes(const std::vector<direction>& dirs) {
        const Size s = director()->getVisibleSize();
        const Vec2 from(s.width / 2, s.height / 2);
        for (direction d : dirs) {
            Vec2 to = from;
            to.x += d == DIRECTION_RIGHT ? s.width / 4 : d == DIRECTION_LEFT ? -s.width / 4 : 0;
            to.y += d == DIRECTION_UP ? s.width / 4 : d == DIRECTION_DOWN ? -s.width / 4 : 0;
            director()->queueInput(InputEvent{InputEvent::Kind::TouchDown, from});
            director()->queueInput(InputEvent{InputEvent::Kind::TouchMove, to});
            director()->queueInput(InputEvent{InputEvent::Kind::TouchUp, to});
        }
    }
    void queueTap(const Node* n) {
        director()->queueInput(InputEvent{InputEvent::Kind::TouchDown, centerOf(n)});
        director()->queueInput(InputEvent{InputEvent::Kind::TouchUp, centerOf(n)});
    }
};

TEST_F(QuickTestPlay, EverySwipeOfABurstCountsInBothTestPlays) {
    const std::vector<direction> burst = {DIRECTION_RIGHT, DIRECTION_UP, DIRECTION_LEFT, DIRECTION_LEFT,
                                          DIRECTION_DOWN};
    {
        LevelComposePlayPage* play = openClassicPlay(3);
        ASSERT_NE(play, nullptr);
        queueSwipes(burst);
        harness->frame();
        settle(0.5);
        // Each tile the marker leaves goes down by one.
        EXPECT_EQ(values(play->getGameBoard()), "2,2,2,3,2,2,3,3,3");
        EXPECT_EQ(activeCell(play->getGameBoard()), tilePosition(1, 0));
        EXPECT_EQ(play->getGameLogic()->stepCount, 5);
        queueSwipes(burst);
        queueTap(restartButton(play->getCenterView()));
        harness->frame();
        settle(0.5);
        EXPECT_EQ(values(play->getGameBoard()), "3,3,3,3,3,3,3,3,3");
        EXPECT_EQ(activeCell(play->getGameBoard()), tilePosition(1, 1));
        EXPECT_EQ(play->getGameLogic()->stepCount, 0);
    }
    {
        LevelComposeMode2PlayPage* play = openGoldPlay(1);
        ASSERT_NE(play, nullptr);
        queueSwipes({DIRECTION_RIGHT, DIRECTION_UP, DIRECTION_LEFT, DIRECTION_DOWN});
        harness->frame();
        settle(0.5);
        // Inverted: each light tile entered goes down, the dark corner up.
        EXPECT_EQ(values(play->getGameBoard()), "1,0,2,1,0,0,1,1,1");
        EXPECT_EQ(activeCell(play->getGameBoard()), tilePosition(1, 1));
        EXPECT_EQ(play->getGameLogic()->stepCount, 4);
    }
}
