// Drawing cost of our SDL backend against raw SDL_RenderGeometry calls for
// the same quads: a play-screen-shaped scene (25 tiles with a picture and a
// label, the active-tile border, the background) in a 540 x 960 frame, both
// with the software renderer into an offscreen surface.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/common/GameInstall.h"
#include "backends/sdl/SdlBackend.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "testing/Harness.h"

using namespace engine;

namespace {

constexpr float kWidth = 540, kHeight = 960;
const std::string kFont = std::string(QUENBO_RESOURCES_DIR) + "/fonts/hamburg-demibold.ttf";

// The scene: background, board panel, 25 tiles (picture + number), border.
Scene* buildPlayScene() {
    Director::getInstance()->setContentScaleFactor(768.0f / (kWidth * 0.8f));  // the "Medium" class
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({194, 192, 190, 255}));
    const float boardSide = kWidth * 0.875f, cell = boardSide / 5;
    const Vec2 origin((kWidth - boardSide) / 2, kHeight * 0.3f);
    LayerColor* panel = LayerColor::create({159, 155, 151, 255}, boardSide, boardSide);
    panel->setPosition(origin);
    scene->addChild(panel);
    const char* pictures[] = {"Medium/TileUnlocked.png", "Medium/TileDarkGray.png", "Medium/TileGold.png",
                              "Medium/TileHighest.png"};
    for (int i = 0; i < 25; ++i) {
        Sprite* tile = Sprite::create(pictures[i % 4]);
        const float side = tile->getContentSize().width > 0 ? tile->getContentSize().width : cell;
        tile->setScale(cell * 0.95f / side);
        tile->setPosition(origin + Vec2((static_cast<float>(i % 5) + 0.5f) * cell, (static_cast<float>(i / 5) + 0.5f) * cell));
        Label* number = Label::createWithTTF(std::to_string(i % 9 + 1), kFont, 40);
        if (number) {
            number->setPosition(side / 2, side / 2);
            number->setScale(1 / tile->getScale() * 0.9f);
            tile->addChild(number);
        }
        scene->addChild(tile);
    }
    Sprite* border = Sprite::create("Medium/activeTileBorder.png");
    const float bside = border->getContentSize().width > 0 ? border->getContentSize().width : cell;
    border->setScale(cell / bside);
    border->setPosition(origin + Vec2(2.5f * cell, 2.5f * cell));
    scene->addChild(border, 1);
    return scene;
}

// Records what the scene submits, to replay it with raw SDL.
struct Recorder : Renderer {
    struct Item {
        bool text = false;
        QuadCommand quad;
        TextCommand label;
    };
    std::vector<Item> items;
    void beginFrame(const Color4B&) override { items.clear(); }
    void drawQuad(const QuadCommand& q) override { items.push_back({false, q, {}}); }
    void drawText(const TextCommand& t) override { items.push_back({true, {}, t}); }
    void endFrame() override {}
};

struct Fixture {
    std::unique_ptr<testing::Harness> harness;
    Scene* scene = nullptr;
    Fixture() {
        harness = std::make_unique<testing::Harness>(testing::HarnessConfig{.frame = {kWidth, kHeight}});
        scene = buildPlayScene();
        harness->runScene(scene);
    }
};

void BM_EngineDraw(benchmark::State& state) {
    Fixture f;
    auto renderer = sdl::SdlRenderer::createOffscreen({kWidth, kHeight});
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    std::size_t quads = 0;
    for (auto _ : state) {
        renderer->beginFrame({0, 0, 0, 255});
        f.scene->visit(*renderer, AffineTransform::identity());
        renderer->endFrame();
    }
    Recorder rec;
    f.scene->visit(rec, AffineTransform::identity());
    quads = rec.items.size();
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["rasterizations"] = static_cast<double>(renderer->textRasterizations());
}
BENCHMARK(BM_EngineDraw)->Unit(benchmark::kMicrosecond);

void BM_RawSdlDraw(benchmark::State& state) {
    Fixture f;
    Recorder rec;
    f.scene->visit(rec, AffineTransform::identity());

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kWidth), static_cast<int>(kHeight), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r || TTF_Init() != 0) {
        state.SkipWithError("no software renderer");
        return;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // What a hand-written SDL program would load once: each picture and each
    // text as a texture.
    struct Prepared {
        SDL_Texture* texture = nullptr;
        Size size;
        AffineTransform transform;
        SDL_Color color{};
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    std::vector<Prepared> prepared;
    std::map<std::string, SDL_Texture*> owned;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    for (const Recorder::Item& item : rec.items) {
        Prepared p;
        if (item.text) {
            TTF_Font*& font = fonts[{item.label.fontFile, item.label.fontSize}];
            if (!font) font = TTF_OpenFont(item.label.fontFile.c_str(), item.label.fontSize);
            if (!font) continue;
            SDL_Texture*& tex = owned["text:" + std::to_string(item.label.fontSize) + item.label.text];
            if (!tex) {
                SDL_Surface* s = TTF_RenderUTF8_Blended(font, item.label.text.c_str(), SDL_Color{255, 255, 255, 255});
                tex = SDL_CreateTextureFromSurface(r, s);
                SDL_FreeSurface(s);
            }
            p.texture = tex;
            p.size = item.label.size;
            p.transform = item.label.transform;
            p.color = SDL_Color{item.label.color.r, item.label.color.g, item.label.color.b, item.label.color.a};
        } else {
            const QuadCommand& q = item.quad;
            if (q.texture) {
                SDL_Texture*& tex = owned[q.texture->getPath()];
                if (!tex) tex = IMG_LoadTexture(r, q.texture->getPath().c_str());
                if (!tex) continue;
                p.texture = tex;
                int tw = 1, th = 1;
                SDL_QueryTexture(p.texture, nullptr, nullptr, &tw, &th);
                Rect tr = q.textureRect.size.width > 0 ? q.textureRect : Rect(0, 0, static_cast<float>(tw), static_cast<float>(th));
                p.u0 = tr.getMinX() / tw;
                p.u1 = tr.getMaxX() / tw;
                p.v0 = tr.getMaxY() / th;
                p.v1 = tr.getMinY() / th;
            }
            p.size = q.size;
            p.transform = q.transform;
            p.color = SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a};
        }
        if (p.texture) {
            // The same texture state as the backend's.
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        }
        prepared.push_back(p);
    }
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Prepared& p : prepared) {
            const Vec2 corners[4] = {{0, 0}, {p.size.width, 0}, {0, p.size.height}, {p.size.width, p.size.height}};
            const SDL_FPoint uv[4] = {{p.u0, p.v0}, {p.u1, p.v0}, {p.u0, p.v1}, {p.u1, p.v1}};
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) {
                const Vec2 w = p.transform.apply(corners[i]);
                v[i] = SDL_Vertex{SDL_FPoint{w.x, kHeight - w.y}, p.color, uv[i]};
            }
            SDL_RenderGeometry(r, p.texture, v, 4, indices, 6);
        }
        SDL_RenderFlush(r);
    }
    state.counters["quads"] = static_cast<double>(prepared.size());
    for (auto& [key, t] : owned)
        if (t) SDL_DestroyTexture(t);
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    TTF_Quit();
}
BENCHMARK(BM_RawSdlDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
