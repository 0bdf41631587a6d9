#pragma once
// A move string played from a level's start as the mode's play screen plays
// it.
#include <string>

#include "Level.h"

namespace puzzle::gen {

struct ReplayResult {
    int moves = 0;      // moves carried out
    int refusedAt = -1; // index of the first refused move, or -1
    int wonAt = -1;     // number of moves after which the board was won, or -1
    bool alreadyWon = false;  // won before any move
};

// The core's turn per move; the gold screen also forms the start gold once
// the board is built. Stops at the first refused move or win: after a win
// nothing moves any more.
ReplayResult replay(const Level& level, Mode mode, const std::string& moves);

}  // namespace puzzle::gen
