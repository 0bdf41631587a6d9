/*
 * Sizes and tints an empty sprite as a flat area, or returns null without one.
 */
#include "Widgets/PlainRect.h"

engine::Sprite* createPlainRect(const engine::Size& size, const engine::Color3B& color) {
    engine::Sprite* s = engine::Sprite::create();
    if (!s) return nullptr;
    s->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    s->setColor(color);
    return s;
}
