#include "Composer/LevelComposeMode2Page.h"

#include <cstdio>

#include "Composer/LevelComposeMode2PlayPage.h"
#include "Data/LevelsDataModel.h"
#include "base/Log.h"
#include "scene/Director.h"

using namespace engine;

Scene* LevelComposeMode2Page::createSceneWithNumOfRowsAndColumns(int index) {
    return wrapInScene(createWitNumOfRowsAndColumns(index));
}

LevelComposeMode2Page* LevelComposeMode2Page::createWitNumOfRowsAndColumns(int index) {
    return createWithIndex<LevelComposeMode2Page>(index);
}

LevelComposeMode2Page::~LevelComposeMode2Page() = default;

std::string LevelComposeMode2Page::IntToString(int n) { return BoardData::IntToString(n); }

bool LevelComposeMode2Page::init() {
    if (!LevelComposePage::init()) return false;
    getCenterLabel()->setString("Black and White dev mode");
    fitCenterLabel();
    Board* palette = getTileSelectBoard();
    if (!palette) return false;
    getFooter()->addChild(palette);
    getGameLogic()->excludeHighestTiles(false);
    return true;
}

Board* LevelComposeMode2Page::getTileSelectBoard() {
    if (!tileSelectBoard) {
        LevelsDataModel palettes(DATA_SOURCE_FILE, "composeMode2Select.json");
        // One row of four tiles, not a square board.
        palettes.setAcceptsAnyBoardSize(true);
        palettes.loadData();
        // A file that holds no palette is named in the log by the load.
        if (palettes.getNumberOfLevels() < 1) return nullptr;
        paletteRecord = palettes.getLevelDataAtIndex(0);
        BoardData* data = paletteRecord->getBoardData();
        if (!data) return nullptr;
        data->setFixedDimensions(1, 4);
        data->halfHeightLimit = false;
        data->setParentSize(getCenterView()->getBoardView()->getContentSize());
        tileSelectBoard = Board::createWithBoardData(data);
        if (!tileSelectBoard) return nullptr;
        tileSelectBoard->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Size f = getFooter()->getContentSize();
        tileSelectBoard->setPosition(f.width / 2, f.height / 2);
        for (int c = 0; c < 4; ++c) {
            TrelvoTile* t = tileSelectBoard->getTileAt(tilePosition(0, c));
            if (!t) continue;
            t->showCell(0, kPaletteKinds[c]);
            if (kPaletteKinds[c] == puzzle::Kind::Dead)
                t->getValueLabel()->setString("D");
            else if (kPaletteKinds[c] == puzzle::Kind::Dark)
                t->getValueLabel()->setString("-");
        }
        if (TrelvoTile* chooser = tileSelectBoard->getTileAt(tilePosition(0, kChooserColumn))) {
            chooser->getValueLabel()->setOpacity(255);
            chooser->getValueLabel()->setString("A");
            chooser->setActive(true);
        }
        Sprite* border = tileSelectBoard->getActiveTileBorder();
        TrelvoTile* first = tileSelectBoard->getTileAt(tilePosition(0, 0));
        if (!border->getParent() && first) {
            tileSelectBoard->addChild(border, 1);
            const Size box = border->getBoundingBox().size;
            if (box.width > 0 && box.height > 0) {
                border->setScaleX(first->getContentSize().width / box.width * Board::kBorderToTile);
                border->setScaleY(first->getContentSize().height / box.height * Board::kBorderToTile);
            }
        }
        if (first) border->setPosition(first->getPosition());
        // The border marks the first tile, so that is the tile that paints.
        selectedTile = first;
    }
    return tileSelectBoard;
}

bool LevelComposeMode2Page::onTouchBegan(Touch* touch, Event* event) {
    return LevelComposePage::onTouchBegan(touch, event) ||
           (tileSelectBoard && tileSelectBoard->isTouchingBoardWithLocation(touch->getLocation()));
}

void LevelComposeMode2Page::paint(TrelvoTile* tile, int paletteColumn) {
    const int cell = cellOf(tile);
    if (cell < 0 || paletteColumn < 0 || paletteColumn >= 4) return;
    const puzzle::Kind kind = kPaletteKinds[paletteColumn];
    // The start tile must stay enterable: a dead start cannot be played.
    if (kind == puzzle::Kind::Dead && cell == layout.start) return;
    const bool wasLight = layout.kind[cell] == puzzle::Kind::Light;
    layout.kind[cell] = kind;
    getGameLogic()->loadLayout(layout);
    tile->showCell(0, kind);
    // A light tile shows its light look again, as a coloured one turned
    // light does.
    if (kind == puzzle::Kind::Light && wasLight) tile->setAsWhite(true);
    tile->setActive(cell == layout.start);
    char text[16];
    std::snprintf(text, sizeof text, "%i", commonValue);
    tile->getValueLabel()->setString(text);
}

void LevelComposeMode2Page::onTouchDown(Vec2 location) {
    if (gameBoard && gameBoard->isTouchingBoardWithLocation(location)) {
        if (!selectedTile) return;
        auto* tile = dynamic_cast<TrelvoTile*>(gameBoard->getTileWithLocation(location));
        if (!tile || !Director::getInstance()->getEventDispatcher()->activating(tile)) return;
        const int column = selectedTile->getTilePosition().column;
        const int cell = cellOf(tile);
        if (column == kChooserColumn) {
            if (cell >= 0 && layout.kind[cell] != puzzle::Kind::Dead) moveMarkerTo(tile);
        } else {
            paint(tile, column);
        }
        return;
    }
    if (!tileSelectBoard) return;
    auto* tile = dynamic_cast<TrelvoTile*>(tileSelectBoard->getTileWithLocation(location));
    if (tile && !Director::getInstance()->getEventDispatcher()->activating(tile)) return;
    if (tile) {
        tileSelectBoard->getActiveTileBorder()->setPosition(tile->getPosition());
        if (TrelvoTile* active = tileSelectBoard->getTileAt(tilePosition(0, paletteActiveColumn)))
            active->setActive(false);
        tile->setActiveWitAnimated(true);
        paletteActiveColumn = tile->getTilePosition().column;
    }
    selectedTile = tile;
}

void LevelComposeMode2Page::goNext() {
    if (!isTopScreen() || !gameBoard) return;
    // Every live tile holds the common value; the kinds are the designer's.
    puzzle::Layout<int> played = layout;
    for (int i = 0; i < played.cells(); ++i) played.value[i] = commonValue;
    if (Scene* scene = LevelComposeMode2PlayPage::LevelSceneWithData(makeRecord(played), played))
        Director::getInstance()->pushScene(scene);
}
