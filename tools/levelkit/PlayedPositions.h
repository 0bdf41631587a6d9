#pragma once
// Positions a player reaches: every shipped level's start, and random play
// of up to 60 moves from each, with undos taken as the game takes them and
// dead ends left in. Seeded, so every run sees the same set; the hint's
// benchmark and its exactness test share it.
#include <string>
#include <vector>

#include "Level.h"

namespace levelkit {

struct PlayedPosition {
    Mode mode = Mode::Classic;
    int level = 0;       // the shipped level's number
    std::string played;  // the moves from its start, "u" for an undo
    puzzle::ClassicState classic;
    puzzle::GoldState gold;  // as every turn leaves it, its gold formed

    bool won() const { return mode == Mode::Classic ? classic.won() : gold.won(); }
};

struct PlayedSetOptions {
    unsigned long long seed = 25;
    int walksPerLevel = 4;  // random plays from each level's start
    int minMoves = 1;       // each play's length is drawn from minMoves..maxMoves
    int maxMoves = 60;
    int undoOneIn = 7;      // one action in this many is an undo; 0 for none
    // Far from a win: every move keeps a win possible (as the hint judges
    // it), and every other one is the move that leaves the most moves to
    // the win. A gold play ends where only the winning move is left.
    bool farFromWin = false;
};

// Far positions, without the starts: from every level, plays of 60 to 200
// moves, half of them kept far from a win (gold: as far as a win can stay,
// see the source) and half random with undos and dead ends.
std::vector<PlayedPosition> farPlayedPositions(const std::string& resourceDir, std::string& error,
                                               unsigned long long seed = 60, int walksPerLevel = 2);

// The set from the given levels of one mode.
std::vector<PlayedPosition> playedPositions(const std::vector<Level>& levels, Mode mode,
                                            const PlayedSetOptions& options = {});

// Both shipped catalogues under the resource folder; empty when one cannot
// be read (error says why).
std::vector<PlayedPosition> shippedPlayedPositions(const std::string& resourceDir, std::string& error,
                                                   const PlayedSetOptions& options = {});

}  // namespace levelkit
