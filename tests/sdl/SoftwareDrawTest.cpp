// The software renderer's short cuts (unblended fills, pictures scaled once,
// redrawing only what changed) must give exactly the pixels SDL's plain
// geometry path gives.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "backends/sdl/SdlGpu.h"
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

constexpr int kW = 160, kH = 120;
const std::string kPicture = QUENBO_RESOURCES_DIR "/Medium/TileGold.png";

struct Pixels {
    std::vector<Uint32> data;
    bool operator==(const Pixels&) const = default;
};

Pixels readAll(SDL_Renderer* r) {
    Pixels p;
    p.data.resize(static_cast<std::size_t>(kW) * kH);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, p.data.data(), kW * 4);
    return p;
}

Pixels readAll(SdlRenderer& r) {
    Pixels p;
    p.data.resize(static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color4B c = r.readPixel(x, y);
            p.data[static_cast<std::size_t>(y) * kW + x] =
                (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
        }
    return p;
}

int differing(const Pixels& a, const Pixels& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.data.size(); ++i) n += a.data[i] != b.data[i];
    return n;
}

// SDL's software renderer drawing every quad as plain geometry, always
// blended, as the backend did before its short cuts: the reference.
struct PlainGeometry {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* picture = nullptr;
    PlainGeometry() {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        picture = IMG_LoadTexture(renderer, kPicture.c_str());
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    }
    ~PlainGeometry() {
        SDL_DestroyTexture(picture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void clear(Color4B c) {
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer);
    }
    void quad(const QuadCommand& q) {
        SDL_Texture* tex = q.texture ? picture : nullptr;
        const Vec2 corners[4] = {{0, 0}, {q.size.width, 0}, {0, q.size.height}, {q.size.width, q.size.height}};
        const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = q.transform.apply(corners[i]);
            v[i] = SDL_Vertex{SDL_FPoint{p.x, kH - p.y}, SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a},
                              tex ? uv[i] : SDL_FPoint{0, 0}};
        }
        const int idx[6] = {0, 1, 2, 2, 1, 3};
        SDL_RenderGeometry(renderer, tex, v, 4, idx, 6);
    }
};

QuadCommand fill(float x, float y, float w, float h, Color4B c) {
    QuadCommand q;
    q.size = Size(w, h);
    q.transform = AffineTransform::translation(x, y);
    q.color = c;
    return q;
}

QuadCommand picture(const Texture* t, float x, float y, float scale, Color4B c = {255, 255, 255, 255}) {
    QuadCommand q;
    q.texture = t;
    q.size = Size(static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh()));
    q.transform = AffineTransform{scale, 0, 0, scale, x, y};
    q.color = c;
    return q;
}

