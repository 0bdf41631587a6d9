// Transforms, bounding boxes, draw order and the node tree's ownership.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"

using namespace engine;
using enginetest::RecordingRenderer;

namespace {

// The tolerance is absolute, because float sines and cosines leave turned points slightly off
// their round values. The label names the table row or step that failed, since many checks share
// this helper.
void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3) << what;
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3) << what;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3) << what;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3) << what;
}

// One row of the table. Angles are in degrees, positive is clockwise with y pointing up, and box
// is the upright rectangle around the turned or skewed content. The node under test has no parent,
// so world here means the space its position is given in.
struct TransformCase {
    const char* name;
    Size content;
    Vec2 anchor, position, scale;
    float rotation, skewX, skewY;
    Vec2 local, world;  // one mapped point
    Rect box;           // bounding box in the parent
};

// A 10 x 10 square turned by 45 degrees reaches half its diagonal, about 7.07, from its centre in
// each direction.
const float kHalfDiag = 5.0f * std::sqrt(2.0f);

// A point is taken relative to the anchor, scaled, skewed, rotated and then moved to the position.
// In "skew then rotate", (0,10) leans to (10,10), turns clockwise to (10,-10) and lands on (15,-5)
// after adding (5,5). In "anchor top right" the box is 40 * 0.5 = 20 wide and 20 * 2 = 40 high,
// and it lies wholly below and left of the position.
const TransformCase kCases[] = {
    {"identity", {10, 10}, {0, 0}, {0, 0}, {1, 1}, 0, 0, 0, {3, 4}, {3, 4}, {0, 0, 10, 10}},
    {"anchor centre sits on position", {100, 50}, {0.5f, 0.5f}, {200, 300}, {1, 1}, 0, 0, 0, {50, 25}, {200, 300},
     {150, 275, 100, 50}},
    {"anchor top right", {40, 20}, {1, 1}, {0, 0}, {0.5f, 2}, 0, 0, 0, {40, 20}, {0, 0}, {-20, -40, 20, 40}},
    {"per-axis scale", {10, 10}, {0, 0}, {10, 20}, {2, 3}, 0, 0, 0, {10, 10}, {30, 50}, {10, 20, 20, 30}},
    {"rotation is clockwise", {100, 50}, {0.5f, 0.5f}, {200, 300}, {1, 1}, 90, 0, 0, {100, 25}, {200, 250},
     {175, 250, 50, 100}},
    {"rotation 45 about the centre", {10, 10}, {0.5f, 0.5f}, {0, 0}, {1, 1}, 45, 0, 0, {10, 5}, {5 / std::sqrt(2.0f), -5 / std::sqrt(2.0f)},
     {-kHalfDiag, -kHalfDiag, 2 * kHalfDiag, 2 * kHalfDiag}},
    // Scale applies before rotation: x stretched by 2, then turned down.
    {"scale then rotate", {10, 0}, {0, 0}, {0, 0}, {2, 1}, 90, 0, 0, {10, 0}, {0, -20}, {0, -20, 0, 20}},
    {"negative rotation is counter-clockwise", {10, 0}, {0, 0}, {0, 0}, {1, 1}, -90, 0, 0, {10, 0}, {0, 10},
     {0, 0, 0, 10}},
    {"skew x leans right with height", {10, 10}, {0, 0}, {0, 0}, {1, 1}, 0, 45, 0, {0, 10}, {10, 10}, {0, 0, 20, 10}},
    {"skew y lifts with width", {10, 10}, {0, 0}, {0, 0}, {1, 1}, 0, 0, 45, {10, 0}, {10, 10}, {0, 0, 10, 20}},
    {"skew then rotate", {10, 10}, {0, 0}, {5, 5}, {1, 1}, 90, 45, 0, {0, 10}, {15, -5}, {5, -15, 10, 20}},
    {"mirror", {10, 4}, {0.5f, 0.5f}, {0, 0}, {-1, 1}, 0, 0, 0, {0, 0}, {5, -2}, {-5, -2, 10, 4}},
};

}  // namespace

