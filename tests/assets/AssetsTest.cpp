// The game's pictures, sounds, fonts and settings file: present, fresh (the
// committed renderings are what art/ makes), and sized so the screens' layouts
// fit.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

#include "AssetFiles.h"
#include "Services/ShippedAssets.h"

using namespace assets;

namespace {

// Every picture the game loads by name.
const std::vector<std::string> kPictures = {
    "activeTileBorder",
    "LevelsMenuPageButtonBorder",
    "LevelsMenuPageButtonSelected",
    "LevelsMenuPageButtonSelectedGold",
    "LevelsMenuPageButtonUnSelected",
    "MainMenuButton",
    "MainMenuButtonBlue",
    "MainMenuButtonGold",
    "MainMenuButtonsBoard",
    "MainMenuHeaderLogo",
    "MainMenuHorizontaWhiteBtn",
    "MainMenuPlayButton",
    "orangeButton",
    "PageBackButton",
    "SoundsOFF",
    "SoundsON",
    "star_gold",
    "TileDarkGray",
    "TileGold",
    "TileHighest",
    "TileLocked",
    "TileUnlocked",
    "tileTutorialArrowDisabled",
    "tutorialPageImage",
};

struct SizeClass {
    const char* folder;
    double factor;  // of the High size
};
const SizeClass kClasses[] = {{"High", 1.0}, {"Medium", 0.625}, {"Small", 0.2604}};

int scaled(int n, double factor) { return std::max(1, int(n * factor + 0.5)); }

std::string svgPath(const std::string& name) { return sourceDir() + "/art/pictures/" + name + ".svg"; }
std::string pngPath(const std::string& cls, const std::string& name) {
    return resourcesDir() + "/" + cls + "/" + name + ".png";
}

std::pair<int, int> highSize(const std::string& name) {
    auto s = pngSize(pngPath("High", name));
    return s ? *s : std::make_pair(0, 0);
}

}  // namespace

TEST(Pictures, EveryPictureTheGameNamesHasASourceAndARenderingInEveryClass) {
    EXPECT_EQ(kPictures.size(), 24u);
    for (const auto& name : kPictures) {
        EXPECT_TRUE(fileExists(svgPath(name))) << "no vector source for " << name;
        for (const auto& c : kClasses)
            EXPECT_TRUE(pngSize(pngPath(c.folder, name))) << c.folder << "/" << name << ".png missing";
    }
}

TEST(Pictures, EachClassIsTheHighDesignScaledByItsFactor) {
    for (const auto& name : listFiles(sourceDir() + "/art/pictures", ".svg")) {
        auto design = svgSize(svgPath(name));
        ASSERT_TRUE(design) << name << ".svg has no integer width and height";
        for (const auto& c : kClasses) {
            auto got = pngSize(pngPath(c.folder, name));
            ASSERT_TRUE(got) << c.folder << "/" << name << ".png";
            EXPECT_EQ(got->first, scaled(design->first, c.factor)) << c.folder << "/" << name;
            EXPECT_EQ(got->second, scaled(design->second, c.factor)) << c.folder << "/" << name;
        }
    }
}

