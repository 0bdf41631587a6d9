// Action timing at 60 frames a second, easing, composition and stopping.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"

using namespace engine;

namespace {

// One running node on stage; frames are counted from the frame in which a
// freshly run action takes its first (zero) step.
class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        harness.runScene(scene);
    }
    // The frame number as the Director counts it.
    unsigned long long frameNo() const { return Director::getInstance()->getTotalFrames(); }
    // A call-back that records the frame it ran in, relative to `base`.
    CallFunc* recordFrame(std::vector<long long>& into) {
        return CallFunc::create([this, &into] { into.push_back(static_cast<long long>(frameNo() - base)); });
    }
    // Runs the action now; the next frame is frame 0 (its zero step).
    void start(Action* a) {
        base = frameNo() + 1;
        node->runAction(a);
    }

    engine::testing::Harness harness;
    Scene* scene = nullptr;
    Node* node = nullptr;
    unsigned long long base = 0;
};

}  // namespace

TEST_F(ActionFixture, IntervalFinishesInTheFrameItsTimeIsUp) {
    start(MoveTo::create(0.15f, {150, 0}));
    harness.frame();  // zero step
    EXPECT_EQ(node->getPositionX(), 0);
    harness.frames(8);
    EXPECT_NEAR(node->getPositionX(), 150 * 8 / 9.0, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    harness.frame();  // 9 frames = 0.15 s
    EXPECT_EQ(node->getPositionX(), 150);  // exact end point
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, InstantPartsRunInTheFrameTheirTurnComes) {
    // A value applied 0.075 s into a 0.15 s move: 0.075 s is 4.5 frames, so
    // it lands in frame 5; the end call lands with the end of the move.
    std::vector<long long> calls;
    start(Sequence::create(CallFunc::create([&] { calls.push_back(static_cast<long long>(frameNo() - base)); }),
                           MoveBy::create(0.075f, {75, 0}), recordFrame(calls), MoveBy::create(0.075f, {75, 0}),
                           recordFrame(calls)));
    harness.frames(5);  // frames 0..4: 4/60 s is short of 0.075 s
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], 0);  // the head of the sequence runs with the first step
    harness.frame();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], 5);  // 5/60 s = 0.0833 s
    // The second move already got the 0.0083 s left over in that frame.
    EXPECT_NEAR(node->getPositionX(), 75 + 75 * (5 / 60.0 - 0.075) / 0.075, 1e-2);
    harness.frames(3);
    EXPECT_EQ(calls.size(), 2u);
    harness.frame();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], 9);  // 0.15 s after frame 0
    EXPECT_EQ(node->getPositionX(), 150);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, WinAlertDelayHoldsToTheFrame) {
    std::vector<long long> calls;
    start(Sequence::create(DelayTime::create(0.65f), recordFrame(calls)));
    harness.frames(39);  // frames 0..38: 38/60 = 0.633 s
    EXPECT_TRUE(calls.empty());
    harness.frame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], 39);  // ceil(0.65 * 60)
}

TEST_F(ActionFixture, NestedSequencesAndSpawnsKeepTheirTiming) {
    std::vector<long long> a, b, c;
    start(Sequence::create(
        Spawn::create(MoveBy::create(0.1f, {60, 0}), Sequence::create(DelayTime::create(0.05f), recordFrame(a))),
        Sequence::create(DelayTime::create(0.05f), recordFrame(b)), DelayTime::create(0), recordFrame(c)));
    harness.frames(12);
    EXPECT_EQ(a, std::vector<long long>{3});
    EXPECT_EQ(b, std::vector<long long>{9});  // spawn ends at 6, then 3 more frames
    EXPECT_EQ(c, std::vector<long long>{9});  // zero-length parts add no frame
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, RepeatRunsEachRoundOnTime) {
    std::vector<long long> calls;
    start(Repeat::create(Sequence::create(DelayTime::create(0.05f), recordFrame(calls)), 3));
    harness.frames(20);
    EXPECT_EQ(calls, (std::vector<long long>{3, 6, 9}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, RepeatForeverKeepsGoingUntilStopAll) {
    std::vector<long long> calls;
    start(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), recordFrame(calls))));
    node->runAction(RotateBy::create(10, 3600));
    harness.frames(61);  // frames 0..60 = 1 s
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls.back(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    float rotation = node->getRotation();
    harness.frames(30);
    EXPECT_EQ(calls.size(), 10u);
    EXPECT_EQ(node->getRotation(), rotation);
}

TEST_F(ActionFixture, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int n = 0;
    start(RepeatForever::create(CallFunc::create([&] { ++n; })));
    harness.frames(5);
    EXPECT_EQ(n, 5);
}

