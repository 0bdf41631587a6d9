#pragma once
// The directions of the forward steps taken, most recent last.
#include <utility>
#include <vector>

#include "Data/PuzzleTypes.h"

class UndoLogic {
public:
    UndoLogic() = default;
    virtual ~UndoLogic();

    void didStepWithDirection(direction d);
    bool canDoUndo() const { return !steps.empty(); }
    // The opposite of the last step, which is removed; DIRECTION_NONE when empty.
    direction getPresentUndoDirection();
    void eraseAllSteps() { steps.clear(); }
    std::size_t getNumberOfSteps() const { return steps.size(); }
    // The forward steps, oldest first; a kept level's history comes back in.
    const std::vector<direction>& getSteps() const { return steps; }
    void setSteps(std::vector<direction> kept) { steps = std::move(kept); }

private:
    std::vector<direction> steps;
};
