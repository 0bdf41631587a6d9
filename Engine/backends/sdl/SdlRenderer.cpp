#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "SdlInternal.h"
#include "base/Log.h"
#include "render/Texture.h"

namespace engine::sdl {

namespace {

constexpr std::size_t kDefaultTextEntries = 256;
// Beside the entry count, a byte budget keeps long texts from piling up.
constexpr std::size_t kTextCacheBytes = 32u << 20;

struct CachedText {
    std::string key;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::size_t bytes = 0;
};

std::string textKey(const TextCommand& t) {
    std::string key;
    key.reserve(t.fontFile.size() + t.text.size() + 16);
    key += t.fontFile;
    key += '\0';
    key += std::to_string(t.fontSize);
    key += '\0';
    key += t.text;
    return key;
}

}  // namespace

struct SdlRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // memory target of the offscreen renderer
    bool presentOnEnd = false;
    int width = 0, height = 0;       // frame in pixels (= points)
    bool ttf = false;
    Color4B lastClear{0, 0, 0, 255};

    // Quads queued for one SDL_RenderGeometry call, all with one texture.
    SDL_Texture* batchTexture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    std::unordered_map<std::string, SDL_Texture*> textures;  // nullptr: failed, logged once
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;   // nullptr: failed, logged once

    std::list<CachedText> lru;  // most recently used first
    std::unordered_map<std::string, std::list<CachedText>::iterator> textIndex;
    std::size_t textBytes = 0;
    std::size_t textCapacity = kDefaultTextEntries;

    std::size_t rasterizations = 0;
    std::size_t textureLoads = 0;
    std::size_t geometryCalls = 0;

    ~Impl() {
        for (auto& e : lru) SDL_DestroyTexture(e.texture);
        for (auto& [path, tex] : textures)
            if (tex) SDL_DestroyTexture(tex);
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (ttf) TTF_Quit();
    }

    void flush() {
        if (indices.empty()) return;
        if (SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size())) != 0) {
            Log::writef("SDL_RenderGeometry failed: %s", SDL_GetError());
        }
        ++geometryCalls;
        vertices.clear();
        indices.clear();
    }

    // Queues the rectangle (0, 0, size) of node space through `m`, with
    // texture coordinates u0..u1 left to right and v0 (bottom) .. v1 (top).
    void queueQuad(SDL_Texture* tex, Size size, const AffineTransform& m, Color4B color, float u0, float v0,
                   float u1, float v1) {
        if (tex != batchTexture) {
            flush();
            batchTexture = tex;
        }
        const SDL_Color c{color.r, color.g, color.b, color.a};
        const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
        const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        const int base = static_cast<int>(vertices.size());
        const float h = static_cast<float>(height);
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = m.apply(corners[i]);
            vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, h - p.y}, c, uv[i]});
        }
        for (int i : {0, 1, 2, 2, 1, 3}) indices.push_back(base + i);
    }

    SDL_Texture* textureFor(const Texture& t) {
        auto it = textures.find(t.getPath());
        if (it != textures.end()) return it->second;
        SDL_Texture* tex = IMG_LoadTexture(renderer, t.getPath().c_str());
        if (!tex) {
            Log::writef("Cannot load picture %s: %s", t.getPath().c_str(), IMG_GetError());
        } else {
            ++textureLoads;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        }
        textures.emplace(t.getPath(), tex);
        return tex;
    }

    TTF_Font* fontFor(const std::string& file, int size) {
        auto key = std::make_pair(file, size);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        TTF_Font* font = ttf ? TTF_OpenFont(file.c_str(), size) : nullptr;
        if (!font) Log::writef("Cannot open font %s at size %d: %s", file.c_str(), size, TTF_GetError());
        fonts.emplace(key, font);
        return font;
    }

    void evictText() {
        while (!lru.empty() && (lru.size() > textCapacity || textBytes > kTextCacheBytes)) {
            CachedText& victim = lru.back();
            if (victim.texture == batchTexture) {
                flush();
                batchTexture = nullptr;
            }
            SDL_DestroyTexture(victim.texture);
            textBytes -= victim.bytes;
            textIndex.erase(victim.key);
            lru.pop_back();
        }
    }

    const CachedText* textFor(const TextCommand& t) {
        std::string key = textKey(t);
        auto it = textIndex.find(key);
        if (it != textIndex.end()) {
            lru.splice(lru.begin(), lru, it->second);
            return &lru.front();
        }
        TTF_Font* font = fontFor(t.fontFile, t.fontSize);
        if (!font) return nullptr;
        // White glyphs; the vertex colour tints them.
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{255, 255, 255, 255});
        ++rasterizations;
        if (!glyphs) {
            Log::writef("Cannot rasterize text in %s: %s", t.fontFile.c_str(), TTF_GetError());
            return nullptr;
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, glyphs);
        CachedText entry{std::move(key), tex, glyphs->w, glyphs->h,
                         static_cast<std::size_t>(glyphs->w) * static_cast<std::size_t>(glyphs->h) * 4};
        SDL_FreeSurface(glyphs);
        if (!tex) {
            Log::writef("Cannot make a texture for text: %s", SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        textBytes += entry.bytes;
        lru.push_front(std::move(entry));
        textIndex[lru.front().key] = lru.begin();
        // The new entry is first, so it survives (the capacity is at least 1).
        evictText();
        return &lru.front();
    }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> wrapRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool present) {
    auto impl = std::make_unique<SdlRenderer::Impl>();
    impl->renderer = renderer;
    impl->surface = surface;
    impl->presentOnEnd = present;
    impl->ttf = TTF_Init() == 0;
    if (!impl->ttf) Log::writef("TTF_Init failed: %s", TTF_GetError());
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer, &w, &h);
    if (w == 0 || h == 0) SDL_GetRendererOutputSize(renderer, &w, &h);
    impl->width = w;
    impl->height = h;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return std::make_unique<SdlRenderer>(std::move(impl));
}

