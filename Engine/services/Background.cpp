#include "services/Background.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "base/Context.h"
#include "base/Log.h"
#include "scene/Director.h"

namespace engine {

struct BackgroundQueue {
    mutable std::mutex mutex;
    std::condition_variable wake;  // a job came, or stop
    std::condition_variable idle;  // a job finished
    std::deque<std::function<void()>> jobs;
    std::size_t busy = 0;  // queued plus the one in hand
    bool stopping = false;
    bool runInline = false;
    std::thread worker;

    void loop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // what it captured goes before the count drops
            lock.lock();
            --busy;
            idle.notify_all();
        }
    }
};

Background::Background() : queue_(std::make_unique<BackgroundQueue>()) {}

Background::~Background() {
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stopping = true;
        queue_->busy -= queue_->jobs.size();
        queue_->jobs.clear();
    }
    queue_->wake.notify_all();
    if (queue_->worker.joinable()) queue_->worker.join();
}

Background* Background::getInstance() { return &Context::require("Background").background(); }

std::size_t Background::busyCount() const {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    return queue_->busy;
}

void Background::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(queue_->mutex);
    queue_->idle.wait(lock, [this] { return queue_->busy == 0; });
}

void Background::setInline(bool runInline) {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    queue_->runInline = runInline;
}

bool Background::isInline() const {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    return queue_->runInline;
}

bool Background::submit(std::function<void()> job) {
    if (!job) return false;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        if (!queue_->runInline && !queue_->stopping && !queue_->worker.joinable()) {
            try {
                queue_->worker = std::thread([q = queue_.get()] { q->loop(); });
            } catch (const std::exception& e) {
                // A platform without threads: every job runs at once from now on.
                Log::writef("Background: no worker thread (%s); jobs run inline", e.what());
                queue_->runInline = true;
            }
        }
        if (!queue_->runInline) {
            queue_->jobs.push_back(std::move(job));
            ++queue_->busy;
            queue_->wake.notify_one();
            return true;
        }
    }
    job();
    return false;
}

// What a requester's answers check on arrival. Only the main thread
// touches it.
struct BackgroundToken {
    unsigned long long generation = 0;
    int waiting = 0;  // answers of this generation still to come
};

namespace {

struct Slot {
    std::atomic<bool> done{false};
};

void poll(std::weak_ptr<BackgroundToken> weak, unsigned long long generation, std::shared_ptr<Slot> slot,
          unsigned long long asked, std::function<void()> deliver);

// The next look, in the next frame's tasks.
void schedulePoll(std::weak_ptr<BackgroundToken> weak, unsigned long long generation, std::shared_ptr<Slot> slot,
                  unsigned long long asked, std::function<void()> deliver) {
    Director::getInstance()->runOnMainThread(
        [weak = std::move(weak), generation, slot = std::move(slot), asked, deliver = std::move(deliver)]() mutable {
            poll(std::move(weak), generation, std::move(slot), asked, std::move(deliver));
        });
}

// asked: the frame the request was made in (or the last one, between
// frames). A request made from a frame's input is polled in that frame's
// tasks, and a quick job may be done by then: it still waits a frame.
void poll(std::weak_ptr<BackgroundToken> weak, unsigned long long generation, std::shared_ptr<Slot> slot,
          unsigned long long asked, std::function<void()> deliver) {
    auto token = weak.lock();
    if (!token || token->generation != generation) return;  // gone or cancelled: dropped
    if (!slot->done.load(std::memory_order_acquire) || Director::getInstance()->getTotalFrames() == asked) {
        schedulePoll(std::move(weak), generation, std::move(slot), asked, std::move(deliver));
        return;
    }
    --token->waiting;
    deliver();
}

}  // namespace

BackgroundRequester::BackgroundRequester() : token_(std::make_shared<BackgroundToken>()) {}

BackgroundRequester::~BackgroundRequester() = default;

void BackgroundRequester::cancel() {
    ++token_->generation;
    token_->waiting = 0;
}

bool BackgroundRequester::waiting() const { return token_->waiting > 0; }

void BackgroundRequester::submit(std::function<void()> work, std::function<void()> deliver) {
    auto slot = std::make_shared<Slot>();
    ++token_->waiting;
    Background::getInstance()->submit([work = std::move(work), slot] {
        work();
        slot->done.store(true, std::memory_order_release);
    });
    // Never inside run(), nor in the frame that asked.
    std::weak_ptr<BackgroundToken> weak = token_;
    const unsigned long long generation = token_->generation;
    schedulePoll(std::move(weak), generation, std::move(slot), Director::getInstance()->getTotalFrames(),
                 std::move(deliver));
}

}  // namespace engine
