/*
 * Keeps a grid of tile sprites in step with the board data it is given. Setting the data drops the
 * old tiles, walks the cells row by row and makes a tile for each, placed and filled from that
 * data. The data pointer is borrowed and may be null; size and count queries then give empty or
 * zero results. Lookups go through the child list, and touch tests compare world rectangles.
 */
#include "Play/MRBoard.h"

#include <vector>

namespace {
// Marks the optional backing squares so a reload can find them.
constexpr int kBackTileTag = 0x4254;
}  // namespace

engine::Rect nodeWorldBoundingBox(const engine::Node* node) {
    // The node's own rectangle through its transform and its ancestors', so
    // a scaled tile or board is hit where it is drawn.
    const engine::Size s = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, s.width, s.height));
}

MRBoard* MRBoard::createWithBoardData(MRBoardData* data) {
    return engine::createWith<MRBoard>(&MRBoard::initWithBoardData, data);
}

bool MRBoard::initWithBoardData(MRBoardData* data) {
    if (!engine::Sprite::init()) return false;
    if (data) setBoardData(data);
    setColor(engine::Color3B(197, 183, 191));
    return true;
}

// boardValues must be set first, as loadTiles and getBoardRect both read it. Null data clears the
// tiles and shrinks the rectangle to nothing but leaves the anchor point as it was.
void MRBoard::setBoardData(MRBoardData* data) {
    boardValues = data;
    loadTiles();
    setTextureRect(getBoardRect());
    if (data) setAnchorPoint(data->getAnchorPoint());
}

engine::Rect MRBoard::getBoardRect() {
    if (!boardValues) return {};
    const engine::Size grid = boardValues->getTileBoardSize();
    return engine::Rect(0, 0, grid.width, grid.height);
}

int MRBoard::getNumberOfTiles() { return boardValues ? boardValues->getNumberOfTiles() : 0; }

int MRBoard::getNumberOfColumns() { return boardValues ? boardValues->getNumberOfColumns() : 0; }

int MRBoard::getNumberOfRows() { return boardValues ? boardValues->getNumberOfRows() : 0; }

std::string MRBoard::getTileValueAt(tilePosition position) {
    return boardValues ? boardValues->getTileValueForAt(position) : std::string("0");
}

engine::Size MRBoard::getTileSize() { return boardValues ? boardValues->getTileSize() : engine::Size(); }

// Gives the cell's centre, which is why half a cell is added: with 100 by 100 cells, row 1, column
// 2 lies at (250, 150).
engine::Vec2 MRBoard::getTilePositionAt(tilePosition position) {
    const engine::Size cell = getTileSize();
    return {static_cast<float>(position.column) * cell.width + cell.width / 2,
            static_cast<float>(position.row) * cell.height + cell.height / 2};
}

engine::Rect MRBoard::getTileRectAt(tilePosition) {
    const engine::Size cell = getTileSize();
    return engine::Rect(0, 0, cell.width, cell.height);
}

// Cells are matched by the position stored on each tile, not by where it is drawn, so a tile in
// motion is still found under its cell; null means no tile holds the cell.
MRBoardTile* MRBoard::getTileAt(tilePosition position) {
    for (engine::Node* child : getChildren()) {
        auto* tile = dynamic_cast<MRBoardTile*>(child);
        if (tile && tile->getTilePosition() == position) return tile;
    }
    return nullptr;
}

MRBoardTile* MRBoard::createTileAt(tilePosition position) {
    MRBoardTile* tile = MRBoardTile::createWithRect(getTileRectAt(position));
    if (tile) assignInitialSettingsForTile(tile, position);
    return tile;
}

engine::Sprite* MRBoard::createBackTileAt(tilePosition position) {
    engine::Sprite* back = engine::Sprite::create();
    const engine::Size cell = getTileSize();
    back->setTextureRect(engine::Rect(0, 0, cell.width, cell.height));
    back->setColor(engine::Color3B(210, 203, 200));
    // The 5 % shrink leaves a gap between neighbouring squares.
    back->setScale(0.95f);
    back->setPosition(getTilePositionAt(position));
    back->setTag(kBackTileTag);
    return back;
}

tilePosition MRBoard::cellAt(int k) {
    const int columns = getNumberOfColumns();
    // Guards the division below. With 4 columns, k = 6 gives row 1, column 2.
    if (columns <= 0) return {};
    return tilePosition(k / columns, k % columns);
}

void MRBoard::loadTiles() {
    removeAllTiles();
    while (getChildByTag(kBackTileTag)) removeChildByTag(kBackTileTag);
    const int n = getNumberOfTiles();
    for (int k = 0; k < n; ++k) {
        const tilePosition cell = cellAt(k);
        if (backTiles) addChild(createBackTileAt(cell));
        if (MRBoardTile* tile = createTileAt(cell)) addChild(tile, 0);
    }
}

void MRBoard::removeAllTiles() {
    // Every tile child goes, not only those of the current dimensions: a
    // reload with a smaller grid must not leave stale tiles behind.
    std::vector<MRBoardTile*> tiles;
    // Collected first because removing a child while looping over the children would upset the
    // loop.
    for (engine::Node* child : getChildren())
        if (auto* tile = dynamic_cast<MRBoardTile*>(child)) tiles.push_back(tile);
    for (MRBoardTile* tile : tiles) {
        tile->stopAllActions();
        removeChild(tile, true);
    }
}

void MRBoard::assignInitialSettingsForTile(MRBoardTile* tile, tilePosition position) {
    tile->setPosition(getTilePositionAt(position));
    tile->setValue(getTileValueAt(position));
    tile->setTilePosition(position);
}

MRBoardTile* MRBoard::getTileWithLocation(const engine::Vec2& point) {
    const int n = getNumberOfTiles();
    // Goes in load order, so the first match wins where tiles overlap. getTileAt scans the
    // children for each cell, so the cost grows with the square of the tile count.
    for (int k = 0; k < n; ++k) {
        MRBoardTile* tile = getTileAt(cellAt(k));
        if (tile && tile->isTouchingTileWithLocation(point)) return tile;
    }
    return nullptr;
}

engine::Rect MRBoard::getBoardWorldBoundingBox() const { return nodeWorldBoundingBox(this); }

bool MRBoard::isTouchingBoardWithLocation(const engine::Vec2& point) const {
    return getBoardWorldBoundingBox().containsPoint(point);
}
