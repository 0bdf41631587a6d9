// Scenes drawn offscreen through the SDL backend, checked at probe points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "SdlTestSupport.h"
#include "base/Log.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "testing/Harness.h"

using namespace engine;
using engine::sdl::SdlRenderer;

namespace {

constexpr float kFrame = 200;
const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kWhite{255, 255, 255, 255};

bool near(Color4B a, Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string show(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

Sprite* box(float w, float h, Color3B color) {
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    s->setColor(color);
    return s;
}

class RenderProbe : public ::testing::Test {
protected:
    RenderProbe() : harness_(sdltest::harnessConfig(kFrame, kFrame, true)) {
        // Without the Harness's pixels mode, install the renderer here.
        renderer_ = dynamic_cast<SdlRenderer*>(Director::getInstance()->getRenderer());
        if (!renderer_) {
            auto r = SdlRenderer::createOffscreen({kFrame, kFrame});
            renderer_ = r.get();
            Director::getInstance()->setRenderer(std::move(r));
        }
        Director::getInstance()->setClearColor(kBlack);
        scene_ = Scene::create();
        harness_.runScene(scene_);
    }

    // The pixel under a world point (points, origin bottom left).
    Color4B at(Vec2 p) {
        return renderer_->readPixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(kFrame - p.y)));
    }

    void draw() { harness_.frame(); }

    engine::testing::Harness harness_;
    SdlRenderer* renderer_ = nullptr;
    Scene* scene_ = nullptr;
};

struct TransformCase {
    const char* name;
    std::function<void(Node*)> setUp;  // on a 40 x 20 box
    std::vector<Vec2> inside, outside;  // world points
};

class TransformProbe : public RenderProbe, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformProbe, DrawsTheBoxWhereItsTransformPutsIt) {
    const TransformCase& c = GetParam();
    Sprite* s = box(40, 20, Color3B(255, 0, 0));
    c.setUp(s);
    scene_->addChild(s);
    draw();
    for (Vec2 p : c.inside) EXPECT_TRUE(near(at(p), kRed)) << c.name << " inside " << p.x << "," << p.y << " " << show(at(p));
    for (Vec2 p : c.outside) EXPECT_TRUE(near(at(p), kBlack)) << c.name << " outside " << p.x << "," << p.y << " " << show(at(p));
}

