#include "Import.h"

#include <map>
#include <utility>

#include "Catalogue.h"
#include "json/Json.h"
#include "record/SettingsKeys.h"

namespace levelkit {

const char* composedKey(Mode mode) {
    return mode == Mode::Gold ? SettingsKeys::composedLevelsMode2.name : SettingsKeys::composedLevels.name;
}

bool importComposed(const std::string& settingsPath, Mode mode, ImportResult& result, std::string& error,
                    const ImportOptions& options) {
    result = ImportResult{};
    std::string text;
    if (!readTextFile(settingsPath, text, error)) return false;
    return importComposedText(text, settingsPath, mode, result, error, options);
}

bool importComposedText(const std::string& text, const std::string& name, Mode mode, ImportResult& result,
                        std::string& error, const ImportOptions& options) {
    result = ImportResult{};
    // Read as leniently as the game reads its store, so the tool sees the
    // levels the designer saw.
    rapidjson::Document settings;
    std::string why;
    if (!json::parse(text, settings, &why)) {
        error = name + ": not a settings file: it does not parse as JSON (" + why + ")";
        return false;
    }
    if (!settings.IsObject()) {
        error = name + ": not a settings file: the top level is not an object";
        return false;
    }
    const char* key = composedKey(mode);
    const char* modeName = mode == Mode::Gold ? "gold" : "classic";
    auto it = settings.FindMember(key);
    if (it == settings.MemberEnd() || !it->value.IsString() || it->value.GetStringLength() == 0) {
        error = name + ": no composed " + modeName + " levels (\"" + key + "\" is " +
                (it == settings.MemberEnd() ? "absent"
                 : it->value.IsString()     ? "empty"
                                            : "not a string") +
                ")";
        return false;
    }
    rapidjson::Document list;
    std::string wrapped = "[";
    wrapped.append(it->value.GetString(), it->value.GetStringLength());
    wrapped += "]";
    settings = rapidjson::Document();  // the list is all that is needed from here on
    if (!json::parse(wrapped, list, &why)) {
        error = name + ": the composed levels under \"" + key + "\" do not parse (" + why + ")";
        return false;
    }
    wrapped = std::string();
    result.composed = static_cast<int>(list.Size());
    // Canonical key -> the first position of that puzzle and why it was left
    // out ("" when imported): a repeat is never solved twice.
    std::map<std::string, std::pair<int, std::string>> seen;
    ImportProgress progress{0, result.composed, 0, 0};
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        Level level;
        std::string problem = parseLevel(list[i], mode, level);
        if (problem.empty()) {
            const std::string canonical = canonicalKey(level);
            auto [at, fresh] = seen.try_emplace(canonical, position, "");
            if (!fresh) {
                problem = "is the same puzzle as composed level " + std::to_string(at->second.first);
                if (!at->second.second.empty()) problem += ", which " + at->second.second;
            } else {
                const SolveResult r = solve(level, mode, options.limits);
                if (r.status == SolveStatus::AlreadyWon)
                    problem = "is already won";
                else if (r.status != SolveStatus::Solved)
                    problem = std::string("cannot be solved within the solver's bounds (") +
                              statusText(r.status) + ")";
                else {
                    level.par = r.par;
                    level.solution = r.solution;
                }
                at->second.second = problem;
            }
        }
        if (!problem.empty()) {
            if (result.leftOutCount < kLeftOutShown)
                result.leftOut.push_back("composed level " + std::to_string(position) + " " + problem +
                                         "; left out");
            ++result.leftOutCount;
        } else {
            level.number = static_cast<int>(result.levels.size()) + 1;
            result.levels.push_back(level);
        }
        progress.done = position;
        progress.imported = static_cast<int>(result.levels.size());
        progress.leftOut = result.leftOutCount;
        if (options.progress) options.progress(progress);
    }
    return true;
}

}  // namespace levelkit
