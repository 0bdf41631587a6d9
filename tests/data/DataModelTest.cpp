// Loading text from an asset file, the settings store and a URL.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../common/GameInstall.h"
#include "Data/MRDataModel.h"
#include "Data/MRGameData.h"
#include "Data/MRLevelData.h"
#include "DataTestSupport.h"
#include "base/Log.h"
#include "record/SettingsKeys.h"
#include "services/Files.h"
#include "services/Http.h"
#include "services/Settings.h"
#include "testing/Harness.h"
#include "testing/LocalHttpServer.h"

namespace {

using engine::testing::LocalHttpServer;
using datatest::TempDir;

struct Calls {
    std::vector<DATA_RESPONSE_TYPES> responses;
    std::vector<std::string> texts;
    dataResponseCallback response() {
        return [this](DATA_RESPONSE_TYPES t) { responses.push_back(t); };
    }
    dataTextCallback text() {
        return [this](std::string s) { texts.push_back(std::move(s)); };
    }
    std::size_t total() const { return responses.size() + texts.size(); }
};

class DataModelTest : public ::testing::Test {
protected:
    engine::testing::Harness harness;
    TempDir dir;
    Calls calls;
    engine::Settings* settings() { return engine::Settings::getInstance(); }
};

TEST_F(DataModelTest, MissingOrEmptyFileGivesNoCallbackAndKeepsOldText) {
    MRDataModel model(calls.response(), DATA_SOURCE_FILE, dir.file("absent.json"));
    model.setDataCallback(calls.text());
    model.loadData();
    EXPECT_EQ(calls.total(), 0u);
    EXPECT_FALSE(model.isFileDataResponseValid());

    // A file that was there once and is now empty leaves the first text.
    const std::string path = dir.write("levels.json", "[1]");
    MRDataModel loaded(calls.response(), DATA_SOURCE_FILE, path);
    loaded.loadData();
    ASSERT_EQ(calls.responses, std::vector<DATA_RESPONSE_TYPES>{DATA_RESPONSE_SUCCESS});
    dir.write("levels.json", "");
    loaded.loadData();
    EXPECT_EQ(calls.responses.size(), 1u);
    EXPECT_EQ(loaded.getFileDataResponse(), "[1]");
}

TEST_F(DataModelTest, FileIsFoundThroughTheResourceSearchPaths) {
    dir.write("levels.json", "[{\"number\":1}]");
    engine::Files::getInstance()->setResourceRoot(dir.path());
    MRDataModel model(calls.response(), DATA_SOURCE_FILE, "levels.json");
    model.loadData();
    // Reported before loadData returned.
    EXPECT_EQ(calls.responses, std::vector<DATA_RESPONSE_TYPES>{DATA_RESPONSE_SUCCESS});
    EXPECT_EQ(model.getFileDataResponse(), "[{\"number\":1}]");
}

TEST_F(DataModelTest, TextCallbackTakesThePlaceOfTheResponseCallback) {
    const std::string path = dir.write("t.json", "abc");
    settings()->setStringForKey("k", "stored");
    struct Case {
        DATA_SOURCES source;
        std::string path;
        std::string text;
    };
    for (const Case& c : {Case{DATA_SOURCE_FILE, path, "abc"}, Case{DATA_SOURCE_SETTINGS, "k", "stored"}}) {
        Calls both;
        MRDataModel model(both.response(), c.source, c.path);
        model.setDataCallback(both.text());
        model.loadData();
        EXPECT_TRUE(both.responses.empty()) << c.path;
        EXPECT_EQ(both.texts, std::vector<std::string>{c.text}) << c.path;

        // Neither callback: the text is only kept.
        MRDataModel silent;
        silent.setDataSource(c.source);
        silent.setFilePath(c.path);
        silent.loadData();
        EXPECT_EQ(silent.getFileDataResponse(), c.text);
    }
}

TEST_F(DataModelTest, SettingsKeyNeverWrittenReportsFail) {
    MRDataModel model(calls.response(), DATA_SOURCE_SETTINGS, "neverWritten");
    model.loadData();
    EXPECT_EQ(calls.responses, std::vector<DATA_RESPONSE_TYPES>{DATA_RESPONSE_FAIL});
    EXPECT_FALSE(model.isFileDataResponseValid());

    // A text callback alone hears nothing of an empty value.
    Calls textOnly;
    MRDataModel quiet(textOnly.text(), DATA_SOURCE_SETTINGS, "neverWritten");
    quiet.loadData();
    EXPECT_EQ(textOnly.total(), 0u);
}

TEST_F(DataModelTest, ClearedSettingsValueKeepsTheFirstText) {
    settings()->setStringForKey(SettingsKeys::lpass, "0,1");
    MRDataModel model(calls.response(), DATA_SOURCE_SETTINGS, SettingsKeys::lpass.name);
    model.loadData();
    settings()->setStringForKey(SettingsKeys::lpass, "");
    model.loadData();
    EXPECT_EQ(calls.responses, (std::vector<DATA_RESPONSE_TYPES>{DATA_RESPONSE_SUCCESS, DATA_RESPONSE_SUCCESS}));
    EXPECT_EQ(model.getFileDataResponse(), "0,1");
}

TEST_F(DataModelTest, EmptyPathLogsAndChangesNothingWhateverTheSource) {
    for (DATA_SOURCES source : {DATA_SOURCE_URL, DATA_SOURCE_FILE, DATA_SOURCE_SETTINGS}) {
        engine::Log::clear();
        Calls c;
        MRDataModel model(c.response(), source, "");
        model.setFileDataResponse("before");
        model.loadData();
        EXPECT_EQ(engine::Log::count("Could not load game data, file path not specified"), 1u) << source;
        EXPECT_EQ(c.total(), 0u);
        EXPECT_EQ(model.getFileDataResponse(), "before");
    }
    // An unknown source does nothing at all.
    MRDataModel odd(calls.response(), static_cast<DATA_SOURCES>(7), "x");
    odd.loadData();
    EXPECT_EQ(calls.total(), 0u);
}

TEST_F(DataModelTest, FamilyClassesKeepWhatTheyAreGiven) {
    settings()->setStringForKey("g", "text");
    MRGameData game(calls.response(), DATA_SOURCE_SETTINGS, "g");
    EXPECT_EQ(calls.total(), 0u);  // no constructor loads
    game.loadData();
    EXPECT_EQ(calls.responses, std::vector<DATA_RESPONSE_TYPES>{DATA_RESPONSE_SUCCESS});

    rapidjson::Value v(5);
    MRLevelData level(v, 7);
    EXPECT_EQ(level.getLevelIndex(), 7);
    EXPECT_EQ(&level.getValue(), &v);
}

// The URL source against a real server on 127.0.0.1.
class UrlSourceTest : public DataModelTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        server.route("/levels", {200, "[{\"contents\":[1,2,3]}]", ""});
        server.route("/empty", {200, "", ""});
        server.route("/broken", {500, "oops", ""});
        server.route("/login", {200, "[]", "Set-Cookie: session=abc123; Path=/\r\n"});
    }
    void TearDown() override { engine::HttpRequester::joinAll(); }

    // Frames until the condition holds, at most a few seconds of wall time.
    template <class F>
    bool runUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            harness.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    LocalHttpServer server;
};

