#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Timed callbacks keyed by (target, key). interval 0 calls every frame.
// repeat = how many times after the first call; REPEAT_FOREVER to loop.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;
    using Callback = std::function<void(float)>;
    void schedule(const Callback& cb, void* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, void* target) const;
    void update(float dt);
    void clear();

private:
    struct Timer {
        Callback cb;
        void* target;
        std::string key;
        float interval, delay, elapsed;
        unsigned repeat, calls;
        bool removed;
    };
    std::vector<Timer> timers_;
};

}  // namespace engine
