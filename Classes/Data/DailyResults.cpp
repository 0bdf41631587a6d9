#include "Data/DailyResults.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

#include "record/SettingsKeys.h"
#include "services/Settings.h"

namespace {

char modeLetter(GAME_MODE mode) { return mode == GAME_MODE_GOLD ? 'g' : 'c'; }

bool readInt(const std::string& text, long long& out) {
    if (text.empty() || text.size() > 18) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

// The longest run of consecutive days in a sorted set.
int longestRun(const std::set<int64_t>& days) {
    int best = 0, run = 0;
    int64_t last = 0;
    for (const int64_t d : days) {
        run = run > 0 && d == last + 1 ? run + 1 : 1;
        best = std::max(best, run);
        last = d;
    }
    return best;
}

}  // namespace

DailyResult DailyResults::result(int64_t day, GAME_MODE mode) const {
    auto it = results.find({day, mode});
    return it == results.end() ? DailyResult{} : it->second;
}

void DailyResults::markPlayed(int64_t day, GAME_MODE mode) { results[{day, mode}].played = true; }

void DailyResults::markWon(int64_t day, GAME_MODE mode, int moves, bool perfect) {
    DailyResult& r = results[{day, mode}];
    r.played = true;
    if (moves > 0 && (!r.won || moves < r.moves)) r.moves = moves;
    r.won = true;
    r.perfect = r.perfect || perfect;
    storedBest = std::max(storedBest, bestStreak());
}

bool DailyResults::dayWon(int64_t day) const {
    return result(day, GAME_MODE_CLASSIC).won || result(day, GAME_MODE_GOLD).won;
}

int DailyResults::currentStreak(int64_t today) const {
    int64_t day = dayWon(today) ? today : today - 1;
    int n = 0;
    while (dayWon(day)) {
        ++n;
        --day;
    }
    return n;
}

int DailyResults::bestStreak() const {
    std::set<int64_t> won;
    for (const auto& [key, r] : results)
        if (r.won) won.insert(key.first);
    return std::max(storedBest, longestRun(won));
}

std::string DailyResults::toText() const {
    std::string text;
    for (const auto& [key, r] : results) {
        if (!text.empty()) text += ';';
        text += std::to_string(key.first);
        text += ',';
        text += modeLetter(static_cast<GAME_MODE>(key.second));
        text += ',';
        if (r.played) text += 'p';
        if (r.won) text += 'w';
        if (r.perfect) text += 'f';
        text += ',';
        text += std::to_string(r.moves);
    }
    const int best = bestStreak();
    if (best > 0) {
        if (!text.empty()) text += ';';
        text += "best," + std::to_string(best);
    }
    return text;
}

DailyResults DailyResults::fromText(const std::string& text) {
    DailyResults out;
    for (const std::string& entry : split(text, ';')) {
        const std::vector<std::string> f = split(entry, ',');
        long long n = 0;
        if (f.size() == 2 && f[0] == "best") {
            if (readInt(f[1], n) && n > 0 && n < 1'000'000)
                out.storedBest = std::max(out.storedBest, static_cast<int>(n));
            continue;
        }
        if (f.size() != 4 || !readInt(f[0], n) || (f[1] != "c" && f[1] != "g")) continue;
        long long moves = 0;
        if (!readInt(f[3], moves) || moves < 0 || moves > 1'000'000) continue;
        const GAME_MODE mode = f[1] == "g" ? GAME_MODE_GOLD : GAME_MODE_CLASSIC;
        DailyResult& r = out.results[{static_cast<int64_t>(n), mode}];
        // A day written twice keeps the better of the two.
        const bool won = f[2].find('w') != std::string::npos;
        r.played = r.played || won || f[2].find('p') != std::string::npos;
        if (won && (!r.won || (moves > 0 && moves < r.moves))) r.moves = static_cast<int>(moves);
        r.won = r.won || won;
        r.perfect = r.perfect || (won && f[2].find('f') != std::string::npos);
    }
    return out;
}

DailyResults DailyResults::load() {
    engine::Settings* s = engine::Settings::getInstance();
    return s ? fromText(s->getStringForKey(SettingsKeys::dailyResults)) : DailyResults{};
}

bool DailyResults::save() const {
    engine::Settings* s = engine::Settings::getInstance();
    return s && s->setStringForKey(SettingsKeys::dailyResults, toText());
}
