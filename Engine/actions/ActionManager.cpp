/*
 * Keeps a list of actions, each tied to a node, and steps those whose node is running. Removal has
 * two stages: the entry is marked removed, which hides it from lookups and counts, and the action
 * is stopped; purge later drops the entry. Removals made during an update leave the purge to the
 * end of the pass, so the loop's index stays valid. Entries hold the node as a plain pointer and
 * ask it whether it runs, so its actions must be removed before it is destroyed.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    // A removed entry does not count, so an action stopped during an update can be added again
    // before the purge.
    for (const Entry& e : entries_)
        if (e.action.get() == action && !e.removed) {
            Log::write("ActionManager: an action can only run once at a time");
            return;
        }
    // The entry goes in before the start, so code called from startWithTarget already finds the
    // action running.
    entries_.push_back({action, target, updating_, false});
    action->startWithTarget(target);
}

void ActionManager::removeWhere(bool (*match)(const Entry&, const void*, int), const void* key, int tag) {
    // Mark first, then stop: stopping may re-enter (a stopped sequence stops
    // its children; a released call-back may free nodes).
    std::vector<Action*> stopped;
    for (Entry& e : entries_) {
        if (e.removed || !match(e, key, tag)) continue;
        e.removed = true;
        dirty_ = true;
        stopped.push_back(e.action.get());
    }
    for (Action* a : stopped) a->stop();
    if (!updating_) purge();
}

void ActionManager::removeAction(Action* action) {
    removeWhere([](const Entry& e, const void* k, int) { return e.action.get() == k; }, action, 0);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    removeWhere([](const Entry& e, const void* k, int) { return e.target == k; }, target, 0);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    // Only the first match, as a tag names one action.
    for (Entry& e : entries_) {
        if (e.removed || e.target != target || e.action->getTag() != tag) continue;
        e.removed = true;
        dirty_ = true;
        e.action->stop();
        break;
    }
    if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.removed && e.target == target) ++n;
    return n;
}

bool ActionManager::isRunning(const Action* action) const {
    for (const Entry& e : entries_)
        if (!e.removed && e.action.get() == action) return true;
    return false;
}

void ActionManager::finishAction(Action* action) {
    auto* finite = dynamic_cast<FiniteTimeAction*>(action);
    if (!finite || !isRunning(action)) return;
    // Keeps the action alive here even when a step removes it and its entry is purged.
    const RefPtr<Action> keep(action);
    // An action not stepped yet takes its zero step first; the next step
    // covers all the time it has left.
    const float rest = finite->getDuration() + 1;
    // For a duration of 2 each step is 3 long: the zero step, then one that runs past the end. The
    // loop also ends when a call-back removes the action, and three tries are the limit for one
    // that does not get done.
    for (int i = 0; i < 3 && !action->isDone() && action->getTarget() && isRunning(action); ++i) action->step(rest);
    if (isRunning(action)) removeAction(action);
}

void ActionManager::finishActionsOfTarget(Node* target) {
    // Only those running now: a call-back may start new ones on target.
    std::vector<RefPtr<Action>> running;
    for (const Entry& e : entries_)
        if (!e.removed && e.target == target) running.push_back(e.action);
    // An action that an earlier one's call-back has removed is skipped inside finishAction.
    for (const RefPtr<Action>& a : running) finishAction(a.get());
}

std::size_t ActionManager::size() const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.removed) ++n;
    return n;
}

bool ActionManager::hasActive() const {
    for (const Entry& e : entries_)
        if (!e.removed && e.target->isRunning()) return true;
    return false;
}

void ActionManager::update(float dt) {
    // A nested call from inside a step returns at once, so the pass is not run twice.
    if (updating_) return;
    updating_ = true;
    // Index loop and no references kept across a step: steps may add entries.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed || entries_[i].fresh) continue;
        if (!entries_[i].target->isRunning()) continue;
        Action* a = entries_[i].action.get();
        a->step(dt);
        // The step may have removed its own action, which was then stopped already.
        if (!entries_[i].removed && a->isDone()) {
            entries_[i].removed = true;
            dirty_ = true;
            a->stop();
        }
    }
    updating_ = false;
    // Entries added in this pass sit at the end of the list, where the loop still reaches them;
    // fresh held them back until now.
    for (Entry& e : entries_) e.fresh = false;
    purge();
}

void ActionManager::purge() {
    if (!dirty_) return;
    dirty_ = false;
    // Released last: an action's destructor may free nodes that call back here.
    std::vector<RefPtr<Action>> dead;
    std::vector<Entry> kept;
    kept.reserve(entries_.size());
    for (Entry& e : entries_) {
        if (e.removed)
            dead.push_back(std::move(e.action));
        else
            kept.push_back(std::move(e));
    }
    entries_.swap(kept);
    kept.clear();
}

void ActionManager::clear() {
    std::vector<Entry> old;
    // Emptied first, so a call-back from stop() finds none of these running, and an action it adds
    // goes into the live list.
    old.swap(entries_);
    for (Entry& e : old)
        if (!e.removed) e.action->stop();
    for (Entry& e : old) e.action.reset();
    dirty_ = false;
}

}  // namespace engine
