#pragma once
// Where levelkit writes a level file, and how: never over what it read or
// over a file that holds something else, through links as the game's store
// writes, and never leaving a partial file behind.
#include <string>

namespace levelkit {

// The file a path names once every symbolic link on the way is followed (a
// link to a missing file names that file). The game's settings store
// resolves its path the same way, so a link means the same to both.
std::string followLinks(const std::string& path);

// "" when a command may write a level file to out; otherwise one line saying
// why not. Refused always: out is the same file as input (when given, also
// through links, other paths or hard links), or out is no regular file.
// Refused unless force: out exists and is no level catalogue (a JSON array
// of level records); an empty file holds nothing to lose and is accepted.
std::string refuseOutput(const std::string& out, const std::string& input, bool force);

// Writes text to a new temporary file beside the file path resolves to
// (created exclusively, never through a link), syncs it, renames it over
// that file and syncs the folder. A link at path stays a link; the file
// keeps its permissions. On failure the temporary file is gone, the target
// untouched, and error says why.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace levelkit
