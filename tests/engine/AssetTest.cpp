// Sprites and labels: real picture sizes and font metrics, and what a
// missing file does.
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineTestSupport.h"
#include "backends/null/NullRenderer.h"
#include "testing/TempDir.h"
#include "testing/TestPictures.h"

using namespace engine;

namespace {

// Member order carries the setup here. C++ builds members in declaration order, so the temporary
// folder exists first, then its two subfolders, then the harness that is pointed at it.
// Destruction runs the other way round, which ends the engine while its resource folder is still
// there. Moving harness above res would hand it the path of an object not yet built.
class AssetFixture : public ::testing::Test {
protected:
    AssetFixture() : harness({.resources = res.path()}) {}
    void SetUp() override {
        // The 64x32 size is what the size, limit and quad checks below are worked out from. A
        // failed ASSERT in SetUp makes gtest skip the test body, so no test runs against a missing
        // picture or font.
        ASSERT_TRUE(engine::testing::writeSolidPng(res.file("Small/tile.png"), 64, 32, {200, 10, 10, 255}));
        font = engine::testing::findTestFont();
        ASSERT_FALSE(font.empty()) << "no TTF font on this machine";
        // Whatever font the machine offers is stored under the name Arial, so "Arial" resolves
        // inside the temporary folder. The glyph shapes therefore differ between machines, and
        // tests must not expect exact metrics.
        std::filesystem::copy_file(font, res.file("fonts/Arial.ttf"));
        scene = Scene::create();
        harness.runScene(scene);
    }
    // Makes the folder the PNG goes into before the fixture writes it.
    struct Folders {
        explicit Folders(const engine::testing::TempDir& r) {
            std::filesystem::create_directories(r.file("Small"));
            std::filesystem::create_directories(r.file("fonts"));
        }
    };

    engine::testing::TempDir res{"quenbo-engine"};
    Folders folders{res};
    engine::testing::Harness harness;
    Scene* scene = nullptr;
    std::string font;
};

}  // namespace

