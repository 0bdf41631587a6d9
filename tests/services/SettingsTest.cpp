#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>
#include <thread>

#include "../common/FileSizeLimit.h"
#include "base/Context.h"
#include "testing/TempDir.h"
#include "backends/sdl/SdlPaths.h"
#include "base/Log.h"
#include "base/Random.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"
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
    engine::Context context;  // the store that open() installs lives in it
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

// A key read as another type than it holds reads as absent, logged once per
// key, and keeps its value: a damaged or foreign value is never converted
// into something the game would act on.
TEST_F(SettingsTest, AKeyIsReadOnlyAsTheTypeItHolds) {
    Settings s(path());
    s.setBoolForKey("b", true);
    s.setIntegerForKey("n", 42);
    s.setStringForKey("word", "true");
    s.setStringForKey("digits", "-15");
    struct Read {
        std::string key;
        std::optional<bool> asBool;  // nullopt: reads the fallback
        std::optional<int> asInt;
        std::optional<std::string> asString;
    };
    const std::vector<Read> reads = {
        {"b", true, {}, {}},
        {"n", {}, 42, {}},
        {"word", {}, {}, "true"},
        {"digits", {}, {}, "-15"},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.key);
        Log::clear();
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(s.getBoolForKey(r.key, false), r.asBool.value_or(false));
            EXPECT_EQ(s.getBoolForKey(r.key, true), r.asBool.value_or(true));
            EXPECT_EQ(s.getIntegerForKey(r.key, -7), r.asInt.value_or(-7));
            EXPECT_EQ(s.getStringForKey(r.key, "dflt"), r.asString.value_or("dflt"));
        }
        EXPECT_EQ(Log::count("\"" + r.key + "\" holds"), 1u);
        EXPECT_TRUE(s.hasKey(r.key));
    }
    // A set of the wanted type replaces the value, and a new mismatch is logged again.
    ASSERT_TRUE(s.setIntegerForKey("word", 3));
    EXPECT_EQ(s.getIntegerForKey("word"), 3);
    Log::clear();
    EXPECT_EQ(s.getStringForKey("word"), "");
    EXPECT_EQ(Log::count("\"word\" holds an integer, not a string"), 1u);
}

// What a key of the game's table reads as, through its own type.
std::string readThrough(const Settings& s, const SettingsKey<bool>& key) {
    return s.getBoolForKey(key) ? "true" : "false";
}
std::string readThrough(const Settings& s, const SettingsKey<int>& key) {
    return std::to_string(s.getIntegerForKey(key));
}
std::string readThrough(const Settings& s, const SettingsKey<std::string>& key) { return s.getStringForKey(key); }

// The game's keys on a store as players have it (its text written out here
// on purpose): every name is the stored text and every type the stored one,
// so each value reads back; the same names holding another type read as
// absent and keep what they hold.
TEST_F(SettingsTest, TheGameKeysReadAStoreAsItWasWritten) {
    struct Case {
        const char* name;
        std::function<std::string(const Settings&)> read;
        std::string written, wrongType;
    };
    auto key = [](const auto& k, std::string written, std::string wrongType) {
        return Case{k.name, [k](const Settings& s) { return readThrough(s, k); }, written, wrongType};
    };
    const std::vector<Case> cases = {
        key(SettingsKeys::lpass, "0,1,2", ""),
        key(SettingsKeys::lpass_mode2, "0", ""),
        key(SettingsKeys::lpar, "1", ""),
        key(SettingsKeys::lpar_mode2, "0", ""),
        key(SettingsKeys::Sounds, "true", "false"),
        key(SettingsKeys::tutorial, "true", "false"),
        key(SettingsKeys::tutorialMode2, "true", "false"),
        key(SettingsKeys::hardModeDidPlayed, "true", "false"),
        key(SettingsKeys::numOfPassedLevelsKey, "7", "0"),
        key(SettingsKeys::firstHardModeOffer, "true", "false"),
        key(SettingsKeys::offerRateGame, "true", "false"),
        key(SettingsKeys::offerGameCounter, "12", "0"),
        key(SettingsKeys::composedLevels, R"({"contents":[1]})", ""),
        key(SettingsKeys::composedLevelsMode2, "{}", ""),
    };
    std::ofstream(dir.file("written.json"))
        << R"({"lpass": "0,1,2", "lpass_mode2": "0", "lpar": "1", "lpar_mode2": "0", "Sounds": true,
               "tutorial": true, "tutorialMode2": true, "hardModeDidPlayed": true, "numOfPassedLevelsKey": 7,
               "firstHardModeOffer": true, "offerRateGame": true, "offerGameCounter": 12,
               "composedLevels": "{\"contents\":[1]}", "composedLevelsMode2": "{}"})";
    std::ofstream(dir.file("wrong.json"))
        << R"({"lpass": 5, "lpass_mode2": true, "lpar": [1], "lpar_mode2": null, "Sounds": "true",
               "tutorial": 1, "tutorialMode2": "yes", "hardModeDidPlayed": 0, "numOfPassedLevelsKey": "7",
               "firstHardModeOffer": {}, "offerRateGame": 1.5, "offerGameCounter": true,
               "composedLevels": [], "composedLevelsMode2": 3})";
    const Settings written(dir.file("written.json")), wrong(dir.file("wrong.json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(written), c.written);
        EXPECT_EQ(c.read(wrong), c.wrongType);
        EXPECT_TRUE(wrong.hasKey(c.name));
    }
}