// The manifest is written by tools/assets/render with the hash of each source
// and of what it made from it: an edited source, a hand-edited output or a
// source that was never rendered all show here.
TEST(Renderings, AgreeWithTheManifestWrittenAtRenderTime) {
    const auto rows = readManifest();
    ASSERT_FALSE(rows.empty()) << "art/manifest.tsv missing: run tools/assets/render";
    std::set<std::string> seen;
    for (const auto& r : rows) {
        seen.insert(r.kind + "/" + r.name + "/" + r.cls);
        std::string source, output;
        if (r.kind == "picture") {
            source = svgPath(r.name);
            output = pngPath(r.cls, r.name);
        } else if (r.kind == "sound") {
            source = sourceDir() + "/art/sounds/" + r.name + ".sh";
            output = resourcesDir() + "/Sounds/" + r.name + ".ogg";
        } else {
            output = resourcesDir() + "/fonts/" + r.name;
        }
        if (!source.empty()) {
            auto bytes = readFile(source);
            ASSERT_TRUE(bytes) << source << " is gone but its rendering is still listed";
            EXPECT_EQ(sha256Hex(*bytes), r.sourceHash)
                << source << " changed since it was rendered: run tools/assets/render";
        }
        auto out = readFile(output);
        ASSERT_TRUE(out) << output << " missing";
        EXPECT_EQ(sha256Hex(*out), r.outputHash) << output << " is not what the renderer wrote";
        if (r.kind == "picture") {
            EXPECT_EQ(pngSize(output), std::make_pair(r.width, r.height)) << output;
        }
    }
    for (const auto& name : listFiles(sourceDir() + "/art/pictures", ".svg")) {
        for (const auto& c : kClasses) {
            EXPECT_TRUE(seen.count("picture/" + name + "/" + c.folder)) << name << " never rendered for " << c.folder;
        }
    }
    for (const auto& name : listFiles(sourceDir() + "/art/sounds", ".sh")) {
        EXPECT_TRUE(seen.count("sound/" + name + "/Sounds")) << name << " never rendered";
    }
}

// Independent of the manifest: render every source again and compare pixels.
// The tolerance allows another librsvg release to anti-alias edges a little
// differently; a changed drawing differs far more.
TEST(Renderings, MatchAFreshRenderOfTheirSources) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quenbo-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl;
    for (const auto& name : listFiles(sourceDir() + "/art/pictures", ".svg")) {
        for (const auto& c : kClasses) {
            auto committed = loadPng(pngPath(c.folder, name));
            ASSERT_TRUE(committed) << c.folder << "/" << name << ".png does not decode";
            const std::string fresh = dir + "/" + c.folder + "-" + name + ".png";
            const int rc = runProgram({"rsvg-convert", "-w", std::to_string(committed->width), "-h",
                                       std::to_string(committed->height), "-f", "png", "-o", fresh,
                                       svgPath(name)});
            ASSERT_EQ(rc, 0) << "rsvg-convert failed or is missing (librsvg2-bin, scripts/install-deps)";
            auto again = loadPng(fresh);
            ASSERT_TRUE(again);
            ASSERT_EQ(again->rgba.size(), committed->rgba.size());
            double sum = 0;
            size_t far = 0;
            for (size_t i = 0; i < again->rgba.size(); ++i) {
                const int d = std::abs(int(again->rgba[i]) - int(committed->rgba[i]));
                sum += d;
                far += d > 24;
            }
            const double mean = sum / double(again->rgba.size());
            EXPECT_LE(mean, 0.5) << c.folder << "/" << name << ".png is stale: run tools/assets/render";
            EXPECT_LE(double(far) / double(again->rgba.size()), 0.002)
                << c.folder << "/" << name << ".png is stale: run tools/assets/render";
        }
    }
    std::filesystem::remove_all(dir);
}

