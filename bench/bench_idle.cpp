// The desktop loop in real time: CPU of a play screen at rest and of a
// tutorial (its arrow always moves) over 10 s each, and the time from an
// injected key press to the first frame handed to the renderer after it.
// Beside them the floor program (bench/floor) presenting one filled
// rectangle a frame for 10 s on the same display: cpu_ms_per_frame of the
// two, from one run, is the animated frame's ratio.
// Meant for a real display; run: xvfb-run -a build/<dir>/bench_idle
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Data/LevelsDataModel.h"
#include "Play/LevelScene.h"
#include "Play/TutorialPage.h"
#include "Services/GameServices.h"
#include "Services/MRSpaceDirector.h"
#include "Widgets/Page.h"
#include "backends/sdl/SdlHost.h"
#include "backends/sdl/TtfFontMetrics.h"
#include "base/Context.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "services/Files.h"

extern char** environ;

using namespace engine;

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Game {
    Context context;
    std::unique_ptr<sdl::SdlHost> host;
    std::unique_ptr<TtfFontMetrics> metrics = std::make_unique<TtfFontMetrics>();
    Game() {
        Files::getInstance()->setResourceRoot(QUENBO_RESOURCES_DIR);
        Label::setFontMetrics(metrics.get());
        std::string error;
        host = sdl::SdlHost::create({}, Application::PixelFormat{}, error);
        if (host) host->installServices(false);
        // The game's services, as the application installs them.
        installGameServices(context);
        installGameAudio(context);
        // The size class's pictures, as start-up installs them.
        auto space = MRSpaceDirector::getInstance();
        Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
        Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
    }
    ~Game() {
        Director::reset();
        AutoreleasePool::getInstance().clear();
        Texture::clearCache();
        host.reset();
        Label::setFontMetrics(nullptr);
        MRSpaceDirector::resetForTests();
    }
};

Scene* playScreen() {
    LevelsDataModel catalogue(DATA_SOURCE_FILE, "levels.json");
    catalogue.loadData();
    return LevelScene::LevelSceneWithData(catalogue.getPlayableLevelAtIndex(20));
}

Uint32 quitLater(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

// 10 s of run(); the share of one core the process used.
void cpuOver10s(benchmark::State& state, bool tutorial) {
    for (auto _ : state) {
        Game g;
        if (!g.host) {
            state.SkipWithError("no display (run under xvfb-run)");
            return;
        }
        Director::getInstance()->runWithScene(Page::createScene());
        Director::getInstance()->pushScene(tutorial ? TutorialPage::createTutorial(0) : playScreen());
        const auto drawnBefore = Director::getInstance()->getDrawnFrames();
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        SDL_AddTimer(10000, quitLater, nullptr);
        g.host->run();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - cpu0) / wall;
        const double frames = static_cast<double>(Director::getInstance()->getDrawnFrames() - drawnBefore);
        state.counters["frames_drawn"] = frames;
        state.counters["cpu_ms_per_frame"] = frames > 0 ? 1000.0 * (cpuSeconds() - cpu0) / frames : 0;
    }
}

// The floor program for 10 s: its CPU (the kernel's account of the child)
// over the frames it presented.
void floorFillRect(benchmark::State& state) {
    const std::string binary = std::string(QUENBO_BINARY_DIR) + "/floor_sdl";
    const std::string out = (std::filesystem::temp_directory_path() / ("floor-" + std::to_string(getpid()))).string();
    for (auto _ : state) {
        std::vector<std::string> args{binary, "fill", "10"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            state.SkipWithError("cannot start floor_sdl");
            return;
        }
        int wstatus = 0;
        struct rusage u {};
        wait4(pid, &wstatus, 0, &u);
        long frames = 0;
        std::ifstream in(out);
        std::string word;
        in >> word >> frames;
        std::filesystem::remove(out);
        if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0 || frames <= 0) {
            state.SkipWithError("floor_sdl failed (run under xvfb-run)");
            return;
        }
        const double cpu = u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
        state.counters["cpu_percent"] = 100.0 * cpu / 10.0;
        state.counters["frames_drawn"] = static_cast<double>(frames);
        state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / static_cast<double>(frames);
    }
}

std::atomic<Uint64> pressedAt{0};
std::atomic<int> presses{0};

// Right, then Left: level 21 opens with a move right, so each is a move.
Uint32 pressKey(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = presses++ % 2 == 0 ? SDLK_RIGHT : SDLK_LEFT;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    pressedAt = SDL_GetPerformanceCounter();
    SDL_PushEvent(&e);
    return 0;
}

// From the key press pushed on SDL's queue while the loop sleeps to the
// return of the first frame handed to the renderer after it; 0.6 s apart,
// so each move is over and the loop asleep before the next press.
void keyToFrame(benchmark::State& state) {
    Game g;
    if (!g.host) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Director::getInstance()->runWithScene(Page::createScene());
    Director::getInstance()->pushScene(playScreen());
    constexpr int kPresses = 10;
    std::vector<double> ms;
    g.host->setFrameObserver([&] {
        const Uint64 at = pressedAt.exchange(0);
        if (at == 0) return;
        ms.push_back(1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - at) /
                     static_cast<double>(SDL_GetPerformanceFrequency()));
        if (static_cast<int>(ms.size()) == kPresses) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        } else {
            SDL_AddTimer(600, pressKey, nullptr);
        }
    });
    for (auto _ : state) {
        SDL_AddTimer(600, pressKey, nullptr);
        g.host->run();
    }
    double sum = 0, worst = 0;
    for (double m : ms) {
        sum += m;
        worst = std::max(worst, m);
    }
    state.counters["presses"] = static_cast<double>(ms.size());
    state.counters["mean_ms"] = ms.empty() ? 0 : sum / static_cast<double>(ms.size());
    state.counters["worst_ms"] = worst;
    state.counters["frame_ms"] = 1000.0 * Director::getInstance()->getAnimationInterval();
}

}  // namespace

BENCHMARK_CAPTURE(cpuOver10s, play_screen_at_rest, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(cpuOver10s, tutorial_arrow, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(floorFillRect)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(keyToFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