SDL_Renderer* nativeRenderer(SdlRenderer& r) { return r.impl().renderer; }
void flush(SdlRenderer& r) { r.impl().flush(); }
void present(SdlRenderer& r) {
    r.impl().flush();
    SDL_RenderPresent(r.impl().renderer);
}
void setPresentOnEnd(SdlRenderer& r, bool on) { r.impl().presentOnEnd = on; }
Color4B lastClearColor(SdlRenderer& r) { return r.impl().lastClear; }

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(Size frame) {
    const int w = std::max(1, static_cast<int>(frame.width + 0.5f));
    const int h = std::max(1, static_cast<int>(frame.height + 0.5f));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::writef("Cannot create a %dx%d offscreen surface: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::writef("Cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return wrapRenderer(renderer, surface, false);
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    Impl& s = *impl_;
    s.vertices.clear();
    s.indices.clear();
    s.batchTexture = nullptr;
    s.lastClear = clear;
    SDL_SetRenderDrawColor(s.renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(s.renderer);
}

void SdlRenderer::drawQuad(const QuadCommand& q) {
    Impl& s = *impl_;
    if (q.color.a == 0 || q.size.width == 0 || q.size.height == 0) return;
    if (!q.texture) {
        s.queueQuad(nullptr, q.size, q.transform, q.color, 0, 0, 0, 0);
        return;
    }
    SDL_Texture* tex = s.textureFor(*q.texture);
    if (!tex) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (tw == 0 || th == 0) return;
    Rect r = q.textureRect;
    if (r.size.width <= 0 || r.size.height <= 0) r = Rect(0, 0, static_cast<float>(tw), static_cast<float>(th));
    // The texture rectangle is in image pixels, origin at the image's top
    // left; node space has its origin at the bottom left.
    // Clamped: a rectangle scaled from points back to pixels can end a
    // rounding error past the edge, and SDL then refuses the whole batch.
    auto unit = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    const float u0 = unit(r.getMinX() / tw), u1 = unit(r.getMaxX() / tw);
    const float vTop = unit(r.getMinY() / th), vBottom = unit(r.getMaxY() / th);
    s.queueQuad(tex, q.size, q.transform, q.color, u0, vBottom, u1, vTop);
}

void SdlRenderer::drawText(const TextCommand& t) {
    Impl& s = *impl_;
    if (t.text.empty() || t.color.a == 0 || t.fontSize <= 0) return;
    const CachedText* text = s.textFor(t);
    if (!text) return;
    Size size = t.size;
    if (size.width <= 0 || size.height <= 0)
        size = Size(static_cast<float>(text->width), static_cast<float>(text->height));
    s.queueQuad(text->texture, size, t.transform, t.color, 0, 1, 1, 0);
}

void SdlRenderer::endFrame() {
    impl_->flush();
    if (impl_->presentOnEnd) {
        SDL_RenderPresent(impl_->renderer);
    } else {
        // SDL may queue commands; the frame is done only once they ran.
        SDL_RenderFlush(impl_->renderer);
    }
}

int SdlRenderer::pixelsWide() const { return impl_->width; }
int SdlRenderer::pixelsHigh() const { return impl_->height; }

Color4B SdlRenderer::readPixel(int x, int y) {
    Impl& s = *impl_;
    s.flush();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return {0, 0, 0, 0};
    uint8_t rgba[4] = {0, 0, 0, 0};
    SDL_Rect rect{x, y, 1, 1};
    if (SDL_RenderReadPixels(s.renderer, &rect, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0) return {0, 0, 0, 0};
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

bool SdlRenderer::capturePng(const std::string& path) {
    Impl& s = *impl_;
    s.flush();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        Log::writef("Cannot capture %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        Log::writef("Cannot capture %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (!ok) Log::writef("Cannot read the frame for %s: %s", path.c_str(), SDL_GetError());
    // The frame is opaque; keep the PNG opaque even where the clear colour was not.
    if (ok) {
        for (int row = 0; row < h; ++row) {
            auto* p = static_cast<uint8_t*>(shot->pixels) + row * shot->pitch;
            for (int col = 0; col < w; ++col) p[col * 4 + 3] = 255;
        }
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
        if (!ok) Log::writef("Cannot write %s: %s", path.c_str(), IMG_GetError());
    }
    SDL_FreeSurface(shot);
    return ok;
}

std::size_t SdlRenderer::textRasterizations() const { return impl_->rasterizations; }
std::size_t SdlRenderer::cachedTexts() const { return impl_->lru.size(); }
std::size_t SdlRenderer::textCacheCapacity() const { return impl_->textCapacity; }
void SdlRenderer::setTextCacheCapacity(std::size_t entries) {
    impl_->textCapacity = std::max<std::size_t>(1, entries);
    impl_->evictText();
}
std::size_t SdlRenderer::textureLoads() const { return impl_->textureLoads; }
std::size_t SdlRenderer::geometryCalls() const { return impl_->geometryCalls; }

std::unique_ptr<Renderer> createSdlOffscreenRenderer(Size frame) { return SdlRenderer::createOffscreen(frame); }

bool capturePng(Renderer& renderer, const std::string& path) {
    auto* sdl = dynamic_cast<SdlRenderer*>(&renderer);
    if (!sdl) {
        Log::writef("Cannot capture %s: the renderer does not draw pixels", path.c_str());
        return false;
    }
    return sdl->capturePng(path);
}

}  // namespace engine::sdl