// Light, dark, gold and highest tiles must read apart without colour: their
// grey levels differ, and each carries its own mark or pattern (none, stripes,
// bevel, crown), so even two tiles of equal grey would differ in shape.
TEST(Tiles, KindsDifferInGreyAndByTheirMarks) {
    struct Stats {
        std::string name;
        Image image;
        double meanLuma = 0;
    };
    for (const auto& c : kClasses) {
        std::vector<Stats> tiles;
        for (const char* n : {"TileLocked", "TileDarkGray", "TileGold", "TileHighest"}) {
            auto img = loadPng(pngPath(c.folder, n));
            ASSERT_TRUE(img) << c.folder << "/" << n;
            double sum = 0;
            int count = 0;
            for (int y = 0; y < img->height; ++y)
                for (int x = 0; x < img->width; ++x)
                    if (img->at(x, y, 3) >= 250) {
                        sum += img->luma(x, y);
                        ++count;
                    }
            tiles.push_back({n, std::move(*img), sum / count});
        }
        for (size_t a = 0; a < tiles.size(); ++a) {
            for (size_t b = a + 1; b < tiles.size(); ++b) {
                const auto &A = tiles[a], &B = tiles[b];
                const std::string pair = std::string(c.folder) + ": " + A.name + " and " + B.name;
                EXPECT_GE(std::abs(A.meanLuma - B.meanLuma), 20.0)
                    << pair << " are too close in grey (" << A.meanLuma << ", " << B.meanLuma << ")";
                ASSERT_EQ(A.image.width, B.image.width) << pair;
                ASSERT_EQ(A.image.height, B.image.height) << pair;
                // Compare shapes with each tile's own grey level taken out,
                // above the bottom lip that every tile has in its own shade.
                size_t differ = 0, both = 0;
                for (int y = 0; y < A.image.height * 94 / 100; ++y)
                    for (int x = 0; x < A.image.width; ++x) {
                        if (A.image.at(x, y, 3) < 250 || B.image.at(x, y, 3) < 250) continue;
                        ++both;
                        const double d =
                            (A.image.luma(x, y) - A.meanLuma) - (B.image.luma(x, y) - B.meanLuma);
                        differ += std::abs(d) > 10;
                    }
                EXPECT_GE(double(differ) / double(both), 0.01) << pair << " share the same mark";
            }
        }
    }
}

TEST(Tiles, ActiveBorderIsARingThatLeavesTheNumberVisible) {
    auto border = loadPng(pngPath("High", "activeTileBorder"));
    ASSERT_TRUE(border);
    const int w = border->width, h = border->height;
    EXPECT_EQ(border->at(w / 2, h / 2, 3), 0) << "the middle must stay clear";
    EXPECT_GE(border->at(w / 2, 12, 3), 250) << "top edge";
    EXPECT_GE(border->at(12, h / 2, 3), 250) << "left edge";
    EXPECT_GE(border->at(w / 2, h - 13, 3), 250) << "bottom edge";
    EXPECT_GE(border->at(w - 13, h / 2, 3), 250) << "right edge";
}

namespace {

// A portrait frame 1536 pixels wide, where High pictures show at their pixel
// size and font sizes are 2.25 x the design size.
struct Frame {
    const char* name;
    double W, H;
    double headerH() const { return H * 0.225; }
    double centerH() const { return H - H * 0.225 - H * 0.15; }
    double stripH() const { return centerH() * 0.125; }
    double boardSide() const {
        double side = W * 0.875;
        const double avail = centerH() - stripH();
        return side > avail ? avail * 0.95 : side;
    }
    static double font(double size) { return 2.25 * size; }
};
const Frame kFrames[] = {{"4:3 tablet", 1536, 2048}, {"16:9 phone", 1536, 2731}, {"20:9 phone", 1536, 3413}};

struct Box {
    double x, y, w, h;  // bottom-left corner, y up
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool inside(double W, double H) const { return x >= 0 && y >= 0 && x + w <= W && y + h <= H; }
};

double labelHeight(double px) {
    static const auto m = readFontMetrics(resourcesDir() + "/fonts/hamburg-demibold.ttf");
    if (!m) return 1e9;
    return px * double(m->ascender - m->descender) / m->unitsPerEm;
}

}  // namespace

TEST(Layout, TilesFillTheirCellsWithoutUpscalingOnTheLargestBoard) {
    const auto tile = highSize("TileLocked");
    for (const char* n : {"TileDarkGray", "TileGold", "TileHighest", "TileUnlocked"})
        EXPECT_EQ(highSize(n), tile) << n << ": tile pictures share one size";
    EXPECT_EQ(tile.first, tile.second);
    for (const auto& f : kFrames) {
        for (int n : {3, 4, 5}) {
            const double shown = f.boardSide() / n * 0.95;
            EXPECT_GE(tile.first + 1, shown) << f.name << " " << n << "x" << n << ": the tile would be blown up";
        }
    }
}

