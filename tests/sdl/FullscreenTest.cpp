// F11 on an X server without a window manager (a kiosk, a bare X session):
// nobody answers SDL's full-screen request there, so the host covers the
// screen itself, and back. Either way the whole frame stays in the window.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "backends/sdl/SdlHost.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "testing/Harness.h"

extern char** environ;

using namespace engine;
using namespace engine::sdl;

namespace {

// A private X server of 1280 x 720 without a window manager; it picks a
// free display number itself.
class BareXServer {
public:
    BareXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
        close(fds[1]);
        char buf[16] = {};
        if (pid_ && read(fds[0], buf, sizeof buf - 1) > 0) display_ = ":" + std::string(buf, strcspn(buf, "\n"));
        close(fds[0]);
    }
    ~BareXServer() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

bool inside(const Rect& frame, Size window) {
    return frame.getMinX() >= -1 && frame.getMinY() >= -1 && frame.getMaxX() <= window.width + 1 &&
           frame.getMaxY() <= window.height + 1 && frame.size.width > 0 && frame.size.height > 0;
}

// Runs in a process of its own (SDL's video driver is chosen once per
// process); exits 0 when every check held, else prints the first that failed.
[[noreturn]] void switchFullScreenTwice(const std::string& display, Size asked) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    engine::testing::Harness harness(sdltest::harnessConfig(asked.width, asked.height, false));
    Application::PixelFormat format;
    HostOptions options;
    options.windowSize = asked;
    options.fitToDisplay = false;  // larger than the screen when asked so
    std::string error;
    auto host = SdlHost::create(options, format, error);
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::_Exit(1);
    };
    if (!host) fail("no host: " + error);
    host->installServices(false);
    harness.runScene(Scene::create());
    auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            host->step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    auto describe = [&] {
        const Rect f = host->frameInWindow();
        const Size w = host->windowSize();
        char line[160];
        std::snprintf(line, sizeof line, "window %gx%g, frame at %g,%g %gx%g", w.width, w.height, f.origin.x,
                      f.origin.y, f.size.width, f.size.height);
        return std::string(line);
    };
    settle();
    for (int round = 0; round < 2; ++round) {
        host->injectKey(keyNamed("f11"), true);
        host->injectKey(keyNamed("f11"), false);
        settle();
        if (!host->isFullscreen()) fail("F11 did not switch full screen on");
        if (host->windowSize() != Size(1280, 720)) fail("full screen is not the screen: " + describe());
        if (!inside(host->frameInWindow(), host->windowSize())) fail("full screen cuts the frame: " + describe());
        host->injectKey(keyNamed("f11"), true);
        host->injectKey(keyNamed("f11"), false);
        settle();
        if (host->isFullscreen()) fail("F11 again did not switch full screen off");
        const Size w = host->windowSize();
        if (w.width > 1280 || w.height > 720) fail("the window left full screen larger than the screen: " + describe());
        if (!inside(host->frameInWindow(), w)) fail("the window cuts the frame: " + describe());
    }
    host.reset();
    std::_Exit(0);
}

// This binary again, with only this test, on the bare server.
int runChild(const std::string& display, Size asked) {
    const std::string size = std::to_string(static_cast<int>(asked.width)) + "x" + std::to_string(static_cast<int>(asked.height));
    const std::string env1 = "QUENBO_BARE_X_DISPLAY=" + display, env2 = "QUENBO_BARE_X_WINDOW=" + size;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(env1.c_str()));
    env.push_back(const_cast<char*>(env2.c_str()));
    env.push_back(nullptr);
    const char* argv[] = {"/proc/self/exe", "--gtest_filter=FullScreen.*", nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, const_cast<char**>(argv), env.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(FullScreen, WithoutAWindowManagerTheWholeFrameStaysInTheWindow) {
    if (const char* display = std::getenv("QUENBO_BARE_X_DISPLAY")) {
        int w = 0, h = 0;
        std::sscanf(std::getenv("QUENBO_BARE_X_WINDOW"), "%dx%d", &w, &h);
        switchFullScreenTwice(display, Size(static_cast<float>(w), static_cast<float>(h)));
    }
    BareXServer x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb to run a bare X server";
    // A phone-sized window, and one asked larger than the screen.
    for (Size asked : {Size(540, 960), Size(1600, 1200)}) {
        SCOPED_TRACE(std::to_string(asked.width) + "x" + std::to_string(asked.height));
        EXPECT_EQ(runChild(x.display(), asked), 0);
    }
}
