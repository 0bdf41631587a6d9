/*
 * Builds the centre view of a level and hangs its top view in it. The top view is made on first
 * request and kept, and its height above the board depends on the board view's size.
 */
#include "Scenes/LevelCenterView.h"

using namespace engine;

LevelCenterView* LevelCenterView::createWithRect(const Rect& rect) {
    auto* v = createAutoreleased<LevelCenterView>();
    if (!v) return nullptr;
    v->setTextureRect(rect);
    // The only place here that attaches the top view; getTopView just makes and positions it.
    v->addChild(v->getTopView());
    return v;
}

LevelCenterView* LevelCenterView::createForPage(const Rect& rect, const Vec2& point) {
    LevelCenterView* v = createWithRect(rect);
    if (!v) return nullptr;
    v->setAnchorPoint(Vec2(0, 0));
    v->setTextureRect(rect);
    v->setPosition(point);
    return v;
}

LevelCenterViewTop* LevelCenterView::getTopView() {
    if (!levelTopView) {
        Size r = getTopViewRect();
        levelTopView = LevelCenterViewTop::createWithRect(Rect(0, 0, r.width, r.height));
        levelTopView->setAnchorPoint(Vec2(0, 1));
        float boardHeight = getBoardView()->getContentSize().height;
        levelTopView->setPosition(0, getTopViewY(boardHeight, levelTopView->getContentSize().height));
    }
    return levelTopView;
}
