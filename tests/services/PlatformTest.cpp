/*
 * Checks the static Platform and Host entry points by installing a test double behind each and
 * looking at what reaches it. URLs pass from Platform::openURL to a recording opener, while host
 * calls are looked up in a HostRegistry by class, method and signature and then run through the
 * callable that comes back. Both sides keep their own record of calls, which the tests compare
 * with the doubles' results and with the log. Installed doubles and log lines are reached through
 * static calls, so the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include "base/Context.h"
#include "base/Log.h"
#include "services/Platform.h"

using namespace engine;

namespace {

// Writes each URL to a list owned by the test, so the list can still be read once the opener
// itself has been handed over to Platform.
class RecordingOpener : public UrlOpener {
public:
    RecordingOpener(std::vector<std::string>* seen, bool result) : seen_(seen), result_(result) {}
    // The URL is stored before the fixed result is returned, so an opener that reports failure
    // leaves its trace too.
    bool open(const std::string& url) override {
        seen_->push_back(url);
        return result_;
    }

private:
    std::vector<std::string>* seen_;
    bool result_;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    // Runs before the fixture's members are destroyed, so context still exists while the opener
    // and backend are reset. The test body's locals are already gone by then, so nothing here may
    // call a double that points to them.
    void TearDown() override {
        Platform::reset();
        Host::reset();
        Log::clear();
    }
    engine::Context context;  // the opener and the host backend live in it
};

TEST_F(PlatformTest, UrlsGoToTheInstalledOpenerAndAreAllRecorded) {
    EXPECT_FALSE(Platform::openURL("market://details?id=org.quenbo"));
    EXPECT_TRUE(Log::contains("no URL opener"));

    std::vector<std::string> seen;
    Platform::setUrlOpener(std::make_unique<RecordingOpener>(&seen, true));
    // Spaces, quotes, a semicolon and $( ) would be split or run by a shell; one equal string in
    // seen shows that none of them was interpreted.
    const std::string tricky = "https://example.org/a b;$(rm -rf ~)&x='1'";
    EXPECT_TRUE(Platform::openURL(tricky));
    EXPECT_FALSE(Platform::openURL(""));
    EXPECT_EQ(seen, std::vector<std::string>{tricky});  // passed on untouched, the empty one not at all

    Platform::setUrlOpener(std::make_unique<RecordingOpener>(&seen, false));
    // Drops the earlier lines, so the message checked below can come only from the failing opener.
    Log::clear();
    EXPECT_FALSE(Platform::openURL("https://example.org/down"));
    EXPECT_TRUE(Log::contains("could not open https://example.org/down"));

    // The record holds four URLs while the openers saw two: the call without an opener and the
    // empty URL count here as well.
    EXPECT_EQ(Platform::openedUrls(), (std::vector<std::string>{"market://details?id=org.quenbo", tricky, "",
                                                                "https://example.org/down"}));
    Platform::reset();
    EXPECT_TRUE(Platform::openedUrls().empty());
    EXPECT_FALSE(Platform::openURL("https://example.org"));  // the opener went with the reset
}

TEST_F(PlatformTest, HostMethodsAreFoundByClassMethodAndSignature) {
    auto registry = std::make_unique<HostRegistry>();
    std::vector<std::string> shared;
    int shows = 0;
    registry->registerMethod("org/quenbo/app/AppActivity", "shareUniversal", "(Ljava/lang/String;)V",
                             [&](const std::vector<std::string>& args) { shared = args; });
    registry->registerMethod("org/quenbo/app/AppActivity", "showIntertitialAds", "()V",
                             [&](const std::vector<std::string>&) { ++shows; });
    // Taken before the move empties registry; the backend stays readable through it for as long as
    // Host keeps it.
    HostRegistry* reg = registry.get();
    Host::setBackend(std::move(registry));
    EXPECT_EQ(Host::getBackend(), reg);

    auto share = Host::findStaticMethod("org/quenbo/app/AppActivity", "shareUniversal", "(Ljava/lang/String;)V");
    ASSERT_TRUE(share.has_value());
    (*share)({"I solved it"});
    EXPECT_EQ(shared, std::vector<std::string>{"I solved it"});
    auto ads = Host::findStaticMethod("org/quenbo/app/AppActivity", "showIntertitialAds", "()V");
    ASSERT_TRUE(ads.has_value());
    (*ads)({});
    (*ads)({});
    EXPECT_EQ(shows, 2);

    // Only calls are recorded, not lookups: one lookup of the ads method followed by two calls
    // gives two equal entries, in call order.
    std::vector<HostCallRecord> expected = {
        {"org/quenbo/app/AppActivity", "shareUniversal", "(Ljava/lang/String;)V", {"I solved it"}},
        {"org/quenbo/app/AppActivity", "showIntertitialAds", "()V", {}},
        {"org/quenbo/app/AppActivity", "showIntertitialAds", "()V", {}},
    };
    EXPECT_EQ(reg->calls(), expected);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(PlatformTest, AMissingHostMethodLogsOneLineAndGivesNothing) {
    auto registry = std::make_unique<HostRegistry>();
    registry->registerMethod("org/quenbo/app/AppActivity", "logScreen", "(Ljava/lang/String;)V", nullptr);
    HostRegistry* reg = registry.get();
    Host::setBackend(std::move(registry));

    struct Miss { const char *cls, *method, *sig; };
    const std::vector<Miss> misses = {
        {"org/quenbo/app/AppActivity", "logScreen", "()V"},          // other signature
        {"org/quenbo/app/AppActivity", "displayMopub", "()V"},       // not registered
        {"org/other/App", "logScreen", "(Ljava/lang/String;)V"},     // other class
    };
    for (const auto& m : misses) {
        SCOPED_TRACE(std::string(m.cls) + "." + m.method + m.sig);
        // Cleared for each case, so the count of one below belongs to this miss alone.
        Log::clear();
        EXPECT_FALSE(Host::findStaticMethod(m.cls, m.method, m.sig).has_value());
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_NE(Log::lines()[0].find(m.method), std::string::npos);
    }
    // Three failed lookups add no record, so the single entry expected further down is the call
    // without a body.
    EXPECT_TRUE(reg->calls().empty());

    // Registered without a body: the call is still recorded, and nothing runs.
    auto logScreen = Host::findStaticMethod("org/quenbo/app/AppActivity", "logScreen", "(Ljava/lang/String;)V");
    ASSERT_TRUE(logScreen.has_value());
    (*logScreen)({"MainMenu"});
    ASSERT_EQ(reg->calls().size(), 1u);
    EXPECT_EQ(reg->calls()[0].args, std::vector<std::string>{"MainMenu"});

    Host::reset();
    Log::clear();
    EXPECT_FALSE(Host::findStaticMethod("org/quenbo/app/AppActivity", "logScreen", "(Ljava/lang/String;)V"));
    EXPECT_EQ(Log::lines().size(), 1u);
}

// Uses a registry directly, without installing it in Host. One call must leave first at 0 and
// second at 1, which rules out both bodies running for the same key.
TEST_F(PlatformTest, RegisteringAgainReplacesTheMethod) {
    HostRegistry reg;
    int first = 0, second = 0;
    reg.registerMethod("C", "m", "()V", [&](const std::vector<std::string>&) { ++first; });
    reg.registerMethod("C", "m", "()V", [&](const std::vector<std::string>&) { ++second; });
    (*reg.findStaticMethod("C", "m", "()V"))({});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(reg.calls().size(), 1u);
}

}  // namespace