class TransformTest : public ::testing::TestWithParam<TransformCase> {
protected:
    // Built before each test body and destroyed after it, so the nodes are created while the
    // harness exists.
    engine::testing::Harness harness;
};

TEST_P(TransformTest, MapsPointsAndBoundsInParentSpace) {
    const TransformCase& c = GetParam();
    Node* n = Node::create();
    n->setContentSize(c.content);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.position);
    n->setScale(c.scale.x, c.scale.y);
    n->setRotation(c.rotation);
    n->setSkewX(c.skewX);
    n->setSkewY(c.skewY);
    expectNear(n->getNodeToParentTransform().apply(c.local), c.world, c.name);
    expectRect(n->getBoundingBox(), c.box, c.name);
    // The inverse brings the point back.
    expectNear(n->getParentToNodeTransform().apply(c.world), c.local, c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransformTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. "per-axis scale" becomes
                             // "per_axis_scale", so two rows must differ in more than punctuation.
                             std::string s = info.param.name;
                             // The cast to unsigned char matters because std::isalnum is undefined
                             // for negative values other than EOF.
                             for (char& ch : s)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST(NodeTree, WorldTransformComposesParents) {
    engine::testing::Harness h;
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    Node* grandchild = Node::create();
    grandchild->setPosition(0, 5);
    parent->addChild(child);
    child->addChild(grandchild);
    // child's (0,0) is parent's (10,0): scaled to 20 and turned clockwise -> (0,-20).
    expectNear(child->convertToWorldSpace({0, 0}), {100, 80}, "child origin");
    // grandchild's (0,0) is parent's (10,5) -> scaled (20,10) -> rotated (10,-20).
    expectNear(grandchild->convertToWorldSpace({0, 0}), {110, 80}, "grandchild origin");
    // Takes the same point back through both ancestors, so the inverses must be applied in the
    // reverse order.
    expectNear(grandchild->convertToNodeSpace({110, 80}), {0, 0}, "back to node space");
    // The coordinates differ in size and sign, so a swapped or negated axis would show up.
    Vec2 p{37, -12};
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p, "round trip");
}

TEST(NodeTree, RectContainmentIncludesEdges) {
    // The rectangle spans x from 10 to 40 and y from 20 to 60. Both the near and the far edges
    // count as inside, and 0.01 beyond them does not.
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_TRUE(r.containsPoint({25, 60}));
    EXPECT_FALSE(r.containsPoint({40.01f, 30}));
    EXPECT_FALSE(r.containsPoint({9.99f, 30}));
    EXPECT_FALSE(r.containsPoint({20, 60.01f}));
}

namespace {
// An empty sprite whose red channel names it in the recording.
Sprite* marked(uint8_t id, int z = 0) {
    Sprite* s = Sprite::create();
    // Gives the sprite a 4 x 4 area without a picture. The quad test below relies on this size.
    s->setTextureRect(Rect(0, 0, 4, 4));
    s->setColor(Color3B(id, 0, 0));
    s->setLocalZOrder(z);
    return s;
}

// Reads the ids back from the red channel in the order the quads were recorded. Text items are
// skipped because they carry no id.
std::vector<int> drawnIds(const RecordingRenderer& r) {
    std::vector<int> ids;
    for (const auto& item : r.items)
        if (!item.text) ids.push_back(item.quad.color.r);
    return ids;
}
}  // namespace

// Children with negative z come before their parent, so 11 and 14 precede 1. Then follow 10, 12
// and 15 with z 0 in the order they were added, and 13 with z 2. Sprite 2 comes last, although 13
// has the higher z, because z only ranks siblings.
TEST(DrawOrder, NegativeZFirstThenNodeThenRestStableForEqualZ) {
    engine::testing::Harness h;
    RecordingRenderer* rec = enginetest::installRecorder();
    Scene* scene = Scene::create();
    Sprite* parent = marked(1);
    scene->addChild(parent);
    parent->addChild(marked(10, 0));
    parent->addChild(marked(11, -1));
    parent->addChild(marked(12, 0));
    parent->addChild(marked(13, 2));
    parent->addChild(marked(14, -1));
    parent->addChild(marked(15, 0));
    scene->addChild(marked(2));  // a later sibling of the parent draws above its whole subtree
    h.runScene(scene);
    EXPECT_EQ(drawnIds(*rec), (std::vector<int>{11, 14, 1, 10, 12, 15, 13, 2}));
}

