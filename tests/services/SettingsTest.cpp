#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <optional>
#include <thread>

#include "testing/TempDir.h"
#include "base/Log.h"
#include "base/Random.h"
#include "services/Settings.h"

using engine::testing::readBytes;
using engine::testing::TempDir;
using engine::Log;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Settings::close();
        Log::clear();
    }
    TempDir dir;
    std::string path() const { return dir.file("settings.json"); }
};

TEST_F(SettingsTest, AbsentKeysReadFalseZeroEmptyOrTheFallback) {
    Settings s(path());
    EXPECT_FALSE(s.getBoolForKey("tutorial"));
    EXPECT_EQ(s.getIntegerForKey("offerGameCounter"), 0);
    EXPECT_EQ(s.getStringForKey("lpass"), "");
    EXPECT_FALSE(s.hasKey("lpass"));
    EXPECT_TRUE(s.getBoolForKey("x", true));
    EXPECT_EQ(s.getIntegerForKey("x", -7), -7);
    EXPECT_EQ(s.getStringForKey("x", "dflt"), "dflt");
    // Reading creates nothing on disk.
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(SettingsTest, EverySetIsOnDiskWhenItReturns) {
    const std::string awkward = std::string("quote \" back \\ newline \n tab \t nul ") + '\0' + " end \xc3\xa9\xe2\x82\xac";
    Settings writer(path());
    ASSERT_TRUE(writer.setBoolForKey("Sounds", true));
    ASSERT_TRUE(writer.setIntegerForKey("min", INT_MIN));
    ASSERT_TRUE(writer.setIntegerForKey("max", INT_MAX));
    ASSERT_TRUE(writer.setStringForKey("lpass", "0,1,2,15"));
    ASSERT_TRUE(writer.setStringForKey("awkward", awkward));
    ASSERT_TRUE(writer.setStringForKey("", "empty key"));

    // A second reader of the same file, with the writer still open: nothing
    // may be waiting in memory.
    Settings reader(path());
    EXPECT_TRUE(reader.getBoolForKey("Sounds"));
    EXPECT_EQ(reader.getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(reader.getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(reader.getStringForKey("lpass"), "0,1,2,15");
    EXPECT_EQ(reader.getStringForKey("awkward"), awkward);
    EXPECT_EQ(reader.getStringForKey(""), "empty key");

    // Overwriting with another type, and deleting.
    ASSERT_TRUE(writer.setStringForKey("Sounds", "no"));
    ASSERT_TRUE(writer.deleteValueForKey("lpass"));
    Settings again(path());
    EXPECT_EQ(again.getStringForKey("Sounds"), "no");
    EXPECT_FALSE(again.hasKey("lpass"));
    EXPECT_EQ(again.getIntegerForKey("max"), INT_MAX);

    // No temporary files are left behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsTest, ValuesOfAnotherTypeConvertSensibly) {
    Settings s(path());
    s.setBoolForKey("b", true);
    s.setIntegerForKey("zero", 0);
    s.setIntegerForKey("n", 42);
    s.setStringForKey("digits", "-15");
    s.setStringForKey("word", "true");
    s.setStringForKey("junk", "12abc");
    EXPECT_EQ(s.getIntegerForKey("b"), 1);
    EXPECT_EQ(s.getStringForKey("b"), "true");
    EXPECT_FALSE(s.getBoolForKey("zero"));
    EXPECT_TRUE(s.getBoolForKey("n"));
    EXPECT_EQ(s.getStringForKey("n"), "42");
    EXPECT_EQ(s.getIntegerForKey("digits"), -15);
    EXPECT_TRUE(s.getBoolForKey("word"));
    EXPECT_FALSE(s.getBoolForKey("digits"));
    EXPECT_EQ(s.getIntegerForKey("junk", 5), 5);
}

TEST_F(SettingsTest, TheInstanceIsTheStoreLastOpened) {
    Settings::open(path())->setIntegerForKey("numOfPassedLevelsKey", 3);
    EXPECT_EQ(Settings::getInstance()->getPath(), path());
    Settings::close();
    // Reopened from disk.
    EXPECT_EQ(Settings::open(path())->getIntegerForKey("numOfPassedLevelsKey"), 3);
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("numOfPassedLevelsKey"), 3);
}

TEST_F(SettingsTest, DefaultPathIsTheOneSetByTheHost) {
    Settings::setDefaultPath(path());
    EXPECT_EQ(Settings::defaultPath(), path());
    Settings::close();
    EXPECT_EQ(Settings::getInstance()->getPath(), path());
    Settings::setDefaultPath("");
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
    }
private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(SettingsTest, WithoutAHostPathTheStoreLivesInThePerUserDataFolder) {
    Settings::setDefaultPath("");
    {
        ScopedEnv xdg("XDG_DATA_HOME", dir.file("xdg").c_str());
        EXPECT_EQ(Settings::defaultPath(), dir.file("xdg/quenbo/settings.json"));
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/quenbo")));
    }
    {
        // An empty XDG_DATA_HOME means "not set": the folder is under HOME.
        ScopedEnv home("HOME", dir.path().c_str());
        ScopedEnv xdg("XDG_DATA_HOME", "");
        EXPECT_EQ(Settings::defaultPath(), dir.file(".local/share/quenbo/settings.json"));
    }
    {
        ScopedEnv home("HOME", dir.path().c_str());
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(Settings::defaultPath(), dir.file(".local/share/quenbo/settings.json"));
    }
}

TEST_F(SettingsTest, AStoreInAMissingFolderCreatesTheFolder) {
    std::string nested = dir.file("a/b/settings.json");
    Settings s(nested);
    ASSERT_TRUE(s.setBoolForKey("tutorial", true));
    EXPECT_TRUE(Settings(nested).getBoolForKey("tutorial"));
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndLogged) {
    // A regular file where the folder should be: nothing can be created there.
    dir.write("blocker", "x");
    Settings s(dir.file("blocker/settings.json"));
    EXPECT_FALSE(s.setBoolForKey("Sounds", true));
    EXPECT_TRUE(Log::contains("Settings:"));
    // The value still holds for the rest of the run.
    EXPECT_TRUE(s.getBoolForKey("Sounds"));
}

// Files that do not hold a store: each is moved aside with its bytes intact,
// logged, and the game starts empty.
TEST_F(SettingsTest, AnUnreadableStoreIsMovedAsideNeverOverwritten) {
    const std::vector<std::string> corrupt = {
        "",
        "{\"lpass\": \"0,1,2\"",          // cut short
        "not json at all",
        "[\"lpass\", \"0,1\"]",           // not an object
        "{\"lpass\": \"0,1\", \"x\": 1.5}",  // a value the store never writes
        "{\"a\": null}",
        "{\"big\": 4294967296}",
        std::string("{\"lpass\": \"0\"}\0garbage", 22),
    };
    for (const auto& bytes : corrupt) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        TempDir d;
        const std::string p = d.write("settings.json", bytes);
        Log::clear();
        Settings s(p);
        EXPECT_FALSE(s.hasKey("lpass"));
        ASSERT_FALSE(s.getMovedAsidePath().empty());
        EXPECT_EQ(readBytes(s.getMovedAsidePath()), bytes);
        EXPECT_EQ(Log::count("moved to " + s.getMovedAsidePath()), 1u);
        // The next write makes a new store and leaves the old bytes alone.
        ASSERT_TRUE(s.setStringForKey("lpass", "5"));
        EXPECT_EQ(readBytes(s.getMovedAsidePath()), bytes);
        EXPECT_EQ(Settings(p).getStringForKey("lpass"), "5");
    }
}

TEST_F(SettingsTest, ASecondCorruptStoreDoesNotReplaceTheFirstOneMovedAside) {
    dir.write("settings.json", "first broken");
    std::string first = Settings(path()).getMovedAsidePath();
    dir.write("settings.json", "second broken");
    std::string second = Settings(path()).getMovedAsidePath();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(readBytes(first), "first broken");
    EXPECT_EQ(readBytes(second), "second broken");
}

// A writer killed at any moment leaves a store that parses, and every key
// holds either its value before or after the write in progress.
//
// The child runs steps n = L+1, L+2, ... of three writes each:
//   k<n % 8> = n,  blob = pattern(n),  last = n
// so after a kill the store must equal the state after the writes of step
// `last` plus zero, one or two writes of the next step.
constexpr int kKeys = 8;

std::string pattern(int n) {
    std::string one = std::to_string(n) + ";";
    std::string s;
    while (s.size() < 48 * 1024) s += one;
    return s;
}

struct Expected {
    std::vector<int> keys;
    int blob;
};

Expected stateAfter(int last, int extraWrites) {
    Expected e{std::vector<int>(kKeys, -1), last};
    for (int m = 1; m <= last; ++m) e.keys[m % kKeys] = m;
    if (extraWrites >= 1) e.keys[(last + 1) % kKeys] = last + 1;
    if (extraWrites >= 2) e.blob = last + 1;
    return e;
}

[[noreturn]] void writeForever(const std::string& path, int readyFd) {
    Settings s(path);
    char ready = 1;
    if (write(readyFd, &ready, 1) != 1) _exit(3);
    for (int n = s.getIntegerForKey("last") + 1;; ++n) {
        s.setIntegerForKey("k" + std::to_string(n % kKeys), n);
        s.setStringForKey("blob", pattern(n));
        s.setIntegerForKey("last", n);
    }
}

TEST_F(SettingsTest, AWriterKilledAtRandomMomentsNeverLeavesAHalfWrittenStore) {
    {
        Settings s(path());
        for (int j = 0; j < kKeys; ++j) s.setIntegerForKey("k" + std::to_string(j), -1);
        s.setStringForKey("blob", pattern(0));
        s.setIntegerForKey("last", 0);
    }
    engine::Random::seed(20240611);
    int previousLast = 0;
    std::string previousText = readBytes(path());
    int runsWithProgress = 0;
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) writeForever(path(), ready[1]);
        // Kill at a random moment once the child has started writing.
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(engine::Random::intInRange(1000, 60000)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string text = readBytes(path());
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        ASSERT_FALSE(doc.HasParseError()) << "the store does not parse after the kill";
        ASSERT_TRUE(doc.IsObject());

        Settings s(path());
        ASSERT_TRUE(s.getMovedAsidePath().empty());
        int last = s.getIntegerForKey("last", -1);
        ASSERT_GE(last, previousLast);
        std::vector<int> keys;
        for (int j = 0; j < kKeys; ++j) keys.push_back(s.getIntegerForKey("k" + std::to_string(j), -99));
        std::string blob = s.getStringForKey("blob");
        bool matched = false;
        for (int extra = 0; extra <= 2 && !matched; ++extra) {
            Expected e = stateAfter(last, extra);
            matched = keys == e.keys && blob == pattern(e.blob);
        }
        EXPECT_TRUE(matched) << "last=" << last << " is not a state between two writes";
        if (text != previousText) ++runsWithProgress;
        previousText = text;
        previousLast = last;
    }
    // The writer got a write in before most kills, so they landed among writes.
    EXPECT_GE(runsWithProgress, 15);
    // Leftover temporary files of killed writers never replace the store.
    for (const auto& name : dir.entries()) {
        EXPECT_TRUE(name == "settings.json" || name.rfind("settings.json.tmp-", 0) == 0) << name;
    }
}

}  // namespace
