// The scene stack at the frame boundary, and the order of a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "EngineTestSupport.h"

using namespace engine;

namespace {

// A scene that logs its hooks and its death into a shared journal.
class JournalScene : public Scene {
public:
    static JournalScene* create(std::string name, std::vector<std::string>* journal) {
        auto* s = new JournalScene();
        s->init();
        s->name_ = std::move(name);
        s->journal_ = journal;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        journal_->push_back(name_ + " enter");
    }
    void onExit() override {
        Scene::onExit();
        journal_->push_back(name_ + " exit");
    }
    ~JournalScene() override { journal_->push_back(name_ + " gone"); }

private:
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

class StackFixture : public ::testing::Test {
protected:
    JournalScene* make(const std::string& name) { return JournalScene::create(name, &journal); }
    Director* director() { return Director::getInstance(); }
    // Takes what happened since the last call.
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;  // outlives the harness: scenes die in its destructor
    engine::testing::Harness harness;
};

}  // namespace

TEST_F(StackFixture, ChangesWaitForTheFrameBoundary) {
    JournalScene* a = make("a");
    harness.runScene(a);
    EXPECT_EQ(take(), std::vector<std::string>{"a enter"});

    // Push from inside a call-back of the running scene: nothing moves until
    // the callback and the frame's updates are over.
    std::vector<std::string> seenInCallback;
    a->runAction(CallFunc::create([&] {
        director()->pushScene(make("b"));
        seenInCallback = take();
        EXPECT_EQ(director()->getRunningScene(), a);
        EXPECT_EQ(director()->getSceneCount(), 2u);
    }));
    harness.frame();
    EXPECT_TRUE(seenInCallback.empty());
    EXPECT_EQ(take(), (std::vector<std::string>{"a exit", "b enter"}));
    EXPECT_FALSE(a->isRunning());

    director()->popScene();
    EXPECT_TRUE(take().empty());  // b is alive until the boundary
    EXPECT_NE(director()->getRunningScene(), a);
    harness.frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"b exit", "a enter", "b gone"}));
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
}

TEST_F(StackFixture, ReplacedSceneIsReleasedOnlyAtTheBoundary) {
    harness.runScene(make("a"));
    harness.runScene(make("b"));  // replaces the running entry
    EXPECT_EQ(take(), (std::vector<std::string>{"a enter", "a exit", "b enter", "a gone"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);

    director()->replaceScene(make("c"));
    director()->replaceScene(make("d"));  // two in one frame: c never runs
    EXPECT_TRUE(take().empty());
    harness.frame();
    auto j = take();
    EXPECT_EQ(j.front(), "b exit");
    EXPECT_EQ(std::count(j.begin(), j.end(), "d enter"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c enter"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b gone"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c gone"), 1);
}

TEST_F(StackFixture, CoveredSceneKeepsItsActionsForWhenItIsRevealed) {
    JournalScene* a = make("a");
    harness.runScene(a);
    Node* n = Node::create();
    a->addChild(n);
    n->runAction(MoveBy::create(0.1f, {60, 0}));
    harness.frames(4);  // zero step + 0.05 s
    director()->pushScene(make("b"));
    harness.frames(10);  // a still runs the first of these: the push waits for its end
    EXPECT_NEAR(n->getPositionX(), 40, 1e-3);  // then paused while covered
    director()->popScene();
    harness.frame();  // revealed at the end of this frame
    EXPECT_NEAR(n->getPositionX(), 40, 1e-3);
    harness.frames(2);
    EXPECT_EQ(n->getPositionX(), 60);
}

TEST_F(StackFixture, PopToLevelRevealsThatLevelAndReleasesTheRest) {
    harness.runScene(make("1"));
    for (const char* name : {"2", "3", "4"}) {
        director()->pushScene(make(name));
        harness.frame();
    }
    take();
    director()->popToSceneStackLevel(2);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    harness.frame();
    auto j = take();
    EXPECT_EQ(j, (std::vector<std::string>{"4 exit", "2 enter", "4 gone", "3 gone"}));

    director()->popToRootScene();
    harness.frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"2 exit", "1 enter", "2 gone"}));
    director()->popToSceneStackLevel(5);  // deeper than the stack: nothing
    harness.frame();
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(director()->hasEnded());

    director()->popScene();  // the root
    harness.frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"1 exit", "1 gone"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(director()->hasEnded());
}

TEST_F(StackFixture, PushThenPopInOneFrameLeavesTheRunningSceneAlone) {
    harness.runScene(make("a"));
    take();
    director()->pushScene(make("b"));
    director()->popScene();
    harness.frame();
    EXPECT_EQ(take(), std::vector<std::string>{"b gone"});
}

TEST(Frame, PhasesRunInOrderInputTasksTimersActionsSceneDrawDrain) {
    std::vector<std::string> order;
    struct Order : enginetest::RecordingRenderer {
        std::vector<std::string>* order = nullptr;
        void beginFrame(const Color4B&) override { order->push_back("draw"); }
    };
    engine::testing::Harness h;
    auto r = std::make_unique<Order>();
    r->order = &order;
    Director::getInstance()->setRenderer(std::move(r));
    Scene* scene = Scene::create();
    h.runScene(scene);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        order.push_back("input");
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    scene->scheduleOnce([&](float) { order.push_back("timer"); }, 0, "t");
    h.frame();  // the timer's zero step
    scene->runAction(CallFunc::create([&] {
        order.push_back("action");
        // A scene asked for now runs after this frame's actions, before drawing.
        auto* next = Scene::create();
        next->runAction(CallFunc::create([&] { order.push_back("next scene's action"); }));
        Director::getInstance()->replaceScene(next);
    }));
    // Tasks from another thread run in the frame after they are queued.
    std::thread([&] { Director::getInstance()->runOnMainThread([&] { order.push_back("task"); }); }).join();
    order.clear();
    Director::getInstance()->queueInput({InputEvent::Kind::TouchDown, {1, 1}});
    h.frame();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "task", "timer", "action", "draw"}));
    order.clear();
    h.frame();
    EXPECT_EQ(order, (std::vector<std::string>{"next scene's action", "draw"}));
}

