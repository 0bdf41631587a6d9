#include "solver/Hint.h"

namespace puzzle {

SolveLimits hintLimits() {
    SolveLimits limits;
    limits.maxNodes = 2'000'000;
    // About 60 bytes a state, and the tables may double as they grow: under
    // 8 MB even at the cap. Play positions need a few thousand.
    limits.maxStates = 60'000;
    // The hint shows one move: only that one is taken in the fixed order.
    limits.orderedMoves = 1;
    return limits;
}

namespace {

Hint fromResult(const SolveResult& r) {
    Hint h;
    switch (r.status) {
        case SolveStatus::Solved:
            h.kind = Hint::Kind::Move;
            h.dir = r.solution.empty() ? None : dirFromLetter(r.solution.front());
            h.remaining = r.par;
            if (h.dir == None) h.kind = Hint::Kind::NotFound;
            break;
        case SolveStatus::AlreadyWon:
            h.kind = Hint::Kind::Won;
            h.remaining = 0;
            break;
        case SolveStatus::Unsolvable: h.kind = Hint::Kind::NoWay; break;
        case SolveStatus::OutOfBounds: h.kind = Hint::Kind::NotFound; break;
    }
    return h;
}

}  // namespace

Hint classicHint(const ClassicState& board, const SolveLimits& limits) {
    return fromResult(solveClassicFrom(board, limits));
}

Hint goldHint(const GoldState& board, const SolveLimits& limits) {
    return fromResult(solveGoldFrom(board, limits));
}

}  // namespace puzzle
