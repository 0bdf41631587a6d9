#pragma once
// The desktop host: one SDL window (or SDL's offscreen driver when
// headless), its renderer, the event pump and the frame loop. No SDL types.
#include <functional>
#include <memory>
#include <string>

#include "base/Geometry.h"
#include "input/KeyBindings.h"
#include "scene/Director.h"

namespace engine::sdl {

class SdlRenderer;

struct HostOptions {
    Size windowSize{540, 960};  // in window coordinates; the frame is the drawable size in pixels
    bool headless = false;      // offscreen video driver, software renderer, dummy audio
    bool fitToDisplay = false;  // shrink the window (same aspect) when the screen is smaller
    std::string title = "Quenbo";
    std::string iconFile;  // PNG for the window's icon; "" = none
};

// Events as the operating system would send them, for the scripted driver
// and tests. Positions are window pixels, origin at the top left.
enum class PointerAction { Down, Move, Up };
enum class WindowChange { Minimized, Restored, AppBackground, AppForeground, FocusLost };

class SdlHost {
public:
    // Starts SDL video and events, opens the window and its renderer.
    // nullptr and `error` set when there is no display (or SDL fails).
    static std::unique_ptr<SdlHost> create(const HostOptions& options, const Application::PixelFormat& format,
                                           std::string& error);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // The drawable size in pixels, fixed at start; later window resizes
    // scale the frame and keep its aspect.
    Size frameSize() const;
    bool isHeadless() const;
    // A line such as "software, 540x960" for the log.
    std::string describe() const;

    // Installs the Surface and the renderer on the Director and, unless
    // `audio` is false, the SDL_mixer device.
    void installServices(bool audio = true);

    // One frame: pumps the events (input, background and foreground, quit),
    // then runs the Director's frame of dt unless the app is in the
    // background. false once quit was asked for.
    bool step(double dt);
    // step(dt), then in a real window the rest of dt asleep (unless a vsync
    // present already waited): a script runs at the game's speed for whoever
    // watches it. Headless it is step(dt): game time only.
    bool stepPaced(double dt);
    // Steps in real time at the Director's frame interval until quit,
    // drawing only frames that changed; with nothing to do it sleeps until
    // the next event.
    void run();
    bool isInBackground() const;
    bool quitRequested() const;
    void requestQuit();

    // Pushed on SDL's queue; handled by the next step(), like real events.
    void injectMouse(PointerAction action, float x, float y);
    void injectFinger(PointerAction action, float x, float y);
    // `ctrl` holds Control with the key; `repeat` marks an auto-repeat.
    void injectKey(const KeyBinding& key, bool pressed, bool ctrl = false, bool repeat = false);
    void toggleFullscreen();
    bool isFullscreen() const;
    // The window's size as the window system has it, and where the frame is
    // drawn in it (the letterbox), both in window coordinates.
    Size windowSize() const;
    Rect frameInWindow() const;
    // Called after each frame run() handed to the renderer (measurements).
    void setFrameObserver(std::function<void()> observer);
    void injectWindowChange(WindowChange change);

    // Draws the running scene again (no time passes) and writes it as a PNG.
    bool captureFrame(const std::string& path);

    SdlRenderer* renderer() const;

    struct Impl;
    explicit SdlHost(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
