#include "Import.h"

#include <map>

#include "Catalogue.h"
#include "Solver.h"
#include "base/Json.h"

namespace levelkit {

const char* composedKey(Mode mode) { return mode == Mode::Gold ? "composedLevelsMode2" : "composedLevels"; }

bool importComposed(const std::string& settingsPath, Mode mode, ImportResult& result, std::string& error) {
    result = ImportResult{};
    std::string text;
    if (!readTextFile(settingsPath, text, error)) return false;
    // Read as leniently as the game reads its store, so the tool sees the
    // levels the designer saw.
    rapidjson::Document settings;
    std::string why;
    if (!engine::parseJson(text, settings, &why)) {
        error = settingsPath + ": not a settings file: it does not parse as JSON (" + why + ")";
        return false;
    }
    if (!settings.IsObject()) {
        error = settingsPath + ": not a settings file: the top level is not an object";
        return false;
    }
    const char* key = composedKey(mode);
    const char* modeName = mode == Mode::Gold ? "gold" : "classic";
    auto it = settings.FindMember(key);
    if (it == settings.MemberEnd() || !it->value.IsString() || it->value.GetStringLength() == 0) {
        error = settingsPath + ": no composed " + modeName + " levels (\"" + key + "\" is " +
                (it == settings.MemberEnd() ? "absent"
                 : it->value.IsString()     ? "empty"
                                            : "not a string") +
                ")";
        return false;
    }
    rapidjson::Document list;
    const std::string stored(it->value.GetString(), it->value.GetStringLength());
    if (!engine::parseJson("[" + stored + "]", list, &why)) {
        error = settingsPath + ": the composed levels under \"" + key + "\" do not parse (" + why + ")";
        return false;
    }
    result.composed = static_cast<int>(list.Size());
    std::map<std::string, int> seen;  // canonical key -> position
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        const std::string name = "composed level " + std::to_string(position);
        Level level;
        std::string problem = parseLevel(list[i], mode, level);
        if (problem.empty()) {
            const SolveResult r = solve(level, mode);
            if (r.status == SolveStatus::AlreadyWon)
                problem = "is already won";
            else if (r.status != SolveStatus::Solved)
                problem =
                    std::string("cannot be solved within the solver's bounds (") + statusText(r.status) + ")";
            else {
                level.par = r.par;
                level.solution = r.solution;
            }
        }
        if (problem.empty()) {
            const auto [at, fresh] = seen.emplace(canonicalKey(level), position);
            if (!fresh) problem = "is the same puzzle as composed level " + std::to_string(at->second);
        }
        if (!problem.empty()) {
            result.leftOut.push_back(name + " " + problem + "; left out");
            continue;
        }
        level.number = static_cast<int>(result.levels.size()) + 1;
        result.levels.push_back(level);
    }
    return true;
}

}  // namespace levelkit
