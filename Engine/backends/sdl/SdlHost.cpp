#include "SdlHost.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "SdlAudio.h"
#include "SdlGpu.h"
#include "SdlInternal.h"
#include "base/Log.h"
#include "render/Texture.h"
#include "scene/Scene.h"
#include "services/Audio.h"
#include "services/Files.h"

namespace engine::sdl {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

enum class TouchSource { None, Mouse, Finger };

}  // namespace

struct SdlHost::Impl {
    HostOptions options;
    SDL_Window* window = nullptr;
    SdlRenderer* renderer = nullptr;  // owned by the Director once installed
    std::unique_ptr<SdlRenderer> pendingRenderer;
    LateAudioDevice* audio = nullptr;  // owned by Audio once installed
    bool shownFirst = false;
    Size frame;
    bool vsync = false;
    std::string rendererName;
    bool background = false;
    bool quit = false;
    TouchSource touch = TouchSource::None;
    SDL_FingerID finger = 0;
    Vec2 lastTouch;
    KeyRepeatFilter repeatFilter;
    Uint32 wakeEvent = static_cast<Uint32>(-1);
    std::function<void()> frameObserver;

    ~Impl() {
        // The context may be gone already, and with it the renderer and device.
        if (Director* director = Director::getInstanceIfAny()) {
            director->setWakeHandler(nullptr);
            if (renderer && director->getRenderer() == renderer) director->setRenderer(nullptr);
            if (audio && Audio::getDevice() == audio) Audio::setDevice(nullptr);
        }
        pendingRenderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(kSubsystems);
    }

    SDL_Renderer* native() const {
        if (pendingRenderer) return nativeRenderer(*pendingRenderer);
        return renderer ? nativeRenderer(*renderer) : nullptr;
    }

    // Logical pixels (origin top left) -> points (origin bottom left).
    Vec2 toPoints(float x, float y) const { return {x, frame.height - y}; }

    void queue(InputEvent::Kind kind, Vec2 p) {
        lastTouch = p;
        Director::getInstance()->queueInput(InputEvent{kind, p});
    }

    void cancelTouch() {
        if (touch == TouchSource::None) return;
        touch = TouchSource::None;
        queue(InputEvent::Kind::TouchCancel, lastTouch);
    }

    void enterBackground() {
        if (background) return;
        background = true;
        cancelTouch();
        if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    }

    void enterForeground() {
        if (!background) return;
        background = false;
        if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
    }

    // The key table's row for an SDL key, or nullptr: SDL's names resolved once.
    static const KeyBinding* binding(SDL_Keycode key) {
        static const std::vector<SDL_Keycode> syms = [] {
            std::vector<SDL_Keycode> out;
            for (const KeyBinding& k : keyBindings()) out.push_back(SDL_GetKeyFromName(k.sdlName));
            return out;
        }();
        if (key == SDLK_UNKNOWN) return nullptr;
        for (std::size_t i = 0; i < syms.size(); ++i)
            if (syms[i] == key) return &keyBindings()[i];
        return nullptr;
    }

    static unsigned modifiers(Uint16 mod) {
        unsigned m = KEYMOD_NONE;
        if (mod & KMOD_CTRL) m |= KEYMOD_CTRL;
        if (mod & KMOD_SHIFT) m |= KEYMOD_SHIFT;
        if (mod & KMOD_ALT) m |= KEYMOD_ALT;
        return m;
    }

    void keyDown(const SDL_KeyboardEvent& k, KeyCode code) {
        if (background) return;
        if (k.repeat && !repeatFilter.admitRepeat(code)) return;
        InputEvent in{InputEvent::Kind::KeyDown, {}, code};
        in.modifiers = modifiers(k.keysym.mod) | (k.repeat ? KEYMOD_REPEAT : KEYMOD_NONE);
        Director::getInstance()->queueInput(in);
    }

    // Full screen done by the host (no window manager to do it): the window
    // as it was, to go back to.
    bool ownFullscreen = false;
    SDL_Rect windowed{};

