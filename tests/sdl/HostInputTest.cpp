// The desktop host: SDL events (pushed on SDL's own queue, as the system
// would) become the engine's single touch, the back key and the
// application's background and foreground moments.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "SdlTestSupport.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlDesktopHost.h"
#include "backends/sdl/SdlHost.h"
#include "base/Log.h"
#include "input/Input.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "services/Audio.h"
#include "services/Clipboard.h"
#include "services/Files.h"
#include "render/Texture.h"
#include "services/Platform.h"
#include "testing/Harness.h"

using namespace engine;
using namespace engine::sdl;

namespace {

struct RecordingApp : Application {
    int background = 0, foreground = 0;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++background;
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foreground;
        Director::getInstance()->startAnimation();
    }
};

struct Seen {
    std::vector<std::pair<char, Vec2>> touches;  // 'b' began, 'm' moved, 'e' ended, 'c' cancelled
    std::vector<KeyCode> released, pressed;
};

class HostInput : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        HostOptions options;
        options.windowSize = {200, 300};
        options.headless = true;
        host_ = SdlHost::create(options, app_.getPixelFormat(), error);
        ASSERT_NE(host_, nullptr) << error;
        host_->installServices(false);
        ASSERT_EQ(host_->frameSize(), Size(200, 300));
        Scene* scene = Scene::create();
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) {
            seen_.touches.push_back({'b', t->getLocation()});
            return true;
        };
        touch->onTouchMoved = [this](Touch* t, Event*) { seen_.touches.push_back({'m', t->getLocation()}); };
        touch->onTouchEnded = [this](Touch* t, Event*) { seen_.touches.push_back({'e', t->getLocation()}); };
        touch->onTouchCancelled = [this](Touch* t, Event*) { seen_.touches.push_back({'c', t->getLocation()}); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode k, Event*) { seen_.released.push_back(k); };
        keys->onKeyPressed = [this](KeyCode k, Event*) { seen_.pressed.push_back(k); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        harness_.runScene(scene);
    }

    void TearDown() override { host_.reset(); }

    bool step() { return host_->step(1.0 / 60); }

    engine::testing::Harness harness_{sdltest::harnessConfig(200, 300, false)};
    RecordingApp app_;
    std::unique_ptr<SdlHost> host_;
    Seen seen_;
};

TEST_F(HostInput, MouseBecomesTheTouchWithYFlipped) {
    host_->injectMouse(PointerAction::Down, 20, 30);
    step();
    host_->injectMouse(PointerAction::Move, 40, 50);
    step();
    host_->injectMouse(PointerAction::Up, 60, 290);
    step();
    ASSERT_EQ(seen_.touches.size(), 3u);
    EXPECT_EQ(seen_.touches[0].first, 'b');
    EXPECT_EQ(seen_.touches[0].second, Vec2(20, 270));
    EXPECT_EQ(seen_.touches[1].first, 'm');
    EXPECT_EQ(seen_.touches[1].second, Vec2(40, 250));
    EXPECT_EQ(seen_.touches[2].first, 'e');
    EXPECT_EQ(seen_.touches[2].second, Vec2(60, 10));
}

TEST_F(HostInput, MotionWithoutAPressedButtonIsNoTouch) {
    host_->injectMouse(PointerAction::Move, 40, 50);
    host_->injectMouse(PointerAction::Up, 40, 50);
    step();
    EXPECT_TRUE(seen_.touches.empty());
}

TEST_F(HostInput, FingerBecomesTheSameSingleTouch) {
    host_->injectFinger(PointerAction::Down, 100, 75);
    step();
    // A mouse press during the finger's touch is not a second touch.
    host_->injectMouse(PointerAction::Down, 10, 10);
    host_->injectFinger(PointerAction::Move, 100, 150);
    step();
    host_->injectFinger(PointerAction::Up, 100, 150);
    step();
    ASSERT_EQ(seen_.touches.size(), 3u);
    EXPECT_NEAR(seen_.touches[0].second.x, 100, 0.5);
    EXPECT_NEAR(seen_.touches[0].second.y, 225, 0.5);
    EXPECT_EQ(seen_.touches[1].first, 'm');
    EXPECT_NEAR(seen_.touches[1].second.y, 150, 0.5);
    EXPECT_EQ(seen_.touches[2].first, 'e');
}

TEST_F(HostInput, EscapeBackspaceAndTheAndroidBackKeyAreTheBackKey) {
    for (const KeyBinding* k :
         {&keyNamed("escape"), &keyNamed("backspace"), &keyNamed("ac_back"), &keyNamed("space")}) {
        host_->injectKey(*k, true);
        host_->injectKey(*k, false);
        step();
    }
    EXPECT_EQ(seen_.released, (std::vector<KeyCode>{KeyCode::BACK, KeyCode::BACK, KeyCode::BACK}));
    EXPECT_EQ(static_cast<int>(KeyCode::BACK), 6);
}