TEST_F(ActionFixture, ActionsRunDuringTheActionUpdateStartNextFrame) {
    Node* other = Node::create();
    scene->addChild(other);
    std::vector<long long> done;
    start(Sequence::create(DelayTime::create(1 / 60.0f), CallFunc::create([&] {
                               other->runAction(Sequence::create(DelayTime::create(2 / 60.0f), recordFrame(done)));
                           })));
    harness.frames(10);
    // Run in frame 1; zero step in frame 2; 2 frames later: frame 4.
    EXPECT_EQ(done, std::vector<long long>{4});
}

TEST_F(ActionFixture, EveryKindLandsExactlyOnItsEndValue) {
    node->setOpacity(200);
    node->setColor(Color3B(10, 20, 30));
    node->setScale(1);
    start(Spawn::create(
        {EaseInOut::create(MoveTo::create(0.2f, {123.5f, -7.25f}), 2.5f),
         EaseElasticInOut::create(ScaleTo::create(0.3f, 1.7f, 0.4f), 0.3f), FadeTo::create(0.25f, 17),
         TintTo::create(0.1f, 250, 128, 3), EaseInOut::create(RotateBy::create(0.2f, 33.3f), 3),
         SkewBy::create(0.2f, 12, -4)}));
    harness.frames(25);
    EXPECT_EQ(node->getPosition(), Vec2(123.5f, -7.25f));
    EXPECT_EQ(node->getScaleX(), 1.7f);
    EXPECT_EQ(node->getScaleY(), 0.4f);
    EXPECT_EQ(node->getOpacity(), 17);
    EXPECT_EQ(node->getColor(), Color3B(250, 128, 3));
    EXPECT_FLOAT_EQ(node->getRotation(), 33.3f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 12);
    EXPECT_FLOAT_EQ(node->getSkewY(), -4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    start(Sequence::create(FadeOut::create(0.1f), Hide::create()));
    harness.frames(7);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
    start(Sequence::create(Show::create(), FadeIn::create(0.1f), Place::create({1, 2})));
    harness.frames(7);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));
}

TEST(Easing, CurvesHaveExactEndsAndTheirShape) {
    struct Case {
        float t, rate, want;
    };
    for (Case c : {Case{0, 2, 0}, Case{1, 2, 1}, Case{0.5f, 2, 0.5f}, Case{0.25f, 2, 0.125f}, Case{0.75f, 2, 0.875f},
                   Case{0.25f, 3, 0.0625f}, Case{1, 3.7f, 1}})
        EXPECT_FLOAT_EQ(EaseInOut::curve(c.t, c.rate), c.want) << c.t << " rate " << c.rate;
    EXPECT_EQ(EaseElasticInOut::curve(0, 0.3f), 0);
    EXPECT_EQ(EaseElasticInOut::curve(1, 0.3f), 1);
    EXPECT_NEAR(EaseElasticInOut::curve(0.5f, 0.3f), 0.5f, 1e-6);
    // Elastic overshoots past the target before settling.
    float peak = 0;
    for (float t = 0.5f; t < 1; t += 0.01f) peak = std::max(peak, EaseElasticInOut::curve(t, 0.3f));
    EXPECT_GT(peak, 1.0f);
    // Symmetric about the middle.
    for (float t : {0.1f, 0.3f, 0.45f})
        EXPECT_NEAR(EaseElasticInOut::curve(t, 0.45f), 1 - EaseElasticInOut::curve(1 - t, 0.45f), 1e-5);
}

TEST_F(ActionFixture, EasedSequenceStillCallsEachPartOnce) {
    int calls = 0;
    start(EaseInOut::create(Sequence::create(MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { ++calls; }),
                                             MoveBy::create(0.1f, {10, 0})),
                            2));
    harness.frames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4);
}

TEST_F(ActionFixture, NodeLeavingTheStageStopsItsActions) {
    int calls = 0;
    start(Sequence::create(MoveBy::create(0.2f, {100, 0}), CallFunc::create([&] { ++calls; })));
    harness.frames(4);
    RefPtr<Node> keep = node;
    node->removeFromParent();
    float x = node->getPositionX();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    scene->addChild(node);
    harness.frames(30);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionFixture, NodesOffStageDoNotAdvance) {
    Node* loose = Node::create();
    RefPtr<Node> keep = loose;
    loose->runAction(MoveBy::create(0.1f, {10, 0}));
    harness.frames(20);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    harness.frames(7);
    EXPECT_EQ(loose->getPositionX(), 10);
}

