#include "solver/HintRequest.h"

#include <charconv>
#include <cstdint>

namespace puzzle {

namespace {

// Numbers separated by single spaces, read and written without streams
// (the page's program stays small).
class Reader {
public:
    explicit Reader(const std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}
    template <class T>
    bool next(T& out) {
        while (at_ < end_ && *at_ == ' ') ++at_;
        const auto [p, ec] = std::from_chars(at_, end_, out);
        if (ec != std::errc() || p == at_) return false;
        at_ = p;
        return true;
    }
    bool word(std::string& out) {
        while (at_ < end_ && *at_ == ' ') ++at_;
        const char* start = at_;
        while (at_ < end_ && *at_ != ' ') ++at_;
        out.assign(start, at_);
        return !out.empty();
    }

private:
    const char* at_;
    const char* end_;
};

template <class T>
void put(std::string& out, T n) {
    char buf[24];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.push_back(' ');
    out.append(buf, p);
}

void putValues(std::string& out, const Position<int16_t>& p) {
    for (int i = 0; i < p.grid.cells; ++i) put(out, static_cast<int>(p.v[i]));
}

bool getValues(Reader& in, Position<int16_t>& p) {
    for (int i = 0; i < p.grid.cells; ++i)
        if (!in.next(p.v[i])) return false;
    return true;
}

// "side pos": a board the core knows and a marker on it.
bool getShape(Reader& in, Position<int16_t>& p) {
    int side = 0, pos = -1;
    if (!in.next(side) || !in.next(pos) || side < 1 || side > kMaxSide || pos < 0 || pos >= side * side) return false;
    p.grid = Grid(side);
    p.pos = pos;
    return true;
}

std::string replyOf(const Hint& h) {
    std::string out;
    put(out, static_cast<int>(h.kind));
    put(out, h.dir);
    put(out, h.remaining);
    return out.substr(1);
}

}  // namespace

std::string hintRequest(const ClassicState& board) {
    std::string out = "c";
    put(out, board.grid.side);
    put(out, board.pos);
    putValues(out, board);
    return out;
}

std::string hintRequest(const GoldState& board) {
    std::string out = "g";
    put(out, board.grid.side);
    put(out, board.pos);
    for (uint32_t mask : {board.dark, board.dead, board.gold, board.white}) put(out, mask);
    put(out, board.inverted ? 1 : 0);
    putValues(out, board);
    return out;
}

std::string answerHintRequest(const std::string& request) {
    Reader in(request);
    std::string mode;
    in.word(mode);
    if (mode == "c") {
        ClassicState b;
        if (getShape(in, b) && getValues(in, b)) return replyOf(classicHint(b));
    } else if (mode == "g") {
        GoldState b;
        int inverted = 0;
        if (getShape(in, b) && in.next(b.dark) && in.next(b.dead) && in.next(b.gold) && in.next(b.white) &&
            in.next(inverted) && getValues(in, b)) {
            b.inverted = inverted != 0;
            return replyOf(goldHint(b));
        }
    }
    return replyOf(Hint{});
}

Hint hintFromReply(const std::string& reply) {
    Reader in(reply);
    int kind = 0, dir = 0, remaining = 0;
    Hint h;
    if (!in.next(kind) || !in.next(dir) || !in.next(remaining) || kind < 0 ||
        kind > static_cast<int>(Hint::Kind::NotFound) || dir < None || dir > Down)
        return h;
    h.kind = static_cast<Hint::Kind>(kind);
    h.dir = dir;
    h.remaining = remaining;
    return h;
}

}  // namespace puzzle
