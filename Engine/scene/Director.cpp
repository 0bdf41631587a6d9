#include "scene/Director.h"

#include <algorithm>

#include "base/Context.h"
#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/Scene.h"

namespace engine {

namespace {
Application* application = nullptr;
}  // namespace

Director* Director::getInstance() { return &Context::require("Director").director(); }

Director* Director::getInstanceIfAny() {
    Context* c = Context::current();
    return c ? c->directorIfAny() : nullptr;
}

void Director::reset() {
    if (Context* c = Context::current()) c->resetDirector();
}

Director::Director() = default;

Director::~Director() { tearDown(); }

void Director::tearDown() {
    std::vector<RefPtr<Scene>> stack;
    stack.swap(stack_);
    std::vector<RefPtr<Scene>> dropped;
    dropped.swap(dropped_);
    RefPtr<Scene> running = std::exchange(running_, RefPtr<Scene>());
    pendingChange_ = false;
    if (running) {
        if (running->isRunning()) running->onExit();
        running->cleanup();
    }
    for (auto& s : stack) s->cleanup();
    for (auto& s : dropped) s->cleanup();
    running.reset();
    for (auto& s : stack) s.reset();
    for (auto& s : dropped) s.reset();
    // Exit hooks may have asked for scenes while we were tearing down.
    while (!stack_.empty()) stack_.pop_back();
    dropped_.clear();
    // Objects waiting in the pool may be nodes that call back into us.
    AutoreleasePool::getInstance().clear();
    actions_.clear();
    scheduler_.clear();
    dispatcher_.clear();
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks_.clear();
    }
}

bool Director::onStack(const Scene* s) const {
    return std::any_of(stack_.begin(), stack_.end(), [s](const RefPtr<Scene>& e) { return e.get() == s; });
}

void Director::setSurface(std::unique_ptr<Surface> s) { surface_ = std::move(s); }

void Director::setFrameSize(Size frame) {
    if (!surface_ || !(frame.width > 0 && frame.height > 0) || surface_->getFrameSize() == frame) return;
    surface_->setFrameSize(frame);
    if (renderer_) renderer_->setFrameSize(frame);
    if (Application* app = Application::getInstance()) app->applicationDidChangeDesignSize(frame);
    for (auto& entry : stack_) {
        const Scene::Rebuilder& rebuild = entry->getRebuilder();
        if (!rebuild) continue;
        RefPtr<Scene> fresh(rebuild());
        if (!fresh) continue;  // keep the old one, fitted
        dropped_.push_back(entry);
        entry = std::move(fresh);
        pendingChange_ = true;
    }
    applyPendingScene();
    for (auto& entry : stack_) entry->fitInto(frame);
    adoptLayout(running_.get());
    haveShown_ = false;
    redraw_ = true;
}

void Director::adoptLayout(Scene* s) {
    if (!s || !surface_) return;
    const Size layout = s->getLayoutSize();
    if (!(layout.width > 0 && layout.height > 0) || layout == surface_->getDesignResolutionSize()) return;
    surface_->setDesignSize(layout);
    if (Application* app = Application::getInstance()) app->applicationDidChangeDesignSize(layout);
}

Size Director::getVisibleSize() const { return surface_ ? surface_->getVisibleSize() : Size(); }
Vec2 Director::getVisibleOrigin() const { return surface_ ? surface_->getVisibleOrigin() : Vec2(); }
Size Director::getWinSize() const { return surface_ ? surface_->getDesignResolutionSize() : Size(); }

void Director::setRenderer(std::unique_ptr<Renderer> r) {
    renderer_ = std::move(r);
    redraw_ = true;  // nothing of the last frame is on the new one
}

// --- frame ---

void Director::mainLoop(float dt) {
    if (!animating_) return;
    if (!(dt > 0)) dt = 0;  // also catches NaN
    if (dt > kMaxDt) dt = kMaxDt;
    ++frames_;
    time_ += dt;
    processInput();
    runTasks();
    scheduler_.update(dt);
    actions_.update(dt);
    applyPendingScene();
    drawScene();
    AutoreleasePool::getInstance().clear();
}

void Director::queueInput(const InputEvent& e) { input_.push_back(e); }

void Director::processInput() {
    if (input_.empty()) return;
    std::deque<InputEvent> events;
    events.swap(input_);
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::TouchDown: dispatcher_.dispatchTouchBegan(e.point); break;
            case InputEvent::Kind::TouchMove: dispatcher_.dispatchTouchMoved(e.point); break;
            case InputEvent::Kind::TouchUp: dispatcher_.dispatchTouchEnded(e.point); break;
            case InputEvent::Kind::TouchCancel: dispatcher_.dispatchTouchCancelled(e.point); break;
            case InputEvent::Kind::KeyDown: dispatcher_.dispatchKeyPressed(e.key, e.modifiers); break;
            case InputEvent::Kind::KeyUp: dispatcher_.dispatchKeyReleased(e.key, e.modifiers); break;
        }
    }
}

