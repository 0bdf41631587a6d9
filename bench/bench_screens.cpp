// The game's screens: start-up to the main menu's first drawn frame, one
// frame of a real 5 x 5 play screen at rest, and the binary's peak memory
// while a 5 x 5 level is played to its win.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/common/GamePoints.h"
#include "App/GameApplication.h"
#include "Data/LevelsDataModel.h"
#include "Engine.h"
#include "Play/LevelScene.h"
#include "backends/null/NullRenderer.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"
#include "testing/Harness.h"

extern char** environ;

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh engine each round, so every picture and font is loaded again;
// timed from the application's creation to the end of the first frame.
void BM_StartupToMainMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        gamepoints::resetGameSingletons();
        auto harness = std::make_unique<engine::testing::Harness>(engine::testing::HarnessConfig{.pixels = true});
        state.ResumeTiming();
        std::unique_ptr<GameApplication> app = quenboApplicationInit();
        app->applicationDidFinishLaunching();
        harness->frame();
        state.PauseTiming();
        app.reset();
        harness.reset();
        gamepoints::resetGameSingletons();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToMainMenuFrame)->Unit(benchmark::kMillisecond);

// The first 5 x 5 classic level.
int firstFiveByFive(LevelsDataModel& levels) {
    for (int i = 0; i < levels.getNumberOfLevels(); ++i)
        if (levels.getLevelDataAtIndex(i)->getValues().contents.cells.size() == 25) return i;
    return 0;
}

void BM_LevelSceneFrameAtRest(benchmark::State& state) {
    gamepoints::resetGameSingletons();
    {
        engine::testing::Harness harness;
        auto space = MRSpaceDirector::getInstance();
        Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
        Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
        LevelsDataModel levels(DATA_SOURCE_FILE, "levels.json");
        levels.loadData();
        const int index = firstFiveByFive(levels);
        harness.runScene(LevelScene::LevelSceneWithData(levels.getPlayableLevelAtIndex(index)));
        harness.advance(2.0);  // past the entry animations
        Director* d = Director::getInstance();
        for (auto _ : state) d->mainLoop(1.0f / 60);
        if (auto* null = harness.nullRenderer()) {
            state.counters["quads"] = static_cast<double>(null->quads());
            state.counters["texts"] = static_cast<double>(null->texts());
        }
        state.counters["actions"] = static_cast<double>(d->getActionManager()->size());
        state.counters["level"] = index + 1;
    }
    gamepoints::resetGameSingletons();
}
BENCHMARK(BM_LevelSceneFrameAtRest);

// The binary, headless, plays a 5 x 5 level from its solution; its peak
// resident memory comes from the kernel's account of the child.
void BM_PeakMemoryPlayingFiveByFive(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("quenbo-bench-mem-" + std::to_string(getpid()));
    fs::create_directories(dir);
    int index = 0;
    std::string solution;
    {
        engine::Context context;  // the catalogue is read through its Files
        LevelsDataModel levels(DATA_SOURCE_FILE, "levels.json");
        Files::getInstance()->setResourceRoot(QUENBO_RESOURCES_DIR);
        levels.loadData();
        index = firstFiveByFive(levels);
        solution = levels.getLevelDataAtIndex(index)->getSolution().value_or("");
    }
    // Every level up to this one passed: the grid opens on its page, in its first cell.
    std::string passed;
    for (int i = 0; i <= index; ++i) passed += (i ? "," : "") + std::to_string(i);
    const gamepoints::GamePoints p = gamepoints::measure({540, 960});
    {
        std::ofstream script(dir / "script.txt");
        script << "wait 0.2\ntap " << p.classic.str() << "\nwait 0.5\ntap " << p.firstCell.str() << "\nwait 0.5\n"
               << gamepoints::swipesFor(solution, p) << "wait 1.6\nshot won\n";
    }
    const std::string binary = std::string(QUENBO_BINARY_DIR) + "/quenbo";
    long peakKb = 0;
    int status = -1;
    for (auto _ : state) {
        std::ofstream(dir / "settings.json") << "{\"tutorial\": true, \"lpass\": \"" << passed << "\"}";
        std::vector<std::string> args{binary, "--headless", "--size", "540x960", "--settings",
                                      (dir / "settings.json").string(), "--shots", dir.string(),
                                      "--script", (dir / "script.txt").string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            state.SkipWithError("cannot start the binary");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        int wstatus = 0;
        struct rusage usage {};
        wait4(pid, &wstatus, 0, &usage);
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    // The win alert's bookkeeping counts the win: proof the level was won.
    rapidjson::Document after;
    std::ifstream in(dir / "settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool won = json::parse(text, after) && after.IsObject() &&
                     after.HasMember(SettingsKeys::numOfPassedLevelsKey.name) &&
                     after[SettingsKeys::numOfPassedLevelsKey.name].IsInt() &&
                     after[SettingsKeys::numOfPassedLevelsKey.name].GetInt() == 1;
    if (status != 0 || !won) state.SkipWithError("the scripted run did not win its level");
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["level"] = index + 1;
    fs::remove_all(dir);
}
BENCHMARK(BM_PeakMemoryPlayingFiveByFive)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
