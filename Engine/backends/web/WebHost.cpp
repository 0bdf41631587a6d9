#include "WebHost.h"

#include <emscripten.h>

#include "base/Context.h"
#include "base/Log.h"
#include "input/Input.h"
#include "input/KeyBindings.h"
#include "scene/Director.h"

namespace engine::web {

void redrawRunningScene();  // WebRenderer.cpp

namespace {

struct LoopState {
    double last = 0;
    bool background = false;  // hidden, or turned
    bool hidden = false;
    bool turned = false;      // a phone held sideways: the page asks to turn it back
    bool historyBack = false; // the back key in flight came from the browser's history
    bool ended = false;
    KeyRepeatFilter repeatFilter;
    std::function<void()> assetsReady;
};

LoopState& loop() {
    static LoopState state;
    return state;
}

void tick() {
    LoopState& s = loop();
    Director* director = Director::getInstanceIfAny();
    if (!director || s.ended) return;
    const double now = emscripten_get_now();
    const double interval = director->getAnimationInterval();
    s.repeatFilter.newFrame();
    // Nothing would change on screen: skip the frame. The time idle is no
    // game time, so the next frame is one interval long.
    if (s.background || !director->hasPendingWork()) {
        s.last = now - interval * 1000.0;
        return;
    }
    const double dt = (now - s.last) / 1000.0;
    s.last = now;
    director->mainLoop(static_cast<float>(dt));
    const bool fromHistory = s.historyBack;
    s.historyBack = false;  // the frame took the queued key
    if (director->didDrawLastFrame()) {
        const double spent = emscripten_get_now() - now;
        EM_ASM({ Module.quenboWeb.frameDrawn($0); }, spent);
    }
    // The back key on the root screen ends the stack; a tab cannot close
    // itself, so the page says the game has ended, and a history back goes
    // on to the page before.
    if (director->hasEnded()) {
        s.ended = true;
        emscripten_cancel_main_loop();
        EM_ASM({ Module.quenboWeb.ended($0); }, fromHistory ? 1 : 0);
    }
}

// Hidden and turned both hold the game still; it goes on when neither is.
void setBackground(bool hidden, bool turned) {
    LoopState& s = loop();
    s.hidden = hidden;
    s.turned = turned;
    const bool background = hidden || turned;
    if (s.background == background) return;
    s.background = background;
    Application* app = Application::getInstance();
    if (!app) return;
    if (!background) {
        app->applicationWillEnterForeground();
        if (Director* director = Director::getInstanceIfAny()) director->setNeedsRedraw();
    } else {
        app->applicationDidEnterBackground();
    }
}

}  // namespace

}  // namespace engine::web

using namespace engine;