TEST(Layout, MainMenuButtonsFitTheirBoardUndistorted) {
    const auto play = highSize("MainMenuPlayButton");
    const auto board = highSize("MainMenuButtonsBoard");
    const auto classic = highSize("MainMenuButtonBlue"), gold = highSize("MainMenuButtonGold");
    const auto wide = highSize("MainMenuHorizontaWhiteBtn");
    const double Bw = board.first, Bh = board.second, m = 0.045 * Bw;
    const Box boxes[] = {
        {m, Bh - m - classic.second, double(classic.first), double(classic.second)},
        {Bw - m - gold.first, Bh - m - gold.second, double(gold.first), double(gold.second)},
        {Bw / 2 - wide.first / 2.0, m, double(wide.first), double(wide.second)},
        {Bw / 2 - wide.first / 2.0, 1.5 * m + wide.second, double(wide.first), double(wide.second)},
    };
    const char* names[] = {"Classic", "Gold", "Rate", "Share"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(boxes[i].inside(Bw, Bh)) << names[i] << " leaves the board";
        for (int j = i + 1; j < 4; ++j) {
            EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << names[i] << " / " << names[j];
        }
    }
    for (const auto& f : kFrames) {
        const double sx = f.W * 0.65 / play.first;
        const double sy = Bw * sx * 1.2 / play.second;
        EXPECT_NEAR(sx / sy, 1.0, 0.01) << "the board's two scales differ, its buttons would be stretched";
        EXPECT_LE(Bh * sy, f.centerH()) << f.name;
    }
}

TEST(Layout, PagerRowOfTenChaptersAndMoreFitsItsStrip) {
    const auto page = highSize("LevelsMenuPageButtonUnSelected");
    EXPECT_EQ(highSize("LevelsMenuPageButtonSelected"), page);
    EXPECT_EQ(highSize("LevelsMenuPageButtonSelectedGold"), page);
    const auto border = highSize("LevelsMenuPageButtonBorder");
    EXPECT_GT(border.first, page.first);
    EXPECT_GT(border.second, page.second);
    const auto icon = highSize("tutorialPageImage");
    EXPECT_LT(icon.first, page.first);
    EXPECT_LT(icon.second, page.second);
    for (const auto& f : kFrames) {
        // 160 to 175 levels: 11 pages (the last announces new levels) and the tutorial button.
        const int buttons = 12;
        const double s = f.W * 0.02;
        const double row = (buttons - 1) * (page.first + s) + page.first;
        EXPECT_LE(row, f.W) << f.name;
        EXPECT_LE(border.second, f.stripH()) << f.name;
    }
}

TEST(Layout, StripAndAlertButtonsFitTheirBands) {
    const auto grey = highSize("MainMenuButton"), orange = highSize("orangeButton");
    EXPECT_EQ(grey, orange);
    for (const auto& f : kFrames) {
        // Restart and Undo: a fifth of their width in from each edge of the strip.
        EXPECT_LE(grey.second, f.stripH()) << f.name;
        EXPECT_LT(0.2 * grey.first + grey.first, f.W - 1.2 * grey.first) << f.name << ": Restart meets Undo";
        // The alert's bottom band holds Menu and Next Level, a quarter in from the edges.
        EXPECT_LE(grey.second, f.H * 0.075) << f.name;
        EXPECT_LT(1.25 * grey.first, f.W - 1.25 * orange.first) << f.name << ": Menu meets Next Level";
        // The locked-chapter alert lines up three buttons across the panel.
        EXPECT_LT(3.0 * grey.first, f.W) << f.name;
    }
}

TEST(Layout, HeaderCornersStayClearOfTheTitle) {
    const auto back = highSize("PageBackButton");
    const auto toggle = highSize("SoundsON");
    EXPECT_EQ(highSize("SoundsOFF"), toggle);
    const auto logo = highSize("MainMenuHeaderLogo");
    for (const auto& f : kFrames) {
        const double hh = f.headerH(), headerBottom = f.H - hh;
        const double titleTop = headerBottom + hh * 0.125 / 8 + labelHeight(Frame::font(90));
        const double backBottom = f.H - f.H * 0.025 - back.second;
        EXPECT_GT(backBottom, titleTop) << f.name << ": the back button sits on the title";
        EXPECT_GT(backBottom, headerBottom);
        // The toggle's picture hangs right and down from 0.87 W, 0.92 of the header.
        EXPECT_LE(0.87 * f.W + toggle.first, f.W) << f.name;
        EXPECT_GT(headerBottom + 0.92 * hh - toggle.second, titleTop) << f.name << ": the toggle sits on the title";
        EXPECT_LE(logo.first, f.W);
        EXPECT_LE(hh * 0.125 + logo.second, hh) << f.name << ": the logo leaves the header";
    }
}

