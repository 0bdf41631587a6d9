#pragma once
// The hint: the first move of an optimal solution from the position in
// play, found by the same exact solvers that prove the levels.
#include <cstdint>

#include "solver/Solver.h"

namespace puzzle {

struct Hint {
    enum class Kind {
        Move,      // dir leads one move closer to the win
        NoWay,     // proven: no sequence of moves wins from here
        Won,       // nothing left to do
        NotFound,  // the search gave up within its bounds
    };
    Kind kind = Kind::NotFound;
    int dir = None;
    int remaining = -1;  // fewest moves to the win from the position, when known
};

// What a hint may spend: a few megabytes and a few milliseconds on every
// shipped level and the positions play reaches from them.
SolveLimits hintLimits();

Hint classicHint(const ClassicState& board, const SolveLimits& limits = hintLimits());
Hint goldHint(const GoldState& board, const SolveLimits& limits = hintLimits());

// The solvers' value width from the play screen's. Values a player can reach
// stay far inside it.
template <class V>
ClassicState toClassicState(const Position<V>& p) {
    ClassicState s;
    s.grid = p.grid;
    s.pos = p.pos;
    for (int i = 0; i < kMaxCells; ++i) s.v[i] = static_cast<int16_t>(p.v[i]);
    return s;
}

template <class V>
GoldState toGoldState(const GoldBoard<V>& b) {
    GoldState s;
    s.grid = b.grid;
    s.pos = b.pos;
    for (int i = 0; i < kMaxCells; ++i) s.v[i] = static_cast<int16_t>(b.v[i]);
    s.dark = b.dark;
    s.dead = b.dead;
    s.gold = b.gold;
    s.white = b.white;
    s.inverted = b.inverted;
    return s;
}

}  // namespace puzzle
