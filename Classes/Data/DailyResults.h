#pragma once
// What the player did with the day's puzzles: per UTC day and mode whether
// it was played, won, won perfectly and in how few moves; the streak of
// days with a daily won, and the best streak. Kept in one settings value
// (SettingsKeys::dailyResults). A result is only ever improved, never lost:
// a clock set back, a gap, a second mode on the same day all keep what was
// stored.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Data/PuzzleTypes.h"

struct DailyResult {
    bool played = false;
    bool won = false;
    bool perfect = false;
    int moves = 0;  // the fewest of the wins, 0 before one
    friend bool operator==(const DailyResult&, const DailyResult&) = default;
};

class DailyResults {
public:
    // Days are numbered from 1970-01-01 (generator/Daily.h's dayNumber).
    DailyResult result(int64_t day, GAME_MODE mode) const;
    // Opened that day's puzzle.
    void markPlayed(int64_t day, GAME_MODE mode);
    // Won it: the fewest moves and any perfect win are kept.
    void markWon(int64_t day, GAME_MODE mode, int moves, bool perfect);
    // A day counts when a daily of either mode was won on it.
    bool dayWon(int64_t day) const;
    // Days won in a row up to today, or up to yesterday while today's is
    // still open. Days after today (a clock set back) do not count.
    int currentStreak(int64_t today) const;
    // The longest run of days won there ever was.
    int bestStreak() const;

    // The stored text and back; what does not read is passed over.
    std::string toText() const;
    static DailyResults fromText(const std::string& text);

    // The settings store's value; save is false when the store could not write.
    static DailyResults load();
    bool save() const;

    bool empty() const { return results.empty(); }

private:
    std::map<std::pair<int64_t, int>, DailyResult> results;
    int storedBest = 0;  // so a best streak outlives anything done to the days
};
