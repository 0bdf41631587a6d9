#pragma once
// The composer's levels, kept in the game's settings file, as proven level
// records ready for a level file.
#include <string>
#include <vector>

#include "Level.h"

namespace levelkit {

// The settings key the composer keeps a mode's levels under.
const char* composedKey(Mode mode);

struct ImportResult {
    int composed = 0;                  // records stored under the key
    std::vector<Level> levels;         // solved, numbered 1.., par and solution set
    std::vector<std::string> leftOut;  // one line per record left out
};

// Reads the settings file and proves every composed record of the mode. A
// record that does not read as a level, is already won, cannot be solved
// within the solver's bounds, or repeats an earlier one is left out with a
// line naming its position (1 = the first in the list, as the list shows
// it). False with error set when the file is no settings file or holds no
// composed levels of the mode.
bool importComposed(const std::string& settingsPath, Mode mode, ImportResult& result, std::string& error);

}  // namespace levelkit
