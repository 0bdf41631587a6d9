// Stars, the win bounce and the tutorial arrow.
#include <cmath>

#include "BoardTestKit.h"

namespace {

using boardtest::BoardStage;
using boardtest::level;

// Checks a tile's timed effects by starting one, moving the harness clock on in small steps and
// reading scale, colour, position and opacity between them. Every test starts from the same
// nine-tile level loaded in SetUp. The steps add up, so each expected value belongs to the total
// time since the effect began. The arrow is a child of the board, and the stars are found among
// the board's children too, so their positions can be compared directly with the tile's.
class EffectsOnBoard : public ::testing::Test {
protected:
    BoardStage s;
    void SetUp() override { s.load(level({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 1, 1)); }
};

TEST_F(EffectsOnBoard, StarsFlyFromTheTileAndRemoveThemselves) {
    TrelvoTile* t = s.tile(1, 1);
    t->runStarsEffect();
    s.tile(0, 0)->runStarsEffect();
    // Both bursts are in flight here, so the 12 counts the stars of two tiles together.
    EXPECT_EQ(s.starsOnBoard(), 12);
    const float w = t->getBoundingBox().size.width;
    for (engine::Node* c : s.board()->getChildren()) {
        // Local order 10 is what tells a star from the board's other children.
        if (c->getLocalZOrder() != 10) continue;
        EXPECT_FLOAT_EQ(c->getScale(), 0.5f);
        EXPECT_GE(c->getOpacity(), 100);
        EXPECT_LE(c->getOpacity(), 200);
    }
    // The first star flies at angle 0 from the centre of the first tile.
    engine::Node* first = nullptr;
    for (engine::Node* c : s.board()->getChildren())
        if (c->getLocalZOrder() == 10) { first = c; break; }
    ASSERT_NE(first, nullptr);
    // Read before any time passes, so this is the star's starting point, at most a quarter of the
    // tile's width to either side of its centre.
    const engine::Vec2 from = first->getPosition();
    EXPECT_LE(std::abs(from.x - t->getPositionX()), w * 0.25f + 1);
    s.h().advance(0.4);
    // The star has moved right by about half a tile or more at an unchanged height. The pointer is
    // not used after the next advance, because the stars have left the board by then.
    EXPECT_GT(first->getPositionX(), from.x + w / 2 - 1);
    EXPECT_NEAR(first->getPositionY(), from.y, 1e-3);
    // The tile bounced to 0.9 after 0.1 s and is back to 1 after 0.3 s.
    s.h().advance(1.0);
    EXPECT_EQ(s.starsOnBoard(), 0);
    EXPECT_FLOAT_EQ(t->getScale(), 1.0f);
}

TEST_F(EffectsOnBoard, TileBounce) {
    TrelvoTile* t = s.tile(2, 2);
    t->runAction(TrelvoTile::scaleInTileOnStartAction());
    s.h().frame();  // started between frames: first stepped with no time
    s.h().advance(0.1);
    EXPECT_NEAR(t->getScale(), 0.9f, 0.01);
    s.h().advance(0.1);
    EXPECT_NEAR(t->getScale(), 1.05f, 0.01);
    // The total is now 0.32 s, past the end of the bounce, so the scale can be compared exactly
    // instead of within a tolerance.
    s.h().advance(0.12);
    EXPECT_FLOAT_EQ(t->getScale(), 1.0f);
}

TEST_F(EffectsOnBoard, WinBounceTurnsTheActiveNumberWhiteFirst) {
    TrelvoTile* t = s.board()->getActiveTile();
    ASSERT_EQ(t->getValueLabel()->getColor(), engine::Color3B(159, 155, 151));
    t->runPassedLevelAction();
    // The active flag drops at once, before any frame runs, while the number's growth and return
    // follow the clock.
    EXPECT_FALSE(t->isActive());
    s.h().frame();
    s.h().advance(0.1);
    EXPECT_NEAR(t->getValueLabel()->getScale(), 1.25f, 0.02);
    s.h().advance(0.12);
    EXPECT_FLOAT_EQ(t->getValueLabel()->getScale(), 1.0f);
    EXPECT_EQ(t->getValueLabel()->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(EffectsOnBoard, ArrowIsHalfAsWideAsThePictureWithItsHint) {
    TrelvoTile* t = s.tile(1, 1);
    engine::Sprite* arrow = t->getTutorialArrow();
    EXPECT_EQ(arrow, t->getTutorialArrow());
    EXPECT_EQ(arrow->getParent(), s.board());
    EXPECT_EQ(arrow->getLocalZOrder(), 3);
    EXPECT_NEAR(arrow->getBoundingBox().size.width, t->getImageSprite()->getBoundingBox().size.width / 2, 1e-3);
    auto* hint = dynamic_cast<engine::Label*>(arrow->getChildByTag(TrelvoTile::kHintLabelTag));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getString(), "+1");
    EXPECT_EQ(hint->getColor(), engine::Color3B(255, 255, 255));  // white on the arrow's dark grey
    // In the arrow's own unscaled coordinates this is (63, 29.25).
    EXPECT_EQ(hint->getPosition(), engine::Vec2(120 * 0.525f, 60 * 0.4875f));
    // The hint blinks on a 0.98 s cycle.
    s.h().advance(0.5);
    EXPECT_EQ(hint->getOpacity(), 255);
    s.h().advance(0.4);
    EXPECT_LT(hint->getOpacity(), 100);
    // The total is 1.05 s, which is 0.07 s into the second cycle, so the hint is opaque again.
    s.h().advance(0.15);
    EXPECT_EQ(hint->getOpacity(), 255);
}

TEST_F(EffectsOnBoard, ArrowTurnsWithItsDirectionAndKeepsTheHintUpright) {
    TrelvoTile* t = s.tile(1, 1);
    const float w = t->getBoundingBox().size.width;
    struct Case { direction d; float arrow; float hint; engine::Vec2 offset; };
    const std::vector<Case> cases = {
        {DIRECTION_RIGHT, 0, 0, {w * 0.75f, 0}},
        {DIRECTION_LEFT, 180, 180, {-w * 0.75f, 0}},
        {DIRECTION_UP, -90, 90, {0, w * 0.75f}},
        {DIRECTION_DOWN, 90, -90, {0, -w * 0.75f}},
    };
    // All four directions run on one tile and one arrow, so each call has to replace the turn and
    // the movement left by the call before.
    for (const Case& c : cases) {
        t->showTutorialArrow(c.d);
        engine::Sprite* arrow = t->getTutorialArrow();
        EXPECT_TRUE(arrow->isVisible());
        EXPECT_FLOAT_EQ(arrow->getRotation(), c.arrow) << boardtest::dirName(c.d);
        EXPECT_FLOAT_EQ(arrow->getChildByTag(TrelvoTile::kHintLabelTag)->getRotation(), c.hint);
        // Turned back by the arrow's own turn: upright on screen.
        EXPECT_EQ(std::fmod(c.arrow + c.hint, 360.0f), 0.0f) << boardtest::dirName(c.d);
        s.h().frame();
        s.h().advance(0.32);
        const engine::Vec2 at = arrow->getPosition() - t->getPosition();
        EXPECT_NEAR(at.x, c.offset.x, 0.5) << boardtest::dirName(c.d);
        EXPECT_NEAR(at.y, c.offset.y, 0.5) << boardtest::dirName(c.d);
        EXPECT_EQ(arrow->getOpacity(), 255);
    }
}

TEST_F(EffectsOnBoard, ShowingTheArrowAgainRestartsTheLoop) {
    TrelvoTile* t = s.tile(1, 1);
    t->showTutorialArrow(DIRECTION_RIGHT);
    s.h().advance(0.2);
    engine::Sprite* arrow = t->getTutorialArrow();
    // Without this check the reset below could pass on an arrow that had never moved.
    ASSERT_NE(arrow->getPosition(), t->getPosition());
    t->showTutorialArrow(DIRECTION_RIGHT);
    EXPECT_EQ(arrow->getPosition(), t->getPosition());
    EXPECT_EQ(arrow->getOpacity(), 0);
    // A second running action would mean the old loop was still moving the arrow alongside the new
    // one.
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 1u);
    // One loop: 0.98 s later the arrow is back at the tile, travelling again.
    s.h().frame();
    s.h().advance(0.3);
    const float travelled = arrow->getPositionX() - t->getPositionX();
    EXPECT_NEAR(travelled, t->getBoundingBox().size.width * 0.75f, 0.5);
    // The total is 0.99 s, or 0.01 s into the second loop, so the arrow has covered less than a
    // fifth of its trip.
    s.h().advance(0.69);
    EXPECT_LT(arrow->getPositionX() - t->getPositionX(), travelled * 0.2f);
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 1u);
}

}  // namespace
