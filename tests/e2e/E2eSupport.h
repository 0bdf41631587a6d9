#pragma once
// Running the built quenbo binary headless with scripts, for the end-to-end
// suites.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace e2e {

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

inline fs::path outDir(const std::string& name) {
    fs::path dir = fs::path(QUENBO_TEST_OUTPUT_DIR) / "e2e" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the binary directly (no shell) with `args` and, when given, the
// environment `env` instead of ours.
inline RunResult runQuenbo(const std::vector<std::string>& args, const fs::path& dir, const std::vector<std::string>* env = nullptr) {
    const std::string binary = std::string(QUENBO_BINARY_DIR) + "/quenbo";
    const fs::path log = dir / "output.txt";
    std::vector<std::string> all{binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy;
    std::vector<char*> envp;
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
    RunResult run;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), env ? envp.data() : environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        run.output = "cannot start " + binary;
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.output = slurp(log);
    return run;
}

inline fs::path writeScript(const fs::path& dir, const std::string& text) {
    fs::path p = dir / "script.txt";
    std::ofstream(p) << text;
    return p;
}

inline std::vector<std::string> headless(const fs::path& dir, const fs::path& script) {
    return {"--headless", "--size", "270x480", "--seed", "7", "--settings", (dir / "settings.json").string(),
            "--shots", (dir / "shots").string(), "--script", script.string()};
}

}  // namespace e2e
