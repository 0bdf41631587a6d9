// The seeded generator, the log and the retaining handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "EngineTestSupport.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceDifferentSeedDifferent) {
    Random::seed(42);
    std::vector<int> a;
    for (int i = 0; i < 100; ++i) a.push_back(Random::intInRange(0, 1000000));
    // Seeding again restarts the sequence from its beginning, whatever was drawn in between.
    Random::seed(42);
    std::vector<int> b;
    for (int i = 0; i < 100; ++i) b.push_back(Random::intInRange(0, 1000000));
    EXPECT_EQ(a, b);
    Random::seed(43);
    std::vector<int> c;
    for (int i = 0; i < 100; ++i) c.push_back(Random::intInRange(0, 1000000));
    EXPECT_NE(a, c);
}

TEST(Random, ClosedRangeIsCoveredEvenlyIncludingBothEnds) {
    Random::seed(7);
    std::map<int, int> hits;
    const int n = 60000;
    // The closed range -2 to 3 holds six values, so 60000 draws should give about 10000 each; the
    // check below allows 1000 either way. Six distinct keys with -2 and 3 at the ends rule out
    // both a missing end and a value outside.
    for (int i = 0; i < n; ++i) hits[Random::intInRange(-2, 3)]++;
    ASSERT_EQ(hits.size(), 6u);
    EXPECT_EQ(hits.begin()->first, -2);
    EXPECT_EQ(hits.rbegin()->first, 3);
    for (auto [value, count] : hits) EXPECT_NEAR(count, n / 6, n / 60) << value;

    EXPECT_EQ(Random::intInRange(5, 5), 5);
    EXPECT_EQ(Random::intInRange(9, 2), 9);  // empty range: lo
    bool low = false, high = false;
    for (int i = 0; i < 200; ++i) {
        // Two neighbouring values at the very bottom of the type: the result must still be
        // computed without overflow when lo is INT32_MIN. In 200 draws each of them is expected to
        // turn up.
        int v = Random::intInRange(INT32_MIN, INT32_MIN + 1);
        low |= v == INT32_MIN;
        high |= v == INT32_MIN + 1;
        // This range has 2^32 values, one more than a 32-bit unsigned count can hold.
        int w = Random::intInRange(INT32_MIN, INT32_MAX);  // the whole range must not overflow
        (void)w;
    }
    EXPECT_TRUE(low && high);
}

TEST(Log, TheRecordKeepsOnlyTheLatestLines) {
    Log::setEcho(false);
    Log::clear();
    const std::size_t written = Log::kKeptLines + 500;
    for (std::size_t i = 0; i < written; ++i) Log::writef("line %zu", i);
    const auto lines = Log::lines();
    ASSERT_EQ(lines.size(), Log::kKeptLines);
    EXPECT_EQ(lines.front(), "line 500");
    EXPECT_EQ(lines.back(), "line " + std::to_string(written - 1));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "line 499"), 0);
    Log::clear();
}

TEST(Log, KeepsLinesFromManyThreadsAndCountsFragments) {
    Log::setEcho(false);
    Log::clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i) Log::writef("thread %d line %d", t, i);
        });
    for (auto& th : threads) th.join();
    // Four threads write 250 lines each. The check needs Log::kKeptLines to be at least 1000; a
    // smaller limit would drop lines and fail here.
    EXPECT_EQ(Log::lines().size(), 1000u);
    EXPECT_EQ(Log::count("thread 2 "), 250u);
    EXPECT_TRUE(Log::contains("thread 3 line 249"));
    std::string big(3000, 'x');
    Log::writef("%s!", big.c_str());  // longer than the stack buffer
    EXPECT_TRUE(Log::contains(big + "!"));
    Log::clear();
    EXPECT_TRUE(Log::lines().empty());
    Log::setEcho(true);
}

TEST(Ref, HandleRetainsAndReleases) {
    struct Counted : Ref {
        int* alive;
        explicit Counted(int* a) : alive(a) { ++*alive; }
        ~Counted() override { --*alive; }
    };
    int alive = 0;
    {
        RefPtr<Counted> a = new Counted(&alive);  // creator's reference + handle's
        a->release();                             // drop the creator's
        EXPECT_EQ(a->getReferenceCount(), 1u);
        RefPtr<Counted> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // Moving hands the reference over: b becomes empty and the count stays at 2, where a copy
        // would have made it 3.
        RefPtr<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // Both handles already hold the same object, so the assignment must retain and release in
        // balance. Ending at 1 or 3 would later mean an early delete or a leak.
        c = a;  // self-assignment through another handle
        EXPECT_EQ(a->getReferenceCount(), 2u);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Ref, AHandleTakenWhileDyingDoesNotDestroyTwice) {
    // A destructor that calls a method guarding itself with a handle, as
    // call-backs do: the guard's release must not delete the object again.
    struct Guarded : Ref {
        // The counter lives in the test, not in the object, so it can still be read after the
        // object is gone.
        int* destroyed;
        explicit Guarded(int* d) : destroyed(d) {}
        // Called from the destructor, this handle takes the count up from zero and back down
        // again, which would normally trigger a delete.
        void guardedWork() { const RefPtr<Guarded> keep(this); }
        ~Guarded() override {
            guardedWork();
            ++*destroyed;
        }
    };
    Log::clear();
    int destroyed = 0;
    (new Guarded(&destroyed))->release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(Log::contains("Ref: release of an object that is being destroyed"));
}
