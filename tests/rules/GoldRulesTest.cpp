// The gold rules played on a real board with touches and real time.
#include "../board/BoardTestKit.h"

namespace {

using boardtest::BoardStage;
using boardtest::level;
using boardtest::Step;

std::string picture(TrelvoTile* t) {
    engine::Texture* tex = t->getImageSprite()->getTexture();
    if (!tex) return "";
    const std::string& p = tex->getPath();
    return p.substr(p.find_last_of('/') + 1);
}

TEST(GoldRules, EnteringADarkTileLowersItAndAMatchingPairTurnsGold) {
    BoardStage s;
    // Light 2 left of dark 3; the marker starts right of the dark tile.
    s.load(level({"1", "1", "1", "2", "b3", "5", "1", "1", "1"}, 2, 1));
    LevelMode2Logic* logic = s.gold();
    EXPECT_FALSE(logic->isThereABrickOnABoard());
    EXPECT_EQ(s.starSounds(), 0u);
    s.fingerSwipe(DIRECTION_LEFT);
    s.h().advance(0.25);
    EXPECT_EQ(s.steps, (std::vector<Step>{{1, DIRECTION_LEFT}}));
    EXPECT_EQ(s.value(1, 1), 2);
    EXPECT_TRUE(s.tile(1, 1)->isBlack());
    EXPECT_TRUE(s.tile(1, 1)->isBrick());
    EXPECT_TRUE(s.tile(1, 0)->isBrick());
    EXPECT_EQ(picture(s.tile(1, 0)), "TileGold.png");
    EXPECT_EQ(picture(s.tile(1, 1)), "TileGold.png");
    for (auto p : {tilePosition(0, 0), tilePosition(2, 2), tilePosition(1, 2)})
        EXPECT_FALSE(s.board()->getTileAt(p)->isBrick());
    EXPECT_EQ(s.starSounds(), 1u);
    EXPECT_EQ(s.starsOnBoard(), 12);  // six from each of the two tiles
    EXPECT_EQ(logic->getBrickValue(), 2);
    // The stars remove themselves.
    s.h().advance(1.5);
    EXPECT_EQ(s.starsOnBoard(), 0);
    EXPECT_EQ(s.tile(1, 0)->getScale(), 1.0f);  // the bounce is over
}

TEST(GoldRules, DarkValueLandsAt130Milliseconds) {
    BoardStage s;
    s.load(level({"1", "1", "1", "2", "b3", "5", "1", "1", "1"}, 2, 1));
    s.gold();
    s.startSwipe(DIRECTION_LEFT);
    for (int i = 0; i < 12; ++i) s.h().frame(0.01);
    EXPECT_EQ(s.value(1, 1), 3);
    for (int i = 0; i < 2; ++i) s.h().frame(0.01);
    EXPECT_EQ(s.value(1, 1), 2);
    EXPECT_EQ(s.tile(1, 1)->getValueString(), "2");  // read once: the prefix is gone, the flag stays
    EXPECT_TRUE(s.tile(1, 1)->isBlack());
}

TEST(GoldRules, StartPairsTurnGoldAtOnceAndThenOnlyTheGoldValueCounts) {
    BoardStage s;
    //   2  b2  1
    //   4   6 b3
    //  b5   9  9
    s.load(level({"2", "b2", "1", "4", "6", "b3", "b5", "9", "9"}, 1, 1));
    LevelMode2Logic* logic = s.gold();
    EXPECT_TRUE(s.tile(2, 0)->isBrick());
    EXPECT_TRUE(s.tile(2, 1)->isBrick());
    EXPECT_EQ(s.starSounds(), 1u);

    s.fingerSwipe(DIRECTION_UP);  // onto gold: nothing
    s.h().advance(0.3);
    EXPECT_TRUE(s.steps.empty());
    EXPECT_EQ(s.swipeSounds(), 0u);

    for (direction d : {DIRECTION_DOWN, DIRECTION_LEFT}) {
        s.fingerSwipe(d);
        s.h().advance(0.3);
    }
    // Light 4 and dark 4 now, but gold of value 2 exists: no new gold.
    EXPECT_EQ(s.value(0, 0), 4);
    EXPECT_EQ(s.value(1, 0), 4);
    EXPECT_FALSE(s.tile(0, 0)->isBrick());
    EXPECT_FALSE(s.tile(1, 0)->isBrick());
    EXPECT_EQ(s.starSounds(), 1u);

    for (direction d : {DIRECTION_UP, DIRECTION_RIGHT, DIRECTION_RIGHT}) {
        s.fingerSwipe(d);
        s.h().advance(0.3);
    }
    // The dark 3 went down to the gold value.
    EXPECT_EQ(s.value(1, 2), 2);
    EXPECT_TRUE(s.tile(1, 2)->isBrick());
    EXPECT_EQ(s.starSounds(), 2u);
    // The marker leaves the gold tile it stands on; the light 1 reaches 2.
    s.fingerSwipe(DIRECTION_UP);
    s.h().advance(0.3);
    EXPECT_EQ(s.activePos(), tilePosition(2, 2));
    EXPECT_TRUE(s.tile(2, 2)->isBrick());
    EXPECT_EQ(s.starSounds(), 3u);
    EXPECT_EQ(logic->stepCount, 6);
}

TEST(GoldRules, DeadCellsAreNeverEnteredNorCounted) {
    BoardStage s;
    s.load(level({"4", "d7", "4", "4", "4", "4", "4", "4", "b4"}, 1, 1));
    LevelMode2Logic* logic = s.gold(false);
    s.fingerSwipe(DIRECTION_UP);
    s.h().advance(0.3);
    EXPECT_TRUE(s.steps.empty());
    EXPECT_EQ(s.swipeSounds(), 0u);
    EXPECT_EQ(s.activePos(), tilePosition(1, 1));
    EXPECT_TRUE(s.tile(2, 1)->isDead());
    EXPECT_FALSE(s.tile(2, 1)->isBrick());
    EXPECT_EQ(picture(s.tile(2, 1)), "TileGold.png");
    EXPECT_EQ(s.tile(2, 1)->getValueLabel()->getOpacity(), 0);  // no number on a dead cell
    // A dark 4 beside light 4s made gold at once; the win test ignores the dead 7.
    EXPECT_TRUE(s.tile(0, 2)->isBrick());
    EXPECT_TRUE(logic->didwin());
    puzzle::Layout<int> layout = s.record()->getBoardData()->getStartLayout();
    layout.value[0] = 5;
    logic->showLayout(layout);
    EXPECT_FALSE(logic->didwin());
}

TEST(GoldRules, UndoBreaksTheGoldPair) {
    BoardStage s;
    s.load(level({"1", "1", "1", "2", "b3", "5", "1", "1", "1"}, 2, 1));
    LevelMode2Logic* logic = s.gold();
    s.fingerSwipe(DIRECTION_LEFT);
    s.h().advance(0.3);
    ASSERT_TRUE(s.tile(1, 1)->isBrick());
    const std::size_t stars = s.starSounds();

    logic->undoSwipe(DIRECTION_RIGHT);
    EXPECT_TRUE(logic->isBusy());
    // The tile the marker leaves is raised back at once.
    EXPECT_EQ(s.value(1, 1), 3);
    s.h().advance(0.15);
    EXPECT_FALSE(logic->isBusy());
    EXPECT_EQ(s.activePos(), tilePosition(1, 2));
    EXPECT_FALSE(s.tile(1, 1)->isBrick());
    EXPECT_FALSE(s.tile(1, 0)->isBrick());
    EXPECT_TRUE(s.tile(1, 1)->isBlack());
    EXPECT_EQ(picture(s.tile(1, 1)), "TileDarkGray.png");
    EXPECT_EQ(picture(s.tile(1, 0)), "TileLocked.png");
    EXPECT_EQ(s.starSounds(), stars);
    EXPECT_EQ(s.steps.size(), 1u);
    EXPECT_EQ(logic->stepCount, 1);
    EXPECT_EQ(s.swipeSounds(), 2u);
}

TEST(GoldRules, UndoOfALightStepLowersItAndMayEnterGold) {
    BoardStage s;
    //  1 1 1 / b2 1 3 / 1 1 1: the light 1 right of the dark 2 becomes 2 and gold
    s.load(level({"1", "1", "1", "b2", "1", "3", "1", "1", "1"}, 2, 1));
    LevelMode2Logic* logic = s.gold();
    s.fingerSwipe(DIRECTION_LEFT);
    s.h().advance(0.3);
    ASSERT_TRUE(s.tile(1, 1)->isBrick());
    ASSERT_EQ(s.activePos(), tilePosition(1, 1));
    logic->undoSwipe(DIRECTION_RIGHT);  // back onto the light 3, leaving the gold tile
    s.h().advance(0.2);
    EXPECT_EQ(s.activePos(), tilePosition(1, 2));
    EXPECT_EQ(s.value(1, 1), 1);
    EXPECT_FALSE(s.tile(1, 1)->isBrick());
    EXPECT_FALSE(s.tile(1, 0)->isBrick());
    // Forward again onto the light 1: it turns gold once more.
    s.fingerSwipe(DIRECTION_LEFT);
    s.h().advance(0.3);
    EXPECT_TRUE(s.tile(1, 1)->isBrick());
    EXPECT_TRUE(s.tile(1, 0)->isBrick());
}

TEST(GoldRules, InvertedReversesTheValueChanges) {
    struct Case { const char* entered; int after; };
    for (Case c : {Case{"b3", 4}, Case{"3", 2}}) {
        BoardStage s;
        s.load(level({"1", c.entered, "1", "1", "1", "1", "1", "1", "1"}, 2, 0));
        LevelMode2Logic* logic = s.gold(false);
        EXPECT_FALSE(logic->inverted);
        logic->inverted = true;
        s.fingerSwipe(DIRECTION_LEFT);
        s.h().advance(0.3);
        EXPECT_EQ(s.value(2, 1), c.after) << c.entered;
        // An undo while inverted reverses the inverted step.
        logic->undoSwipe(DIRECTION_RIGHT);
        s.h().advance(0.2);
        EXPECT_EQ(s.value(2, 1), 3) << c.entered;
        EXPECT_EQ(s.activePos(), tilePosition(2, 2));
    }
}

TEST(GoldRules, WinActionKeepsTheBoardInPlaceAndEndsThePlay) {
    BoardStage s;
    s.load(level({"2", "2", "2", "2", "1", "2", "2", "2", "2"}, 1, 0));
    LevelMode2Logic* logic = s.gold(false);
    s.fingerSwipe(DIRECTION_DOWN);
    s.h().advance(0.3);
    ASSERT_TRUE(logic->didwin());
    s.board()->setPosition(100, 200);
    logic->doWinActionForAllTiles();
    EXPECT_TRUE(logic->isBusy());
    EXPECT_FALSE(s.board()->getActiveTileBorder()->isVisible());
    s.h().advance(0.6);
    EXPECT_EQ(s.board()->getPosition(), engine::Vec2(100, 200));
    const auto values = s.values();
    s.fingerSwipe(DIRECTION_UP);
    logic->undoSwipe(DIRECTION_UP);
    s.h().advance(0.3);
    EXPECT_EQ(s.values(), values);
    EXPECT_EQ(s.steps.size(), 1u);
    // The gold screens move the board themselves.
    logic->moveBoardUp();
    s.h().advance(0.5);
    EXPECT_EQ(s.board()->getPosition(), engine::Vec2(BoardStage::kWidth / 2, BoardStage::kHeight / 2));
}

TEST(GoldRules, WinThroughTheScreenFlow) {
    BoardStage s;
    s.load(level({"b3", "2", "2", "2", "2", "2", "2", "2", "2"}, 1, 0));
    LevelMode2Logic* logic = s.gold();
    s.fingerSwipe(DIRECTION_LEFT);  // the dark 3 drops to 2: every live tile holds 2
    s.h().advance(0.3);
    EXPECT_EQ(s.wins, 1);
    EXPECT_TRUE(logic->isBusy());
}

TEST(GoldRules, PartnerTest) {
    BoardStage s;
    s.load(level({"2", "b2", "d2", "3", "3", "b4", "1", "1", "1"}, 1, 1));
    LevelMode2Logic* logic = s.gold(false);
    EXPECT_TRUE(logic->isThereTheSaveValueInvertedTile(s.tile(2, 0)));
    EXPECT_TRUE(logic->isThereTheSaveValueInvertedTile(s.tile(2, 1)));
    EXPECT_FALSE(logic->isThereTheSaveValueInvertedTile(s.tile(2, 2)));  // dead
    EXPECT_FALSE(logic->isThereTheSaveValueInvertedTile(s.tile(1, 0)));  // same colour only
    EXPECT_FALSE(logic->isThereTheSaveValueInvertedTile(s.tile(1, 2)));
}

}  // namespace