extern "C" {

// kind: 0 down, 1 move, 2 up, 3 cancel; (x, y) in frame pixels from the top left.
EMSCRIPTEN_KEEPALIVE void quenbo_web_pointer(int kind, float x, float y) {
    Director* director = Director::getInstanceIfAny();
    if (!director || !director->getSurface()) return;
    static const InputEvent::Kind kinds[] = {InputEvent::Kind::TouchDown, InputEvent::Kind::TouchMove,
                                             InputEvent::Kind::TouchUp, InputEvent::Kind::TouchCancel};
    if (kind < 0 || kind > 3) return;
    if (kind == 0 && web::loop().background) return;
    const float height = director->getSurface()->getFrameSize().height;
    director->queueInput(InputEvent{kinds[kind], Vec2(x, height - y)});
}

EMSCRIPTEN_KEEPALIVE void quenbo_web_key(int code, int down, int ctrl, int repeat) {
    Director* director = Director::getInstanceIfAny();
    if (!director || web::loop().background) return;
    const KeyBinding* binding = pageKeyAt(code);
    if (!binding) return;
    if (binding->isBack()) {
        if (repeat) return;
        director->queueInput(
            InputEvent{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, KeyCode::BACK});
        return;
    }
    if (!down || !binding->isGameKey()) return;
    const KeyCode key = binding->code;
    if (repeat && !web::loop().repeatFilter.admitRepeat(key)) return;
    InputEvent in{InputEvent::Kind::KeyDown, {}, key};
    in.modifiers = (ctrl ? KEYMOD_CTRL : KEYMOD_NONE) | (repeat ? KEYMOD_REPEAT : KEYMOD_NONE);
    director->queueInput(in);
}

EMSCRIPTEN_KEEPALIVE void quenbo_web_visibility(int visible) { web::setBackground(!visible, web::loop().turned); }

// The phone was turned sideways (1) or upright again (0).
EMSCRIPTEN_KEEPALIVE void quenbo_web_turned(int turned) { web::setBackground(web::loop().hidden, turned != 0); }

// The browser's history back is the device's back key. 0 when the game is
// not taking keys (held still), so the page keeps its place.
EMSCRIPTEN_KEEPALIVE int quenbo_web_history_back() {
    Director* director = Director::getInstanceIfAny();
    web::LoopState& s = web::loop();
    if (!director || s.background || s.ended) return 0;
    s.historyBack = true;
    director->queueInput(InputEvent{InputEvent::Kind::KeyDown, {}, KeyCode::BACK});
    director->queueInput(InputEvent{InputEvent::Kind::KeyUp, {}, KeyCode::BACK});
    return 1;
}

// The window changed: the frame follows it, in pixels.
EMSCRIPTEN_KEEPALIVE void quenbo_web_frame(int width, int height) {
    Director* director = Director::getInstanceIfAny();
    if (!director || width <= 0 || height <= 0) return;
    director->setFrameSize(Size(static_cast<float>(width), static_cast<float>(height)));
    director->setNeedsRedraw();
}

EMSCRIPTEN_KEEPALIVE void quenbo_web_redraw() {
    if (Director* director = Director::getInstanceIfAny()) director->setNeedsRedraw();
}

EMSCRIPTEN_KEEPALIVE void quenbo_web_capture() { web::redrawRunningScene(); }

EMSCRIPTEN_KEEPALIVE void quenbo_web_assets_ready() {
    auto ready = std::move(web::loop().assetsReady);
    if (ready) ready();
}

}  // extern "C"

namespace engine::web {

std::unique_ptr<WebHost> WebHost::create() {
    int size[2] = {0, 0};
    EM_ASM({ Module.quenboWeb.chooseFrame($0); }, size);
    if (!EM_ASM_INT({ return Module.quenboWeb.initGL($0, $1); }, size[0], size[1])) return nullptr;
    EM_ASM({
        Module.quenboWeb.initInput();
        Module.quenboWeb.initAudio();
    });
    std::unique_ptr<WebHost> host(new WebHost());
    host->frame_ = Size(static_cast<float>(size[0]), static_cast<float>(size[1]));
    return host;
}

WebHost::~WebHost() {
    if (Director* director = Director::getInstanceIfAny()) director->setRenderer(nullptr);
}

void WebHost::installServices() {
    Director* director = Director::getInstance();
    director->setSurface(std::make_unique<Surface>(frame_, "Quenbo"));
    director->setRenderer(createWebRenderer(frame_));
    Audio::setDevice(std::make_unique<WebAudioDevice>());
}

void WebHost::prepareAssets(const std::string& root, std::function<void()> ready) {
    loop().assetsReady = std::move(ready);
    // A picture too large for the engine (refused by Texture::load, which
    // names it) is not decoded by the browser either.
    const Context* context = Context::current();
    const int maxW = context ? context->maxPictureWidth() : 0,
              maxH = context ? context->maxPictureHeight() : 0;
    EM_ASM({ Module.quenboWeb.prepareAssets(UTF8ToString($0), $1, $2); }, root.c_str(), maxW, maxH);
}

void WebHost::run() {
    Director* director = Director::getInstance();
    director->setDrawOnChange(true);
    director->setNeedsRedraw();
    loop().last = emscripten_get_now() - director->getAnimationInterval() * 1000.0;
    // 0 fps: the browser's animation frames.
    emscripten_set_main_loop(tick, 0, 0);
}

void WebHost::bindSettings(const std::string& path) {
    EM_ASM({ Module.quenboWeb.bindSettings($0); }, path.c_str());
}

}  // namespace engine::web
