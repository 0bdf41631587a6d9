#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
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

// A picture scaled to one on-screen size, kept so the software renderer
// blits it instead of stretching it again every frame.
struct ScaledKey {
    SDL_Texture* source = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float w = 0, h = 0;
    bool operator==(const ScaledKey& o) const {
        return source == o.source && u0 == o.u0 && v0 == o.v0 && u1 == o.u1 && v1 == o.v1 && w == o.w && h == o.h;
    }
};

struct ScaledKeyHash {
    std::size_t operator()(const ScaledKey& k) const {
        std::size_t h = std::hash<const void*>()(k.source);
        for (float f : {k.u0, k.v0, k.u1, k.v1, k.w, k.h}) h = h * 1000003u ^ std::hash<float>()(f);
        return h;
    }
};

struct ScaledPicture {
    ScaledKey key;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::size_t bytes = 0;
};

// Scaled pictures beyond this are dropped, oldest first: an animated scale
// makes a new size every frame.
constexpr std::size_t kScaledBytes = 8u << 20;
constexpr std::size_t kScaledEntries = 256;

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

    // SDL's software renderer turns each upright quad into a rectangle fill
    // (always blended) or a blit (stretched anew when scaled); here an opaque
    // fill skips the blend and a scaled picture is stretched once.
    bool software = false;
    std::list<ScaledPicture> scaled;  // most recently used first
    std::unordered_map<ScaledKey, std::list<ScaledPicture>::iterator, ScaledKeyHash> scaledIndex;
    std::size_t scaledBytes = 0;

    // This frame redraws only `clip` (pixels, top left origin) over the last.
    bool partial = false;
    SDL_Rect clip{};
    bool damageAsked = false;
    SDL_Rect damage{};

    std::size_t rasterizations = 0;
    std::size_t textureLoads = 0;
    std::size_t geometryCalls = 0;
    std::size_t plainFills = 0;
    std::size_t scalings = 0;
    std::size_t partialFrames = 0;

    ~Impl() {
        for (auto& e : scaled) SDL_DestroyTexture(e.texture);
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
        if (software && m.b == 0 && m.c == 0 && drawUpright(tex, size, m, color, u0, v0, u1, v1)) return;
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

    // The corners as queueQuad places them, in frame pixels (top left origin).
    void corners(Size size, const AffineTransform& m, SDL_FPoint out[4]) const {
        const Vec2 c[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
        const float h = static_cast<float>(height);
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = m.apply(c[i]);
            out[i] = SDL_FPoint{p.x, h - p.y};
        }
    }

    // An upright quad on the software renderer: an opaque plain one as a fill
    // without blending, a scaled picture from its cache. false: draw it as
    // geometry (nothing gained, or SDL would not see a rectangle).
    bool drawUpright(SDL_Texture* tex, Size size, const AffineTransform& m, Color4B color, float u0, float v0,
                     float u1, float v1) {
        SDL_FPoint p[4];
        corners(size, m, p);
        const float x0 = std::min(p[0].x, p[3].x), x1 = std::max(p[0].x, p[3].x);
        const float y0 = std::min(p[0].y, p[3].y), y1 = std::max(p[0].y, p[3].y);
        float scaleX = 1, scaleY = 1;
        SDL_RenderGetScale(renderer, &scaleX, &scaleY);
        if (scaleX != 1 || scaleY != 1) return false;
        if (!tex) {
            if (color.a != 255) return false;
            flush();
            batchTexture = nullptr;
            const SDL_FRect d{x0, y0, x1 - x0, y1 - y0};
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, 255);
            SDL_RenderFillRectF(renderer, &d);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            ++plainFills;
            return true;
        }
        // Mirrored quads go through SDL's flipping copy; leave them to it.
        if (p[0].x > p[3].x || p[0].y < p[3].y) return false;
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
        if (w < 1 || h < 1 || w > 4096 || h > 4096) return false;
        const float srcW = (u1 - u0) * static_cast<float>(tw), srcH = (v0 - v1) * static_cast<float>(th);
        if (static_cast<int>(srcW) == w && static_cast<int>(srcH) == h) return false;  // drawn at its size
        const ScaledPicture* picture = scaledFor(tex, p, x0, y0, u0, v0, u1, v1, w, h);
        if (!picture) return false;
        flush();
        batchTexture = nullptr;
        SDL_SetTextureColorMod(picture->texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(picture->texture, color.a);
        const SDL_Rect d{static_cast<int>(x0), static_cast<int>(y0), picture->width, picture->height};
        SDL_RenderCopy(renderer, picture->texture, nullptr, &d);
        return true;
    }

    // The picture stretched to w x h by SDL's own scaler, as SDL would draw
    // it this frame: the same quad, moved to the origin, drawn unblended into
    // a texture of the picture's format.
    const ScaledPicture* scaledFor(SDL_Texture* tex, const SDL_FPoint p[4], float x0, float y0, float u0, float v0,
                                   float u1, float v1, int w, int h) {
        const ScaledKey key{tex, u0, v0, u1, v1, p[3].x - p[0].x, p[0].y - p[3].y};
        auto it = scaledIndex.find(key);
        if (it != scaledIndex.end()) {
            scaled.splice(scaled.begin(), scaled, it->second);
            return &scaled.front();
        }
        Uint32 format = 0;
        SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr);
        SDL_Texture* out = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!out) return nullptr;
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        SDL_Rect oldClip{};
        const bool clipped = SDL_RenderIsClipEnabled(renderer);
        if (clipped) SDL_RenderGetClipRect(renderer, &oldClip);
        SDL_SetRenderTarget(renderer, out);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureColorMod(tex, &r, &g, &b);
        SDL_GetTextureAlphaMod(tex, &a);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = SDL_Vertex{SDL_FPoint{p[i].x - x0, p[i].y - y0}, SDL_Color{255, 255, 255, 255}, uv[i]};
        const int idx[6] = {0, 1, 2, 2, 1, 3};
        SDL_RenderGeometry(renderer, tex, v, 4, idx, 6);
        SDL_RenderFlush(renderer);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, r, g, b);
        SDL_SetTextureAlphaMod(tex, a);
        SDL_SetRenderTarget(renderer, target);
        if (clipped) SDL_RenderSetClipRect(renderer, &oldClip);
        SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
        ++scalings;
        ScaledPicture entry{key, out, w, h, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4};
        scaledBytes += entry.bytes;
        scaled.push_front(entry);
        scaledIndex[key] = scaled.begin();
        while (scaled.size() > 1 && (scaled.size() > kScaledEntries || scaledBytes > kScaledBytes)) dropScaled(std::prev(scaled.end()));
        return &scaled.front();
    }

    void dropScaled(std::list<ScaledPicture>::iterator it) {
        SDL_DestroyTexture(it->texture);
        scaledBytes -= it->bytes;
        scaledIndex.erase(it->key);
        scaled.erase(it);
    }

    // A text texture about to go: its scaled copies go with it (the pointer
    // may come back for another text).
    void dropScaledOf(SDL_Texture* source) {
        for (auto it = scaled.begin(); it != scaled.end();) {
            auto next = std::next(it);
            if (it->key.source == source) dropScaled(it);
            it = next;
        }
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
            dropScaledOf(victim.texture);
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
    SDL_RendererInfo info{};
    impl->software = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0;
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

void SdlRenderer::setDamage(const Rect& world) {
    Impl& s = *impl_;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(s.renderer, &sx, &sy);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
    // Only the software renderer keeps the last frame's pixels; and only a
    // window the frame's size (no bars, no scaling) takes the rectangle as
    // it is.
    if (!s.software || sx != 1 || sy != 1 || ow != s.width || oh != s.height || !(world.size.width > 0) ||
        !(world.size.height > 0))
        return;
    // A pixel beyond each edge: the corners of a quad are truncated to pixels.
    const float left = std::floor(world.getMinX()) - 1, right = std::ceil(world.getMaxX()) + 1;
    const float top = std::floor(static_cast<float>(s.height) - world.getMaxY()) - 1;
    const float bottom = std::ceil(static_cast<float>(s.height) - world.getMinY()) + 1;
    const int x0 = static_cast<int>(std::clamp(left, 0.0f, static_cast<float>(s.width)));
    const int x1 = static_cast<int>(std::clamp(right, 0.0f, static_cast<float>(s.width)));
    const int y0 = static_cast<int>(std::clamp(top, 0.0f, static_cast<float>(s.height)));
    const int y1 = static_cast<int>(std::clamp(bottom, 0.0f, static_cast<float>(s.height)));
    if (x1 <= x0 || y1 <= y0) return;
    s.damage = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    s.damageAsked = true;
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    Impl& s = *impl_;
    s.vertices.clear();
    s.indices.clear();
    s.batchTexture = nullptr;
    s.lastClear = clear;
    s.partial = s.damageAsked;
    s.damageAsked = false;
    SDL_SetRenderDrawColor(s.renderer, clear.r, clear.g, clear.b, clear.a);
    if (s.partial) {
        // The rest of the frame stays as it was drawn last time.
        s.clip = s.damage;
        ++s.partialFrames;
        SDL_RenderSetClipRect(s.renderer, &s.clip);
        SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(s.renderer, &s.clip);
        SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderSetClipRect(s.renderer, nullptr);
        SDL_RenderClear(s.renderer);
    }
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
    Impl& s = *impl_;
    s.flush();
    if (s.partial) SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_Window* window = SDL_RenderGetWindow(s.renderer);
    if (s.presentOnEnd && s.partial && window) {
        // Only the redrawn rectangle goes to the window system.
        SDL_RenderFlush(s.renderer);
        SDL_UpdateWindowSurfaceRects(window, &s.clip, 1);
    } else if (s.presentOnEnd) {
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
std::size_t SdlRenderer::plainFills() const { return impl_->plainFills; }
std::size_t SdlRenderer::pictureScalings() const { return impl_->scalings; }
std::size_t SdlRenderer::partialFrames() const { return impl_->partialFrames; }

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
