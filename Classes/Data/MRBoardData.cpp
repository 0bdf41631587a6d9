#include "Data/MRBoardData.h"

#include "scene/Director.h"

MRBoardData::~MRBoardData() = default;

int MRBoardData::getNumberOfColumns() const { return columns; }

int MRBoardData::getNumberOfRows() const { return rows; }

std::string MRBoardData::getTileValueForAt(tilePosition) const { return "1"; }

engine::Size MRBoardData::getParentSize() const {
    engine::Surface* surface = engine::Director::getInstance()->getSurface();
    return surface ? surface->getDesignResolutionSize() : engine::Size();
}

int MRBoardData::getNumberOfTiles() const { return getNumberOfRows() * getNumberOfColumns(); }

engine::Size MRBoardData::getTileBoardSize() const {
    const engine::Size parent = getParentSize();
    const int c = getNumberOfColumns();
    const int r = getNumberOfRows();
    if (c <= 0 || r <= 0) return {};
    const float side = parent.width / static_cast<float>(c);
    engine::Size grid(side * static_cast<float>(c), side * static_cast<float>(r));
    if (halfHeightLimit && grid.height > parent.height / 2) {
        const float h = parent.height / 2;
        const float k = h * 100 / grid.height;
        grid = engine::Size(parent.width * k / 100, h);
    }
    return grid;
}

engine::Size MRBoardData::getTileSize() const {
    const int c = getNumberOfColumns();
    const int r = getNumberOfRows();
    if (c <= 0 || r <= 0) return {};
    const engine::Size grid = getTileBoardSize();
    return {grid.width / static_cast<float>(c), grid.height / static_cast<float>(r)};
}

engine::Vec2 MRBoardData::getAnchorPoint() const { return {0.5f, 0.5f}; }
