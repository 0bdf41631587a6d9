/*
 * Plays moves on the board: the active marker slides to a neighbour, whose value rises by one, and
 * an undo slides it back and lowers the value it leaves. Both set busy while the marker action
 * runs and refuse to start when it is set. The action's closing callback clears it, and after a
 * forward move also counts the step and reports it. The rest finds and marks the highest tiles,
 * tests for a win and plays the ending.
 */
#include "Rules/LevelLogic.h"

#include "Services/AudioManager.h"

TileMoveContainer* TileMoveContainer::create(direction d) {
    auto* container = new TileMoveContainer();
    container->dir = d;
    // The container is autoreleased, so whoever keeps it past the current pool must retain it, as
    // startMoveInProgress does.
    container->autorelease();
    return container;
}

LevelLogic::LevelLogic(Board* b, StepCallback callback) : board(b), stepCallback(std::move(callback)) {}

LevelLogic::LevelLogic() = default;

LevelLogic::~LevelLogic() {
    if (moveInProgress) moveInProgress->release();
}

std::function<void()> LevelLogic::guarded(void (LevelLogic::*member)()) {
    // The marker's action can finish after this object is gone. The weak pointer then no longer
    // locks, and the raw this is not touched.
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, member] {
        if (alive.lock()) (this->*member)();
    };
}

TrelvoTile* LevelLogic::findTilesNear(tilePosition position, direction d) {
    if (!board || !board->getBoardData()) return nullptr;
    const tilePosition p = neighbourPosition(position, d);
    if (p.column < 0 || p.row < 0 || p.row >= board->getBoardData()->getNumberOfRows() ||
        p.column >= board->getBoardData()->getNumberOfColumns())
        return nullptr;
    return board->getTileAt(p);
}

// Forward moves are eased and end in completeForwardStep; undo moves run linearly and end in
// clearBusy, so they neither count nor report a step. Clearing busy is left to that last callback,
// so stopping the sequence early would leave input blocked.
void LevelLogic::runMarkerMove(TrelvoTile* target, float duration, bool forward) {
    engine::ActionInterval* move = engine::MoveTo::create(duration, target->getPosition());
    if (forward) move = engine::EaseInOut::create(move, kMoveEaseRate);
    engine::CallFunc* done = forward ? engine::CallFunc::create(guarded(&LevelLogic::completeForwardStep))
                                     : engine::CallFunc::create(guarded(&LevelLogic::clearBusy));
    engine::Sequence* seq = engine::Sequence::create(move, done);
    seq->setTag(kMarkerMoveTag);
    busy = true;
    board->getActiveTileBorder()->runAction(seq);
}

void LevelLogic::clearBusy() { busy = false; }

void LevelLogic::completeForwardStep() {
    // Cleared before the report, otherwise a swipe made from inside stepCallback would be refused.
    busy = false;
    ++stepCount;
    // Copied out first, since the release below may free the container.
    const direction d = moveInProgress ? moveInProgress->dir : DIRECTION_NONE;
    // Forgotten before the report: the callback may start the next move.
    if (moveInProgress) {
        moveInProgress->release();
        moveInProgress = nullptr;
    }
    if (stepCallback) stepCallback(stepCount, d);
}

void LevelLogic::startMoveInProgress(direction d) {
    if (moveInProgress) moveInProgress->release();
    moveInProgress = TileMoveContainer::create(d);
    moveInProgress->retain();
}

void LevelLogic::swipe(direction d) {
    if (busy || !board) return;
    TrelvoTile* a = board->getActiveTile();
    if (!a) return;
    TrelvoTile* n = findTilesNear(a->getTilePosition(), d);
    if (!n || n == a) return;  // a value outside 1-4 names no neighbour
    startMoveInProgress(d);
    runMarkerMove(n, kForwardMoveTime, true);
    const int v = n->getSettledValueInt();
    // Read before the value changes. With a highest of 5, a neighbour at 4 rises to tie it and one
    // at 5 rises to 6, so both get the flag; one at 3 only reaches 4 and does not.
    const int h = getHighestTileValue();
    if (v + 1 == h || v == h) n->highest = true;
    n->increaseAnimatedValueTo(v + 1);
    n->setActiveWitAnimated(true);
    a->setActiveWitAnimated(false);
    AudioManager::getInstance()->playSound(Audio::swipeSound);
}

// Here d points from the active tile back to the one the marker came from, the opposite of the
// swipe being undone. The active tile loses one, while the tile returned to keeps its value.
void LevelLogic::undoSwipe(direction d) {
    if (busy || d == DIRECTION_NONE || !board) return;
    TrelvoTile* a = board->getActiveTile();
    if (!a) return;
    TrelvoTile* n = findTilesNear(a->getTilePosition(), d);
    // Set before the decrease starts, so that the marks can be worked out again from the changed
    // values.
    a->setValueChangedCallback(guarded(&LevelLogic::incDecreaseCallback));
    if (!n || n == a) return;
    runMarkerMove(n, kUndoMoveTime, false);
    const int v = n->getSettledValueInt();
    const int h = getHighestTileValue();
    if (v + 1 == h || v == h) n->highest = true;
    a->decreaseAnimatedValueTo(a->getSettledValueInt() - 1);
    a->setActiveWitAnimated(false);
    n->setActiveWitAnimated(true);
    AudioManager::getInstance()->playSound(Audio::swipeSound);
}

int LevelLogic::getHighestTileValue() {
    // The first tile is taken whatever its value, so a board of only negative values gives its
    // true maximum; with no tiles the result is 0.
    bool first = true;
    int highest = 0;
    forEachTile([&](TrelvoTile* t) {
        const int v = t->getValueInt();
        if (first || v > highest) highest = v;
        first = false;
    });
    return highest;
}

void LevelLogic::excludeHighestTiles(bool mark) {
    // The maximum is found before any mark changes, and ties are all marked: values 3, 5, 5 mark
    // both fives. Passing false clears every mark.
    const int h = getHighestTileValue();
    forEachTile([&](TrelvoTile* t) {
        if (mark && t->getValueInt() == h) {
            t->markAsHighest(true);
            if (t->isActive()) t->setAsActiveAndHighest();
        } else {
            t->markAsHighest(false);
        }
    });
}

void LevelLogic::incDecreaseCallback() { excludeHighestTiles(true); }

bool LevelLogic::didwin() {
    if (!board) return false;
    TrelvoTile* corner = board->getTileAt(tilePosition(0, 0));
    if (!corner) return false;
    // There is no fixed goal value: the corner tile's value serves as reference, so all tiles at 4
    // win just as all at 7 do.
    const int w = corner->getValueInt();
    bool won = true;
    forEachTile([&](TrelvoTile* t) { won = won && t->getValueInt() == w; });
    return won;
}

void LevelLogic::doWinActionForAllTiles() {
    busy = true;  // for good: the level is over
    if (!board) return;
    board->getActiveTileBorder()->setVisible(false);
    forEachTile([](TrelvoTile* t) { t->runPassedLevelAction(); });
    moveBoardUp();
}

void LevelLogic::moveBoardUp() {
    if (!board) return;
    engine::Node* parent = board->getParent();
    if (!parent) return;
    // The board ends at the middle of the parent's box: 640 by 960 gives (320, 480).
    const engine::Size size = parent->getBoundingBox().size;
    board->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                              engine::MoveTo::create(0.1f, engine::Vec2(size.width / 2, size.height / 2))));
}

void LevelLogic::setAllTilesValuesTo(const std::string& text) {
    forEachTile([&](TrelvoTile* t) { t->getValueLabel()->setString(text); });
}
