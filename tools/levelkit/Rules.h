#pragma once
// The rules of both modes on small arrays, step for step as the game's rules
// objects and play screens apply them.
#include <array>
#include <cstdint>
#include <string>

#include "Level.h"

namespace levelkit {

// Neighbour table of a square grid: nb[cell][dir] or -1 past the edge.
struct Grid {
    int side = 3;
    int cells = 9;
    std::array<std::array<int8_t, 5>, kMaxCells> nb{};
    explicit Grid(int s = 3);
};

struct ClassicBoard {
    Grid grid;
    std::array<int16_t, kMaxCells> v{};
    int pos = 0;

    explicit ClassicBoard(const Level& level);
    // Forward step: the marker enters the neighbour, which goes up by one.
    // False (nothing changed) past the edge.
    bool step(int d);
    // Undo step: the marker moves to the neighbour, the tile it leaves goes
    // down by one. False (nothing changed) past the edge or for no direction.
    bool undo(int d);
    // Every tile holds the value of the tile at row 0, column 0.
    bool won() const;
    int highest() const;
    bool isHighest(int cell) const { return v[cell] == highest(); }
};

struct GoldBoard {
    Grid grid;
    std::array<int16_t, kMaxCells> v{};
    uint32_t dark = 0;  // fixed for the level
    uint32_t dead = 0;  // fixed for the level
    uint32_t gold = 0;
    uint32_t white = 0;  // the tiles' light look flag, as the game keeps it
    int pos = 0;
    bool inverted = false;

    // The board as built, without gold: the play screens then call
    // excludeBrickTiles() (GoldPlay does), the gold tutorial does not.
    explicit GoldBoard(const Level& level);
    // Forward step. False (nothing changed) past the edge, onto a dead cell
    // or onto a gold tile.
    bool step(int d);
    // Gold after a step; returns how many tiles turned gold.
    int excludeBrickTiles();
    // Undo step: the left tile's change is reversed and gold recomputed from
    // pairs. The tile entered may be gold or dead.
    bool undo(int d);
    // Every tile that is not dead holds the active tile's value.
    bool won() const;
    bool isGold(int cell) const { return gold >> cell & 1u; }
    bool isDark(int cell) const { return dark >> cell & 1u; }
    bool isDead(int cell) const { return dead >> cell & 1u; }
    bool isWhite(int cell) const { return white >> cell & 1u; }
    // isThereTheSaveValueInvertedTile: a tile of the other colour with the
    // same value, neither dead.
    bool hasInvertedPartner(int cell) const;
};

// What a play screen does with one swipe: the rules' step, then the win
// test, then (gold) gold forming. After a win nothing moves any more.
enum class PlayResult { Refused, Moved, Won };

struct ReplayResult {
    int moves = 0;      // moves carried out
    int refusedAt = -1; // index of the first refused move, or -1
    int wonAt = -1;     // number of moves after which the board was won, or -1
    bool alreadyWon = false;  // won before any move
};

// Plays a move string from the level's start as the mode's play screen does
// (the gold screen forms gold after building the board). Stops at the first
// refused move or win.
ReplayResult replay(const Level& level, Mode mode, const std::string& moves);

}  // namespace levelkit
