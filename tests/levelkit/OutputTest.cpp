// Where import and generate write: never over their input or a file that is
// no level catalogue, through symbolic links to the file they point to, and
// into a temporary file nobody could have planted a link at.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "../common/FileSizeLimit.h"
#include "Cli.h"
#include "LevelkitTestSupport.h"
#include "Output.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

using lktest::cli;
using lktest::CliRun;

const char* kSettings =
    R"({"Sounds":true,"composedLevels":"{\"number------------------\":1,\"contents\":[2,2,2,2,1,2,2,2,2],)"
    R"(\"initialSelected\":{\"x\":2,\"y\":1}}"})";
// The catalogue that settings file imports to.
const std::string kRecord =
    R"({"number":1,"contents":[2,2,2,2,1,2,2,2,2],"initialSelected":{"x":2,"y":1},"par":1,"solution":"L"})";
const std::string kImported = "[\n" + kRecord + "\n]\n";

mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class LevelkitOutput : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) { return tmp_.write(name, text); }
    static std::string read(const std::string& path) { return engine::testing::readBytes(path); }
    std::string path(const std::string& name) const { return tmp_.file(name); }
    std::string link(const std::string& name, const std::string& to) const {
        fs::create_symlink(to, path(name));
        return path(name);
    }
    // The import's command for the settings file, with --out and the rest.
    std::vector<std::string> importTo(const std::string& out, std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {"import", settings_, "--out", out};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // No temporary file of ours left anywhere in the folder.
    void expectNoTemporaryFiles(const std::string& folder) const {
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }

    engine::testing::TempDir tmp_{"levelkit-output"};
    std::string settings_ = write("settings.json", kSettings);
};

TEST_F(LevelkitOutput, ImportNeverWritesOverItsInput) {
    fs::create_directory(path("sub"));
    const std::string hard = path("hard.json");
    fs::create_hard_link(settings_, hard);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"the same path", settings_},
        {"a link to it", link("link.json", "settings.json")},
        {"a link to a link to it", link("link2.json", "link.json")},
        {"another path", path("sub/../settings.json")},
        {"a relative path", fs::relative(settings_, fs::current_path()).string()},
        {"a hard link", hard},
    };
    for (const auto& [what, out] : cases) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(what) + (force ? " --force" : ""));
            const CliRun r =
                cli(importTo(out, force ? std::vector<std::string>{"--force"} : std::vector<std::string>{}));
            EXPECT_EQ(r.code, 1);
            EXPECT_NE(r.err.find("is the input file " + settings_ + "; not writing over it"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(read(settings_), kSettings);
        }
    }
    EXPECT_TRUE(fs::is_symlink(path("link.json")));
    expectNoTemporaryFiles(tmp_.path());
}

// Import and generate alike: what is not a level catalogue takes --force.
TEST_F(LevelkitOutput, AFileThatIsNoCatalogueIsReplacedOnlyWithForce) {
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"another settings file", "{\"Sounds\":false,\"lpass\":\"0,1\"}"},
        {"notes", "remember the milk\n"},
        {"an array of numbers", "[1,2,3]"},
        {"an array of other objects", "[{\"name\":\"x\"}]"},
        {"a catalogue with a broken record", "[" + kRecord + ",{\"contents\":[1,2]}]"},
    };
    const std::vector<std::vector<std::string>> commands = {
        importTo(path("out.json")),
        {"generate", "--mode", "classic", "--count", "1", "--seed", "3", "--out", path("out.json")},
    };
    for (const auto& command : commands) {
        for (const auto& [what, text] : refused) {
            SCOPED_TRACE(command[0] + ": " + what);
            write("out.json", text);
            CliRun r = cli(command);
            EXPECT_EQ(r.code, 1);
            EXPECT_NE(r.err.find(path("out.json") + " is not a level catalogue ("), std::string::npos)
                << r.err;
            EXPECT_NE(r.err.find("); --force writes over it\n"), std::string::npos) << r.err;
            EXPECT_EQ(read(path("out.json")), text);
            std::vector<std::string> forced = command;
            forced.push_back("--force");
            r = cli(forced);
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(cli({"verify", path("out.json")}).code, 0) << read(path("out.json"));
        }
        // A level file, an empty catalogue and an empty file are replaced as they are.
        for (const std::string& text : {kImported, std::string("[]"), std::string()}) {
            SCOPED_TRACE(command[0] + ": \"" + text + "\"");
            write("out.json", text);
            const CliRun r = cli(command);
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(cli({"verify", path("out.json")}).code, 0);
        }
        // What is no file at all is never replaced.
        fs::create_directories(path("folder.json/inside"));
        std::vector<std::string> forced = command;
        forced.back() = path("folder.json");
        forced.push_back("--force");
        const CliRun r = cli(forced);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("folder.json is a directory; not writing over it"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_directory(path("folder.json/inside")));
    }
    EXPECT_EQ(cli({"import", settings_, "--force"}).code, 2);
    expectNoTemporaryFiles(tmp_.path());
}

