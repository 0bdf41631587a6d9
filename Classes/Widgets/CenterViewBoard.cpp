/*
 * Makes a black, fully transparent sprite and gives it the caller's rectangle once creation has
 * succeeded.
 */
#include "Widgets/CenterViewBoard.h"

CenterViewBoard* CenterViewBoard::createWithRect(const engine::Rect& rect) {
    auto* v = engine::createAutoreleased<CenterViewBoard>();
    if (v) v->setTextureRect(rect);
    return v;
}

bool CenterViewBoard::init() {
    if (!Sprite::init()) return false;
    setColor(engine::Color3B(0, 0, 0));
    setOpacity(0);
    return true;
}
