#pragma once
// Every key of the settings store, with the one type its value has. The
// game, its tools and its tests name a key only from here; a new setting is
// one line here and the code that uses it.
//
// A key's name is the text stored in the player's file: changing one loses
// what was stored under it. The store reads a key only as its own type (a
// value of another type reads as absent), and takes a key from here only as
// that type, so a key read as another type does not compile. Where a key
// names the value a data model loads (DATA_SOURCE_SETTINGS), .name is the
// model's path.
#include <string>

template <class T>
struct SettingsKey {
    using type = T;
    const char* name;
};

namespace SettingsKeys {

// Passed levels of the classic and gold mode: catalogue indexes joined by
// commas, in the order first passed.
inline constexpr SettingsKey<std::string> lpass{"lpass"};
inline constexpr SettingsKey<std::string> lpass_mode2{"lpass_mode2"};
// Levels won in their fewest moves without a hint, as the passed levels.
inline constexpr SettingsKey<std::string> lpar{"lpar"};
inline constexpr SettingsKey<std::string> lpar_mode2{"lpar_mode2"};
// Sound effects on.
inline constexpr SettingsKey<bool> Sounds{"Sounds"};
// The classic and the gold tutorial were completed.
inline constexpr SettingsKey<bool> tutorial{"tutorial"};
inline constexpr SettingsKey<bool> tutorialMode2{"tutorialMode2"};
// The gold mode has been played; ends the gold offers.
inline constexpr SettingsKey<bool> hardModeDidPlayed{"hardModeDidPlayed"};
// Wins counted towards the next gold offer; the first offer was made.
inline constexpr SettingsKey<int> numOfPassedLevelsKey{"numOfPassedLevelsKey"};
inline constexpr SettingsKey<bool> firstHardModeOffer{"firstHardModeOffer"};
// A rate link was used, which ends the rate offers; wins counted towards the
// next rate offer.
inline constexpr SettingsKey<bool> offerRateGame{"offerRateGame"};
inline constexpr SettingsKey<int> offerGameCounter{"offerGameCounter"};
// Composed classic and gold level records: compact JSON joined by commas,
// without brackets.
inline constexpr SettingsKey<std::string> composedLevels{"composedLevels"};
inline constexpr SettingsKey<std::string> composedLevelsMode2{"composedLevelsMode2"};
// The chapter number a win has just opened in the classic and gold mode, 0
// when none waits: the level select says so once, then clears it.
inline constexpr SettingsKey<int> chapterOpened{"chapterOpened"};
inline constexpr SettingsKey<int> chapterOpened_mode2{"chapterOpened_mode2"};
// The levels in progress of the classic and gold mode: a JSON object from
// the catalogue index to the position, undo history, move count and hint
// flag of the game left there. Gone when the level is won or restarted.
inline constexpr SettingsKey<std::string> keptLevels{"keptLevels"};
inline constexpr SettingsKey<std::string> keptLevels_mode2{"keptLevels_mode2"};
// The day's puzzles played: one entry per UTC day and mode ("day,c|g,flags,
// moves" joined by semicolons, flags of p played, w won, f perfect), and the
// best streak ever reached ("best,N").
inline constexpr SettingsKey<std::string> dailyResults{"dailyResults"};

}  // namespace SettingsKeys
