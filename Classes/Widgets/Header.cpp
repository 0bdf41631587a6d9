/*
 * Sizes a full-width band, placed by its top-left corner, and derives its line and margins from
 * the result.
 */
#include "Widgets/Header.h"

#include "Widgets/PlainRect.h"
#include "scene/Director.h"

using namespace engine;

Header* Header::create() { return createAutoreleased<Header>(); }

bool Header::init() {
    if (!Sprite::init()) return false;
    Size screen = Director::getInstance()->getVisibleSize();
    setAnchorPoint(Vec2(0, 1));
    setTextureRect(Rect(0, 0, screen.width, screen.height * 0.225f));
    setColor(kFillColor);
    addChild(getBottomShadow());
    return true;
}

Sprite* Header::getBottomShadow() {
    if (!bottomShadow) {
        Size s = getContentSize();
        bottomShadow = createPlainRect(Size(s.width, s.height * 0.01f), kShadowColor);
        bottomShadow->setAnchorPoint(Vec2(0, 0));
        bottomShadow->setPosition(0, 0);
    }
    return bottomShadow;
}

// The side margin also follows the height, not the width: a screen 1000 high gives a band of 225,
// side margins of 11.25 and a bottom margin of 28.125.
float Header::getMarginLeftRight() const { return getContentSize().height * 0.05f; }
float Header::getMarginBottom() const { return getContentSize().height * 0.125f; }
