// Touch offering in draw order, claiming, swallowing, the back key, and the
// key table the hosts share.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "EngineTestSupport.h"
#include "input/KeyBindings.h"
#include "testing/TestPictures.h"

using namespace engine;

namespace {

class TouchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        harness.runScene(scene);
    }
    // A listener on `node` that journals its events as "<name> began" etc.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            journal.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + " cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    engine::testing::Harness harness;
    Scene* scene = nullptr;
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(TouchFixture, OfferedTopmostFirstAndSwallowedThere) {
    Node* below = child(scene);
    Node* above = child(scene);      // later sibling: drawn above
    Node* onTop = child(below, 5);   // inside `below`, but drawn after it
    Node* under = child(above, -1);  // drawn before `above` itself
    listen(below, "below", true, true);
    listen(above, "above", false, false);
    listen(onTop, "onTop", false, false);
    listen(under, "under", true, true);
    harness.tap({1, 1});
    // Draw order: below, onTop, under, above. Offered in reverse; `under` claims and swallows.
    EXPECT_EQ(take(), (std::vector<std::string>{"above began", "under began", "under ended"}));
}

TEST_F(TouchFixture, GlobalZBeatsAdditionOrder) {
    Node* high = child(scene, 10);
    Node* low = child(scene, 0);
    listen(low, "low", true, true);
    listen(high, "high", true, true);
    harness.tap({1, 1});
    EXPECT_EQ(take(), (std::vector<std::string>{"high began", "high ended"}));
}

TEST_F(TouchFixture, NonSwallowingClaimerLetsLowerListenersSeeTheStart) {
    Node* below = child(scene);
    Node* above = child(scene);
    listen(below, "below", true, true);
    listen(above, "above", true, false);
    harness.swipe({0, 0}, {10, 0}, 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"above began", "below began", "above moved", "below moved",
                                                "above moved", "below moved", "above ended", "below ended"}));
}

TEST_F(TouchFixture, OnlyTheClaimerGetsMovesAndEnd) {
    Node* a = child(scene);
    Node* b = child(scene);
    listen(a, "a", true, true);
    listen(b, "b", false, true);  // declines: the offer goes on
    harness.touchDown({1, 1});
    harness.touchMove({2, 2});
    harness.touchCancel({2, 2});
    EXPECT_EQ(take(), (std::vector<std::string>{"b began", "a began", "a moved", "a cancelled"}));
    harness.touchMove({3, 3});  // no touch in progress
    harness.touchUp({3, 3});
    EXPECT_TRUE(take().empty());
}

TEST_F(TouchFixture, TouchCarriesStartAndCurrentLocation) {
    Node* n = child(scene);
    Vec2 start, last, delta;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        last = t->getLocation();
        delta = t->getDelta();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    harness.swipe({10, 20}, {70, 20}, 6);
    EXPECT_EQ(start, Vec2(10, 20));
    EXPECT_EQ(last, Vec2(70, 20));
    EXPECT_EQ(delta, Vec2(0, 0));  // the end comes at the last move's point
}

TEST_F(TouchFixture, OnlyRunningShownNodesTakePart) {
    Node* shown = child(scene);
    listen(shown, "shown", true, true);
    RefPtr<Node> loose = Node::create();  // never on stage
    listen(loose.get(), "loose", true, true);
    harness.tap({1, 1});
    EXPECT_EQ(take(), (std::vector<std::string>{"shown began", "shown ended"}));

    // A covered scene's listeners stay registered but hear nothing.
    Director::getInstance()->pushScene(Scene::create());
    harness.frame();
    harness.tap({1, 1});
    EXPECT_TRUE(take().empty());
    Director::getInstance()->popScene();
    harness.frame();
    harness.tap({1, 1});
    EXPECT_EQ(take(), (std::vector<std::string>{"shown began", "shown ended"}));
}

TEST_F(TouchFixture, HiddenNodesAndHiddenSubtreesTakeNoTouch) {
    // Drawn above `below`: when hidden, the touch falls through to it.
    Node* below = child(scene);
    Node* hiddenSelf = child(scene);
    Node* hiddenParent = child(scene);
    Node* deep = child(child(hiddenParent));  // visible itself, two levels under
    listen(below, "below", true, true);
    listen(hiddenSelf, "self", true, true);
    listen(deep, "deep", true, true);
    hiddenSelf->setVisible(false);
    hiddenParent->setVisible(false);
    harness.tap({1, 1});
    EXPECT_EQ(take(), (std::vector<std::string>{"below began", "below ended"}));

    hiddenParent->setVisible(true);
    harness.tap({1, 1});
    EXPECT_EQ(take(), (std::vector<std::string>{"deep began", "deep ended"}));

    // Hidden by a listener above it during the offer: skipped as well.
    hiddenSelf->setVisible(true);
    auto* hider = EventListenerTouchOneByOne::create();
    hider->onTouchBegan = [&](Touch*, Event*) {
        hiddenSelf->setVisible(false);
        hiddenParent->setVisible(false);
        return false;
    };
    Node* top = child(scene);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(hider, top);
    harness.tap({1, 1});
    EXPECT_EQ(take(), (std::vector<std::string>{"below began", "below ended"}));
}

