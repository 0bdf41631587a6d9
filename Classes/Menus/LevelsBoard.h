#pragma once
// The 4 x 4 grid of level buttons of one page.
#include <functional>

#include "Data/LevelsBoardData.h"
#include "Menus/LevelsTile.h"
#include "Play/MRBoard.h"

class LevelsBoard : public MRBoard {
public:
    using LevelSelectedCallback = std::function<void(int id)>;

    static LevelsBoard* createWithBoardData(LevelsBoardData* data);

    using MRBoard::setBoardData;
    void setBoardData(LevelsBoardData* data);
    void setLevelSelectedCallback(LevelSelectedCallback cb) { levelSelectedCallback = std::move(cb); }
    MRBoardTile* createTileAt(tilePosition position) override;
    void selectedButton(engine::Ref* sender);
    void markAllTilesAsUnlocked();
    LevelsBoardData* getLevelsBoardData() const { return boardData; }

protected:
    LevelsBoardData* boardData = nullptr;  // not owned
    LevelSelectedCallback levelSelectedCallback;
};
