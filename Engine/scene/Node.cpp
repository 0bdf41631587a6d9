/*
 * Keeps a tree of reference-counted nodes in which a parent owns one reference to each child and
 * the child's pointer back owns nothing. Enter, exit and cleanup start at the node concerned and
 * spread down through its children. Geometry setters only store values, and transforms are worked
 * out from them on every query or visit, so there is no cached matrix to invalidate. Draw order is
 * settled lazily: changes of z mark the parent dirty and the next visit sorts. Actions, timers and
 * listeners live in the Director's managers, registered under the node as target.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "actions/Action.h"
#include "base/Log.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace engine {

namespace {
unsigned nextOrderOfArrival = 1;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Iterate over a retained copy: callbacks may add or remove siblings.
template <class F>
void forEachChildSafely(const std::vector<Node*>& children, const Node* parent, F&& f) {
    // The retains keep a sibling alive if an earlier callback drops its last other reference, and
    // the parent test then skips it. A child added during the walk is not in the copy; addChild
    // enters it instead, since onEnter sets running_ before walking.
    if (children.empty()) return;
    std::vector<Node*> copy = children;
    for (Node* c : copy) c->retain();
    for (Node* c : copy)
        if (c->getParent() == parent) f(c);
    for (Node* c : copy) c->release();
}
}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // Someone else may still hold a child, so its back pointer is cleared before the tree's
    // reference goes.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    // A node may die with actions or timers still registered (removed
    // without cleanup, or never added); drop them so nothing points here.
    if (Director* d = Director::getInstanceIfAny()) {
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

// --- tree ---

void Node::addChild(Node* child) {
    // The short forms keep the child's own z and tag and end in the three-argument overload, so an
    // override of that one sees every add.
    if (child) addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        Log::write("Node: addChild with a null child ignored");
        return;
    }
    if (child->parent_) {
        Log::write("Node: addChild of a node that already has a parent ignored");
        return;
    }
    if (child == this) {
        Log::write("Node: a node cannot be its own child");
        return;
    }
    // onEnter comes last so that the hook finds the child retained, linked and listed. Under a
    // parent that is not running, the child waits for the parent's own onEnter.
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, localZOrder);
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextOrderOfArrival++;
    // The newcomer has the latest arrival number, so a sorted list is broken only by a smaller z:
    // after z 0 and 5, adding 5 keeps the order and adding 3 marks it dirty.
    if (!children_.empty() && !childrenDirty_) {
        const Node* last = children_.back();
        if (last->localZOrder_ > z) childrenDirty_ = true;
    }
    children_.push_back(child);
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes carry INVALID_TAG, so it must not match. With duplicate tags the first in the
    // current child order wins, and a sort can change which that is.
    if (tag == INVALID_TAG) return nullptr;
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The tree's reference may be the last one, so this node can be gone when the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    child->retain();  // keep it alive through its exit hooks
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // Looked up only after the hooks, which may have changed the list or removed this child
    // already. The second check ensures that the tree's reference is released once.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end() && child->parent_ == this) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();  // the tree's reference
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    // Hooks run against an already emptied list: a child they add lands in the new children_ and
    // stays, and a removeFromParent from inside them finds nothing to erase. Releases wait for the
    // second loop, so an exiting node can still reach its old siblings.
    old.swap(children_);
    for (Node* c : old) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
    for (Node* c : old) c->release();
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // A reordered node goes above its new equal-z siblings.
    orderOfArrival_ = nextOrderOfArrival++;
    // Only flags the parent. getChildren() can show the old order until sortAllChildren runs.
    if (parent_) parent_->childrenDirty_ = true;
}

// --- geometry ---

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}
void Node::setContentSize(const Size& size) { contentSize_ = size; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float degreesClockwise) { rotation_ = degreesClockwise; }
void Node::setSkewX(float degrees) { skewX_ = degrees; }
void Node::setSkewY(float degrees) { skewY_ = degrees; }

AffineTransform Node::getNodeToParentTransform() const {
    // translate(position) * rotate(clockwise) * skew * scale * translate(-anchor)
    float cosR = 1, sinR = 0;
    if (rotation_ != 0) {
        float r = rotation_ * kDegToRad;
        cosR = std::cos(r);
        sinR = std::sin(r);
    }
    float tanX = skewX_ != 0 ? std::tan(skewX_ * kDegToRad) : 0.0f;
    float tanY = skewY_ != 0 ? std::tan(skewY_ * kDegToRad) : 0.0f;
    AffineTransform t;
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees with no skew and
    // scale 1, a = 0 and b = -1, so (1, 0) turns to (0, -1), clockwise with y up.
    t.a = scaleX_ * (cosR + sinR * tanY);
    t.b = scaleX_ * (cosR * tanY - sinR);
    t.c = scaleY_ * (cosR * tanX + sinR);
    t.d = scaleY_ * (cosR - sinR * tanX);
    float ax = anchorPoint_.x * contentSize_.width, ay = anchorPoint_.y * contentSize_.height;
    // Chosen so that the anchor lands on position_. For size 100x40, anchor (0.5, 0.5), scale 2
    // and position (200, 100), tx = 200 - 2*50 = 100 and ty = 100 - 2*20 = 60.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Climbs from the node outwards, the root's own transform included, so a scene's fitting scale
    // counts too.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- stage ---

void Node::onEnter() {
    running_ = true;
    forEachChildSafely(children_, this, [](Node* c) {
        if (!c->running_) c->onEnter();
    });
}

void Node::onExit() {
    // Cleared before the walk, so a child added by an exit hook is not entered.
    running_ = false;
    forEachChildSafely(children_, this, [](Node* c) {
        if (c->running_) c->onExit();
    });
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::cleanup() {
    // Does not depend on running_. Removal with cleanup false skips this, which leaves actions and
    // timers registered for a node that will be added again.
    stopAllActions();
    unscheduleAllCallbacks();
    if (Director* d = Director::getInstanceIfAny()) d->getEventDispatcher()->removeEventListenersForTarget(this);
    forEachChildSafely(children_, this, [](Node* c) { c->cleanup(); });
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (Director* d = Director::getInstanceIfAny()) d->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (!action) return;
    if (Director* d = Director::getInstanceIfAny()) d->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = Director::getInstanceIfAny()) d->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = Director::getInstanceIfAny();
    return d ? d->getActionManager()->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    Director* d = Director::getInstanceIfAny();
    return d ? d->getActionManager()->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- scheduler ---

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->scheduleForNode(callback, this, interval, Scheduler::REPEAT_FOREVER,
                                                             0, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // Interval 0 and repeat count 0 with only the delay set give a single call.
    Director::getInstance()->getScheduler()->scheduleForNode(callback, this, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Director* d = Director::getInstanceIfAny()) d->getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Director* d = Director::getInstanceIfAny()) d->getScheduler()->unscheduleAllForTarget(this);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
    sortAllChildren();
    // Sorting first puts the negative z children in front, so one index serves both loops: for z
    // -1, 0, 2 it stops at 1, the node draws, then 0 and 2 follow. The count is taken once, so
    // drawing code must not add or remove children here.
    std::size_t i = 0, n = children_.size();
    for (; i < n && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < n; ++i) children_[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