TEST_F(ActionFixture, RemoveSelfInsideASequenceEndsIt) {
    bool after = false;
    struct Witness : Node {
        bool* dead;
        ~Witness() override { *dead = true; }
    };
    bool dead = false;
    auto* w = new Witness();
    w->dead = &dead;
    w->autorelease();
    scene->addChild(w);
    w->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    harness.frames(10);
    EXPECT_TRUE(dead);
    EXPECT_FALSE(after);
    EXPECT_EQ(Director::getInstance()->getActionManager()->size(), 0u);
}

TEST_F(ActionFixture, CallBackThatStopsOrRemovesItsNodeIsSafe) {
    int later = 0;
    // Stops every action of its own node, including the sequence it is in.
    start(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++later; })));
    // A spawn whose part removes the node from the tree with cleanup.
    Node* victim = Node::create();
    scene->addChild(victim);
    victim->runAction(Spawn::create(CallFunc::create([&] { victim->removeFromParent(); }),
                                    MoveBy::create(0.1f, {5, 0}), CallFunc::create([&] { ++later; })));
    // A call-back that removes a different node that also has actions.
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(MoveBy::create(1, {1, 0}));
    Node* killer = Node::create();
    scene->addChild(killer);
    killer->runAction(CallFunc::create([&] { other->removeFromParent(); }));
    harness.frames(10);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(Director::getInstance()->getActionManager()->size(), 0u);
}

TEST_F(ActionFixture, StopActionByTagStopsOnlyThatOne) {
    Action* a = MoveBy::create(1, {60, 0});
    a->setTag(7);
    node->runAction(a);
    node->runAction(RotateBy::create(1, 60));
    EXPECT_EQ(node->getActionByTag(7), a);
    harness.frames(2);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    harness.frames(60);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-3);
    EXPECT_FLOAT_EQ(node->getRotation(), 60);
}

TEST_F(ActionFixture, StalledFrameIsClampedSoAnimationsDoNotJump) {
    start(MoveTo::create(0.5f, {100, 0}));
    harness.frame();
    harness.frame(3.0);  // a stall of 3 s counts as kMaxDt
    EXPECT_NEAR(node->getPositionX(), 100 * Director::kMaxDt / 0.5f, 1e-3);
}

TEST_F(ActionFixture, SchedulerCallsOnIntervalAndOnce) {
    int every = 0, once = 0;
    float onceDt = 0;
    std::vector<long long> delayed;
    start(Sequence::create(DelayTime::create(0.05f), recordFrame(delayed)));
    node->schedule([&](float) { ++every; }, 0.1f, "every");
    node->scheduleOnce([&](float dt) {
        ++once;
        onceDt = dt;
        EXPECT_EQ(static_cast<long long>(frameNo() - base), 3);
    }, 0.05f, "once");
    harness.frames(60);  // frames 0..59: calls at 6, 12, ..., 54
    EXPECT_EQ(every, 9);
    harness.frame();
    EXPECT_EQ(every, 10);
    EXPECT_EQ(once, 1);
    EXPECT_NEAR(onceDt, 0.05f, 1e-3);
    EXPECT_EQ(delayed, std::vector<long long>{3});  // same frame as the timer
    node->unschedule("every");
    harness.frames(60);
    EXPECT_EQ(every, 10);
}

TEST_F(ActionFixture, FinishingRunsAnActionToItsEndNowAndLeavesEndlessOnesRunning) {
    ActionManager* actions = Director::getInstance()->getActionManager();
    std::vector<int> calls;
    Node* other = Node::create();
    scene->addChild(other);
    // Part-way through (started two frames ago), and one not stepped yet.
    node->runAction(Sequence::create(MoveTo::create(0.15f, {150, 0}), CallFunc::create([&] { calls.push_back(1); }),
                                     EaseInOut::create(ScaleTo::create(0.1f, 2), 1.2f),
                                     CallFunc::create([&] {
                                         calls.push_back(2);
                                         // Started by a call-back: not part of this finish.
                                         node->runAction(MoveBy::create(1, {0, 10}));
                                     })));
    harness.frames(2);
    node->runAction(Repeat::create(Sequence::create(FadeTo::create(0.1f, 0), FadeTo::create(0.1f, 200)), 3));
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    other->runAction(MoveTo::create(1, {7, 0}));
    actions->finishActionsOfTarget(node);
    EXPECT_EQ(node->getPositionX(), 150);
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(node->getPositionY(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);  // the endless turn and the call-back's move
    EXPECT_EQ(other->getPositionX(), 0);
    harness.frames(3);
    EXPECT_EQ(calls.size(), 2u);  // nothing runs twice
    EXPECT_GT(node->getRotation(), 0);
    EXPECT_GT(node->getPositionY(), 0);
}