INSTANTIATE_TEST_SUITE_P(
    Probes, TransformProbe,
    ::testing::Values(
        // Sprites are anchored at their centre: x 80..120, y 90..110.
        TransformCase{"position", [](Node* n) { n->setPosition(100, 100); },
                      {{82, 92}, {118, 108}, {100, 100}},
                      {{78, 100}, {122, 100}, {100, 88}, {100, 112}}},
        // Anchor at the top right corner: x 60..100, y 80..100.
        TransformCase{"anchor", [](Node* n) { n->setAnchorPoint({1, 1}); n->setPosition(100, 100); },
                      {{62, 82}, {98, 98}},
                      {{102, 90}, {80, 102}, {58, 90}, {80, 78}}},
        // Anchor at the left middle, 90 degrees clockwise: the box hangs down, x 90..110, y 60..100.
        TransformCase{"rotation", [](Node* n) { n->setAnchorPoint({0, 0.5f}); n->setPosition(100, 100); n->setRotation(90); },
                      {{100, 65}, {92, 95}, {108, 62}},
                      {{100, 105}, {100, 130}, {130, 100}, {70, 100}}},
        // Scale x 2, y 0.5 about the centre: x 60..140, y 95..105.
        TransformCase{"per-axis scale", [](Node* n) { n->setPosition(100, 100); n->setScale(2, 0.5f); },
                      {{62, 100}, {138, 100}, {100, 103}},
                      {{100, 108}, {100, 92}, {145, 100}}},
        // Skew x 45 degrees from the bottom left corner at (50, 50): the
        // top edge moves 20 to the right, so (85, 68) is in and (52, 68) out.
        TransformCase{"skew", [](Node* n) { n->setAnchorPoint({0, 0}); n->setPosition(50, 50); n->setSkewX(45); },
                      {{52, 51}, {85, 68}, {105, 68}},
                      {{52, 68}, {95, 52}}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RenderProbe, SkewProbesAgreeWithTheNodesOwnTransform) {
    Sprite* s = box(40, 20, Color3B(255, 0, 0));
    s->setAnchorPoint({0, 0});
    s->setPosition(50, 50);
    s->setSkewX(30);
    s->setSkewY(-20);
    s->setRotation(15);
    scene_->addChild(s);
    draw();
    for (Vec2 local : {Vec2(5, 5), Vec2(35, 5), Vec2(5, 15), Vec2(35, 15), Vec2(20, 10)})
        EXPECT_TRUE(near(at(s->convertToWorldSpace(local)), kRed)) << local.x << "," << local.y;
    for (Vec2 local : {Vec2(-6, 10), Vec2(46, 10), Vec2(20, -6), Vec2(20, 26)})
        EXPECT_TRUE(near(at(s->convertToWorldSpace(local)), kBlack)) << local.x << "," << local.y;
}

TEST_F(RenderProbe, ChildrenCarryTheirParentsTransform) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(180);
    parent->setScale(2);
    Sprite* child = box(10, 10, Color3B(0, 255, 0));
    child->setPosition(20, 0);  // at (60, 100) once rotated and scaled
    parent->addChild(child);
    scene_->addChild(parent);
    draw();
    EXPECT_TRUE(near(at({60, 100}), kGreen)) << show(at({60, 100}));
    EXPECT_TRUE(near(at({51, 91}), kGreen));
    EXPECT_TRUE(near(at({140, 100}), kBlack));
    EXPECT_TRUE(near(at({72, 100}), kBlack));
}

TEST_F(RenderProbe, OpacityBlendsAndIsNotInherited) {
    Sprite* half = box(40, 40, Color3B(255, 255, 255));
    half->setPosition(50, 100);
    half->setOpacity(128);
    scene_->addChild(half);
    // A parent drawn at opacity 0 still shows its opaque child.
    Sprite* invisibleParent = box(40, 40, Color3B(255, 0, 0));
    invisibleParent->setPosition(150, 100);
    invisibleParent->setOpacity(0);
    Sprite* child = box(10, 10, Color3B(0, 255, 0));
    child->setPosition(20, 20);
    invisibleParent->addChild(child);
    scene_->addChild(invisibleParent);
    draw();
    EXPECT_TRUE(near(at({50, 100}), {128, 128, 128, 255}, 4)) << show(at({50, 100}));
    EXPECT_TRUE(near(at({150, 100}), kGreen)) << show(at({150, 100}));
    EXPECT_TRUE(near(at({135, 85}), kBlack)) << show(at({135, 85}));
}

TEST_F(RenderProbe, ZOrderAndLaterSiblingsDrawOnTop) {
    // Red has the higher z though added first; green and blue share z 0,
    // so blue, added later, covers green.
    Sprite* red = box(40, 40, Color3B(255, 0, 0));
    red->setPosition(100, 100);
    scene_->addChild(red, 1);
    Sprite* green = box(80, 20, Color3B(0, 255, 0));
    green->setPosition(100, 100);
    scene_->addChild(green, 0);
    Sprite* blue = box(20, 80, Color3B(0, 0, 255));
    blue->setPosition(130, 100);
    scene_->addChild(blue, 0);
    // A child with negative z is drawn below its parent.
    Sprite* under = box(30, 30, Color3B(255, 255, 255));
    under->setPosition(20, 20);  // centre of red's space = red's centre
    red->addChild(under, -1);
    draw();
    EXPECT_TRUE(near(at({100, 100}), kRed)) << show(at({100, 100}));
    EXPECT_TRUE(near(at({70, 100}), kGreen)) << show(at({70, 100}));
    EXPECT_TRUE(near(at({130, 100}), {0, 0, 255, 255})) << show(at({130, 100}));
    EXPECT_TRUE(near(at({130, 130}), {0, 0, 255, 255}));
}

TEST_F(RenderProbe, HiddenNodeSkipsItsWholeSubtree) {
    Sprite* parent = box(40, 40, Color3B(255, 0, 0));
    parent->setPosition(60, 100);
    Sprite* child = box(10, 10, Color3B(0, 255, 0));
    child->setPosition(80, 20);  // outside the parent, at world (120, 100)
    parent->addChild(child);
    scene_->addChild(parent);
    draw();
    ASSERT_TRUE(near(at({120, 100}), kGreen)) << show(at({120, 100}));
    parent->setVisible(false);
    draw();
    EXPECT_TRUE(near(at({60, 100}), kBlack));
    EXPECT_TRUE(near(at({120, 100}), kBlack));
}

TEST_F(RenderProbe, PicturesKeepTheirOrientationAndTakeTheColourModulation) {
    const std::string path = sdltest::outputDir("picture") + "/bands.png";
    // Top half white, bottom half blue.
    ASSERT_TRUE(sdltest::writeBandedPng(path, 20, {{10, kWhite}, {10, {0, 0, 255, 255}}}));
    Sprite* plain = Sprite::create(path);
    ASSERT_NE(plain->getTexture(), nullptr);
    plain->setPosition(50, 100);
    plain->setScale(2);
    scene_->addChild(plain);
    Sprite* tinted = Sprite::create(path);
    tinted->setPosition(150, 100);
    tinted->setScale(2);
    tinted->setColor(Color3B(255, 0, 0));
    scene_->addChild(tinted);
    draw();
    EXPECT_TRUE(near(at({50, 115}), kWhite)) << show(at({50, 115}));
    EXPECT_TRUE(near(at({50, 85}), {0, 0, 255, 255})) << show(at({50, 85}));
    EXPECT_TRUE(near(at({150, 115}), kRed)) << show(at({150, 115}));  // white x red
    EXPECT_TRUE(near(at({150, 85}), kBlack)) << show(at({150, 85}));  // blue x red
    EXPECT_EQ(renderer_->textureLoads(), 1u);  // both sprites share one load
}

TEST_F(RenderProbe, UndecodablePictureLogsOnceAndDrawsNothing) {
    const std::string dir = sdltest::outputDir("broken");
    ASSERT_TRUE(sdltest::writeBandedPng(dir + "/good.png", 8, {{8, kWhite}}));
    // The header (and so the size) survives, the pixel data does not.
    std::string bytes;
    {
        std::ifstream in(dir + "/good.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 40u);
    bytes.resize(33);
    bytes += std::string("\0\0\0\x08IDATgarbage!\0\0\0\0", 20);  // a short IDAT that does not inflate
    std::ofstream(dir + "/broken.png", std::ios::binary) << bytes;

    Log::clear();
    Sprite* broken = Sprite::create(dir + "/broken.png");
    ASSERT_NE(broken, nullptr);
    broken->setPosition(100, 100);
    scene_->addChild(broken);
    Sprite* after = box(10, 10, Color3B(0, 255, 0));  // drawing goes on after it
    after->setPosition(150, 100);
    scene_->addChild(after);
    harness_.frames(3);
    EXPECT_EQ(Log::count("broken.png"), 1u);
    EXPECT_TRUE(near(at({100, 100}), kBlack)) << show(at({100, 100}));
    EXPECT_TRUE(near(at({150, 100}), kGreen));
    EXPECT_EQ(renderer_->textureLoads(), 0u);
}

TEST_F(RenderProbe, PlainLayerColourFillsItsRectangle) {
    LayerColor* layer = LayerColor::create({0, 0, 255, 255}, 50, 30);
    layer->setPosition(10, 10);
    scene_->addChild(layer);
    draw();
    EXPECT_TRUE(near(at({12, 12}), {0, 0, 255, 255})) << show(at({12, 12}));
    EXPECT_TRUE(near(at({58, 38}), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at({62, 20}), kBlack));
}

// Bright pixels inside and outside a world rectangle.
struct Ink {
    int inside = 0, outside = 0;
    Color4B brightest{0, 0, 0, 255};
};

class LabelProbe : public RenderProbe {
protected:
    Ink inkAround(const Rect& box) {
        Ink ink;
        for (int y = 0; y < static_cast<int>(kFrame); ++y) {
            for (int x = 0; x < static_cast<int>(kFrame); ++x) {
                Color4B c = renderer_->readPixel(x, y);
                if (c.r + c.g + c.b < 200) continue;
                Vec2 world(x + 0.5f, kFrame - y - 0.5f);
                if (box.containsPoint(world)) {
                    ++ink.inside;
                    if (c.r + c.g + c.b > ink.brightest.r + ink.brightest.g + ink.brightest.b) ink.brightest = c;
                } else {
                    ++ink.outside;
                }
            }
        }
        return ink;
    }
};

TEST_F(LabelProbe, LabelIsDrawnInItsBoxInItsColour) {
    const std::string font = sdltest::testFont();
    ASSERT_FALSE(font.empty()) << "no font to draw with";
    Label* label = Label::createWithTTF("88", font, 40);
    ASSERT_NE(label, nullptr);
    label->setPosition(100, 100);
    label->setTextColor(Color3B(255, 0, 0));
    scene_->addChild(label);
    draw();
    ASSERT_GT(label->getContentSize().width, 10);
    Ink ink = inkAround(label->getBoundingBox());
    EXPECT_GT(ink.inside, 60);
    EXPECT_EQ(ink.outside, 0);
    EXPECT_GT(ink.brightest.r, 200);
    EXPECT_LT(ink.brightest.g, 40);
}

TEST_F(LabelProbe, UnchangedTextIsRasterizedOnce) {
    const std::string font = sdltest::testFont();
    ASSERT_FALSE(font.empty());
    Label* a = Label::createWithTTF("12", font, 30);
    Label* b = Label::createWithTTF("12", font, 30);  // same font, size and text: one raster
    a->setPosition(50, 100);
    b->setPosition(150, 100);
    b->setTextColor(Color3B(0, 255, 0));              // colour does not need a new raster
    scene_->addChild(a);
    scene_->addChild(b);
    draw();
    EXPECT_EQ(renderer_->textRasterizations(), 1u);
    harness_.frames(10);
    EXPECT_EQ(renderer_->textRasterizations(), 1u);
    a->setString("13");
    draw();
    EXPECT_EQ(renderer_->textRasterizations(), 2u);
    a->setString("12");  // still cached
    draw();
    EXPECT_EQ(renderer_->textRasterizations(), 2u);
    a->setFontSize(31);
    draw();
    EXPECT_EQ(renderer_->textRasterizations(), 3u);
}

TEST_F(LabelProbe, TextCacheIsBoundedAndEvictsTheLeastRecentlyUsed) {
    const std::string font = sdltest::testFont();
    ASSERT_FALSE(font.empty());
    renderer_->setTextCacheCapacity(2);
    Label* label = Label::createWithTTF("a", font, 20);
    scene_->addChild(label);
    label->setPosition(100, 100);
    for (const char* text : {"a", "b", "a", "c"}) {
        label->setString(text);
        draw();
    }
    // a, b, (a cached), c evicts b.
    EXPECT_EQ(renderer_->textRasterizations(), 3u);
    EXPECT_EQ(renderer_->cachedTexts(), 2u);
    label->setString("a");
    draw();
    EXPECT_EQ(renderer_->textRasterizations(), 3u);
    label->setString("b");
    draw();
    EXPECT_EQ(renderer_->textRasterizations(), 4u);
    EXPECT_LE(renderer_->cachedTexts(), 2u);
    // The label still shows after all the evictions.
    Ink ink = inkAround(label->getBoundingBox());
    EXPECT_GT(ink.inside, 5);
}

TEST_F(RenderProbe, CapturedPngIsTheFrame) {
    Sprite* s = box(100, 50, Color3B(0, 255, 0));
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 150);  // the top band of the frame
    scene_->addChild(s);
    draw();
    const std::string path = sdltest::outputDir("capture") + "/frame.png";
    ASSERT_TRUE(sdl::capturePng(*Director::getInstance()->getRenderer(), path));
    int w = 0, h = 0;
    ASSERT_TRUE(readPngSize(path, w, h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 200);
    // Draw the capture back at the origin and probe it.
    scene_->removeAllChildren();
    Sprite* back = Sprite::create(path);
    ASSERT_NE(back, nullptr);
    back->setAnchorPoint({0, 0});
    scene_->addChild(back);
    draw();
    EXPECT_TRUE(near(at({50, 175}), kGreen)) << show(at({50, 175}));
    EXPECT_TRUE(near(at({150, 175}), kBlack));
    EXPECT_TRUE(near(at({50, 100}), kBlack));
}

TEST(SdlCapture, FailsOnARendererWithoutPixels) {
    struct NoPixels : Renderer {
        void beginFrame(const Color4B&) override {}
        void drawQuad(const QuadCommand&) override {}
        void drawText(const TextCommand&) override {}
        void endFrame() override {}
    } none;
    EXPECT_FALSE(sdl::capturePng(none, sdltest::outputDir("none") + "/x.png"));
    auto r = sdl::createSdlOffscreenRenderer({10, 10});
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(sdl::capturePng(*r, "/nonexistent-folder/x.png"));
}

}  // namespace
