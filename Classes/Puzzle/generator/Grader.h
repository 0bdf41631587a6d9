#pragma once
// Difficulty figures of a level.
#include <string>

#include "Level.h"
#include "solver/Solver.h"

namespace puzzle::gen {

// Along one optimal solution, every move the player could make is looked
// at. A move is tempting when it looks like progress: in the classic mode it
// raises a tile that is below the highest value; in the gold mode it lowers
// the fewest value changes the board still needs. A tempting move is a trap
// when, once made, the level can no longer be won in par moves.
struct Grade {
    int side = 3;
    int par = 0;
    int tempting = 0;
    int traps = 0;
    double trapShare = 0;  // traps / tempting (0 when nothing tempts)
    double score = 0;      // par * (1 + 2 * trapShare)
    // Gold figures.
    int darks = 0;
    int deads = 0;
    bool goldBeforeWin = false;  // gold stands on the board before the winning move
    // Positions along the solution where gold blocks a shorter way: some
    // tile that still needs moves is farther from the marker than it would
    // be if gold tiles could be walked over.
    int goldBlocks = 0;
    // Some single direction repeated wins the level.
    bool oneDirection = false;
    bool ok = false;  // false when a search hit its node limit
};

// level must carry an optimal solution in level.solution with par moves.
Grade gradeLevel(const Level& level, Mode mode, uint64_t maxNodes = 2'000'000);

bool wonByOneDirection(const Level& level, Mode mode);

}  // namespace puzzle::gen
