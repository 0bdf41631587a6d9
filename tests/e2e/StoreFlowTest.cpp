// The settings store as the binary meets a disk that refuses: a file-size
// limit (ulimit -f) at the win's save must not end the game, and the store
// on disk stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "../common/GamePoints.h"
#include "E2eSupport.h"
#include "json/Json.h"

using namespace e2e;

namespace {

struct LimitedRun {
    int status = -1;  // the exit code, or 128 + the signal
    std::string output;
};

// The binary with RLIMIT_FSIZE set in the child before exec and SIGXFSZ at
// its default, as a shell's `ulimit -f` leaves it. The output goes through a
// pipe, which the limit does not touch.
LimitedRun runWithFileSizeLimit(const std::vector<std::string>& args, rlim_t bytes) {
    const std::string binary = std::string(QUENBO_BINARY_DIR) + "/quenbo";
    std::vector<std::string> all{binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    LimitedRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(120);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        execv(binary.c_str(), argv.data());
        _exit(121);
    }
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// A win and a composed level's save both hit the limit: the game runs to the
// end of the script and exits 0, the store keeps its bytes, and the log
// names the error.
TEST(StoreFlow, UnderAFileSizeLimitTheWinIsNotSavedAndTheGameRunsOn) {
    const fs::path dir = outDir("file-size-limit");
    const fs::path settings = dir / "settings.json";
    const std::string before = "{\"tutorial\": true, \"Sounds\": false, \"lpass\": \"5\"}\n";
    std::ofstream(settings) << before;
    const gamepoints::GamePoints& p = gamepoints::measure({540, 960});
    auto tap = [](const gamepoints::Point& at) { return "tap " + at.str() + "\n"; };
    const fs::path script = writeScript(dir, "wait 0.2\n" + tap(p.classic) + "wait 0.5\n" + tap(p.firstCell) +
                                                 "wait 0.5\n" + gamepoints::swipesFor(solutionOf("levels.json", 0), p) +
                                                 "wait 1.6\n" + tap(p.winMenu) + "wait 0.5\n");
    const LimitedRun run = runWithFileSizeLimit({"--headless", "--size", "540x960", "--seed", "3", "--settings",
                                                 settings.string(), "--script", script.string()},
                                                before.size() - 1);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Could not save passed level 0"), std::string::npos) << run.output;
    EXPECT_EQ(slurp(settings), before);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace
