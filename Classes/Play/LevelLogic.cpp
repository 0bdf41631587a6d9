#include "Play/LevelLogic.h"

#include <vector>

#include "Services/AudioManager.h"
#include "actions/ActionManager.h"
#include "scene/Director.h"

// The rules core numbers directions as the game does.
static_assert(int{DIRECTION_RIGHT} == puzzle::Right && int{DIRECTION_LEFT} == puzzle::Left &&
              int{DIRECTION_UP} == puzzle::Up && int{DIRECTION_DOWN} == puzzle::Down);

TileMoveContainer* TileMoveContainer::create(direction d) {
    auto* container = new TileMoveContainer();
    container->dir = d;
    container->autorelease();
    return container;
}

LevelLogic::LevelLogic(Board* b, StepCallback callback) : board(b), stepCallback(std::move(callback)) {
    if (board && board->getBoardData()) loadLayout(board->getBoardData()->getStartLayout());
}

LevelLogic::LevelLogic() = default;

LevelLogic::~LevelLogic() = default;

std::function<void()> LevelLogic::guarded(void (LevelLogic::*member)()) {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, member] {
        if (alive.lock()) (this->*member)();
    };
}

void LevelLogic::loadLayout(const puzzle::Layout<int>& layout) {
    ended = false;
    tiles.fill(nullptr);
    puzzle::Layout<int> l = layout;
    const int side = l.side;
    bool complete = board && side >= 1 && side <= puzzle::kMaxSide;
    if (complete) {
        const std::vector<TrelvoTile*> cells = board->getTilesInCellOrder();
        complete = cells.size() == static_cast<std::size_t>(side * side);
        for (int i = 0; complete && i < side * side; ++i)
            complete = (tiles[i] = cells[static_cast<std::size_t>(i)]);
    }
    if (!complete) {
        // Nothing moves on a board the layout does not fit.
        tiles.fill(nullptr);
        l.side = 0;
        l.start = -1;
    }
    loadState(l);
    tellBoard();
}

void LevelLogic::reloadBoard(BoardData* data) {
    tiles.fill(nullptr);
    if (!board || !data) return;
    board->setBoardData(data);
    loadLayout(data->getStartLayout());
}

void LevelLogic::showLayout(const puzzle::Layout<int>& layout) {
    if (board) board->showLayout(layout);
    loadLayout(layout);
}

void LevelLogic::loadState(const puzzle::Layout<int>& layout) { classic = puzzle::ClassicBoard<int>(layout); }

const puzzle::Position<int>& LevelLogic::getPosition() { return position(); }

void LevelLogic::tellBoard() {
    if (board) board->setShownLayout(getLayout());
}

puzzle::Layout<int> LevelLogic::getLayout() {
    const puzzle::Position<int>& p = getPosition();
    puzzle::Layout<int> layout;
    layout.side = p.grid.side;
    layout.start = p.pos;
    layout.value = p.v;
    for (int i = 0; i < p.grid.cells; ++i) layout.kind[i] = kindAt(i);
    return layout;
}

int LevelLogic::cellOf(const TrelvoTile* tile) const {
    if (!tile) return -1;
    const int side = position().grid.side;
    const tilePosition p = tile->getTilePosition();
    if (p.row < 0 || p.column < 0 || p.row >= side || p.column >= side) return -1;
    const int cell = p.row * side + p.column;
    return tiles[cell] == tile ? cell : -1;
}

TrelvoTile* LevelLogic::findTilesNear(tilePosition position, direction d) {
    const int side = this->position().grid.side;
    const tilePosition p = neighbourPosition(position, d);
    if (p.column < 0 || p.row < 0 || p.row >= side || p.column >= side) return nullptr;
    return tiles[p.row * side + p.column];
}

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

void LevelLogic::clearBusy() {
    busy = false;
    if (idleCallback) idleCallback();
}

void LevelLogic::completeForwardStep() {
    busy = false;
    ++stepCount;
    const direction d = moveInProgress ? moveInProgress->dir : DIRECTION_NONE;
    // Forgotten before the report: the callback may start the next move.
    moveInProgress.reset();
    if (stepCallback) stepCallback(stepCount, d);
}

bool LevelLogic::finishMove() {
    if (!busy) return true;
    if (!board || ended) return false;
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    // Values and tints first, as they land before the marker arrives; the
    // marker's own end then completes the step through the usual path.
    for (TrelvoTile* t : tiles)
        if (t) actions->finishActionsOfTarget(t->getValueLabel());
    if (engine::Action* marker = board->getActiveTileBorder()->getActionByTag(kMarkerMoveTag))
        actions->finishAction(marker);
    else {
        // Its move was taken away with the board: nothing left to wait for.
        busy = false;
        moveInProgress.reset();
    }
    return !busy;
}

bool LevelLogic::canStep(direction d) const {
    puzzle::ClassicBoard<int> probe = classic;
    return probe.turn(d).moved;
}

bool LevelLogic::readyForStep(direction d) {
    if (!board) return false;
    if (!busy) return true;
    return !ended && canStep(d) && finishMove();
}

void LevelLogic::startMoveInProgress(direction d) { moveInProgress = TileMoveContainer::create(d); }

void LevelLogic::swipe(direction d) {
    if (!readyForStep(d)) return;
    const int from = classic.pos;
    const int h = classic.highest();
    if (!classic.turn(d).moved) return;
    tellBoard();
    const int to = classic.pos;
    TrelvoTile* n = tiles[to];
    startMoveInProgress(d);
    runMarkerMove(n, kForwardMoveTime, true);
    const int v = classic.v[to] - 1;
    if (v + 1 == h || v == h) n->highest = true;
    n->increaseAnimatedValueTo(classic.v[to]);
    n->setActiveWitAnimated(true);
    tiles[from]->setActiveWitAnimated(false);
    audioManager->playSound(Audio::swipeSound);
}

void LevelLogic::undoSwipe(direction d) {
    if (d == DIRECTION_NONE || !finishMove()) return;
    const int from = classic.pos;
    if (from < 0) return;
    TrelvoTile* a = tiles[from];
    a->setValueChangedCallback(guarded(&LevelLogic::incDecreaseCallback));
    const int h = classic.highest();
    if (!classic.undoTurn(d).moved) return;
    tellBoard();
    TrelvoTile* n = tiles[classic.pos];
    runMarkerMove(n, kUndoMoveTime, false);
    const int v = classic.v[classic.pos];
    if (v + 1 == h || v == h) n->highest = true;
    a->decreaseAnimatedValueTo(classic.v[from]);
    a->setActiveWitAnimated(false);
    n->setActiveWitAnimated(true);
    audioManager->playSound(Audio::swipeSound);
}

int LevelLogic::getHighestTileValue() { return position().grid.cells > 0 ? position().highest() : 0; }

void LevelLogic::excludeHighestTiles(bool mark) {
    const puzzle::Position<int>& p = position();
    const int h = p.highest();
    const int marker = markerCell();
    for (int i = 0; i < p.grid.cells; ++i) {
        TrelvoTile* t = tiles[i];
        if (mark && p.v[i] == h) {
            t->markAsHighest(true);
            if (i == marker) t->setAsActiveAndHighest();
        } else {
            t->markAsHighest(false);
        }
    }
}

void LevelLogic::incDecreaseCallback() { excludeHighestTiles(true); }

bool LevelLogic::didwin() { return classic.grid.cells > 0 && classic.won(); }

void LevelLogic::doWinActionForAllTiles() {
    busy = true;  // for good: the level is over
    if (!board) return;
    ended = true;
    board->getActiveTileBorder()->setVisible(false);
    for (int i = 0; i < position().grid.cells; ++i) tiles[i]->runPassedLevelAction();
    moveBoardUp();
}

void LevelLogic::moveBoardUp() {
    if (!board) return;
    engine::Node* parent = board->getParent();
    if (!parent) return;
    const engine::Size size = parent->getBoundingBox().size;
    board->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                              engine::MoveTo::create(0.1f, engine::Vec2(size.width / 2, size.height / 2))));
}

void LevelLogic::setAllTilesValuesTo(const std::string& text) {
    for (int i = 0; i < position().grid.cells; ++i) tiles[i]->getValueLabel()->setString(text);
}
