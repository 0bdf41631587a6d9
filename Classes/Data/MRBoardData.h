#pragma once
// Base of every board-values class: the grid's dimensions, the value of each
// cell and the area the grid is laid out in, plus the grid geometry.
#include <string>

#include "Data/PuzzleTypes.h"
#include "base/Geometry.h"

class MRBoardData {
public:
    MRBoardData() = default;
    virtual ~MRBoardData();
    virtual int getNumberOfColumns() const;
    virtual int getNumberOfRows() const;
    // The value string of a cell; the base reads "1" everywhere.
    virtual std::string getTileValueForAt(tilePosition position) const;
    // The base uses the drawing surface's design size.
    virtual engine::Size getParentSize() const;

    int getNumberOfTiles() const;  // rows x columns

    // Geometry: square cells whose side is the parent's width / columns.
    engine::Size getTileBoardSize() const;
    engine::Size getTileSize() const;
    engine::Vec2 getAnchorPoint() const;  // (0.5, 0.5)

    int rows = 0;
    int columns = 0;
    // Keeps the grid within half the parent's height; screens switch it off.
    bool halfHeightLimit = true;
};
