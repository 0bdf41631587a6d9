// The quenbo binary against hostile files: whatever the settings file
// holds, a start reads it or moves it aside and plays, and so does the next
// start; a script that cannot be read ends with exit 2 and the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/SpawnLogged.h"
#include "testing/TempDir.h"

using engine::testing::readBytes;
using engine::testing::TempDir;
namespace fs = std::filesystem;

namespace {

using BinaryRun = spawned::Run;

// Runs the binary headless (no shell), stopped after 30 s: a hang is a failure, not a stuck suite.
BinaryRun quenbo(const std::vector<std::string>& args, const TempDir& dir) {
    std::vector<std::string> all{std::string(QUENBO_BINARY_DIR) + "/quenbo", "--headless"};
    all.insert(all.end(), args.begin(), args.end());
    BinaryRun run = spawned::runLogged(all, dir.file("output.txt"), nullptr, std::chrono::seconds(30));
    if (run.status == -1) run.output += " (build the quenbo target)";
    return run;
}

struct Store {
    std::string name;
    std::string bytes;  // the settings file's bytes
    bool readable;      // read as a store (else moved aside)
};

TEST(HostileStart, EveryStoreIsReadOrMovedAsideAndTheGameStartsAgainAndAgain) {
    using namespace std::string_literals;
    const std::vector<Store> stores = {
        {"empty", "", false},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe\x00\x01"s, false},
        {"cut short", R"({"lpass": "0,1,2)", false},
        {"a million deep", "{\"lpass\": " + std::string(1000000, '['), false},
        {"deep and balanced", "{\"x\": " + std::string(5000, '[') + std::string(5000, ']') + "}", false},
        {"NUL after the object", "{\"lpass\": \"0\"}\0{}"s, false},
        {"NUL in a string", "{\"lpass\": \"0\0\"}"s, false},
        {"top level array", "[1, 2]", false},
        {"beyond a double", R"({"x": 1e400})", false},
        {"an infinity", R"({"x": 2e308})", false},
        {"wrong types", R"({"lpass": 5, "Sounds": "true", "tutorial": [1], "x": null})", true},
        {"huge and negative numbers", R"({"a": -2147483648, "b": 4294967296, "c": -1e300, "d": 123456789012345678901234567890})", true},
        {"invalid UTF-8", "{\"lpass\": \"\xff\xfe\", \"\xc3\": true}", true},
        {"duplicate keys", R"({"Sounds": true, "Sounds": false, "lpass": "0", "lpass": "0,1"})", true},
        {"plain", R"({"lpass": "0,1", "Sounds": false})", true},
    };
    for (const auto& store : stores) {
        SCOPED_TRACE(store.name);
        TempDir dir;
        const std::string settings = dir.write("settings.json", store.bytes);
        const std::string script = dir.write("script.txt", "wait 0.1\n");
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            const BinaryRun run = quenbo({"--settings", settings, "--script", script}, dir);
            ASSERT_EQ(run.status, 0) << run.output.substr(0, 2000);
        }
        if (store.readable) {
            EXPECT_FALSE(fs::exists(settings + ".corrupt-1"));
        } else {
            // Moved aside once, with its bytes; the second start found a good store.
            EXPECT_EQ(readBytes(settings + ".corrupt-1"), store.bytes);
            EXPECT_FALSE(fs::exists(settings + ".corrupt-2"));
        }
    }
}

TEST(HostileStart, AStoreThatIsNoFileIsMovedAsideAndTheGameStarts) {
    for (const std::string kind : {"directory", "fifo", "dangling link", "link loop"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        const std::string settings = dir.file("settings.json");
        if (kind == "directory") {
            fs::create_directory(settings);
        } else if (kind == "fifo") {
            ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0);
        } else if (kind == "dangling link") {
            ASSERT_EQ(::symlink(dir.file("elsewhere/settings.json").c_str(), settings.c_str()), 0);
        } else {
            ASSERT_EQ(::symlink(settings.c_str(), settings.c_str()), 0);
        }
        const std::string script = dir.write("script.txt", "wait 0.1\n");
        for (int start = 1; start <= 2; ++start) {
            const BinaryRun run = quenbo({"--settings", settings, "--script", script}, dir);
            ASSERT_EQ(run.status, 0) << "start " << start << ": " << run.output.substr(0, 2000);
        }
    }
}

// A script that is no readable file is refused like a malformed one, and a
// huge line is quoted back cut to a readable length.
TEST(HostileStart, UnreadableOrHugeScriptsExitTwoWithAShortReason) {
    TempDir dir;
    const std::string settings = dir.file("settings.json");
    const std::string fifo = dir.file("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.file("folder.txt"));
    struct Case {
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases = {
        {dir.file("folder.txt"), "cannot read the script"},
        {fifo, "cannot read the script"},
        {dir.file("missing.txt"), "cannot read the script"},
        {dir.write("huge.txt", std::string(10 * 1024 * 1024, 'x') + "\n"), "line 1: unknown command"},
        {dir.write("long-args.txt", "tap 1 " + std::string(1024 * 1024, '7') + "\n"), "line 1: expected: tap X Y"},
        {dir.write("escape.txt", "tap \x1b[2J 1\n"), "line 1: expected: tap X Y (got 'tap ?[2J 1')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const BinaryRun run = quenbo({"--settings", settings, "--script", c.script}, dir);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output.substr(0, 2000);
        EXPECT_LT(run.output.size(), 2000u);
    }
}

}  // namespace
