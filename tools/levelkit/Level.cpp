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

// The digits of a plain or prefixed decimal ("b-12" has 2).
size_t digitsOf(const char* s, size_t length) {
    size_t digits = 0;
    for (size_t i = 0; i < length; ++i) digits += s[i] >= '0' && s[i] <= '9';
    return digits;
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
    using puzzle::record::Form;
    using puzzle::record::Odd;
    out = Level{};
    // The game's own reading; what follows refuses every place where the
    // record is not plainly what the game reads, or cannot be played.
    const puzzle::record::Record record = puzzle::record::read(object);
    if (record.has(Odd::NotAnObject)) return "is not a JSON object";
    if (record.has(Odd::NumberNotInteger)) return "\"number\" is not an integer";
    out.number = record.number.value_or(0);

    if (record.has(Odd::NoContents)) return "has no \"contents\"";
    if (record.has(Odd::ContentsNotArray)) return "\"contents\" is not an array";
    const int length = static_cast<int>(record.contents.size());
    if (record.has(Odd::ContentsLength)) {
        if (length < 9) return "\"contents\" has " + std::to_string(length) + " elements; a board needs 9, 16 or 25";
        return "\"contents\" has " + std::to_string(length) +
               " elements; the game would read a 3 x 3 board from the first 9";
    }
    out.side = record.layout.side;

    const rapidjson::Value& contents = object.FindMember("contents")->value;
    for (int e = 0; e < length; ++e) {
        const puzzle::record::Cell& cell = record.contents[e];
        const rapidjson::Value& v = contents[static_cast<rapidjson::SizeType>(e)];
        if (cell.form == Form::None)
            return "contents[" + std::to_string(e) + "] is " + elementText(v) + ", not a number or a value string";
        // Values of more than four digits are no level's.
        const bool plain = (cell.form == Form::Decimal || cell.form == Form::Prefixed) &&
                           digitsOf(v.GetString(), v.GetStringLength()) <= 4;
        if (cell.form != Form::Int && !plain)
            return "contents[" + std::to_string(e) + "] is " + elementText(v) +
                   "; expected a number, \"b<number>\" or \"d<number>\"";
        if (cell.form == Form::Prefixed && mode == Mode::Classic)
            return "contents[" + std::to_string(e) + "] is " + elementText(v) + "; classic levels hold plain numbers";
        if (!inRange(cell.value))
            return "contents[" + std::to_string(e) + "] value " + std::to_string(cell.value) + " is outside " +
                   std::to_string(kMinValue) + ".." + std::to_string(kMaxValue);
    }
    for (int i = 0; i < out.cells(); ++i) {
        out.value[i] = static_cast<int16_t>(record.layout.value[i]);
        out.kind[i] = record.layout.kind[i];
    }

    // Without "initialSelected" the game starts at row 0, column 2.
    if (record.has(Odd::StartNotObject)) return "\"initialSelected\" is not an object";
    if (record.has(Odd::StartLacksXY)) return "\"initialSelected\" lacks \"x\" or \"y\"";
    if (record.has(Odd::StartNotIntegers)) return "\"initialSelected\" \"x\" and \"y\" must be integers";
    if (record.has(Odd::StartOutside)) return "the start cell lies outside the board";
    out.start = record.layout.start;
    if (out.kind[out.start] == Kind::Dead) return "the start cell is a dead cell";

    if (record.has(Odd::ParNotInteger) || (record.par && *record.par < 0))
        return "\"par\" is not a non-negative integer";
    out.par = record.par.value_or(-1);
    if (record.has(Odd::SolutionNotString)) return "\"solution\" is not a string";
    if (record.solution) {
        out.solution = *record.solution;
        for (char c : out.solution)
            if (dirFromLetter(c) == None) return "\"solution\" holds a letter other than R, L, U and D";
    }
    return "";
}

std::string levelToJson(const Level& level) {
    puzzle::record::Record record;
    record.layout.side = level.side;
    record.layout.start = level.start;
    for (int i = 0; i < level.cells(); ++i) {
        record.layout.value[i] = level.value[i];
        record.layout.kind[i] = level.kind[i];
    }
    record.number = level.number;
    if (level.par >= 0) record.par = level.par;
    if (level.par >= 0 || !level.solution.empty()) record.solution = level.solution;
    return puzzle::record::write(record);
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
