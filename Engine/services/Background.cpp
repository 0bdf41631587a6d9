#include "services/Background.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Context.h"
#include "base/Log.h"
#include "scene/Director.h"

namespace engine {

namespace {

struct LaneQueue {
    std::size_t maxThreads = 1;
    std::deque<std::function<void()>> jobs;
    std::size_t busy = 0;          // queued plus in hand
    std::size_t threads = 0;       // started
    std::size_t waiting = 0;       // threads with nothing in hand
    std::condition_variable wake;  // a job came, or stop
};

constexpr std::size_t kLanes = 2;

std::size_t index(Lane lane) { return lane == Lane::Network ? 1 : 0; }

}  // namespace

struct BackgroundQueue {
    mutable std::mutex mutex;
    std::condition_variable idle;  // a job finished
    LaneQueue lanes[kLanes];
    std::atomic<bool> stopping{false};
    bool runInline = false;
    std::vector<std::thread> workers;

    BackgroundQueue() { lanes[index(Lane::Network)].maxThreads = Background::kNetworkThreads; }

    void loop(LaneQueue& lane) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            ++lane.waiting;
            lane.wake.wait(lock, [&] { return stopping.load() || !lane.jobs.empty(); });
            --lane.waiting;
            if (stopping) return;
            std::function<void()> job = std::move(lane.jobs.front());
            lane.jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // what it captured goes before the count drops
            lock.lock();
            --lane.busy;
            idle.notify_all();
        }
    }

    // Under the lock. A lane's first thread, or another while every one it
    // has is taken and it may grow.
    void staffLocked(LaneQueue& lane) {
        if (lane.threads > 0 && (lane.waiting > lane.jobs.size() || lane.threads >= lane.maxThreads)) return;
        try {
            workers.emplace_back([this, &lane] { loop(lane); });
            ++lane.threads;
        } catch (const std::exception& e) {
            if (lane.threads > 0) return;  // the ones it has take the job
            // A platform without threads: every job runs at once from now on.
            Log::writef("Background: no worker thread (%s); jobs run inline", e.what());
            runInline = true;
        }
    }
};

Background::Background() : queue_(std::make_unique<BackgroundQueue>()) {}

Background::~Background() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stopping = true;
        for (LaneQueue& lane : queue_->lanes) {
            lane.busy -= lane.jobs.size();
            for (auto& job : lane.jobs) dropped.push_back(std::move(job));
            lane.jobs.clear();
        }
    }
    for (LaneQueue& lane : queue_->lanes) lane.wake.notify_all();
    queue_->idle.notify_all();
    for (std::thread& t : queue_->workers) t.join();
}

Background* Background::getInstance() { return &Context::require("Background").background(); }

std::size_t Background::busyCount() const {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    std::size_t busy = 0;
    for (const LaneQueue& lane : queue_->lanes) busy += lane.busy;
    return busy;
}

std::size_t Background::busyCount(Lane lane) const {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    return queue_->lanes[index(lane)].busy;
}

void Background::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(queue_->mutex);
    queue_->idle.wait(lock, [this] {
        for (const LaneQueue& lane : queue_->lanes)
            if (lane.busy > 0) return false;
        return true;
    });
}

void Background::waitUntilIdle(Lane lane) {
    std::unique_lock<std::mutex> lock(queue_->mutex);
    const LaneQueue& q = queue_->lanes[index(lane)];
    queue_->idle.wait(lock, [&q] { return q.busy == 0; });
}

void Background::setInline(bool runInline) {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    queue_->runInline = runInline;
}

bool Background::isInline() const {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    return queue_->runInline;
}

const std::atomic<bool>& Background::stopping() const { return queue_->stopping; }

void Background::setRemote(std::unique_ptr<RemoteJobs> remote) { remote_ = std::move(remote); }

bool Background::submit(std::function<void()> job) { return submit(Lane::Work, std::move(job)); }

