#pragma once
// Carries the "new levels are coming" flag from a play screen back to the
// level-select screen, and the main menu's one-time notice. One per engine
// context, never persisted.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct SharedData {
    // The one installed in the engine context (installGameServices); never
    // makes one: with none, logs one line and aborts.
    static std::shared_ptr<SharedData> getInstance();
    // Installs a fresh one, so the flag starts down again (tests).
    static void destroyInstance();

    bool showNewLevelsComing = false;
    // A line the main menu shows once when it next comes up ("This code is
    // not a Quenbo level" for a link that holds none).
    std::string menuNotice;
    // The day the daily puzzles take as today (days since 1970-01-01);
    // unset: the UTC day of the clock. Set only by a host's test option.
    std::optional<int64_t> today;
};
