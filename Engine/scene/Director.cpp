#include "scene/Director.h"

#include <algorithm>

#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/Scene.h"

namespace engine {

namespace {
Director* instance = nullptr;
Application* application = nullptr;
}  // namespace

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

Director* Director::getInstanceIfAny() { return instance; }

void Director::reset() {
    if (!instance) return;
    // The instance stays reachable while it tears down: dying nodes
    // unregister their actions, timers and listeners from it.
    delete instance;
    instance = nullptr;
    AutoreleasePool::getInstance().clear();
}

Director::Director() = default;

Director::~Director() {
    std::vector<Scene*> stack;
    stack.swap(stack_);
    std::vector<Scene*> dropped;
    dropped.swap(dropped_);
    Scene* running = std::exchange(running_, nullptr);
    pendingChange_ = false;
    if (running) {
        if (running->isRunning()) running->onExit();
        running->cleanup();
    }
    for (Scene* s : stack) s->cleanup();
    for (Scene* s : dropped) s->cleanup();
    if (running) running->release();
    for (Scene* s : stack) s->release();
    for (Scene* s : dropped) s->release();
    // Exit hooks may have asked for scenes while we were tearing down.
    while (!stack_.empty()) {
        Scene* s = stack_.back();
        stack_.pop_back();
        s->release();
    }
    for (Scene* s : dropped_) s->release();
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

void Director::setSurface(std::unique_ptr<Surface> s) { surface_ = std::move(s); }

Size Director::getVisibleSize() const { return surface_ ? surface_->getVisibleSize() : Size(); }
Vec2 Director::getVisibleOrigin() const { return surface_ ? surface_->getVisibleOrigin() : Vec2(); }
Size Director::getWinSize() const { return surface_ ? surface_->getDesignResolutionSize() : Size(); }

void Director::setRenderer(std::unique_ptr<Renderer> r) { renderer_ = std::move(r); }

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
    if (std::find(stack_.begin(), stack_.end(), s) != stack_.end()) {
        Log::write("Director: scene is already on the stack");
        return;
    }
    s->retain();
    stack_.push_back(s);
    ended_ = false;
    pendingChange_ = true;
}

void Director::dropTop() {
    Scene* top = stack_.back();
    stack_.pop_back();
    dropped_.push_back(top);  // keeps the stack's reference until the boundary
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
    if (stack_.back() == s) return;
    s->retain();  // before dropping: s may be the scene being dropped's only holder
    dropTop();
    stack_.push_back(s);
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
    Scene* next = stack_.empty() ? nullptr : stack_.back();
    std::vector<Scene*> dropped;
    dropped.swap(dropped_);
    if (next != running_) {
        Scene* old = running_;
        if (old) {
            if (old->isRunning()) old->onExit();
            // A popped or replaced scene is cleaned up; a covered one keeps
            // its actions and listeners for when it is revealed.
            if (std::find(stack_.begin(), stack_.end(), old) == stack_.end()) old->cleanup();
        }
        running_ = next;
        if (next) {
            next->retain();
            if (!next->isRunning()) next->onEnter();
        }
        if (old) old->release();
    }
    for (Scene* s : dropped) {
        if (s != running_ && std::find(stack_.begin(), stack_.end(), s) == stack_.end()) s->cleanup();
        s->release();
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
