#pragma once
// A level as the generator and the grader see it: a square grid in small
// arrays, cell index row * side + column with row 0 at the bottom (as on the
// game's board). The rules core and the solver only.
#include <cstdint>
#include <string>

#include "core/ClassicBoard.h"
#include "core/GoldBoard.h"
#include "solver/Solver.h"

namespace puzzle::gen {

enum class Mode { Classic, Gold };

using puzzle::Kind;
using puzzle::kMaxCells;
// Values are kept inside this range so the solvers can pack them in bytes.
constexpr int kMinValue = -99;
constexpr int kMaxValue = 999;

// Directions as the game numbers them: 1 right, 2 left, 3 up, 4 down.
using puzzle::Dir;
using enum puzzle::Dir;
using puzzle::dirFromLetter;  // None for anything else
using puzzle::dirLetter;
int oppositeDir(int d);

// The game's rules on the solvers' value width.
using Grid = puzzle::Grid;
using ClassicBoard = puzzle::ClassicBoard<int16_t>;
using GoldBoard = puzzle::GoldBoard<int16_t>;

// A record's board as the rules start from it, plus the members the game
// ignores.
struct Level : puzzle::Layout<int16_t> {
    int number = 0;  // "number"; 0 when absent
    // Members the game ignores; -1 / empty when absent.
    int par = -1;
    std::string solution;

    int row(int i) const { return i / side; }
    int col(int i) const { return i % side; }
    // The neighbour of cell i in d, or -1 past the edge.
    int neighbour(int i, int d) const;
    bool hasKind(Kind k) const;
    // Start cell as "initialSelected" stores it: x column, y row from the top.
    int startX() const { return col(start); }
    int startY() const { return side - 1 - row(start); }
};

// The same level under one of the 8 symmetries of the square.
Level transformLevel(const Level& level, int symmetry);
// A key equal for two levels exactly when they are the same puzzle up to
// rotation, reflection and a constant added to every value (values, kinds
// and start cell; dead cells' values do not count).
std::string canonicalKey(const Level& level);

inline SolveResult solve(const Level& level, Mode mode, const SolveLimits& limits = {}) {
    return mode == Mode::Classic ? solveClassic(level, limits) : solveGold(level, limits);
}

}  // namespace puzzle::gen
