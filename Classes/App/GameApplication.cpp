#include "App/GameApplication.h"

#include "App/Screens.h"
#include "Menus/MainMenuPage.h"
#include "Menus/ReceivedLevel.h"
#include "Play/LevelScene.h"
#include "Services/AudioManager.h"
#include "Services/GameConfig.h"
#include "Services/GameServices.h"
#include "Services/MRSpaceDirector.h"
#include "Services/NativeHelper.h"
#include "Services/ShippedAssets.h"
#include "base/Context.h"
#include "base/Log.h"
#include "record/SettingsKeys.h"
#include "services/Files.h"
#include "services/Settings.h"

using namespace engine;

std::unique_ptr<GameApplication> quenboApplicationInit() {
    Log::write("main: creating the game application");
    return std::make_unique<GameApplication>();
}

GameApplication::GameApplication() {
    installGameServices(Context::require("GameApplication"));
    GameConfig::load();
    NativeHelper::setHostClassPath(GameConfig::get().hostActivityClassPath);
    // Before the host loads its first picture (the window icon).
    ShippedAssets::installPictureLimit();
}

void GameApplication::initGLContextAttrs() { setPixelFormat({8, 8, 8, 8, 24, 8}); }

bool GameApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    if (!director->getSurface()) {
        // No host window yet: a surface of the platform's size (none known
        // here, so the default phone frame).
        director->setSurface(std::make_unique<Surface>(Size(540, 960), kFallbackSurfaceTitle));
    }
    // The host's audio device is in by now, so the effects preload on it.
    installGameAudio(Context::require("GameApplication"));
    Settings* settings = Settings::getInstance();
    if (settings->getBoolForKey(SettingsKeys::Sounds)) AudioManager::getInstance()->setSoundsEnable(true);

    applyScreenMetrics();
    // Before the first label: a broken font is replaced once, not met by each.
    if (!ShippedAssets::installFonts(startProblem)) return false;
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    // Bars around a resized window in the pages' own grey.
    director->setClearColor({194, 192, 190, 255});

    installScreens();
    director->runWithScene(MainMenuPage::createScene());
    // Over the menu, so back from the level is the menu; a bad code's line
    // shows on the menu.
    if (!playCode.empty()) openReceivedCode(playCode);

    // Until the classic tutorial is finished, every launch turns sound on.
    if (!settings->getBoolForKey(SettingsKeys::tutorial)) {
        settings->setBoolForKey(SettingsKeys::Sounds, true);
        AudioManager::getInstance()->setSoundsEnable(true);
    }
    return true;
}

void GameApplication::applyScreenMetrics() {
    auto space = MRSpaceDirector::getInstance();
    Files::getInstance()->setSearchPaths(space->getResourceSearchPaths());
    Director::getInstance()->setContentScaleFactor(space->getContentScaleFactor());
}

// A resized or turned window, or a screen laid out before it back on top:
// the size class, its pictures and the content scale follow the size the
// screens are laid out for.
void GameApplication::applicationDidChangeDesignSize(Size) { applyScreenMetrics(); }

void GameApplication::applicationDidEnterBackground() {
    // A level in play is paused first, so it is held when the player returns.
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        for (Node* child : scene->getChildren()) {
            if (auto* level = dynamic_cast<LevelScene*>(child)) level->pauseForBackground();
        }
    }
    Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }
