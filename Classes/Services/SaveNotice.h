#pragma once
// The one line a screen shows when the settings store could not keep what
// the player did, worded after why it failed.
#include <string>

#include "services/Settings.h"

class SaveNotice {
public:
    // "<what>: the disk is full" and the like; what is "Not saved",
    // "Nothing deleted", ...
    static std::string lineFor(const char* what, engine::Settings::Failure failure);
    // For the context store's last failure.
    static std::string notSavedLine();
};
