#pragma once
// engine::testing::Harness boots the engine headless for tests, tools and
// benchmarks. It makes the engine context (base/Context.h), so there is one
// Harness at a time and no other context beside it; every service and the
// game's singletons live while it does. Touching one after it is gone logs
// the service and aborts.
//
//   engine::testing::Harness h({.frame = {720, 1280}});
//   h.runScene(MyScene::create());     // runs one frame so the scene is on stage
//   h.swipe({100, 500}, {300, 500});   // down, 6 moves, up: one frame each
//   h.advance(0.15);                    // whole 1/60 s frames covering 0.15 s
//   EXPECT_TRUE(h.playedEffect("Sounds/Sshhh.ogg"));
//
// What it sets up in its context:
// - a Surface of `frame` pixels (design size = visible size = frame, points),
//   content scale factor 1 and a 1/60 s frame interval unless the test sets
//   others;
// - the resource root (default: the repository's Resources/), no search paths;
// - a fresh settings store (engine::Settings::open) in a private temporary
//   folder, removed with everything in it at the end, unless `settingsFile`
//   names one (that file is kept);
// - the seed for engine::Random;
// - a NullAudioDevice and a HostRegistry, both recording (audio(), host());
// - real text metrics from the font files (SDL_ttf, no window) and the
//   default system font mapping ("Arial" -> "fonts/Arial.ttf");
// - the null renderer (counts in nullRenderer()), or with `pixels` the SDL
//   offscreen software renderer, whose frame capturePng writes;
// - an empty log, echoed to stderr only when `echoLog` is set.
//
// Time is manual: nothing moves until the test advances it. Each frame is
// Director::mainLoop(dt): input -> main-thread tasks -> timers and actions ->
// pending scene change -> draw -> pool drain. An action run between frames
// takes its first (zero) step in the next frame, so a 0.15 s move started by
// a touch is over after advance(0.15). Input is queued and handled in the
// input phase of the next frame; every injection helper runs exactly one
// frame per event (tap = 2 frames, swipe = moveFrames + 2).
//
// The destructor destroys the context, in its order: the game's singletons,
// the Director (scenes, actions, timers, listeners) and the pool, the texture
// cache, the label metrics and font mapping, the audio device, the host
// backend and opened URLs, the settings store and Files. Then it removes the
// temporary folder and clears the log.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "input/Input.h"
#include "services/Audio.h"
#include "services/Platform.h"

namespace engine {
class Context;
class Scene;
class HostRegistry;
class NullAudioDevice;
class NullRenderer;
class FontMetrics;
}

namespace engine::testing {

struct HarnessConfig {
    Size frame{540, 960};
    // Every member has an initialiser so that {.frame = ...} leaves gcc's
    // missing-field-initializers quiet.
    std::string resources{};     // "" = the repository's Resources/
    std::string settingsFile{};  // "" = a fresh temporary file
    unsigned long long seed = 1;
    bool pixels = false;       // draw through SDL offscreen (software renderer)
    bool echoLog = false;      // also print log lines to stderr
};

class Harness {
public:
    explicit Harness(HarnessConfig config = {});
    // What every Harness installs into its context after the engine's own
    // services, as a host installs the game's: a test program of the game
    // sets it once (tests/common/GameInstall.h); engine tests leave it empty.
    static void setInstaller(std::function<void(Context&)> install);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs the scene as the root (or replaces the running one) and runs one
    // frame so it is on stage.
    void runScene(Scene* scene);
    // Runs one frame of dt (default: the Director's frame interval).
    void frame(double dt = 0);
    void frames(int n);
    // Runs as many whole frames as cover `seconds` (ceil of seconds / dt,
    // with a small tolerance so 0.15 s is 9 frames at 60 Hz).
    void advance(double seconds);
    double time() const;  // game time so far

    // Input in points, origin bottom-left. Each runs one frame.
    void touchDown(Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    void touchCancel(Vec2 p);
    void tap(Vec2 p);                                  // down, up
    void swipe(Vec2 from, Vec2 to, int moveFrames = 6);  // down, moves, up
    void backKey();                                    // key released, code 6
    // A key press as the desktop host sends it (KeyModifier bits in `modifiers`).
    void keyPress(KeyCode code, unsigned modifiers = 0);

    // What the game did.
    std::vector<std::string> log() const;
    bool logContains(const std::string& fragment) const;
    NullAudioDevice& audio();
    const std::vector<AudioCall>& sounds();
    bool playedEffect(const std::string& file);
    std::size_t effectCount(const std::string& file);
    HostRegistry& host();
    const std::vector<HostCallRecord>& hostCalls();
    const std::string& settingsPath() const { return settingsPath_; }
    const std::string& resourceRoot() const { return resources_; }
    // Writes the current frame to a PNG (pixels mode only); false otherwise.
    bool capturePng(const std::string& path);

    // The null renderer's counts (nullptr in pixels mode).
    NullRenderer* nullRenderer() const { return nullRenderer_; }

private:
    static std::function<void(Context&)>& installer();
    HarnessConfig config_;
    std::unique_ptr<FontMetrics> metrics_;  // outlives the context that points at it
    std::unique_ptr<Context> context_;
    NullRenderer* nullRenderer_ = nullptr;
    std::string resources_;
    std::string tempDir_;
    std::string settingsPath_;
    NullAudioDevice* audio_ = nullptr;
    HostRegistry* host_ = nullptr;
};

}  // namespace engine::testing
