// levelkit import: the composer's levels from a settings file into a level
// file that verify accepts; what is left out and why; bad settings files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Cli.h"
#include "LevelkitTestSupport.h"
#include "record/SettingsKeys.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

using lktest::cli;
using lktest::CliRun;

// A settings file's text with the composed list under key, escaped as the
// store writes a string.
std::string settingsWith(const std::string& key, const std::string& list) {
    std::string escaped;
    for (char c : list) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "{\"Sounds\":true,\"" + key + "\":\"" + escaped + "\"}";
}

const char* kSolvable =
    R"({"number------------------":1,"contents":[2,2,2,2,1,2,2,2,2],"initialSelected":{"x":2,"y":1}})";
const char* kWon =
    R"({"number------------------":2,"contents":[3,3,3,3,3,3,3,3,3],"initialSelected":{"x":0,"y":0}})";
// kSolvable turned a quarter: the same puzzle.
const char* kTurned =
    R"({"number------------------":3,"contents":[2,2,2,2,1,2,2,2,2],"initialSelected":{"x":1,"y":0}})";
// Three steps back from all 1s: marker right, up, left.
const char* kThreeSteps =
    R"({"number------------------":4,"contents":[1,1,0,1,0,0,1,1,1],"initialSelected":{"x":1,"y":0}})";
// Two tiles short and one move to make: no walk evens them out.
const char* kUnsolvable =
    R"({"number------------------":5,"contents":[0,0,1,1,0,1,1,1,1],"initialSelected":{"x":0,"y":0}})";
// One inverted step up from the centre into the dark tile.
const char* kGold = R"({"contents":[1,"b2","d1",1,1,1,1,1,1],"initialSelected":{"x":1,"y":1}})";

class LevelkitImport : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) { return tmp_.write(name, text); }
    static std::string read(const std::string& path) { return engine::testing::readBytes(path); }

    engine::testing::TempDir tmp_{"levelkit-import"};
    fs::path dir_{tmp_.path()};
};

