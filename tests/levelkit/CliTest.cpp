// The levelkit command line: proofs, messages on bad input, generation and
// how it writes files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "Catalogue.h"
#include "Cli.h"
#include "Generator.h"
#include "generator/Daily.h"
#include "LevelkitTestSupport.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;
using levelkit::runCli;

namespace {

using lktest::cli;
using lktest::CliRun;

class LevelkitCli : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) { return tmp_.write(name, text); }
    static std::string read(const std::string& path) { return engine::testing::readBytes(path); }

    engine::testing::TempDir tmp_{"levelkit-cli"};
    fs::path dir_{tmp_.path()};
};

const char* kGood =
    "{\"number\":1,\"contents\":[2,2,2,2,1,2,2,2,2],\"initialSelected\":{\"x\":1,\"y\":0},\"par\":1,"
    "\"solution\":\"D\"}";

}  // namespace

TEST_F(LevelkitCli, VerifyNamesTheFileAndRecordOfEachFault) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::string good = kGood;
    const Case cases[] = {
        {"broken.json", "[{\"contents\":[1,2,", "not valid JSON"},
        {"object.json", "{\"levels\":[]}", "root is not an array"},
        {"notlevel.json", "[" + good + ",{\"number\":2,\"contents\":\"123\"}]", "record 1 (number 2): \"contents\" is not an array"},
        {"par.json",
         "[{\"number\":1,\"contents\":[2,2,2,2,1,2,2,2,2],\"initialSelected\":{\"x\":1,\"y\":0},\"par\":3,"
         "\"solution\":\"DUD\"}]",
         "record 0 (number 1): \"par\" is 3 but the fewest moves are 1"},
        {"early.json",
         "[{\"number\":1,\"contents\":[2,2,2,2,1,2,2,2,2],\"initialSelected\":{\"x\":1,\"y\":0},\"par\":1,"
         "\"solution\":\"DU\"}]",
         "wins after 1 of its 2 moves"},
        {"refused.json",
         "[{\"number\":1,\"contents\":[2,2,2,2,1,2,2,2,2],\"initialSelected\":{\"x\":1,\"y\":0},\"par\":1,"
         "\"solution\":\"U\"}]",
         "move 1 (U) is refused"},
        {"unsolvable.json",
         "[{\"number\":1,\"contents\":[1,1,2,2,1,2,2,2,2],\"initialSelected\":{\"x\":0,\"y\":0},\"par\":3,"
         "\"solution\":\"RDL\"}]",
         "record 0 (number 1): is unsolvable"},
        {"won.json", "[{\"number\":1,\"contents\":[1,1,1,1,1,1,1,1,1],\"par\":0,\"solution\":\"\"}]",
         "won before the first move"},
        {"nopar.json", "[{\"number\":1,\"contents\":[2,2,2,2,1,2,2,2,2],\"initialSelected\":{\"x\":1,\"y\":0}}]",
         "has no \"par\""},
        {"number.json",
         "[{\"number\":7,\"contents\":[2,2,2,2,1,2,2,2,2],\"initialSelected\":{\"x\":1,\"y\":0},\"par\":1,"
         "\"solution\":\"D\"}]",
         "\"number\" is 7, expected 1"},
        {"twins.json",
         "[" + good +
             ",{\"number\":2,\"contents\":[5,5,5,5,4,5,5,5,5],\"initialSelected\":{\"x\":1,\"y\":2},\"par\":1,"
             "\"solution\":\"U\"}]",
         "record 1 (number 2): is the same puzzle as record 0"},
        {"gold_mode2.json",
         "[{\"number\":1,\"contents\":[2,1,\"b3\",2,2,2,2,2,2],\"initialSelected\":{\"x\":0,\"y\":0},\"par\":2,"
         "\"solution\":\"RD\"}]",
         "\"solution\" does not win"},
    };
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.text);
        const CliRun r = cli({"verify", path});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_NE(r.err.find(path), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
    EXPECT_EQ(cli({"verify", (dir_ / "missing.json").string()}).code, 1);
}

