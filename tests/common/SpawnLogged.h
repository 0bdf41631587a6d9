#pragma once
// Starting a built program directly (no shell) with its stdout and stderr
// in a log file, for the suites that run the binaries.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/TempDir.h"

extern char** environ;

namespace spawned {

struct Run {
    int status = -1;     // the exit code or 128 + the signal; -1 not started, -2 stopped at the limit
    std::string output;  // stdout and stderr
};

// Runs argv[0] with argv, the environment `env` in place of ours when
// given. With a limit, a run that takes longer is killed: a hang is a
// failure, not a stuck suite.
inline Run runLogged(const std::vector<std::string>& argv, const std::filesystem::path& log,
                     const std::vector<std::string>* env = nullptr,
                     std::chrono::milliseconds limit = std::chrono::milliseconds::zero()) {
    std::vector<std::string> args = argv, envCopy;
    std::vector<char*> argp, envp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    if (env) {
        envCopy = *env;
        for (auto& e : envCopy) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    Run run;
    const int started =
        posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argp.data(), env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        run.output = "cannot start " + args[0];
        return run;
    }
    int wstatus = 0;
    if (limit == std::chrono::milliseconds::zero()) {
        waitpid(pid, &wstatus, 0);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (waitpid(pid, &wstatus, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &wstatus, 0);
                run.status = -2;
                run.output = engine::testing::readBytes(log.string());
                return run;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.output = engine::testing::readBytes(log.string());
    return run;
}

}  // namespace spawned
