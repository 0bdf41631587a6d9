/*
 * Sets up a whole engine inside a test process and drives it one frame at a time. The constructor
 * fills a new context with a settings store, a recording audio device, an in-process host
 * registry, HTTP, font metrics and a renderer, then runs the installer if one is set. Input
 * helpers queue an event on the Director and run a frame, so a test can check the effect as soon
 * as they return. Inspection goes through the log and through plain pointers to the audio device
 * and host registry, which last only as long as the harness.
 */
#include "testing/Harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "backends/curl/CurlHttp.h"
#include "backends/null/NullRenderer.h"
#include "backends/sdl/SdlBackend.h"
#include "backends/sdl/TtfFontMetrics.h"
#include "base/Context.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Ref.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "services/Files.h"
#include "services/Http.h"
#include "services/Settings.h"

#ifndef QUENBO_RESOURCES_DIR
#define QUENBO_RESOURCES_DIR "Resources"
#endif

namespace engine::testing {

namespace {
// mkdtemp fills in the X's in place, so the pattern becomes the folder's real name. Empty when the
// folder cannot be created.
std::string makeTempDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "quenbo-harness-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}
}  // namespace

Harness::Harness(HarnessConfig config) : config_(std::move(config)), context_(std::make_unique<Context>()) {
    // Objects an earlier user left in the pool belong to no context.
    AutoreleasePool::getInstance().clear();
    // Cleared after the pool, so lines logged while those leftover objects are destroyed do not
    // show up in this test's log.
    Log::clear();
    Log::setEcho(config_.echoLog);

    resources_ = config_.resources.empty() ? std::string(QUENBO_RESOURCES_DIR) : config_.resources;
    Files::getInstance()->setResourceRoot(resources_);
    Files::getInstance()->setSearchPaths({});

    if (config_.settingsFile.empty()) {
        tempDir_ = makeTempDir();
        if (tempDir_.empty()) Log::write("Harness: cannot create a temporary folder");
        settingsPath_ = tempDir_ + "/settings.json";
    } else {
        settingsPath_ = config_.settingsFile;
    }
    Settings::open(settingsPath_);

    Random::seed(config_.seed);

    auto audio = std::make_unique<NullAudioDevice>();
    // The plain pointer is taken before the move gives up ownership; the accessors read the
    // recorded calls through it.
    audio_ = audio.get();
    Audio::setDevice(std::move(audio));
    auto host = std::make_unique<HostRegistry>();
    host_ = host.get();
    Host::setBackend(std::move(host));
    // Real HTTP, for the tests that talk to a LocalHttpServer.
    Http::setTransport(std::make_unique<CurlHttpTransport>());

    metrics_ = std::make_unique<TtfFontMetrics>();
    Label::setFontMetrics(metrics_.get());

    Director* d = Director::getInstance();
    d->setSurface(std::make_unique<Surface>(config_.frame, "Quenbo"));
    d->setContentScaleFactor(1.0f);
    d->setAnimationInterval(1.0 / 60.0);
    if (config_.pixels) {
        auto r = sdl::createSdlOffscreenRenderer(config_.frame);
        if (r) {
            d->setRenderer(std::move(r));
        } else {
            Log::write("Harness: no SDL offscreen renderer; drawing with the null renderer");
        }
    }
    // Reached without a renderer when pixels were not asked for or SDL gave none. A set
    // nullRenderer_ also tells capturePng() that there is no picture to save.
    if (!d->getRenderer()) {
        auto r = std::make_unique<NullRenderer>();
        nullRenderer_ = r.get();
        d->setRenderer(std::move(r));
    }
    // Last, as a host installs the game's services once its own are in.
    if (installer()) installer()(*context_);
}

// A function-local static, built on first use, so an installer may be set during static
// initialisation. It is shared by all harnesses and read only in the constructor: set it before
// creating one.
std::function<void(Context&)>& Harness::installer() {
    static std::function<void(Context&)> install;
    return install;
}

void Harness::setInstaller(std::function<void(Context&)> install) { installer() = std::move(install); }

Harness::~Harness() {
    // Label was handed a plain pointer to the metrics, so the context goes first, while they still
    // exist.
    context_.reset();  // the transport with it
    metrics_.reset();
    audio_ = nullptr;
    host_ = nullptr;
    nullRenderer_ = nullptr;
    // Set only when the constructor made the folder itself; a settings file named in the config is
    // left in place.
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
    Log::clear();
    Log::setEcho(true);
}

void Harness::runScene(Scene* scene) {
    Director* d = Director::getInstance();
    if (d->getSceneCount() == 0)
        d->runWithScene(scene);
    else
        d->replaceScene(scene);
    frame();
}

void Harness::frame(double dt) {
    Director* d = Director::getInstance();
    // Written as a negation so that NaN, like zero and negative steps, falls back to the animation
    // interval.
    if (!(dt > 0)) dt = d->getAnimationInterval();
    d->mainLoop(static_cast<float>(dt));
}

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void Harness::advance(double seconds) {
    double dt = Director::getInstance()->getAnimationInterval();
    if (!(seconds > 0) || !(dt > 0)) return;
    // Rounds up to whole frames: at 1/60 s, 0.51 s is 30.6 and runs 31. The small subtraction
    // keeps a quotient a hair above 30 from costing an extra frame.
    int n = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    frames(n);
}

double Harness::time() const { return Director::getInstance()->getTotalTime(); }

namespace {
void queueTouch(InputEvent::Kind kind, Vec2 p) {
    InputEvent e{kind, p, KeyCode::NONE};
    Director::getInstance()->queueInput(e);
}
}  // namespace

void Harness::touchDown(Vec2 p) {
    queueTouch(InputEvent::Kind::TouchDown, p);
    frame();
}

void Harness::touchMove(Vec2 p) {
    queueTouch(InputEvent::Kind::TouchMove, p);
    frame();
}

void Harness::touchUp(Vec2 p) {
    queueTouch(InputEvent::Kind::TouchUp, p);
    frame();
}

void Harness::touchCancel(Vec2 p) {
    queueTouch(InputEvent::Kind::TouchCancel, p);
    frame();
}

void Harness::tap(Vec2 p) {
    touchDown(p);
    touchUp(p);
}

// Takes moveFrames + 2 frames. From x = 0 to 100 with 4 moves, the touch goes to 25, 50, 75 and
// 100, then lifts at 100. With 0 moves it goes down and straight up at the other end.
void Harness::swipe(Vec2 from, Vec2 to, int moveFrames) {
    touchDown(from);
    for (int i = 1; i <= moveFrames; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(moveFrames);
        touchMove(from + (to - from) * f);
    }
    touchUp(to);
}

void Harness::backKey() {
    InputEvent e{InputEvent::Kind::KeyUp, {}, KeyCode::BACK};
    Director::getInstance()->queueInput(e);
    frame();
}

// Queues the press alone, with no release after it; backKey() is the reverse and queues only a
// release.
void Harness::keyPress(KeyCode code, unsigned modifiers) {
    InputEvent e{InputEvent::Kind::KeyDown, {}, code};
    e.modifiers = modifiers;
    Director::getInstance()->queueInput(e);
    frame();
}

std::vector<std::string> Harness::log() const { return Log::lines(); }

bool Harness::logContains(const std::string& fragment) const { return Log::contains(fragment); }

NullAudioDevice& Harness::audio() { return *audio_; }

const std::vector<AudioCall>& Harness::sounds() { return audio_->calls(); }

bool Harness::playedEffect(const std::string& file) { return effectCount(file) > 0; }

// Counts exact matches of the file name as it was passed to the audio device.
std::size_t Harness::effectCount(const std::string& file) {
    std::size_t n = 0;
    for (const AudioCall& c : audio_->calls())
        if (c.kind == AudioCall::Kind::PlayEffect && c.file == file) ++n;
    return n;
}

HostRegistry& Harness::host() { return *host_; }

const std::vector<HostCallRecord>& Harness::hostCalls() { return host_->calls(); }

bool Harness::capturePng(const std::string& path) {
    Renderer* r = Director::getInstance()->getRenderer();
    if (!r || nullRenderer_) return false;
    return sdl::capturePng(*r, path);
}

}  // namespace engine::testing
