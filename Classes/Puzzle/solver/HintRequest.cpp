#include "solver/HintRequest.h"

#include <sstream>

namespace puzzle {

namespace {

void putValues(std::ostringstream& out, const Position<int16_t>& p) {
    for (int i = 0; i < p.grid.cells; ++i) out << ' ' << p.v[i];
}

bool getValues(std::istringstream& in, Position<int16_t>& p) {
    for (int i = 0; i < p.grid.cells; ++i) {
        int v = 0;
        if (!(in >> v) || v < -30000 || v > 30000) return false;
        p.v[i] = static_cast<int16_t>(v);
    }
    return true;
}

// "side pos": a board the core knows and a marker on it.
bool getShape(std::istringstream& in, Position<int16_t>& p) {
    int side = 0, pos = -1;
    if (!(in >> side >> pos) || side < 1 || side > kMaxSide || pos < 0 || pos >= side * side) return false;
    p.grid = Grid(side);
    p.pos = pos;
    return true;
}

std::string replyOf(const Hint& h) {
    std::ostringstream out;
    out << static_cast<int>(h.kind) << ' ' << h.dir << ' ' << h.remaining;
    return out.str();
}

}  // namespace

std::string hintRequest(const ClassicState& board) {
    std::ostringstream out;
    out << "c " << board.grid.side << ' ' << board.pos;
    putValues(out, board);
    return out.str();
}

std::string hintRequest(const GoldState& board) {
    std::ostringstream out;
    out << "g " << board.grid.side << ' ' << board.pos << ' ' << board.dark << ' ' << board.dead << ' '
        << board.gold << ' ' << board.white << ' ' << (board.inverted ? 1 : 0);
    putValues(out, board);
    return out.str();
}

std::string answerHintRequest(const std::string& request) {
    std::istringstream in(request);
    std::string mode;
    in >> mode;
    if (mode == "c") {
        ClassicState b;
        if (getShape(in, b) && getValues(in, b)) return replyOf(classicHint(b));
    } else if (mode == "g") {
        GoldState b;
        int inverted = 0;
        if (getShape(in, b) && in >> b.dark >> b.dead >> b.gold >> b.white >> inverted && getValues(in, b)) {
            b.inverted = inverted != 0;
            return replyOf(goldHint(b));
        }
    }
    return replyOf(Hint{});
}

Hint hintFromReply(const std::string& reply) {
    std::istringstream in(reply);
    int kind = 0, dir = 0, remaining = 0;
    Hint h;
    if (!(in >> kind >> dir >> remaining) || kind < 0 || kind > static_cast<int>(Hint::Kind::NotFound) || dir < None ||
        dir > Down)
        return h;
    h.kind = static_cast<Hint::Kind>(kind);
    h.dir = dir;
    h.remaining = remaining;
    return h;
}

}  // namespace puzzle