class SoftwareDraw : public ::testing::Test {
protected:
    SoftwareDraw() : harness_(sdltest::harnessConfig(kW, kH, false)) {
        texture_ = Texture::load(kPicture);
        renderer_ = SdlRenderer::createOffscreen({kW, kH});
    }
    engine::testing::Harness harness_;
    Texture* texture_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

// Fills at whole and fractional places, opaque and not, and the picture at
// its size, scaled down, scaled up, tinted, half transparent and partly off
// the frame: our frame and SDL's plain geometry agree on every pixel.
TEST_F(SoftwareDraw, ShortCutsGiveThePixelsOfPlainGeometry) {
    ASSERT_NE(texture_, nullptr);
    ASSERT_TRUE(renderer_);
    PlainGeometry plain;
    ASSERT_NE(plain.picture, nullptr);
    const Color4B clear{194, 192, 190, 255};
    const std::vector<QuadCommand> quads = {
        fill(0, 0, kW, 50, {159, 155, 151, 255}),
        fill(10.4f, 20.7f, 60.3f, 33.5f, {20, 120, 200, 255}),
        fill(30.5f, 5.25f, 50, 70.75f, {250, 10, 10, 128}),
        picture(texture_, 5, 5, 1),
        picture(texture_, 60.3f, 40.6f, 0.37f),
        picture(texture_, 100.5f, 10.25f, 0.61f, {255, 200, 100, 255}),
        picture(texture_, 20.2f, 60.9f, 0.45f, {255, 255, 255, 140}),
        picture(texture_, 130.7f, 90.1f, 0.5f),
        fill(-10.6f, 100.2f, 40, 40, {0, 0, 0, 255}),
    };
    renderer_->beginFrame(clear);
    plain.clear(clear);
    for (const QuadCommand& q : quads) {
        renderer_->drawQuad(q);
        plain.quad(q);
    }
    renderer_->endFrame();
    SDL_RenderFlush(plain.renderer);
    EXPECT_GE(renderer_->plainFills(), 3u);
    EXPECT_EQ(renderer_->pictureScalings(), 4u);  // the one at its size is blitted as it is
    EXPECT_EQ(differing(readAll(*renderer_), readAll(plain.renderer)), 0);
}

// A picture drawn at one size frame after frame is stretched once; a new
// size stretches again, an old one comes back from the cache.
TEST_F(SoftwareDraw, APictureIsScaledOncePerSize) {
    ASSERT_NE(texture_, nullptr);
    auto frame = [&](float scale) {
        renderer_->beginFrame({0, 0, 0, 255});
        renderer_->drawQuad(picture(texture_, 10, 10, scale));
        renderer_->endFrame();
    };
    for (int i = 0; i < 3; ++i) frame(0.4f);
    EXPECT_EQ(renderer_->pictureScalings(), 1u);
    const Pixels once = readAll(*renderer_);
    frame(0.6f);
    EXPECT_EQ(renderer_->pictureScalings(), 2u);
    frame(0.4f);
    EXPECT_EQ(renderer_->pictureScalings(), 2u);
    EXPECT_EQ(differing(readAll(*renderer_), once), 0);
}

// The loop draws on change: a small sprite moving redraws only around it,
// and what is on screen then is what a full redraw gives.
TEST_F(SoftwareDraw, ASmallChangeRedrawsItsRegionOnly) {
    ASSERT_NE(texture_, nullptr);
    SdlRenderer* r = renderer_.get();
    Director* director = Director::getInstance();
    director->setRenderer(std::move(renderer_));
    director->setClearColor({194, 192, 190, 255});
    director->setDrawOnChange(true);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({159, 155, 151, 255}, kW, 60));
    for (int i = 0; i < 4; ++i) {
        Sprite* tile = Sprite::create(kPicture);
        tile->setScale(0.3f);
        tile->setPosition(20.0f + 38.5f * static_cast<float>(i), 30.5f);
        scene->addChild(tile);
    }
    if (const std::string font = sdltest::testFont(); !font.empty())
        if (Label* label = Label::createWithTTF("Quenbo 25", font, 18)) {
            label->setPosition(80, 95);
            scene->addChild(label);
        }
    Sprite* arrow = Sprite::create(kPicture);
    arrow->setScale(0.15f);
    arrow->setPosition(40.3f, 58.2f);  // across the panel's top edge
    scene->addChild(arrow);
    harness_.runScene(scene);
    harness_.frame();
    const std::size_t partialBefore = r->partialFrames();

    arrow->setPosition(46.8f, 64.1f);
    harness_.frame();
    EXPECT_EQ(r->partialFrames(), partialBefore + 1);
    const Pixels partial = readAll(*r);

    director->setNeedsRedraw();
    harness_.frame();
    EXPECT_EQ(r->partialFrames(), partialBefore + 1);  // a full frame this time
    EXPECT_EQ(differing(partial, readAll(*r)), 0);
}

// Software GL counts as no GPU: the host then draws in software without
// routing the window through GL.
TEST(GpuDecision, ARenderNodeWithoutSoftwareGlIsAGpu) {
    using engine::sdl::GpuProbe;
    const struct {
        const char* what;
        GpuProbe probe;
        bool gpu;
    } cases[] = {
        {"no render node (a VM, a container, Xvfb)", {{}, "", ""}, false},
        {"a render node", {{"renderD128"}, "", ""}, true},
        {"Mesa told to rasterize in software", {{"renderD128"}, "1", ""}, false},
        {"LIBGL_ALWAYS_SOFTWARE=0 asks nothing", {{"renderD128"}, "0", ""}, true},
        {"Gallium's llvmpipe asked for", {{"renderD128"}, "", "llvmpipe"}, false},
        {"Gallium's GPU driver asked for", {{"renderD128"}, "", "iris"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::sdl::hasGpu(c.probe), c.gpu) << c.what;

    for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer",
                            "SWR (LLVM 9.0.1, 256 bits)", "swrast", "GDI Generic", "Google SwiftShader"})
        EXPECT_TRUE(engine::sdl::isSoftwareGl(cpu)) << cpu;
    for (const char* gpu : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (radeonsi, navi23)",
                            "NVIDIA GeForce GTX 1060/PCIe/SSE2", ""})
        EXPECT_FALSE(engine::sdl::isSoftwareGl(gpu)) << gpu;
}

}  // namespace