TEST_F(LevelkitOutput, AnOutputLinkIsWrittenThroughAndStaysALink) {
    fs::create_directories(path("real/deeper"));
    write("real/levels.json", "[]");
    ::chmod(path("real/levels.json").c_str(), 0640);
    struct Case {
        const char* what;
        std::string out;     // the name given to --out
        std::string target;  // the file that must receive the catalogue
    };
    const std::vector<Case> cases = {
        {"a relative link", link("levels.json", "real/levels.json"), path("real/levels.json")},
        {"a chain of links", link("chain.json", "levels.json"), path("real/levels.json")},
        {"an absolute link", link("abs.json", path("real/levels.json")), path("real/levels.json")},
        {"a link to a file still to make", link("new.json", "real/deeper/new.json"),
         path("real/deeper/new.json")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = fs::read_symlink(c.out).string();
        const CliRun r = cli(importTo(c.out));
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(fs::is_symlink(c.out));
        EXPECT_EQ(fs::read_symlink(c.out).string(), before);
        EXPECT_EQ(read(c.target), kImported);
        write("real/levels.json", "[]");  // for the next case
    }
    // A loop of links has no file at its end to write.
    const std::string loop = link("loop.json", "loop2.json");
    link("loop2.json", "loop.json");
    const CliRun r = cli(importTo(loop, {"--force"}));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(loop + " is a loop of symbolic links; not writing over it"), std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_symlink(path("loop.json")) && fs::is_symlink(path("loop2.json")));
    // The file keeps its permissions; a new one gets what the umask grants.
    EXPECT_EQ(modeOf(path("real/levels.json")), 0640u);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(path("real/deeper/new.json")), 0666u & ~mask);
    expectNoTemporaryFiles(tmp_.path());
    expectNoTemporaryFiles(path("real"));
}

// Through a link to another file system, the temporary file has to be made
// beside the target: beside the link, the rename could not work.
TEST_F(LevelkitOutput, ALinkToAnotherFileSystemIsWrittenThrough) {
    struct stat here, shm;
    if (::stat(tmp_.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "needs a writable /dev/shm on another file system than " << tmp_.path();
    char pattern[] = "/dev/shm/levelkit-output-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::unique_ptr<const char, void (*)(const char*)> removed(
        pattern, [](const char* f) { fs::remove_all(f); });
    const std::string target = folder + "/levels.json";
    const std::string out = link("shm.json", target);
    const CliRun r = cli(importTo(out));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read(target), kImported);
    EXPECT_TRUE(fs::is_symlink(out));
    expectNoTemporaryFiles(folder);
}

// Links planted at every name a temporary file of levelkit ever had, or that
// a tool would plausibly take, all aimed at a file of someone else's: none
// is written through, none is removed.
TEST_F(LevelkitOutput, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
    const std::string victim = write("victim/precious.txt", "precious\n");
    const std::string out = path("levels.json");
    const std::string pid = std::to_string(::getpid());
    std::vector<std::string> planted;
    for (const std::string& base : {std::string("levels.json"), std::string(".levels.json")})
        for (const std::string& suffix : std::vector<std::string>{".tmp" + pid, ".tmp", ".tmp-" + pid,
                                                                  ".tmp-XXXXXX", ".new", "~", ".swp"})
            planted.push_back(link(base + suffix, victim));
    for (int n = 1; n <= 200; ++n)
        planted.push_back(link("levels.json.tmp" + std::to_string(::getpid() + n), victim));
    for (const auto& command : std::vector<std::vector<std::string>>{
             importTo(out), {"generate", "--mode", "gold", "--count", "1", "--seed", "5", "--out", out}}) {
        SCOPED_TRACE(command[0]);
        const CliRun r = cli(command);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(read(victim), "precious\n");
        EXPECT_FALSE(fs::is_symlink(out));
        EXPECT_EQ(cli({"verify", out, "--mode", command[0] == "import" ? "classic" : "gold"}).code, 0);
        for (const std::string& name : planted) {
            ASSERT_TRUE(fs::is_symlink(name)) << name;
            EXPECT_EQ(fs::read_symlink(name), victim) << name;
        }
    }
    // The folder holds what it held, and the one new file.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp_.path())) ++entries;
    EXPECT_EQ(entries, planted.size() + 3);  // settings.json, victim/, levels.json
}

// A write that fails half way (the file-size limit here, a full disk alike)
// leaves the old file and no temporary one.
TEST_F(LevelkitOutput, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
    const std::string out = write("levels.json", kImported);
    const std::string big = "[" + std::string(100000, ' ') + "]\n";
    std::string error;
    bool written = false;
    {
        testlimits::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        written = levelkit::writeFileAtomically(out, big, error);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(out + ": write failed: File too large"), std::string::npos) << error;
    EXPECT_EQ(read(out), kImported);
    expectNoTemporaryFiles(tmp_.path());
}

// The program itself under a file-size limit: the write fails with its
// reason and exit 1, where the limit's signal would end it and leave the
// temporary file behind.
TEST_F(LevelkitOutput, TheProgramPastAFileSizeLimitFailsCleanly) {
    const std::string out = write("levels.json", kImported);
    const std::string command = "ulimit -f 1 && exec " + std::string(LEVELKIT_BINARY) +
                                " generate --mode classic --count 40 --seed 1 --out " + out + " 2>" +
                                path("err.txt");
    const int status = std::system(("sh -c '" + command + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(read(path("err.txt")).find(out + ": write failed: File too large"), std::string::npos)
        << read(path("err.txt"));
    EXPECT_EQ(read(out), kImported);
    expectNoTemporaryFiles(tmp_.path());
}

}  // namespace
