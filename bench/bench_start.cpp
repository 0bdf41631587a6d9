// The binary in a real window against the floor program (bench/floor): the
// time from the process start to its first frame on screen, and the
// resident memory on the main menu. Each run's stderr is read through a
// pipe until the line "First frame shown".
// run: xvfb-run -a build/<dir>/bench_start
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Run {
    double firstFrameMs = -1;  // -1: the line never came
    double peakMb = 0;
    int status = -1;
};

// Starts `args`, times the line "First frame shown" on its stderr, waits
// for it to end.
Run run(const std::vector<std::string>& args) {
    Run out;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return out;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return out;
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (out.firstFrameMs < 0 && seen.find("First frame shown") != std::string::npos)
            out.firstFrameMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    close(pipeFds[0]);
    int wstatus = 0;
    struct rusage usage {};
    wait4(pid, &wstatus, 0, &usage);
    out.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    out.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return out;
}

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("quenbo-bench-start-" + std::to_string(getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
    // The game on its main menu for `seconds`, then out.
    std::vector<std::string> game(double seconds) const {
        std::ofstream(dir / "settings.json") << R"({"tutorial": true})";
        std::ofstream(dir / "script.txt") << "wait " << seconds << "\n";
        return {std::string(QUENBO_BINARY_DIR) + "/quenbo", "--settings", (dir / "settings.json").string(),
                "--script", (dir / "script.txt").string()};
    }
};

std::vector<std::string> floorStart() {
    return {std::string(QUENBO_BINARY_DIR) + "/floor_sdl", "start",
            std::string(QUENBO_RESOURCES_DIR) + "/Medium/MainMenuHeaderLogo.png",
            std::string(QUENBO_RESOURCES_DIR) + "/fonts/hamburg-demibold.ttf"};
}

void startToFirstFrame(benchmark::State& state, bool game) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Scratch scratch;
    const std::vector<std::string> args = game ? scratch.game(0.05) : floorStart();
    double peak = 0;
    for (auto _ : state) {
        const Run r = run(args);
        if (r.firstFrameMs < 0 || r.status != 0) {
            state.SkipWithError("no first frame");
            return;
        }
        state.SetIterationTime(r.firstFrameMs / 1000.0);
        peak = std::max(peak, r.peakMb);
    }
    state.counters["peak_MB"] = peak;
}

// Two seconds on the main menu: the process's peak resident memory.
void mainMenuMemory(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Scratch scratch;
    const auto args = scratch.game(2.0);
    double peak = 0;
    for (auto _ : state) {
        const Run r = run(args);
        if (r.status != 0) {
            state.SkipWithError("the game did not end cleanly");
            return;
        }
        peak = std::max(peak, r.peakMb);
    }
    state.counters["peak_MB"] = peak;
}

}  // namespace

BENCHMARK_CAPTURE(startToFirstFrame, game, true)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToFirstFrame, floor_png_ttf, false)
    ->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(mainMenuMemory)->Iterations(2)->Unit(benchmark::kMillisecond);
