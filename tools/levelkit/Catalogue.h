#pragma once
// Level files: reading with messages that name the file and the record (the
// writing is in Output.h).
#include <string>
#include <vector>

#include "Level.h"

namespace levelkit {

// The mode a file holds: gold when its name contains "mode2".
Mode modeForFile(const std::string& path);

// Reads a catalogue (a JSON array of level records). On failure returns
// false and sets error to "FILE: what" or "FILE: record I (number N): what".
bool loadCatalogue(const std::string& path, Mode mode, std::vector<Level>& levels, std::string& error);

// The whole of a regular file, or false with "FILE: why" in error.
bool readTextFile(const std::string& path, std::string& text, std::string& error);

// The catalogue text the game reads, one record a line.
std::string catalogueText(const std::vector<Level>& levels);

std::string recordName(int index, const Level& level);

}  // namespace levelkit
