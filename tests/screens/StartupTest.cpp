// Start-up: the configuration file, the engine set-up, the main menu as the
// root, the sound rule of the first launches, background and foreground.
#include <string>

#include "../common/GameInstall.h"
#include "App/GameApplication.h"
#include "Menus/LevelsMode2Page.h"
#include "Menus/LevelsPage.h"
#include "Menus/MainMenuPage.h"
#include "ScreensFixture.h"
#include "Services/NativeHelper.h"
#include "Services/Navigation.h"
#include "record/SettingsKeys.h"
#include "testing/TempDir.h"

using namespace engine;
using screens_test::ScreensTest;

namespace {

class StartupTest : public ScreensTest {
protected:
    // Launches the game on the harness's engine, as the platform glue would.
    std::unique_ptr<GameApplication> launch() {
        auto app = quenboApplicationInit();
        app->initGLContextAttrs();
        EXPECT_TRUE(app->applicationDidFinishLaunching());
        harness->frame();
        return app;
    }
};

TEST_F(StartupTest, EngineIsPreparedAndTheMainMenuIsTheRoot) {
    boot({1080, 1920});
    auto app = launch();
    const Application::PixelFormat& f = app->getPixelFormat();
    EXPECT_EQ((std::vector<int>{f.red, f.green, f.blue, f.alpha, f.depth, f.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(Files::getInstance()->getSearchPaths(), MRSpaceDirector::getInstance()->getResourceSearchPaths());
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), MRSpaceDirector::getInstance()->getContentScaleFactor());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.016666666666666666);
    EXPECT_FALSE(director()->isDisplayStats());
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_NE(top<MainMenuPage>(), nullptr);
    EXPECT_TRUE(harness->logContains("main: "));
}

// The play screens reach the levels lists through the navigation the
// application installs; without one, going on fails loudly, never silently.
TEST_F(StartupTest, TheApplicationInstallsTheScreensAPlayScreenGoesOnTo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Navigation::install(nullptr);
    EXPECT_DEATH(Navigation::get(), "Navigation: not installed in the engine context");

    auto app = launch();
    director()->pushScene(Navigation::get().levelsPage());
    harness->frame();
    EXPECT_NE(top<LevelsPage>(), nullptr);
    director()->pushScene(Navigation::get().levelsMode2Page());
    harness->frame();
    EXPECT_NE(top<LevelsMode2Page>(), nullptr);
}

// The sound switch at launch: "Sounds" as stored, then on and stored while
// the classic tutorial is unfinished.
struct SoundCase {
    const char* name;
    bool storedSounds;  // "Sounds" before the launch (absent when false and !present)
    bool present;
    bool tutorialDone;
    bool soundOn;       // afterwards, in memory and in the store
};

class StartupSound : public StartupTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(StartupSound, FollowsTheStoreAndTheTutorialRule) {
    const SoundCase& c = GetParam();
    if (c.present) settings()->setBoolForKey(SettingsKeys::Sounds, c.storedSounds);
    if (c.tutorialDone) settings()->setBoolForKey(SettingsKeys::tutorial, true);
    auto app = launch();
    EXPECT_EQ(AudioManager::getInstance()->isSoundEnabled(), c.soundOn);
    EXPECT_EQ(settings()->getBoolForKey(SettingsKeys::Sounds), c.soundOn);
    EXPECT_EQ(settings()->hasKey(SettingsKeys::Sounds), c.present || !c.tutorialDone);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, StartupSound,
    ::testing::Values(SoundCase{"FirstLaunch", false, false, false, true},
                      SoundCase{"OffBeforeTheTutorialIsDone", false, true, false, true},
                      SoundCase{"OffAfterTheTutorial", false, true, true, false},
                      SoundCase{"OnAfterTheTutorial", true, true, true, true},
                      SoundCase{"AbsentAfterTheTutorial", false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    auto app = launch();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    const auto frames = director()->getTotalFrames();
    harness->frames(3);
    EXPECT_EQ(director()->getTotalFrames(), frames) << "no frame runs in the background";
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    harness->frames(3);
    EXPECT_GT(director()->getTotalFrames(), frames);
}

// Config files and what the game takes from them: every good member, the
// built-in value for anything else, one log line for a file it cannot use.
struct ConfigCase {
    const char* name;
    std::string text;
    bool present;
    bool loaded;
    const char* store;
    const char* hostClass;
};

class ConfigFile : public ScreensTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigFile, SettingsOrDefaults) {
    const ConfigCase& c = GetParam();
    engine::testing::TempDir dir("quenbo-config");
    if (c.present) dir.write("config.json", c.text);
    harness.reset();
    screens_test::resetGameSingletons();
    harness = std::make_unique<engine::testing::Harness>(engine::testing::HarnessConfig{.resources = dir.path()});
    EXPECT_EQ(GameConfig::load(), c.loaded);
    const GameConfig& g = GameConfig::get();
    EXPECT_EQ(g.storeAppIdentifier, c.store);
    EXPECT_EQ(g.storeLink(), std::string("market://details?id=") + c.store);
    EXPECT_EQ(g.hostActivityClassPath, c.hostClass);
    std::size_t configLines = 0;
    for (const std::string& line : harness->log())
        if (line.find("config.json") != std::string::npos) ++configLines;
    EXPECT_EQ(configLines, c.loaded ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigFile,
    ::testing::Values(
        ConfigCase{"Full",
                   R"({"storeAppIdentifier": "com.example.q", "socialPageUrl": "https://example.org/q",
                       "shareLink": "https://example.org/get", "hostActivityClassPath": "com/example/Act"})",
                   true, true, "com.example.q", "com/example/Act"},
        ConfigCase{"PartlyWrongTypes", R"({"storeAppIdentifier": 5, "hostActivityClassPath": "com/example/Act"})", true, true,
                   "org.quenbo.app", "com/example/Act"},
        ConfigCase{"Missing", "", false, false, "org.quenbo.app", "org/quenbo/app/AppActivity"},
        ConfigCase{"Garbage", "{\"storeAppIdentifier\": ", true, false, "org.quenbo.app", "org/quenbo/app/AppActivity"},
        ConfigCase{"NotAnObject", R"(["org.example"])", true, false, "org.quenbo.app", "org/quenbo/app/AppActivity"},
        ConfigCase{"DeeplyNested", std::string(1000000, '[') + "\"x\"" + std::string(1000000, ']'), true, false, "org.quenbo.app", "org/quenbo/app/AppActivity"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ShippedConfigNamesTheHostClassTheGameCalls) {
    auto app = launch();
    EXPECT_EQ(NativeHelper::getHostClassPath(), GameConfig::get().hostActivityClassPath);
    EXPECT_EQ(GameConfig::get().shareText(),
              "Check out this awesome game: \"Quenbo - number puzzle game\", " + GameConfig::get().shareLink);
}

}  // namespace
