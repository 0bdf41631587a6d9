#include "Script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "input/KeyBindings.h"

namespace {

bool toNumber(const std::string& token, double& out) {
    if (token.empty()) return false;
    char* end = nullptr;
    out = std::strtod(token.c_str(), &end);
    return end == token.c_str() + token.size() && std::isfinite(out);
}

bool toCoordinate(const std::string& token, float& out) {
    double v = 0;
    // Beyond this no window exists; it also keeps the float conversion exact enough.
    if (!toNumber(token, v) || std::fabs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

bool toSeconds(const std::string& token, double& out) {
    // A day of game time is more than any script needs and bounds the run.
    return toNumber(token, out) && out >= 0 && out <= 86400;
}

bool validShotName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

namespace {

// A line as quoted back in an error: at most kQuoted bytes, cut on a
// character boundary, with control bytes shown as '?', so a huge or binary
// line gives a readable message and never a terminal escape.
std::string quoted(const std::string& line) {
    constexpr std::size_t kQuoted = 80;
    std::size_t end = std::min(line.size(), kQuoted);
    while (end > 0 && end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    std::string out = line.substr(0, end);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    if (end < line.size()) out += "... (" + std::to_string(line.size()) + " bytes)";
    return out;
}

// Empty when the tokens make a command; otherwise what is wrong.
std::string parseLine(const std::vector<std::string>& t, ScriptCommand& c) {
    const std::string& verb = t[0];
    const std::size_t args = t.size() - 1;
    if (verb == "wait") {
        c.kind = ScriptCommand::Kind::Wait;
        if (args != 1 || !toSeconds(t[1], c.seconds)) return "expected: wait SECONDS";
    } else if (verb == "tap") {
        c.kind = ScriptCommand::Kind::Tap;
        if (args != 2 || !toCoordinate(t[1], c.x1) || !toCoordinate(t[2], c.y1)) return "expected: tap X Y";
    } else if (verb == "swipe") {
        c.kind = ScriptCommand::Kind::Swipe;
        const char* usage = "expected: swipe X Y right|left|up|down [DIST]";
        if (args < 3 || args > 4 || !toCoordinate(t[1], c.x1) || !toCoordinate(t[2], c.y1)) return usage;
        const std::string& d = t[3];
        if (d == "right") c.direction = 'r';
        else if (d == "left") c.direction = 'l';
        else if (d == "up") c.direction = 'u';
        else if (d == "down") c.direction = 'd';
        else return usage;
        if (args == 4 && (!toCoordinate(t[4], c.distance) || c.distance <= 0)) return usage;
    } else if (verb == "drag") {
        c.kind = ScriptCommand::Kind::Drag;
        if (args != 5 || !toCoordinate(t[1], c.x1) || !toCoordinate(t[2], c.y1) || !toCoordinate(t[3], c.x2) ||
            !toCoordinate(t[4], c.y2) || !toSeconds(t[5], c.seconds))
            return "expected: drag X1 Y1 X2 Y2 SECS";
    } else if (verb == "back") {
        c.kind = ScriptCommand::Kind::Back;
        if (args != 0) return "expected: back";
    } else if (verb == "key") {
        c.kind = ScriptCommand::Kind::Key;
        std::string name = args == 1 ? t[1] : "";
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (args != 1 || !engine::scriptKey(name)) return "expected: key NAME (" + engine::listedKeyNames() + ")";
        c.name = name;
    } else if (verb == "shot") {
        c.kind = ScriptCommand::Kind::Shot;
        if (args != 1 || !validShotName(t[1])) return "expected: shot NAME (letters, digits, '_', '-', '.')";
        c.name = t[1];
    } else {
        return "unknown command '" + quoted(verb) + "'";
    }
    return "";
}

}  // namespace

ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;
        ScriptCommand c;
        c.line = number;
        std::string problem = parseLine(tokens, c);
        if (!problem.empty()) {
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            result.ok = false;
            result.errorLine = number;
            result.error = "line " + std::to_string(number) + ": " + problem + " (got '" + quoted(raw) + "')";
            result.commands.clear();
            return result;
        }
        result.commands.push_back(c);
    }
    return result;
}
