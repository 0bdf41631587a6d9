// The swipe recognizer driven by injected touches on a 720-point-wide screen.
#include "../common/GameInstall.h"
#include "BoardTestKit.h"

namespace {

// Feeds touches through the harness to a recognizer and records which callbacks fire. A finished
// touch ends in one of two ways: a swipe, reported during the move that passes the distance, or a
// touch-down, reported when the finger lifts or the touch is cancelled. Moves and ends are counted
// separately from that outcome. Later tests stack a second recognizer above the first to check
// which of them receives a touch. The callbacks keep the recorder's address, so a recorder has to
// stay in place while touches are sent.
struct Recorder {
    std::vector<direction> swipes;
    std::vector<engine::Vec2> downs;
    int began = 0, moved = 0, ended = 0;
    void attach(MRGesture& g) {
        g.setSwipeCallBack([this](direction d) { swipes.push_back(d); });
        g.setTouchDownCallback([this](engine::Vec2 p) { downs.push_back(p); });
        g.setMovedCallback([this](engine::Touch*, engine::Event*) { ++moved; });
        g.setEndCallback([this](engine::Touch*, engine::Event*) { ++ended; });
    }
};

class GestureOnStage : public ::testing::Test {
protected:
    engine::testing::Harness h{{.frame = {720, 1280}}};
    engine::Scene* scene = nullptr;
    // Declared after the harness, so it is destroyed before it.
    std::unique_ptr<MRGesture> gesture;
    Recorder rec;