TEST(Layout, ArrowHintFitsTheArrow) {
    const auto arrow = highSize("tileTutorialArrowDisabled");
    EXPECT_GT(arrow.first, arrow.second) << "the arrow points right";
    // The hint scales with the arrow, so compare at the picture's own size.
    EXPECT_LE(labelHeight(Frame::font(30)), arrow.second * 0.8);
}

namespace {

// Seconds of an Ogg Vorbis file: the last page's granule position over the
// sample rate in the identification header.
double oggSeconds(const std::string& bytes) {
    const size_t id = bytes.find("\x01vorbis");
    if (bytes.compare(0, 4, "OggS") != 0 || id == std::string::npos || id + 16 > bytes.size()) return -1;
    auto le = [&](size_t o, int n) {
        uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(bytes[o + i]);
        return v;
    };
    const uint64_t rate = le(id + 12, 4);
    const size_t last = bytes.rfind("OggS");
    if (rate == 0 || last + 14 > bytes.size()) return -1;
    return double(le(last + 6, 8)) / double(rate);
}

}  // namespace

TEST(Sounds, AreShortOggVorbisEffects) {
    const struct {
        const char* name;
        double minSeconds, maxSeconds;
    } cases[] = {{"Sshhh", 0.1, 0.5}, {"final_sound", 0.5, 2.0}, {"star_effect", 0.2, 1.0}};
    for (const auto& c : cases) {
        auto bytes = readFile(resourcesDir() + "/Sounds/" + c.name + ".ogg");
        ASSERT_TRUE(bytes) << c.name;
        const double s = oggSeconds(*bytes);
        EXPECT_GE(s, c.minSeconds) << c.name;
        EXPECT_LE(s, c.maxSeconds) << c.name;
        EXPECT_TRUE(fileExists(sourceDir() + "/art/sounds/" + c.name + ".sh")) << "no recipe for " << c.name;
    }
}

// The game refuses pictures larger than a multiple of its largest: that
// size must be the one shipped.
TEST(Pictures, TheLargestIsTheSizeTheGameRefusesFrom) {
    int widest = 0, highest = 0, count = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(resourcesDir())) {
        if (e.path().extension() != ".png") continue;
        auto bytes = readFile(e.path().string());
        ASSERT_TRUE(bytes && bytes->size() >= 24) << e.path();
        auto be32 = [&](std::size_t at) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes->data()) + at;
            return int((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) |
                       uint32_t(b[3]));
        };
        widest = std::max(widest, be32(16));
        highest = std::max(highest, be32(20));
        ++count;
    }
    ASSERT_GT(count, 0);
    EXPECT_EQ(widest, ShippedAssets::kLargestPictureWidth);
    EXPECT_EQ(highest, ShippedAssets::kLargestPictureHeight);
}

TEST(Fonts, EachFontIsTrueTypeWithItsLicence) {
    for (const char* file : ShippedAssets::kFonts) {
        const std::string name = std::filesystem::path(file).stem().string();
        const std::string base = resourcesDir() + "/fonts/" + name;
        EXPECT_TRUE(readFontMetrics(base + ".ttf")) << name << ".ttf is not a TrueType font";
        auto licence = readFile(base + ".LICENSE.txt");
        ASSERT_TRUE(licence) << "no licence beside " << name << ".ttf";
        EXPECT_NE(licence->find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos) << name;
    }
}

