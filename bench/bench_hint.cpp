// The hint's figures: how long the solver takes for a hint from every
// shipped start position and from the broad set of positions play reaches
// (PlayedPositions.h) and far from a win, how many of them it answers "not
// found" or "no way", how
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
#include "PlayedPositions.h"
#include "services/Background.h"
#include "solver/Hint.h"
#include "solver/HintRequest.h"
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

// The broad set: every shipped level's start and random play of up to 60
// moves from each, undos and dead ends included; one mode or both.
enum class Modes { Both, Classic, Gold };
std::vector<Position> ofModes(const std::vector<PlayedPosition>& set, Modes modes) {
    std::vector<Position> out;
    for (const PlayedPosition& played : set) {
        if ((modes == Modes::Classic && played.mode != Mode::Classic) ||
            (modes == Modes::Gold && played.mode != Mode::Gold))
            continue;
        Position p;
        p.gold = played.mode == Mode::Gold;
        p.classic = played.classic;
        p.goldBoard = played.gold;
        out.push_back(p);
    }
    return out;
}

std::vector<Position> broadSet(Modes modes = Modes::Both, const PlayedSetOptions& options = {}) {
    std::string error;
    return ofModes(shippedPlayedPositions(QUENBO_RESOURCES_DIR, error, options), modes);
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
    int notFound = 0, noWay = 0, mostLeft = 0;
    for (const Position& p : set) {
        const puzzle::Hint h = p.hint();
        if (h.kind == puzzle::Hint::Kind::NotFound) ++notFound;
        if (h.kind == puzzle::Hint::Kind::NoWay) ++noWay;
        mostLeft = std::max(mostLeft, h.remaining);
    }
    state.counters["not_found"] = notFound;
    state.counters["no_way"] = noWay;
    state.counters["most_moves_left"] = mostLeft;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    state.counters["positions"] = static_cast<double>(set.size());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.back();
}

void BM_HintShippedStarts(benchmark::State& state) { timeHints(state, shippedStarts()); }
BENCHMARK(BM_HintShippedStarts)->Unit(benchmark::kMillisecond);

void BM_HintPlayedPositions(benchmark::State& state) { timeHints(state, broadSet()); }
BENCHMARK(BM_HintPlayedPositions)->Unit(benchmark::kMillisecond);
void BM_HintPlayedClassic(benchmark::State& state) { timeHints(state, broadSet(Modes::Classic)); }
BENCHMARK(BM_HintPlayedClassic)->Unit(benchmark::kMillisecond);
void BM_HintPlayedGold(benchmark::State& state) { timeHints(state, broadSet(Modes::Gold)); }
BENCHMARK(BM_HintPlayedGold)->Unit(benchmark::kMillisecond);

// A wider draw of the same kind, other seed: 24 plays from every level.
void BM_HintPlayedWide(benchmark::State& state) {
    PlayedSetOptions wide;
    wide.seed = 2025;
    wide.walksPerLevel = 24;
    timeHints(state, broadSet(state.range(0) ? Modes::Gold : Modes::Classic, wide));
}
BENCHMARK(BM_HintPlayedWide)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Far from a win: plays of 60 to 200 moves from every level, half kept
// winnable and as far from the win as a move can take them, half random
// with undos and dead ends; 8 plays a level. Classic, then gold.
void BM_HintFarPositions(benchmark::State& state) {
    std::string error;
    const std::vector<PlayedPosition> far = farPlayedPositions(QUENBO_RESOURCES_DIR, error, 60, 8);
    timeHints(state, ofModes(far, state.range(0) ? Modes::Gold : Modes::Classic));
}
BENCHMARK(BM_HintFarPositions)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// One hint from asking to the answer in hand on the main thread: the
// worker's hand-over included, frames left out (the answer is read in the
// next frame's task phase).
void BM_HintThroughTheBackground(benchmark::State& state) {
    engine::testing::Harness harness;
    const std::vector<Position> set = broadSet();
    size_t i = 0;
    for (auto _ : state) {
        engine::BackgroundRequester requester;
        bool got = false;
        const Position p = set[i++ % set.size()];
        // As the play screens ask: the position as text, answered as text.
        const std::string request =
            p.gold ? puzzle::hintRequest(p.goldBoard) : puzzle::hintRequest(p.classic);
        requester.runNamed(puzzle::kHintJob, request, puzzle::answerHintRequest, [&got](std::string) { got = true; });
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
    const std::vector<Position> played = broadSet();
    all.insert(all.end(), played.begin(), played.end());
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
