// The host bridge on the in-process registry, and the shared flag.
#include <algorithm>
#include <vector>

#include "base/Context.h"
#include "../common/HostBridgeCalls.h"
#include "WidgetsFixture.h"
#include "Services/LevelToRootHelper.h"
#include "Services/NativeHelper.h"
#include "Services/SharedData.h"

using namespace engine;
using widgets_test::WidgetsTest;

namespace {

// Stands in for the host by registering methods that do nothing under the class path the bridge
// uses. The harness records the calls, and the tests compare the records with what they expected.
class BridgeTest : public WidgetsTest {
protected:
    // Names in except stay unregistered, so a call to them fails at the lookup. Each method is
    // registered with its signature as well as its name: one string argument or none.
    void registerAll(const std::vector<std::string>& except = {}) {
        const std::string cls = NativeHelper::getHostClassPath();
        const std::pair<const char*, const char*> methods[] = {
            {"shareUniversal", NativeHelper::kStringArg}, {"shareUrl", NativeHelper::kStringArg},
            {"initGameServices", NativeHelper::kNoArgs},  {"initGameServicesDirectly", NativeHelper::kNoArgs},
            {"showIntertitialBanner", NativeHelper::kNoArgs}, {"showIntertitialAds", NativeHelper::kNoArgs},
            {"displayMopub", NativeHelper::kNoArgs},      {"hideMopub", NativeHelper::kNoArgs},
            {"preloadIntertitialAds", NativeHelper::kNoArgs}, {"logScreen", NativeHelper::kStringArg},
            {"trackShare", NativeHelper::kStringArg}, {"trackLevelWon", NativeHelper::kStringArg},
        };
        for (auto [name, sig] : methods) {
            if (std::find(except.begin(), except.end(), name) != except.end()) continue;
            harness->host().registerMethod(cls, name, sig, [](const std::vector<std::string>&) {});
        }
    }
    // Turns each record into "method", or "method:argument" when there is one; a second argument
    // would not show. The class path is checked along the way.
    std::vector<std::string> calledMethods() {
        std::vector<std::string> out;
        for (const HostCallRecord& r : harness->hostCalls()) {
            EXPECT_EQ(r.classPath, "org/quenbo/app/AppActivity");
            out.push_back(r.method + (r.args.empty() ? "" : ":" + r.args[0]));
        }
        return out;
    }
};

TEST_F(BridgeTest, EachFunctionCallsItsHostMethod) {
    registerAll();
    std::vector<std::string> expected;
    for (const auto& c : bridgetest::everyBridgeCall()) {
        c.call();
        expected.push_back(c.hostCall);
    }
    // Expectations are gathered in calling order, so a missing, doubled or swapped call fails.
    EXPECT_EQ(calledMethods(), expected);
    // JNI signatures: the first call takes a string, the third takes nothing, and both return
    // void. The indices depend on the order of the shared call table.
    EXPECT_EQ(harness->hostCalls()[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(harness->hostCalls()[2].signature, "()V");
}

// Two misses come before a call that works, which shows that a failed lookup does not block later
// calls.
TEST_F(BridgeTest, MissingMethodsAreSkipped) {
    registerAll({"displayMopub"});
    LevelToRootHelper::showMopub();
    NativeHelper::logEvent("", "nothing");
    LevelToRootHelper::hideMopub();
    EXPECT_EQ(calledMethods(), std::vector<std::string>{"hideMopub"});
    // Only the lookup reports the misses.
    EXPECT_EQ(harness->log().size(), 2u);
}

// The instance lives in the engine context.
struct SharedDataTest : ::testing::Test {
    engine::Context context;
};

TEST_F(SharedDataTest, OneInstanceWhoseFlagStartsFalse) {
    // Must also work when no instance exists yet.
    SharedData::destroyInstance();
    auto a = SharedData::getInstance();
    EXPECT_FALSE(a->showNewLevelsComing);
    a->showNewLevelsComing = true;
    EXPECT_EQ(SharedData::getInstance(), a);
    EXPECT_TRUE(SharedData::getInstance()->showNewLevelsComing);
    SharedData::destroyInstance();
    // After destroyInstance a new instance is made, so the flag is false again.
    EXPECT_FALSE(SharedData::getInstance()->showNewLevelsComing);
    SharedData::destroyInstance();
}

}  // namespace
