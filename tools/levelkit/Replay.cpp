#include "Replay.h"

namespace levelkit {

namespace {

// `settle` runs after each step's win test, as the play screen forms gold.
template <class Board, class Settle>
ReplayResult replayOn(Board& b, const std::string& moves, Settle settle) {
    ReplayResult r;
    if (b.won()) {
        r.alreadyWon = true;
        return r;
    }
    for (size_t k = 0; k < moves.size(); ++k) {
        if (!b.step(dirFromLetter(moves[k]))) {
            r.refusedAt = static_cast<int>(k);
            return r;
        }
        ++r.moves;
        if (b.won()) {
            r.wonAt = r.moves;
            return r;
        }
        settle(b);
    }
    return r;
}

}  // namespace

ReplayResult replay(const Level& level, Mode mode, const std::string& moves) {
    if (mode == Mode::Classic) {
        ClassicBoard b(level);
        return replayOn(b, moves, [](ClassicBoard&) {});
    }
    GoldBoard b(level);
    b.excludeBrickTiles();
    return replayOn(b, moves, [](GoldBoard& g) { g.excludeBrickTiles(); });
}

}  // namespace levelkit