// A key of the table is taken only as its own type: the wrong read does not compile.
template <class K>
constexpr bool readsAsBool = requires(const Settings& s, const K& k) { s.getBoolForKey(k); };
template <class K>
constexpr bool readsAsInt = requires(const Settings& s, const K& k) { s.getIntegerForKey(k); };
template <class K>
constexpr bool readsAsString = requires(const Settings& s, const K& k) { s.getStringForKey(k); };
template <class K>
constexpr bool setsAsInt = requires(Settings& s, const K& k) { s.setIntegerForKey(k, 1); };
template <class K>
constexpr bool updatesAsString = requires(Settings& s, const K& k) {
    s.updateStringForKey(k, [](std::string&) { return false; });
};
static_assert(readsAsBool<SettingsKey<bool>> && !readsAsInt<SettingsKey<bool>> &&
              !readsAsString<SettingsKey<bool>>);
static_assert(readsAsInt<SettingsKey<int>> && !readsAsBool<SettingsKey<int>> && !setsAsInt<SettingsKey<bool>>);
static_assert(readsAsString<SettingsKey<std::string>> && !readsAsBool<SettingsKey<std::string>> &&
              updatesAsString<SettingsKey<std::string>> && !updatesAsString<SettingsKey<int>>);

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
    // The host opens the store there; nothing opens one on its own.
    EXPECT_EQ(Settings::open(Settings::defaultPath())->getPath(), path());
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
        Settings::setDataFolder(engine::sdl::userDataFolder());
        EXPECT_EQ(Settings::defaultPath(), dir.file("xdg/quenbo/settings.json"));
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/quenbo")));
    }
    {
        // An empty XDG_DATA_HOME means "not set": the folder is under HOME.
        ScopedEnv home("HOME", dir.path().c_str());
        ScopedEnv xdg("XDG_DATA_HOME", "");
        Settings::setDataFolder(engine::sdl::userDataFolder());
        EXPECT_EQ(Settings::defaultPath(), dir.file(".local/share/quenbo/settings.json"));
    }
    {
        ScopedEnv home("HOME", dir.path().c_str());
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        Settings::setDataFolder(engine::sdl::userDataFolder());
        EXPECT_EQ(Settings::defaultPath(), dir.file(".local/share/quenbo/settings.json"));
    }
    Settings::setDataFolder("");
}

TEST_F(SettingsTest, TheDefaultStoreIsInTheFolderTheHostInstalled) {
    Settings::setDefaultPath("");
    struct Case {
        std::string folder, wanted;
    };
    for (const Case& c : {Case{dir.path() + "/", dir.file("settings.json")}, Case{dir.path(), dir.file("settings.json")},
                          Case{"", "settings.json"}}) {
        Log::clear();
        Settings::setDataFolder(c.folder);
        EXPECT_EQ(Settings::defaultPath(), c.wanted) << c.folder;
        EXPECT_EQ(Log::contains("Settings: no per-user data folder, using the working folder"), c.folder.empty())
            << c.folder;
    }
    // A whole default path wins over the folder.
    Settings::setDataFolder(dir.file("elsewhere"));
    Settings::setDefaultPath(path());
    EXPECT_EQ(Settings::defaultPath(), path());
    Settings::setDefaultPath("");
    Settings::setDataFolder("");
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
    EXPECT_EQ(s.lastFailure(), Settings::Failure::other);  // not a folder: no full disk
    // What is not on disk is not in the store either.
    EXPECT_FALSE(s.getBoolForKey("Sounds"));
    EXPECT_FALSE(s.hasKey("Sounds"));
}