// Files an attacker or a damaged disk could hand to levelkit: each ends in
// exit 1 and the real reason, never a crash, a hang or undefined behaviour.
// A designer's tool refuses what the game would have to guess at: invalid
// UTF-8 and repeated keys.
TEST_F(LevelkitCli, HostileFilesAreRefusedWithTheirReason) {
    using namespace std::string_literals;
    const std::string board = "\"contents\":[2,2,2,2,1,2,2,2,2]";
    auto record = [&](const std::string& members) { return "[{\"number\":1," + board + members + "}]"; };
    struct Case {
        std::string name;
        std::string text;  // the file's bytes
        std::string message;
        bool onlyVerify = false;  // a fault of the proof, not of the reading
    };
    const std::vector<Case> cases = {
        {"open.json", std::string(1000000, '['), "Nested deeper than 256 levels. at offset 256"},
        {"deep.json", record(",\"x\":" + std::string(300, '[') + std::string(300, ']')), "Nested deeper than 256 levels."},
        {"ymin.json", record(",\"initialSelected\":{\"x\":1,\"y\":-2147483648}"), "the start cell lies outside the board"},
        {"xmax.json", record(",\"initialSelected\":{\"x\":2147483647,\"y\":0}"), "the start cell lies outside the board"},
        {"ybig.json", record(",\"initialSelected\":{\"x\":1,\"y\":4294967296}"), "must be integers"},
        {"huge.json", "[{\"number\":1,\"contents\":[1e300,2,2,2,1,2,2,2,2]}]", "contents[0]"},
        {"toobig.json", "[{\"number\":1,\"contents\":[1e400,2,2,2,1,2,2,2,2]}]", "Number too big"},
        {"numbermin.json",
         "[{\"number\":-2147483648," + board + ",\"initialSelected\":{\"x\":1,\"y\":0},\"par\":1,\"solution\":\"D\"}]",
         "\"number\" is -2147483648, expected 1", true},
        {"parmax.json", record(",\"initialSelected\":{\"x\":1,\"y\":0},\"par\":2147483647,\"solution\":\"D\""),
         "\"par\" is 2147483647 but the fewest moves are 1", true},
        {"nul.json", record("") + "\0[]"s, "A NUL byte is not allowed in JSON text."},
        {"nulstring.json", "[{\"number\":1,\"solution\":\"D\0\"}]"s, "A NUL byte is not allowed in JSON text."},
        {"utf8.json", record(",\"solution\":\"\xff\"}"), "Invalid encoding in string."},
        {"dupe.json", "[{\"number\":1," + board + "," + board + "}]", "Duplicate key \"contents\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir_ / c.name, std::ios::binary) << c.text;
        const std::string path = (dir_ / c.name).string();
        for (const std::string command : {"verify", "solve", "grade"}) {
            if (c.onlyVerify && command != "verify") continue;
            const CliRun r = cli({command, path});
            EXPECT_EQ(r.code, 1) << command;
            EXPECT_NE(r.err.find(path + ": "), std::string::npos) << command << ": " << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << command << ": " << r.err;
        }
    }

    // Not files: a FIFO without a writer must not block, a folder is no empty document.
    const std::string fifo = (dir_ / "levels.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir_ / "folder.json");
    for (const auto& [path, reason] : std::vector<std::pair<std::string, std::string>>{
             {fifo, "cannot read: is a FIFO"}, {(dir_ / "folder.json").string(), "cannot read: is a directory"}}) {
        SCOPED_TRACE(path);
        auto run = std::async(std::launch::async, [&, p = path] { return cli({"verify", p}); });
        if (run.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let the blocked reader go, so the failure is reported instead of hanging.
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            FAIL() << "verify blocked";
        }
        const CliRun r = run.get();
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(path + ": " + reason), std::string::npos) << r.err;
    }
}

TEST_F(LevelkitCli, VerifyAcceptsProvenLevelsAndStopsAtTheFirstBadFile) {
    const std::string good = write("good.json", std::string("[") + kGood + "]");
    const std::string bad = write("bad.json", "[{]");
    CliRun r = cli({"verify", good});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("1 levels verified"), std::string::npos) << r.out;
    r = cli({"verify", good, bad});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(bad), std::string::npos);
    // The mode follows the name unless --mode says otherwise.
    const std::string gold = write("g.json", "[{\"number\":1,\"contents\":[2,1,\"b3\",2,2,2,2,2,2],"
                                             "\"initialSelected\":{\"x\":0,\"y\":0},\"par\":2,\"solution\":\"RR\"}]");
    EXPECT_EQ(cli({"verify", gold}).code, 1);
    EXPECT_EQ(cli({"verify", gold, "--mode", "gold"}).code, 0);
}