    bool fullscreen() const {
        return ownFullscreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    void toggleFullscreen() {
        const bool on = fullscreen();
        if (ownFullscreen || (!on && !windowManagerHandlesFullscreen(window))) {
            // SDL would take the window for the screen's size while it stays
            // as it was, and draw the frame for a window that is not there.
            setOwnFullscreen(!on);
        } else if (SDL_SetWindowFullscreen(window, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::writef("Full screen cannot be switched: %s", SDL_GetError());
        }
        Director::getInstance()->setNeedsRedraw();
    }

    // A borderless window over the whole display, and back.
    void setOwnFullscreen(bool on) {
        if (on) {
            SDL_Rect bounds{};
            const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
            if (SDL_GetDisplayBounds(display, &bounds) != 0) {
                Log::writef("Full screen cannot be switched: %s", SDL_GetError());
                return;
            }
            SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
            SDL_GetWindowSize(window, &windowed.w, &windowed.h);
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            ownFullscreen = true;
        } else {
            // Back as it was, but on the screen: a window asked larger than
            // the display would again hide part of the frame.
            SDL_Rect r = windowed, bounds{};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) == 0 &&
                bounds.w > 0 && bounds.h > 0) {
                if (r.w > bounds.w || r.h > bounds.h) {
                    const double scale = std::min(static_cast<double>(bounds.w) / r.w, static_cast<double>(bounds.h) / r.h);
                    r.w = std::max(1, static_cast<int>(r.w * scale));
                    r.h = std::max(1, static_cast<int>(r.h * scale));
                }
                r.x = std::clamp(r.x, bounds.x, bounds.x + bounds.w - r.w);
                r.y = std::clamp(r.y, bounds.y, bounds.y + bounds.h - r.h);
            }
            SDL_SetWindowSize(window, r.w, r.h);
            SDL_SetWindowPosition(window, r.x, r.y);
            SDL_SetWindowBordered(window, SDL_TRUE);
            ownFullscreen = false;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            // Not hidden/shown: drivers send those while setting a window up.
            case SDL_WINDOWEVENT_MINIMIZED:
                enterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                enterForeground();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // A button released outside the window never reaches us.
                cancelTouch();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // The window system lost or scaled what we drew.
                Director::getInstance()->setNeedsRedraw();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            if (touch != TouchSource::None || background) break;
            touch = TouchSource::Mouse;
            queue(InputEvent::Kind::TouchDown, toPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (touch != TouchSource::Mouse || e.motion.which == SDL_TOUCH_MOUSEID) break;
            queue(InputEvent::Kind::TouchMove, toPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || touch != TouchSource::Mouse) break;
            touch = TouchSource::None;
            queue(InputEvent::Kind::TouchUp, toPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            // Single touch: a second finger is ignored.
            if (touch != TouchSource::None || background) break;
            touch = TouchSource::Finger;
            finger = e.tfinger.fingerId;
            queue(InputEvent::Kind::TouchDown, toPoints(e.tfinger.x * frame.width, e.tfinger.y * frame.height));
            break;
        case SDL_FINGERMOTION:
            if (touch != TouchSource::Finger || e.tfinger.fingerId != finger) break;
            queue(InputEvent::Kind::TouchMove, toPoints(e.tfinger.x * frame.width, e.tfinger.y * frame.height));
            break;
        case SDL_FINGERUP:
            if (touch != TouchSource::Finger || e.tfinger.fingerId != finger) break;
            touch = TouchSource::None;
            queue(InputEvent::Kind::TouchUp, toPoints(e.tfinger.x * frame.width, e.tfinger.y * frame.height));
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            Director::getInstance()->setNeedsRedraw();
            break;
        case SDL_KEYDOWN: {
            const KeyBinding* k = binding(e.key.keysym.sym);
            if (!k) break;
            if (k->isFullscreen()) {
                if (!e.key.repeat) toggleFullscreen();
                break;
            }
            if (k->isGameKey()) {
                keyDown(e.key, k->code);
                break;
            }
            if (!k->isBack() || e.key.repeat) break;
            Director::getInstance()->queueInput(InputEvent{InputEvent::Kind::KeyDown, {}, KeyCode::BACK});
            break;
        }
        case SDL_KEYUP: {
            const KeyBinding* k = binding(e.key.keysym.sym);
            if (!k || !k->isBack()) break;
            Director::getInstance()->queueInput(InputEvent{InputEvent::Kind::KeyUp, {}, KeyCode::BACK});
            break;
        }
        default:
            break;
        }
    }

    // Logical pixels -> window coordinates, as SDL reports mouse positions.
    void toWindow(float x, float y, float& wx, float& wy) const {
        SDL_Renderer* r = native();
        int lw = 0, lh = 0;
        if (r) SDL_RenderGetLogicalSize(r, &lw, &lh);
        if (r && lw > 0 && lh > 0) {
            int ix = 0, iy = 0;
            SDL_RenderLogicalToWindow(r, x, y, &ix, &iy);
            wx = static_cast<float>(ix);
            wy = static_cast<float>(iy);
        } else {
            wx = x;
            wy = y;
        }
    }
};

SdlHost::SdlHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlHost::~SdlHost() = default;

namespace {

// Hints are read when SDL starts, so they go first. A hint set in the
// environment wins over these (SDL_SetHint at normal priority).
void setHints(const HostOptions& options, bool gpu) {
    if (options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    // Without a GPU, SDL would back the software renderer's window with a GL
    // texture drawn by Mesa on the CPU: threads, memory and a copy a frame.
    if (options.headless || !gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Mouse and touch are told apart by us; SDL must not make one from the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

// Video and events; false with `error` set when there is nowhere to show the game.
bool startVideo(const HostOptions& options, std::string& error) {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = std::string("No display available (") + SDL_GetError() +
                "). Run with --headless to use SDL's offscreen driver.";
        return false;
    }
    // With no display SDL quietly falls back to a driver without a screen:
    // the game would run where nobody sees it. Only --headless (or an
    // explicit SDL_VIDEODRIVER) asks for that.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!options.headless && (!asked || !*asked) && driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        error = "No display available. Run with --headless to use SDL's offscreen driver.";
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    return true;
}

void requestPixelFormat(const Application::PixelFormat& format) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencil);
}

struct WindowSize {
    int w, h;
};

// The asked size, shrunk (same aspect) to fit the screen when asked to.
WindowSize askedWindowSize(const HostOptions& options) {
    int w = std::max(1, static_cast<int>(std::lround(options.windowSize.width)));
    int h = std::max(1, static_cast<int>(std::lround(options.windowSize.height)));
    SDL_Rect usable{};
    if (options.fitToDisplay && !options.headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0 && (w > usable.w * 0.95 || h > usable.h * 0.95)) {
        // A window taller than the screen would hide the bottom of the game.
        const double scale = std::min(usable.w * 0.9 / w, usable.h * 0.9 / h);
        w = std::max(1, static_cast<int>(w * scale));
        h = std::max(1, static_cast<int>(h * scale));
        Log::writef("The screen is %dx%d; the window is %dx%d", usable.w, usable.h, w, h);
    }
    return {w, h};
}

SDL_Window* openWindow(const HostOptions& options, WindowSize size, std::string& error) {
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.headless) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
    if (!window) {
        error = std::string("Cannot open a window (") + SDL_GetError() +
                "). Run with --headless to use SDL's offscreen driver.";
    }
    return window;
}

void setWindowIcon(SDL_Window* window, const std::string& iconFile) {
    if (iconFile.empty()) return;
    // Read once, without blocking: a damaged install may hold a FIFO or a
    // folder there, which SDL_image would wait on or fail to name.
    std::string bytes, reason;
    if (readRegularFile(iconFile, bytes, &reason) != FileRead::ok) {
        Log::writef("No window icon: cannot read %s: %s", iconFile.c_str(), reason.c_str());
        return;
    }
    // The icon is a picture like the others: too large, it is not decoded.
    int w = 0, h = 0;
    if (pngSizeOf(bytes.data(), bytes.size(), w, h) && !Texture::fitsMaxPictureSize(w, h)) {
        Log::writef("No window icon: refusing %s: %dx%d pixels is larger than the %s allowed",
                    iconFile.c_str(), w, h, Texture::describeMaxPictureSize().c_str());
        return;
    }
    SDL_RWops* rw = bytes.size() <= static_cast<std::size_t>(INT_MAX)
                        ? SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))
                        : nullptr;
    if (SDL_Surface* icon = rw ? IMG_Load_RW(rw, 1) : nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    } else {
        Log::writef("No window icon (%s)", IMG_GetError());
    }
}