TEST_F(UrlSourceTest, SuccessDeliversTheBodyInALaterFrame) {
    MRDataModel model(calls.response(), DATA_SOURCE_URL, server.url("/levels"));
    model.loadData();
    EXPECT_EQ(calls.total(), 0u);  // never before loadData returns
    ASSERT_TRUE(runUntil([&] { return calls.total() > 0; }));
    EXPECT_EQ(calls.responses, std::vector<DATA_RESPONSE_TYPES>{DATA_RESPONSE_SUCCESS});
    EXPECT_EQ(model.getFileDataResponse(), "[{\"contents\":[1,2,3]}]");

    Calls text;
    MRDataModel withText(text.response(), DATA_SOURCE_URL, server.url("/levels"));
    withText.setDataCallback(text.text());
    withText.loadData();
    ASSERT_TRUE(runUntil([&] { return text.total() > 0; }));
    EXPECT_TRUE(text.responses.empty());
    EXPECT_EQ(text.texts, std::vector<std::string>{"[{\"contents\":[1,2,3]}]"});
}

TEST_F(UrlSourceTest, FailureReportsFailAndKeepsTheText) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(engine::testing::closedLocalPort()) + "/levels";
    for (const std::string& url : {server.url("/broken"), server.url("/nowhere"), refused}) {
        Calls c;
        MRDataModel model(c.response(), DATA_SOURCE_URL, url);
        model.setDataCallback(c.text());  // a failure never reaches the text callback
        model.setFileDataResponse("earlier");
        model.loadData();
        ASSERT_TRUE(runUntil([&] { return c.total() > 0; })) << url;
        EXPECT_EQ(c.responses, std::vector<DATA_RESPONSE_TYPES>{DATA_RESPONSE_FAIL}) << url;
        EXPECT_TRUE(c.texts.empty());
        EXPECT_EQ(model.getFileDataResponse(), "earlier");
    }
}

TEST_F(UrlSourceTest, EmptyBodyReplacesTheTextAndReportsFail) {
    MRDataModel model(calls.response(), DATA_SOURCE_URL, server.url("/empty"));
    model.setFileDataResponse("earlier");
    model.loadData();
    ASSERT_TRUE(runUntil([&] { return calls.total() > 0; }));
    EXPECT_EQ(calls.responses, std::vector<DATA_RESPONSE_TYPES>{DATA_RESPONSE_FAIL});
    EXPECT_EQ(model.getFileDataResponse(), "");

    Calls text;
    MRDataModel withText(text.text(), DATA_SOURCE_URL, server.url("/empty"));
    withText.loadData();
    ASSERT_TRUE(runUntil([&] { return text.total() > 0; }));
    EXPECT_EQ(text.texts, std::vector<std::string>{""});
}

TEST_F(UrlSourceTest, CookiesOfOneAnswerGoWithTheNextRequest) {
    engine::HttpRequester::clearCookies();
    MRDataModel login(calls.response(), DATA_SOURCE_URL, server.url("/login"));
    login.loadData();
    ASSERT_TRUE(runUntil([&] { return calls.total() == 1; }));
    MRDataModel next(calls.response(), DATA_SOURCE_URL, server.url("/levels"));
    next.loadData();
    ASSERT_TRUE(runUntil([&] { return calls.total() == 2; }));
    EXPECT_NE(server.lastRequest().find("session=abc123"), std::string::npos) << server.lastRequest();
    engine::HttpRequester::clearCookies();
}

TEST_F(UrlSourceTest, ModelDestroyedBeforeTheAnswerHearsNothing) {
    auto model = std::make_unique<MRDataModel>(calls.response(), DATA_SOURCE_URL, server.url("/levels"));
    model->loadData();
    model.reset();
    ASSERT_TRUE(runUntil([&] { return server.requestCount() > 0; }));
    engine::HttpRequester::joinAll();
    harness.frames(5);
    EXPECT_EQ(calls.total(), 0u);
}

}  // namespace