TEST_F(LevelkitCli, SolvePrintsParAndAnOptimalSolution) {
    const std::string path = write("s.json", "[{\"contents\":[2,2,3,2,2,3,3,3,3],\"initialSelected\":{\"x\":0,\"y\":0}},"
                                             "{\"contents\":[2,2,2,2,1,2,2,2,2],\"initialSelected\":{\"x\":1,\"y\":0}}]");
    CliRun r = cli({"solve", path, "--index", "1"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("record 1: par 1 solution D"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("record 0"), std::string::npos);
    r = cli({"solve", path});
    EXPECT_NE(r.out.find("record 0: par 4 solution"), std::string::npos) << r.out;
    EXPECT_EQ(cli({"solve", path, "--index", "2"}).code, 2);
    EXPECT_EQ(cli({"solve", path, "--index", "x"}).code, 2);
}

TEST_F(LevelkitCli, GenerateIsDeterministicAndItsLevelsVerify) {
    for (const char* mode : {"classic", "gold"}) {
        const std::string a = (dir_ / (std::string(mode) + "_a_mode2.json")).string();
        const std::string b = (dir_ / (std::string(mode) + "_b_mode2.json")).string();
        const std::string c = (dir_ / (std::string(mode) + "_c_mode2.json")).string();
        ASSERT_EQ(cli({"generate", "--mode", mode, "--count", "8", "--seed", "7", "--out", a}).code, 0);
        ASSERT_EQ(cli({"generate", "--mode", mode, "--count", "8", "--seed", "7", "--out", b}).code, 0);
        ASSERT_EQ(cli({"generate", "--mode", mode, "--count", "8", "--seed", "8", "--out", c}).code, 0);
        EXPECT_EQ(read(a), read(b)) << mode;
        EXPECT_NE(read(a), read(c)) << mode;
        const CliRun v = cli({"verify", a, "--mode", mode});
        EXPECT_EQ(v.code, 0) << v.err;
        EXPECT_NE(v.out.find("8 levels verified"), std::string::npos) << v.out;
    }
    // Nothing but the outputs is left in the folder.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
        ++files;
    }
    EXPECT_EQ(files, 6);
}

TEST_F(LevelkitCli, GenerateNeverLeavesAPartialFile) {
    // A folder that does not exist: an error, and nothing is created.
    const std::string nowhere = (dir_ / "no" / "such" / "levels.json").string();
    CliRun r = cli({"generate", "--mode", "classic", "--count", "2", "--seed", "1", "--out", nowhere});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(nowhere), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "no"));
    // A target that cannot be replaced keeps its contents.
    const fs::path blocked = dir_ / "blocked.json";
    fs::create_directories(blocked / "inside");
    r = cli({"generate", "--mode", "classic", "--count", "2", "--seed", "1", "--out", blocked.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(LevelkitCli, UsageErrorsExitWithTwo) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {},
             {"frobnicate"},
             {"generate", "--mode", "classic", "--count", "3"},
             {"generate", "--mode", "silver", "--count", "3", "--seed", "1"},
             {"generate", "--mode", "gold", "--count", "0", "--seed", "1"},
             {"verify"},
             {"verify", "a.json", "--bogus", "1"},
             {"grade"},
         }) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.err.find("usage"), std::string::npos);
    }
}

TEST_F(LevelkitCli, TheProgramExitsNonZeroOnBadInput) {
    const std::string bad = write("bad.json", "[{\"number\":1,\"contents\":[1,2,3]}]");
    const std::string cmd = std::string(LEVELKIT_BINARY) + " verify " + bad + " 2>" + (dir_ / "err.txt").string();
    const int status = std::system(cmd.c_str());
    ASSERT_NE(status, -1);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = read((dir_ / "err.txt").string());
    EXPECT_NE(err.find(bad + ": record 0 (number 1): \"contents\" has 3 elements"), std::string::npos) << err;
}

TEST_F(LevelkitCli, GradeListsTheFiguresOfEachRecord) {
    const std::string path = write("t_mode2.json", "[{\"number\":1,\"contents\":[2,1,\"b3\",2,2,1,2,2,\"b3\"],"
                                                   "\"initialSelected\":{\"x\":0,\"y\":0},\"par\":4,\"solution\":\"RRDD\"}]");
    const CliRun r = cli({"grade", path});
    EXPECT_EQ(r.code, 0) << r.err;
    // index number chapter side par ... darks deads goldEarly goldBlocks
    EXPECT_NE(r.out.find("\n0 1 1 3 4 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 2 0 yes "), std::string::npos) << r.out;
}