// Files that do not hold a store: each is moved aside with its bytes intact,
// logged, and the game starts empty.
TEST_F(SettingsTest, AnUnreadableStoreIsMovedAsideNeverOverwritten) {
    const std::string deepOpen(1000000, '[');
    const std::string deepBalanced = "{\"lpass\": \"0\", \"x\": " + std::string(300, '[') + std::string(300, ']') + "}";
    const std::vector<std::string> corrupt = {
        "",
        "{\"lpass\": \"0,1,2\"",          // cut short
        "not json at all",
        "[\"lpass\", \"0,1\"]",           // not an object
        std::string("{\"lpass\": \"0\"}\0garbage", 22),
        std::string("{\"lpass\": \"0\0\"}", 15),  // a raw NUL inside a string
        "{\"lpass\": \"0\", \"big\": 1e400}",  // beyond any double
        "{\"lpass\": \"0\", \"inf\": [2e308]}",  // read as an infinity, which has no JSON text to write back
        "{\"lpass\": \"0\", \"x\": " + deepOpen,
        deepBalanced,                         // deeper than any reader allows
    };
    for (const auto& bytes : corrupt) {
        SCOPED_TRACE(::testing::PrintToString(bytes.substr(0, 60)));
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

// What the store never writes, but a parser can read, stays readable: the
// other keys are kept, odd values read as absent and are written back as
// they were, so a later save loses nothing.
TEST_F(SettingsTest, OddButWellFormedStoresKeepEveryKey) {
    struct Case {
        std::string bytes;
        std::string lpass;  // what "lpass" reads as a string
        bool sounds;        // what "Sounds" reads as a bool (fallback false)
    };
    const std::string nested = std::string(200, '[') + "1" + std::string(200, ']');
    const std::vector<Case> cases = {
        {"{\"lpass\": 5, \"Sounds\": true}", "", true},                 // wrong types
        {"{\"lpass\": \"0,1\", \"Sounds\": \"true\"}", "0,1", false},
        {"{\"lpass\": \"0,1\", \"x\": 1.5, \"a\": null, \"o\": {\"k\": [1, \"v\"]}}", "0,1", false},
        {"{\"lpass\": \"0\", \"big\": 4294967296, \"low\": -2147483649, \"huge\": 123456789012345678901234567890}", "0", false},
        {"{\"lpass\": \"0\", \"min\": -2147483648, \"max\": 2147483647}", "0", false},
        {"{\"lpass\": \"0\", \"deep\": " + nested + "}", "0", false},
        {"{\"lpass\": \"\xff\xfe\", \"\xc3\": \"bad key\", \"Sounds\": true}", "\xff\xfe", true},  // invalid UTF-8
        {"{\"lpass\": \"first\", \"Sounds\": false, \"lpass\": \"last\", \"Sounds\": true}", "last", true},  // duplicates: the last wins
        {"{\"lpass\": \"nul \\u0000 escaped\"}", std::string("nul \0 escaped", 13), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes.substr(0, 80)));
        TempDir d;
        const std::string p = d.write("settings.json", c.bytes);
        Log::clear();
        rapidjson::Document before;
        ASSERT_TRUE(json::parse(c.bytes, before));
        {
            Settings s(p);
            EXPECT_TRUE(s.getMovedAsidePath().empty());
            EXPECT_EQ(s.getStringForKey("lpass"), c.lpass);
            EXPECT_EQ(s.getBoolForKey("Sounds"), c.sounds);
            ASSERT_TRUE(s.setIntegerForKey("another", 1));
        }
        // Every key of the file is still there, with the value it had.
        rapidjson::Document after;
        ASSERT_TRUE(json::parse(readBytes(p), after));
        for (auto m = before.MemberBegin(); m != before.MemberEnd(); ++m) {
            SCOPED_TRACE(m->name.GetString());
            ASSERT_TRUE(after.HasMember(m->name));
            EXPECT_TRUE(after[m->name] == m->value);
        }
        EXPECT_EQ(after["another"].GetInt(), 1);
        EXPECT_EQ(d.entries(), std::vector<std::string>{"settings.json"});
    }
}

// Not a file at all: read without blocking, moved aside, and the log says where to.
TEST_F(SettingsTest, AStoreThatIsNoRegularFileIsMovedAsideAndSaidWhere) {
    for (const std::string kind : {"directory", "fifo"}) {
        SCOPED_TRACE(kind);
        TempDir d;
        const std::string p = d.file("settings.json");
        if (kind == "directory") {
            d.write("settings.json/inside", "kept");
        } else {
            ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
        }
        Log::clear();
        Settings s(p);  // a FIFO without a writer would block a plain open for ever
        ASSERT_FALSE(s.getMovedAsidePath().empty());
        EXPECT_EQ(Log::count("moved to " + s.getMovedAsidePath()), 1u);
        EXPECT_TRUE(Log::contains(kind == "directory" ? "is a directory" : "is a FIFO"));
        if (kind == "directory") {
            EXPECT_EQ(readBytes(s.getMovedAsidePath() + "/inside"), "kept");
        }
        ASSERT_TRUE(s.setBoolForKey("Sounds", true));
        EXPECT_TRUE(Settings(p).getBoolForKey("Sounds"));
    }
}

// A store kept behind a symbolic link (dotfiles in a synced folder) is
// saved into the file the link points to; the link stays a link.
TEST_F(SettingsTest, AStoreBehindSymbolicLinksIsSavedThroughThem) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> links;  // link -> target, made in order
        std::string store;                                       // the path the game opens
        std::string file;                                        // where the bytes must land
    };
    const std::vector<Case> cases = {
        {"absolute", {{"home/settings.json", "@/synced/settings.json"}}, "home/settings.json", "synced/settings.json"},
        {"relative", {{"home/settings.json", "../synced/settings.json"}}, "home/settings.json", "synced/settings.json"},
        {"chain", {{"home/settings.json", "middle.json"}, {"home/middle.json", "../synced/settings.json"}},
         "home/settings.json", "synced/settings.json"},
        {"dangling", {{"home/settings.json", "../synced/new.json"}}, "home/settings.json", "synced/new.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        d.write("home/other", "");
        d.write("synced/other", "");
        if (c.name != "dangling") d.write(c.file, "{\"lpass\": \"0,1\"}");
        for (const auto& [link, target] : c.links) {
            const std::string to = target[0] == '@' ? d.path() + target.substr(1) : target;
            ASSERT_EQ(::symlink(to.c_str(), d.file(link).c_str()), 0);
        }
        {
            Settings s(d.file(c.store));
            EXPECT_EQ(s.getStringForKey("lpass"), c.name == "dangling" ? "" : "0,1");
            EXPECT_EQ(s.getFilePath().substr(s.getFilePath().size() - c.file.size()), c.file);
            ASSERT_TRUE(s.setStringForKey("lpass", "0,1,2"));
        }
        EXPECT_TRUE(std::filesystem::is_symlink(d.file(c.store)));
        EXPECT_EQ(Settings(d.file(c.store)).getStringForKey("lpass"), "0,1,2");
        EXPECT_EQ(Settings(d.file(c.file)).getStringForKey("lpass"), "0,1,2");
        // No temporary file beside the link or the file.
        for (const std::string folder : {"home", "synced"}) {
            for (const auto& e : std::filesystem::directory_iterator(d.file(folder)))
                EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
        }
    }

    // A corrupt file behind the link is moved aside beside itself; the link stays.
    TempDir d;
    const std::string file = d.write("synced/settings.json", "broken");
    ASSERT_EQ(::symlink(file.c_str(), d.file("settings.json").c_str()), 0);
    Settings s(d.file("settings.json"));
    EXPECT_EQ(s.getMovedAsidePath(), file + ".corrupt-1");
    EXPECT_EQ(readBytes(file + ".corrupt-1"), "broken");
    ASSERT_TRUE(s.setBoolForKey("Sounds", true));
    EXPECT_TRUE(std::filesystem::is_symlink(d.file("settings.json")));
    EXPECT_TRUE(Settings(file).getBoolForKey("Sounds"));
}

