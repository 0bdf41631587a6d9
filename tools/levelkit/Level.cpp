#include "Level.h"

#include <algorithm>
#include <cstdio>

namespace levelkit {

int oppositeDir(int d) {
    switch (d) {
        case Right: return Left;
        case Left: return Right;
        case Up: return Down;
        case Down: return Up;
        default: return None;
    }
}

int Level::neighbour(int i, int d) const {
    int r = row(i), c = col(i);
    switch (d) {
        case Right: c += 1; break;
        case Left: c -= 1; break;
        case Up: r += 1; break;
        case Down: r -= 1; break;
        default: return -1;
    }
    if (r < 0 || c < 0 || r >= side || c >= side) return -1;
    return r * side + c;
}

bool Level::hasKind(Kind k) const {
    for (int i = 0; i < cells(); ++i)
        if (kind[i] == k) return true;
    return false;
}

namespace {

// A plain decimal: optional leading "-", then at least one digit. The game
// accepts odder forms ("1-2" reads as 1); a level file should not hold them.
bool parsePlainInt(const std::string& s, int& out) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == s.size() || s.size() - i > 4) return false;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

// A string as a message shows it: short, and nothing in it a terminal
// would act on.
std::string quoted(const rapidjson::Value& v) {
    constexpr size_t kShown = 40;
    const char* s = v.GetString();
    const size_t length = v.GetStringLength();
    std::string text = "\"";
    for (size_t i = 0; i < length && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    text += "\"";
    if (length > kShown) text += " (" + std::to_string(length) + " bytes, shown in part)";
    return text;
}

std::string elementText(const rapidjson::Value& v) {
    if (v.IsString()) return quoted(v);
    if (v.IsInt()) return std::to_string(v.GetInt());
    if (v.IsNumber()) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", v.GetDouble());
        return number;
    }
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    if (v.IsNull()) return "null";
    return v.IsArray() ? "an array" : "an object";
}

bool inRange(int v) { return v >= kMinValue && v <= kMaxValue; }

}  // namespace

std::string parseLevel(const rapidjson::Value& object, Mode mode, Level& out) {
    out = Level{};
    if (!object.IsObject()) return "is not a JSON object";

    if (object.HasMember("number")) {
        const auto& n = object["number"];
        if (!n.IsInt()) return "\"number\" is not an integer";
        out.number = n.GetInt();
    }

    if (!object.HasMember("contents")) return "has no \"contents\"";
    const auto& contents = object["contents"];
    if (!contents.IsArray()) return "\"contents\" is not an array";
    const int length = static_cast<int>(contents.Size());
    if (length != 9 && length != 16 && length != 25) {
        if (length < 9) return "\"contents\" has " + std::to_string(length) + " elements; a board needs 9, 16 or 25";
        return "\"contents\" has " + std::to_string(length) +
               " elements; the game would read a 3 x 3 board from the first 9";
    }
    out.side = length == 25 ? 5 : length == 16 ? 4 : 3;

    for (int e = 0; e < length; ++e) {
        // Element 0 is the top-left cell.
        const int cell = (out.side - 1 - e / out.side) * out.side + e % out.side;
        const auto& v = contents[e];
        int value = 0;
        Kind kind = Kind::Light;
        if (v.IsInt()) {
            value = v.GetInt();
        } else if (v.IsString()) {
            const std::string s = v.GetString();
            if (!parsePlainInt(s, value)) {
                int rest = 0;
                const bool prefixed = s.size() >= 2 && (s[0] == 'b' || s[0] == 'd') &&
                                      parsePlainInt(s.substr(1), rest);
                if (!prefixed)
                    return "contents[" + std::to_string(e) + "] is " + elementText(v) +
                           "; expected a number, \"b<number>\" or \"d<number>\"";
                if (mode == Mode::Classic)
                    return "contents[" + std::to_string(e) + "] is " + elementText(v) +
                           "; classic levels hold plain numbers";
                value = rest;
                kind = s[0] == 'b' ? Kind::Dark : Kind::Dead;
            }
        } else {
            return "contents[" + std::to_string(e) + "] is " + elementText(v) + ", not a number or a value string";
        }
        if (!inRange(value))
            return "contents[" + std::to_string(e) + "] value " + std::to_string(value) + " is outside " +
                   std::to_string(kMinValue) + ".." + std::to_string(kMaxValue);
        out.value[cell] = static_cast<int16_t>(value);
        out.kind[cell] = kind;
    }

    // Without "initialSelected" the game starts at row 0, column 2.
    int startRow = 0, startCol = 2;
    if (object.HasMember("initialSelected")) {
        const auto& sel = object["initialSelected"];
        if (!sel.IsObject()) return "\"initialSelected\" is not an object";
        if (!sel.HasMember("x") || !sel.HasMember("y")) return "\"initialSelected\" lacks \"x\" or \"y\"";
        if (!sel["x"].IsInt() || !sel["y"].IsInt()) return "\"initialSelected\" \"x\" and \"y\" must be integers";
        // Compared before any arithmetic: a y of INT_MIN would overflow side - 1 - y.
        const int x = sel["x"].GetInt(), y = sel["y"].GetInt();
        if (x < 0 || y < 0 || x >= out.side || y >= out.side) return "the start cell lies outside the board";
        startCol = x;
        startRow = out.side - 1 - y;
    }
    if (startRow < 0 || startCol < 0 || startRow >= out.side || startCol >= out.side)
        return "the start cell lies outside the board";
    out.start = startRow * out.side + startCol;
    if (out.kind[out.start] == Kind::Dead) return "the start cell is a dead cell";

    if (object.HasMember("par")) {
        const auto& p = object["par"];
        if (!p.IsInt() || p.GetInt() < 0) return "\"par\" is not a non-negative integer";
        out.par = p.GetInt();
    }
    if (object.HasMember("solution")) {
        const auto& s = object["solution"];
        if (!s.IsString()) return "\"solution\" is not a string";
        out.solution = s.GetString();
        for (char c : out.solution)
            if (dirFromLetter(c) == None) return "\"solution\" holds a letter other than R, L, U and D";
    }
    return "";
}

