// The installed game on a partly damaged share/quenbo: each broken file is
// named in one line, the level select says its levels could not be loaded,
// a broken font is replaced, and a picture too large is refused unread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <sstream>
#include <thread>

#include "../common/GameInstall.h"
#include "../common/GamePoints.h"
#include "../common/PixelProbes.h"
#include "../e2e/E2eSupport.h"
#include "Menus/LevelsCenterView.h"
#include "Services/ShippedAssets.h"

namespace {

using e2e::RunResult;
using spawned::runLogged;

const fs::path kOut = fs::path(QUENBO_TEST_OUTPUT_DIR) / "install-damaged";

std::vector<std::string> linesWith(const std::string& text, const std::string& fragment) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(fragment) != std::string::npos) out.push_back(line);
    return out;
}

// A valid PNG of one colour, width x height pixels of one bit each: a
// 16385 x 16385 picture is some 50 KB on disk and a gigabyte decoded.
void writeHugePng(const fs::path& path, uint32_t width, uint32_t height) {
    auto be32 = [](std::string& s, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    };
    auto chunk = [&](std::string& png, const char* kind, const std::string& data) {
        be32(png, static_cast<uint32_t>(data.size()));
        std::string body = std::string(kind, 4) + data;
        png += body;
        be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    };
    std::string ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit grey, no interlace
    const std::string row = std::string(1, '\0') + std::string((width + 7) / 8, '\xff');
    z_stream z{};
    deflateInit(&z, 9);
    std::string idat;
    std::vector<unsigned char> buf(1 << 16);
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", "");
    std::ofstream(path, std::ios::binary) << png;
}

class DamagedTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::remove_all(kOut);
        fs::create_directories(kOut);
        const RunResult installed = runLogged(
            {QUENBO_CMAKE_COMMAND, "--install", QUENBO_BINARY_DIR, "--prefix", (kOut / "prefix").string()},
            kOut / "install.txt");
        ASSERT_EQ(installed.status, 0) << installed.output;
    }

    static fs::path pristine() { return kOut / "prefix" / "share" / "quenbo"; }

    // A tree of its own: the binary hard-linked (so it finds this tree's
    // share/quenbo), every resource a link to the installed one but the
    // file `damaged`, which `damage` then makes (or leaves away).
    fs::path makeTree(const std::string& name, const std::vector<std::string>& damaged,
                      const std::function<void(const fs::path& share)>& damage) {
        const fs::path tree = kOut / name;
        fs::remove_all(tree);
        fs::create_directories(tree / "bin");
        const fs::path binary = kOut / "prefix" / "bin" / "quenbo";
        std::error_code ec;
        fs::create_hard_link(binary, tree / "bin" / "quenbo", ec);
        if (ec) fs::copy_file(binary, tree / "bin" / "quenbo");
        const fs::path share = tree / "share" / "quenbo";
        linkInto(pristine(), share, damaged, "");
        damage(share);
        return tree;
    }

    // Links the entries of `from` into `to`; a folder that holds a damaged
    // file is made for real, and the damaged files are left out.
    static void linkInto(const fs::path& from, const fs::path& to, const std::vector<std::string>& damaged,
                         const std::string& prefix) {
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from)) {
            const std::string rel = prefix + e.path().filename().string();
            if (std::find(damaged.begin(), damaged.end(), rel) != damaged.end()) continue;
            const bool holdsDamage = std::any_of(damaged.begin(), damaged.end(), [&](const std::string& d) {
                return d.rfind(rel + "/", 0) == 0;
            });
            if (holdsDamage)
                linkInto(e.path(), to / e.path().filename(), damaged, rel + "/");
            else
                fs::create_symlink(e.path(), to / e.path().filename());
        }
    }

    // Runs the tree's binary headless; its shots and log in tree/run.
    RunResult play(const fs::path& tree, const std::string& script, engine::Size frame) {
        const fs::path dir = tree / "run";
        fs::create_directories(dir);
        std::ofstream(dir / "settings.json") << "{\"tutorial\": true, \"tutorialMode2\": true}";
        const fs::path scriptFile = e2e::writeScript(dir, script);
        const std::string size = std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height));
        return runLogged({(tree / "bin" / "quenbo").string(), "--headless", "--size", size, "--seed", "7",
                      "--settings", (dir / "settings.json").string(), "--shots", (dir / "shots").string(),
                      "--script", scriptFile.string()},
                     dir / "output.txt");
    }

    static const gamepoints::GamePoints& points(engine::Size frame) {
        static std::map<int, gamepoints::GamePoints> measured;
        auto it = measured.find(int(frame.width));
        if (it == measured.end()) it = measured.emplace(int(frame.width), gamepoints::measure(frame)).first;
        return it->second;
    }

    // What a shot shows in a band across the grid's place: pixels of the
    // message's colour (their horizontal extent) and coloured pixels (tiles).
    struct Band {
        int ink = 0, coloured = 0, left = 1 << 20, right = -1;
    };
    static Band readBand(const fs::path& png, engine::Size frame, float top, float bottom) {
        Band band;
        engine::testing::Harness h({.frame = frame, .pixels = true});
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* picture = engine::Sprite::create(png.string());
        if (!picture) return band;
        picture->setAnchorPoint({0, 0});
        scene->addChild(picture);
        h.runScene(scene);
        for (int y = int(top * frame.height); y < int(bottom * frame.height); y += 2)
            for (int x = 0; x < int(frame.width); x += 2) {
                const engine::Color4B c = probes::atWindow(x, y);
                if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 40) ++band.coloured;
                if (probes::distance(c, LevelsCenterView::kMessageColor) < 30) {
                    ++band.ink;
                    band.left = std::min(band.left, x);
                    band.right = std::max(band.right, x);
                }
            }
        return band;
    }

    // Opens the mode's level select from the main menu and shoots it.
    std::string openLevels(bool gold, engine::Size frame) {
        const auto& p = points(frame);
        return "wait 0.3\ntap " + (gold ? p.gold : p.classic).str() + "\nwait 0.5\nshot levels\n";
    }
};

