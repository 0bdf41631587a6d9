/*
 * Routes touches and keys to listeners attached to scene nodes. Each touch start or key event
 * ranks the enabled listeners by the draw order of the running scene and offers the event from the
 * top down. Listeners that accept a touch start are kept in claimed_, and later moves and the end
 * go to them without a new ranking. Callbacks may add or remove listeners, so the loops run over
 * retained copies and check registered_ before each call.
 */
#include "input/Input.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>

#include "base/Log.h"
#include "input/KeyBindings.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

bool KeyRepeatFilter::repeats(KeyCode key) {
    for (const KeyBinding& k : keyBindings())
        if (k.code == key && k.repeats()) return true;
    return false;
}

bool KeyRepeatFilter::admitRepeat(KeyCode key) {
    // A second repeat of the same key is refused until newFrame empties seen_.
    if (!repeats(key) || std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return false;
    seen_.push_back(key);
    return true;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    // The pool now owns the creator's reference, so the listener must be registered or retained
    // before the pool drains, or it is deleted.
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

namespace {
// Numbers nodes in the order they are drawn (negative z children, the node,
// the rest). With `visibleOnly`, an invisible node and its whole subtree get
// no number, as they are not drawn.
void numberInDrawOrder(Node* node, bool visibleOnly, int& next, std::unordered_map<const Node*, int>& order) {
    if (visibleOnly && !node->isVisible()) return;
    // Sorting comes first because the loop below stops at the first child whose z is not negative,
    // and so relies on the negative ones leading.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0, n = children.size();
    for (; i < n && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], visibleOnly, next, order);
    // With leaf children at z -1 and 0, the first gets 0, this node 1 and the second 2; a higher
    // number means drawn later, so nearer the top.
    order[node] = next++;
    for (; i < n; ++i) numberInDrawOrder(children[i], visibleOnly, next, order);
}

bool shownInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// References for the length of a dispatch, so that listeners removed by a
// callback stay valid until the loop is over.
template <class L>
std::vector<RefPtr<L>> held(const std::vector<L*>& listeners) {
    return {listeners.begin(), listeners.end()};
}
}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        Log::write("EventDispatcher: a listener needs a node");
        return;
    }
    // A listener has a single node_, so a second registration would overwrite the first node and
    // list the listener twice.
    if (listener->registered_) {
        Log::write("EventDispatcher: listener is already registered");
        return;
    }
    listener->node_ = node;
    listener->registered_ = true;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& e) { return e.get() == listener; });
    if (it == listeners_.end()) return;
    // Holding the reference here keeps the listener alive for the field writes below, even if the
    // dispatcher had the last one.
    const RefPtr<EventListener> keep = std::move(*it);  // the dispatcher's reference, dropped last
    listeners_.erase(it);
    auto c = std::find_if(claimed_.begin(), claimed_.end(), [&](const auto& e) { return e.get() == listener; });
    // A listener removed in the middle of a touch gives up its claim and hears neither the end nor
    // a cancel.
    if (c != claimed_.end()) claimed_.erase(c);
    listener->registered_ = false;
    listener->node_ = nullptr;
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node || listeners_.empty()) return;
    // Collected first, since removeEventListener erases from listeners_ and would invalidate a
    // loop over it.
    std::vector<EventListener*> doomed;
    for (const auto& l : listeners_)
        if (l->node_ == node) doomed.push_back(l.get());
    for (EventListener* l : doomed) removeEventListener(l);
}

std::size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

std::vector<Node*> EventDispatcher::touchListenerNodes() const {
    std::vector<Node*> nodes;
    // A node with several enabled touch listeners appears once for each; whether it is running or
    // visible is not checked here.
    for (const auto& l : listeners_)
        if (l->enabled_ && l->node_ && dynamic_cast<const EventListenerTouchOneByOne*>(l.get()))
            nodes.push_back(l->node_);
    return nodes;
}

template <class L>
std::vector<L*> EventDispatcher::inDrawOrder() const {
    std::vector<L*> result;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || listeners_.empty()) return result;
    std::unordered_map<const Node*, int> order;
    int next = 0;
    // What is not drawn takes no touch; keys go to hidden nodes as before.
    numberInDrawOrder(scene, std::is_same_v<L, EventListenerTouchOneByOne>, next, order);
    std::vector<std::pair<int, L*>> ranked;
    for (const auto& ref : listeners_) {
        EventListener* l = ref.get();
        L* typed = dynamic_cast<L*>(l);
        if (!typed || !l->enabled_ || !l->node_ || !l->node_->isRunning()) continue;
        auto it = order.find(l->node_);
        // No number means the node is outside the running scene or, for touches, hidden by itself
        // or an ancestor.
        if (it == order.end()) continue;
        ranked.emplace_back(it->second, typed);
    }
    // Topmost first; listeners of one node keep the order they were added in.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    result.reserve(ranked.size());
    for (auto& r : ranked) result.push_back(r.second);
    return result;
}

