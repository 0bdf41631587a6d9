#pragma once
// The invisible strip above the board with Restart and Undo.
#include "Widgets/CenterViewTop.h"
#include "Widgets/MRButton.h"

class LevelCenterViewTop : public CenterViewTop {
public:
    static LevelCenterViewTop* createWithRect(const engine::Rect& rect);

    MRButton* getRestartButton();
    MRButton* getUndoButton();

protected:
    MRButton* undoButton = nullptr;
    MRButton* restartButton = nullptr;
};