TEST(Frame, StoppedLoopDoesNothingUntilStarted) {
    engine::testing::Harness h;
    Scene* scene = Scene::create();
    h.runScene(scene);
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(0.1f, {60, 0}));
    h.frame();
    Director::getInstance()->stopAnimation();
    auto frames = Director::getInstance()->getTotalFrames();
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, n);
    h.touchDown({0, 0});
    h.frames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames);
    Director::getInstance()->startAnimation();
    h.frames(6);
    EXPECT_EQ(touches, 1);  // the queued touch is handled once running again
    EXPECT_EQ(n->getPositionX(), 60);
}

// A turned or resized window: rebuildable screens are made again for the new
// frame, the rest are drawn whole inside it, and touches still land on what
// is drawn under them.
TEST_F(StackFixture, ANewFrameSizeRebuildsWhatCanBeRebuiltAndFitsTheRest) {
    // As the game's screens do: each one made knows how to make itself again.
    std::function<Scene*(std::string)> menu = [&](std::string name) -> Scene* {
        Scene* s = make(name);
        s->setRebuilder([&menu] { return menu("menu again"); });
        return s;
    };
    harness.runScene(menu("menu"));
    JournalScene* play = make("play");
    Node* tile = Node::create();
    tile->setAnchorPoint({0, 0});
    tile->setContentSize({100, 100});
    tile->setPosition({220, 430});
    play->addChild(tile);
    std::vector<Vec2> touched;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        Vec2 local = tile->convertToNodeSpace(t->getLocation());
        if (!Rect(0, 0, 100, 100).containsPoint(local)) return false;
        touched.push_back(local);
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, tile);
    director()->pushScene(play);
    harness.frame();
    take();

    struct Case {
        Size frame;
        float scale;
        Vec2 origin;
    };
    // From 540 x 960: wider (bars at the sides), taller (bars above and
    // below), and back to where it started.
    for (const Case& c : {Case{{720, 960}, 1.0f, {90, 0}}, Case{{1080, 2400}, 2.0f, {0, 240}},
                          Case{{540, 960}, 1.0f, {0, 0}}}) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        director()->setFrameSize(c.frame);
        EXPECT_EQ(director()->getSurface()->getFrameSize(), c.frame);
        // What the fitted screen adds later is laid out as it was.
        EXPECT_EQ(director()->getWinSize(), Size(540, 960));
        EXPECT_EQ(director()->getRunningScene(), play) << "a screen in play is kept, not made again";
        EXPECT_FLOAT_EQ(play->getScaleX(), c.scale);
        EXPECT_EQ(play->getPosition(), c.origin);
        touched.clear();
        // The middle of the tile as drawn in the new frame.
        harness.tap(Vec2(c.origin.x + 270 * c.scale, c.origin.y + 480 * c.scale));
        ASSERT_EQ(touched.size(), 1u);
        EXPECT_NEAR(touched[0].x, 50, 0.01);
        EXPECT_NEAR(touched[0].y, 50, 0.01);
    }
    // The covered menu was made again at every change; only the last is left.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "menu gone"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "menu again gone"), 2);
    director()->setFrameSize({720, 960});
    take();
    director()->popScene();
    harness.frame();
    EXPECT_EQ(take(), (std::vector<std::string>{"play exit", "menu again enter", "play gone"}));
    EXPECT_EQ(director()->getRunningScene()->getLayoutSize(), Size(720, 960));
    EXPECT_FLOAT_EQ(director()->getRunningScene()->getScaleX(), 1.0f);
    EXPECT_EQ(director()->getWinSize(), Size(720, 960));
}

TEST_F(StackFixture, TheRunningRebuildableSceneIsReplacedAtOnce) {
    harness.runScene(make("menu"));
    director()->getRunningScene()->setRebuilder([this] { return make("menu again"); });
    take();
    director()->setFrameSize({768, 1024});
    EXPECT_EQ(take(), (std::vector<std::string>{"menu exit", "menu again enter", "menu gone"}));
    EXPECT_EQ(director()->getRunningScene()->getLayoutSize(), Size(768, 1024));
    // The same size again changes nothing.
    director()->setFrameSize({768, 1024});
    EXPECT_TRUE(take().empty());
}
