#pragma once
// The board sprite: creates, places, finds and removes the tiles of a grid.
#include "Data/MRBoardData.h"
#include "Data/PuzzleTypes.h"
#include "Play/MRBoardTile.h"
#include "scene/Sprite.h"

class MRBoard : public engine::Sprite {
public:
    static MRBoard* createWithBoardData(MRBoardData* data);

    virtual bool initWithBoardData(MRBoardData* data);
    virtual engine::Rect getBoardRect();
    virtual int getNumberOfTiles();
    virtual int getNumberOfColumns();
    virtual std::string getTileValueAt(tilePosition position);
    virtual engine::Vec2 getTilePositionAt(tilePosition position);
    virtual engine::Size getTileSize();
    virtual engine::Rect getTileRectAt(tilePosition position);
    virtual MRBoardTile* getTileAt(tilePosition position);
    virtual MRBoardTile* createTileAt(tilePosition position);
    virtual engine::Sprite* createBackTileAt(tilePosition position);
    virtual void setBoardData(MRBoardData* data);

    int getNumberOfRows();
    void loadTiles();
    void removeAllTiles();
    void assignInitialSettingsForTile(MRBoardTile* tile, tilePosition position);
    MRBoardTile* getTileWithLocation(const engine::Vec2& point);
    engine::Rect getBoardWorldBoundingBox() const;
    bool isTouchingBoardWithLocation(const engine::Vec2& point) const;
    MRBoardData* getBoardValues() const { return boardValues; }

    // Cell k of the load order: row k / columns, column k % columns.
    tilePosition cellAt(int k);

protected:
    MRBoardData* boardValues = nullptr;  // not owned
    bool backTiles = false;
};

// Screen rectangle of a node: its content rectangle through its own
// transform and its ancestors' (the bounds of it, where it is drawn).
engine::Rect nodeWorldBoundingBox(const engine::Node* node);