std::string levelToJson(const Level& level) {
    std::string s = "{\"number\":" + std::to_string(level.number) + ",\"contents\":[";
    for (int e = 0; e < level.cells(); ++e) {
        const int cell = (level.side - 1 - e / level.side) * level.side + e % level.side;
        if (e) s += ',';
        const std::string v = std::to_string(level.value[cell]);
        switch (level.kind[cell]) {
            case Kind::Light: s += v; break;
            case Kind::Dark: s += "\"b" + v + "\""; break;
            case Kind::Dead: s += "\"d" + v + "\""; break;
        }
    }
    s += "],\"initialSelected\":{\"x\":" + std::to_string(level.startX()) +
         ",\"y\":" + std::to_string(level.startY()) + "}";
    if (level.par >= 0) s += ",\"par\":" + std::to_string(level.par);
    if (level.par >= 0 || !level.solution.empty()) s += ",\"solution\":\"" + level.solution + "\"";
    s += "}";
    return s;
}

Level transformLevel(const Level& level, int symmetry) {
    Level t = level;
    const int n = level.side - 1;
    auto map = [&](int i) {
        int r = level.row(i), c = level.col(i);
        // Rotate (symmetry & 3) quarter turns, then mirror when bit 2 is set.
        for (int k = 0; k < (symmetry & 3); ++k) {
            const int nr = c, nc = n - r;
            r = nr;
            c = nc;
        }
        if (symmetry & 4) c = n - c;
        return r * level.side + c;
    };
    for (int i = 0; i < level.cells(); ++i) {
        const int j = map(i);
        t.value[j] = level.value[i];
        t.kind[j] = level.kind[i];
    }
    t.start = map(level.start);
    t.solution.clear();
    t.par = -1;
    return t;
}

std::string canonicalKey(const Level& level) {
    int low = kMaxValue;
    for (int i = 0; i < level.cells(); ++i)
        if (level.kind[i] != Kind::Dead) low = std::min<int>(low, level.value[i]);
    std::string best;
    for (int s = 0; s < 8; ++s) {
        const Level t = transformLevel(level, s);
        std::string key = std::to_string(t.side) + ":" + std::to_string(t.start) + ":";
        for (int i = 0; i < t.cells(); ++i) {
            // Both rule sets only compare values, so a board shifted by a
            // constant is the same puzzle; a dead cell's value never counts.
            const int v = t.kind[i] == Kind::Dead ? 0 : t.value[i] - low;
            key += std::to_string(v);
            key += "ldx"[static_cast<int>(t.kind[i])];
        }
        if (best.empty() || key < best) best = key;
    }
    return best;
}

}  // namespace levelkit
