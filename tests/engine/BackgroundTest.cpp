// Background work: the job runs off the main thread, the answer comes on
// the main thread in a later frame, and a requester that is gone or has
// cancelled gets nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Engine.h"
#include "testing/Harness.h"

using namespace engine;

namespace {

// The parameter picks the mode: true runs jobs inline on the caller's thread, false hands them to
// another thread. Each TEST_P below runs once per mode, so its checks must hold for both.
class BackgroundTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        harness = std::make_unique<engine::testing::Harness>();
        Background::getInstance()->setInline(GetParam());
    }
    // Every job handed over has run; its answer is due in the next frame.
    void settle() { Background::getInstance()->waitUntilIdle(); }

    std::unique_ptr<engine::testing::Harness> harness;
};

}  // namespace

TEST_P(BackgroundTest, TheAnswerComesOnTheMainThreadInALaterFrame) {
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id ranOn, deliveredOn;
    int answer = 0;
    BackgroundRequester requester;
    // The first function is the job and the second receives its result. In threaded mode ranOn is
    // written from another thread with no lock, so the test reads it after settle() and a frame
    // have passed.
    requester.run<int>(
        [&ranOn] {
            ranOn = std::this_thread::get_id();
            return 42;
        },
        [&](int v) {
            answer = v;
            deliveredOn = std::this_thread::get_id();
        });
    EXPECT_TRUE(requester.waiting());
    // Finishing the job is not delivery. The answer stays 0 until a frame runs, even inline, where
    // the job needs no other thread.
    settle();
    EXPECT_EQ(answer, 0) << "delivered inside run() or between frames";
    harness->frame();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(deliveredOn, main);
    EXPECT_EQ(ranOn == main, GetParam()) << "inline jobs run on the caller's thread, the others off it";
    EXPECT_FALSE(requester.waiting());
}

// Asked from a frame's input (a key, a tap) and finished before that frame
// runs its tasks: the answer still waits for the next frame.
TEST_P(BackgroundTest, AnAnswerAskedForInAFramesInputComesInTheNextFrame) {
    Scene* scene = Scene::create();
    harness->runScene(scene);
    int answer = 0;
    // Declared outside the key handler because it has to outlive it: a requester destroyed at the
    // end of the handler would drop its answer.
    BackgroundRequester requester;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode, Event*) {
        requester.run<int>([] { return 42; }, [&answer](int v) { answer = v; });
        // Waiting inside the handler forces the tightest timing, with the answer ready before the
        // asking frame reaches its tasks. Without it a slow job could pass the test by finishing
        // late.
        settle();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    harness->keyPress(KeyCode::H);
    EXPECT_EQ(answer, 0) << "delivered in the frame that asked";
    EXPECT_TRUE(requester.waiting());
    harness->frame();
    EXPECT_EQ(answer, 42);
}

TEST_P(BackgroundTest, AnswersComeInTheOrderAskedFor) {
    std::vector<int> got;
    BackgroundRequester requester;
    // Each job captures i by value, since the loop variable has moved on or is gone by the time a
    // threaded job reads it.
    for (int i = 0; i < 5; ++i) requester.run<int>([i] { return i; }, [&got](int v) { got.push_back(v); });
    settle();
    harness->frame();
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_P(BackgroundTest, AGoneOrCancelledRequesterGetsNothing) {
    // Its use count reveals whether the dropped callback still exists: the copy inside the
    // callback adds one, and the count falls back to 1 when the callback is destroyed.
    auto captured = std::make_shared<int>(7);
    int delivered = 0;
    {
        BackgroundRequester gone;
        gone.run<int>([] { return 1; }, [&delivered, captured](int) { ++delivered; });
    }
    BackgroundRequester cancelled;
    cancelled.run<int>([] { return 2; }, [&delivered](int) { ++delivered; });
    cancelled.cancel();
    EXPECT_FALSE(cancelled.waiting());
    // Asked again after the cancel: only this answer comes.
    cancelled.run<int>([] { return 3; }, [&delivered](int v) { delivered += v * 10; });
    settle();
    // The second frame would catch an answer that is delivered late or twice.
    harness->frames(2);
    EXPECT_EQ(delivered, 30);
    EXPECT_EQ(captured.use_count(), 1) << "the dropped answer's callback was not released";
}

INSTANTIATE_TEST_SUITE_P(ThreadedAndInline, BackgroundTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "inline" : "threaded"); });

