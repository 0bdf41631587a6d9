#pragma once
// Work away from the frame: a job runs off the main thread and its answer
// is handed to the requester on the main thread in a later frame (never
// inside run()). Destroying or cancelling the requester before the answer
// arrives is safe: the answer is dropped. Where the platform has no threads
// the job runs at once on the caller's thread; the answer still comes in a
// later frame, so callers see one behaviour.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

// The context's queue of jobs. One worker takes them in order.
class Background {
public:
    Background();
    // Waits for the job in hand; jobs not started are dropped.
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    static Background* getInstance();

    // Jobs handed over and not yet run to their end.
    std::size_t busyCount() const;
    // Blocks until every job handed over so far has run; the answers are
    // still delivered in the next frame. For tests, tools and benchmarks.
    void waitUntilIdle();
    // Runs each job at once on the caller's thread from now on.
    void setInline(bool runInline);
    bool isInline() const;

    // Queues a job; false when it was run at once instead.
    bool submit(std::function<void()> job);

private:
    std::unique_ptr<struct BackgroundQueue> queue_;
};

class BackgroundRequester {
public:
    BackgroundRequester();
    ~BackgroundRequester();
    BackgroundRequester(const BackgroundRequester&) = delete;
    BackgroundRequester& operator=(const BackgroundRequester&) = delete;

    // work runs off the main thread and must touch nothing but what it
    // captured; done gets its result on the main thread in a later frame.
    template <class R>
    void run(std::function<R()> work, std::function<void(R)> done) {
        auto result = std::make_shared<std::optional<R>>();
        submit([work = std::move(work), result] { result->emplace(work()); },
               [done = std::move(done), result] {
                   if (done && *result) done(std::move(**result));
               });
    }
    // Drops every answer not yet delivered.
    void cancel();
    // An answer asked for since the last cancel is still to come.
    bool waiting() const;

private:
    void submit(std::function<void()> work, std::function<void()> deliver);
    std::shared_ptr<struct BackgroundToken> token_;
};

}  // namespace engine
