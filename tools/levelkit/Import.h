#pragma once
// The composer's levels, kept in the game's settings file, as proven level
// records ready for a level file.
#include <functional>
#include <string>
#include <vector>

#include "Level.h"
#include "Solver.h"

namespace levelkit {

// The settings key the composer keeps a mode's levels under.
const char* composedKey(Mode mode);

// Lines kept of the records left out; the rest are only counted, so a
// settings file of a million bad records neither floods the terminal nor
// fills the memory.
constexpr int kLeftOutShown = 20;

struct ImportResult {
    int composed = 0;                  // records stored under the key
    std::vector<Level> levels;         // solved, numbered 1.., par and solution set
    std::vector<std::string> leftOut;  // a line for each of the first kLeftOutShown records left out
    int leftOutCount = 0;              // all records left out
};

// Where an import is, after each record.
struct ImportProgress {
    int done = 0;   // records looked at
    int total = 0;  // records stored under the key
    int imported = 0;
    int leftOut = 0;
};

struct ImportOptions {
    std::function<void(const ImportProgress&)> progress;
    SolveLimits limits;
};

// Reads the settings file and proves every composed record of the mode. A
// record that does not read as a level, is already won, cannot be solved
// within the solver's bounds, or repeats an earlier one is left out with a
// line naming its position (1 = the first in the list, as the list shows
// it). False with error set when the file is no settings file or holds no
// composed levels of the mode.
bool importComposed(const std::string& settingsPath, Mode mode, ImportResult& result, std::string& error,
                    const ImportOptions& options = {});

// The same on a settings file's text; name stands for the file in messages.
bool importComposedText(const std::string& text, const std::string& name, Mode mode, ImportResult& result,
                        std::string& error, const ImportOptions& options = {});

}  // namespace levelkit
