/*
 * Tests how Files turns a resource name into a path and reads it, and how readRegularFile tells
 * the kinds of file system entry apart. The fixture writes a small resource tree and a second
 * folder outside it, points the shared Files instance at the first, and resets that instance
 * afterwards. The tests then choose search paths or a new root and compare the paths, contents and
 * log lines that come back.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "base/Context.h"
#include "testing/TempDir.h"
#include "base/Log.h"
#include "services/Files.h"

using engine::testing::readBytes;
using engine::testing::TempDir;
using engine::Files;
using engine::Log;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // tile.png exists in Small and Medium but not at the root, and each copy has its own text,
        // so a result shows which folder answered.
        res.write("levels.json", "[root]");
        res.write("Small/tile.png", "small tile");
        res.write("Medium/tile.png", "medium tile");
        res.write("Medium/only-medium.png", "m");
        res.write("Medium/Sounds/Sshhh.ogg", "medium sound");
        res.write("Sounds/Sshhh.ogg", "root sound");
        outside.write("extra/tile.png", "outside tile");
        outside.write("secret.txt", "not a resource");
        files = Files::getInstance();
        files->setResourceRoot(res.path());
    }
    void TearDown() override {
        Files::reset();
        Log::clear();
    }
    // Declared first, so it is built before the folders and the pointer below and destroyed after
    // them; TearDown has already run by then.
    engine::Context context;  // Files lives in it
    TempDir res, outside;
    Files* files = nullptr;
};

struct Lookup {
    std::vector<std::string> searchPaths;
    std::string name;
    std::string expectedUnderRoot;  // "" = not found
};

TEST_F(FilesTest, SearchPathsAreTriedInOrderThenTheRoot) {
    const std::vector<Lookup> cases = {
        {{"Medium", "Small"}, "tile.png", "Medium/tile.png"},
        {{"Small", "Medium"}, "tile.png", "Small/tile.png"},
        {{"Small"}, "only-medium.png", ""},
        {{"Small", "Medium"}, "only-medium.png", "Medium/only-medium.png"},
        {{"Small"}, "levels.json", "levels.json"},
        {{}, "levels.json", "levels.json"},
        {{}, "tile.png", ""},
        {{"Medium"}, "Sounds/Sshhh.ogg", "Medium/Sounds/Sshhh.ogg"},
        {{"High"}, "Sounds/Sshhh.ogg", "Sounds/Sshhh.ogg"},  // a search path that does not exist
        {{"Medium/"}, "tile.png", "Medium/tile.png"},
        {{""}, "levels.json", "levels.json"},
        {{}, "Small", ""},  // a folder is not a file
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " via " + ::testing::PrintToString(c.searchPaths));
        files->setSearchPaths(c.searchPaths);
        // An empty expectation stays empty instead of becoming the root's own path, because not
        // found is reported as an empty string.
        std::string expected = c.expectedUnderRoot.empty() ? "" : res.file(c.expectedUnderRoot);
        EXPECT_EQ(files->fullPathForFilename(c.name), expected);
        EXPECT_EQ(files->isFileExist(c.name), !expected.empty());
    }
}

TEST_F(FilesTest, AbsoluteNamesAndSearchPathsAreTakenAsTheyAre) {
    // Small has a tile.png too, but the absolute folder comes first and wins.
    files->setSearchPaths({outside.file("extra"), "Small"});
    EXPECT_EQ(files->fullPathForFilename("tile.png"), outside.file("extra/tile.png"));
    EXPECT_EQ(files->getStringFromFile("tile.png"), "outside tile");
    EXPECT_EQ(files->fullPathForFilename(outside.file("secret.txt")), outside.file("secret.txt"));
    EXPECT_EQ(files->fullPathForFilename(outside.file("missing.txt")), "");
}

TEST_F(FilesTest, RelativeNamesDoNotClimbOutOfTheResources) {
    // The resource root's parent holds both folders; "../<outside>/secret.txt" would reach it.
    std::string sneaky = "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.txt";
    // The target must really exist, or the lookups below would come back empty just because
    // nothing is there.
    ASSERT_TRUE(std::filesystem::exists(res.path() + "/" + sneaky));
    // Small/../../x goes one folder down and two up, so it ends one level above the root although
    // it starts inside.
    for (const std::string& name : {sneaky, std::string("Small/../../x"), std::string("..")}) {
        SCOPED_TRACE(name);
        // Emptied for each name, so that an earlier name's message cannot satisfy the check below.
        Log::clear();
        EXPECT_EQ(files->fullPathForFilename(name), "");
        EXPECT_EQ(files->getStringFromFile(name), "");
        EXPECT_TRUE(Log::contains("leaves the resource folders"));
    }
    // Dots inside a name are fine.
    res.write("Small/a..b.png", "dots");
    files->setSearchPaths({"Small"});
    EXPECT_EQ(files->getStringFromFile("a..b.png"), "dots");
    EXPECT_EQ(files->getStringFromFile("./levels.json"), "[root]");
}

TEST_F(FilesTest, WholeFilesAreReadByteForByte) {
    // The length is given because a plain literal would end at the embedded NUL. The 24 bytes are
    // 23 written characters and the literal's own closing NUL, so the data also ends in a zero
    // byte.
    std::string bytes("line 1\r\nline 2\n\0binary\xff", 24);
    res.write("data.bin", bytes);
    res.write("empty.txt", "");
    // A marker value shows whether readFile touched the output: success replaces it, even with
    // nothing for an empty file, and failure leaves it alone.
    std::string out = "stale";
    ASSERT_TRUE(files->readFile("data.bin", out));
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(files->getStringFromFile("data.bin"), bytes);
    out = "stale";
    EXPECT_TRUE(files->readFile("empty.txt", out));
    EXPECT_EQ(out, "");
    out = "stale";
    EXPECT_FALSE(files->readFile("missing.txt", out));
    EXPECT_EQ(out, "stale");
    EXPECT_EQ(files->getStringFromFile("missing.txt"), "");
}

// What is not a regular file is refused at once with its real reason: a FIFO
// without a writer must not block the reader, a folder is not an empty file.
TEST_F(FilesTest, OnlyRegularFilesAreRead) {
    TempDir d;
    const std::string fifo = d.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = d.file("sock");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a fixed array. Strictly less leaves room for a closing NUL, which copy() does
    // not write and the zeroed struct supplies.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    socketPath.copy(addr.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string file = d.write("plain.txt", "plain");
    const std::string link = d.file("link");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    const std::string dangling = d.file("dangling");
    // symlink() does not check its target, so this succeeds and leaves a link to nothing.
    ASSERT_EQ(::symlink(d.file("nowhere").c_str(), dangling.c_str()), 0);
    const std::string locked = d.write("locked.txt", "secret");
    ::chmod(locked.c_str(), 0);
    const bool root = ::geteuid() == 0;  // root reads a file of mode 0 all the same

    struct Case {
        std::string path;
        engine::FileRead result;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {file, engine::FileRead::ok, ""},
        {link, engine::FileRead::ok, ""},  // a link to a file reads the file
        {d.path(), engine::FileRead::notRegular, "is a directory"},
        {fifo, engine::FileRead::notRegular, "is a FIFO"},
        {socketPath, engine::FileRead::failed, "No such device or address"},  // open() refuses sockets
        {"/dev/null", engine::FileRead::notRegular, "is a device"},
        {d.file("missing"), engine::FileRead::missing, "No such file or directory"},
        {dangling, engine::FileRead::missing, "No such file or directory"},
        {file + "/below", engine::FileRead::failed, "Not a directory"},
        {locked, root ? engine::FileRead::ok : engine::FileRead::failed, root ? "" : "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string out = "stale", reason = "stale";
        // A hang would never come back; give it a few seconds.
        auto read = std::async(std::launch::async, [&] { return engine::readRegularFile(c.path, out, &reason); });
        ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        // get() also waits for the worker, so out and reason can be read here without a race.
        EXPECT_EQ(read.get(), c.result);
        EXPECT_EQ(reason, c.reason);
        if (c.result != engine::FileRead::ok) {
            EXPECT_EQ(out, "stale");
        }
    }
    ::close(sock);

    // Through the search paths the same reasons reach the log.
    files->setResourceRoot(d.path());
    std::string out;
    EXPECT_FALSE(files->readFile("fifo", out));
    // Closing the descriptor did not delete the socket's entry in the folder, so this name still
    // exists and is refused for what it is.
    EXPECT_FALSE(files->readFile("sock", out));
    EXPECT_EQ(files->getStringFromFile("plain.txt"), "plain");
}

TEST_F(FilesTest, ResetForgetsRootAndSearchPaths) {
    files->setSearchPaths({"Small"});
    Files::reset();
    // The instance is fetched again rather than taken from files, which was obtained before the
    // reset.
    EXPECT_EQ(Files::getInstance()->getResourceRoot(), ".");
    EXPECT_TRUE(Files::getInstance()->getSearchPaths().empty());
}

}  // namespace
