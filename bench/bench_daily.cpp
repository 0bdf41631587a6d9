// The daily puzzle's making: every day of ten years from 2027-01-01, both
// modes, each generated and proven as the game does it. Reports the median
// and the worst single day; the game's goal is under 50 ms worst. And the
// level codes: encoding and decoding every shipped level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "code/LevelCode.h"
#include "generator/Daily.h"

using namespace levelkit;

namespace {

constexpr int kDays = 3650;

void BM_DailyTenYears(benchmark::State& state) {
    const Mode mode = state.range(0) ? Mode::Gold : Mode::Classic;
    const int64_t first = dayNumber({2027, 1, 1});
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int64_t d = first; d < first + kDays; ++d) {
            const auto t = std::chrono::steady_clock::now();
            const DailyPuzzle p = dailyPuzzle(mode, d);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
            benchmark::DoNotOptimize(p.code);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["worst_ms"] = ms.back();
    state.counters["days"] = static_cast<double>(ms.size());
}
BENCHMARK(BM_DailyTenYears)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<Level> load(const char* name) {
    std::vector<Level> levels;
    std::string error;
    loadCatalogue(std::string(QUENBO_RESOURCES_DIR) + "/" + name, modeForFile(name), levels, error);
    return levels;
}

// Encode then decode every shipped level of both modes.
void BM_CodeRoundTripShipped(benchmark::State& state) {
    const auto classic = load("levels.json");
    const auto gold = load("levels_mode2.json");
    for (auto _ : state) {
        int same = 0;
        for (const Level& l : classic)
            same += puzzle::code::decode(puzzle::code::encode(l, false)).verdict == puzzle::code::Verdict::Ok;
        for (const Level& l : gold)
            same += puzzle::code::decode(puzzle::code::encode(l, true)).verdict == puzzle::code::Verdict::Ok;
        benchmark::DoNotOptimize(same);
    }
    state.counters["levels"] = static_cast<double>(classic.size() + gold.size());
}
BENCHMARK(BM_CodeRoundTripShipped)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