TEST_F(LevelkitImport, ProvenLevelsAreWrittenAndTheRestReportedByPosition) {
    const std::string list =
        std::string(kSolvable) + "," + kWon + "," + kTurned + "," + kUnsolvable + "," + kThreeSteps;
    const std::string settings =
        write("settings.json", settingsWith(SettingsKeys::composedLevels.name, list));
    const std::string out = (dir_ / "levels.json").string();
    CliRun r = cli({"import", settings, "--out", out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("composed level 2 is already won; left out"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("composed level 3 is the same puzzle as composed level 1; left out"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("composed level 4 cannot be solved within the solver's bounds"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("imported 2 of 5"), std::string::npos) << r.err;
    const std::string text = read(out);
    EXPECT_NE(
        text.find(R"({"number":1,"contents":[2,2,2,2,1,2,2,2,2],"initialSelected":{"x":2,"y":1},"par":1,)"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find(R"({"number":2,"contents":[1,1,0,1,0,0,1,1,1],"initialSelected":{"x":1,"y":0},"par":3,)"),
        std::string::npos)
        << text;
    CliRun v = cli({"verify", out});
    EXPECT_EQ(v.code, 0) << v.err;
    EXPECT_NE(v.out.find("2 levels verified"), std::string::npos) << v.out;
}

TEST_F(LevelkitImport, GoldLevelsComeFromTheirKeyAndVerifyAsGold) {
    const std::string settings = write(
        "settings.json",
        settingsWith(SettingsKeys::composedLevelsMode2.name, kGold).insert(1, "\"composedLevels\":\"\","));
    const std::string out = (dir_ / "composed_mode2.json").string();
    CliRun r = cli({"import", settings, "--out", out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(
        read(out).find(
            R"("contents":[1,"b2","d1",1,1,1,1,1,1],"initialSelected":{"x":1,"y":1},"par":1,"solution":"U")"),
        std::string::npos)
        << read(out);
    EXPECT_EQ(cli({"verify", out}).code, 0);
    // The mode named outright wins over the file name.
    const std::string plain = (dir_ / "gold.json").string();
    EXPECT_EQ(cli({"import", settings, "--mode", "gold", "--out", plain}).code, 0);
    EXPECT_EQ(cli({"verify", plain, "--mode", "gold"}).code, 0);
}

struct BadCase {
    const char* name;
    std::string settings;  // file text; "" = no file at all
    const char* message;
};

class LevelkitImportBad : public LevelkitImport, public ::testing::WithParamInterface<BadCase> {};

TEST_P(LevelkitImportBad, ExitsNonZeroWithAMessageAndWritesNothing) {
    const BadCase& c = GetParam();
    const std::string settings = std::string(c.name) == "missingFile" ? (dir_ / "nowhere.json").string()
                                                                      : write("settings.json", c.settings);
    // A level file already there, which the failed import must leave alone.
    const std::string kept = "[\n" + std::string(kSolvable) + "\n]\n";
    const std::string out = write("levels.json", kept);
    CliRun r = cli({"import", settings, "--out", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(read(out), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LevelkitImportBad,
    ::testing::Values(BadCase{"missingFile", "", "cannot open"},
                      BadCase{"notJson", "{\"Sounds\":tr", "not a settings file: it does not parse"},
                      BadCase{"notAnObject", "[1,2]", "the top level is not an object"},
                      BadCase{"noKey", "{\"Sounds\":true}",
                              "no composed classic levels (\"composedLevels\" is absent)"},
                      BadCase{"emptyKey", "{\"composedLevels\":\"\"}", "is empty"},
                      BadCase{"notAString", "{\"composedLevels\":3}", "is not a string"},
                      BadCase{"listDoesNotParse",
                              settingsWith(SettingsKeys::composedLevels.name, std::string(kSolvable) + ",{"),
                              "do not parse"},
                      BadCase{"nothingImportable", settingsWith(SettingsKeys::composedLevels.name, kWon),
                              "none of the 1 composed levels can be imported; nothing written"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelkitImport, AFailedWriteLeavesTheTargetAsItWas) {
    const std::string settings =
        write("settings.json", settingsWith(SettingsKeys::composedLevels.name, kSolvable));
    const fs::path blocked = dir_ / "blocked.json";
    fs::create_directories(blocked / "inside");
    CliRun r = cli({"import", settings, "--out", blocked.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    // Without --out the file goes to standard output.
    r = cli({"import", settings});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("[\n{\"number\":1,", 0), 0u) << r.out;
}

// A list of thousands of bad records shows twenty of them and a count of
// the rest, each line short whatever the record holds.
TEST_F(LevelkitImport, ManyBadRecordsGiveTwentyLinesAndACount) {
    const std::string longString = std::string(100000, 'x') + "\\u001b[2J";  // ends in a terminal escape
    std::string list = std::string(kWon) + "," + kSolvable + "," + kTurned;
    list += R"(,{"contents":[")" + longString + R"(",1,1,1,1,1,1,1,1],"initialSelected":{"x":0,"y":0}})";
    // kWon turned a quarter: a repeat of a level that was left out.
    list += R"(,{"contents":[3,3,3,3,3,3,3,3,3],"initialSelected":{"x":2,"y":0}})";
    for (int i = 0; i < 5000; ++i) list += ",1";
    const std::string settings =
        write("settings.json", settingsWith(SettingsKeys::composedLevels.name, list));
    const std::string out = (dir_ / "levels.json").string();
    const CliRun r = cli({"import", settings, "--out", out});
    ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
    std::vector<std::string> lines;
    for (std::istringstream in(r.err); std::getline(in, lines.emplace_back());) {
    }
    lines.pop_back();
    // 20 records shown, the count of the rest, the summary; nothing about progress.
    ASSERT_EQ(lines.size(), 22u) << r.err.substr(0, 4000);
    const std::string prefix = "levelkit: " + settings + ": ";
    EXPECT_EQ(lines[0], prefix + "composed level 1 is already won; left out");
    EXPECT_EQ(lines[1], prefix + "composed level 3 is the same puzzle as composed level 2; left out");
    EXPECT_EQ(lines[2].rfind(prefix + "composed level 4 contents[0] is \"xxxx", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("(100004 bytes, shown in part)"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], prefix + "composed level 5 is the same puzzle as composed level 1, which is already won; left out");
    EXPECT_EQ(lines[4], prefix + "composed level 6 is not a JSON object; left out");
    EXPECT_EQ(lines[19], prefix + "composed level 21 is not a JSON object; left out");
    EXPECT_EQ(lines[20], prefix + "4984 more composed levels left out (5004 in all)");
    EXPECT_EQ(lines[21], "levelkit: imported 1 of 5005 composed classic levels into " + out);
    for (const std::string& line : lines) {
        EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
    }
    EXPECT_EQ(cli({"verify", out}).code, 0);
}

// A long import says where it is; the interval is the command line's, here
// none at all so that every record shows.
TEST_F(LevelkitImport, ALongImportReportsItsProgress) {
    std::string list = std::string(kSolvable) + "," + kWon + "," + kThreeSteps;
    const std::string settings =
        write("settings.json", settingsWith(SettingsKeys::composedLevels.name, list));
    std::ostringstream out, err;
    levelkit::CliOptions options;
    options.progressSeconds = 0;
    ASSERT_EQ(levelkit::runCli({"levelkit", "import", settings}, out, err, options), 0) << err.str();
    const std::string prefix = "levelkit: " + settings + ": ";
    for (const char* line : {"1 of 3 composed levels looked at (1 imported, 0 left out), ",
                             "2 of 3 composed levels looked at (1 imported, 1 left out), ",
                             "3 of 3 composed levels looked at (2 imported, 1 left out), ",
                             "1 of 2 imported levels checked, "})
        EXPECT_NE(err.str().find(prefix + line), std::string::npos) << line << "\n" << err.str();
}

}  // namespace