TEST_F(TouchFixture, ObserverSeesClaimsAndMayHoldActivationsBack) {
    Node* a = child(scene);
    listen(a, "a", true, true);
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<Node*> claimedBy, asked;
    bool allow = false;
    dispatcher->setTouchObserver({[&](EventListenerTouchOneByOne* l) { claimedBy.push_back(l->getNode()); },
                                  [&](Node* n) {
                                      asked.push_back(n);
                                      return allow;
                                  }});
    harness.tap({1, 1});
    EXPECT_EQ(claimedBy, std::vector<Node*>{a});
    EXPECT_FALSE(dispatcher->activating(a));
    allow = true;
    EXPECT_TRUE(dispatcher->activating(a));
    EXPECT_EQ(asked, (std::vector<Node*>{a, a}));
    dispatcher->setTouchObserver({});
    EXPECT_TRUE(dispatcher->activating(a));  // no observer: always
    take();
}

TEST_F(TouchFixture, RemovingListenersAndNodesInsideCallbacksIsSafe) {
    Node* a = child(scene);
    Node* b = child(scene);
    Node* c = child(scene);
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    listen(a, "a", true, true);
    EventListenerTouchOneByOne* lb = listen(b, "b", false, false);
    // c is offered first: it removes b's listener and then its own node.
    auto* lc = EventListenerTouchOneByOne::create();
    lc->onTouchBegan = [&](Touch*, Event*) {
        dispatcher->removeEventListener(lb);
        c->removeFromParent();
        journal.push_back("c began");
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(lc, c);
    harness.tap({1, 1});
    EXPECT_EQ(take(), (std::vector<std::string>{"c began", "a began", "a ended"}));
    EXPECT_EQ(dispatcher->listenerCount(), 1u);

    // A claimer removed during the touch hears nothing more.
    harness.touchDown({1, 1});
    a->removeFromParent();
    harness.touchUp({1, 1});
    EXPECT_EQ(take(), std::vector<std::string>{"a began"});
    EXPECT_EQ(dispatcher->listenerCount(), 0u);
}

TEST_F(TouchFixture, BackKeyArrivesAsKeyCodeSix) {
    std::vector<int> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back(static_cast<int>(k)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    harness.backKey();
    EXPECT_EQ(keys, std::vector<int>{6});
}

TEST_F(TouchFixture, MenuItemActivatesOnlyWhenTouchStartsAndEndsOnIt) {
    int taps = 0;
    Label* label = Label::createWithTTF("Play", engine::testing::findTestFont(), 30);
    ASSERT_GT(label->getContentSize().width, 0);
    auto* item = MenuItemLabel::create(label, [&](Ref*) { ++taps; });
    Menu* menu = Menu::createWithArray({item});
    scene->addChild(menu);
    harness.frame();
    Rect r = item->rect();
    Vec2 inside{r.getMidX(), r.getMidY()};
    harness.tap(inside);
    EXPECT_EQ(taps, 1);
    harness.touchDown(inside);
    harness.touchUp({r.getMaxX() + 20, r.getMidY()});
    EXPECT_EQ(taps, 1);
    harness.tap({r.getMaxX() + 20, r.getMidY()});
    EXPECT_EQ(taps, 1);
    item->setEnabled(false);
    harness.tap(inside);
    EXPECT_EQ(taps, 1);
}

// Rows that name the same host key must agree on what the game gets, or
// which row a host finds first would decide it.
TEST(KeyTable, RowsOfOneHostKeyAgreeAndScriptNamesAreUnique) {
    const auto rows = keyBindings();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            const KeyBinding &a = rows[i], &b = rows[j];
            EXPECT_NE(std::string(a.name), b.name);
            const bool sameKey =
                std::string(a.sdlName) == b.sdlName || (*a.pageKey && std::string(a.pageKey) == b.pageKey);
            if (!sameKey) continue;
            EXPECT_EQ(a.code, b.code) << a.name << " / " << b.name;
            EXPECT_EQ(a.isFullscreen(), b.isFullscreen()) << a.name << " / " << b.name;
        }
    }
}

// The page numbers a key by its place in the generated list; that place
// must be the row's place in the table the C++ side reads.
TEST(KeyTable, ThePagesGeneratedListFollowsTheTable) {
    std::ifstream in(QUENBO_BINARY_DIR "/page_keys.js");
    ASSERT_TRUE(in) << "page_keys.js is generated by the build";
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> page;
    const std::string js = text.str();
    for (std::size_t at = js.find('"'); at != std::string::npos; at = js.find('"', at + 1)) {
        const std::size_t end = js.find('"', at + 1);
        ASSERT_NE(end, std::string::npos);
        page.push_back(js.substr(at + 1, end - at - 1));
        at = end;
    }
    std::vector<std::string> table;
    for (const KeyBinding& k : keyBindings()) table.emplace_back(k.pageKey);
    EXPECT_EQ(page, table);
    ASSERT_NE(pageKeyAt(0), nullptr);
    EXPECT_EQ(pageKeyAt(0)->code, KeyCode::LEFT_ARROW);  // "ArrowLeft" leads the list
    EXPECT_EQ(pageKeyAt(static_cast<int>(table.size())), nullptr);
    EXPECT_EQ(pageKeyAt(-1), nullptr);
}
