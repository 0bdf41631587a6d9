#pragma once
// Classic rules: a swipe moves the marker to the neighbour and raises it by
// one; the level is won when every tile holds the same value.
#include <functional>
#include <memory>
#include <string>

#include "Board/Board.h"
#include "Board/TrelvoTile.h"
#include "Rules/PuzzleTypes.h"
#include "actions/Action.h"

// Carries the direction of a forward move from its start to its completion.
// Never run.
class TileMoveContainer : public engine::ActionInterval {
public:
    static TileMoveContainer* create(direction d);
    void update(float) override {}
    direction dir = DIRECTION_NONE;
};

class LevelLogic {
public:
    using StepCallback = std::function<void(int, direction)>;

    LevelLogic(Board* board, StepCallback stepCallback);
    LevelLogic();  // for the gold rules, which fill every field
    virtual ~LevelLogic();
    LevelLogic(const LevelLogic&) = delete;
    LevelLogic& operator=(const LevelLogic&) = delete;

    virtual bool didwin();
    virtual void swipe(direction d);
    virtual void undoSwipe(direction d);
    virtual void doWinActionForAllTiles();

    TrelvoTile* findTilesNear(tilePosition position, direction d);
    int getHighestTileValue();
    void excludeHighestTiles(bool mark);
    void incDecreaseCallback();
    void moveBoardUp();
    void setAllTilesValuesTo(const std::string& text);
    bool isBusy() const { return busy; }

    static constexpr float kForwardMoveTime = 0.15f;
    static constexpr float kUndoMoveTime = 0.1f;
    static constexpr float kMoveEaseRate = 1.2f;
    static constexpr int kMarkerMoveTag = 0x4d4f;  // the marker's move on the border

    Board* board = nullptr;  // not owned
    int stepCount = 0;
    bool busy = false;
    StepCallback stepCallback;

protected:
    TileMoveContainer* moveInProgress = nullptr;  // owned

    // Every tile, rows outer from row 0, columns inner from column 0.
    template <class F>
    void forEachTile(F&& f) {
        if (!board) return;
        for (TrelvoTile* t : board->getTilesInCellOrder())
            if (t) f(t);
    }
    // Starts the marker's move to target; a forward move completes the step.
    void runMarkerMove(TrelvoTile* target, float duration, bool forward);
    void completeForwardStep();
    void clearBusy();
    void startMoveInProgress(direction d);
    // Wraps a member call so it is skipped once this object is gone.
    std::function<void()> guarded(void (LevelLogic::*member)());

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
