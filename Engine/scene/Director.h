#pragma once
// The scene stack and the frame loop. The engine context (base/Context.h)
// owns the one Director; a host or the test Harness makes the context.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "actions/ActionManager.h"
#include "actions/Scheduler.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Ref.h"
#include "input/Input.h"
#include "render/FrameRecord.h"

namespace engine {

class Renderer;
class Scene;

// The drawing surface. Frame size in pixels; design and visible size equal
// it, in points, except while a screen laid out for an earlier frame is
// running fitted into this one: then they are that screen's size.
class Surface {
public:
    explicit Surface(Size frame, std::string title = "")
        : frame_(frame), design_(frame), title_(std::move(title)) {}
    Size getFrameSize() const { return frame_; }
    Size getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {}; }
    const std::string& getTitle() const { return title_; }
    void setFrameSize(Size s) { frame_ = design_ = s; }
    void setDesignSize(Size s) { design_ = s; }
private:
    Size frame_;
    Size design_;
    std::string title_;
};

// Input as queued by a host and handled in the next frame's input phase.
struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp };
    Kind kind;
    Vec2 point;  // points, origin bottom-left
    KeyCode key = KeyCode::NONE;
    unsigned modifiers = KEYMOD_NONE;  // KeyModifier bits of a key event
};

class Director {
public:
    // The context's Director; aborts with one log line when there is no context.
    static Director* getInstance();
    // The context's Director, or nullptr with no context (for destructors and
    // teardown, which may run after the context is gone).
    static Director* getInstanceIfAny();
    // Replaces the context's Director with a fresh one: scenes, actions,
    // timers and listeners go, and the pool is drained. Nothing without a context.
    static void reset();

    // Surface and metrics. getSurface() is null until a host installs one.
    void setSurface(std::unique_ptr<Surface> s);
    Surface* getSurface() const { return surface_.get(); }
    // The host's frame changed size (a resized or turned window). The
    // renderer and the application hear of it first; then every scene on the
    // stack that can be made again is rebuilt for the new frame, and the
    // others are drawn fitted into it (scaled whole, centred). While a fitted
    // scene runs, the design size is its own, so what it adds later (an
    // alert, the next level) is laid out as it was. Call it between frames.
    void setFrameSize(Size frame);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setClearColor(Color4B c) { clear_ = c; }

    // Frame loop. While stopped, frames do nothing (no input, timers,
    // actions or drawing).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One frame: input -> main-thread tasks -> scheduler and actions (dt,
    // clamped to kMaxDt) -> pending scene change -> draw -> pool drain.
    void mainLoop(float dt);
    static constexpr float kMaxDt = 0.05f;
    unsigned long long getTotalFrames() const { return frames_; }
    double getTotalTime() const { return time_; }

    // Draw on change (off by default: tests and scripts draw every frame).
    // When on, a frame is drawn into a record first and handed to the
    // renderer only when it differs from the last one drawn, or a redraw
    // was asked for (the window was exposed or resized).
    void setDrawOnChange(bool on);
    bool isDrawOnChange() const { return drawOnChange_; }
    void setNeedsRedraw() { redraw_ = true; }
    // Frames handed to the renderer, and whether the last frame was one.
    unsigned long long getDrawnFrames() const { return drawn_; }
    bool didDrawLastFrame() const { return drewLast_; }
    // Whether the next frame has work that time or input already asked for:
    // queued input or tasks, a pending scene change or redraw, an action or
    // timer that would advance. When false, a host may sleep until the next
    // event: nothing would change on screen.
    bool hasPendingWork();
    // Called (from any thread) when work arrives that a sleeping host must
    // wake for: a main-thread task.
    void setWakeHandler(std::function<void()> wake);

    // Scene stack. Changes requested during a frame take effect at the next
    // frame boundary (end of the current frame's update), never inside a
    // callback of the old scene. Covered scenes get onExit, revealed ones
    // onEnter; popped or replaced scenes are released then.
    void runWithScene(Scene* s);
    void pushScene(Scene* s);
    void popScene();
    void replaceScene(Scene* s);
    void popToRootScene();
    void popToSceneStackLevel(int level);  // root = 1; 0 ends the stack
    // Popping the root (or level 0) empties the stack: after the next frame
    // boundary nothing runs and hasEnded() is true; hosts then quit.
    Scene* getRunningScene() const { return running_.get(); }
    // The top of the stack once the requested changes are made: differs from
    // the running scene between a push and the next frame boundary.
    Scene* getTopScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    std::size_t getSceneCount() const;  // including a pending change
    bool hasEnded() const { return ended_ && stack_.empty() && !running_; }
    // Applies a pending scene change now (the frame loop calls this).
    void applyPendingScene();

    // Input queue.
    void queueInput(const InputEvent& e);

    // Work for the main thread from other threads (HTTP answers).
    void runOnMainThread(std::function<void()> task);

    void setRenderer(std::unique_ptr<Renderer> r);
    Renderer* getRenderer() const { return renderer_.get(); }
    ActionManager* getActionManager() { return &actions_; }
    Scheduler* getScheduler() { return &scheduler_; }
    EventDispatcher* getEventDispatcher() { return &dispatcher_; }

    ~Director();

private:
    friend class Context;
    Director();
    // Ends every scene and drops every action, timer, listener and task; the
    // Director stays usable (and reachable) meanwhile.
    void tearDown();
    bool onStack(const Scene* s) const;
    void processInput();
    void runTasks();
    void setNextScene();
    // The running scene's layout becomes the design size.
    void adoptLayout(Scene* s);
    void drawScene();

    std::unique_ptr<Surface> surface_;
    std::unique_ptr<Renderer> renderer_;
    ActionManager actions_;
    Scheduler scheduler_;
    EventDispatcher dispatcher_;
    void dropTop();

    std::vector<RefPtr<Scene>> stack_;    // the stack after every requested change
    RefPtr<Scene> running_;               // on stage until the frame boundary
    std::vector<RefPtr<Scene>> dropped_;  // popped or replaced, released at the boundary
    bool pendingChange_ = false;
    bool ended_ = false;
    std::deque<InputEvent> input_;
    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_;
    float contentScale_ = 1.0f;
    double interval_ = 1.0 / 60.0;
    bool drawOnChange_ = false;
    bool redraw_ = true;
    bool drewLast_ = false;
    unsigned long long drawn_ = 0;
    FrameRecord record_, shown_;
    bool haveShown_ = false;
    std::function<void()> wake_;  // guarded by tasksMutex_
    bool displayStats_ = false;
    bool animating_ = true;
    Color4B clear_{0, 0, 0, 255};
    unsigned long long frames_ = 0;
    double time_ = 0;
};

// The application base: the host calls these four moments.
class Application {
public:
    struct PixelFormat { int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8; };
    Application();
    virtual ~Application();
    static Application* getInstance();
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The design size changed (a new frame, or a screen laid out for another
    // one came to the top): metrics that follow it are set again here,
    // before scenes are made for it.
    virtual void applicationDidChangeDesignSize(Size) {}
    void setPixelFormat(const PixelFormat& f) { pixelFormat_ = f; }
    const PixelFormat& getPixelFormat() const { return pixelFormat_; }
private:
    PixelFormat pixelFormat_;
};

}  // namespace engine
