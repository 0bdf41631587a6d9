// Quads batched per texture into one vertex array in wasm memory, handed to
// WebGL 2 by the page's script (quenbo_web.js) in one draw call per batch.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <list>
#include <set>
#include <unordered_map>
#include <vector>

#include "WebHost.h"
#include "base/Log.h"
#include "render/PngDecode.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace engine::web {

namespace {

constexpr std::size_t kTextEntries = 256;
constexpr std::size_t kTextBytes = 32u << 20;
constexpr std::size_t kMaxQuads = 16384;  // the page's index buffer

struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 20, "the page reads 20-byte vertices");

struct Picture {
    int handle = 0;  // 0: failed, logged once
    int width = 0, height = 0;
};

struct CachedText {
    std::string key;
    int handle = 0;
    int width = 0, height = 0;
};

class WebRenderer : public Renderer {
public:
    explicit WebRenderer(Size frame) : frame_(frame) { vertices_.reserve(4 * 512); }
    ~WebRenderer() override {
        for (auto& e : lru_) freeTexture(e.handle);
    }

    void setFrameSize(Size frame) override {
        frame_ = frame;
        EM_ASM({ Module.quenboWeb.setFrame($0, $1); }, static_cast<int>(frame.width), static_cast<int>(frame.height));
    }

    void beginFrame(const Color4B& clear) override {
        vertices_.clear();
        batch_ = -1;
        lastClear_ = clear;
        EM_ASM({ Module.quenboWeb.clear($0, $1, $2); }, clear.r, clear.g, clear.b);
    }

    void drawQuad(const QuadCommand& q) override {
        if (q.color.a == 0 || q.size.width == 0 || q.size.height == 0) return;
        if (!q.texture) {
            queue(0, q.size, q.transform, q.color, 0, 0, 0, 0);
            return;
        }
        const Picture& p = picture(*q.texture);
        if (!p.handle || p.width == 0 || p.height == 0) return;
        Rect r = q.textureRect;
        if (r.size.width <= 0 || r.size.height <= 0)
            r = Rect(0, 0, static_cast<float>(p.width), static_cast<float>(p.height));
        // Texture rows run from the picture's top; node space starts at its bottom.
        auto unit = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
        const float tw = static_cast<float>(p.width), th = static_cast<float>(p.height);
        queue(p.handle, q.size, q.transform, q.color, unit(r.getMinX() / tw), unit(r.getMaxY() / th),
              unit(r.getMaxX() / tw), unit(r.getMinY() / th));
    }

    void drawText(const TextCommand& t) override {
        if (t.text.empty() || t.color.a == 0 || t.fontSize <= 0) return;
        const CachedText* text = textFor(t);
        if (!text) return;
        Size size = t.size;
        if (size.width <= 0 || size.height <= 0)
            size = Size(static_cast<float>(text->width), static_cast<float>(text->height));
        queue(text->handle, size, t.transform, t.color, 0, 1, 1, 0);
    }

    void endFrame() override { flush(); }

    Color4B lastClear() const { return lastClear_; }

private:
    static void freeTexture(int handle) {
        EM_ASM({ Module.quenboWeb.freeTexture($0); }, handle);
    }

    void flush() {
        if (vertices_.empty()) return;
        EM_ASM({ Module.quenboWeb.draw($0, $1, $2); }, batch_, vertices_.data(),
               static_cast<int>(vertices_.size() / 4));
        vertices_.clear();
    }

