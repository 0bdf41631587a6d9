#include "render/FrameRecord.h"

#include "render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool same(float a, float b) { return a == b; }  // NaN differs from itself: redraw

bool same(const AffineTransform& a, const AffineTransform& b) {
    return same(a.a, b.a) && same(a.b, b.b) && same(a.c, b.c) && same(a.d, b.d) && same(a.tx, b.tx) &&
           same(a.ty, b.ty);
}

bool same(const Size& a, const Size& b) { return same(a.width, b.width) && same(a.height, b.height); }

bool same(const Rect& a, const Rect& b) {
    return same(a.origin.x, b.origin.x) && same(a.origin.y, b.origin.y) && same(a.size, b.size);
}

bool same(const Color4B& a, const Color4B& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool sameItem(bool text, unsigned long long serialA, unsigned long long serialB, const QuadCommand& x,
              const QuadCommand& y, const TextCommand& s, const TextCommand& t) {
    if (text)
        return s.fontSize == t.fontSize && s.text == t.text && s.fontFile == t.fontFile && same(s.size, t.size) &&
               same(s.transform, t.transform) && same(s.color, t.color);
    return serialA == serialB && same(x.textureRect, y.textureRect) && same(x.size, y.size) &&
           same(x.transform, y.transform) && same(x.color, y.color);
}

// The world bounds of (0, 0, size) through m; false when not finite or empty.
bool bounds(Size size, const AffineTransform& m, float& x0, float& y0, float& x1, float& y1) {
    if (!(size.width > 0) || !(size.height > 0)) return false;
    const Vec2 c[4] = {m.apply({0, 0}), m.apply({size.width, 0}), m.apply({0, size.height}),
                       m.apply({size.width, size.height})};
    x0 = x1 = c[0].x;
    y0 = y1 = c[0].y;
    for (const Vec2& p : c) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return true;
}

}  // namespace

bool FrameRecord::damageAgainst(const FrameRecord& shown, Rect& out) const {
    if (!same(clear_, shown.clear_) || items_.size() != shown.items_.size()) return false;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto add = [&](const Item& item) {
        float x0, y0, x1, y1;
        const bool ok = item.text ? bounds(item.label.size, item.label.transform, x0, y0, x1, y1)
                                  : bounds(item.quad.size, item.quad.transform, x0, y0, x1, y1);
        if (!ok) return false;
        if (!any) {
            minX = x0, minY = y0, maxX = x1, maxY = y1;
            any = true;
        } else {
            minX = std::min(minX, x0), minY = std::min(minY, y0), maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
        }
        return true;
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& a = items_[i];
        const Item& b = shown.items_[i];
        if (a.text != b.text) return false;
        if (sameItem(a.text, a.textureSerial, b.textureSerial, a.quad, b.quad, a.label, b.label)) continue;
        if (!add(a) || !add(b)) return false;
    }
    if (!any) return false;
    out = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

void FrameRecord::beginFrame(const Color4B& clear) {
    clear_ = clear;
    items_.clear();
}

void FrameRecord::drawQuad(const QuadCommand& quad) {
    Item item;
    item.quad = quad;
    item.textureSerial = quad.texture ? quad.texture->getSerial() : 0;
    items_.push_back(std::move(item));
}

void FrameRecord::drawText(const TextCommand& text) {
    Item item;
    item.text = true;
    item.label = text;
    items_.push_back(std::move(item));
}

void FrameRecord::replay(Renderer& target) const {
    target.beginFrame(clear_);
    for (const Item& item : items_) {
        if (item.text)
            target.drawText(item.label);
        else
            target.drawQuad(item.quad);
    }
    target.endFrame();
}

bool FrameRecord::sameAs(const FrameRecord& other) const {
    if (!same(clear_, other.clear_) || items_.size() != other.items_.size()) return false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& a = items_[i];
        const Item& b = other.items_[i];
        if (a.text != b.text || !sameItem(a.text, a.textureSerial, b.textureSerial, a.quad, b.quad, a.label, b.label))
            return false;
    }
    return true;
}

}  // namespace engine
