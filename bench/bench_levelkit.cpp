// levelkit's figures: proving the shipped catalogues, solving their hardest
// levels, and generating 160 levels per mode.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Catalogue.h"
#include "Generator.h"
#include "Grader.h"
#include "Replay.h"
#include "Solver.h"

using namespace levelkit;

namespace {

std::vector<Level> load(const char* name) {
    std::vector<Level> levels;
    std::string error;
    loadCatalogue(std::string(QUENBO_RESOURCES_DIR) + "/" + name, modeForFile(name), levels, error);
    return levels;
}

// What `levelkit verify` does for every record: solve, then replay.
void BM_VerifyShippedCatalogues(benchmark::State& state) {
    const auto classic = load("levels.json");
    const auto gold = load("levels_mode2.json");
    for (auto _ : state) {
        int proven = 0;
        for (const Level& l : classic) proven += solve(l, Mode::Classic).par == l.par;
        for (const Level& l : gold) proven += solve(l, Mode::Gold).par == l.par;
        for (const Level& l : classic) proven += replay(l, Mode::Classic, l.solution).wonAt == l.par;
        for (const Level& l : gold) proven += replay(l, Mode::Gold, l.solution).wonAt == l.par;
        benchmark::DoNotOptimize(proven);
    }
    state.counters["levels"] = static_cast<double>(classic.size() + gold.size());
}
BENCHMARK(BM_VerifyShippedCatalogues)->Unit(benchmark::kMillisecond);

void BM_SolveLastChapter(benchmark::State& state) {
    const Mode mode = state.range(0) ? Mode::Gold : Mode::Classic;
    const auto all = load(state.range(0) ? "levels_mode2.json" : "levels.json");
    const std::vector<Level> last(all.end() - 16, all.end());
    for (auto _ : state)
        for (const Level& l : last) benchmark::DoNotOptimize(solve(l, mode).par);
}
BENCHMARK(BM_SolveLastChapter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GradeCatalogue(benchmark::State& state) {
    const Mode mode = state.range(0) ? Mode::Gold : Mode::Classic;
    const auto all = load(state.range(0) ? "levels_mode2.json" : "levels.json");
    for (auto _ : state)
        for (const Level& l : all) benchmark::DoNotOptimize(gradeLevel(l, mode).score);
}
BENCHMARK(BM_GradeCatalogue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Generate160(benchmark::State& state) {
    const Mode mode = state.range(0) ? Mode::Gold : Mode::Classic;
    for (auto _ : state) {
        GenerateStats stats;
        benchmark::DoNotOptimize(generateLevels(mode, 160, 1, stats).size());
    }
}
BENCHMARK(BM_Generate160)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
