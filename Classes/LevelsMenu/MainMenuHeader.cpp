#include "LevelsMenu/MainMenuHeader.h"

using namespace engine;

MainMenuHeader* MainMenuHeader::create() { return createAutoreleased<MainMenuHeader>(); }

bool MainMenuHeader::init() {
    if (!Header::init()) return false;
    addChild(getLogo());
    return true;
}

Sprite* MainMenuHeader::getLogo() {
    if (!logo) {
        logo = Sprite::create("MainMenuHeaderLogo.png");
        logo->setAnchorPoint(Vec2(0.5f, 0));
        logo->setPosition(getContentSize().width / 2, getMarginBottom());
    }
    return logo;
}
