#pragma once
// The engine part of start-up, until the game's own application class
// arrives: size-class resources, content scale, 1/60 s, an empty root scene.
#include "scene/Director.h"

class DesktopApplication : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
