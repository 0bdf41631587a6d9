#include "Play/LevelCenterViewTop.h"

using namespace engine;

namespace {
MRButton* makeStripButton(const std::string& text) {
    MRButton* b = MRButton::createWithImage("MainMenuButton.png");
    if (!b) return nullptr;
    b->setLabelSize(25);
    b->setLabelString(text);
    b->setTTFFont("fonts/hamburg-demibold.ttf", 35);
    return b;
}
}  // namespace

LevelCenterViewTop* LevelCenterViewTop::createWithRect(const Rect& rect) {
    auto* v = createAutoreleased<LevelCenterViewTop>();
    if (!v) return nullptr;
    v->setTextureRect(rect);
    v->setOpacity(0);
    v->addChild(v->getRestartButton());
    v->addChild(v->getUndoButton());
    return v;
}

MRButton* LevelCenterViewTop::getRestartButton() {
    if (!restartButton) {
        restartButton = makeStripButton("Restart");
        restartButton->setAnchorPoint(Vec2(-0.2f, 0.5f));
        restartButton->setPosition(0, getContentSize().height / 2);
    }
    return restartButton;
}

MRButton* LevelCenterViewTop::getUndoButton() {
    if (!undoButton) {
        undoButton = makeStripButton("Undo");
        undoButton->setAnchorPoint(Vec2(1.2f, 0.5f));
        undoButton->setPosition(getContentSize().width, getContentSize().height / 2);
    }
    return undoButton;
}
