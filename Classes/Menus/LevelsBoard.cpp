#include "Menus/LevelsBoard.h"

#include <memory>

using namespace engine;

LevelsBoard* LevelsBoard::createWithBoardData(LevelsBoardData* data) {
    std::unique_ptr<LevelsBoard> b(new LevelsBoard());
    b->boardData = data;
    if (!b->initWithBoardData(data)) return nullptr;
    b->setOpacity(0);
    b->autorelease();
    return b.release();
}

void LevelsBoard::setBoardData(LevelsBoardData* data) {
    boardData = data;
    // Same geometry for every page; pointing the base at the new data keeps
    // it from reading a page's data after the owner dropped it.
    boardValues = data;
    loadTiles();
}

MRBoardTile* LevelsBoard::createTileAt(tilePosition position) {
    if (!boardData) return nullptr;
    const int id = boardData->getTileIdAt(position);
    if (id >= boardData->numberOfLevels) return nullptr;
    LevelsTile* tile = LevelsTile::createWithRect(getTileRectAt(position));
    if (!tile) return nullptr;
    assignInitialSettingsForTile(tile, position);
    tile->gameMode = boardData->gameMode;
    tile->getTileButton()->setLabelString(boardData->getTileValueForAt(position));
    tile->setTileId(id);
    const bool passed = boardData->isUnlockedWithId(id);
    tile->setUnlocked(passed);
    tile->setPerfect(passed && boardData->isPerfectWithId(id));
    MRButton* button = tile->getTileButton();
    button->setTag(id);
    button->setTouchDownCallback([this](Ref* sender) { selectedButton(sender); });
    return tile;
}

void LevelsBoard::selectedButton(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (node && levelSelectedCallback) levelSelectedCallback(node->getTag());
}

void LevelsBoard::markAllTilesAsUnlocked() {
    if (!boardData) return;
    for (int r = 0; r < boardData->getNumberOfRows(); ++r) {
        for (int c = 0; c < boardData->getNumberOfColumns(); ++c) {
            if (auto* tile = dynamic_cast<LevelsTile*>(getTileAt(tilePosition(r, c)))) {
                tile->setUnlocked(false);
                tile->setPerfect(false);
            }
        }
    }
}