    // The rectangle (0, 0, size) of node space through `m`; u0..u1 left to
    // right, v0 at the bottom edge and v1 at the top.
    void queue(int handle, Size size, const AffineTransform& m, Color4B c, float u0, float v0, float u1,
               float v1) {
        if (handle != batch_ || vertices_.size() / 4 >= kMaxQuads) {
            flush();
            batch_ = handle;
        }
        const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = m.apply(corners[i]);
            vertices_.push_back(Vertex{p.x, p.y, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a});
        }
    }

    // Decoded here when the frame first draws it, so that frame has it; a
    // file our decoder declines goes to the browser's, which answers a frame
    // or more later.
    const Picture& picture(const Texture& t) {
        auto it = pictures_.find(t.getPath());
        if (it != pictures_.end()) return it->second;
        Picture p;
        DecodedPicture decoded;
        if (decodeFile(t.getPath(), decoded)) {
            p.handle = EM_ASM_INT({ return Module.quenboWeb.pictureFromPixels($0, $1, $2, $3); }, t.getPath().c_str(),
                                  decoded.rgba.data(), decoded.width, decoded.height);
            p.width = decoded.width;
            p.height = decoded.height;
            return pictures_.emplace(t.getPath(), p).first->second;
        }
        int size[2] = {0, 0};
        p.handle = EM_ASM_INT({ return Module.quenboWeb.picture($0, $1); }, t.getPath().c_str(), size);
        if (p.handle < 0) {
            // The browser is decoding it: asked again next frame.
            static const Picture pending;
            return pending;
        }
        p.width = size[0];
        p.height = size[1];
        if (!p.handle)
            Log::writef("Cannot load picture %s: the browser could not decode it", t.getPath().c_str());
        return pictures_.emplace(t.getPath(), p).first->second;
    }

    static bool decodeFile(const std::string& path, DecodedPicture& out) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[16384];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
        return decodePng(bytes.data(), bytes.size(), out);
    }

    const CachedText* textFor(const TextCommand& t) {
        std::string key = t.fontFile + '\0' + std::to_string(t.fontSize) + '\0' + t.text;
        auto it = index_.find(key);
        if (it != index_.end()) {
            lru_.splice(lru_.begin(), lru_, it->second);
            return &lru_.front();
        }
        int size[2] = {0, 0};
        const int handle = EM_ASM_INT({ return Module.quenboWeb.text($0, $1, $2, $3); }, t.fontFile.c_str(),
                                      t.fontSize, t.text.c_str(), size);
        if (!handle) {
            if (failedFonts_.insert(t.fontFile).second)
                Log::writef("Cannot open font %s: the browser could not load it", t.fontFile.c_str());
            return nullptr;
        }
        lru_.push_front(CachedText{std::move(key), handle, size[0], size[1]});
        index_[lru_.front().key] = lru_.begin();
        bytes_ += static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]) * 4;
        while (lru_.size() > 1 && (lru_.size() > kTextEntries || bytes_ > kTextBytes)) {
            CachedText& victim = lru_.back();
            if (victim.handle == batch_) {
                flush();
                batch_ = -1;
            }
            freeTexture(victim.handle);
            bytes_ -= static_cast<std::size_t>(victim.width) * static_cast<std::size_t>(victim.height) * 4;
            index_.erase(victim.key);
            lru_.pop_back();
        }
        return &lru_.front();
    }

    Size frame_;
    Color4B lastClear_{0, 0, 0, 255};
    std::vector<Vertex> vertices_;
    int batch_ = -1;
    std::unordered_map<std::string, Picture> pictures_;
    std::list<CachedText> lru_;
    std::unordered_map<std::string, std::list<CachedText>::iterator> index_;
    std::size_t bytes_ = 0;
    std::set<std::string> failedFonts_;
};

}  // namespace

std::unique_ptr<Renderer> createWebRenderer(Size frame) { return std::make_unique<WebRenderer>(frame); }

// Draws the running scene again (no time passes) into the canvas, so the
// page can read its pixels in the same task.
void redrawRunningScene() {
    Director* director = Director::getInstanceIfAny();
    auto* r = director ? dynamic_cast<WebRenderer*>(director->getRenderer()) : nullptr;
    if (!r) return;
    r->beginFrame(r->lastClear());
    if (Scene* scene = director->getRunningScene()) scene->visit(*r, AffineTransform::identity());
    r->endFrame();
}

}  // namespace engine::web
