#pragma once
// A level left in progress: where the game stood, so opening the level again
// goes on from there. Kept per mode in one settings value, a JSON object from
// the catalogue index to the game:
//
//   {"7": {"position": {"contents": [...], "initialSelected": {...}},
//          "gold": [4, 5], "undo": "RRU", "moves": 3, "hint": false}}
//
// "position" is a level record (the rules core's codec) holding the values
// and the marker as they are now; "gold" the cells shown gold (gold mode);
// "undo" the forward steps, oldest first (R L U D). A kept game is trusted
// only when it still fits its level: taking every step back from the
// position must land exactly on the level's start.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/PuzzleTypes.h"
#include "core/Position.h"
#include "record/SettingsKeys.h"

struct KeptLevel {
    puzzle::Layout<int> position;  // start = the marker's cell
    uint32_t gold = 0;
    std::vector<direction> steps;
    int moves = 0;
    bool hintUsed = false;

    friend bool operator==(const KeptLevel&, const KeptLevel&);
};

namespace kept {

// The entry's JSON text.
std::string encode(const KeptLevel& level);
// The entry read back; nullopt (and why, when asked) for text that is not one.
std::optional<KeptLevel> decode(std::string_view text, std::string* why = nullptr);
// Whether the game can have come from `start` in `mode`: same board and
// kinds, the move count is the history's length, the gold lies on live
// cells, the steps taken back from the position reach the start exactly,
// and the position is not already won. why says what did not fit.
bool fitsLevel(const KeptLevel& level, const puzzle::Layout<int>& start, GAME_MODE mode,
               std::string* why = nullptr);

SettingsKey<std::string> keyFor(GAME_MODE mode);

}  // namespace kept

// The kept games of one mode in the settings store.
class KeptLevels {
public:
    explicit KeptLevels(GAME_MODE mode) : mode(mode) {}

    // The game kept for the level at `index`, when it fits the level's
    // start. One that does not (a changed catalogue, damaged text) is
    // dropped from the store with one log line naming `levelName`.
    std::optional<KeptLevel> take(int index, const puzzle::Layout<int>& start, const std::string& levelName);
    // False when the store could not write it.
    bool keep(int index, const KeptLevel& level);
    bool drop(int index);  // true also when nothing was kept
    bool has(int index) const;

private:
    GAME_MODE mode;
};