TEST_F(HostInput, MinimizeStopsTheFrameLoopUntilRestored) {
    for (auto [away, back] : {std::pair{WindowChange::Minimized, WindowChange::Restored},
                              std::pair{WindowChange::AppBackground, WindowChange::AppForeground}}) {
        const auto before = Director::getInstance()->getTotalFrames();
        const int bg = app_.background, fg = app_.foreground;
        host_->injectMouse(PointerAction::Down, 50, 50);
        step();
        host_->injectWindowChange(away);
        step();
        EXPECT_TRUE(host_->isInBackground());
        EXPECT_EQ(app_.background, bg + 1);
        const auto stopped = Director::getInstance()->getTotalFrames();
        for (int i = 0; i < 5; ++i) step();
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), stopped);
        // A second minimize while away does not call the hook again.
        host_->injectWindowChange(away);
        step();
        EXPECT_EQ(app_.background, bg + 1);
        host_->injectWindowChange(back);
        step();
        EXPECT_FALSE(host_->isInBackground());
        EXPECT_EQ(app_.foreground, fg + 1);
        step();
        EXPECT_GT(Director::getInstance()->getTotalFrames(), stopped);
        EXPECT_GT(stopped, before);
        // The touch held when the app went away was cancelled.
        ASSERT_FALSE(seen_.touches.empty());
        EXPECT_EQ(seen_.touches.back().first, 'c');
        seen_.touches.clear();
    }
}

