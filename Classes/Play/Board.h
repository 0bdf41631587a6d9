#pragma once
// The board a level is played on: a view of a layout (the level's start, or
// an editor's), its tiles showing each cell's value and kind, the start tile
// active, and the active-tile border the rules move.
#include "Data/BoardData.h"
#include "Data/PuzzleTypes.h"
#include "Play/MRBoard.h"
#include "Play/TrelvoTile.h"
#include "base/Ref.h"
#include "scene/Sprite.h"

#include <vector>

class Board : public MRBoard {
public:
    static Board* createWithBoardData(BoardData* data);

    TrelvoTile* getTileAt(tilePosition position) override;
    TrelvoTile* createTileAt(tilePosition position) override;
    // Reloads the tiles from the data's start layout; a restart passes the
    // values the board was made with.
    void setBoardData(MRBoardData* data) override;
    virtual void setBoardData(BoardData* data);

    TrelvoTile* getActiveTile();
    // The tile of every cell (or null), rows outer from row 0, columns inner:
    // one pass over the children instead of one search per cell.
    std::vector<TrelvoTile*> getTilesInCellOrder();
    engine::Sprite* getActiveTileBorder();
    void runBoarderScaleInTileOnStartAction();
    BoardData* getBoardData() const { return boardData; }
    // Sets the present tiles to show layout: values, kinds, the marker and
    // the border on it. A layout of another size shows nothing.
    void showLayout(const puzzle::Layout<int>& layout);
    // The layout the board was last told to show: its data's start, an
    // editor's, or the rules' state after their last turn, which the tiles
    // show once their animations land. Never read back from the tiles.
    const puzzle::Layout<int>& getShownLayout() const { return shown; }
    // The rules tell the board each new state; the tiles animate to it.
    void setShownLayout(const puzzle::Layout<int>& layout) { shown = layout; }

    static constexpr float kBorderToTile = 0.965f;

protected:
    BoardData* boardData = nullptr;  // not owned
    // Kept even while it has no parent (a start tile outside the board).
    engine::RefPtr<engine::Sprite> activeTileBorder;  // child at z 1 once placed
    // What the tiles are made from while loading; side 0 (a palette row,
    // not a square) makes plain tiles.
    puzzle::Layout<int> loading;
    puzzle::Layout<int> shown = noLayout();
    static puzzle::Layout<int> noLayout();
    void placeBorderOn(TrelvoTile* tile);
};