bool Background::submit(Lane lane, std::function<void()> job) {
    if (!job) return false;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        LaneQueue& q = queue_->lanes[index(lane)];
        if (!queue_->runInline && !queue_->stopping) queue_->staffLocked(q);
        if (!queue_->runInline) {
            q.jobs.push_back(std::move(job));
            ++q.busy;
            q.wake.notify_one();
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

// An answer on its way to a requester. Main thread only.
struct BackgroundDelivery {
    std::weak_ptr<BackgroundToken> token;
    unsigned long long generation = 0;
    // The frame it was asked in (or the last one, between frames): an answer
    // asked for in a frame's input and ready by that frame's tasks still
    // waits a frame.
    unsigned long long asked = 0;
    std::shared_ptr<std::atomic<bool>> ran;
    std::function<void()> deliver;
};

// The answers on their way, in the order asked. It lives in the Director's
// task queue, so a Director torn down with answers on their way drops them.
// Main thread only.
struct BackgroundOutbox {
    std::deque<BackgroundDelivery> due;
    bool closed = false;  // its last look is done; new answers need a new one
};

namespace {

// Once a frame while any answer is on its way: hands over each one whose
// job has run, in the order asked; a slow one holds up nobody behind it.
void deliverDue(const std::shared_ptr<BackgroundOutbox>& box) {
    const unsigned long long frame = Director::getInstance()->getTotalFrames();
    std::deque<BackgroundDelivery> now;
    now.swap(box->due);
    std::deque<BackgroundDelivery> later;
    for (BackgroundDelivery& d : now) {
        std::shared_ptr<BackgroundToken> token = d.token.lock();
        if (!token || token->generation != d.generation) {
            d.deliver = nullptr;  // gone or cancelled: dropped, here on the main thread
            continue;
        }
        if (!d.ran->load(std::memory_order_acquire) || d.asked == frame) {
            later.push_back(std::move(d));
            continue;
        }
        --token->waiting;
        std::function<void()> deliver = std::move(d.deliver);
        deliver();  // may ask again (queued behind) or destroy its requester
    }
    // Answers asked for during the callbacks come after the ones still due.
    for (BackgroundDelivery& d : box->due) later.push_back(std::move(d));
    box->due.swap(later);
    if (box->due.empty()) {
        box->closed = true;
        return;
    }
    Director::getInstance()->runOnMainThread([box] { deliverDue(box); });
}

}  // namespace

void Background::expect(BackgroundDelivery delivery) {
    std::shared_ptr<BackgroundOutbox> box = outbox_.lock();
    if (!box || box->closed) {
        box = std::make_shared<BackgroundOutbox>();
        outbox_ = box;
        // The first look is in the next frame's tasks, never inside the ask.
        Director::getInstance()->runOnMainThread([box] { deliverDue(box); });
    }
    box->due.push_back(std::move(delivery));
}

BackgroundRequester::BackgroundRequester() : token_(std::make_shared<BackgroundToken>()) {}

BackgroundRequester::~BackgroundRequester() = default;

void BackgroundRequester::cancel() {
    ++token_->generation;
    token_->waiting = 0;
}

bool BackgroundRequester::waiting() const { return token_->waiting > 0; }

void BackgroundRequester::submit(Lane lane, std::function<void()> work, std::function<void()> deliver) {
    auto ran = std::make_shared<std::atomic<bool>>(!work);
    ++token_->waiting;
    Background* background = Background::getInstance();
    if (work) {
        background->submit(lane, [work = std::move(work), ran] {
            work();
            ran->store(true, std::memory_order_release);
        });
    }
    background->expect({token_, token_->generation, Director::getInstance()->getTotalFrames(), std::move(ran),
                        std::move(deliver)});
}

void BackgroundRequester::runNamed(const std::string& kind, std::string request,
                                   std::function<std::string(const std::string&)> local,
                                   std::function<void(std::string)> done, Lane lane) {
    RemoteJobs* remote = Background::getInstance()->remote();
    if (!remote) {
        run<std::string>([local = std::move(local), request = std::move(request)] { return local(request); },
                         std::move(done), lane);
        return;
    }
    // The reply arrives on the main thread; it is handed over like any
    // answer, in the frame after, and dropped when cancelled meanwhile.
    auto reply = std::make_shared<std::string>();
    auto ran = std::make_shared<std::atomic<bool>>(false);
    ++token_->waiting;
    remote->post(kind, request, std::move(local), [reply, ran](std::string answer) {
        *reply = std::move(answer);
        ran->store(true, std::memory_order_release);
    });
    Background::getInstance()->expect({token_, token_->generation, Director::getInstance()->getTotalFrames(), ran,
                                       [done = std::move(done), reply] {
                                           if (done) done(std::move(*reply));
                                       }});
}

}  // namespace engine
