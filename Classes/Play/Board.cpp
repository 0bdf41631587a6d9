#include "Play/Board.h"

#include "Data/LevelComposeData.h"
#include "base/Log.h"

Board* Board::createWithBoardData(BoardData* data) {
    auto* board = new Board();
    board->boardData = data;
    if (!board->initWithBoardData(data)) {
        delete board;
        return nullptr;
    }
    board->setOpacity(0);  // only the tiles and the border show
    board->autorelease();
    return board;
}

void Board::setBoardData(MRBoardData* data) {
    boardData = dynamic_cast<BoardData*>(data);
    if (boardData) {
        loading = boardData->getStartLayout();
    } else {
        loading = {};
        loading.side = 0;
    }
    MRBoard::setBoardData(data);
    shown = boardData ? loading : noLayout();
}

puzzle::Layout<int> Board::noLayout() {
    puzzle::Layout<int> none;
    none.side = 0;
    none.start = -1;
    return none;
}

void Board::setBoardData(BoardData* data) { setBoardData(static_cast<MRBoardData*>(data)); }

TrelvoTile* Board::getTileAt(tilePosition position) {
    for (engine::Node* child : getChildren()) {
        auto* tile = dynamic_cast<TrelvoTile*>(child);
        if (tile && tile->getTilePosition() == position) return tile;
    }
    return nullptr;
}

TrelvoTile* Board::createTileAt(tilePosition position) {
    TrelvoTile* tile = TrelvoTile::createWithRect(getTileRectAt(position));
    if (!tile) return nullptr;
    tile->setPosition(getTilePositionAt(position));
    tile->setTilePosition(position);
    const int side = loading.side;
    if (position.row < side && position.column < side) {
        const int cell = position.row * side + position.column;
        tile->showCell(loading.value[cell], loading.kind[cell]);
    } else {
        tile->showCell(0, puzzle::Kind::Light);
    }
    if (boardData && position == boardData->initialPosition) {
        tile->setActive(true);
        placeBorderOn(tile);
    } else {
        tile->setActive(false);
    }
    return tile;
}

void Board::placeBorderOn(TrelvoTile* tile) {
    engine::Sprite* border = getActiveTileBorder();
    if (!border->getParent()) {
        addChild(border, 1);
        const engine::Size box = border->getBoundingBox().size;
        if (box.width > 0 && box.height > 0) {
            border->setScaleX(tile->getContentSize().width / box.width * kBorderToTile);
            border->setScaleY(tile->getContentSize().height / box.height * kBorderToTile);
        }
    }
    border->setPosition(tile->getPosition());
}

void Board::showLayout(const puzzle::Layout<int>& layout) {
    const std::vector<TrelvoTile*> cells = getTilesInCellOrder();
    if (layout.side < 1 || cells.size() != static_cast<std::size_t>(layout.cells())) return;
    shown = layout;
    for (int i = 0; i < layout.cells(); ++i) {
        TrelvoTile* tile = cells[static_cast<std::size_t>(i)];
        if (!tile) continue;
        tile->showCell(layout.value[i], layout.kind[i]);
        tile->setActive(i == layout.start);
    }
    if (layout.start >= 0 && layout.start < layout.cells())
        if (TrelvoTile* tile = cells[static_cast<std::size_t>(layout.start)]) {
            tile->setActive(true);
            placeBorderOn(tile);
        }
}

std::vector<TrelvoTile*> Board::getTilesInCellOrder() {
    std::vector<TrelvoTile*> cells;
    if (!boardData) return cells;
    const int rows = boardData->getNumberOfRows();
    const int columns = boardData->getNumberOfColumns();
    if (rows <= 0 || columns <= 0) return cells;
    cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), nullptr);
    for (engine::Node* child : getChildren()) {
        auto* tile = dynamic_cast<TrelvoTile*>(child);
        if (!tile) continue;
        const tilePosition p = tile->getTilePosition();
        if (p.row < 0 || p.column < 0 || p.row >= rows || p.column >= columns) continue;
        TrelvoTile*& slot = cells[static_cast<std::size_t>(p.row) * static_cast<std::size_t>(columns) +
                                  static_cast<std::size_t>(p.column)];
        if (!slot) slot = tile;  // the first child wins, as in getTileAt
    }
    return cells;
}

TrelvoTile* Board::getActiveTile() {
    for (TrelvoTile* tile : getTilesInCellOrder())
        if (tile && tile->isActive()) return tile;
    return nullptr;
}

engine::Sprite* Board::getActiveTileBorder() {
    if (!activeTileBorder) activeTileBorder = engine::Sprite::create("activeTileBorder.png");
    return activeTileBorder.get();
}

void Board::runBoarderScaleInTileOnStartAction() {
    engine::Sprite* border = getActiveTileBorder();
    float a = border->getScaleX();
    // Placed on the start tile: sized to a cell.
    if (border->getParent() == this) {
        border->setScale(1);
        const float width = border->getBoundingBox().size.width;
        if (width > 0) a = getTileSize().width / width * kBorderToTile;
    }
    border->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, a - 0.1f),
                                               engine::ScaleTo::create(0.1f, a + 0.1f),
                                               engine::ScaleTo::create(0.1f, a)));
}

bool LevelComposeData::saveLevelWithBoard(Board* board) {
    if (!board) {
        engine::Log::write("Composed level not saved: the board has no board values");
        return false;
    }
    return saveLevelWithLayout(board->getShownLayout(), board->getBoardData());
}
