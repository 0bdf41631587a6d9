/*
 * Checks the lifetime rules of the engine context, which owns the services that static accessors
 * such as Settings::getInstance() reach. The death tests show that using a service with no
 * context, or one that was not installed, aborts with a message naming it instead of quietly
 * creating a default. The remaining tests follow one context from start to end: scenes leave
 * first, then the game's objects go while the Director can still be reached, and the next context
 * starts fresh. One context may be live at a time, so tests open theirs in inner scopes and look
 * at the results after the scope closes.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Engine.h"
#include "Services/AudioManager.h"
#include "Services/GameConfig.h"
#include "Services/GameServices.h"
#include "Services/MRSpaceDirector.h"
#include "Services/NativeHelper.h"
#include "Services/Navigation.h"
#include "Services/SharedData.h"
#include "testing/Harness.h"
#include "testing/TempDir.h"

using namespace engine;

namespace {

class ContextDeathTest : public ::testing::Test {
protected:
    // The engine may have started threads (fonts, audio): re-run the binary
    // for each death rather than fork it.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Points an environment variable elsewhere for one scope.
class ScopedEnv {
public:
    // Just the pointer to the name is kept, so it must outlive this object, as a string literal
    // does. The old value is copied into a string because setenv may invalidate what getenv
    // returned.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // An unset variable and one set to an empty text are told apart by the optional, so each is
    // put back as it was.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Lists folders as well as files, at every depth, so even an empty folder left behind shows up.
std::vector<std::string> everythingUnder(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) found.push_back(e.path().string());
    return found;
}

TEST_F(ContextDeathTest, SettingsAfterTheHarnessIsGoneAbortAndNeverReachThePlayersStore) {
    // Every place a default store could be: the per-user data folder (under
    // HOME or XDG_DATA_HOME) and the working folder, all inside `home`.
    engine::testing::TempDir home("quenbo-home");
    // Both variables are redirected before the death statement, so a default store would be looked
    // for inside the temporary folder.
    ScopedEnv homeVar("HOME", home.path());
    ScopedEnv xdg("XDG_DATA_HOME", home.file("data"));
    // The change of working folder sits inside the statement, so it affects the child process and
    // not the tests that follow. If chdir fails, the return counts as not dying and the test
    // fails.
    EXPECT_DEATH(
        {
            if (chdir(home.path().c_str()) != 0) return;
            { engine::testing::Harness h; }
            Settings::getInstance()->setIntegerForKey("numOfPassedLevelsKey", 9);
        },
        "Settings: no engine context");
    EXPECT_TRUE(everythingUnder(home.path()).empty());
}

TEST_F(ContextDeathTest, AContextWithoutAStoreAbortsRatherThanOpenOne) {
    engine::testing::TempDir home("quenbo-home");
    ScopedEnv homeVar("HOME", home.path());
    ScopedEnv xdg("XDG_DATA_HOME", home.file("data"));
    // Here a context is live but Settings::open was not called, so the message differs from the
    // case with no context at all.
    EXPECT_DEATH(
        {
            if (chdir(home.path().c_str()) != 0) return;
            Context context;
            Settings::getInstance()->setBoolForKey("Sounds", true);
        },
        "Settings: no store is open in the engine context");
    EXPECT_TRUE(everythingUnder(home.path()).empty());
}

TEST_F(ContextDeathTest, EveryServiceNamesItselfWhenThereIsNoContext) {
    struct Case {
        const char* service;
        std::function<void()> use;
    };
    // The two Node cases reach the Director indirectly, through running an action and scheduling a
    // callback, and must still name it. The first field is the prefix expected in the abort
    // message.
    const std::vector<Case> cases = {
        {"Director", [] { Director::getInstance(); }},
        {"Director", [] { Node::create()->runAction(Show::create()); }},
        {"Director", [] { Node::create()->scheduleOnce([](float) {}, 1, "later"); }},
        {"Files", [] { Files::getInstance(); }},
        {"Audio", [] { engine::Audio::getDevice(); }},
        {"Platform", [] { Platform::openURL("https://example.org"); }},
        {"Host", [] { Host::findStaticMethod("a/B", "c", "()V"); }},
        {"MRSpaceDirector", [] { MRSpaceDirector::getInstance(); }},
        {"AudioManager", [] { AudioManager::getInstance(); }},
        {"SharedData", [] { SharedData::getInstance(); }},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(c.use(), std::string(c.service) + ": no engine context") << c.service;
    }
}

TEST_F(ContextDeathTest, TheGamesServicesAreNeverMadeOnFirstUse) {
    // A live context the game's services were not installed in.
    struct Case {
        std::string message;
        std::function<void()> use;
    };
    const std::vector<Case> cases = {
        {"MRSpaceDirector: not installed in the engine context", [] { MRSpaceDirector::getInstance(); }},
        {"AudioManager: not installed in the engine context", [] { AudioManager::getInstance(); }},
        {"SharedData: not installed in the engine context", [] { SharedData::getInstance(); }},
        {"GameConfig: not installed in the engine context", [] { GameConfig::get(); }},
        {"NativeHelper: not installed in the engine context", [] { NativeHelper::shareUrl("x"); }},
        {"Navigation: not installed in the engine context", [] { Navigation::get(); }},
    };
    for (const Case& c : cases) {
        // The context is made inside the statement, so each case gets its own in the child and the
        // parent process never holds one.
        EXPECT_DEATH(
            {
                Context context;
                c.use();
            },
            c.message)
            << c.message;
    }
}

TEST_F(ContextDeathTest, OneContextAtATime) {
    Context context;
    EXPECT_DEATH(Context second, "Context: a second engine context while one is live");
}

// Resets may run when nothing is live, for example in cleanup code, so they must return without
// aborting. The IfAny form answers null where getInstance() would abort.
TEST(Context, TeardownNeedsNoContextAndUsesOfAGoneOneFindNothing) {
    EXPECT_EQ(Context::current(), nullptr);
    EXPECT_EQ(Director::getInstanceIfAny(), nullptr);
    // Resets and closes have nothing to do.
    Director::reset();
    Settings::close();
    Files::reset();
    Texture::clearCache();
    MRSpaceDirector::resetForTests();
    SharedData::destroyInstance();
    {
        Context context;
        EXPECT_EQ(Context::current(), &context);
        EXPECT_EQ(Director::getInstanceIfAny(), Director::getInstance());
    }
    EXPECT_EQ(Context::current(), nullptr);
    EXPECT_EQ(Director::getInstanceIfAny(), nullptr);
}

// Reaches the Director from its destructor, as a game object may.
struct Watcher {
    // Static because it is read after the object itself has been destroyed.
    static inline bool directorSeen = false;
    ~Watcher() { directorSeen = Director::getInstanceIfAny() != nullptr; }
};

TEST(Context, TheGamesObjectsAreOnePerContextAndGoBeforeTheEngine) {
    std::shared_ptr<SharedData> first;
    {
        Context context;
        installGameServices(context);
        // Holding this past the context serves two checks: a use count of 1 proves the context let
        // go, and since the old object is still alive, the next one cannot land at the same
        // address and compare equal.
        first = SharedData::getInstance();
        first->showNewLevelsComing = true;
        EXPECT_EQ(SharedData::getInstance(), first);
        // The context receives the sole reference, so the Watcher's destructor runs when the
        // context releases it, which lets the test see what is still reachable at that moment.
        context.install(std::make_shared<Watcher>());
        Watcher::directorSeen = false;
    }
    EXPECT_TRUE(Watcher::directorSeen);
    EXPECT_EQ(first.use_count(), 1) << "the context kept its object";
    Context next;
    installGameServices(next);
    EXPECT_NE(SharedData::getInstance(), first);
    EXPECT_FALSE(SharedData::getInstance()->showNewLevelsComing);
}

// Counts the transports alive, to see the context end its own.
struct CountedTransport : HttpTransport {
    static inline int alive = 0;
    CountedTransport() { ++alive; }
    ~CountedTransport() override { --alive; }
    HttpResponse get(const std::string&, const std::atomic<bool>&) override { return {}; }
    void clearCookies() override {}
};

TEST(Context, TheSettingsPathsAndTheTransportBelongToTheContext) {
    {
        Context context;
        Settings::setDataFolder("/data/quenbo");
        Http::setTransport(std::make_unique<CountedTransport>());
        // The default path is the data folder plus "/settings.json". An explicit default path, set
        // next, takes precedence over the folder.
        EXPECT_EQ(Settings::defaultPath(), "/data/quenbo/settings.json");
        Settings::setDefaultPath("/elsewhere/store.json");
        EXPECT_EQ(Settings::defaultPath(), "/elsewhere/store.json");
        EXPECT_NE(Http::getTransport(), nullptr);
    }
    EXPECT_EQ(CountedTransport::alive, 0);
    // The next context starts with none of them.
    Context next;
    // With no data folder set, the default path falls back to the bare file name.
    EXPECT_EQ(Http::getTransport(), nullptr);
    EXPECT_EQ(Settings::defaultPath(), "settings.json");
}

// Writes the store when it leaves the stage.
struct Saving : Scene {
    static Saving* create() { return createAutoreleased<Saving>(); }
    // The base class leaves the stage first, then the store is written. The result is kept in a
    // static because the scene may be gone by the time it is checked.
    void onExit() override {
        Scene::onExit();
        saved = Settings::getInstance()->setBoolForKey("left", true);
    }
    static inline bool saved = false;
};

TEST(Context, ScenesEndBeforeTheServicesTheyUse) {
    // The running scene's exit hook still finds the store at teardown.
    engine::testing::TempDir dir;
    {
        Context context;
        Settings::open(dir.file("settings.json"));
        Director::getInstance()->runWithScene(Saving::create());
        // Puts the scene on stage without running a frame, so that the end of the context has a
        // running scene to take off.
        Director::getInstance()->applyPendingScene();
    }
    EXPECT_TRUE(Saving::saved);
    // Reading the file after the context has ended shows that the late write reached the disk, not
    // just the store in memory.
    EXPECT_NE(engine::testing::readBytes(dir.file("settings.json")).find("\"left\": true"), std::string::npos);
}

}  // namespace
