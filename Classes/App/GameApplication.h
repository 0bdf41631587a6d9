#pragma once
// The game's application object: the engine calls it at the four moments of
// the app's life. Launching prepares the engine and shows the main menu.
#include <memory>
#include <string>

#include "scene/Director.h"

class GameApplication : public engine::Application {
public:
    // Reads the game's configuration (GameConfig::load), so a host can
    // register its methods under the configured class path before launching.
    GameApplication();

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidChangeDesignSize(engine::Size design) override;

    // Why applicationDidFinishLaunching answered false ("" otherwise), for
    // the host's one message.
    const std::string& getStartProblem() const { return startProblem; }
    // A level code to open once the main menu is up (a link's #play=, the
    // desktop's --play).
    void setPlayCode(const std::string& code) { playCode = code; }

    // Title of the surface made when the host installed none.
    static constexpr const char* kFallbackSurfaceTitle = "My Game";
    static constexpr double kFrameInterval = 0.016666666666666666;

private:
    // Picture folder and content scale of the frame's size class.
    static void applyScreenMetrics();
    std::string startProblem;
    std::string playCode;
};

// The game's initialisation hook, called by the platform glue at native
// start: one debug line under the tag "main", then the one application.
std::unique_ptr<GameApplication> quenboApplicationInit();