TEST(BackgroundTeardown, TheContextWaitsForTheJobInHand) {
    // The flags are shared pointers so that the job owns them too and they stay valid whatever
    // order the scope below is torn down in.
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        engine::testing::Harness harness;
        BackgroundRequester requester;
        requester.run<int>(
            [started, finished] {
                started->store(true);
                // The pause keeps the job running while the scope closes. The test first waits for
                // started, so teardown meets a job in progress and not one still queued, and
                // finished can be true afterwards only if teardown waited for it.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                finished->store(true);
                return 0;
            },
            [](int) { ADD_FAILURE() << "delivered after the context was gone"; });
        while (!started->load()) std::this_thread::yield();
    }
    EXPECT_TRUE(finished->load());
}

namespace {

// A remote worker the test answers by hand: it keeps what was posted.
struct HeldRemote : RemoteJobs {
    struct Job {
        std::string kind, request;
        std::function<void(std::string)> answer;
    };
    // Borrowed from the test, so the vector must outlive this object.
    std::vector<Job>* jobs;
    explicit HeldRemote(std::vector<Job>* j) : jobs(j) {}
    // The unnamed parameter is the local handler. It is ignored here, which is how the test can
    // tell that a remote replaces local work.
    void post(const std::string& kind, const std::string& request, std::function<std::string(const std::string&)>,
              std::function<void(std::string)> answer) override {
        jobs->push_back({kind, request, std::move(answer)});
    }
};

}  // namespace

TEST(BackgroundNamedJobs, WithoutARemoteTheLocalHandlerRunsOffTheMainThread) {
    engine::testing::Harness harness;
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id ranOn;
    std::string reply;
    BackgroundRequester requester;
    requester.runNamed(
        "echo", "abc",
        [&ranOn](const std::string& request) {
            ranOn = std::this_thread::get_id();
            return request + "!";
        },
        [&reply](std::string r) { reply = std::move(r); });
    Background::getInstance()->waitUntilIdle();
    // A named job follows the same rule as run(): the reply is ready but waits for a frame.
    EXPECT_EQ(reply, "");
    harness.frame();
    EXPECT_EQ(reply, "abc!");
    EXPECT_NE(ranOn, main);
}

TEST(BackgroundNamedJobs, ARemoteTakesTheJobAndItsReplyComesAFrameAfterTheAnswer) {
    engine::testing::Harness harness;
    std::vector<HeldRemote::Job> posted;
    Background::getInstance()->setRemote(std::make_unique<HeldRemote>(&posted));
    bool ranHere = false;
    std::vector<std::string> replies;
    BackgroundRequester requester, dropped;
    auto local = [&ranHere](const std::string&) {
        ranHere = true;
        return std::string("local");
    };
    requester.runNamed("hint", "c 3 0", local, [&replies](std::string r) { replies.push_back(r); });
    dropped.runNamed("hint", "g 3 0", local, [&replies](std::string r) { replies.push_back("dropped " + r); });
    // Jobs are posted during runNamed itself, so no wait or frame is needed before looking at
    // them.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].kind, "hint");
    EXPECT_EQ(posted[0].request, "c 3 0");
    harness.frame();
    EXPECT_TRUE(requester.waiting()) << "nothing answered yet";
    // The second job is cancelled and then answered first, so the test covers both a late answer
    // to a cancelled requester and answers that arrive out of order. Just "1 3 7" may come
    // through.
    dropped.cancel();
    posted[1].answer("late");
    posted[0].answer("1 3 7");
    EXPECT_TRUE(replies.empty()) << "handed over inside the answer";
    harness.frame();
    EXPECT_EQ(replies, std::vector<std::string>{"1 3 7"});
    EXPECT_FALSE(requester.waiting());
    EXPECT_FALSE(ranHere);
    // The remote points at posted, which is declared after the harness and so is destroyed before
    // it. Taking the remote away here ends that link while the vector still exists.
    Background::getInstance()->setRemote(nullptr);
}