// Temporary files of saves that were killed are removed at start, and only
// those: a save still in progress holds a lock on its own, and look-alikes
// of other stores, folders and links are not ours.
TEST_F(SettingsTest, StaleTemporaryFilesOfTheStoreAreRemovedAtStart) {
    dir.write("settings.json", "{\"lpass\": \"0\"}");
    const std::vector<std::string> stale = {"settings.json.tmp-a1B2c3", "settings.json.tmp-XXXXXX"};
    const std::vector<std::string> kept = {
        "settings.json.tmp-abc",          // not a name mkostemp makes
        "settings.json.tmp-abcdefg",
        "settings.json.tmp-ab.def",
        "other.json.tmp-a1B2c3",          // another store's
        "settings.json.corrupt-1",
        "settings.json.tmp-inuse1",       // locked by a live writer
    };
    for (const auto& n : stale) dir.write(n, "{\"half");
    for (const auto& n : kept) dir.write(n, "x");
    std::filesystem::create_directory(dir.file("settings.json.tmp-folder"));
    ASSERT_EQ(::symlink(dir.file("other.json.tmp-a1B2c3").c_str(), dir.file("settings.json.tmp-link01").c_str()), 0);
    const int live = ::open(dir.file("settings.json.tmp-inuse1").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    Settings s(path());
    EXPECT_EQ(s.getStringForKey("lpass"), "0");
    ::close(live);
    for (const auto& n : stale) EXPECT_FALSE(std::filesystem::exists(dir.file(n))) << n;
    for (const auto& n : kept) EXPECT_EQ(readBytes(dir.file(n)), "x") << n;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("settings.json.tmp-folder")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("settings.json.tmp-link01")));
    EXPECT_EQ(Log::count("removed 2 temporary file(s)"), 1u);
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
    bool told = false;
    for (int n = s.getIntegerForKey("last") + 1;; ++n) {
        s.setIntegerForKey("k" + std::to_string(n % kKeys), n);
        s.setStringForKey("blob", pattern(n));
        s.setIntegerForKey("last", n);
        // Ready once one whole write is in: a kill before it would test nothing.
        if (!told) {
            char ready = 1;
            if (write(readyFd, &ready, 1) != 1) _exit(3);
            told = true;
        }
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
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) writeForever(path(), ready[1]);
        // Kill at a random moment once the child has written once.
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
        ASSERT_TRUE(json::parse(text, doc)) << "the store does not parse after the kill";
        ASSERT_TRUE(doc.IsObject());

        Settings s(path());
        ASSERT_TRUE(s.getMovedAsidePath().empty());
        int last = s.getIntegerForKey("last", -1);
        // The writer's first whole write is on disk, whenever the kill came.
        ASSERT_GT(last, previousLast);
        std::vector<int> keys;
        for (int j = 0; j < kKeys; ++j) keys.push_back(s.getIntegerForKey("k" + std::to_string(j), -99));
        std::string blob = s.getStringForKey("blob");
        bool matched = false;
        for (int extra = 0; extra <= 2 && !matched; ++extra) {
            Expected e = stateAfter(last, extra);
            matched = keys == e.keys && blob == pattern(e.blob);
        }
        EXPECT_TRUE(matched) << "last=" << last << " is not a state between two writes";
        previousLast = last;
    }
    // Leftover temporary files of killed writers never replace the store,
    // and each start removes them.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"settings.json"});
}

}  // namespace

