#pragma once
// Grid coordinates, swipe directions and game modes shared by every part of
// the puzzle.
#include <cstdint>

struct tilePosition {
    int32_t row = 0;     // 0 is the bottom row
    int32_t column = 0;  // 0 is the left column

    constexpr tilePosition() = default;
    constexpr tilePosition(int32_t r, int32_t c) : row(r), column(c) {}
    constexpr bool operator==(const tilePosition&) const = default;
};

enum direction : int32_t {
    DIRECTION_NONE = 0,
    DIRECTION_RIGHT = 1,
    DIRECTION_LEFT = 2,
    DIRECTION_UP = 3,
    DIRECTION_DOWN = 4,
};

enum GAME_MODE : int32_t {
    GAME_MODE_CLASSIC = 1,
    GAME_MODE_GOLD = 2,
};

// The cell one step away in d; any other value keeps the position.
constexpr tilePosition neighbourPosition(tilePosition p, direction d) {
    switch (d) {
        case DIRECTION_RIGHT: return {p.row, p.column + 1};
        case DIRECTION_LEFT: return {p.row, p.column - 1};
        case DIRECTION_UP: return {p.row + 1, p.column};
        case DIRECTION_DOWN: return {p.row - 1, p.column};
        default: return p;
    }
}

// Right <-> left, up <-> down; anything else gives DIRECTION_NONE.
constexpr direction oppositeDirection(direction d) {
    switch (d) {
        case DIRECTION_RIGHT: return DIRECTION_LEFT;
        case DIRECTION_LEFT: return DIRECTION_RIGHT;
        case DIRECTION_UP: return DIRECTION_DOWN;
        case DIRECTION_DOWN: return DIRECTION_UP;
        default: return DIRECTION_NONE;
    }
}
