/*
 * Counts time for keyed callbacks and calls each one when its delay or interval has passed. Both
 * ways to schedule meet in add, which drops a timer with the same target and key before it appends
 * the new one. Unscheduling only marks a timer; during an update the marked ones stay in the list
 * until the loop ends. A timer's node is a plain pointer read on later updates, so unschedule
 * before the node is destroyed.
 */
#include "actions/Scheduler.h"

#include <algorithm>

#include "scene/Node.h"

namespace engine {

namespace {
constexpr float kEpsilon = 1e-4f;
}

void Scheduler::schedule(const Callback& cb, void* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    add(cb, target, nullptr, interval, repeat, delay, key);
}

void Scheduler::scheduleForNode(const Callback& cb, Node* node, float interval, unsigned repeat, float delay,
                                const std::string& key) {
    add(cb, node, node, interval, repeat, delay, key);
}

void Scheduler::add(const Callback& cb, void* target, const Node* node, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    // An empty callback is turned away before the unschedule, so a timer already under that key
    // keeps running.
    if (!cb) return;
    unschedule(key, target);
    auto t = std::make_unique<Timer>();
    t->cb = cb;
    t->target = target;
    t->node = node;
    t->key = key;
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->elapsed = 0;
    t->repeat = repeat;
    t->calls = 0;
    t->removed = false;
    t->fresh = updating_;
    t->started = false;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : timers_)
        if (!t->removed && t->target == target && t->key == key) t->removed = true;
    if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    bool any = false;
    for (auto& t : timers_)
        if (!t->removed && t->target == target) t->removed = any = true;
    if (any && !updating_) purge();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    for (const auto& t : timers_)
        if (!t->removed && t->target == target && t->key == key) return true;
    return false;
}

std::size_t Scheduler::size() const {
    std::size_t n = 0;
    for (const auto& t : timers_)
        if (!t->removed) ++n;
    return n;
}

bool Scheduler::hasActive() const {
    for (const auto& t : timers_)
        if (!t->removed && (!t->node || t->node->isRunning())) return true;
    return false;
}

void Scheduler::update(float dt) {
    if (updating_) return;
    updating_ = true;
    // Index loop: callbacks may add timers (they wait for the next update).
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();
        if (t->removed || t->fresh) continue;
        if (t->node && !t->node->isRunning()) continue;
        if (!t->started) {
            t->started = true;  // the zero step
            continue;
        }
        t->elapsed += dt;
        // With delay 2 and interval 0.5 the first call waits for 2 and each later one for 0.5.
        float due = (t->calls == 0 && t->delay > 0) ? t->delay : t->interval;
        if (t->elapsed + kEpsilon < due) continue;
        float passed = t->elapsed;
        // Time past the due point is not carried over: with interval 0.5 and steps of 0.3, calls
        // come at 0.6 and 1.2, each passed 0.6.
        t->elapsed = 0;
        ++t->calls;
        // A repeat of 2 gives three calls, as the third makes calls 3. Marked before the callback
        // runs, so the callback can schedule the same key anew.
        if (t->repeat != REPEAT_FOREVER && t->calls > t->repeat) t->removed = true;
        // The Timer stays allocated until purge, so the callback may unschedule it.
        t->cb(passed);
    }
    updating_ = false;
    for (auto& t : timers_) t->fresh = false;
    purge();
}

void Scheduler::purge() {
    auto it = std::remove_if(timers_.begin(), timers_.end(), [](const std::unique_ptr<Timer>& t) { return t->removed; });
    if (it == timers_.end()) return;
    // Destroying callbacks may release captured objects that unschedule again.
    std::vector<std::unique_ptr<Timer>> dead(std::make_move_iterator(it), std::make_move_iterator(timers_.end()));
    timers_.erase(it, timers_.end());
    dead.clear();
}

void Scheduler::clear() {
    std::vector<std::unique_ptr<Timer>> dead;
    // Emptied before the callbacks are destroyed, so an unschedule from an object they release
    // finds no timers.
    dead.swap(timers_);
    dead.clear();
}

}  // namespace engine