namespace {

// Two stores on one file, as two games or two tabs would hold it: each reads
// what the other saved, and no write drops a key the other stored.
TEST_F(SettingsTest, TwoStoresOnOneFileBuildOnEachOthersSaves) {
    Settings a(path());
    Settings b(path());
    ASSERT_TRUE(a.setStringForKey("lpass", "0"));
    EXPECT_EQ(b.getStringForKey("lpass"), "0");  // b re-reads on a read
    ASSERT_TRUE(b.setBoolForKey("tutorial", true));
    ASSERT_TRUE(a.setIntegerForKey("offerGameCounter", 3));  // a re-reads before its write
    EXPECT_TRUE(Settings(path()).getBoolForKey("tutorial"));

    // Read-modify-write from both sides, neither having read the other's
    // latest: both appends land.
    const auto append = [](const std::string& id) {
        return [id](std::string& v) {
            v += (v.empty() ? "" : ",") + id;
            return true;
        };
    };
    ASSERT_TRUE(a.updateStringForKey("lpass", append("1")));
    ASSERT_TRUE(b.updateStringForKey("lpass", append("2")));
    ASSERT_TRUE(a.updateStringForKey("lpass", append("3")));
    Settings fresh(path());
    EXPECT_EQ(fresh.getStringForKey("lpass"), "0,1,2,3");
    EXPECT_TRUE(fresh.getBoolForKey("tutorial"));
    EXPECT_EQ(fresh.getIntegerForKey("offerGameCounter"), 3);
    // A change that declines writes nothing.
    const std::string bytes = readBytes(path());
    ASSERT_TRUE(b.updateStringForKey("lpass", [](std::string&) { return false; }));
    EXPECT_EQ(readBytes(path()), bytes);

    // The same file another way: replaced by hand with the same size, or
    // deleted. The stores follow.
    std::string text = readBytes(path());
    text.replace(text.find("0,1,2,3"), 7, "9,1,2,3");
    dir.write("settings.json", text);
    EXPECT_EQ(a.getStringForKey("lpass"), "9,1,2,3");
    std::filesystem::remove(path());
    EXPECT_FALSE(b.hasKey("lpass"));
}

// Two processes saving in a loop on one file, each appending its own levels
// to one value and setting keys of its own: every save either reported
// success is there at the end.
constexpr int kSavesPerWriter = 120;

[[noreturn]] void saveInALoop(const std::string& path, int writer, int ackFd, int goFd) {
    Settings s(path);
    char go = 0;
    if (read(goFd, &go, 1) != 1) _exit(3);
    for (int i = 0; i < kSavesPerWriter; ++i) {
        const int id = i * 2 + writer;
        const bool listed = s.updateStringForKey("lpass", [id](std::string& v) {
            v += (v.empty() ? "" : ",") + std::to_string(id);
            return true;
        });
        const bool own = s.setIntegerForKey("w" + std::to_string(writer) + "-" + std::to_string(i), i);
        const int ack[2] = {listed ? id : -1, own ? i : -1};
        if (write(ackFd, ack, sizeof ack) != sizeof ack) _exit(4);
    }
    _exit(0);
}

TEST_F(SettingsTest, TwoProcessesSavingInALoopLoseNoAcknowledgedSave) {
    int acks[2][2], go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[2];
    for (int w = 0; w < 2; ++w) {
        ASSERT_EQ(pipe(acks[w]), 0);
        pids[w] = fork();
        ASSERT_GE(pids[w], 0);
        if (pids[w] == 0) saveInALoop(path(), w, acks[w][1], go[0]);
        close(acks[w][1]);
    }
    const char start[2] = {1, 1};
    ASSERT_EQ(write(go[1], start, 2), 2);  // both at once
    std::vector<int> listed[2], own[2];
    for (int w = 0; w < 2; ++w) {
        int ack[2];
        while (read(acks[w][0], ack, sizeof ack) == sizeof ack) {
            if (ack[0] >= 0) listed[w].push_back(ack[0]);
            if (ack[1] >= 0) own[w].push_back(ack[1]);
        }
        close(acks[w][0]);
        int status = 0;
        ASSERT_EQ(waitpid(pids[w], &status, 0), pids[w]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    close(go[0]);
    close(go[1]);

    Settings s(path());
    const std::string lpass = s.getStringForKey("lpass");
    std::set<std::string> pieces;
    for (size_t at = 0; at <= lpass.size();) {
        size_t comma = lpass.find(',', at);
        if (comma == std::string::npos) comma = lpass.size();
        pieces.insert(lpass.substr(at, comma - at));
        at = comma + 1;
    }
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE("writer " + std::to_string(w));
        EXPECT_EQ(listed[w].size(), size_t(kSavesPerWriter));
        EXPECT_EQ(own[w].size(), size_t(kSavesPerWriter));
        int lost = 0;
        for (int id : listed[w]) lost += pieces.count(std::to_string(id)) == 0;
        for (int i : own[w]) lost += s.getIntegerForKey("w" + std::to_string(w) + "-" + std::to_string(i), -1) != i;
        EXPECT_EQ(lost, 0) << "acknowledged saves lost";
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"settings.json"});
}

}  // namespace