TEST_F(HostInput, CaptureFrameWritesTheRunningScene) {
    Director::getInstance()->setClearColor({10, 200, 30, 255});
    step();
    const std::string path = sdltest::outputDir("host") + "/frame.png";
    ASSERT_TRUE(host_->captureFrame(path));
    int w = 0, h = 0;
    ASSERT_TRUE(readPngSize(path, w, h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 300);
    Color4B c = host_->renderer()->readPixel(5, 5);
    EXPECT_EQ(c.g, 200);
}

TEST(DesktopUrls, OnlyWebAndStoreLinksOpen) {
    struct Case {
        const char* url;
        const char* desktop;
    } cases[] = {
        {"market://details?id=org.quenbo.game", "https://play.google.com/store/apps/details?id=org.quenbo.game"},
        {"https://example.org/quenbo", "https://example.org/quenbo"},
        {"http://example.org/", "http://example.org/"},
        {"market://details?id=", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"https://example.org/a b", ""},
        {"https://example.org/\n--flag", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(browsableUrl(c.url), c.desktop) << c.url;
    Log::clear();
    DesktopUrlOpener dry(true);
    EXPECT_TRUE(dry.open("market://details?id=x"));
    EXPECT_TRUE(Log::contains("Would open https://play.google.com/store/apps/details?id=x"));
    EXPECT_FALSE(dry.open("ftp://example.org"));
}

TEST(DesktopHostMethods, EveryHostMethodOfTheGameIsRegistered) {
    engine::testing::Harness h;
    HostRegistry registry;
    registerDesktopHostMethods(registry, "org/test/Activity");
    const char* withText[] = {"shareUniversal", "shareUrl", "logScreen"};
    const char* withoutArgs[] = {"initGameServices", "initGameServicesDirectly", "showIntertitialBanner",
                                 "showIntertitialAds", "displayMopub", "hideMopub", "preloadIntertitialAds"};
    for (const char* m : withText) {
        auto fn = registry.findStaticMethod("org/test/Activity", m, "(Ljava/lang/String;)V");
        ASSERT_TRUE(fn && *fn) << m;
        (*fn)({std::string("text for ") + m});
        EXPECT_TRUE(Log::contains(std::string("text for ") + m)) << m;
    }
    for (const char* m : withoutArgs) {
        auto fn = registry.findStaticMethod("org/test/Activity", m, "()V");
        ASSERT_TRUE(fn && *fn) << m;
        (*fn)({});
        EXPECT_TRUE(Log::contains(std::string("Host ") + m)) << m;
    }
    // Another class path or signature finds nothing.
    EXPECT_FALSE(registry.findStaticMethod("org/other/Activity", "shareUrl", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(registry.findStaticMethod("org/test/Activity", "shareUrl", "()V"));
}

// The desktop's clipboard through SDL, as Copy progress and Paste progress
// use it: what was copied comes back, and every answer arrives among the
// frame's tasks, never inside the call.
TEST_F(HostInput, TheClipboardGivesBackWhatWasCopiedInAFrame) {
    Clipboard::setBackend(std::make_unique<SdlClipboard>());
    const std::string text = "Quenbo progress v1 c:0,1/g:/cp:/gp:/t:10 \xE2\x9C\x93";
    std::optional<CopyResult> copied;
    Clipboard::copyText(text, [&](CopyResult r) { copied = r; });
    EXPECT_FALSE(copied);
    harness_.frame();
    EXPECT_EQ(copied, CopyResult::copied);
    std::optional<std::optional<std::string>> pasted;
    Clipboard::pasteText([&](std::optional<std::string> t) { pasted = t; });
    EXPECT_FALSE(pasted);
    harness_.frame();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(*pasted, text);

    // With no clipboard at all, both fail and say so.
    Clipboard::setBackend(nullptr);
    Log::clear();
    copied.reset();
    pasted.reset();
    Clipboard::copyText(text, [&](CopyResult r) { copied = r; });
    Clipboard::pasteText([&](std::optional<std::string> t) { pasted = t; });
    harness_.frame();
    EXPECT_EQ(copied, CopyResult::failed);
    ASSERT_TRUE(pasted);
    EXPECT_FALSE(*pasted);
    EXPECT_TRUE(Log::contains("Clipboard: none installed"));
}

// A mono 16-bit WAV of a short tone; SDL_mixer decodes WAV and OGG alike.
void writeWav(const std::string& path) {
    const int rate = 22050, samples = rate / 10;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 25) % 2 ? 3000 : -3000));
}

TEST(SdlAudio, EffectsAreDecodedOnceAndMissingOnesLogOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::testing::Harness h;
    const std::string dir = sdltest::outputDir("audio");
    writeWav(dir + "/tone.wav");
    auto device = SdlAudioDevice::open();
    ASSERT_NE(device, nullptr) << "no audio device (SDL_AUDIODRIVER=dummy is expected in tests)";
    const std::string tone = dir + "/tone.wav";
    device->preloadEffect(tone);
    EXPECT_EQ(device->effectLoads(), 1u);
    EXPECT_EQ(device->cachedEffects(), 1u);
    EXPECT_NE(device->playEffect(tone, false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_NE(device->playEffect(tone, false, 1.0f, -0.5f, 0.3f), 0u);
    EXPECT_EQ(device->effectLoads(), 1u);

    Log::clear();
    EXPECT_EQ(device->playEffect("Sounds/nothing-here.ogg", false, 1, 0, 1), 0u);
    EXPECT_EQ(device->playEffect("Sounds/nothing-here.ogg", false, 1, 0, 1), 0u);
    EXPECT_EQ(Log::count("nothing-here"), 1u);
    device->playBackgroundMusic("Sounds/nothing-here.ogg", false);  // logs, no crash
    device->stopBackgroundMusic(true);
}

TEST(SdlAudio, TheGamesOggEffectsDecode) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::testing::Harness h;  // resource root: the repository's Resources/
    auto device = SdlAudioDevice::open();
    ASSERT_NE(device, nullptr);
    for (const char* f : {"Sounds/Sshhh.ogg", "Sounds/final_sound.ogg", "Sounds/star_effect.ogg"}) {
        ASSERT_FALSE(Files::getInstance()->fullPathForFilename(f).empty()) << f << " is missing";
        device->preloadEffect(f);
    }
    EXPECT_EQ(device->cachedEffects(), 3u);
    EXPECT_NE(device->playEffect("Sounds/Sshhh.ogg", false, 1, 0, 1), 0u);
}

}  // namespace

// The game's keys come as presses with their modifiers; held movement keys
// repeat at most once a frame however many repeats piled up, the others not
// at all, so a stalled frame leaves no backlog to replay after a move.
TEST_F(HostInput, GameKeysArriveAsPressesAndRepeatsNeverPileUp) {
    std::vector<unsigned> mods;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode, Event* e) { mods.push_back(e->getKeyModifiers()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, Director::getInstance()->getRunningScene());
    const struct {
        const KeyBinding* key;
        bool ctrl;
        KeyCode code;
    } cases[] = {{&keyNamed("left"), false, KeyCode::LEFT_ARROW},
                 {&keyNamed("right"), false, KeyCode::RIGHT_ARROW},
                 {&keyNamed("up"), false, KeyCode::UP_ARROW},
                 {&keyNamed("down"), false, KeyCode::DOWN_ARROW},
                 {&keyNamed("w"), false, KeyCode::W},
                 {&keyNamed("a"), false, KeyCode::A},
                 {&keyNamed("s"), false, KeyCode::S},
                 {&keyNamed("d"), false, KeyCode::D},
                 {&keyNamed("z"), true, KeyCode::Z},
                 {&keyNamed("u"), false, KeyCode::U},
                 {&keyNamed("r"), false, KeyCode::R},
                 {&keyNamed("return"), false, KeyCode::ENTER},
                 {&keyNamed("space"), false, KeyCode::SPACE},
                 {&keyNamed("h"), false, KeyCode::H}};
    for (const auto& c : cases) {
        seen_.pressed.clear();
        mods.clear();
        host_->injectKey(*c.key, true, c.ctrl);
        host_->injectKey(*c.key, false, c.ctrl);
        step();
        EXPECT_EQ(seen_.pressed, std::vector<KeyCode>{c.code}) << static_cast<int>(c.code);
        EXPECT_EQ(mods, std::vector<unsigned>{c.ctrl ? KEYMOD_CTRL : KEYMOD_NONE})
            << static_cast<int>(c.code);
    }
    EXPECT_TRUE(seen_.released.empty()) << "only the back key reports its release";

    for (auto [key, code, perFrame] :
         {std::tuple{&keyNamed("left"), KeyCode::LEFT_ARROW, 1u}, std::tuple{&keyNamed("r"), KeyCode::R, 0u},
          std::tuple{&keyNamed("return"), KeyCode::ENTER, 0u}}) {
        seen_.pressed.clear();
        host_->injectKey(*key, true);
        for (int i = 0; i < 5; ++i) host_->injectKey(*key, true, false, true);
        step();
        for (int i = 0; i < 3; ++i) host_->injectKey(*key, true, false, true);
        step();
        host_->injectKey(*key, false);
        step();
        EXPECT_EQ(seen_.pressed, std::vector<KeyCode>(1 + 2 * perFrame, code)) << static_cast<int>(code);
    }
}

// Every row of the key table reaches the game as the row says: SDL knows
// its name, and the key arrives as a press, the back key (pressed and
// released), or the host's full-screen switch.
TEST_F(HostInput, EveryKeyOfTheTableArrivesAsItsRowSays) {
    for (const KeyBinding& k : keyBindings()) {
        seen_.pressed.clear();
        seen_.released.clear();
        const bool before = host_->isFullscreen();
        host_->injectKey(k, true, k.withCtrl());
        host_->injectKey(k, false, k.withCtrl());
        step();
        const bool pressed = k.isGameKey() || k.isBack();
        EXPECT_EQ(seen_.pressed, pressed ? std::vector<KeyCode>{k.code} : std::vector<KeyCode>{}) << k.name;
        EXPECT_EQ(seen_.released, k.isBack() ? std::vector<KeyCode>{KeyCode::BACK} : std::vector<KeyCode>{})
            << k.name;
        EXPECT_EQ(host_->isFullscreen() != before, k.isFullscreen()) << k.name;
        if (host_->isFullscreen() != before) host_->toggleFullscreen();
    }
}

TEST_F(HostInput, F11SwitchesFullScreenAndStaysWithTheHost) {
    const bool before = host_->isFullscreen();
    host_->injectKey(keyNamed("f11"), true);
    host_->injectKey(keyNamed("f11"), true, false, true);  // held: one switch only
    host_->injectKey(keyNamed("f11"), false);
    step();
    EXPECT_NE(host_->isFullscreen(), before);
    host_->injectKey(keyNamed("f11"), true);
    host_->injectKey(keyNamed("f11"), false);
    step();
    EXPECT_EQ(host_->isFullscreen(), before);
    EXPECT_TRUE(seen_.pressed.empty());
}

// A held key's repeats say so, so the game can let them wait for a move
// while it keeps every press.
TEST_F(HostInput, RepeatsCarryTheRepeatMark) {
    std::vector<unsigned> mods;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode, Event* e) { mods.push_back(e->getKeyModifiers()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, Director::getInstance()->getRunningScene());
    host_->injectKey(keyNamed("z"), true, true);
    step();
    host_->injectKey(keyNamed("z"), true, true, true);
    step();
    host_->injectKey(keyNamed("z"), false, true);
    step();
    EXPECT_EQ(mods, (std::vector<unsigned>{KEYMOD_CTRL, KEYMOD_CTRL | KEYMOD_REPEAT}));
}

// A script's frames in a window take the game's own time, for whoever
// watches it (the software renderer has no vsync to wait on); headless they
// take only what they cost.
TEST(ScriptPacing, AWindowStepsAtTheFrameRateHeadlessDoesNotWait) {
    for (bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        engine::testing::Harness harness(sdltest::harnessConfig(200, 300, false));
        RecordingApp app;
        HostOptions options;
        options.windowSize = {200, 300};
        options.headless = headless;
        std::string error;
        auto host = SdlHost::create(options, app.getPixelFormat(), error);
        ASSERT_NE(host, nullptr) << error;
        host->installServices(false);
        harness.runScene(Scene::create());
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 12; ++i) ASSERT_TRUE(host->stepPaced(1.0 / 60));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Whole milliseconds asleep: at least 16 of each 16.7.
        if (!headless) EXPECT_GE(seconds, 12 * 0.016);
        else EXPECT_LT(seconds, 12 * 0.016);
    }
}
