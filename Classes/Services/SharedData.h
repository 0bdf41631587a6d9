#pragma once
// Carries the "new levels are coming" flag from a play screen back to the
// level-select screen. One per engine context, never persisted.
#include <memory>

struct SharedData {
    // Made on the first call inside the engine context, gone with it.
    static std::shared_ptr<SharedData> getInstance();
    // Drops the instance so the next getInstance() starts fresh (tests).
    static void destroyInstance();

    bool showNewLevelsComing = false;
};
