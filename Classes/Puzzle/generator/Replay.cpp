#include "Replay.h"

namespace puzzle::gen {

namespace {

template <class Board>
ReplayResult replayOn(Board& b, const std::string& moves) {
    ReplayResult r;
    if (b.won()) {
        r.alreadyWon = true;
        return r;
    }
    for (size_t k = 0; k < moves.size(); ++k) {
        const puzzle::Turn turn = b.turn(dirFromLetter(moves[k]));
        if (!turn.moved) {
            r.refusedAt = static_cast<int>(k);
            return r;
        }
        ++r.moves;
        if (turn.won) {
            r.wonAt = r.moves;
            return r;
        }
    }
    return r;
}

}  // namespace

ReplayResult replay(const Level& level, Mode mode, const std::string& moves) {
    if (mode == Mode::Classic) {
        ClassicBoard b(level);
        return replayOn(b, moves);
    }
    GoldBoard b(level);
    b.formStartGold();
    return replayOn(b, moves);
}

}  // namespace puzzle::gen