TEST(DrawOrder, ReorderedNodeGoesAboveEqualSiblingsAndInvisibleSkipsSubtree) {
    engine::testing::Harness h;
    RecordingRenderer* rec = enginetest::installRecorder();
    Scene* scene = Scene::create();
    Sprite* a = marked(1);
    Sprite* b = marked(2);
    Sprite* c = marked(3);
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    b->addChild(marked(20));
    h.runScene(scene);
    EXPECT_EQ(drawnIds(*rec), (std::vector<int>{1, 2, 20, 3}));

    a->setLocalZOrder(1);
    c->setLocalZOrder(1);  // set later: above a
    // The recording reflects the latest drawing only, so a frame must run before a changed order
    // can be read.
    h.frame();
    EXPECT_EQ(drawnIds(*rec), (std::vector<int>{2, 20, 1, 3}));

    // Sprite 20 keeps its own visible flag but disappears with its parent.
    b->setVisible(false);
    h.frame();
    EXPECT_EQ(drawnIds(*rec), (std::vector<int>{1, 3}));
}

TEST(DrawOrder, QuadsCarryWorldTransformAndOwnOpacityOnly) {
    engine::testing::Harness h;
    RecordingRenderer* rec = enginetest::installRecorder();
    Scene* scene = Scene::create();
    Sprite* parent = marked(1);
    parent->setPosition(100, 50);
    // A fully transparent parent is still recorded, which is why two items are expected below.
    parent->setOpacity(0);
    Sprite* child = marked(2);
    // With the anchor at its corner, the child's quad starts exactly at its position. The parent
    // keeps the centred anchor, so its corner is (100,50) minus half of 4 x 4, which gives
    // (98,48).
    child->setAnchorPoint({0, 0});
    child->setPosition(10, 0);
    parent->addChild(child);
    scene->addChild(parent);
    h.runScene(scene);
    // An assertion that stops the test, because the next lines index both items.
    ASSERT_EQ(rec->items.size(), 2u);
    const QuadCommand& p = rec->items[0].quad;
    const QuadCommand& c = rec->items[1].quad;
    EXPECT_EQ(p.color.a, 0);
    EXPECT_EQ(c.color.a, 255);  // not inherited
    // parent's bottom-left is (98, 48); child's origin is 10 to the right of that.
    expectNear(c.transform.apply({0, 0}), {108, 48}, "child quad origin");
    EXPECT_EQ(c.size, Size(4, 4));
}

TEST(NodeTree, ChildrenAreOwnedAndFindableByTag) {
    engine::testing::Harness h;
    // The handle keeps the parent alive when the pool is cleared below.
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child, 3, 42);
    // Drops the reference the pool held since create(). Without this the count below would include
    // it.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(child->getReferenceCount(), 1u);  // the parent's
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    EXPECT_EQ(child->getParent(), parent.get());

    // This second reference must be taken before the removal. Otherwise the parent would release
    // the last one and the checks below would read a destroyed node.
    RefPtr<Node> keep = child;
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u);  // only ours now
}

TEST(NodeTree, AddingANodeThatHasAParentIsRefused) {
    engine::testing::Harness h;
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    // The second addChild neither moves the child nor adds it twice: it stays with a, b stays
    // empty and a message is logged.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_TRUE(h.logContains("already has a parent"));
}