namespace {

// A real full file system: a small tmpfs mounted in a mount namespace of a
// child process, so nothing outside the test sees it. The child runs `body`
// on the mounted folder and sends back what went wrong ("" for nothing), or
// "skip: why" when this machine cannot mount.
std::string inSmallTmpfs(const std::string& folder, const std::string& options,
                         const std::function<std::string(const std::string&)>& body) {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(out[0]);
        std::string result;
        if (::unshare(CLONE_NEWNS) != 0) {
            result = std::string("skip: cannot make a mount namespace: ") + strerror(errno);
        } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                   ::mount("quenbo-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            result = std::string("skip: cannot mount a tmpfs: ") + strerror(errno);
        } else {
            result = body(folder);
        }
        if (write(out[1], result.data(), result.size()) < 0) _exit(3);
        _exit(0);
    }
    close(out[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += "the child did not finish";
    return result;
}

#define CHILD_EXPECT(cond) \
    if (!(cond)) failures += std::to_string(__LINE__) + ": " #cond "\n"

// Fills the file system: one file as large as it goes, or empty files until
// no inode is left. The names start with "filler".
void fill(const std::string& folder, bool inodes) {
    if (inodes) {
        for (int i = 0; i < 100000; ++i) {
            const int fd = ::open((folder + "/filler" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) return;
            ::close(fd);
        }
        return;
    }
    const int fd = ::open((folder + "/filler").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    // Whatever part of a page is left.
    while (fd >= 0 && ::write(fd, "x", 1) > 0) {
    }
    if (fd >= 0) ::close(fd);
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("filler", 0) != 0) names.push_back(e.path().filename().string());
    return names;
}

// Out of space and out of inodes: every kind of write fails, says the disk
// is full, and leaves the store in memory and on disk as it was; once there
// is room, the next write carries the old keys and the new one.
TEST_F(SettingsTest, OnAFullFileSystemAWriteFailsAndChangesNothing) {
    struct Case {
        const char* name;
        const char* options;
        bool inodes;
    } cases[] = {
        {"out of space", "size=64k,nr_inodes=64", false},
        {"out of inodes", "size=1m,nr_inodes=16", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir mountPoint;
        const std::string result = inSmallTmpfs(mountPoint.path(), c.options, [&c](const std::string& folder) {
            std::string failures;
            const std::string file = folder + "/settings.json";
            Settings s(file);
            CHILD_EXPECT(s.setStringForKey("lpass", "0,1"));
            CHILD_EXPECT(s.setBoolForKey("Sounds", true));
            const std::string bytes = readBytes(file);
            fill(folder, c.inodes);

            CHILD_EXPECT(!s.setStringForKey("lpass", "0,1,2"));
            CHILD_EXPECT(s.lastFailure() == Settings::Failure::full);
            CHILD_EXPECT(!s.updateStringForKey("lpass", [](std::string& v) {
                v += ",3";
                return true;
            }));
            CHILD_EXPECT(!s.setIntegerForKey("offerGameCounter", 4));
            CHILD_EXPECT(!s.deleteValueForKey("Sounds"));
            CHILD_EXPECT(s.lastFailure() == Settings::Failure::full);
            CHILD_EXPECT(s.getStringForKey("lpass") == "0,1");
            CHILD_EXPECT(!s.hasKey("offerGameCounter"));
            CHILD_EXPECT(s.getBoolForKey("Sounds"));
            CHILD_EXPECT(readBytes(file) == bytes);
            CHILD_EXPECT(namesIn(folder) == std::vector<std::string>{"settings.json"});  // no temporary file left
            CHILD_EXPECT(Settings(file).getStringForKey("lpass") == "0,1");

            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().filename().string().rfind("filler", 0) == 0) std::filesystem::remove(e.path());
            CHILD_EXPECT(s.setBoolForKey("tutorial", true));
            CHILD_EXPECT(s.lastFailure() == Settings::Failure::none);
            Settings after(file);
            CHILD_EXPECT(after.getStringForKey("lpass") == "0,1");
            CHILD_EXPECT(after.getBoolForKey("Sounds"));
            CHILD_EXPECT(after.getBoolForKey("tutorial"));
            CHILD_EXPECT(!after.hasKey("offerGameCounter"));
            return failures;
        });
        if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result.substr(6);
        EXPECT_EQ(result, "");
    }
}

// Past a file-size limit (ulimit -f, SIGXFSZ ignored) the write fails with
// EFBIG: the same full-disk failure, in a child so the limit stays there.
TEST_F(SettingsTest, PastTheFileSizeLimitAWriteFailsAsOnAFullDisk) {
    Settings(path()).setStringForKey("lpass", "0");
    const std::string bytes = readBytes(path());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        testlimits::FileSizeLimit limit(8);
        Settings s(path());
        const bool refused = !s.setStringForKey("lpass", "0,1") && s.lastFailure() == Settings::Failure::full &&
                             s.getStringForKey("lpass") == "0";
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(path()), bytes);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"settings.json"});
}

}  // namespace