TEST_F(AssetFixture, SpriteTakesThePictureSizeDividedByTheContentScale) {
    // With this search path the bare name "tile.png" is found in the Small folder; the other tests
    // spell out "Small/" instead.
    Files::getInstance()->setSearchPaths({"Small"});
    Sprite* s = Sprite::create("tile.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 64);

    // The factor is read when a sprite takes its size: at 2, the same 64x32 pixels become 32x16
    // points. The sprite s was made at factor 1 and has already been checked.
    Director::getInstance()->setContentScaleFactor(2);
    Sprite* hi = Sprite::create("tile.png");
    EXPECT_EQ(hi->getContentSize(), Size(32, 16));
    EXPECT_EQ(hi->getTexture(), s->getTexture());  // one cached texture per file

    auto* rec = enginetest::installRecorder();
    scene->addChild(hi);
    harness.frame();
    // An ASSERT rather than an EXPECT, because items[0] below would read past the end of an empty
    // list.
    ASSERT_EQ(rec->items.size(), 1u);
    EXPECT_EQ(rec->items[0].quad.texture, hi->getTexture());
    EXPECT_EQ(rec->items[0].quad.textureRect, Rect(0, 0, 64, 32));  // pixels
    EXPECT_EQ(rec->items[0].quad.size, Size(32, 16));                // points
}

// Three ways to end up without a picture: a missing file at creation, a missing file set later,
// and a file that does not decode. Each leaves a valid sprite of size zero with one log line, so
// callers need no null check on create.
TEST_F(AssetFixture, MissingPictureLogsOneLineAndDrawsNothing) {
    Sprite* s = Sprite::create("Small/nothere.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Log::count("nothere.png"), 1u);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getTexture(), nullptr);
    scene->addChild(s);
    harness.frame();
    // No recorder is installed in this test, so the harness's own null renderer is there to count
    // the quads.
    ASSERT_NE(harness.nullRenderer(), nullptr);
    EXPECT_EQ(harness.nullRenderer()->quads(), 0u);

    // Replacing the picture by a missing one empties a good sprite.
    Sprite* good = Sprite::create("Small/tile.png");
    good->setTexture(std::string("Small/gone.png"));
    EXPECT_EQ(Log::count("gone.png"), 1u);
    EXPECT_EQ(good->getContentSize(), Size(0, 0));

    // A file that is not a PNG is refused the same way.
    { std::FILE* f = std::fopen(res.file("Small/bad.png").c_str(), "w"); std::fputs("not a picture", f); std::fclose(f); }
    Sprite* bad = Sprite::create("Small/bad.png");
    EXPECT_EQ(Log::count("bad.png"), 1u);
    EXPECT_EQ(bad->getContentSize(), Size(0, 0));
}

// A picture larger than the limit would take seconds and gigabytes to
// decode: refused from its header, named once however often it is asked for.
TEST_F(AssetFixture, PictureLargerThanTheLimitIsRefusedOnce) {
    // At 10x10 this picture fits every limit tried below, which shows that refusing one picture
    // does not block the others.
    ASSERT_TRUE(engine::testing::writeSolidPng(res.file("Small/small.png"), 10, 10, {1, 2, 3, 255}));
    struct Case {
        int maxW, maxH;
        bool loads;
    };
    // The tile is 64x32. A limit of exactly 64x32 still loads it, so the bound is inclusive, and
    // 0x0 means no limit. 63x100 fails on width alone and 100x31 on height alone, so exceeding
    // either side is enough.
    for (const Case c : {Case{64, 32, true}, Case{0, 0, true}, Case{63, 100, false}, Case{100, 31, false}}) {
        SCOPED_TRACE(std::to_string(c.maxW) + "x" + std::to_string(c.maxH));
        // Textures are cached per file, so without this a tile loaded under an earlier limit could
        // be handed out again and the new limit would go untested. Clearing the log restarts the
        // counts for each case.
        Texture::clearCache();
        Log::clear();
        Texture::setMaxPictureSize(c.maxW, c.maxH);
        // Asking three times separates the two rules: the texture must be refused each time, while
        // the log names the file once.
        for (int i = 0; i < 3; ++i) {
            Sprite* s = Sprite::create("Small/tile.png");
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->getTexture() != nullptr, c.loads);
        }
        EXPECT_NE(Sprite::create("Small/small.png")->getTexture(), nullptr);
        const std::string line = "Texture: refusing " + res.file("Small/tile.png") +
                                 ": 64x32 pixels is larger than the " + std::to_string(c.maxW) + "x" +
                                 std::to_string(c.maxH) + " allowed";
        // The first count checks the exact wording, for example "64x32 pixels is larger than the
        // 63x100 allowed". The second looks for the file name alone, so an extra line with other
        // wording would also fail the test.
        EXPECT_EQ(Log::count(line), c.loads ? 0u : 1u);
        EXPECT_EQ(Log::count("tile.png"), c.loads ? 0u : 1u);
    }
}

TEST_F(AssetFixture, EmptySpriteIsAPlainRectangleInItsColour) {
    auto* rec = enginetest::installRecorder();
    Sprite* s = Sprite::create();
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    // Without a texture there is no picture to measure, so the rectangle's 30x12 becomes the
    // sprite's size.
    s->setTextureRect(Rect(0, 0, 30, 12));
    s->setColor(Color3B(1, 2, 3));
    s->setOpacity(99);
    scene->addChild(s);
    harness.frame();
    ASSERT_EQ(rec->items.size(), 1u);
    EXPECT_EQ(rec->items[0].quad.texture, nullptr);
    EXPECT_EQ(rec->items[0].quad.size, Size(30, 12));
    // Colour and opacity are set separately and meet in the quad: (1, 2, 3) with opacity 99 as
    // alpha.
    EXPECT_EQ(rec->items[0].quad.color, Color4B(1, 2, 3, 99));
}

TEST_F(AssetFixture, LabelIsMeasuredFromTheFontFile) {
    Label* one = Label::createWithSystemFont("1", "Arial", 40);
    Label* many = Label::createWithSystemFont("1111", "Arial", 40);
    Label* big = Label::createWithSystemFont("1", "Arial", 80);
    EXPECT_EQ(one->getResolvedFontFile(), res.file("fonts/Arial.ttf"));
    EXPECT_GT(one->getContentSize().width, 0);
    // Line height follows the size; width follows the text.
    EXPECT_GT(one->getContentSize().height, 30);
    // The font varies by machine, so the height at size 40 is held to a band between 30 and 80
    // rather than to one number. The comparisons after it are ratios for the same reason: four
    // digits against one, size 80 against size 40, each with a few points of tolerance.
    EXPECT_LT(one->getContentSize().height, 80);
    EXPECT_NEAR(many->getContentSize().width, 4 * one->getContentSize().width, 4);
    EXPECT_NEAR(big->getContentSize().height, 2 * one->getContentSize().height, 3);

    float before = one->getContentSize().width;
    // Changing the text measures the label again at once; no frame has to run first.
    one->setString("11");
    EXPECT_GT(one->getContentSize().width, before);
    // Font sizes are rounded to whole numbers, so 39.6 becomes 40 and the recorded label further
    // down reports 40 as well.
    one->setFontSize(39.6f);
    EXPECT_EQ(one->getFontSize(), 40);

    auto* rec = enginetest::installRecorder();
    one->setTextColor(Color3B(9, 8, 7));
    scene->addChild(one);
    harness.frame();
    ASSERT_EQ(rec->items.size(), 1u);
    ASSERT_TRUE(rec->items[0].text);
    EXPECT_EQ(rec->items[0].label.text, "11");
    EXPECT_EQ(rec->items[0].label.fontSize, 40);
    EXPECT_EQ(rec->items[0].label.color, Color4B(9, 8, 7, 255));
    // The renderer receives the size the label measured for itself, so layout and drawing agree.
    EXPECT_EQ(rec->items[0].label.size, one->getContentSize());
}

TEST_F(AssetFixture, MissingFontLogsOneLineAndLabelIsEmpty) {
    Label* l = Label::createWithTTF("Hello", "fonts/missing-font.ttf", 30);
    ASSERT_NE(l, nullptr);
    // Setting new text makes the label look at its font again, which is where a repeated log line
    // would come from.
    l->setString("Hello again");  // no second line
    EXPECT_EQ(Log::count("missing-font.ttf"), 1u);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    scene->addChild(l);
    harness.frame();
    EXPECT_EQ(harness.nullRenderer()->texts(), 0u);

    // A system font without a file behaves the same.
    Label* sys = Label::createWithSystemFont("x", "Helvetica", 20);
    // A system font name with no file set for it maps to "fonts/" plus the name plus ".ttf".
    EXPECT_EQ(Log::count("fonts/Helvetica.ttf"), 1u);
    EXPECT_EQ(sys->getContentSize(), Size(0, 0));

    // A file that is there but is no font.
    { std::FILE* f = std::fopen(res.file("fonts/junk.ttf").c_str(), "w"); std::fputs("junk", f); std::fclose(f); }
    // Every label meets it; the log names it once.
    Label* junk = nullptr;
    // Each label has a different text, so the single log line has to come from remembering the
    // font file and not from reusing an identical label.
    for (int i = 0; i < 20; ++i) junk = Label::createWithTTF("x" + std::to_string(i), "fonts/junk.ttf", 20);
    EXPECT_EQ(Log::count("junk.ttf"), 1u);
    EXPECT_EQ(junk->getContentSize(), Size(0, 0));
}

// A font that cannot be used is told by checkFont, and a replacement draws
// its labels with another file, silently.
TEST_F(AssetFixture, AReplacedFontDrawsWithItsReplacement) {
    {
        std::FILE* f = std::fopen(res.file("fonts/junk.ttf").c_str(), "w");
        std::fputs("junk", f);
        std::fclose(f);
    }
    // An empty answer means the font is usable. Otherwise the text is the reason: a file that
    // exists is named by its full path, a missing one by the name that was asked for.
    EXPECT_EQ(Label::checkFont("fonts/Arial.ttf"), "");
    EXPECT_EQ(Label::checkFont("fonts/junk.ttf"), res.file("fonts/junk.ttf") + " cannot be opened as a font");
    EXPECT_EQ(Label::checkFont("fonts/gone.ttf"), "fonts/gone.ttf was not found");
    // Cleared so that the check for silence below sees just what the replacement and the two
    // labels write.
    Log::clear();
    Label::setFontReplacement("fonts/junk.ttf", "fonts/Arial.ttf");
    Label* replaced = Label::createWithTTF("11", "fonts/junk.ttf", 40);
    Label* arial = Label::createWithTTF("11", "fonts/Arial.ttf", 40);
    EXPECT_EQ(replaced->getResolvedFontFile(), res.file("fonts/Arial.ttf"));
    EXPECT_EQ(replaced->getContentSize(), arial->getContentSize());
    // The label keeps the name it was asked for and resolves the replacement separately, so
    // getFontFile and getResolvedFontFile differ here.
    EXPECT_EQ(replaced->getFontFile(), "fonts/junk.ttf");
    EXPECT_TRUE(Log::lines().empty());
    // Removed, the file is met again (and named once).
    Label::setFontReplacement("fonts/junk.ttf", "");
    // An empty replacement removes the entry, so a new label goes back to the junk file, gets size
    // zero and causes the one log line.
    EXPECT_EQ(Label::createWithTTF("11", "fonts/junk.ttf", 40)->getContentSize(), Size(0, 0));
    EXPECT_EQ(Log::count("junk.ttf"), 1u);
}

TEST(Harness, ResetsTheEngineBetweenUses) {
    {
        // The first harness leaves a mark on several pieces of engine state: the log, the scale
        // factor, a system font mapping and the font metrics. Its scope ends before the second
        // begins, as two engine contexts may not be live together.
        engine::testing::Harness h;
        h.runScene(Scene::create());
        Log::write("first harness line");
        Director::getInstance()->setContentScaleFactor(3);
        Label::setSystemFontFile("Arial", "fonts/Other.ttf");
        EXPECT_NE(Label::getFontMetrics(), nullptr);
    }
    // Checked between the two harnesses, so it is the end of the first that drops the metrics and
    // not the start of the second.
    EXPECT_EQ(Label::getFontMetrics(), nullptr);
    engine::testing::Harness h;
    EXPECT_FALSE(h.logContains("first harness line"));
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), 1);
    EXPECT_EQ(Label::systemFontFile("Arial"), "fonts/Arial.ttf");
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(540, 960));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(h.settingsPath()).parent_path()));
}
