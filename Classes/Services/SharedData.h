#pragma once
// Carries the "new levels are coming" flag from a play screen back to the
// level-select screen. Process-wide, never persisted.
#include <memory>

#include "base/Ref.h"

class SharedData : public engine::Ref {
public:
    static std::shared_ptr<SharedData> getInstance();
    // Drops the instance so the next getInstance() starts fresh (tests).
    static void destroyInstance();

    bool showNewLevelsComing = false;
};
