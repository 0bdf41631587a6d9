#pragma once
// The scripted input driver's script: one command a line, '#' starts a
// comment. Coordinates are window pixels, origin at the top left.
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind { Wait, Tap, Swipe, Drag, Back, Shot, Key };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0;        // wait, drag
    float x1 = 0, y1 = 0;      // tap, swipe, drag start
    float x2 = 0, y2 = 0;      // drag end
    char direction = 0;        // swipe: 'r', 'l', 'u', 'd'
    float distance = -1;       // swipe: pixels; < 0 = 0.2 x the frame width
    std::string name;          // shot; key: the key's name as written (lower case)
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    bool ok = true;
    int errorLine = 0;
    std::string error;  // "line N: ..." when !ok
};

// Parses the whole script before anything runs, so a malformed line stops
// the run before any input is sent.
ScriptParseResult parseScript(const std::string& text);
