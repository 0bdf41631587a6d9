#pragma once
// Small helpers shared by the levelkit suites.
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Cli.h"
#include "Level.h"

namespace lktest {

// A level from "contents" written top row first and "initialSelected".
inline levelkit::Level makeLevel(const std::string& contentsJson, int x, int y,
                                 levelkit::Mode mode = levelkit::Mode::Classic) {
    const std::string text =
        "{\"contents\":" + contentsJson + ",\"initialSelected\":{\"x\":" + std::to_string(x) +
        ",\"y\":" + std::to_string(y) + "}}";
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    levelkit::Level level;
    const std::string why = levelkit::parseLevel(doc, mode, level);
    if (!why.empty()) throw std::runtime_error(text + ": " + why);
    return level;
}

// The command line run in-process: its exit code and what it wrote.
struct CliRun {
    int code;
    std::string out, err;
};

inline CliRun cli(std::vector<std::string> args) {
    args.insert(args.begin(), "levelkit");
    std::ostringstream out, err;
    const int code = levelkit::runCli(args, out, err);
    return {code, out.str(), err.str()};
}

inline std::string resource(const std::string& name) { return std::string(QUENBO_RESOURCES_DIR) + "/" + name; }

}  // namespace lktest
