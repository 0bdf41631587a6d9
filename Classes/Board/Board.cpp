#include "Board/Board.h"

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
    MRBoard::setBoardData(data);
    ++revision;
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
    assignInitialSettingsForTile(tile, position);
    if (boardData && position == boardData->initialPosition) {
        tile->setActive(true);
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
    } else {
        tile->setActive(false);
    }
    return tile;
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
    if (TrelvoTile* tile = getActiveTile()) {
        border->setScale(1);
        const float width = border->getBoundingBox().size.width;
        if (width > 0) a = tile->getContentSize().width / width * kBorderToTile;
    }
    border->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, a - 0.1f),
                                               engine::ScaleTo::create(0.1f, a + 0.1f),
                                               engine::ScaleTo::create(0.1f, a)));
}
