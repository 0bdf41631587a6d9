#pragma once
// Carries the "new levels are coming" flag from a play screen back to the
// level-select screen. One per engine context, never persisted.
#include <memory>

struct SharedData {
    // The one installed in the engine context (installGameServices); never
    // makes one: with none, logs one line and aborts.
    static std::shared_ptr<SharedData> getInstance();
    // Installs a fresh one, so the flag starts down again (tests).
    static void destroyInstance();

    bool showNewLevelsComing = false;
};
