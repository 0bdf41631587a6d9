#pragma once
// A level that arrived as a code (a link's #play=, the desktop's --play):
// played at once, its par proven off the main thread, and kept in the
// composed list when the player asks. A code that holds no level gets the
// one line "This code is not a Quenbo level" on the main menu, and nothing
// is saved.
#include <string>

// Pushes the level's play screen; false (and the menu's line set) when the
// code holds no level.
bool openReceivedCode(const std::string& code);

// The header's title of a received level.
inline constexpr const char* kReceivedTitle = "Shared level";
