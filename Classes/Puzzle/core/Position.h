#pragma once
// The puzzle on plain values, shared by the game's rules objects and
// levelkit. A square board of up to 5 x 5 cells; cell index row * side +
// column, row 0 at the bottom; directions as the game numbers them.
#include <array>
#include <cstdint>

namespace puzzle {

constexpr int kMaxSide = 5;
constexpr int kMaxCells = kMaxSide * kMaxSide;

enum Dir : int { None = 0, Right = 1, Left = 2, Up = 3, Down = 4 };

enum class Kind : uint8_t { Light, Dark, Dead };

constexpr uint32_t bit(int cell) { return 1u << cell; }

// Neighbour table of a square grid: nb[cell][dir], -1 past the edge.
struct Grid {
    int side = 3;
    int cells = 9;
    std::array<std::array<int8_t, 5>, kMaxCells> nb{};
    explicit Grid(int s = 3);
};

// A board as a level starts it. start is the marker's cell, -1 for none.
template <class V>
struct Layout {
    int side = 3;
    int start = 0;
    std::array<V, kMaxCells> value{};
    std::array<Kind, kMaxCells> kind{};

    int cells() const { return side * side; }
};

// What one turn changed. Nothing at all when !moved.
struct Turn {
    bool moved = false;
    bool won = false;          // the win test after the step
    uint32_t turnedGold = 0;   // gold mode: the cells this turn turned gold
};

// What both modes share: the grid, the values and the marker's cell (-1
// when the board has none, and then nothing moves).
template <class V>
struct Position {
    Grid grid;
    std::array<V, kMaxCells> v{};
    int pos = 0;

    Position() = default;
    explicit Position(const Layout<V>& l) : grid(l.side), v(l.value), pos(l.start) {}

    // The cell next to the marker in d, or -1 (past the edge, no such
    // direction, no marker).
    int neighbour(int d) const { return pos < 0 || d < Right || d > Down ? -1 : grid.nb[pos][d]; }
    int highest() const;
    bool isHighest(int cell) const { return v[cell] == highest(); }
};

}  // namespace puzzle
