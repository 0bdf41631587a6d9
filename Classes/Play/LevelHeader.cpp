#include "Play/LevelHeader.h"

using namespace engine;

LevelHeader* LevelHeader::create() { return createAutoreleased<LevelHeader>(); }

LevelHeader* LevelHeader::createAt(const Vec2& headerPoint) {
    LevelHeader* h = create();
    if (h) h->setPosition(headerPoint);
    return h;
}

bool LevelHeader::init() {
    if (!LevelsMenuHeader::init()) return false;
    Label* title = getLeftTitleLabel();
    title->setString("Level");
    title->setString("Level 2-16");  // placeholder until the play screen names its level
    title->setPositionX(getContentSize().width / 2);
    title->setAnchorPoint(Vec2(0.5f, title->getAnchorPoint().y));
    getRightTitleLabel()->setVisible(false);
    return true;
}
