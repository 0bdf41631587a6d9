#pragma once
// Exact solvers of both modes, on the rules core's plain values. levelkit
// proves and makes the shipped levels with them, and the play screens ask
// them for a hint from the position the player is in, so a hint is exactly
// as good as the par it is measured against.
#include <cstdint>
#include <string>

#include "core/ClassicBoard.h"
#include "core/GoldBoard.h"

namespace puzzle {

// The solvers' value width: the search packs values in bytes.
using LevelLayout = Layout<int16_t>;
using ClassicState = ClassicBoard<int16_t>;
using GoldState = GoldBoard<int16_t>;

// A solution is a string of R, L, U and D.
char dirLetter(int d);
int dirFromLetter(char c);  // None for anything else

struct SolveLimits {
    // Classic (and gold of one colour): how far above the highest value the
    // common value is tried at least. The climb goes on past it as far as a
    // win can still lie (the colour balance and the values' spread bound
    // that), so it does not cut an exact answer short.
    int maxRaise = 24;
    // Search nodes (classic flow paths and branches, gold states expanded)
    // before giving up.
    uint64_t maxNodes = 40'000'000;
    // Gold states kept in memory (about 60 bytes each): the gold search gives
    // up beyond this.
    uint64_t maxStates = 6'000'000;
    // Classic: how many leading moves of the solution follow a fixed order
    // of choice (of the neighbours from which the walk can still be
    // finished: the fewest onward ways first, then the most needed, then
    // R L U D), so that the solution does not depend on how the search found
    // its walk; the rest is the walk as found. Each such move costs a few
    // walk searches.
    int orderedMoves = 1 << 30;
};

enum class SolveStatus {
    Solved,
    AlreadyWon,  // won before the first move
    Unsolvable,  // proven: no sequence of moves wins
    OutOfBounds, // no win found within the limits
};

struct SolveResult {
    SolveStatus status = SolveStatus::OutOfBounds;
    int par = -1;           // minimum number of moves
    std::string solution;   // one optimal solution
    int target = 0;         // the common value of the won board
    uint64_t nodes = 0;     // search effort
};

const char* statusText(SolveStatus s);

// From a level's start.
SolveResult solveClassic(const LevelLayout& level, const SolveLimits& limits = {});
SolveResult solveGold(const LevelLayout& level, const SolveLimits& limits = {});

// From a position in play. The gold board is taken as it stands after its
// gold has formed (as every turn leaves it).
SolveResult solveClassicFrom(const ClassicState& board, const SolveLimits& limits = {});
SolveResult solveGoldFrom(const GoldState& board, const SolveLimits& limits = {});

// Classic: can the board be finished with every tile at value w in exactly
// the moves that takes? 1 yes, 0 no, -1 node limit reached.
int classicCanReach(const ClassicState& board, int w, uint64_t maxNodes, std::string* walk = nullptr);

// Gold: the fewest moves that win from the board (as it stands after its
// gold has formed), when that is at most limit; -1 when it is more or none,
// -2 when the node limit was reached first.
int goldDistance(const GoldState& board, int limit, uint64_t maxNodes, std::string* walk = nullptr,
                 uint64_t* nodes = nullptr);

// The lower bound the gold search steers by: the fewest value changes any
// win still needs (-1 when no win is possible any more).
int goldLowerBound(const GoldState& board);

}  // namespace puzzle
