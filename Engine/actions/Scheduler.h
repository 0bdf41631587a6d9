#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// Timed callbacks keyed by (target, key). interval 0 calls every frame.
// repeat = how many times after the first call; REPEAT_FOREVER to loop.
// The first call comes after `delay` (or after one interval when delay is 0
// and interval > 0). Scheduling an existing (target, key) replaces it.
// Timing matches actions: the first update a timer sees only starts its
// clock (like an action's zero step), so a timer and a DelayTime of the same
// length started together fire in the same frame. Timers added during an
// update see their first update in the next frame.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;
    using Callback = std::function<void(float)>;
    void schedule(const Callback& cb, void* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    // Same, but the timer only counts while `node` is running.
    void scheduleForNode(const Callback& cb, Node* node, float interval, unsigned repeat, float delay,
                         const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, void* target) const;
    std::size_t size() const;
    // Whether a timer would count time in the next update.
    bool hasActive() const;
    void update(float dt);
    void clear();

private:
    struct Timer {
        Callback cb;
        void* target;
        const Node* node;  // null for plain targets
        std::string key;
        float interval, delay, elapsed;
        unsigned repeat, calls;
        bool removed;
        bool fresh;
        bool started;
    };
    void add(const Callback& cb, void* target, const Node* node, float interval, unsigned repeat, float delay,
             const std::string& key);
    void purge();
    std::vector<std::unique_ptr<Timer>> timers_;
    bool updating_ = false;
};

}  // namespace engine
