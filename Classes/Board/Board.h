#pragma once
// The board a level is played on: puzzle tiles from a level's values, the
// start tile active, and the active-tile border the rules move.
#include "Board/MRBoard.h"
#include "Board/TrelvoTile.h"
#include "Rules/BoardData.h"
#include "Rules/PuzzleTypes.h"
#include "scene/Sprite.h"

#include <vector>

class Board : public MRBoard {
public:
    static Board* createWithBoardData(BoardData* data);

    TrelvoTile* getTileAt(tilePosition position) override;
    TrelvoTile* createTileAt(tilePosition position) override;
    // Reloads the tiles; a restart passes the values the board was made with.
    void setBoardData(MRBoardData* data) override;
    virtual void setBoardData(BoardData* data);
    ~Board() override;

    TrelvoTile* getActiveTile();
    // The tile of every cell (or null), rows outer from row 0, columns inner:
    // one pass over the children instead of one search per cell.
    std::vector<TrelvoTile*> getTilesInCellOrder();
    engine::Sprite* getActiveTileBorder();
    void runBoarderScaleInTileOnStartAction();
    BoardData* getBoardData() const { return boardData; }

    static constexpr float kBorderToTile = 0.965f;

protected:
    BoardData* boardData = nullptr;  // not owned
    engine::Sprite* activeTileBorder = nullptr;  // child at z 1 once placed
};