TEST_F(LevelkitCli, MangledFilesGiveAMessageNeverACrash) {
    // Cut, doubled and swapped characters of a proven file: each run ends
    // with 0 (still a proven file) or 1 and a message naming the file.
    const std::string good =
        std::string("[") + kGood +
        ",{\"number\":2,\"contents\":[2,1,\"b3\",2,2,1,2,2,\"b3\"],\"initialSelected\":{\"x\":0,\"y\":0},"
        "\"par\":4,\"solution\":\"RRDD\"}]";
    levelkit::Rng rng(5);
    const std::string alphabet = "[]{}\",:-0123456789bdRLUDxy ";
    for (int n = 0; n < 400; ++n) {
        std::string text = good;
        const int edits = rng.range(1, 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = static_cast<size_t>(rng.range(0, static_cast<int>(text.size()) - 1));
            switch (rng.range(0, 2)) {
                case 0: text.erase(at, 1); break;
                case 1: text.insert(at, 1, alphabet[static_cast<size_t>(rng.range(0, static_cast<int>(alphabet.size()) - 1))]); break;
                default: text[at] = alphabet[static_cast<size_t>(rng.range(0, static_cast<int>(alphabet.size()) - 1))];
            }
        }
        const std::string path = write("mangled_mode2.json", text);
        const CliRun r = cli({"verify", path, "--mode", "gold"});
        ASSERT_TRUE(r.code == 0 || r.code == 1) << text;
        if (r.code == 1) {
            EXPECT_NE(r.err.find(path), std::string::npos) << text << "\n" << r.err;
        }
    }
}

TEST_F(LevelkitCli, CodePrintsALevelsCodeAndDecodePrintsItsRecordBack) {
    const std::string file = lktest::resource("levels_mode2.json");
    const CliRun all = cli({"code", file});
    ASSERT_EQ(all.code, 0) << all.err;
    const CliRun one = cli({"code", file, "160"});
    ASSERT_EQ(one.code, 0) << one.err;
    const std::string code = one.out.substr(0, one.out.find('\n'));
    EXPECT_NE(all.out.find("160 " + code + "\n"), std::string::npos);
    EXPECT_EQ(all.out.find("161 "), std::string::npos);

    const CliRun back = cli({"decode", code});
    ASSERT_EQ(back.code, 0) << back.err;
    // The shipped record, its par proven again; the number is the catalogue's, not the code's.
    std::vector<levelkit::Level> levels;
    std::string error;
    ASSERT_TRUE(levelkit::loadCatalogue(file, levelkit::Mode::Gold, levels, error)) << error;
    levelkit::Level expected = levels.back();
    expected.number = 0;
    EXPECT_EQ(back.out, "gold\n" + levelkit::levelToJson(expected) + "\n");

    EXPECT_EQ(cli({"code", file, "161"}).code, 1);
    EXPECT_EQ(cli({"code", file, "0"}).code, 2);
    EXPECT_EQ(cli({"decode"}).code, 2);
    for (const std::string& bad : {code.substr(0, code.size() - 1), std::string("C") + code.substr(1), std::string("hello")}) {
        const CliRun r = cli({"decode", bad});
        EXPECT_EQ(r.code, 1) << bad;
        EXPECT_NE(r.err.find("This code is not a Quenbo level"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(LevelkitCli, DailyPrintsEachDaysCodesAsTheGameMakesThem) {
    const CliRun r = cli({"daily", "2028-02-28", "--days", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int64_t n = levelkit::dayNumber({2028, 2, 28});
    for (const char* start : {"2028-02-28 Mon classic ", "2028-02-29 Tue classic "}) {
        ASSERT_TRUE(std::getline(lines, line));
        const levelkit::DailyPuzzle c = levelkit::dailyPuzzle(levelkit::Mode::Classic, n);
        const levelkit::DailyPuzzle g = levelkit::dailyPuzzle(levelkit::Mode::Gold, n);
        EXPECT_EQ(line, start + c.code + " par " + std::to_string(c.level.par) + " gold " + g.code + " par " +
                            std::to_string(g.level.par));
        ++n;
    }
    EXPECT_FALSE(std::getline(lines, line));
    EXPECT_EQ(cli({"daily", "2027-02-29"}).code, 2);
    EXPECT_EQ(cli({"daily", "2027-02-01", "--days", "0"}).code, 2);
}
