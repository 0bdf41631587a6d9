// Runs the built quenbo binary headless with scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../common/GameInstall.h"
#include "../common/GamePoints.h"
#include "E2eSupport.h"
#include "backends/sdl/SdlBackend.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "testing/Harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

TEST(QuenboBinary, ScriptWithEveryCommandRunsAndWritesShots) {
    const fs::path dir = outDir("every-command");
    const std::string classic = gamepoints::measure({270, 480}).classic.str();
    const fs::path script = writeScript(dir,
                                        "# every command once\n"
                                        "wait 0.5\n"
                                        "shot start\n"
                                        "tap " + classic + "   # Classic: the tutorial\n"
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
    std::string tapLine = "Script line 4: tap (" + classic + ")";
    tapLine.replace(tapLine.find(' ', tapLine.find('(')), 1, ", ");
    for (const std::string& line : std::vector<std::string>{"Script line 2: wait 30 frames", tapLine,
                             "Script line 5: swipe from (135, 240) to (189, 240) in 6 moves",
                             "Script line 6: swipe from (135, 240) to (135, 200) in 6 moves",
                             "Script line 7: drag from (10, 10) to (200, 400) in 15 moves", "Script line 9: back key",
                             "Script line 10: wait 0 frames"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

    // The back key left the tutorial: the last frame is the menu again, as
    // the first one was.
    std::vector<engine::Color4B> frames[2];
    const char* names[2] = {"start", "end"};
    for (int i = 0; i < 2; ++i) {
        engine::testing::Harness h({.frame = {270, 480}, .pixels = true});
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* picture = engine::Sprite::create((dir / "shots" / (std::string(names[i]) + ".png")).string());
        ASSERT_NE(picture, nullptr);
        picture->setAnchorPoint({0, 0});
        scene->addChild(picture);
        h.runScene(scene);
        auto* r = dynamic_cast<engine::sdl::SdlRenderer*>(engine::Director::getInstance()->getRenderer());
        ASSERT_NE(r, nullptr);
        for (int y = 10; y < 480; y += 40)
            for (int x = 10; x < 270; x += 40) frames[i].push_back(r->readPixel(x, y));
    }
    std::set<unsigned> colours;
    for (std::size_t k = 0; k < frames[0].size(); ++k) {
        const engine::Color4B a = frames[0][k], b = frames[1][k];
        EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "probe " << k;
        colours.insert((a.r << 16) | (a.g << 8) | a.b);
    }
    EXPECT_GE(colours.size(), 4u) << "the menu is drawn, not an empty frame";
}

// The back key on the root screen closes the game, as on a phone: the run
// ends there with success, and nothing after it runs.
TEST(QuenboBinary, BackKeyOnTheMainMenuEndsTheGame) {
    const fs::path dir = outDir("back-on-menu");
    const fs::path script = writeScript(dir, "wait 0.2\nback\nwait 0.2\nshot after\n");
    RunResult run = runQuenbo(headless(dir, script), dir);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(dir / "shots" / "after.png")) << run.output;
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
