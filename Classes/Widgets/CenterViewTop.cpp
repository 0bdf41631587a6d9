/*
 * Creates a sprite tinted with the fill colour, leaving its size alone.
 */
#include "Widgets/CenterViewTop.h"

CenterViewTop* CenterViewTop::create() { return engine::createAutoreleased<CenterViewTop>(); }

bool CenterViewTop::init() {
    if (!Sprite::init()) return false;
    setColor(kFillColor);
    return true;
}
