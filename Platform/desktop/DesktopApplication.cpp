#include "DesktopApplication.h"

#include "Services/MRSpaceDirector.h"
#include "scene/Scene.h"
#include "services/Files.h"

void DesktopApplication::initGLContextAttrs() { setPixelFormat({8, 8, 8, 8, 24, 8}); }

bool DesktopApplication::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    auto metrics = MRSpaceDirector::getInstance();
    engine::Files::getInstance()->setSearchPaths(metrics->getResourceSearchPaths());
    director->setContentScaleFactor(metrics->getContentScaleFactor());
    director->setDisplayStats(false);
    director->setAnimationInterval(0.016666666666666666);
    director->setClearColor({194, 192, 190, 255});
    director->runWithScene(engine::Scene::create());
    return true;
}

void DesktopApplication::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void DesktopApplication::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }
