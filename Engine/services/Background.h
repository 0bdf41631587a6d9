#pragma once
// Work away from the frame: a job runs off the main thread and its answer
// is handed to the requester on the main thread in a later frame (never
// inside run()). Destroying or cancelling the requester before the answer
// arrives is safe: the answer is dropped. Where the platform has no threads
// the job runs at once on the caller's thread; the answer still comes in a
// later frame, so callers see one behaviour.
//
// This is the engine's one way of working off the main thread: HTTP
// requests (services/Http.h) are jobs of the same pool and their answers
// come back through the same delivery.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// Which of the pool's threads take a job. Work (hints) has one thread, so
// jobs run in the order asked; Network has threads of its own, so a slow
// transfer never holds up a hint.
enum class Lane { Work, Network };

// Work that runs outside the program's memory (the page's worker, which
// shares nothing with it): a job named by its kind, a request and a reply
// as text. The host that has one installs it.
class RemoteJobs {
public:
    virtual ~RemoteJobs() = default;
    // Runs the job and calls answer with its reply on the main thread,
    // later, never inside post. Where the worker cannot run it (it failed
    // to start, or broke), local works the reply out instead.
    virtual void post(const std::string& kind, const std::string& request,
                      std::function<std::string(const std::string&)> local,
                      std::function<void(std::string)> answer) = 0;
};

// The context's pool of worker threads.
class Background {
public:
    // Threads the Network lane grows to while requests wait.
    static constexpr std::size_t kNetworkThreads = 4;

    Background();
    // Tells the jobs in hand to stop (stopping() turns true) and waits for
    // them; jobs not started are dropped.
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    static Background* getInstance();

    // Jobs handed over and not yet run to their end.
    std::size_t busyCount() const;
    std::size_t busyCount(Lane lane) const;
    // Blocks until every job handed over so far has run; the answers are
    // still delivered in the next frame. For tests, tools and benchmarks.
    void waitUntilIdle();
    void waitUntilIdle(Lane lane);
    // Runs each job at once on the caller's thread from now on.
    void setInline(bool runInline);
    bool isInline() const;
    // True once the pool is shutting down; a long job watches it to stop early.
    const std::atomic<bool>& stopping() const;
    // Named jobs (BackgroundRequester::runNamed) go there from now on; null
    // runs them in the pool again.
    void setRemote(std::unique_ptr<RemoteJobs> remote);
    RemoteJobs* remote() const { return remote_.get(); }

    // Queues a job; false when it was run at once instead.
    bool submit(std::function<void()> job);
    bool submit(Lane lane, std::function<void()> job);

private:
    friend class BackgroundRequester;
    // Hands an answer over in a later frame, once its job has run.
    void expect(struct BackgroundDelivery delivery);

    std::unique_ptr<struct BackgroundQueue> queue_;
    std::weak_ptr<struct BackgroundOutbox> outbox_;
    std::unique_ptr<RemoteJobs> remote_;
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
    void run(std::function<R()> work, std::function<void(R)> done, Lane lane = Lane::Work) {
        auto result = std::make_shared<std::optional<R>>();
        submit(
            lane, [work = std::move(work), result] { result->emplace(work()); },
            [done = std::move(done), result] {
                if (done && *result) done(std::move(**result));
            });
    }
    // A job of a kind the remote worker knows, as text: where one is
    // installed it runs there, elsewhere `local` runs on the request in the
    // lane. done gets the reply the same way as run's answer.
    void runNamed(const std::string& kind, std::string request, std::function<std::string(const std::string&)> local,
                  std::function<void(std::string)> done, Lane lane = Lane::Work);
    // Delivers an answer already in hand the same way: in a later frame.
    template <class R>
    void reply(R value, std::function<void(R)> done) {
        submit(Lane::Work, nullptr, [done = std::move(done), value = std::move(value)]() mutable {
            if (done) done(std::move(value));
        });
    }
    // Drops every answer not yet delivered.
    void cancel();
    // An answer asked for since the last cancel is still to come.
    bool waiting() const;

private:
    // A null work is an answer already in hand.
    void submit(Lane lane, std::function<void()> work, std::function<void()> deliver);
    std::shared_ptr<struct BackgroundToken> token_;
};

}  // namespace engine
