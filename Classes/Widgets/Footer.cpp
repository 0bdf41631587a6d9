/*
 * Sizes a full-width band from the visible screen, then hangs its edge line from the top.
 */
#include "Widgets/Footer.h"

#include "Widgets/PlainRect.h"
#include "scene/Director.h"

using namespace engine;

Footer* Footer::create() { return createAutoreleased<Footer>(); }

bool Footer::init() {
    if (!Sprite::init()) return false;
    Size screen = Director::getInstance()->getVisibleSize();
    setTextureRect(Rect(0, 0, screen.width, screen.height * 0.15f));
    setColor(kFillColor);
    addChild(getTopShadow());
    return true;
}

// Takes its size from the band, so init sets the rectangle first; a band 150 high gets a line of
// 1.5.
Sprite* Footer::getTopShadow() {
    if (!topShadow) {
        Size s = getContentSize();
        topShadow = createPlainRect(Size(s.width, s.height * 0.01f), kShadowColor);
        topShadow->setAnchorPoint(Vec2(0, 1));
        topShadow->setPosition(0, s.height);
    }
    return topShadow;
}
