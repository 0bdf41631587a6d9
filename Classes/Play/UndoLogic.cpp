#include "Play/UndoLogic.h"

UndoLogic::~UndoLogic() = default;

void UndoLogic::didStepWithDirection(direction d) { steps.push_back(d); }

direction UndoLogic::getPresentUndoDirection() {
    if (steps.empty()) return DIRECTION_NONE;
    const direction undo = oppositeDirection(steps.back());
    steps.pop_back();
    return undo;
}
