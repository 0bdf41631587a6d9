#include <gtest/gtest.h>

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
        std::string expected = c.expectedUnderRoot.empty() ? "" : res.file(c.expectedUnderRoot);
        EXPECT_EQ(files->fullPathForFilename(c.name), expected);
        EXPECT_EQ(files->isFileExist(c.name), !expected.empty());
    }
}

TEST_F(FilesTest, AbsoluteNamesAndSearchPathsAreTakenAsTheyAre) {
    files->setSearchPaths({outside.file("extra"), "Small"});
    EXPECT_EQ(files->fullPathForFilename("tile.png"), outside.file("extra/tile.png"));
    EXPECT_EQ(files->getStringFromFile("tile.png"), "outside tile");
    EXPECT_EQ(files->fullPathForFilename(outside.file("secret.txt")), outside.file("secret.txt"));
    EXPECT_EQ(files->fullPathForFilename(outside.file("missing.txt")), "");
}

TEST_F(FilesTest, RelativeNamesDoNotClimbOutOfTheResources) {
    // The resource root's parent holds both folders; "../<outside>/secret.txt" would reach it.
    std::string sneaky = "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.txt";
    ASSERT_TRUE(std::filesystem::exists(res.path() + "/" + sneaky));
    for (const std::string& name : {sneaky, std::string("Small/../../x"), std::string("..")}) {
        SCOPED_TRACE(name);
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
    std::string bytes("line 1\r\nline 2\n\0binary\xff", 24);
    res.write("data.bin", bytes);
    res.write("empty.txt", "");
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

TEST_F(FilesTest, ResetForgetsRootAndSearchPaths) {
    files->setSearchPaths({"Small"});
    Files::reset();
    EXPECT_EQ(Files::getInstance()->getResourceRoot(), ".");
    EXPECT_TRUE(Files::getInstance()->getSearchPaths().empty());
}

}  // namespace
