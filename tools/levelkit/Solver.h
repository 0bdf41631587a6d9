#pragma once
// levelkit solves with the game's own solver library (Classes/Puzzle/solver), so the
// par it proves is the par the game's hints are measured against; solve()
// for a level of either mode is the generator's (generator/Level.h).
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

}  // namespace levelkit