// The GL_RENDERER of a GL renderer's context; empty for other renderers.
std::string glRendererOf(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Accelerated with vsync when there is a GPU, else (or when that fails, or
// the GL found draws on the CPU after all) software.
SDL_Renderer* createRenderer(SDL_Window* window, bool headless, bool gpu, std::string& error) {
    SDL_Renderer* r = nullptr;
    const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
    if (!headless && (gpu || (asked && *asked))) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!r) Log::writef("No accelerated renderer (%s); drawing in software", SDL_GetError());
        const std::string gl = r && !(asked && *asked) ? glRendererOf(r) : std::string();
        if (isSoftwareGl(gl)) {
            Log::writef("GL draws on the CPU (%s); drawing in software", gl.c_str());
            SDL_DestroyRenderer(r);
            r = nullptr;
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) error = std::string("Cannot create a renderer: ") + SDL_GetError();
    return r;
}

// The frame is the renderer's output size in pixels (the window's size
// when SDL cannot tell), fixed from now on.
void adoptRenderer(SdlHost::Impl& impl, SDL_Renderer* r, WindowSize size) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    impl.rendererName = info.name ? info.name : "?";
    // The software renderer may claim vsync without waiting; pace it ourselves.
    impl.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;

    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(r, &pw, &ph);
    if (pw <= 0 || ph <= 0) {
        pw = size.w;
        ph = size.h;
    }
    impl.frame = Size(static_cast<float>(pw), static_cast<float>(ph));
    // The frame keeps its size when the window is resized: SDL scales it
    // and keeps the aspect with bars.
    SDL_RenderSetLogicalSize(r, pw, ph);
    impl.pendingRenderer = wrapRenderer(r, nullptr, true);
    impl.renderer = impl.pendingRenderer.get();
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::create(const HostOptions& options, const Application::PixelFormat& format,
                                         std::string& error) {
    const bool gpu = !options.headless && hasGpu(probeGpu());
    setHints(options, gpu);
    if (!startVideo(options, error)) return nullptr;
    // From here on a failure tears down through ~Impl: window, then SDL.
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    requestPixelFormat(format);
    const WindowSize size = askedWindowSize(options);
    impl->window = openWindow(options, size, error);
    if (!impl->window) return nullptr;
    setWindowIcon(impl->window, options.iconFile);
    SDL_Renderer* r = createRenderer(impl->window, options.headless, gpu, error);
    if (!r) return nullptr;
    adoptRenderer(*impl, r, size);
    return std::make_unique<SdlHost>(std::move(impl));
}

Size SdlHost::frameSize() const { return impl_->frame; }
bool SdlHost::isHeadless() const { return impl_->options.headless; }

std::string SdlHost::describe() const {
    char line[160];
    std::snprintf(line, sizeof line, "%s renderer%s, frame %dx%d pixels, video driver %s", impl_->rendererName.c_str(),
                  impl_->vsync ? " with vsync" : "", static_cast<int>(impl_->frame.width),
                  static_cast<int>(impl_->frame.height), SDL_GetCurrentVideoDriver());
    return line;
}

void SdlHost::installServices(bool audio) {
    Director* director = Director::getInstance();
    director->setSurface(std::make_unique<Surface>(impl_->frame, impl_->options.title));
    if (impl_->pendingRenderer) director->setRenderer(std::move(impl_->pendingRenderer));
    if (audio && !impl_->audio) {
        // Opened once the first frame is shown (step).
        auto device = std::make_unique<LateAudioDevice>();
        impl_->audio = device.get();
        Audio::setDevice(std::move(device));
    }
}

bool SdlHost::step(double dt) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl_->handle(e);
    impl_->repeatFilter.newFrame();
    if (impl_->quit) return false;
    if (!impl_->background) Director::getInstance()->mainLoop(static_cast<float>(dt));
    if (!impl_->shownFirst && Director::getInstance()->didDrawLastFrame()) {
        // Start-up figures time the process to this line.
        impl_->shownFirst = true;
        Log::write("First frame shown");
        if (impl_->audio && Audio::getDevice() == impl_->audio && !impl_->audio->asked()) impl_->audio->openSoon();
    }
    // The back key on the root screen ends the stack: the app closes, as a
    // phone's does, instead of leaving an empty window.
    if (Director::getInstance()->hasEnded()) impl_->quit = true;
    return !impl_->quit;
}

