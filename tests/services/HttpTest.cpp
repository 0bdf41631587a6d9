/*
 * Tests HTTP requests from the call that starts them to the callback that delivers the answer.
 * HttpRequester::get hands a transfer to a worker thread, and the callback runs later on the main
 * thread, inside a frame. The first group runs against a local server with the fixture's frame
 * loop; later tests swap in fake transports that can block until told to go on, which lets a test
 * fix the order of events. Waiting for the workers with joinAll or waitUntilIdle does not deliver
 * anything by itself: a frame has to follow.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "input/Input.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "services/Background.h"
#include "services/Http.h"
#include "testing/Harness.h"
#include "testing/LocalHttpServer.h"

using engine::Http;
using engine::HttpRequester;
using engine::HttpResponse;
using engine::testing::LocalHttpServer;

namespace {

// Answers "<url> via fake" once `open` is set; remembers what it was asked.
class FakeTransport : public engine::HttpTransport {
public:
    // Held by both the test and the transport through a shared_ptr, so the test can still read and
    // steer it after the transport is replaced.
    struct State {
        // A promise can be fulfilled once, so each State serves a single get(); a second one would
        // throw at set_value().
        std::promise<void> entered;
        std::shared_future<void> open;
        int cookieClears = 0;
    };
    explicit FakeTransport(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // Reports its arrival, then blocks until the test opens the gate. The abort flag is ignored,
    // so nothing but open ends the wait, and open must hold a valid future before a request is
    // made.
    HttpResponse get(const std::string& url, const std::atomic<bool>&) override {
        state_->entered.set_value();
        state_->open.wait();
        return {true, 200, url + " via fake", ""};
    }
    void clearCookies() override { ++state_->cookieClears; }

private:
    std::shared_ptr<State> state_;
};

// What a callback saw, plus the thread and frame it ran in, so that tests can check where and when
// it was delivered.
struct Answer {
    bool arrived = false;
    HttpResponse response;
    std::thread::id thread;
    unsigned long long frame = 0;
};

class HttpTest : public ::testing::Test {
protected:
    // /slow answers after 300 ms; anything without a route is 404 "nope".
    void SetUp() override {
        server.route("/hello", {200, "hello from the test server", ""});
        server.route("/set-cookie", {200, "ok", "Set-Cookie: session=s3cret; Path=/\r\n"});
        server.route("/echo-cookie", [](const LocalHttpServer::Request& r) {
            return LocalHttpServer::Answer{200, r.header("Cookie"), ""};
        });
        server.route("/slow", [](const LocalHttpServer::Request&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return LocalHttpServer::Answer{200, "late", ""};
        });
        server.otherwise({404, "nope", ""});
    }
    // Runs before the fixture's members are destroyed, so workers finish while the server they
    // talk to still exists.
    void TearDown() override { HttpRequester::joinAll(); }

    // The callback keeps a reference, so the Answer must live until the answer is delivered or the
    // requester is gone.
    HttpRequester::Callback recordInto(Answer& a) {
        return [&a](const HttpResponse& r) {
            a.arrived = true;
            a.response = r;
            a.thread = std::this_thread::get_id();
            a.frame = engine::Director::getInstance()->getTotalFrames();
        };
    }
    // Runs frames until `done` or a few seconds of real time have passed.
    bool runUntil(const std::function<bool()>& done) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first frame, so one that already holds runs no frame
        // at all. A false result means the limit passed.
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            harness.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    engine::testing::Harness harness;
    LocalHttpServer server;
};

TEST_F(HttpTest, TheBodyArrivesOnTheMainThreadInALaterFrame) {
    ASSERT_NE(server.port(), 0);
    HttpRequester requester;
    Answer a;
    const auto frameAtRequest = engine::Director::getInstance()->getTotalFrames();
    requester.get(server.url("/hello"), recordInto(a));
    // Even once the server has answered, nothing is delivered outside a frame.
    for (int i = 0; i < 50 && server.requestCount() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The server counting the request does not mean the worker has the reply yet. This pause gives
    // it time to arrive, so that the check below tests delivery and not network speed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(a.arrived);

    ASSERT_TRUE(runUntil([&] { return a.arrived; }));
    EXPECT_TRUE(a.response.succeeded);
    EXPECT_EQ(a.response.status, 200);
    EXPECT_EQ(a.response.body, "hello from the test server");
    EXPECT_EQ(a.thread, std::this_thread::get_id());
    EXPECT_GT(a.frame, frameAtRequest);
}

TEST_F(HttpTest, SeveralRequestsOfOneRequesterAllAnswer) {
    HttpRequester requester;
    Answer a, b, c;
    requester.get(server.url("/hello"), recordInto(a));
    requester.get(server.url("/missing"), recordInto(b));
    requester.get(server.url("/slow"), recordInto(c));
    ASSERT_TRUE(runUntil([&] { return a.arrived && b.arrived && c.arrived; }));
    EXPECT_EQ(a.response.body, "hello from the test server");
    // A 404 is a failure, with its status and body.
    EXPECT_FALSE(b.response.succeeded);
    // The server was reached, so the status is the real one; a transfer that gets no reply reports
    // 0, as the refused connection below shows.
    EXPECT_EQ(b.response.status, 404);
    EXPECT_EQ(b.response.body, "nope");
    EXPECT_FALSE(b.response.error.empty());
    EXPECT_EQ(c.response.body, "late");
}

TEST_F(HttpTest, ARefusedConnectionReportsFailure) {
    HttpRequester requester;
    Answer a;
    requester.get("http://127.0.0.1:" + std::to_string(engine::testing::closedLocalPort()) + "/hello", recordInto(a));
    ASSERT_TRUE(runUntil([&] { return a.arrived; }));
    EXPECT_FALSE(a.response.succeeded);
    EXPECT_EQ(a.response.status, 0);
    EXPECT_FALSE(a.response.error.empty());
    EXPECT_EQ(a.thread, std::this_thread::get_id());
}

TEST_F(HttpTest, OnlyWebAddressesAreFetched) {
    HttpRequester requester;
    Answer a;
    requester.get("file:///etc/hostname", recordInto(a));
    ASSERT_TRUE(runUntil([&] { return a.arrived; }));
    EXPECT_FALSE(a.response.succeeded);
    EXPECT_EQ(a.response.body, "");
}

TEST_F(HttpTest, ACookieSetByTheServerIsSentBackByEveryRequester) {
    HttpRequester::clearCookies();
    HttpRequester first, second;
    Answer set, echoed, afterClear;
    first.get(server.url("/set-cookie"), recordInto(set));
    ASSERT_TRUE(runUntil([&] { return set.arrived; }));
    ASSERT_TRUE(set.response.succeeded);

    second.get(server.url("/echo-cookie"), recordInto(echoed));
    ASSERT_TRUE(runUntil([&] { return echoed.arrived; }));
    // The cookie came in through first and goes out through second, so the store is shared. The
    // Path attribute is not sent back, just the name and value.
    EXPECT_EQ(echoed.response.body, "session=s3cret");

    HttpRequester::clearCookies();
    first.get(server.url("/echo-cookie"), recordInto(afterClear));
    ASSERT_TRUE(runUntil([&] { return afterClear.arrived; }));
    EXPECT_TRUE(afterClear.response.succeeded);
    EXPECT_EQ(afterClear.response.body, "");
}

TEST_F(HttpTest, DestroyingTheRequesterFirstDropsTheAnswer) {
    // Counts the owners of the callback's captures: one here, more while a copy of the lambda
    // exists, and one again when the callback has been destroyed.
    auto alive = std::make_shared<int>(0);
    bool called = false;
    auto requester = std::make_unique<HttpRequester>();
    requester->get(server.url("/slow"), [&called, alive](const HttpResponse&) { called = true; });
    harness.frame();
    requester.reset();  // while the server still sleeps

    HttpRequester::joinAll();  // the worker has finished and left its answer
    harness.frames(5);
    EXPECT_FALSE(called);
    // The callback and what it captured are gone, not leaked.
    EXPECT_EQ(alive.use_count(), 1);
    // The request did reach the server, so the silence above is a dropped answer and not a request
    // that was never sent.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(HttpTest, ARequesterMayDestroyItselfInsideItsCallback) {
    // A plain pointer, because the callback deletes the requester itself and a smart pointer would
    // delete it again.
    auto* requester = new HttpRequester();
    Answer a;
    bool secondCalled = false;
    requester->get(server.url("/hello"), [&, requester](const HttpResponse& r) {
        a.arrived = true;
        a.response = r;
        // Comes last, since nothing may use the requester after this; the request for /slow is
        // still pending and must be dropped with it.
        delete requester;
    });
    // The server takes one connection at a time: let it take /hello first, or
    // the slow answer could come in ahead of it. No frame runs meanwhile, so
    // nothing is delivered yet.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.requestCount() < 1 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    requester->get(server.url("/slow"), [&](const HttpResponse&) { secondCalled = true; });
    ASSERT_TRUE(runUntil([&] { return a.arrived; }));
    EXPECT_EQ(a.response.body, "hello from the test server");
    HttpRequester::joinAll();
    harness.frames(5);
    EXPECT_FALSE(secondCalled);
}

TEST_F(HttpTest, AResetOfTheEngineWithARequestInFlightIsSafe) {
    HttpRequester requester;
    bool called = false;
    requester.get(server.url("/slow"), [&](const HttpResponse&) { called = true; });
    engine::Director::reset();  // the frame that would have delivered it is gone
    // Waits for the slow answer first, so the frames below really could deliver it if the reset
    // had kept it.
    HttpRequester::joinAll();
    harness.frames(3);
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, WithoutATransportARequestFailsInALaterFrameAndIsLoggedOnce) {
    Http::setTransport(nullptr);
    HttpRequester requester;
    Answer a, b;
    const auto frameAtRequest = engine::Director::getInstance()->getTotalFrames();
    requester.get(server.url("/hello"), recordInto(a));
    requester.get(server.url("/hello"), recordInto(b));
    // Nothing has to be fetched, yet get() does not call back before it returns; the caller sees
    // the same order as with a real transfer.
    EXPECT_FALSE(a.arrived);
    ASSERT_TRUE(runUntil([&] { return a.arrived && b.arrived; }));
    for (const Answer* x : {&a, &b}) {
        EXPECT_FALSE(x->response.succeeded);
        EXPECT_EQ(x->response.status, 0);
        EXPECT_FALSE(x->response.error.empty());
        EXPECT_EQ(x->thread, std::this_thread::get_id());
        EXPECT_GT(x->frame, frameAtRequest);
    }
    EXPECT_EQ(engine::Log::count("Http: no transport installed"), 1u);
    EXPECT_EQ(server.requestCount(), 0);
    HttpRequester::clearCookies();  // nothing to clear, and no crash
}

TEST_F(HttpTest, ARequestKeepsItsTransportWhenTheHostReplacesIt) {
    auto state = std::make_shared<FakeTransport::State>();
    std::promise<void> open;
    state->open = open.get_future().share();
    Http::setTransport(std::make_unique<FakeTransport>(state));
    HttpRequester::clearCookies();
    EXPECT_EQ(state->cookieClears, 1);

    HttpRequester requester;
    Answer a;
    requester.get("http://example.invalid/levels", recordInto(a));
    // Without this wait the transport could be replaced before the worker entered get(), and the
    // test would not cover a swap during a transfer.
    state->entered.get_future().wait();
    Http::setTransport(nullptr);  // the worker still holds the fake
    open.set_value();
    ASSERT_TRUE(runUntil([&] { return a.arrived; }));
    EXPECT_TRUE(a.response.succeeded);
    EXPECT_EQ(a.response.body, "http://example.invalid/levels via fake");
    EXPECT_EQ(server.requestCount(), 0);
}

// Holds every request until opened, or until the pool shuts down.
class GatedTransport : public engine::HttpTransport {
public:
    // The counters and open are guarded by mutex while workers run. The tests read the counters
    // without it only after the workers have finished.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int entered = 0;
        bool open = false;
        int aborted = 0;
    };
    explicit GatedTransport(std::shared_ptr<State> state) : state_(std::move(state)) {}
    HttpResponse get(const std::string& url, const std::atomic<bool>& abort) override {
        // wait_for releases the lock while it sleeps, so several requests can be inside at once.
        // It wakes every millisecond because abort is a bare flag that does not signal the
        // condition variable.
        std::unique_lock<std::mutex> lock(state_->mutex);
        ++state_->entered;
        state_->changed.notify_all();
        while (!state_->open && !abort.load()) state_->changed.wait_for(lock, std::chrono::milliseconds(1));
        // An open gate wins over an abort: if both are set, the request still answers normally.
        if (!state_->open) {
            ++state_->aborted;
            return {false, 0, "", "aborted"};
        }
        return {true, 200, url, ""};
    }
    void clearCookies() override {}
    // Waits until n requests are inside get().
    static bool awaitEntered(State& s, int n) {
        std::unique_lock<std::mutex> lock(s.mutex);
        // Uses at least n, since further requests may enter before this thread wakes. False means
        // 10 seconds passed.
        return s.changed.wait_for(lock, std::chrono::seconds(10), [&] { return s.entered >= n; });
    }
    static void open(State& s) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.open = true;
        s.changed.notify_all();
    }

private:
    std::shared_ptr<State> state_;
};

// Threads of this process, from /proc.
int threadCount() {
    // Each thread has one entry under task; names starting with a dot are the folder's own
    // entries. If the folder cannot be opened the count is 0.
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// An HTTP answer and a background answer travel the same way: asked for in
// one frame's input, both ready before that frame's tasks, they come
// together in the next frame, in the order asked.
TEST(HttpThroughTheBackground, AnswersAskedForInAFramesInputComeInTheNextFrameInOrder) {
    engine::testing::Harness harness;
    auto state = std::make_shared<GatedTransport::State>();
    GatedTransport::open(*state);
    Http::setTransport(std::make_unique<GatedTransport>(state));
    engine::Scene* scene = engine::Scene::create();
    harness.runScene(scene);

    std::vector<std::string> got;
    HttpRequester http;
    engine::BackgroundRequester work;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](engine::KeyCode, engine::Event*) {
        http.get("http://example.invalid/first", [&got](const HttpResponse& r) { got.push_back(r.body); });
        work.run<std::string>([] { return std::string("hint"); },
                              [&got](std::string v) { got.push_back(v); });
        http.get("http://example.invalid/last", [&got](const HttpResponse& r) { got.push_back(r.body); });
        // With all three results finished inside the handler, the empty list checked below shows
        // that delivery waits for the next frame by rule, not because the work was slow.
        engine::Background::getInstance()->waitUntilIdle();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                                  scene);
    harness.keyPress(engine::KeyCode::H);
    EXPECT_TRUE(got.empty()) << "delivered in the frame that asked";
    harness.frame();
    EXPECT_EQ(got, (std::vector<std::string>{"http://example.invalid/first", "hint",
                                             "http://example.invalid/last"}));
}

// Every network thread stuck on a slow server: a hint still runs and comes.
TEST(HttpThroughTheBackground, AHintIsNotHeldUpBySlowRequests) {
    engine::testing::Harness harness;
    auto state = std::make_shared<GatedTransport::State>();
    Http::setTransport(std::make_unique<GatedTransport>(state));
    // Two more than there are network threads, so with every thread blocked two requests are left
    // waiting in the queue.
    const int requests = static_cast<int>(engine::Background::kNetworkThreads) + 2;
    int answered = 0;
    HttpRequester http;
    for (int i = 0; i < requests; ++i)
        http.get("http://example.invalid/slow", [&](const HttpResponse&) { ++answered; });
    ASSERT_TRUE(GatedTransport::awaitEntered(*state, static_cast<int>(engine::Background::kNetworkThreads)));

    int hint = 0;
    engine::BackgroundRequester work;
    work.run<int>([] { return 7; }, [&hint](int v) { hint = v; });
    // Waits for the work lane alone; the network lane cannot become idle while the gate is closed.
    engine::Background::getInstance()->waitUntilIdle(engine::Lane::Work);
    harness.frame();
    EXPECT_EQ(hint, 7);
    EXPECT_EQ(answered, 0);

    // The queued requests are served once the threads free up.
    GatedTransport::open(*state);
    HttpRequester::joinAll();
    harness.frame();
    EXPECT_EQ(answered, requests);
    EXPECT_EQ(state->entered, requests);
}

// The context goes with transfers in hand and more queued: the transfers are
// told to stop, nothing is delivered, and no worker thread is left.
TEST(HttpThroughTheBackground, ShutdownWithRequestsInFlightStopsAndJoinsEveryWorker) {
    const int before = threadCount();
    auto state = std::make_shared<GatedTransport::State>();
    auto captured = std::make_shared<int>(0);
    {
        // The block ends the context: the requesters go first, then the harness, in reverse order
        // of declaration. The checks after it need the workers to be gone.
        engine::testing::Harness harness;
        Http::setTransport(std::make_unique<GatedTransport>(state));
        HttpRequester http;
        const int requests = static_cast<int>(engine::Background::kNetworkThreads) + 2;
        for (int i = 0; i < requests; ++i)
            http.get("http://example.invalid/slow",
                     [captured](const HttpResponse&) { ADD_FAILURE() << "delivered"; });
        engine::BackgroundRequester work;
        work.run<int>([] { return 1; }, [captured](int) { ADD_FAILURE() << "delivered"; });
        ASSERT_TRUE(
            GatedTransport::awaitEntered(*state, static_cast<int>(engine::Background::kNetworkThreads)));
        EXPECT_GT(threadCount(), before);
    }
    EXPECT_EQ(state->aborted, static_cast<int>(engine::Background::kNetworkThreads));
    // With n threads, n requests entered and n were aborted; the two queued ones would raise
    // entered to n + 2 if a worker still picked them up.
    EXPECT_EQ(state->entered, state->aborted) << "a queued request was started during shutdown";
    EXPECT_EQ(captured.use_count(), 1) << "a callback outlived the context";
    EXPECT_EQ(threadCount(), before);
}

}  // namespace