void Director::runOnMainThread(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(tasksMutex_);
    tasks_.push_back(std::move(task));
    if (wake_) wake_();
}

void Director::setWakeHandler(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    wake_ = std::move(wake);
}

bool Director::hasPendingWork() {
    if (!animating_) return false;
    if (redraw_ || pendingChange_ || !input_.empty()) return true;
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        if (!tasks_.empty()) return true;
    }
    return actions_.hasActive() || scheduler_.hasActive();
}

void Director::setDrawOnChange(bool on) {
    drawOnChange_ = on;
    haveShown_ = false;
    redraw_ = true;
}

void Director::runTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        if (tasks_.empty()) return;
        tasks.swap(tasks_);
    }
    for (auto& t : tasks) t();
}

void Director::drawScene() {
    drewLast_ = false;
    if (!renderer_) return;
    if (!drawOnChange_) {
        renderer_->beginFrame(clear_);
        if (running_) running_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
        ++drawn_;
        drewLast_ = true;
        redraw_ = false;
        return;
    }
    record_.beginFrame(clear_);
    if (running_) running_->visit(record_, AffineTransform::identity());
    record_.endFrame();
    if (haveShown_ && !redraw_ && record_.sameAs(shown_)) return;
    // A small change (an arrow moving, a tile lighting up) redraws its region.
    Rect damage;
    if (haveShown_ && !redraw_ && record_.damageAgainst(shown_, damage)) renderer_->setDamage(damage);
    redraw_ = false;
    record_.replay(*renderer_);
    std::swap(record_, shown_);
    haveShown_ = true;
    ++drawn_;
    drewLast_ = true;
}

// --- scene stack ---

void Director::runWithScene(Scene* s) {
    if (!s) {
        Log::write("Director: runWithScene with no scene");
        return;
    }
    if (!stack_.empty()) {
        Log::write("Director: runWithScene while a scene runs; replacing it");
        replaceScene(s);
        return;
    }
    pushScene(s);
}

void Director::pushScene(Scene* s) {
    if (!s) {
        Log::write("Director: pushScene with no scene");
        return;
    }
    if (onStack(s)) {
        Log::write("Director: scene is already on the stack");
        return;
    }
    stack_.push_back(s);
    ended_ = false;
    pendingChange_ = true;
}

void Director::dropTop() {
    dropped_.push_back(std::move(stack_.back()));  // keeps the stack's reference until the boundary
    stack_.pop_back();
    pendingChange_ = true;
}

void Director::popScene() {
    if (stack_.empty()) return;
    dropTop();
    if (stack_.empty()) ended_ = true;
}

void Director::replaceScene(Scene* s) {
    if (!s) {
        Log::write("Director: replaceScene with no scene");
        return;
    }
    if (stack_.empty()) {
        pushScene(s);
        return;
    }
    if (stack_.back().get() == s) return;
    RefPtr<Scene> next(s);  // before dropping: s may be the scene being dropped's only holder
    dropTop();
    stack_.push_back(std::move(next));
    pendingChange_ = true;
}

void Director::popToRootScene() { popToSceneStackLevel(1); }

void Director::popToSceneStackLevel(int level) {
    if (level < 0) return;
    if (level == 0) {
        while (!stack_.empty()) dropTop();
        ended_ = true;
        return;
    }
    while (stack_.size() > static_cast<std::size_t>(level)) dropTop();
}

std::size_t Director::getSceneCount() const { return stack_.size(); }

void Director::applyPendingScene() {
    if (!pendingChange_) return;
    pendingChange_ = false;
    Scene* next = stack_.empty() ? nullptr : stack_.back().get();
    std::vector<RefPtr<Scene>> dropped;
    dropped.swap(dropped_);
    if (next != running_.get()) {
        RefPtr<Scene> old = running_;  // alive until the new scene has entered
        if (old) {
            if (old->isRunning()) old->onExit();
            // A popped or replaced scene is cleaned up; a covered one keeps
            // its actions and listeners for when it is revealed.
            if (!onStack(old.get())) old->cleanup();
        }
        running_ = next;
        adoptLayout(next);
        if (next && !next->isRunning()) next->onEnter();
    }
    for (auto& s : dropped) {
        if (s != running_ && !onStack(s.get())) s->cleanup();
        s.reset();
    }
}

// --- application ---

Application::Application() {
    if (application) Log::write("Application: a second application replaces the first");
    application = this;
}

Application::~Application() {
    if (application == this) application = nullptr;
}

Application* Application::getInstance() { return application; }

}  // namespace engine
