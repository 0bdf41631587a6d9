// The hint's figures: how long the solver takes for a hint from every
// shipped start position and from 200 positions reached by random play, how
// long one takes through the background service until it is delivered, and
// the resident memory the solver adds at its peak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/common/GameInstall.h"
#include "Catalogue.h"
#include "base/Random.h"
#include "services/Background.h"
#include "solver/Hint.h"
#include "testing/Harness.h"

using namespace levelkit;

namespace {

struct Position {
    bool gold = false;
    puzzle::ClassicState classic;
    puzzle::GoldState goldBoard;

    puzzle::Hint hint() const {
        return gold ? puzzle::goldHint(goldBoard) : puzzle::classicHint(classic);
    }
    bool turn(int d) { return (gold ? goldBoard.turn(d) : classic.turn(d)).moved; }
    bool won() const { return gold ? goldBoard.won() : classic.won(); }
};

Position startOf(const Level& level, bool gold) {
    Position p;
    p.gold = gold;
    p.classic = puzzle::ClassicState(level);
    p.goldBoard = puzzle::GoldState(level);
    p.goldBoard.formStartGold();
    return p;
}

std::vector<Level> load(const char* name) {
    std::vector<Level> levels;
    std::string error;
    loadCatalogue(std::string(QUENBO_RESOURCES_DIR) + "/" + name, modeForFile(name), levels, error);
    return levels;
}

std::vector<Position> shippedStarts() {
    std::vector<Position> out;
    for (const Level& l : load("levels.json")) out.push_back(startOf(l, false));
    for (const Level& l : load("levels_mode2.json")) out.push_back(startOf(l, true));
    return out;
}

// Random play from random shipped levels, stopping short of a win; half of
// each mode.
std::vector<Position> randomPositions() {
    const auto classic = load("levels.json");
    const auto gold = load("levels_mode2.json");
    engine::Random::seed(15);
    std::vector<Position> out;
    for (int n = 0; n < 200; ++n) {
        const bool isGold = n % 2 == 1;
        const auto& set = isGold ? gold : classic;
        const Level& level = set[static_cast<size_t>(engine::Random::intInRange(0, static_cast<int>(set.size()) - 1))];
        Position p = startOf(level, isGold);
        const int length = engine::Random::intInRange(1, level.par + 4);
        for (int k = 0; k < length; ++k) {
            Position next = p;
            if (next.turn(engine::Random::intInRange(1, 4)) && !next.won()) p = next;
        }
        out.push_back(p);
    }
    return out;
}

// Median and worst single hint over the set, in milliseconds.
void timeHints(benchmark::State& state, const std::vector<Position>& set) {
    std::vector<double> ms(set.size());
    for (auto _ : state) {
        for (size_t i = 0; i < set.size(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(set[i].hint());
            ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    state.counters["positions"] = static_cast<double>(set.size());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.back();
}

void BM_HintShippedStarts(benchmark::State& state) { timeHints(state, shippedStarts()); }
BENCHMARK(BM_HintShippedStarts)->Unit(benchmark::kMillisecond);

void BM_HintRandomPositions(benchmark::State& state) { timeHints(state, randomPositions()); }
BENCHMARK(BM_HintRandomPositions)->Unit(benchmark::kMillisecond);

// One hint from asking to the answer in hand on the main thread: the
// worker's hand-over included, frames left out (the answer is read in the
// next frame's task phase).
void BM_HintThroughTheBackground(benchmark::State& state) {
    engine::testing::Harness harness;
    const std::vector<Position> set = randomPositions();
    size_t i = 0;
    for (auto _ : state) {
        engine::BackgroundRequester requester;
        bool got = false;
        const Position p = set[i++ % set.size()];
        requester.run<puzzle::Hint>([p] { return p.hint(); }, [&got](puzzle::Hint) { got = true; });
        engine::Background::getInstance()->waitUntilIdle();
        harness.frame();
        if (!got) state.SkipWithError("answer not delivered in the next frame");
    }
}
BENCHMARK(BM_HintThroughTheBackground)->Unit(benchmark::kMicrosecond);

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

// The peak resident memory over every hint of both sets, above what the
// process held before: the high-water mark is reset first.
void BM_HintResidentMemory(benchmark::State& state) {
    std::vector<Position> all = shippedStarts();
    const std::vector<Position> random = randomPositions();
    all.insert(all.end(), random.begin(), random.end());
    double addedMb = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long base = statusKb("VmRSS");
        for (const Position& p : all) benchmark::DoNotOptimize(p.hint());
        const long peak = statusKb("VmHWM");
        addedMb = std::max(addedMb, (peak - base) / 1024.0);
    }
    state.counters["rss_added_MB"] = addedMb;
}
BENCHMARK(BM_HintResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
