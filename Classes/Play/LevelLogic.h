#pragma once
// Classic rules on the board: a swipe moves the marker to the neighbour and
// raises it by one; the level is won when every tile holds the same value.
// The rules object holds the puzzle's state, applies each move to it, then
// animates the tiles from the old state to the new one.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Data/PuzzleTypes.h"
#include "Play/Board.h"
#include "Play/TrelvoTile.h"
#include "Services/AudioManager.h"
#include "actions/Action.h"
#include "base/Ref.h"
#include "core/ClassicBoard.h"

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
    // A forward move is animating; its step is not counted yet.
    bool hasMoveInProgress() const { return moveInProgress != nullptr; }
    // A move or undo that arrives while one animates is not lost: the one
    // animating jumps to its end (values landed, step counted and reported)
    // so the new one starts from there. True when the rules are then free;
    // false once the level is won.
    bool finishMove();

    // The state the rules decide on, loaded from the level's data (or the
    // editor's layout) and moved on by each turn; the tiles show it once
    // their animations have landed.
    const puzzle::Position<int>& getPosition();
    // The board as the rules hold it, as a level would start from it.
    puzzle::Layout<int> getLayout();

    static constexpr float kForwardMoveTime = 0.15f;
    static constexpr float kUndoMoveTime = 0.1f;
    static constexpr float kMoveEaseRate = 1.2f;
    static constexpr int kMarkerMoveTag = 0x4d4f;  // the marker's move on the border

    Board* board = nullptr;  // not owned
    int stepCount = 0;
    bool busy = false;
    StepCallback stepCallback;
    // Called when an undo's move has landed.
    std::function<void()> idleCallback;

    // Starts the rules from layout on the board's present tiles, which
    // already show it (a fresh or reloaded board). Nothing moves when the
    // board's tiles do not match the layout.
    void loadLayout(const puzzle::Layout<int>& layout);
    // As loadLayout, and the tiles are set to show it (an editor's layout).
    void showLayout(const puzzle::Layout<int>& layout);
    // Rebuilds the board from data (a restart) and starts the rules from its
    // start layout, in one call: the rules never hold the old tiles.
    void reloadBoard(BoardData* data);

protected:
    // The mode's state as the level starts.
    virtual void loadState(const puzzle::Layout<int>& layout);
    virtual const puzzle::Position<int>& position() const { return classic; }
    virtual puzzle::Kind kindAt(int) const { return puzzle::Kind::Light; }
    // The cell whose tile shows the marker: none once the win took it away.
    int markerCell() const { return ended ? -1 : position().pos; }
    int cellOf(const TrelvoTile* tile) const;

    // Whether d would move the marker from the state the rules hold.
    virtual bool canStep(direction d) const;
    // The start of a forward move: a running one is finished first, unless
    // d goes nowhere (the running one then plays on).
    bool readyForStep(direction d);
    // Starts the marker's move to target; a forward move completes the step.
    void runMarkerMove(TrelvoTile* target, float duration, bool forward);
    void completeForwardStep();
    void clearBusy();
    void startMoveInProgress(direction d);
    // Tells the board the state the rules now hold, which its tiles are
    // about to show.
    void tellBoard();
    // Wraps a member call so it is skipped once this object is gone.
    std::function<void()> guarded(void (LevelLogic::*member)());

    engine::RefPtr<TileMoveContainer> moveInProgress;
    // The board's tiles by cell, taken at the last load; children of the board.
    std::array<TrelvoTile*, puzzle::kMaxCells> tiles{};
    bool ended = false;

private:
    puzzle::ClassicBoard<int> classic;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

protected:
    // The game's services it uses, taken from the engine context as it is made.
    std::shared_ptr<AudioManager> audioManager = AudioManager::getInstance();
};