struct CatalogueCase {
    const char* name;
    bool gold;
    engine::Size frame;
    const char* problem;  // what the one line says after the file's name
    std::function<void(const fs::path& file, const fs::path& shipped)> damage;
};

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

const std::vector<CatalogueCase>& catalogueCases() {
    static const std::vector<CatalogueCase> cases = {
        {"garbage",
         false,
         {540, 960},
         "it is not valid JSON (Invalid value. at offset 0)",
         [](const fs::path& f, const fs::path&) { writeText(f, "\x7f\x45LF garbage"); }},
        {"garbage_tablet",
         false,
         {768, 1024},
         "it is not valid JSON",
         [](const fs::path& f, const fs::path&) { writeText(f, "\x7f\x45LF garbage"); }},
        {"garbage_gold",
         true,
         {540, 960},
         "it is not valid JSON",
         [](const fs::path& f, const fs::path&) { writeText(f, "\x7f\x45LF garbage"); }},
        {"cut_in_half",
         false,
         {540, 960},
         "the text ends too early, as if cut short",
         [](const fs::path& f, const fs::path& shipped) {
             const std::string text = e2e::slurp(shipped);
             writeText(f, text.substr(0, text.size() / 2));
         }},
        {"nested_a_million_deep",
         false,
         {540, 960},
         "record 1 of 1 is no level: it is a list, not an object",
         [](const fs::path& f, const fs::path&) {
             writeText(f, std::string(1000000, '[') + std::string(1000000, ']'));
         }},
        {"odd_records",
         false,
         {540, 960},
         "record 2 of 4 is no level",
         [](const fs::path& f, const fs::path&) {
             writeText(f,
                       "[{\"contents\":[1,1,1,1,1,1,1,1,1]}, 7, {\"contents\":\"x\"}, {\"contents\":[1,2]}]");
         }},
        {"missing", false, {540, 960}, "not found in ", [](const fs::path&, const fs::path&) {}},
        {"fifo",
         false,
         {540, 960},
         "it is a FIFO",
         [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"empty_list",
         false,
         {540, 960},
         "it holds no levels",
         [](const fs::path& f, const fs::path&) { writeText(f, "[]"); }},
    };
    return cases;
}

TEST_F(DamagedTreeTest, ABrokenCatalogueIsNamedOnceAndTheLevelSelectSaysSo) {
    for (const CatalogueCase& c : catalogueCases()) {
        SCOPED_TRACE(c.name);
        const std::string file = c.gold ? "levels_mode2.json" : "levels.json";
        const fs::path tree = makeTree(
            c.name, {file}, [&](const fs::path& share) { c.damage(share / file, pristine() / file); });
        const RunResult run = play(tree, openLevels(c.gold, c.frame), c.frame);
        ASSERT_EQ(run.status, 0) << run.output;

        // One line, naming the file (a missing one by the name the game
        // asked for and the folders it looked in) and what is wrong.
        const std::string named =
            std::string(c.name) == "missing" ? file : (tree / "share/quenbo" / file).string();
        const std::vector<std::string> lines = linesWith(run.output, "Cannot load");
        ASSERT_EQ(lines.size(), 1u) << run.output;
        EXPECT_EQ(lines[0].rfind("Cannot load " + named + ": " + c.problem, 0), 0u) << lines[0];
        if (std::string(c.name) == "missing") {
            EXPECT_NE(lines[0].find((tree / "share/quenbo").string()), std::string::npos) << lines[0];
        }
        EXPECT_EQ(linesWith(run.output, file).size(), 1u) << run.output;
        EXPECT_FALSE(run.output.find("GetParseError") != std::string::npos) << run.output;

        // "Levels could not be loaded", centred across the grid's place, and
        // no grid: no coloured tile anywhere in the middle band.
        const Band band = readBand(tree / "run" / "shots" / "levels.png", c.frame, 0.25f, 0.84f);
        EXPECT_GT(band.ink, 200);
        EXPECT_NEAR((band.left + band.right) / 2.0, c.frame.width / 2, 0.03 * c.frame.width);
        EXPECT_GT(band.right - band.left, 0.4 * c.frame.width);
        EXPECT_LT(band.right - band.left, 0.95 * c.frame.width);
        EXPECT_EQ(band.coloured, 0);
    }
}

TEST_F(DamagedTreeTest, ABrokenMainFontIsReplacedWithOneLine) {
    const std::string font = "fonts/hamburg-demibold.ttf";
    const fs::path tree = makeTree("broken_font", {font}, [&](const fs::path& share) {
        writeText(share / font, e2e::slurp(pristine() / font).substr(0, 60000));
    });
    const engine::Size frame{540, 960};
    const RunResult run = play(tree, openLevels(false, frame), frame);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = linesWith(run.output, "hamburg-demibold.ttf");
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_NE(lines[0].find((tree / "share/quenbo" / font).string() + " cannot be opened as a font"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("drawn with fonts/kalinga_2.ttf"), std::string::npos) << lines[0];
    // Text in the header's middle ("Level Select"), and white numbers on the
    // grid's blue tiles.
    const fs::path shot = tree / "run" / "shots" / "levels.png";
    engine::testing::Harness h({.frame = frame, .pixels = true});
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* picture = engine::Sprite::create(shot.string());
    ASSERT_NE(picture, nullptr);
    picture->setAnchorPoint({0, 0});
    scene->addChild(picture);
    h.runScene(scene);
    int title = 0, white = 0;
    for (int y = int(0.12f * frame.height); y < int(0.22f * frame.height); y += 2)
        for (int x = int(0.2f * frame.width); x < int(0.8f * frame.width); x += 2)
            if (probes::atWindow(x, y).r < 185) ++title;
    for (int y = int(0.3f * frame.height); y < int(0.84f * frame.height); y += 2)
        for (int x = 0; x < int(frame.width); x += 2)
            if (probes::distance(probes::atWindow(x, y), engine::Color3B(255, 255, 255)) < 20) ++white;
    EXPECT_GT(title, 300);
    EXPECT_GT(white, 300);
}

TEST_F(DamagedTreeTest, WithNoUsableFontTheGameStopsWithOneMessage) {
    std::vector<std::string> fonts;
    for (const char* f : ShippedAssets::kFonts) fonts.push_back(f);
    const fs::path tree = makeTree("no_font", fonts, [&](const fs::path& share) {
        for (const std::string& f : fonts) writeText(share / f, "not a font");
    });
    const RunResult run = play(tree, "wait 0.2\n", {540, 960});
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = linesWith(run.output, ".ttf");
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_NE(lines[0].find("did not start: no font of the game can be used"), std::string::npos) << lines[0];
    for (const std::string& f : fonts)
        EXPECT_NE(lines[0].find((tree / "share/quenbo" / f).string()), std::string::npos) << f;
}

// 16385 x 16385 would take half a minute and gigabytes to decode: refused
// from its header, once, naming the file; the rest of the menu still shows.
TEST_F(DamagedTreeTest, AHugePictureIsRefusedUnread) {
    const std::vector<std::string> pictures = {"Small/MainMenuHeaderLogo.png",
                                               "Medium/MainMenuHeaderLogo.png", "High/MainMenuHeaderLogo.png",
                                               "icons/quenbo-64.png"};
    const fs::path huge = kOut / "huge.png";
    writeHugePng(huge, 16385, 16385);
    ASSERT_LT(fs::file_size(huge), 1u << 20);
    const fs::path tree = makeTree("huge_picture", pictures, [&](const fs::path& share) {
        for (const std::string& p : pictures) fs::copy_file(huge, share / p);
    });
    const engine::Size frame{540, 960};
    const RunResult run = play(tree, "wait 0.3\nshot menu\n" + openLevels(false, frame), frame);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> refused = linesWith(run.output, "refusing");
    ASSERT_EQ(refused.size(), 2u) << run.output;  // the icon, and the logo of the size class in use
    const std::string limit =
        std::to_string(ShippedAssets::kPictureSizeFactor * ShippedAssets::kLargestPictureWidth) + "x" +
        std::to_string(ShippedAssets::kPictureSizeFactor * ShippedAssets::kLargestPictureHeight);
    EXPECT_NE(refused[0].find((tree / "share/quenbo/icons/quenbo-64.png").string()), std::string::npos)
        << refused[0];
    EXPECT_NE(refused[1].find("MainMenuHeaderLogo.png: 16385x16385 pixels is larger than the " + limit),
              std::string::npos)
        << refused[1];
    EXPECT_EQ(linesWith(run.output, "MainMenuHeaderLogo").size(), 1u) << run.output;
    EXPECT_TRUE(fs::exists(tree / "run" / "shots" / "levels.png"));
}

// An icon that is no file (a FIFO) is named and skipped: opening it to read
// would wait for a writer that never comes.
TEST_F(DamagedTreeTest, AnIconThatIsNoFileIsSkipped) {
    const std::string icon = "icons/quenbo-64.png";
    const fs::path tree = makeTree("fifo_icon", {icon}, [&](const fs::path& share) {
        ASSERT_EQ(::mkfifo((share / icon).c_str(), 0600), 0);
    });
    const fs::path fifo = tree / "share/quenbo" / icon;
    // A game stuck on the FIFO is let go after 20 s (a writer opens and
    // closes it), so the test fails instead of hanging.
    std::atomic<bool> done{false}, released{false};
    std::thread watchdog([&] {
        for (int tick = 0; !done; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (tick < 200) continue;
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // only with a reader waiting
            if (fd >= 0) {
                released = true;
                ::close(fd);
            }
        }
    });
    const RunResult run = play(tree, "wait 0.2\nshot menu\n", {540, 960});
    done = true;
    watchdog.join();
    EXPECT_FALSE(released) << "the game waited for a writer of " << fifo;
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = linesWith(run.output, "No window icon");
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_NE(lines[0].find(fifo.string() + ": is a FIFO"), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::exists(tree / "run" / "shots" / "menu.png"));
}

}  // namespace
