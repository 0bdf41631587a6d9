#pragma once
// The board a level is played on: puzzle tiles from a level's values, the
// start tile active, and the active-tile border the rules move.
#include "Board/MRBoard.h"
#include "Board/TrelvoTile.h"
#include "Rules/BoardData.h"
#include "Rules/PuzzleTypes.h"
#include "base/Ref.h"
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

    TrelvoTile* getActiveTile();
    // The tile of every cell (or null), rows outer from row 0, columns inner:
    // one pass over the children instead of one search per cell.
    std::vector<TrelvoTile*> getTilesInCellOrder();
    engine::Sprite* getActiveTileBorder();
    void runBoarderScaleInTileOnStartAction();
    BoardData* getBoardData() const { return boardData; }

    // Moves on every reload and whenever a tile's value or marker is set
    // from outside the rules (an editor, a test); the rules re-read the
    // board before their next decision when it has moved.
    unsigned getRevision() const { return revision; }
    void noteTileEdited() { ++revision; }

    static constexpr float kBorderToTile = 0.965f;

protected:
    BoardData* boardData = nullptr;  // not owned
    // Kept even while it has no parent (a start tile outside the board).
    engine::RefPtr<engine::Sprite> activeTileBorder;  // child at z 1 once placed
    unsigned revision = 0;
};
