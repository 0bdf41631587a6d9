#include "Play/LevelCenterView.h"

using namespace engine;

LevelCenterView* LevelCenterView::createWithRect(const Rect& rect) {
    auto* v = createAutoreleased<LevelCenterView>();
    if (!v) return nullptr;
    v->setTextureRect(rect);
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

Board* LevelCenterView::createPlayBoard(BoardData* data) {
    if (!data) return nullptr;
    data->halfHeightLimit = false;
    data->setParentSize(getBoardView()->getContentSize());
    Board* board = Board::createWithBoardData(data);
    if (!board) return nullptr;
    board->setAnchorPoint(Vec2(0.5f, 0.5f));
    Size s = getContentSize();
    board->setPosition(s.width / 2, s.height / 2 - getTopView()->getContentSize().height / 2);
    return board;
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