bool SdlHost::stepPaced(double dt) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const bool going = step(dt);
    if (!going || impl_->options.headless) return going;
    if (impl_->vsync && Director::getInstance()->didDrawLastFrame()) return going;
    const double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (spent < dt) SDL_Delay(static_cast<Uint32>((dt - spent) * 1000.0));
    return going;
}

void SdlHost::run() {
    Director* director = Director::getInstance();
    director->setDrawOnChange(true);
    if (impl_->wakeEvent == static_cast<Uint32>(-1)) impl_->wakeEvent = SDL_RegisterEvents(1);
    if (impl_->wakeEvent != static_cast<Uint32>(-1)) {
        const Uint32 type = impl_->wakeEvent;
        // An HTTP answer queued by a worker thread wakes the sleeping loop.
        director->setWakeHandler([type] {
            SDL_Event wake{};
            wake.type = type;
            SDL_PushEvent(&wake);
        });
    }
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const double interval = director->getAnimationInterval();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!impl_->quit) {
        if (impl_->background) {
            // Nothing runs in the background; wait for the way back.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 200)) impl_->handle(e);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        if (!director->hasPendingWork() && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            // Nothing would change on screen: sleep in the event queue. The
            // time asleep is no game time (nothing was running), so the
            // frame that follows is one interval long.
            SDL_Event e;
            if (SDL_WaitEvent(&e)) impl_->handle(e);
            last = SDL_GetPerformanceCounter() - static_cast<Uint64>(interval * static_cast<double>(freq));
            if (impl_->quit) break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        if (!step(dt)) break;
        if (director->didDrawLastFrame() && impl_->frameObserver) impl_->frameObserver();
        // Without a present there is no vsync wait either: pace ourselves.
        if (!impl_->vsync || !director->didDrawLastFrame()) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
            if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
        }
    }
}

