// Runs the built quenbo binary headless with scripts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sdl/SdlBackend.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "testing/Harness.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

fs::path outDir(const std::string& name) {
    fs::path dir = fs::path(QUENBO_TEST_OUTPUT_DIR) / "e2e" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the binary directly (no shell) with `args` and, when given, the
// environment `env` instead of ours.
RunResult runQuenbo(const std::vector<std::string>& args, const fs::path& dir, const std::vector<std::string>* env = nullptr) {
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

fs::path writeScript(const fs::path& dir, const std::string& text) {
    fs::path p = dir / "script.txt";
    std::ofstream(p) << text;
    return p;
}

std::vector<std::string> headless(const fs::path& dir, const fs::path& script) {
    return {"--headless", "--size", "270x480", "--seed", "7", "--settings", (dir / "settings.json").string(),
            "--shots", (dir / "shots").string(), "--script", script.string()};
}

TEST(QuenboBinary, ScriptWithEveryCommandRunsAndWritesShots) {
    const fs::path dir = outDir("every-command");
    const fs::path script = writeScript(dir,
                                        "# every command once\n"
                                        "wait 0.5\n"
                                        "shot start\n"
                                        "tap 135 240   # the middle\n"
                                        "swipe 135 240 right\n"
                                        "swipe 135 240 up 40\n"
                                        "drag 10 10 200 400 0.25\n"
                                        "\n"
                                        "back\n"
                                        "wait 0\n"
                                        "shot end\n");
    RunResult run = runQuenbo(headless(dir, script), dir);
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"start", "end"}) {
        const fs::path shot = dir / "shots" / (std::string(name) + ".png");
        ASSERT_TRUE(fs::exists(shot)) << shot << "\n" << run.output;
        int w = 0, h = 0;
        ASSERT_TRUE(engine::readPngSize(shot.string(), w, h));
        EXPECT_EQ(w, 270);
        EXPECT_EQ(h, 480);
    }
    EXPECT_NE(run.output.find("main: "), std::string::npos) << run.output;
    // What the driver did, line by line: 1/60 s frames, the default swipe
    // distance of 0.2 x the width, up toward the top of the window.
    for (const char* line : {"Script line 2: wait 30 frames", "Script line 4: tap (135, 240)",
                             "Script line 5: swipe from (135, 240) to (189, 240) in 6 moves",
                             "Script line 6: swipe from (135, 240) to (135, 200) in 6 moves",
                             "Script line 7: drag from (10, 10) to (200, 400) in 15 moves", "Script line 9: back key",
                             "Script line 10: wait 0 frames"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

    // The shot is the frame: the empty root scene shows the clear colour.
    engine::testing::Harness h({.frame = {270, 480}, .pixels = true});
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* picture = engine::Sprite::create((dir / "shots" / "end.png").string());
    ASSERT_NE(picture, nullptr);
    picture->setAnchorPoint({0, 0});
    scene->addChild(picture);
    h.runScene(scene);
    auto* r = dynamic_cast<engine::sdl::SdlRenderer*>(engine::Director::getInstance()->getRenderer());
    ASSERT_NE(r, nullptr);
    engine::Color4B c = r->readPixel(135, 240);
    EXPECT_EQ(c.r, 194);
    EXPECT_EQ(c.g, 192);
    EXPECT_EQ(c.b, 190);
}

TEST(QuenboBinary, MalformedLineExitsTwoNamingItsLine) {
    const char* bad[] = {"tap 10", "tap 10 x", "swipe 1 2 sideways", "swipe 1 2 up -5", "wait -1", "wait",
                         "wait 1 2", "drag 1 2 3 4", "back now", "shot ../escape", "shot", "jump 1 2", "tap 1e999 3"};
    for (const char* line : bad) {
        const fs::path dir = outDir("malformed");
        const fs::path script = writeScript(dir, std::string("wait 0.1\n# fine so far\n\n") + line + "\nshot never\n");
        RunResult run = runQuenbo(headless(dir, script), dir);
        EXPECT_EQ(run.status, 2) << line << "\n" << run.output;
        EXPECT_NE(run.output.find("line 4"), std::string::npos) << line << "\n" << run.output;
        // Nothing ran: the script is checked before the game starts.
        EXPECT_FALSE(fs::exists(dir / "shots" / "never.png")) << line;
    }
}

TEST(QuenboBinary, CommandLineProblemsAndHelp) {
    const fs::path dir = outDir("command-line");
    RunResult help = runQuenbo({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--headless", "--size", "--settings", "--seed", "--shots", "--script", "--help"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"}, {"--size", "540"}, {"--size", "0x960"},
                                          {"--seed", "-3"}, {"--script"}, {"--headless", "--script", "/nonexistent/s.txt"}}) {
        RunResult run = runQuenbo(args, dir);
        EXPECT_EQ(run.status, 2) << args[0] << "\n" << run.output;
        EXPECT_NE(run.output.find("quenbo: "), std::string::npos) << run.output;
    }
}

TEST(QuenboBinary, NoDisplaySuggestsHeadless) {
    const fs::path dir = outDir("no-display");
    const fs::path script = writeScript(dir, "wait 0.1\n");
    // X11 asked for without a display, and no driver asked for at all (SDL
    // would fall back to one without a screen): neither may run unseen.
    for (const char* driver : {"SDL_VIDEODRIVER=x11", ""}) {
        std::vector<std::string> env{"SDL_AUDIODRIVER=dummy", "HOME=" + dir.string()};
        if (*driver) env.push_back(driver);
        RunResult run = runQuenbo({"--script", script.string(), "--settings", (dir / "s.json").string()}, dir, &env);
        EXPECT_EQ(run.status, 1) << driver << "\n" << run.output;
        EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
    }
}

TEST(QuenboBinary, SameSeedAndScriptGiveTheSameShots) {
    std::string first;
    for (int i = 0; i < 2; ++i) {
        const fs::path dir = outDir("repeat" + std::to_string(i));
        const fs::path script = writeScript(dir, "tap 100 100\nwait 0.2\nshot a\n");
        RunResult run = runQuenbo(headless(dir, script), dir);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string bytes = slurp(dir / "shots" / "a.png");
        ASSERT_FALSE(bytes.empty());
        if (i == 0) first = bytes;
        else EXPECT_EQ(bytes, first);
    }
}

}  // namespace
