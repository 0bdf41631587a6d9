#include "Menus/LevelsTile.h"

using namespace engine;

LevelsTile* LevelsTile::createWithRect(const Rect& rect) {
    return engine::createWith<LevelsTile>(&LevelsTile::initWithRect, rect);
}

bool LevelsTile::initWithRect(const Rect& rect) {
    if (!Sprite::init()) return false;
    setTextureRect(rect);  // no value label: the button shows the number
    return true;
}

Label* LevelsTile::getValueLabel() {
    if (!hiddenValueLabel) hiddenValueLabel = Label::createWithSystemFont("0", "Arial", 100);
    return hiddenValueLabel.get();
}

void LevelsTile::setValue(const std::string& text) {
    MRBoardTile::setValue(text);
    setOpacity(0);
}

MRButton* LevelsTile::getTileButton() {
    if (!tileButton) {
        tileButton = MRButton::createWithImage("TileUnlocked.png");
        tileButton->setTTFFont("fonts/hamburg-demibold.ttf", 90);
        addChild(tileButton, 1);
    }
    return tileButton;
}

void LevelsTile::setUnlocked(bool passed) {
    unlocked = passed;
    MRButton* button = getTileButton();
    if (passed) {
        button->setImage(gameMode == GAME_MODE_GOLD ? "TileGold.png" : "TileHighest.png");
    } else {
        button->setImage("TileLocked.png");
    }
    button->getLabel()->setColor(Color3B(255, 255, 255));
    Size box = getBoundingBox().size;
    Size content = button->getContentSize();
    // Whatever the picture's pixel size, it fills 95 % of the cell.
    if (content.width > 0 && content.height > 0) {
        button->setScaleX(box.width / content.width * 0.95f);
        button->setScaleY(box.height / content.height * 0.95f);
    }
    Size own = getContentSize();
    button->setPosition(own.width / 2, own.height / 2);
}

void LevelsTile::setPerfect(bool perfect) {
    if (!perfect) {
        if (perfectMark) perfectMark->setVisible(false);
        return;
    }
    if (!perfectMark) {
        perfectMark = Sprite::create("star_gold.png");
        if (!perfectMark) return;
        addChild(perfectMark, 2);
    }
    perfectMark->setVisible(true);
    // Dark on the gold picture, where the star's own gold would fade into it.
    perfectMark->setColor(gameMode == GAME_MODE_GOLD ? Color3B(80, 64, 40) : Color3B(255, 255, 255));
    // A shape, not a colour: a quarter of the cell, in its top-right corner.
    const Size own = getContentSize();
    const Size star = perfectMark->getContentSize();
    if (star.width > 0) perfectMark->setScale(own.width * 0.3f / star.width);
    perfectMark->setPosition(own.width * 0.84f, own.height * 0.8f);
}
