// A resized or turned window while the game runs: the screens that hold
// nothing are made again for the new frame, a level in play is kept as it is
// and drawn whole inside the frame, and what it shows later fits it.
#include "../common/NodeGeometry.h"
#include "App/GameApplication.h"
#include "Menus/LevelsPage.h"
#include "Menus/MainMenuPage.h"
#include "PlayFixture.h"
#include "record/SettingsKeys.h"

using namespace engine;
using screens_test::boardValues;
using screens_test::PlayTest;

namespace {

class FrameChangeTest : public PlayTest {
protected:
};

TEST_F(FrameChangeTest, ALevelInPlayIsKeptFittedAndTheScreensBelowAreMadeAgain) {
    settings()->setBoolForKey(SettingsKeys::tutorial, true);
    auto app = quenboApplicationInit();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    harness->frame();
    director()->pushScene(LevelsPage::createScene());
    harness->frame();
    director()->pushScene(LevelScene::LevelSceneWithData(record(GAME_MODE_CLASSIC, 0)));
    harness->frame();
    LevelScene* screen = top<LevelScene>();
    ASSERT_NE(screen, nullptr);
    swipeDir(DIRECTION_DOWN);
    harness->advance(0.3);
    const std::vector<int> board = boardValues(screen->getGameBoard());
    const float mediumScale = director()->getContentScaleFactor();

    // A tablet upright: 540 x 960 fits 1.0667 times, a column 576 wide.
    director()->setFrameSize({768, 1024});
    harness->frame();
    ASSERT_EQ(top<LevelScene>(), screen);
    EXPECT_EQ(boardValues(screen->getGameBoard()), board);
    EXPECT_EQ(screen->getMovesMade(), 1);
    const Rect column = testgeom::worldRect(director()->getRunningScene());
    EXPECT_NEAR(column.origin.x, 96, 0.01);
    EXPECT_NEAR(column.size.width, 576, 0.01);
    EXPECT_NEAR(column.size.height, 1024, 0.01);
    // Laid out as it was, it adds an alert the same way.
    EXPECT_EQ(director()->getWinSize(), Size(540, 960));
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), mediumScale);
    harness->backKey();
    AletView* pause = screen->getPauseAlert();
    ASSERT_NE(pause, nullptr);
    const Rect box = testgeom::worldRect(pause);
    EXPECT_GE(box.getMinX(), column.getMinX() - 0.5f);
    EXPECT_LE(box.getMaxX(), column.getMaxX() + 0.5f);
    harness->backKey();

    // The level select below was made for the new frame, in the high class.
    director()->popToSceneStackLevel(2);
    harness->frame();
    ASSERT_NE(top<LevelsPage>(), nullptr);
    EXPECT_EQ(director()->getRunningScene()->getLayoutSize(), Size(768, 1024));
    EXPECT_FLOAT_EQ(director()->getRunningScene()->getScaleX(), 1.0f);
    EXPECT_EQ(director()->getWinSize(), Size(768, 1024));
    EXPECT_EQ(Files::getInstance()->getSearchPaths(), std::vector<std::string>{"High"});
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 2.0f);
    director()->popScene();
    harness->frame();
    ASSERT_NE(top<MainMenuPage>(), nullptr);
    EXPECT_EQ(director()->getRunningScene()->getLayoutSize(), Size(768, 1024));
}

}  // namespace
