#include "Widgets/CenterView.h"

using namespace engine;

CenterView* CenterView::createWithRect(const Rect& rect) {
    auto* v = createAutoreleased<CenterView>();
    if (!v) return nullptr;
    v->setTextureRect(rect);
    v->addChild(v->getBoardView());
    v->addChild(v->getTopView());
    return v;
}

bool CenterView::init() {
    if (!Sprite::init()) return false;
    setColor(kFillColor);
    return true;
}

Size CenterView::getTopViewRect() const {
    Size s = getContentSize();
    return Size(s.width, s.height * 0.125f);
}

Size CenterView::getGameBoardSize() const {
    Size s = getContentSize();
    float side = s.width * 0.875f;
    float available = s.height - s.height * 0.125f;
    if (side > available) side = available * 0.95f;
    return Size(side, side);
}

CenterViewBoard* CenterView::getBoardView() {
    if (!boardView) {
        Size side = getGameBoardSize();
        boardView = CenterViewBoard::createWithRect(Rect(0, 0, side.width, side.height));
        Size s = getContentSize();
        boardView->setPosition(s.width / 2, (s.height - getTopViewRect().height) / 2);
    }
    return boardView.get();
}

float CenterView::getTopViewY(float boardHeight, float stripHeight) const {
    float h = getContentSize().height;
    float gap = h - boardHeight - stripHeight;
    return h - gap / 4;
}

CenterViewTop* CenterView::getTopView() {
    if (!topView) {
        topView = CenterViewTop::create();
        Size r = getTopViewRect();
        topView->setTextureRect(Rect(0, 0, r.width, r.height));
        topView->setAnchorPoint(Vec2(0, 1));
        float boardHeight = getBoardView()->getContentSize().height;
        topView->setPosition(0, getTopViewY(boardHeight, r.height));
    }
    return topView;
}