TEST(Stage, EnterAndExitReachTheWholeSubtree) {
    engine::testing::Harness h;
    auto* top = enginetest::Probe::create();
    auto* leaf = enginetest::Probe::create();
    top->addChild(leaf);
    // Having a parent is not enough to run. The nodes enter only once the scene above them is run.
    EXPECT_FALSE(leaf->isRunning());
    Scene* scene = Scene::create();
    scene->addChild(top);
    h.runScene(scene);
    EXPECT_TRUE(leaf->isRunning());
    EXPECT_EQ(leaf->enters, 1);

    auto* late = enginetest::Probe::create();
    leaf->addChild(late);  // added to a running tree: enters at once
    EXPECT_TRUE(late->isRunning());

    // Keeps top alive after its removal, and through it leaf and late, so the raw pointers can
    // still be read.
    RefPtr<Node> keep = top;
    top->removeFromParent();
    EXPECT_FALSE(leaf->isRunning());
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(leaf->exits, 1);
    EXPECT_EQ(late->exits, 1);
    EXPECT_EQ(leaf->getScene(), nullptr);
}

TEST(Stage, RemovalCleansUpActionsTimersAndListenersOfTheSubtree) {
    engine::testing::Harness h;
    Scene* scene = Scene::create();
    Node* top = Node::create();
    Node* leaf = Node::create();
    top->addChild(leaf);
    scene->addChild(top);
    h.runScene(scene);

    leaf->runAction(MoveBy::create(1, {10, 0}));
    int ticks = 0;
    // An interval of 0 asks for a call on each frame. The action, the timer and the listener all
    // hang on leaf while top is what gets removed, so the cleanup has to reach descendants.
    leaf->schedule([&](float) { ++ticks; }, 0, "tick");
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, leaf);
    h.frames(2);  // the timer's zero step, then its first call
    EXPECT_EQ(ticks, 1);

    RefPtr<Node> keep = top;
    top->removeFromParent();
    EXPECT_EQ(leaf->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
    // Putting the subtree back shows that the timer was dropped and not just paused. If it had
    // survived, the three frames would raise ticks above 1.
    scene->addChild(top);
    h.frames(3);
    EXPECT_EQ(ticks, 1);
}

TEST(Stage, RemovalWithoutCleanupPausesAndResumes) {
    engine::testing::Harness h;
    Scene* scene = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    h.runScene(scene);
    // The move covers 60 units in 0.1 s, so half of it is done after 0.05 s and the node stands at
    // 30.
    n->runAction(MoveBy::create(0.1f, {60, 0}));
    h.frames(4);  // first step at 0, then 3 frames: 0.05 s
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);

    RefPtr<Node> keep = n;
    // Passing false keeps the action but stops its clock while the node is off the stage.
    n->removeFromParentAndCleanup(false);
    // Ten frames last longer than the 0.05 s still to go, so an action that kept running would
    // reach 60 here.
    h.frames(10);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    scene->addChild(n);
    // Three frames supply exactly the remaining 0.05 s. The resumed action gets no new zero step,
    // and it is removed once it finishes.
    h.frames(3);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(Memory, PoolDrainsAtTheEndOfTheFrame) {
    engine::testing::Harness h;
    h.runScene(Scene::create());
    // Reports its own destruction through the pointer. The pointer must be set before the node can
    // be released, because the destructor writes through it unchecked.
    struct Witness : Node {
        bool* dead = nullptr;
        ~Witness() override { *dead = true; }
    };
    bool dead = false;
    auto* w = new Witness();
    w->dead = &dead;
    // Hands the reference from new to the pool, so no delete is needed and the end of the next
    // frame destroys the node.
    w->autorelease();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(w));
    h.frame();
    EXPECT_TRUE(dead);

    // Turns true when the node is destroyed, despite its name, so false after the frame means the
    // node survived.
    bool kept = false;
    auto* k = new Witness();
    k->dead = &kept;
    k->autorelease();
    // Adds a second reference. The frame's drain removes the pool's one, and reset() then drops
    // the last, which destroys the node at once.
    RefPtr<Witness> handle = k;
    h.frame();
    EXPECT_FALSE(kept);
    handle.reset();
    EXPECT_TRUE(kept);
}
