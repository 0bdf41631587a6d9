#include "render/FrameRecord.h"

#include "render/Texture.h"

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

}  // namespace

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
        if (a.text != b.text) return false;
        if (a.text) {
            const TextCommand& x = a.label;
            const TextCommand& y = b.label;
            if (x.fontSize != y.fontSize || x.text != y.text || x.fontFile != y.fontFile || !same(x.size, y.size) ||
                !same(x.transform, y.transform) || !same(x.color, y.color))
                return false;
        } else {
            const QuadCommand& x = a.quad;
            const QuadCommand& y = b.quad;
            if (a.textureSerial != b.textureSerial || !same(x.textureRect, y.textureRect) || !same(x.size, y.size) ||
                !same(x.transform, y.transform) || !same(x.color, y.color))
                return false;
        }
    }
    return true;
}

}  // namespace engine
