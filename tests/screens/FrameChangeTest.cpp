// A resized or turned window while the game runs: the screens that hold
// nothing are made again for the new frame, a level in play is kept as it is
// and drawn whole inside the frame, and what it shows later fits it.
#include "LevelsMenu/LevelsPage.h"
#include "LevelsMenu/MainMenuPage.h"
#include "PlayFixture.h"
#include "Services/GameApplication.h"

using namespace engine;
using screens_test::PlayTest;

namespace {

class FrameChangeTest : public PlayTest {
protected:
    static std::vector<int> values(Board* board) {
        std::vector<int> out;
        for (TrelvoTile* t : board->getTilesInCellOrder()) out.push_back(t ? t->getValueInt() : -99);
        return out;
    }
    // The node's box in frame pixels.
    static Rect worldBox(const Node* n) {
        const Vec2 a = n->convertToWorldSpace({0, 0});
        const Vec2 b = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
};

TEST_F(FrameChangeTest, ALevelInPlayIsKeptFittedAndTheScreensBelowAreMadeAgain) {
    settings()->setBoolForKey("tutorial", true);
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
    const std::vector<int> board = values(screen->getGameBoard());
    const float mediumScale = director()->getContentScaleFactor();

    // A tablet upright: 540 x 960 fits 1.0667 times, a column 576 wide.
    director()->setFrameSize({768, 1024});
    harness->frame();
    ASSERT_EQ(top<LevelScene>(), screen);
    EXPECT_EQ(values(screen->getGameBoard()), board);
    EXPECT_EQ(screen->getMovesMade(), 1);
    const Rect column = worldBox(director()->getRunningScene());
    EXPECT_NEAR(column.origin.x, 96, 0.01);
    EXPECT_NEAR(column.size.width, 576, 0.01);
    EXPECT_NEAR(column.size.height, 1024, 0.01);
    // Laid out as it was, it adds an alert the same way.
    EXPECT_EQ(director()->getWinSize(), Size(540, 960));
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), mediumScale);
    harness->backKey();
    AletView* pause = screen->getPauseAlert();
    ASSERT_NE(pause, nullptr);
    const Rect box = worldBox(pause);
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