bool SdlHost::isInBackground() const { return impl_->background; }
bool SdlHost::quitRequested() const { return impl_->quit; }
void SdlHost::requestQuit() { impl_->quit = true; }

void SdlHost::injectMouse(PointerAction action, float x, float y) {
    float wx = 0, wy = 0;
    impl_->toWindow(x, y, wx, wy);
    SDL_Event e{};
    const Uint32 windowId = SDL_GetWindowID(impl_->window);
    if (action == PointerAction::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = static_cast<Sint32>(std::lround(wx));
        e.motion.y = static_cast<Sint32>(std::lround(wy));
    } else {
        e.type = action == PointerAction::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = action == PointerAction::Down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(std::lround(wx));
        e.button.y = static_cast<Sint32>(std::lround(wy));
    }
    SDL_PushEvent(&e);
}

void SdlHost::injectFinger(PointerAction action, float x, float y) {
    float wx = 0, wy = 0;
    impl_->toWindow(x, y, wx, wy);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    SDL_Event e{};
    e.type = action == PointerAction::Down ? SDL_FINGERDOWN : action == PointerAction::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = wx / static_cast<float>(std::max(1, ww));
    e.tfinger.y = wy / static_cast<float>(std::max(1, wh));
    e.tfinger.pressure = 1;
    e.tfinger.windowID = SDL_GetWindowID(impl_->window);
    SDL_PushEvent(&e);
}

void SdlHost::injectKey(const KeyBinding& key, bool pressed, bool ctrl, bool repeat) {
    SDL_Event e{};
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(impl_->window);
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.mod = ctrl ? KMOD_LCTRL : KMOD_NONE;
    e.key.keysym.sym = SDL_GetKeyFromName(key.sdlName);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
}

void SdlHost::toggleFullscreen() { impl_->toggleFullscreen(); }

bool SdlHost::isFullscreen() const { return impl_->fullscreen(); }

Size SdlHost::windowSize() const {
    int w = 0, h = 0;
    if (!windowSystemSize(impl_->window, w, h)) SDL_GetWindowSize(impl_->window, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

Rect SdlHost::frameInWindow() const {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    impl_->toWindow(0, 0, x0, y0);
    impl_->toWindow(impl_->frame.width, impl_->frame.height, x1, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void SdlHost::setFrameObserver(std::function<void()> observer) { impl_->frameObserver = std::move(observer); }

void SdlHost::injectWindowChange(WindowChange change) {
    SDL_Event e{};
    switch (change) {
    case WindowChange::AppBackground: e.type = SDL_APP_DIDENTERBACKGROUND; break;
    case WindowChange::AppForeground: e.type = SDL_APP_DIDENTERFOREGROUND; break;
    default:
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(impl_->window);
        e.window.event = change == WindowChange::Minimized  ? SDL_WINDOWEVENT_MINIMIZED
                         : change == WindowChange::Restored ? SDL_WINDOWEVENT_RESTORED
                                                            : SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    }
    SDL_PushEvent(&e);
}

bool SdlHost::captureFrame(const std::string& path) {
    SdlRenderer* r = impl_->renderer;
    if (!r) return false;
    // After a present the back buffer is undefined on accelerated
    // renderers, so draw the frame again and read it before showing it.
    setPresentOnEnd(*r, false);
    r->beginFrame(lastClearColor(*r));
    if (Scene* scene = Director::getInstance()->getRunningScene()) scene->visit(*r, AffineTransform::identity());
    r->endFrame();
    const bool ok = r->capturePng(path);
    present(*r);
    setPresentOnEnd(*r, true);
    return ok;
}

SdlRenderer* SdlHost::renderer() const { return impl_->renderer; }

}  // namespace engine::sdl
