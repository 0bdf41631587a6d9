#pragma once
// levelkit solves with the game's own solver library (Classes/Puzzle/solver), so the
// par it proves is the par the game's hints are measured against.
#include "Level.h"
#include "solver/Solver.h"

namespace levelkit {

using puzzle::classicCanReach;
using puzzle::goldDistance;
using puzzle::goldLowerBound;
using puzzle::solveClassic;
using puzzle::solveGold;
using puzzle::SolveLimits;
using puzzle::SolveResult;
using puzzle::SolveStatus;
using puzzle::statusText;

inline SolveResult solve(const Level& level, Mode mode, const SolveLimits& limits = {}) {
    return mode == Mode::Classic ? solveClassic(level, limits) : solveGold(level, limits);
}

}  // namespace levelkit