TEST(Config, HoldsTheFourSettings) {
    auto text = readFile(resourcesDir() + "/config.json");
    ASSERT_TRUE(text);
    rapidjson::Document doc;
    doc.Parse(text->c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.IsObject());
    auto get = [&](const char* key) -> std::string {
        // HasMember/operator[] rather than comparing member iterators, which
        // clang flags as ambiguous in C++20.
        return doc.HasMember(key) && doc[key].IsString() ? doc[key].GetString() : "";
    };
    const std::regex javaName("[a-z][a-z0-9_]*(\\.[a-z][a-z0-9_]*)+");
    const std::string id = get("storeAppIdentifier");
    EXPECT_TRUE(std::regex_match(id, javaName)) << "store identifier '" << id << "'";
    EXPECT_TRUE(std::regex_match(get("hostActivityClassPath"), std::regex("([a-z][a-z0-9_]*/)+[A-Z][A-Za-z0-9_]*")));
    EXPECT_EQ(get("socialPageUrl").rfind("https://", 0), 0u);
    EXPECT_EQ(get("shareLink").rfind("https://", 0), 0u);
    EXPECT_NE(get("shareLink").find(id), std::string::npos) << "the share link leads to the game's store page";
}

// The web app's icons: each a fresh render of its drawing at its size, as
// the renderer listed it. A maskable icon runs to its edges (a home screen
// cuts its own shape out of it) and keeps the board inside the circle every
// shape leaves (radius 0.4 of the side).
TEST(WebIcons, MatchAFreshRenderAndMaskableOnesFillTheirSquare) {
    const std::string webDir = sourceDir() + "/Platform/web/icons";
    std::string tmpl = (std::filesystem::temp_directory_path() / "quenbo-web-icons-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl;
    struct Case {
        const char* file;
        const char* source;
        int size;
        bool maskable;
    };
    const Case cases[] = {{"quenbo-192.png", "art/icon/quenbo.svg", 192, false},
                          {"quenbo-512.png", "art/icon/quenbo.svg", 512, false},
                          {"quenbo-maskable-192.png", "art/icon/quenbo-maskable.svg", 192, true},
                          {"quenbo-maskable-512.png", "art/icon/quenbo-maskable.svg", 512, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto committed = loadPng(webDir + "/" + c.file);
        ASSERT_TRUE(committed) << "missing or does not decode: run tools/assets/render";
        ASSERT_EQ(std::make_pair(committed->width, committed->height), std::make_pair(c.size, c.size));
        const std::string fresh = dir + "/" + c.file;
        ASSERT_EQ(runProgram({"rsvg-convert", "-w", std::to_string(c.size), "-h", std::to_string(c.size),
                              "-f", "png", "-o", fresh, sourceDir() + "/" + c.source}),
                  0);
        auto again = loadPng(fresh);
        ASSERT_TRUE(again);
        double sum = 0;
        for (size_t i = 0; i < again->rgba.size(); ++i)
            sum += std::abs(int(again->rgba[i]) - int(committed->rgba[i]));
        EXPECT_LE(sum / double(again->rgba.size()), 0.5) << "stale: run tools/assets/render";

        const int n = c.size;
        const double r = 0.4 * n, mid = (n - 1) / 2.0;
        // A corner pixel: opaque ground on a maskable icon, clear on the rounded "any" one.
        EXPECT_EQ(committed->at(0, 0, 3), c.maskable ? 255 : 0);
        if (!c.maskable) continue;
        bool clearOutside = true;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                if (std::hypot(x - mid, y - mid) <= r) continue;
                // Outside the circle: only the ground (194, 192, 190), opaque.
                if (std::abs(committed->at(x, y, 0) - 194) > 2 ||
                    std::abs(committed->at(x, y, 1) - 192) > 2 || committed->at(x, y, 3) != 255) {
                    clearOutside = false;
                }
            }
        }
        EXPECT_TRUE(clearOutside) << "the board reaches past the safe circle";
        // The board itself is there: the orange centre tile.
        EXPECT_GT(committed->at(n / 2, n / 2, 0), committed->at(n / 2, n / 2, 2) + 100);
    }
    std::filesystem::remove_all(dir);
}
