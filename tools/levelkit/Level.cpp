#include "Level.h"

#include <algorithm>
#include <cstdio>

namespace levelkit {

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

}  // namespace levelkit