    void SetUp() override {
        scene = engine::Scene::create();
        h.runScene(scene);
        gesture = std::make_unique<MRGesture>(scene);
        rec.attach(*gesture);
    }
};

TEST_F(GestureOnStage, SwipeDistanceIsATenthOfTheWidth) {
    // 720 / 10 = 72, the limit the distances in the other tests are built around.
    EXPECT_FLOAT_EQ(gesture->getMaxSwipeDistance(), 72);
}

TEST_F(GestureOnStage, DirectionsFromOneMove) {
    struct Case { engine::Vec2 delta; std::vector<direction> expected; };
    const std::vector<Case> cases = {
        {{-73, 0}, {DIRECTION_LEFT}},
        {{73, 0}, {DIRECTION_RIGHT}},
        {{0, 73}, {DIRECTION_UP}},
        {{0, -73}, {DIRECTION_DOWN}},
        {{72, 0}, {}},  // exactly the distance does not count
        {{0, -72}, {}},
        {{80, 80}, {DIRECTION_RIGHT}},  // horizontal wins
        {{-80, -80}, {DIRECTION_LEFT}},
        {{10, -90}, {DIRECTION_DOWN}},
    };
    for (const Case& c : cases) {
        // Clears the results in place between cases; the address held by the callbacks stays the
        // same.
        rec = Recorder();
        rec.attach(*gesture);
        const engine::Vec2 start(360, 640);
        h.touchDown(start);
        h.touchMove(start + c.delta);
        h.touchUp(start + c.delta);
        EXPECT_EQ(rec.swipes, c.expected) << c.delta.x << "," << c.delta.y;
        // A touch that produced no swipe has to report one touch-down, and a touch that swiped
        // reports none.
        EXPECT_EQ(rec.downs.size(), c.expected.empty() ? 1u : 0u) << c.delta.x << "," << c.delta.y;
    }
}

TEST_F(GestureOnStage, OneSwipePerTouch) {
    h.touchDown({400, 600});
    // 400 - 327 = 73, one point over the limit, so the swipe fires during the move, before the
    // finger lifts.
    h.touchMove({327, 600});
    EXPECT_EQ(rec.swipes, (std::vector<direction>{DIRECTION_LEFT}));
    EXPECT_FALSE(gesture->isTracking());
    h.touchMove({200, 600});
    h.touchMove({200, 900});
    h.touchUp({200, 900});
    EXPECT_EQ(rec.swipes.size(), 1u);
    EXPECT_TRUE(rec.downs.empty());
    // Moves after the swipe still reach the moved callback, although they can no longer produce a
    // direction.
    EXPECT_EQ(rec.moved, 3);
    EXPECT_EQ(rec.ended, 1);
    // The next touch may swipe again.
    h.swipe({400, 600}, {400, 800}, 4);
    EXPECT_EQ(rec.swipes, (std::vector<direction>{DIRECTION_LEFT, DIRECTION_UP}));
}

TEST_F(GestureOnStage, ShortMoveIsATouchDownAtTheLiftPosition) {
    h.touchDown({400, 600});
    h.touchMove({430, 640});
    // Moves of 30 and 40 give a straight distance of 50.
    EXPECT_FLOAT_EQ(gesture->getDidMoveFromBeginDistance(), 50);
    h.touchMove({472, 600});
    h.touchUp({472, 600});
    EXPECT_TRUE(rec.swipes.empty());
    ASSERT_EQ(rec.downs.size(), 1u);
    EXPECT_EQ(rec.downs[0], engine::Vec2(472, 600));
    // The distance is measured straight from the start, not along the path: 472 - 400 = 72, where
    // the path travelled would be about 108. Being exactly the limit, it is still no swipe.
    EXPECT_FLOAT_EQ(gesture->getDidMoveFromBeginDistance(), 72);
}

TEST_F(GestureOnStage, ChangedDistance) {
    gesture->setMaxSwipeDistance(20);
    h.touchDown({100, 100});
    // 21 points pass the new limit of 20 but would fall well short of the default 72.
    h.touchMove({100, 121});
    EXPECT_EQ(rec.swipes, (std::vector<direction>{DIRECTION_UP}));
    h.touchUp({100, 121});
}

TEST_F(GestureOnStage, CancelIsHandledLikeAnEnd) {
    h.touchDown({400, 600});
    h.touchMove({410, 600});
    h.touchCancel({410, 600});
    EXPECT_EQ(rec.ended, 1);
    ASSERT_EQ(rec.downs.size(), 1u);
    EXPECT_EQ(rec.downs[0], engine::Vec2(410, 600));
    // After a swipe a cancel ends the touch without a touch-down.
    h.touchDown({400, 600});
    h.touchMove({300, 600});
    h.touchCancel({300, 600});
    EXPECT_EQ(rec.ended, 2);
    EXPECT_EQ(rec.downs.size(), 1u);
    EXPECT_EQ(rec.swipes, (std::vector<direction>{DIRECTION_LEFT}));
}

TEST_F(GestureOnStage, RefusedBeginLeavesTheTouchToElementsBelow) {
    engine::Node* top = engine::Node::create();
    scene->addChild(top, 5);  // drawn above the scene: offered the touch first
    h.frame();
    MRGesture upper(top);
    Recorder upperRec;
    upperRec.attach(upper);
    // Returning false declines the whole touch, so none of this recognizer's later callbacks run
    // and the one on the scene gets the swipe.
    upper.setBeginCallback([](engine::Touch*, engine::Event*) { return false; });
    h.swipe({400, 600}, {200, 600}, 3);
    EXPECT_TRUE(upperRec.swipes.empty());
    EXPECT_EQ(upperRec.moved, 0);
    EXPECT_EQ(upperRec.ended, 0);
    EXPECT_TRUE(upperRec.downs.empty());
    EXPECT_EQ(rec.swipes, (std::vector<direction>{DIRECTION_LEFT}));

    // Accepting, it swallows the touch: the recognizer below sees nothing.
    upper.setBeginCallback([](engine::Touch*, engine::Event*) { return true; });
    h.swipe({400, 600}, {400, 300}, 3);
    EXPECT_EQ(upperRec.swipes, (std::vector<direction>{DIRECTION_DOWN}));
    // Still the one swipe from the first touch, so the second never arrived here.
    EXPECT_EQ(rec.swipes.size(), 1u);
}

TEST_F(GestureOnStage, RecognizerGoneBeforeItsNodeIsSafe) {
    engine::Node* node = engine::Node::create();
    scene->addChild(node, 5);
    h.frame();
    auto doomed = std::make_unique<MRGesture>(node);
    int swipes = 0;
    doomed->setSwipeCallBack([&](direction) { ++swipes; });
    // The node stays in the scene, so the recognizer has to withdraw from touch handling itself;
    // otherwise it could still take the touch from the one below.
    doomed.reset();
    h.swipe({400, 600}, {200, 600}, 3);
    EXPECT_EQ(swipes, 0);
    EXPECT_EQ(rec.swipes, (std::vector<direction>{DIRECTION_LEFT}));  // left to the one below
}

TEST_F(GestureOnStage, NodeOffStageGetsNoTouches) {
    engine::Node* node = engine::Node::create();
    // No parent holds this node, so the test keeps its own reference until the release at the end.
    node->retain();
    MRGesture offStage(node);
    Recorder offRec;
    offRec.attach(offStage);
    h.swipe({400, 600}, {200, 600}, 3);
    EXPECT_TRUE(offRec.swipes.empty());
    EXPECT_EQ(offRec.ended, 0);
    node->release();
}

}  // namespace