TEST(GoldRules, StartGoldFormsAtTheScreensFirstShowingElseWithTheFirstTurn) {
    // Light 2 beside dark 2 from the start; the marker enters a 1 above the
    // 5, which then holds 2 as well.
    const std::string start = level({"1", "1", "1", "2", "b2", "5", "1", "1", "1"}, 2, 1);
    for (bool shownAtSetUp : {true, false}) {
        SCOPED_TRACE(shownAtSetUp ? "a play screen" : "the tutorial");
        BoardStage s;
        s.load(start);
        LevelMode2Logic logic(s.board(), [](int, direction) {});
        if (shownAtSetUp) {
            logic.excludeBrickTiles();
            EXPECT_TRUE(s.tile(1, 0)->isBrick());
            EXPECT_TRUE(s.tile(1, 1)->isBrick());
            EXPECT_EQ(s.starSounds(), 1u);
        } else {
            EXPECT_FALSE(logic.isThereABrickOnABoard());
        }
        logic.swipe(DIRECTION_UP);
        s.h().advance(0.3);
        // The turn formed the gold; the tiles show it once the screen asks.
        EXPECT_EQ(logic.getGoldBoard().gold, puzzle::bit(3) | puzzle::bit(4) | puzzle::bit(8));
        EXPECT_FALSE(s.tile(2, 2)->isBrick());
        logic.excludeBrickTiles();
        for (tilePosition p : {tilePosition(1, 0), tilePosition(1, 1), tilePosition(2, 2)})
            EXPECT_TRUE(s.tile(p.row, p.column)->isBrick());
        EXPECT_FALSE(s.tile(1, 2)->isBrick());
        EXPECT_EQ(s.starSounds(), shownAtSetUp ? 2u : 1u);
        logic.excludeBrickTiles();  // nothing new to show
        EXPECT_EQ(s.starSounds(), shownAtSetUp ? 2u : 1u);
    }
}