void EventDispatcher::dispatchTouchBegan(Vec2 p) {
    // Single touch: a new start while one is active ends the old one as cancelled.
    if (touchActive_) finishTouch(touch_.getLocation(), true);
    // Incremented before use, so the first touch has id 1.
    touch_.begin(++nextTouchId_, p);
    touchActive_ = true;
    // The ranking is fixed here: a listener added by a callback during this start is not offered
    // it.
    const auto candidates = held(inDrawOrder<EventListenerTouchOneByOne>());
    Event event(Event::Type::Touch);
    for (const auto& l : candidates) {
        // Checked again for each listener, because a callback earlier in the loop may have
        // removed, disabled or changed this one.
        if (!l->registered_ || !l->enabled_ || !l->onTouchBegan) continue;
        // An earlier listener may have hidden this one's node.
        if (!l->node_ || !l->node_->isRunning() || !shownInTree(l->node_)) continue;
        auto began = l->onTouchBegan;  // the listener may be changed inside
        if (!began(&touch_, &event)) {
            // A listener can refuse the touch and still keep it from those below by stopping the
            // event.
            if (event.isStopped()) break;
            continue;
        }
        // The callback may have removed its own listener; a claim added now would outlive the
        // registration.
        if (l->registered_) {
            claimed_.push_back(l);
            if (observer_.claimed) observer_.claimed(l.get());
        }
        if (l->isSwallowTouches() || event.isStopped()) break;
    }
}

bool EventDispatcher::activating(Node* node) {
    if (!observer_.activating) return true;
    auto ask = observer_.activating;  // the observer may replace itself
    return ask(node);
}

void EventDispatcher::dispatchTouchMoved(Vec2 p) {
    if (!touchActive_) return;
    touch_.moveTo(p);
    // A copy, as a callback that removes a listener erases from claimed_ during the loop.
    const auto claimers = claimed_;
    Event event(Event::Type::Touch);
    for (const auto& l : claimers) {
        // Neither enabled_ nor visibility is tested: once claimed, a touch keeps reporting to a
        // listener that was disabled or hidden meanwhile.
        if (!l->registered_ || !l->onTouchMoved || !l->node_ || !l->node_->isRunning()) continue;
        auto moved = l->onTouchMoved;
        moved(&touch_, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchTouchEnded(Vec2 p) {
    if (touchActive_) finishTouch(p, false);
}

void EventDispatcher::dispatchTouchCancelled(Vec2 p) {
    if (touchActive_) finishTouch(p, true);
}

void EventDispatcher::finishTouch(Vec2 p, bool cancelled) {
    touch_.moveTo(p);
    // The state is cleared before any callback runs, so a callback that ends the touch again does
    // nothing, and one that starts a new touch has its claims kept apart from these.
    touchActive_ = false;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimers;
    claimers.swap(claimed_);  // keeps the references taken at claim time
    Event event(Event::Type::Touch);
    for (const auto& l : claimers) {
        // Stopping the event here means the remaining claimers get no end or cancel, though their
        // claims are already dropped.
        if (!l->registered_ || event.isStopped() || !l->node_ || !l->node_->isRunning()) continue;
        auto fn = cancelled ? l->onTouchCancelled : l->onTouchEnded;
        if (fn) fn(&touch_, &event);
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode code, unsigned modifiers) { dispatchKey(code, modifiers, false); }
void EventDispatcher::dispatchKeyReleased(KeyCode code, unsigned modifiers) { dispatchKey(code, modifiers, true); }

// Unlike touches, keys have no claim: each listener in turn gets the key until one stops the
// event, and a release is ranked afresh, so it may reach other listeners than the press did.
void EventDispatcher::dispatchKey(KeyCode code, unsigned modifiers, bool released) {
    const auto targets = held(inDrawOrder<EventListenerKeyboard>());
    Event event(Event::Type::Keyboard, modifiers);
    for (const auto& l : targets) {
        if (!l->registered_) continue;
        // A copy: the handler may replace or drop its own listener's function.
        auto fn = released ? l->onKeyReleased : l->onKeyPressed;
        if (!fn) continue;
        fn(code, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::clear() {
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimed;
    // Both lists are emptied by swap before the references drop, so a destructor that calls back
    // into the dispatcher finds them empty and not half destroyed.
    claimed.swap(claimed_);
    claimed.clear();
    std::vector<RefPtr<EventListener>> all;
    all.swap(listeners_);
    for (const auto& l : all) {
        // A dispatch loop still running on its own copies sees this and skips the listener.
        l->registered_ = false;
        l->node_ = nullptr;
    }
    all.clear();
    // The touch is forgotten without a cancel callback, and later moves or ends are ignored until
    // a new start.
    touchActive_ = false;
}

}  // namespace engine
